/*
 * Builds brush records of four styles: solid, hatched, pattern and null. Each create method checks
 * its input, fills a new GdiBrushData and passes it to AttachNew; the constructors and
 * CreateBrushIndirect forward to those methods. Input that fails the checks returns FALSE before
 * anything is attached.
 */
#include "framework/dc/CBrush.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/GdiObjectData.h"

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

// The result of the call is dropped, so an nIndex outside the hatch range shows itself only as a
// brush object with nothing attached.
CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    auto b = std::make_shared<GdiBrushData>();
    b->style = BS_SOLID;
    b->color = crColor;
    return AttachNew(std::move(b));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS)
        return FALSE;
    auto b = std::make_shared<GdiBrushData>();
    b->style = BS_HATCHED;
    b->color = crColor;
    b->hatch = nIndex;
    return AttachNew(std::move(b));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (!lpLogBrush)
        return FALSE;
    switch (lpLogBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lpLogBrush->lbColor);
    // The colour and hatch in the record are ignored for a null brush.
    case BS_NULL: {
        auto b = std::make_shared<GdiBrushData>();
        b->style = BS_NULL;
        return AttachNew(std::move(b));
    }
    case BS_HATCHED:
        return CreateHatchBrush(int(lpLogBrush->lbHatch), lpLogBrush->lbColor);
    default:
        // Pattern brushes come from CreatePatternBrush; lbHatch cannot carry a handle in the
        // stored 32-bit record.
        return FALSE;
    }
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    if (!pBitmap || !pBitmap->GetData() || pBitmap->GetData()->type != OBJ_BITMAP)
        return FALSE;
    const auto* bm = static_cast<const GdiBitmapData*>(pBitmap->GetData().get());
    if (bm->image.isNull())
        return FALSE;
    auto b = std::make_shared<GdiBrushData>();
    b->style = BS_PATTERN;
    // A real copy is needed because a memory DC draws straight into the bitmap's image.
    b->pattern = bm->image.copy();
    // Remembers that the bitmap was monochrome, which its 32-bit pixels no longer tell.
    b->monoPattern = bm->bitsPixel == 1;
    return AttachNew(std::move(b));
}

BOOL CBrush::CreatePatternBrush(const QImage& image)
{
    if (image.isNull())
        return FALSE;
    auto b = std::make_shared<GdiBrushData>();
    b->style = BS_PATTERN;
    // monoPattern is left at its default here, since an image has no text and background bits.
    b->pattern = image.convertToFormat(QImage::Format_RGB32);
    if (b->pattern.isNull())
        return FALSE;
    return AttachNew(std::move(b));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    if (!pLogBrush || GetObjectType() != OBJ_BRUSH)
        return 0;
    return GetObject(int(sizeof(LOGBRUSH)), pLogBrush);
}
