#pragma once
// The editing state of the background-removal preview: the picture being edited (its region is
// the current selection), where it is shown, the erased area, the selection tool and its
// settings, and the undo list of snapshots of this same state.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/WinTypes.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/TouchHistory.h"

#include <QRect>
#include <QRegion>

struct TouchState {
    // Where the picture's pixels live: its own (kOwnMemory) or shared with a snapshot
    // (kSnapshotMemory) until the state makes its own copy.
    static constexpr int kOwnMemory = 1;
    static constexpr int kSnapshotMemory = 128;

    static constexpr int kToolNone = 0;
    static constexpr int kToolRectangle = 1;
    static constexpr int kToolEllipse = 2;
    static constexpr int kToolFreeHand = 3;
    static constexpr int kToolColour = 4;

    KitBitmap picture;                 // 32 bits per pixel; its region is the selection
    int nPictureMemory = kOwnMemory;
    QRect pictureRect;                 // where the picture is shown in the preview
    int nOutlineStep = 0;              // 0 to 7: the dash phase of the moving outline
    QRegion erased;                    // every erased area, in picture pixels; empty for none
    UINT_PTR nTimerId = 0;             // of the outline timer
    TouchHistory history;              // not part of a snapshot
    BYTE nTolerance = 25;
    int nCombineMode = 1;              // 1 a new selection replaces the old one, 4 it is added
    int nTool = kToolNone;
};
