#pragma once
// An A4 page crowded with a mix of what the document classes draw: rectangles, ellipses,
// rounded rectangles and the other shape kinds (solid, hatched and gradient fills, a third of
// them turned), lines with arrow ends, polygons, poly-lines, curves and groups of shapes and
// lines. Shared by the page benchmarks and the tests of the page rendering tool.
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"

namespace velmet::test {

inline constexpr int kA4Width = 827; // hundredths of an inch
inline constexpr int kA4Height = 1169;

// The page's objects are positioned from their index alone, so every run makes the same page.
inline void FillMixedPage(CDtpDocument& doc, CDtpPage* pPage, int nObjects)
{
    const COLORREF colours[] = {0x3050E0, 0x20A040, 0xD04020, 0x8030B0, 0x00A0C0, 0x606060};
    auto shape = [&](const CRect& rc, UINT nKind, int i) {
        auto* pRect = new CDrawRect(rc, nKind, 24, 24, 0.25f);
        pRect->m_pDocument = &doc;
        pRect->m_ptCenter = rc.CenterPoint();
        const COLORREF c = colours[i % 6];
        switch (i % 4) {
        case 0: pRect->m_fill = FillBlock{0, c, 0, 0, 1110}; break;                 // solid
        case 1: pRect->m_fill = FillBlock{2, 0xFFFFFF, c, i % 6, 1110}; break;      // hatch
        case 2: pRect->m_fill = FillBlock{100, c, 0xFFFFFF, 50, 1110}; break;       // gradient
        default: break;                                                             // none
        }
        pRect->m_border.pen.lopnColor = colours[(i + 3) % 6];
        pRect->m_border.pen.lopnWidth.x = 1 + i % 4;
        if (i % 3 == 0)
            pRect->m_nAngle = 10 * (i % 9);
        return pRect;
    };
    auto line = [&](const CRect& rc, int i) {
        auto* pLine = new CDrawLine(rc);
        pLine->m_pDocument = &doc;
        pLine->m_border.pen.lopnColor = colours[i % 6];
        pLine->m_border.pen.lopnWidth.x = 1 + i % 5;
        return pLine;
    };
    auto poly = [&](const CRect& rc, int nKind, int i) {
        auto* pPoly = new CDrawPoly(rc);
        pPoly->m_pDocument = &doc;
        pPoly->m_nKind = nKind;
        const int n = nKind == CDrawPoly::kindCurve ? 7 : 5;
        for (int k = 0; k < n; ++k) {
            const int x = rc.left + rc.Width() * k / (n - 1);
            const int y = (k % 2) ? rc.top : rc.bottom;
            pPoly->AddPoint(CPoint(x, y), nullptr);
        }
        if (nKind == CDrawPoly::kindPolygon)
            pPoly->m_fill = FillBlock{0, colours[(i + 1) % 6], 0, 0, 1110};
        pPoly->m_border.pen.lopnColor = colours[i % 6];
        return pPoly;
    };
    for (int i = 0; i < nObjects; ++i) {
        // Spread over the whole page (the index's steps along x and y share no rhythm).
        const int x = 20 + (i * 173) % (kA4Width - 160);
        const int y = 20 + (i * 97 + (i * i) % 311) % (kA4Height - 160);
        const CRect rc(x, y, x + 60 + i % 7 * 12, y + 40 + i % 5 * 14);
        CDtpObj* pObj = nullptr;
        switch (i % 12) {
        case 0: pObj = shape(rc, SHAPE_RECTANGLE, i); break;
        case 1: pObj = shape(rc, SHAPE_ELLIPSE, i); break;
        case 2: pObj = shape(rc, SHAPE_ROUNDRECT, i); break;
        case 3: pObj = shape(rc, UINT(3 + i % 15), i); break; // the other kinds
        case 4:
        case 5: pObj = line(rc, i); break;
        case 6: pObj = poly(rc, CDrawPoly::kindPolygon, i); break;
        case 7: pObj = poly(rc, CDrawPoly::kindPolyline, i); break;
        case 8: pObj = poly(rc, CDrawPoly::kindCurve, i); break;
        case 9: {
            // A group of a shape and a line beside it.
            auto* pGroup = new CDrawGroup(CRect(rc.left, rc.top, rc.right + 40, rc.bottom));
            pGroup->m_pDocument = &doc;
            pGroup->m_members.AddTail(shape(rc, SHAPE_STAR, i));
            pGroup->m_members.AddTail(line(CRect(rc.right, rc.top, rc.right + 40, rc.bottom), i));
            pObj = pGroup;
            break;
        }
        case 10: pObj = shape(rc, SHAPE_HEART, i); break;
        default: pObj = shape(rc, SHAPE_ARROW, i); break;
        }
        pPage->AddObject(pObj);
    }
}

// A poster document of one A4 page holding nObjects mixed objects; the caller owns it.
inline void MakeMixedDocument(CDtpDocument& doc, int nObjects)
{
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* pPage = new CDtpPage(kA4Width, kA4Height, 0, 0, FALSE);
    pPage->m_pDocument = &doc;
    doc.m_pages.AddTail(pPage);
    FillMixedPage(doc, pPage, nObjects);
}

} // namespace velmet::test
