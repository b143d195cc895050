#pragma once
// Snapshots of the background-removal preview's editing state and its undo and redo. A snapshot
// holds its own copy of the picture; after an undo or redo the live state shares the snapshot's
// picture until MakeOwnTouchPicture gives it its own again.
#include "pictures/TouchState.h"

class CWnd;

// The undo list keeps this many snapshots.
constexpr int kTouchHistoryDepth = 10;
// The outline timer of the preview window.
constexpr UINT_PTR kTouchOutlineTimer = 1;
constexpr UINT kTouchOutlineInterval = 100;

// Copies every member but the undo list into pSnapshot; its picture is a copy of its own.
void TakeTouchSnapshot(const TouchState& state, TouchState* pSnapshot);
// The undo list's free procedure: frees a snapshot made with new, for ownership value 0 only.
void FreeTouchSnapshot(TouchState* pSnapshot, int nOwnership);
// Sets up the undo list and makes a first snapshot of the state its current entry.
int InitTouchHistory(TouchState* pState, TouchHistory::FreeProc pfnFree, int nLimit);
// Adds a snapshot of the state after the current entry (the wait cursor shows meanwhile); no
// step is kept when there is no memory for it.
void PushTouchSnapshot(TouchState* pState);
// Steps back (bUndo) or forward in the list, when that is possible, and puts the snapshot there
// into the state (the undo list stays); the outline timer runs on pPreview while there is a
// selection, and pPreview is repainted.
void RestoreTouchSnapshot(CWnd* pPreview, TouchState* pState, bool bUndo);
// Gives the state its own copy of a picture it still shares with a snapshot.
void MakeOwnTouchPicture(TouchState* pState);
void UndoTouch(CWnd* pPreview, TouchState* pState);
void RedoTouch(CWnd* pPreview, TouchState* pState);
void ClearTouchHistory(TouchState* pState);
bool CanUndoTouch(const TouchState* pState);
bool CanRedoTouch(const TouchState* pState);
// Snapshots made and not yet freed, in the whole program.
int TouchSnapshotsAlive();
