#pragma once
// The imaging kit's colour adjustments on a bitmap in place. Every call returns
// ImageKitError::kSuccess (1) or one of the kit's negative error codes; transparency is kept.
#include "adapters/imaging/KitBitmap.h"

class KitImageProcessing {
public:
    // Brightness change from -1000 (black) to 1000 (white): each colour channel moves by
    // nChange / 1000 of the full range.
    static int ChangeBrightness(KitBitmap* pBitmap, int nChange);
    // Contrast change from -1000 (flat mid grey) to 1000 (each channel pushed to black or white):
    // the channels move away from (or towards) mid grey.
    static int ChangeContrast(KitBitmap* pBitmap, int nChange);
    // Saturation change from -1000 (grey) to 1000 (colours twice as far from their grey).
    static int ChangeSaturation(KitBitmap* pBitmap, int nChange);
    // Turns every colour's hue by nDegrees (-360 to 360) round the colour wheel.
    static int ChangeHue(KitBitmap* pBitmap, int nDegrees);
    // Gaussian blur reaching nRadius pixels (1 to 1000) on each side; alpha blurs with the colours.
    static int GaussianBlur(KitBitmap* pBitmap, int nRadius);

    // Makes the picture 32-bit pixels (ARGB32 with alpha, else RGB32) to change in place and
    // drops its colour table; false when there is no picture.
    static bool MakeEditable(KitBitmap* pBitmap);
};
