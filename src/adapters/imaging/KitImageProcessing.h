#pragma once
// The imaging kit's colour adjustments on a bitmap in place. Every call returns
// ImageKitError::kSuccess (1) or one of the kit's negative error codes; transparency is kept.
#include "adapters/imaging/KitBitmap.h"

class KitImageProcessing {
public:
    // Brightness change from -1000 (black) to 1000 (white): each colour channel moves by
    // nChange / 1000 of the full range.
    static int ChangeBrightness(KitBitmap* pBitmap, int nChange);
};
