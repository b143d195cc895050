// The background-removal dialog's undo list: the list's result codes, the depth limit, redo
// entries dropped by a new step, freeing, and the snapshots of the editing state with their
// shared picture.
#include "adapters/imaging/KitRegion.h"
#include "pictures/TouchHistory.h"
#include "pictures/TouchSnapshot.h"
#include "pictures/TouchState.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

// A free procedure that records what it was given and frees owned entries.
std::vector<int> g_freed;

// Follows the ownership rule these tests rely on: 0 means the list owns the entry and it is
// deleted, any other value leaves it to someone else. Both kinds are recorded, so g_freed shows
// what was handed over, not what was deleted.
void RecordingFree(TouchState* pData, int nOwnership)
{
    // The mark is read before the delete below, since the entry may be gone afterwards.
    if (pData)
        g_freed.push_back(pData->nTool);
    if (nOwnership == 0)
        delete pData;
}

// nTool serves purely as a mark here. The entry belongs to the caller until it is pushed with
// ownership 0.
TouchState* Entry(int n)
{
    auto* p = new TouchState;
    p->nTool = n;
    return p;
}

// The entries' marks, oldest first.
std::vector<int> Marks(const TouchHistory& list)
{
    // Walks from the head, the oldest entry, along pNext to the newest, whichever entry is
    // current.
    std::vector<int> marks;
    for (const TouchHistoryNode* p = list.Head(); p; p = p->pNext)
        marks.push_back(p->pData->nTool);
    return marks;
}

class TouchHistoryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // g_freed is global because the free procedure gets no context argument, so the marks of
        // the previous test must be dropped first.
        g_freed.clear();
        ASSERT_EQ(TouchHistory::Init(&list, &RecordingFree, 10), TouchHistory::kOk);
    }
    // Also runs after a test that has already cleared the list, which then has nothing left to
    // free.
    void TearDown() override { TouchHistory::Clear(&list); }
    TouchHistory list;
};

} // namespace

TEST_F(TouchHistoryList, MissingArgumentsAndAnEmptyListAnswerWithTheirCodes)
{
    // Init refuses this list three times, for a missing list, a missing free procedure and a limit
    // of 0, so it never holds entries to clear.
    TouchHistory other;
    EXPECT_EQ(TouchHistory::Init(nullptr, &RecordingFree, 10), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Init(&other, nullptr, 10), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Init(&other, &RecordingFree, 0), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Push(nullptr, nullptr, 0), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::PopFront(nullptr), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Clear(nullptr), TouchHistory::kMissingArgument);
    TouchState* pData = nullptr;
    int nOwnership = 0;
    EXPECT_EQ(TouchHistory::Undo(nullptr, &pData, &nOwnership), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Undo(&list, nullptr, &nOwnership), TouchHistory::kMissingArgument);
    EXPECT_EQ(TouchHistory::Redo(&list, &pData, nullptr), TouchHistory::kMissingArgument);
    // kEmpty means there are no entries at all; a list with entries but no neighbour to move to
    // answers kNothingThere, as the next test shows.
    EXPECT_EQ(TouchHistory::Undo(&list, &pData, &nOwnership), TouchHistory::kEmpty);
    EXPECT_EQ(TouchHistory::Redo(&list, &pData, &nOwnership), TouchHistory::kEmpty);
    EXPECT_EQ(TouchHistory::PopFront(&list), TouchHistory::kEmpty);
    EXPECT_FALSE(TouchHistory::CanUndo(&list));
    EXPECT_FALSE(TouchHistory::CanRedo(&list));
    // The two queries return a plain yes or no, so a missing list reads as "no" instead of giving
    // a code.
    EXPECT_FALSE(TouchHistory::CanUndo(nullptr));
    EXPECT_FALSE(TouchHistory::CanRedo(nullptr));
}

