#pragma once
// Expands the run-length rows of a BI_RLE8 or BI_RLE4 bitmap into plain 8- or 4-bit rows.
#include "framework/core/WinTypes.h"
#include "framework/dib/DibError.h"

#include <QtGlobal>

class DibRleDecoder {
public:
    // data/size: the encoded rows. out: stride * height bytes, zero-filled by the caller, row 0
    // the bottom row as in the stream. Pixels the stream skips (end of line, delta, end of
    // bitmap) keep index 0; pixels that would land right of a row or above the top are dropped.
    // Returns BadRle when the stream ends before its end-of-bitmap code or inside a code.
    static DibError Decode(const BYTE* data, qint64 size, bool rle4, int width, int height,
                           int stride, BYTE* out);
};
