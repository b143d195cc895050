// The undo history: the record limit, the redo tail, the cursor, nested records and the
// texts and states it writes into the owner's Undo and Redo menu items.
#include "ViewTestSupport.h"

#include "framework/strings/CString.h"
#include "document/CCommandProcessor.h"
#include "document/NestCommand.h"
#include "view/SetLineCommand.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

// A written item text is the label, a space, the record's name and a tab with the shortcut. With
// an empty name the space stays, so these two texts still end in a space before the tab. That
// space tells a text the history has written from one it has not touched.
const CString kUndoPlain = CString(u"復原(&U) \tCtrl+Z");
const CString kRedoPlain = CString(u"重覆(&R) \tShift+Ctrl+Z");

// Ties a history to a real frame menu, so that what the history writes can be read back from the
// items. The history is told of the frame after the frame has its menu.
class CCommandProcessorMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallStrings();
        ASSERT_TRUE(frame.CreateWithMenu());
        history.SetMenuOwner(&frame);
    }
    void TearDown() override
    {
        // The history is a member and outlives TearDown, so it must let go of the frame before the
        // frame's window and menu are destroyed.
        history.SetMenuOwner(nullptr);
        // Taken off the window first, the menu is destroyed by DestroyMenu alone. Win32 destroys a
        // menu that is still attached together with its window.
        SetMenu(&frame, nullptr);
        frame.m_menu.DestroyMenu();
        frame.DestroyWindow();
    }
    // Submits a heap record that the history keeps and later deletes. A failed ASSERT here returns
    // from this helper but does not stop the calling test.
    void SubmitNamed(const char* tag, const CString& name)
    {
        ASSERT_TRUE(history.Submit(new LogCommand(&journal, tag, name, &deleted), TRUE));
    }

    MenuFrame frame;
    CCommandProcessor history{120};
    std::vector<std::string> journal;
    int deleted = 0;
};

} // namespace

// The result of Submit tells whether the record could be done, and the second argument whether it
// is kept. In both cases here the history must neither hold nor delete the record.
TEST(CCommandProcessor, RefusedOrUnkeptRecordsStayWithTheCaller)
{
    int deleted = 0;
    CCommandProcessor history(120);
    // Both records live on the stack, so a delete by the history would be an error in itself. The
    // counter staying at 0 shows that none took place.
    LogCommand refused(nullptr, "a", CString(), &deleted);
    refused.m_bDo = FALSE;
    EXPECT_FALSE(history.Submit(&refused, TRUE));
    LogCommand unkept(nullptr, "b", CString(), &deleted);
    EXPECT_TRUE(history.Submit(&unkept, FALSE));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(deleted, 0);
}

// Each successful Undo or Redo writes the record's tag to the journal, and Submit writes nothing,
// so the journal is the exact path of the cursor.
TEST(CCommandProcessor, UndoRedoMoveTheCursor)
{
    CCommandProcessor history(120);
    std::vector<std::string> journal;
    for (const char* tag : {"1", "2", "3"})
        history.Submit(new LogCommand(&journal, tag), TRUE);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Redo());
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo()); // nothing done any more
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_TRUE(history.Redo()); // from the start: the first record
    // Traced: undo 3, undo 2, redo 2, undo 2, undo 1, then a refused undo that leaves no entry,
    // and redo 1.
    EXPECT_EQ(journal, (std::vector<std::string>{"3", "2", "2", "2", "1", "1"}));
}

// A record can refuse in two ways: m_bCanUndoNow already turns CanUndo off, while m_bUndo lets the
// step start and fail. The cursor may move only after the record has succeeded, or history and
// document would disagree.
TEST(CCommandProcessor, RefusingRecordKeepsThePosition)
{
    CCommandProcessor history(120);
    auto* pRecord = new LogCommand(nullptr, "a");
    history.Submit(pRecord, TRUE);
    pRecord->m_bCanUndoNow = FALSE;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    pRecord->m_bCanUndoNow = TRUE;
    pRecord->m_bUndo = FALSE;
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(history.GetCurrent(), pRecord);
    pRecord->m_bUndo = TRUE;
    EXPECT_TRUE(history.Undo());
    pRecord->m_bUndo = FALSE; // redo runs the same exchange
    EXPECT_FALSE(history.Redo());
    // A null current record means the cursor stands before the first one. The failed redo has left
    // it there.
    EXPECT_EQ(history.GetCurrent(), nullptr);
}

TEST(CCommandProcessor, NewRecordCutsTheRedoTail)
{
    int deleted = 0;
    CCommandProcessor history(120);
    for (const char* tag : {"1", "2", "3"})
        history.Submit(new LogCommand(nullptr, tag, CString(), &deleted), TRUE);
    history.Undo();
    history.Undo();
    // Two undos have put the cursor on record 1, so records 2 and 3 are the redo tail. They are
    // deleted before 4 goes in, which leaves 1 and 4.
    history.Submit(new LogCommand(nullptr, "4", CString(), &deleted), TRUE);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_FALSE(history.CanRedo());

    // With everything undone a new record replaces the whole history.
    history.Undo();
    history.Undo();
    history.Submit(new LogCommand(nullptr, "5", CString(), &deleted), TRUE);
    // Records 1 and 4 were both undone and go as well: 2 + 2 = 4 deletions, with 5 as the one
    // record left for Reset.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(history.GetCount(), 1);
    history.Reset();
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(history.GetCount(), 0);
}