TEST_F(TouchHistoryList, OneEntryIsCurrentAndNeitherUndoNorRedoMoves)
{
    // Push returns how many entries it freed, 0 here.
    EXPECT_EQ(TouchHistory::Push(&list, Entry(1), 0), 0);
    TouchState* pData = nullptr;
    int nOwnership = 7;
    EXPECT_FALSE(TouchHistory::CanUndo(&list));
    EXPECT_FALSE(TouchHistory::CanRedo(&list));
    EXPECT_EQ(TouchHistory::Undo(&list, &pData, &nOwnership), TouchHistory::kNothingThere);
    EXPECT_EQ(TouchHistory::Redo(&list, &pData, &nOwnership), TouchHistory::kNothingThere);
    // A refused move leaves the caller's pointer as it was.
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(list.CurrentIndex(), 0);
}

TEST_F(TouchHistoryList, UndoAndRedoHandBackTheEntryAndItsOwnership)
{
    TouchHistory::Push(&list, Entry(1), 0);
    // Ownership 5 stands for any value other than 0: the list stores it and hands it back but does
    // not own the entry.
    TouchHistory::Push(&list, Entry(2), 5);
    TouchHistory::Push(&list, Entry(3), 0);
    TouchState* pData = nullptr;
    int nOwnership = -1;
    // Undo hands back the entry it moves to, not the one it leaves: from 3 it gives 2 along with
    // that entry's ownership.
    ASSERT_EQ(TouchHistory::Undo(&list, &pData, &nOwnership), TouchHistory::kOk);
    EXPECT_EQ(pData->nTool, 2);
    EXPECT_EQ(nOwnership, 5);
    ASSERT_EQ(TouchHistory::Undo(&list, &pData, &nOwnership), TouchHistory::kOk);
    EXPECT_EQ(pData->nTool, 1);
    EXPECT_FALSE(TouchHistory::CanUndo(&list));
    EXPECT_TRUE(TouchHistory::CanRedo(&list));
    ASSERT_EQ(TouchHistory::Redo(&list, &pData, &nOwnership), TouchHistory::kOk);
    EXPECT_EQ(pData->nTool, 2);
    EXPECT_EQ(list.CurrentIndex(), 1);
    // The entry of ownership 5 is not the list's: it is handed to the free procedure, which
    // leaves it alone.
    TouchHistory::Clear(&list);
    // Entry 2 is in the list because the recorder notes entries it does not delete.
    EXPECT_EQ(g_freed, (std::vector<int>{1, 2, 3}));
    // After the redo pData points at entry 2, which the list did not own, so the test has to
    // delete it.
    delete pData;
}

TEST_F(TouchHistoryList, TheEleventhEntryDropsTheOldest)
{
    // Starts at -1 to show whether Push writes it. It stays -1 while nothing is freed, becomes 0
    // when the oldest entry is dropped and 1 when redo entries are freed.
    int nTruncated = -1;
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(TouchHistory::Push(&list, Entry(i), 0, &nTruncated), 0) << i;
    EXPECT_EQ(nTruncated, -1);
    // The limit is 10, so the eleventh push frees entry 1 and returns 1; the count stays 10 and
    // the new entry is current at index 9.
    EXPECT_EQ(TouchHistory::Push(&list, Entry(11), 0, &nTruncated), 1);
    EXPECT_EQ(nTruncated, 0);
    EXPECT_EQ(g_freed, std::vector<int>{1});
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(Marks(list).front(), 2);
    EXPECT_EQ(list.CurrentIndex(), 9);
}

