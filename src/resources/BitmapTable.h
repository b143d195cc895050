#pragma once
// The program's bitmaps by resource id, drawn in code: the 38 fill patterns (228 to 265), the
// 96 by 16 pictures of the 17 line types the line-type list shows and the mark of an empty text
// box. ProgramBitmaps serves them.
#include "framework/core/WinTypes.h"

#include <QImage>

class BitmapTable {
public:
    // The picture of id, or a null image when the table has none.
    static QImage Lookup(UINT id);

    // The line-type pictures in line-type order: 0 to 3 plain with no head, a head at the start,
    // at the end, at both ends; 4 to 7 dashed, 8 to 11 dash-dot, 12 to 15 dash-dot-dot, each with
    // the same four head choices; 16 the wave.
    static constexpr UINT kLineTypeBitmaps[17] = {141, 143, 142, 144, 375, 377, 378, 376, 382,
                                                  380, 381, 379, 384, 387, 386, 388, 389};
    // The mark in the centre of an empty text box.
    static constexpr UINT kTextPlaceholderBitmap = 162;
    static constexpr int kLineTypePictureWidth = 96;
    static constexpr int kLineTypePictureHeight = 16;
};
