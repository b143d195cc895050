/*
 * Turns pen descriptions into GdiPenData, which is handed to AttachNew only once the arguments
 * have passed their checks. The plain form repairs a style it doesn't know, while the extended
 * form rejects bad combinations before it allocates anything. The flag given to GdiPenData
 * separates the two forms.
 */
#include "framework/dc/CPen.h"

#include "framework/dc/GdiObjectData.h"

#include <cstdlib>

// The creation result is dropped here; a caller that must detect failure should default-construct
// and call CreatePen.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return static_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    auto p = std::make_shared<GdiPenData>(false);
    UINT style = UINT(nPenStyle);
    // The cast makes negative styles huge, so this one comparison catches them too: -1 becomes
    // 4294967295 and ends as PS_SOLID.
    if (style > PS_INSIDEFRAME)
        style = PS_SOLID;
    p->style = style;
    p->width = std::abs(nWidth);
    p->color = crColor;
    return AttachNew(std::move(p));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (!pLogBrush)
        return FALSE;
    const UINT style = UINT(nPenStyle);
    const UINT base = style & PS_STYLE_MASK;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if ((style & PS_TYPE_MASK) > PS_GEOMETRIC || base > PS_ALTERNATE)
        return FALSE;
    if (!geometric) {
        // A cosmetic pen is one pixel wide and solid-coloured.
        if (nWidth != 1 || pLogBrush->lbStyle != BS_SOLID)
            return FALSE;
    } else if (base == PS_ALTERNATE) {
        // PS_ALTERNATE is accepted for cosmetic pens only.
        return FALSE;
    }
    if (base == PS_USERSTYLE) {
        if (nStyleCount <= 0 || nStyleCount > 16 || !lpStyle)
            return FALSE;
        DWORD total = 0;
        for (int i = 0; i < nStyleCount; ++i)
            total += lpStyle[i];
        // Runs adding up to zero would give a pattern with no length to repeat.
        if (total == 0)
            return FALSE;
    } else if (nStyleCount != 0 || lpStyle) {
        return FALSE;
    }
    auto p = std::make_shared<GdiPenData>(true);
    // The whole style is kept, since the type, cap and join bits lie outside base.
    p->style = style;
    p->width = std::abs(nWidth);
    p->color = pLogBrush->lbColor;
    p->brushStyle = pLogBrush->lbStyle;
    p->hatch = pLogBrush->lbHatch;
    if (base == PS_USERSTYLE)
        p->userStyle.assign(lpStyle, lpStyle + nStyleCount);
    return AttachNew(std::move(p));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (!lpLogPen)
        return FALSE;
    // Only the x member of the width is read; y is ignored.
    return CreatePen(int(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

// Answers for plain pens only; an extended pen gives 0 here and needs GetExtLogPen.
int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    if (!pLogPen || GetObjectType() != OBJ_PEN)
        return 0;
    return GetObject(int(sizeof(LOGPEN)), pLogPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const
{
    if (!pLogPen || GetObjectType() != OBJ_EXTPEN)
        return 0;
    return GetObject(int(sizeof(EXTLOGPEN)), pLogPen);
}