// The redo tail has to be cut before the limit is checked. Were the oldest record dropped first
// because the count stands at 120, the one step still done, on which the cursor stands, would be
// lost.
TEST(CCommandProcessor, FullHistoryStandingOnTheOldestKeepsIt)
{
    // The counter outlives the history, whose destructor deletes the records that count into it.
    int deleted = 0;
    CCommandProcessor history(120);
    // Of these pointers just the first stays valid after the next Submit, since the other 119
    // records are deleted by it.
    std::vector<LogCommand*> records;
    for (int i = 0; i < 120; ++i) {
        records.push_back(new LogCommand(nullptr, "r", CString(), &deleted));
        history.Submit(records.back(), TRUE);
    }
    for (int i = 0; i < 119; ++i)
        ASSERT_TRUE(history.Undo());
    ASSERT_EQ(history.GetCurrent(), records.front());

    // The 119 undone records go; the one done step stays under the new one.
    auto* pNew = new LogCommand(nullptr, "n", CString(), &deleted);
    history.Submit(pNew, TRUE);
    EXPECT_EQ(deleted, 119);
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetCurrent(), pNew);
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.GetCurrent(), records.front());
}

// Of the 121 records, tagged 0 to 120, the limit pushes out record 0. The remaining 120 can all be
// undone, so the last tag in the journal is 1 and the next Undo fails.
TEST_F(CCommandProcessorMenu, LimitDropsTheOldestAndUndoReachesTheStart)
{
    for (int i = 0; i < 121; ++i)
        SubmitNamed(std::to_string(i).c_str(), CString(u"移動"));
    EXPECT_EQ(history.GetCount(), 120);
    EXPECT_EQ(deleted, 1);
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(history.Undo()) << i;
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(journal.back(), "1"); // record 0 is gone
    EXPECT_EQ(frame.ItemText(kUndoId), kUndoPlain);
    EXPECT_FALSE(frame.ItemEnabled(kUndoId));
    EXPECT_FALSE(history.IsUndoEnabled());
    EXPECT_EQ(frame.ItemText(kRedoId), CString(u"重覆(&R) 移動\tShift+Ctrl+Z"));
    EXPECT_TRUE(frame.ItemEnabled(kRedoId));
    EXPECT_TRUE(history.IsRedoEnabled());
}

// The Undo item names the record under the cursor and the Redo item the one after it. Each undo
// therefore hands a name over from one item to the other.
TEST_F(CCommandProcessorMenu, ItemTextsFollowTheCursor)
{
    struct Step {
        const char* what;
        CString undoText;
        bool undoOn;
        CString redoText;
        bool redoOn;
    };
    SubmitNamed("a", CString(u"旋轉"));
    SubmitNamed("b", CString(u"鏡射"));
    const Step steps[] = {
        {"after two edits", CString(u"復原(&U) 鏡射\tCtrl+Z"), true, kRedoPlain, false},
        {"one undone", CString(u"復原(&U) 旋轉\tCtrl+Z"), true, CString(u"重覆(&R) 鏡射\tShift+Ctrl+Z"), true},
        {"both undone", kUndoPlain, false, CString(u"重覆(&R) 旋轉\tShift+Ctrl+Z"), true},
    };
    for (int i = 0; i < 3; ++i) {
        // Row 0 is the state straight after the two submits, and row i the state after i undos.
        if (i > 0)
            history.Undo();
        const Step& s = steps[i];
        EXPECT_EQ(frame.ItemText(kUndoId), s.undoText) << s.what;
        EXPECT_EQ(frame.ItemEnabled(kUndoId), s.undoOn) << s.what;
        EXPECT_EQ(frame.ItemText(kRedoId), s.redoText) << s.what;
        EXPECT_EQ(frame.ItemEnabled(kRedoId), s.redoOn) << s.what;
    }
    // Both records are still waiting for redo here, so Reset has to rewrite the Redo item as well
    // as empty the list.
    history.Reset();
    EXPECT_EQ(frame.ItemText(kRedoId), kRedoPlain);
    EXPECT_FALSE(frame.ItemEnabled(kRedoId));
}

// The text and the enabled state are independent: a record without a name leaves the plain text,
// yet the item is enabled while the record can be undone.
TEST_F(CCommandProcessorMenu, ColoringBookRecordHasNoName)
{
    ASSERT_TRUE(history.Submit(new SetLineCommand(nullptr, 1), TRUE));
    EXPECT_EQ(frame.ItemText(kUndoId), kUndoPlain);
    EXPECT_TRUE(frame.ItemEnabled(kUndoId));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(frame.ItemText(kRedoId), kRedoPlain);
    EXPECT_TRUE(frame.ItemEnabled(kRedoId));
    EXPECT_FALSE(frame.ItemEnabled(kUndoId));
}

