#pragma once
// The small pictures of the document-size dialog, drawn in code: the portrait and the landscape
// sheet, and the bracket that shows the width and height are kept in proportion. Made once and
// kept for the run; the caller does not destroy them.
#include "framework/cursor/CursorHandle.h"

enum class PageSizeIcon { Portrait, Landscape, KeepProportion };

HICON LoadPageSizeIcon(PageSizeIcon which);