TEST_F(TouchHistoryList, ANewEntryAfterUndosFreesTheRedoEntries)
{
    for (int i = 1; i <= 5; ++i)
        TouchHistory::Push(&list, Entry(i), 0);
    TouchState* pData = nullptr;
    int nOwnership = 0;
    TouchHistory::Undo(&list, &pData, &nOwnership);
    TouchHistory::Undo(&list, &pData, &nOwnership);
    int nTruncated = -1;
    // Two undos from 5 make 3 current, so pushing 6 frees 4 and then 5 and returns 2.
    EXPECT_EQ(TouchHistory::Push(&list, Entry(6), 0, &nTruncated), 2);
    EXPECT_EQ(nTruncated, 1);
    EXPECT_EQ(g_freed, (std::vector<int>{4, 5}));
    EXPECT_EQ(Marks(list), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_FALSE(TouchHistory::CanRedo(&list));
    // The pushed entry is both current and newest, so nothing lies ahead of it.
    EXPECT_EQ(TouchHistory::Redo(&list, &pData, &nOwnership), TouchHistory::kNothingThere);
}

TEST_F(TouchHistoryList, AFullListWithRedoEntriesIsNotCutAgain)
{
    for (int i = 1; i <= 10; ++i)
        TouchHistory::Push(&list, Entry(i), 0);
    TouchState* pData = nullptr;
    int nOwnership = 0;
    TouchHistory::Undo(&list, &pData, &nOwnership);
    // After the undo entry 9 is current. Freeing entry 10 leaves nine, and the new one makes ten,
    // which is within the limit, so entry 1 survives.
    EXPECT_EQ(TouchHistory::Push(&list, Entry(11), 0), 1);  // one redo entry freed, nothing dropped
    EXPECT_EQ(g_freed, std::vector<int>{10});
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(Marks(list).front(), 1);
}

TEST_F(TouchHistoryList, PoppingTheCurrentHeadMakesTheNextOneCurrent)
{
    TouchHistory::Push(&list, Entry(1), 0);
    TouchHistory::Push(&list, Entry(2), 0);
    TouchState* pData = nullptr;
    int nOwnership = 0;
    // Steps back to entry 1, so that the head about to be popped is also the current entry.
    TouchHistory::Undo(&list, &pData, &nOwnership);
    ASSERT_EQ(TouchHistory::PopFront(&list), TouchHistory::kOk);
    EXPECT_EQ(Marks(list), std::vector<int>{2});
    // Entry 2 moved from index 1 to 0 and is now current; popping it as well empties the list, and
    // the index becomes -1.
    EXPECT_EQ(list.CurrentIndex(), 0);
    ASSERT_EQ(TouchHistory::PopFront(&list), TouchHistory::kOk);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CurrentIndex(), -1);
    // A cleared list takes entries again.
    EXPECT_EQ(TouchHistory::Push(&list, Entry(3), 0), 0);
    EXPECT_EQ(list.CurrentIndex(), 0);
}

// ---- snapshots of the editing state ------------------------------------------------------------

namespace {

// A 4 x 4 white picture.
void MakeState(TouchState* pState)
{
    // Must run before InitTouchHistory, which takes the first snapshot from this picture.
    pState->picture.image = QImage(4, 4, QImage::Format_ARGB32);
    pState->picture.image.fill(qRgb(255, 255, 255));
    pState->picture.nBitsPerPixel = 32;
}

// One edit: a pixel turns black, the selection is that pixel, the erased area grows by it.
void Edit(TouchState* pState, int n)
{
    // After an undo the picture shares its pixels with a snapshot in the history, so the state
    // gets its own copy before anything is painted.
    MakeOwnTouchPicture(pState);
    // n counts the 16 pixels row by row: 5 is (1, 1) and 9 is (1, 2).
    pState->picture.image.setPixel(n % 4, n / 4, qRgb(0, 0, 0));
    pState->picture.region = QRegion(n % 4, n / 4, 1, 1);
    // The selection above is replaced by each edit, while the erased area accumulates over them.
    pState->erased = pState->erased.united(QRegion(n % 4, n / 4, 1, 1));
    // The snapshot is taken after the change, so the current history entry matches the state on
    // screen and an undo goes to the entry before it.
    PushTouchSnapshot(pState);
}

int BlackPixels(const TouchState& state)
{
    int n = 0;
    // Each comparison adds 1 or 0, so edits on different pixels give a count equal to the number
    // of edits in effect.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            n += state.picture.image.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

class TouchSnapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count of living snapshots spans all histories, so the tests compare it with this
        // starting value instead of with 0.
        m_nAliveBefore = TouchSnapshotsAlive();
        MakeState(&state);
        ASSERT_EQ(InitTouchHistory(&state, &FreeTouchSnapshot, kTouchHistoryDepth), TouchHistory::kOk);
    }
    void TearDown() override
    {
        // The history is cleared before the count is compared; a snapshot that was not freed would
        // then show up as a difference.
        ClearTouchHistory(&state);
        EXPECT_EQ(TouchSnapshotsAlive(), m_nAliveBefore);
    }
    TouchState state;
    int m_nAliveBefore = 0;
};

} // namespace

