#pragma once
// A pen: CreatePen (width in logical units, 0 = one pixel whatever the mapping) or the
// extended form with a brush record, end caps, joins and user styles.
#include "framework/dc/CGdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);

    static CPen* FromHandle(HPEN hPen);

    // Styles other than PS_SOLID..PS_INSIDEFRAME become PS_SOLID, as GDI does.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    // ExtCreatePen: PS_COSMETIC (width 1) or PS_GEOMETRIC with PS_ENDCAP_* and PS_JOIN_*;
    // PS_USERSTYLE takes nStyleCount runs (at most 16).
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);

    int GetLogPen(LOGPEN* pLogPen) const;
    int GetExtLogPen(EXTLOGPEN* pLogPen) const;
};