TEST_F(CCommandProcessorMenu, NoMenuOwnerWritesNothingButTheStatesFollow)
{
    history.SetMenuOwner(nullptr);
    SubmitNamed("a", CString(u"旋轉"));
    // This is the text the menu was built with, without the space before the tab. Had the history
    // written the item, the name would be in it.
    EXPECT_EQ(frame.ItemText(kUndoId), CString(u"復原(&U)\tCtrl+Z"));
    // The toolbar's buttons read the states, menu or not.
    EXPECT_TRUE(history.IsUndoEnabled());
}

TEST(NestCommand, UndoRunsLastToFirstAndRedoFirstToLast)
{
    std::vector<std::string> journal;
    auto* pNested = new CCommandProcessor(120);
    auto* pNest = new NestCommand(CString(u"移動"), pNested);
    CCommandProcessor history(120);
    // The nest is submitted while still empty and filled afterwards through pNested, so its
    // sub-records are looked up when it is undone, not when it is submitted. The outer history
    // owns the nest, and the nest owns pNested.
    history.Submit(pNest, TRUE);
    for (const char* tag : {"1", "2", "3"})
        pNested->Submit(new LogCommand(&journal, tag), TRUE);

    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Undo());
    // The nest is a single step of the outer history: each of the three calls runs all three
    // sub-records, backwards for undo and forwards for redo.
    EXPECT_EQ(journal, (std::vector<std::string>{"3", "2", "1", "1", "2", "3", "3", "2", "1"}));
    EXPECT_EQ(history.GetCurrent(), nullptr);
}

// The walk goes 3, 2, 1 and ends at the refusal of 2, so 1 is not reached. The outer Undo then
// fails as a whole.
TEST(NestCommand, RefusingSubRecordStopsTheWalk)
{
    std::vector<std::string> journal;
    auto* pNested = new CCommandProcessor(120);
    CCommandProcessor history(120);
    history.Submit(new NestCommand(CString(u"移動"), pNested), TRUE);
    pNested->Submit(new LogCommand(&journal, "1"), TRUE);
    auto* pRefusing = new LogCommand(&journal, "2");
    pNested->Submit(pRefusing, TRUE);
    pNested->Submit(new LogCommand(&journal, "3"), TRUE);
    pRefusing->m_bCanUndoNow = FALSE;

    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(journal, (std::vector<std::string>{"3"})); // the record already run stays exchanged
    EXPECT_TRUE(history.CanUndo());                       // and the history did not move
}

// Held by a NestCommand, a history made with a limit of 120 keeps all 150 records. Dropping the
// oldest 30 would leave the action only partly undone.
TEST(NestCommand, KeepsEverySubRecordOfALargeAction)
{
    int deleted = 0;
    std::vector<std::string> journal;
    auto* pNested = new CCommandProcessor(120);
    {
        // The inner scope destroys the outer history before the counter is read, which shows that
        // deletion passes through the nest down to its sub-records.
        CCommandProcessor history(120);
        history.Submit(new NestCommand(CString(u"刪除物件"), pNested), TRUE);
        for (int i = 0; i < 150; ++i)
            pNested->Submit(new LogCommand(&journal, std::to_string(i), CString(), &deleted), TRUE);
        EXPECT_EQ(pNested->GetCount(), 150);
        EXPECT_EQ(deleted, 0);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(journal.size(), 150u);
        EXPECT_EQ(journal.back(), "0");
    }
    EXPECT_EQ(deleted, 150); // destroyed with the history
}

// The states the toolbar's Undo and Redo buttons follow hold without any menu to show them, and
// dropping the redo tail leaves the done records and nothing to redo.
TEST(CCommandProcessor, ButtonStatesFollowTheHistoryWithoutAMenuAndRedoCanBeDropped)
{
    int deleted = 0;
    std::vector<std::string> journal;
    CCommandProcessor history(120);
    EXPECT_FALSE(history.IsUndoEnabled());
    ASSERT_TRUE(history.Submit(new LogCommand(&journal, "a", CString(u"甲"), &deleted), TRUE));
    ASSERT_TRUE(history.Submit(new LogCommand(&journal, "b", CString(u"乙"), &deleted), TRUE));
    EXPECT_TRUE(history.IsUndoEnabled());
    EXPECT_FALSE(history.IsRedoEnabled());
    ASSERT_TRUE(history.Undo());
    // With one of two records undone there is a step in each direction, so both states are on at
    // once.
    EXPECT_TRUE(history.IsUndoEnabled());
    EXPECT_TRUE(history.IsRedoEnabled());

    // The tail is record b. Record a, already done, stays and can still be undone.
    history.DropRedo();
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.IsRedoEnabled());
    EXPECT_TRUE(history.IsUndoEnabled());

    ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(history.IsUndoEnabled());
    // With everything undone the tail is the whole history, so dropping it empties the list.
    history.DropRedo();
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(history.IsRedoEnabled());
}