TEST_F(TouchSnapshots, AFreshHistoryHoldsOneSnapshotAndUndoAndRedoDoNothing)
{
    EXPECT_EQ(state.history.Count(), 1);
    EXPECT_EQ(TouchSnapshotsAlive(), m_nAliveBefore + 1);
    EXPECT_FALSE(CanUndoTouch(&state));
    EXPECT_FALSE(CanRedoTouch(&state));
    // This change is not pushed. As the sole snapshot has no neighbour, undo and redo restore
    // nothing and the black pixel stays.
    state.picture.image.setPixel(0, 0, qRgb(0, 0, 0));
    UndoTouch(nullptr, &state);
    RedoTouch(nullptr, &state);
    EXPECT_EQ(BlackPixels(state), 1);
    EXPECT_EQ(state.nPictureMemory, TouchState::kOwnMemory);
}

TEST_F(TouchSnapshots, ASnapshotIsACopyAndTheRestoredPictureIsSharedUntilMadeOwn)
{
    Edit(&state, 0);
    // The head is the snapshot from the start, so the next node is the one this edit pushed.
    const TouchHistoryNode* pLast = state.history.Head()->pNext;
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->pData->nPictureMemory, TouchState::kSnapshotMemory);
    // Different addresses show that the pixels themselves were copied; after the undo below the
    // addresses are equal, because the snapshot's pixels are lent to the state.
    EXPECT_NE(pLast->pData->picture.image.constBits(), state.picture.image.constBits());
    UndoTouch(nullptr, &state);
    const TouchState* pFirst = state.history.Head()->pData;
    EXPECT_EQ(state.nPictureMemory, TouchState::kSnapshotMemory);
    EXPECT_EQ(state.picture.image.constBits(), pFirst->picture.image.constBits());
    MakeOwnTouchPicture(&state);
    EXPECT_EQ(state.nPictureMemory, TouchState::kOwnMemory);
    EXPECT_NE(state.picture.image.constBits(), pFirst->picture.image.constBits());
    // An edit of the own picture leaves the snapshot as it was.
    state.picture.image.setPixel(3, 3, qRgb(0, 0, 0));
    EXPECT_EQ(pFirst->picture.image.pixel(3, 3), qRgb(255, 255, 255));
}

TEST_F(TouchSnapshots, AfterTenEditsNineUndosReachTheFirstEditAndTheTenthDoesNothing)
{
    for (int n = 0; n < 10; ++n)
        Edit(&state, n);
    // Ten edits and the starting snapshot make eleven, one more than fits, so the white starting
    // picture is dropped and the first edit is the oldest state left.
    EXPECT_EQ(state.history.Count(), kTouchHistoryDepth);
    EXPECT_EQ(TouchSnapshotsAlive(), m_nAliveBefore + kTouchHistoryDepth);
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(CanUndoTouch(&state)) << i;
        UndoTouch(nullptr, &state);
        MakeOwnTouchPicture(&state);
    }
    // One black pixel, at (0, 0), is the state after the first edit; the blank picture can no
    // longer be reached.
    EXPECT_EQ(BlackPixels(state), 1);
    EXPECT_EQ(state.erased, QRegion(0, 0, 1, 1));
    EXPECT_FALSE(CanUndoTouch(&state));
    UndoTouch(nullptr, &state);
    EXPECT_EQ(BlackPixels(state), 1);
}

