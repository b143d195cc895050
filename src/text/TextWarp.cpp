#include "text/TextWarp.h"

#include "framework/dc/CDC.h"

const WarpShape kWarpShapeTable[kWarpStyleCount] = {};

HMETAFILE WarpText(const QString* pText, SIZE* pExtent, const LOGFONTW& lf, int nStyle, int* pnPolygons,
                   int* pnPoints)
{
    (void)pText; (void)lf; (void)nStyle;
    if (pExtent)
        *pExtent = SIZE{0, 0};
    if (pnPolygons)
        *pnPolygons = 0;
    if (pnPoints)
        *pnPoints = 0;
    return nullptr;
}

int WarpPointsProc(HDC, HANDLETABLE*, METARECORD*, int, LPARAM)
{
    return 1;
}

BOOL GlyphToPolygons(CDC*, const BYTE*, DWORD, WarpState&)
{
    return FALSE;
}

void FlattenQSpline(const POINTFX&, const POINTFX&, const POINTFX&, POINT* lpPoints)
{
    for (int i = 0; i < kQSplinePoints; ++i)
        lpPoints[i] = POINT{0, 0};
}

void BezierOffsets(const POINT*, int*, int)
{
}
