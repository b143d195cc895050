#pragma once
// The system cursors by id (IDC_ARROW ...): the Qt cursor shape that shows each one, and a
// picture of each for drawing it (DrawIcon, a button showing the current cursor), since Qt
// gives no pixels for its own shapes.
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorIds.h"

#include <Qt>

class CursorImage;
class QCursor;

class SystemCursor {
public:
    // One of the IDC_* ids.
    static bool IsKnown(UINT idc);
    // The shape for an id; the arrow for an unknown id.
    static Qt::CursorShape Shape(UINT idc);
    static QCursor ToQCursor(UINT idc);
    // Our 32 x 32 drawing of the cursor (black with a white edge, as the system draws them)
    // with its hot spot; the arrow's for an unknown id.
    static CursorImage Picture(UINT idc);
};