TEST_F(TouchSnapshots, TwoUndosAndANewEditFreeTheTwoRedoSnapshots)
{
    for (int n = 0; n < 4; ++n)
        Edit(&state, n);
    UndoTouch(nullptr, &state);
    UndoTouch(nullptr, &state);
    const int nAlive = TouchSnapshotsAlive();
    Edit(&state, 9);
    // Four edits and two undos leave edits 0 and 1 in effect. The new edit frees the snapshots of
    // 2 and 3 and adds its own; pixels 0, 1 and 9 are then black.
    EXPECT_EQ(TouchSnapshotsAlive(), nAlive - 2 + 1);
    EXPECT_FALSE(CanRedoTouch(&state));
    RedoTouch(nullptr, &state);
    EXPECT_EQ(BlackPixels(state), 3);
}

TEST_F(TouchSnapshots, UndoBringsBackThePictureTheSelectionAndTheErasedArea)
{
    Edit(&state, 5);
    // copy() makes separate pixels, so the later painting cannot change what is compared.
    const QImage before = state.picture.image.copy();
    // An erase: the selection is painted and joins the erased area, the selection goes.
    MakeOwnTouchPicture(&state);
    // Done by hand because Edit would set a selection, whereas here it must end up empty, and grey
    // tells this step from the black edit.
    state.picture.image.setPixel(2, 2, qRgb(120, 120, 120));
    state.erased = state.erased.united(QRegion(2, 2, 1, 1));
    state.picture.region = QRegion();
    PushTouchSnapshot(&state);
    UndoTouch(nullptr, &state);
    MakeOwnTouchPicture(&state);
    EXPECT_EQ(state.picture.image, before);
    EXPECT_EQ(state.picture.region, QRegion(1, 1, 1, 1));
    EXPECT_EQ(state.erased, QRegion(1, 1, 1, 1));
    RedoTouch(nullptr, &state);
    EXPECT_TRUE(state.picture.region.isEmpty());
    EXPECT_EQ(state.erased, QRegion(1, 1, 1, 1).united(QRegion(2, 2, 1, 1)));
}

TEST_F(TouchSnapshots, TheUndoListIsNoPartOfASnapshotAndSurvivesARestore)
{
    Edit(&state, 1);
    // Changed between the two edits, so the second snapshot holds these settings and the first
    // still holds the starting ones, which the undo brings back.
    state.nTool = TouchState::kToolEllipse;
    state.nTolerance = 90;
    state.nCombineMode = KitRegion::kOr;
    Edit(&state, 2);
    UndoTouch(nullptr, &state);
    EXPECT_EQ(state.nTool, TouchState::kToolNone);
    EXPECT_EQ(state.nTolerance, 25);
    EXPECT_EQ(state.nCombineMode, KitRegion::kSet);
    // The starting snapshot and two edits make three; the restore moves the position without
    // removing entries or changing the limit.
    EXPECT_EQ(state.history.Count(), 3);
    EXPECT_EQ(state.history.GetLimit(), kTouchHistoryDepth);
    // The history inside a snapshot stays empty, so entries do not nest further lists.
    for (const TouchHistoryNode* p = state.history.Head(); p; p = p->pNext)
        EXPECT_EQ(p->pData->history.Head(), nullptr);
}

TEST(TouchSnapshotFree, OnlyOwnedSnapshotsAreFreed)
{
    const int nBefore = TouchSnapshotsAlive();
    FreeTouchSnapshot(nullptr, 0);
    TouchState kept;
    FreeTouchSnapshot(&kept, 1);   // not the list's: left alone (a stack object would crash)
    EXPECT_EQ(TouchSnapshotsAlive(), nBefore);
    TouchState state;
    MakeState(&state);
    // Without a free procedure the setup is refused before a first snapshot is made, so the count
    // of living snapshots does not move and there is nothing to clear.
    EXPECT_EQ(InitTouchHistory(&state, nullptr, 10), TouchHistory::kMissingArgument);
    EXPECT_EQ(state.history.Count(), 0);
    EXPECT_EQ(TouchSnapshotsAlive(), nBefore);
}
