/*
 * Takes snapshots of the preview's editing state and moves that state back and forward through
 * them. PushNew makes a snapshot and hands it to the state's TouchHistory, which owns it from then
 * on; undo and redo fetch one from the list and copy it back into the live state. InitTouchHistory
 * has to run before the other calls that use the list. The pixels are copied when a snapshot is
 * taken but only shared when it is restored, and nPictureMemory records which case holds.
 */
#include "pictures/TouchSnapshot.h"

#include "adapters/imaging/KitRegion.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/wnd/CWnd.h"

#include <atomic>
#include <new>

namespace {

// Raised in NewSnapshot once a snapshot is complete, and lowered in FreeTouchSnapshot. A snapshot
// given up halfway is deleted directly and so is never counted.
std::atomic<int> g_nSnapshots{0};

void CopyMembers(const TouchState& from, TouchState* pTo)
{
    pTo->pictureRect = from.pictureRect;
    pTo->nOutlineStep = from.nOutlineStep;
    pTo->erased = from.erased;
    pTo->nTimerId = from.nTimerId;
    pTo->nTolerance = from.nTolerance;
    pTo->nCombineMode = from.nCombineMode;
    pTo->nTool = from.nTool;
}

} // namespace

void TakeTouchSnapshot(const TouchState& state, TouchState* pSnapshot)
{
    if (!pSnapshot)
        return;
    // CopyMembers leaves out the history and the picture: the history stays with the live state,
    // and the picture is handled differently when taking and when restoring.
    CopyMembers(state, pSnapshot);
    pSnapshot->picture = state.picture;
    // Assigning a KitBitmap alone may leave both sides on the same QImage pixels; copy() gives the
    // snapshot pixels of its own.
    pSnapshot->picture.image = state.picture.image.copy();
    pSnapshot->nPictureMemory = TouchState::kSnapshotMemory;
}

void FreeTouchSnapshot(TouchState* pSnapshot, int nOwnership)
{
    if (nOwnership != 0 || !pSnapshot)
        return;
    delete pSnapshot;
    --g_nSnapshots;
}

namespace {

// A new snapshot of the state, or none when there is no memory for it.
TouchState* NewSnapshot(const TouchState& state)
{
    auto* pSnapshot = new (std::nothrow) TouchState;
    if (!pSnapshot)
        return nullptr;
    TakeTouchSnapshot(state, pSnapshot);
    // QImage::copy() returns a null image when it gets no memory. A snapshot that lost its picture
    // would wipe the live one on undo, so it is given up.
    if (state.picture.IsAllocated() && !pSnapshot->picture.IsAllocated()) {
        delete pSnapshot;
        return nullptr;
    }
    ++g_nSnapshots;
    return pSnapshot;
}

void PushNew(TouchState* pState)
{
    TouchState* pSnapshot = NewSnapshot(*pState);
    if (!pSnapshot)
        return;
    if (TouchHistory::Push(&pState->history, pSnapshot, 0) < 0)
        FreeTouchSnapshot(pSnapshot, 0);
}

} // namespace

int InitTouchHistory(TouchState* pState, TouchHistory::FreeProc pfnFree, int nLimit)
{
    if (!pState)
        return TouchHistory::kMissingArgument;
    // The result speaks for the list only: when the first snapshot can't be made, kOk is still
    // returned and the list starts without that entry.
    const int nResult = TouchHistory::Init(&pState->history, pfnFree, nLimit);
    if (nResult == TouchHistory::kOk)
        PushNew(pState);
    return nResult;
}

void PushTouchSnapshot(TouchState* pState)
{
    if (!pState)
        return;
    CWaitCursor wait;
    PushNew(pState);
}

void RestoreTouchSnapshot(CWnd* pPreview, TouchState* pState, bool bUndo)
{
    if (!pState)
        return;
    // The list goes on owning the snapshot it hands out, so it is read here and not freed.
    TouchState* pSnapshot = nullptr;
    int nOwnership = 0;
    if (bUndo) {
        if (!TouchHistory::CanUndo(&pState->history)
            || TouchHistory::Undo(&pState->history, &pSnapshot, &nOwnership) != TouchHistory::kOk)
            return;
    } else {
        if (!TouchHistory::CanRedo(&pState->history)
            || TouchHistory::Redo(&pState->history, &pSnapshot, &nOwnership) != TouchHistory::kOk)
            return;
    }
    if (!pSnapshot)
        return;
    CWaitCursor wait;
    // The live picture is dropped; a shared one stays with its snapshot. The state then shares
    // the snapshot's picture (QImage shares the pixels until either side writes).
    CopyMembers(*pSnapshot, pState);
    pState->picture = pSnapshot->picture;
    pState->nPictureMemory = TouchState::kSnapshotMemory;
    if (pPreview && pPreview->GetSafeHwnd()) {
        // SetTimer with an id already running on the window replaces that timer, so repeated undo
        // steps don't pile up timers.
        if (KitRegion::HasRegion(pState->picture))
            pState->nTimerId = pPreview->SetTimer(kTouchOutlineTimer, kTouchOutlineInterval);
        else
            pPreview->KillTimer(kTouchOutlineTimer);
        pPreview->Invalidate(TRUE);
    }
}

void MakeOwnTouchPicture(TouchState* pState)
{
    if (!pState || pState->nPictureMemory != TouchState::kSnapshotMemory)
        return;
    pState->picture.image = pState->picture.image.copy();
    pState->nPictureMemory = TouchState::kOwnMemory;
}

void UndoTouch(CWnd* pPreview, TouchState* pState) { RestoreTouchSnapshot(pPreview, pState, true); }

void RedoTouch(CWnd* pPreview, TouchState* pState) { RestoreTouchSnapshot(pPreview, pState, false); }

void ClearTouchHistory(TouchState* pState)
{
    if (pState)
        TouchHistory::Clear(&pState->history);
}

bool CanUndoTouch(const TouchState* pState) { return pState && TouchHistory::CanUndo(&pState->history); }

bool CanRedoTouch(const TouchState* pState) { return pState && TouchHistory::CanRedo(&pState->history); }

int TouchSnapshotsAlive() { return g_nSnapshots; }
