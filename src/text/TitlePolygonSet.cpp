#include "text/TitlePolygonSet.h"

#include "framework/dc/CDC.h"

BOOL AddPolygonRecord(TitlePolygonSet* pSet, const INT* lpCounts, int nPolygons, const POINT* lpPoints, int nPoints)
{
    (void)pSet; (void)lpCounts; (void)nPolygons; (void)lpPoints; (void)nPoints;
    return FALSE;
}

TitlePolygonSet* CopyPolygonSet(const TitlePolygonSet* pSet)
{
    (void)pSet;
    return nullptr;
}

void FreePolygonSet(TitlePolygonSet* pSet)
{
    (void)pSet;
}

POINT* NextPolygon(TitlePolygonSet* pSet, BOOL bNext, int* pnVertices)
{
    (void)pSet; (void)bNext;
    if (pnVertices)
        *pnVertices = 0;
    return nullptr;
}

BOOL PaintPolygonSet(CDC* pDC, const TitlePolygonSet* pSet)
{
    (void)pDC; (void)pSet;
    return FALSE;
}
