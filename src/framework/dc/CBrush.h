#pragma once
// A brush: solid, hatched (8 x 8 hatch in the brush colour over the background colour when the
// DC is OPAQUE), pattern (from a bitmap: a monochrome one draws 0 bits in the text colour and
// 1 bits in the background colour) or null.
#include "framework/dc/CGdiObject.h"

class CBitmap;
class QImage;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(CBitmap* pBitmap);

    static CBrush* FromHandle(HBRUSH hBrush);

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    // The bitmap's pixels are copied; the bitmap may be deleted afterwards.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // A colour pattern from pixels in memory (packed-DIB patterns are decoded into one first).
    BOOL CreatePatternBrush(const QImage& image);

    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};
