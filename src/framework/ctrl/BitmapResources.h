#pragma once
// The program's bitmaps by resource id, for controls that load pictures by id (CBitmapButton).
// The resources library installs its lookup at start-up; until then ids find nothing.
#include "framework/core/WinTypes.h"

#include <QImage>

class BitmapResources {
public:
    // The picture of id, or a null image for an unknown id.
    using LookupFn = QImage (*)(UINT id);

    // Installs the lookup (null removes it). UI thread.
    static void Install(LookupFn lookup);
    static QImage Lookup(UINT id);
};
