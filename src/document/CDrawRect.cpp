/*
 * Draws, edits, stores and exports an object whose outline is computed from a bounding box, a
 * shape number, a corner size, one fractional parameter and two mirror bits. Draw asks
 * GetOutlinePoints for the unrotated points, turns them about the centre of the box, fills them
 * and then strokes the border. DrawGdi is a second route through plain GDI, used by the metafile
 * export: it takes pen, brush and colours from the DC and lets DrawOutline choose the helper for
 * the shape. GetHandle and MoveHandleTo are inverse mappings between the parameter and a ninth
 * handle, so their formulas must change together. A new shape needs an entry in the room table and
 * in each switch that treats it specially.
 */
#include "document/CDrawRect.h"

#include "document/BorderPenAndFillBrush.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "controls/FillPatterns.h"
#include "document/Geometry.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/file/CFile.h"
#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/Pen.h"
#include "resources/FillPatternBitmaps.h"
#include "view/CDtpView.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Draw strokes no border for this pen style; the value equals PS_NULL of GDI.
constexpr UINT kNoBorderStyle = 5;
// Indexed by shape number and counted in points. Draw allocates this many entries and passes the
// number on as the limit, so an entry must cover the point count GetOutlinePoints reports for its
// shape.
constexpr int kRooms[18] = {4, 378, 370, 100, 3, 4, 4, 4, 6, 8, 12, 7, 5, 7, 378, 10, 19, 8};
constexpr LONG kMaxCoordinate = CDtpObj::kMaxCoordinate;

// v * x truncated toward zero; 0 when the product is no integer of the page.
int MulTrunc(int v, float x)
{
    // The range is tested before the cast because converting a NaN or an oversized double to int
    // is undefined. With v = 80 and x = 0.25 the result is 20; a rejected product gives 0, which
    // leaves the handle on the edge it is measured from.
    const double d = static_cast<double>(v) * static_cast<double>(x);
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return 0;
    return static_cast<int>(d);
}

// The remainder keeps the sign of its operand in C++, so negative angles need the second step: -90
// becomes 270, and 540 becomes 180.
int Wrap360(int a)
{
    a %= 360;
    return a < 0 ? a + 360 : a;
}

// Rounding as add 0.5 and truncate, clamped to the page range.
int RoundHalfUp(double d)
{
    // A NaN would pass through clamp unchanged, so it has to be caught before the cast.
    if (!std::isfinite(d)) return 0;
    d = std::clamp(d + 0.5, -double(kMaxCoordinate), double(kMaxCoordinate));
    return static_cast<int>(d);
}

// Most bands a plain-GDI gradient draws (a damaged position cannot ask for more).
constexpr int kMaxBands = 1 << 16;

}  // namespace

IMPLEMENT_SERIAL(CDrawRect, CGraphObj, 0)

CDrawRect::CDrawRect() { InitShape(); }

CDrawRect::CDrawRect(const CRect& position) : CGraphObj(position) { InitShape(); }

// The arguments are stored after InitShape, which would otherwise overwrite them with its
// defaults.
CDrawRect::CDrawRect(const CRect& position, UINT nShape, int nCornerW, int nCornerH, float fHandleParam)
    : CGraphObj(position)
{
    InitShape();
    m_nShape = nShape;
    m_roundness = CSize(nCornerW, nCornerH);
    m_fHandleParam = fHandleParam;
}

CDrawRect::~CDrawRect() = default;

// Shared by the constructors, so that an object is a drawable rectangle before a caller or
// Serialize sets anything. The corner size and the parameter get usable values even though a
// rectangle needs neither, since the shape number can change later.
void CDrawRect::InitShape()
{
    m_border.pen.lopnStyle = 0;   // solid
    m_nShape = SHAPE_RECTANGLE;
    m_roundness = CSize(16, 16);
    m_fHandleParam = 0.25f;
    m_dwFlip = 0;
    m_nRecordFlag = 1;
}

// Only stores the size: no range check, modified flag or repaint. GetOutlinePoints and DrawOutline
// test the value when they use it.
void CDrawRect::SetRoundness(int nWidth, int nHeight) { m_roundness = CSize(nWidth, nHeight); }

void CDrawRect::SetHandleParam(float fParam) { m_fHandleParam = fParam; }

// Zero stands for an unknown shape number, for instance one read from a record, and makes Draw
// return before it allocates anything.
int CDrawRect::OutlineRoom(UINT nShape) { return nShape < 18 ? kRooms[nShape] : 0; }

// Gives the points before rotation, so a caller that honours the angle must turn them itself. On
// failure the result is FALSE and the count 0; pCount may be null.
BOOL CDrawRect::GetOutlinePoints(const CRect& rect, POINT* pts, int nRoom, int* pCount) const
{
    RECT r = rect;
    if (pCount) *pCount = 0;
    // The corner size is packed into a RECT with two zeros so that the same range test serves for
    // it.
    if (!Reasonable(r) || !Reasonable(RECT{m_roundness.cx, m_roundness.cy, 0, 0})) return FALSE;
    const float x = m_fHandleParam;
    // Written as a negated comparison because every comparison with NaN is false, so a NaN
    // parameter is refused too.
    if (!(std::fabs(x) <= 4.0f)) return FALSE;   // not finite, or no fraction of the box

    const int o = static_cast<int>(m_dwFlip);
    int n = 0, ok = 0;
    switch (m_nShape) {
    case SHAPE_RECTANGLE: ok = RectToPoints(r, pts, nRoom); n = 4; break;
    case SHAPE_ROUNDRECT: ok = RoundRectOutline(r, m_roundness.cx, m_roundness.cy, pts, nRoom); n = ROUNDRECT_POINTS; break;
    case SHAPE_ELLIPSE: ok = EllipseOutline(r, pts, nRoom); n = ELLIPSE_POINTS; break;
    case SHAPE_ARC: ok = ArcOutline(r, o, pts, nRoom); n = ARC_POINTS; break;
    case SHAPE_TRIANGLE: ok = TriangleOutline(r, x, pts, nRoom); n = 3; break;
    case SHAPE_TRAPEZOID: ok = TrapezoidOutline(r, x, pts, nRoom); n = 4; break;
    case SHAPE_PARALLELOGRAM: ok = ParallelogramOutline(r, x, o, pts, nRoom); n = 4; break;
    case SHAPE_DIAMOND: ok = DiamondOutline(r, pts, nRoom); n = 4; break;
    case SHAPE_HEXAGON: ok = HexagonOutline(r, pts, nRoom); n = 6; break;
    case SHAPE_OCTAGON: ok = OctagonOutline(r, x, pts, nRoom); n = 8; break;
    case SHAPE_CROSS: ok = CrossOutline(r, x, pts, nRoom); n = 12; break;
    // Six points form the outer outline and the seventh, index 6, is the inner corner where the
    // three visible edges meet. Draw relies on this order.
    case SHAPE_BOX3D: ok = Box3DOutline(r, x, o, pts, nRoom); n = 7; break;
    case SHAPE_PENTAGON: ok = PentagonOutline(r, x, pts, nRoom); n = 5; break;
    case SHAPE_ARROW: ok = ArrowOutline(r, x, pts, nRoom); n = 7; break;
    case SHAPE_BALLOON:
        ok = BalloonOutline(r, m_roundness.cx, m_roundness.cy, x, o, pts, nRoom);
        n = BALLOON_POINTS;
        break;
    case SHAPE_STAR: ok = StarOutline(r, pts, nRoom); n = STAR_POINTS; break;
    case SHAPE_HEART: ok = HeartOutline(r, pts, nRoom); n = HEART_POINTS; break;
    case SHAPE_FOURPOINTSTAR: ok = FourPointStarOutline(r, x, pts, nRoom); n = 8; break;
    default: break;
    }
    // An unknown shape leaves ok at 0, so the count is reported as 0 as well.
    if (pCount) *pCount = ok ? n : 0;
    return ok;
}

// The single test for a ninth handle. The shapes listed here must be the ones that GetHandle and
// MoveHandleTo handle in their switches; one listed only here would get a handle at a meaningless
// place.
BOOL CDrawRect::HasAdjustHandle(UINT nShape)
{
    switch (nShape) {
    case SHAPE_ROUNDRECT: case SHAPE_TRIANGLE: case SHAPE_TRAPEZOID: case SHAPE_PARALLELOGRAM:
    case SHAPE_OCTAGON: case SHAPE_CROSS: case SHAPE_BOX3D: case SHAPE_PENTAGON: case SHAPE_ARROW:
    case SHAPE_BALLOON: case SHAPE_FOURPOINTSTAR:
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- record --------------------------------------------------------------------------------------

void CDrawRect::Serialize(CArchive& ar)
{
    // The base part comes first in the record, for storing and loading alike; the order of the
    // fields below is the file format.
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        // A nonzero flag tells the loader that a word with the mirror bits ends the record.
        ar << static_cast<short>(1);
        ar << static_cast<WORD>(m_nShape & 0xFFFF);
        ar << static_cast<int>(m_roundness.cx) << static_cast<int>(m_roundness.cy);
        ar << m_fHandleParam;
        ar << static_cast<WORD>(m_dwFlip & 0xFFFF);
        return;
    }
    short nFlag = 0;
    WORD wShape = 0;
    ar >> nFlag >> wShape;
    m_nShape = wShape;
    // Without a document the record is read as version 0x901, which selects the 32-bit corner size
    // below.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);
    if (wVersion >= 0x200) {
        int cx = 0, cy = 0;
        ar >> cx >> cy;
        m_roundness = CSize(cx, cy);
    } else {
        // Records before version 0x200 hold the corner size in 16 bits per value. Reading the
        // wrong width would shift everything after it.
        short cx = 0, cy = 0;
        ar >> cx >> cy;
        m_roundness = CSize(cx, cy);
    }
    ar >> m_fHandleParam;
    WORD wFlip = 0;
    // A record with flag 0 ends before the mirror word, so reading one would consume bytes of
    // whatever follows. The bits then stay 0, meaning not mirrored.
    if (nFlag != 0) ar >> wFlip;
    m_dwFlip = wFlip;
    m_nRecordFlag = 1;
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawRect::Draw(CDC* pDC, CDtpView*, int)
{
    // The buffer is sized from the table first; an unknown shape or a missing DC draws nothing.
    const int nRoom = OutlineRoom(m_nShape);
    if (!pDC || nRoom == 0) return;
    std::vector<POINT> pts(static_cast<size_t>(nRoom), POINT{0, 0});
    int n = 0;
    if (!GetOutlinePoints(m_position, pts.data(), nRoom, &n) || n <= 0) return;
    const CPoint center((m_position.left + m_position.right) / 2, (m_position.top + m_position.bottom) / 2);
    // Points are turned after they are computed, about the centre of the position. GetHandle uses
    // the same order, which keeps the ninth handle on the drawn shape.
    if (m_nAngle != 0) RotatePoints(pts.data(), n, center, m_nAngle);
    std::vector<Gdiplus::Point> gp(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) gp[size_t(i)] = Gdiplus::Point(pts[size_t(i)].x, pts[size_t(i)].y);
    const int nClosed = m_nShape == SHAPE_BOX3D ? 6 : n;   // the inner corner is not on the outline

    const int nSaved = pDC->SaveDC();
    Gdiplus::Graphics graphics(pDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetPageUnit(Gdiplus::UnitPixel);

    // Work on copies, because colouring mode replaces colours and pen for this one drawing and
    // must not alter the object.
    BorderBlock border = m_border;
    FillBlock fill = m_fill;
    const bool coloring = IsColoringMode();
    if (coloring) {
        border.pen.lopnStyle = 0;
        // A width of 0 would fail the border test further down, so colouring mode raises it to 1
        // and an object without a border still gets a black outline.
        if (border.pen.lopnWidth.x == 0) border.pen.lopnWidth = POINT{1, 1};
        border.pen.lopnColor = 0;
        fill.crBack = 0xFFFFFF;
        fill.crFore = ColoringGrey(m_fill.crFore);
    }
    const COLORREF crOldText = pDC->SetTextColor(fill.crFore);
    const COLORREF crOldBack = pDC->SetBkColor(fill.crBack);
    std::unique_ptr<CBrush> pBrush(CreateFillBrush(fill));
    // In colouring mode the pen is created as for the screen, even while printing.
    std::unique_ptr<CPen> pPen(CreateBorderPen(border, coloring ? FALSE : pDC->IsPrinting()));
    CGdiObject* pOldBrush = pBrush ? pDC->SelectObject(pBrush.get()) : nullptr;
    CGdiObject* pOldPen = pPen ? pDC->SelectObject(pPen.get()) : nullptr;
    std::unique_ptr<Gdiplus::Brush> pGpBrush(CreateGdiplusBrush(fill, m_nAngle));
    std::unique_ptr<Gdiplus::Pen> pGpPen(CreateGdiplusPen(border));

    // Fill: gradients anti-aliased, patterns and plain colours through the GDI brush.
    if (m_nShape != SHAPE_ARC) {
        // The arc is an open line with no interior, so it skips the fill. Of the other shapes,
        // kinds 100 to 102 are filled here and kinds 0, 2 and 3 below; another kind leaves the
        // interior unpainted.
        if (fill.nKind >= 100 && fill.nKind <= 102) {
            if (m_nShape == SHAPE_HEART) {
                Gdiplus::GraphicsPath path;
                // The points of the heart are Bézier control points, not corners. Passed to a
                // polygon call they would give a jagged figure, so fill and border both treat this
                // shape separately.
                path.AddBeziers(gp.data(), n);
                graphics.FillPath(pGpBrush.get(), &path);
            } else {
                graphics.FillPolygon(pGpBrush.get(), gp.data(), nClosed, Gdiplus::FillModeAlternate);
            }
        } else if (fill.nKind == 3 || fill.nKind == 0 || fill.nKind == 2) {
            // The border pen is taken out for the fill, since GDI would stroke the polygon with it
            // and the GDI+ border would then be drawn on top a second time.
            CGdiObject* pPrev = pDC->SelectStockObject(NULL_PEN);
            if (m_nShape == SHAPE_HEART) {
                pDC->BeginPath();
                pDC->PolyBezier(pts.data(), n);
                pDC->EndPath();
                pDC->FillPath();
            } else {
                pDC->Polygon(pts.data(), nClosed);
            }
            if (pPrev) pDC->SelectObject(pPrev);
        }
    }

    // Border.
    if (border.pen.lopnWidth.x > 0 && border.pen.lopnStyle != kNoBorderStyle) {
        if (m_nShape == SHAPE_ARC) {
            // DrawLines leaves the ends unconnected, whereas DrawPolygon would close the arc with
            // a straight line.
            graphics.DrawLines(pGpPen.get(), gp.data(), n);
        } else if (m_nShape == SHAPE_HEART) {
            graphics.DrawBeziers(pGpPen.get(), gp.data(), n);
        } else {
            graphics.DrawPolygon(pGpPen.get(), gp.data(), nClosed);
            // The closed outline used only points 0 to 5. The three inner edges run from corners
            // 1, 3 and 5 to the inner corner at index 6.
            if (m_nShape == SHAPE_BOX3D && n >= 7)
                for (int i : {1, 3, 5}) graphics.DrawLine(pGpPen.get(), gp[size_t(i)], gp[6]);
        }
    }

    pGpBrush.reset();
    pGpPen.reset();
    // The old pen and brush go back before the smart pointers delete the new ones at the end of
    // the function; a GDI object must not be deleted while it is selected.
    if (pOldPen) pDC->SelectObject(pOldPen);
    if (pOldBrush) pDC->SelectObject(pOldBrush);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    pDC->RestoreDC(nSaved);
}

// Draws with whatever pen and brush the DC holds. The centre is a parameter because DrawGdi passes
// shrunken bands that must turn about the centre of the whole shape and not about their own.
// bInnerEdges matters only for the 3D box.
void CDrawRect::DrawOutline(CDC* pDC, const CRect& rect, CPoint center, BOOL bInnerEdges)
{
    if (!pDC || !Reasonable(rect) || !Reasonable(RECT{m_roundness.cx, m_roundness.cy, 0, 0}) ||
        !std::isfinite(m_fHandleParam))
        return;
    RECT r = rect;
    const POINT c = center;
    const float x = m_fHandleParam;
    const int o = static_cast<int>(m_dwFlip);
    const int a = m_nAngle;
    switch (m_nShape) {
    case SHAPE_RECTANGLE: DrawRotatedRect(pDC, r, &c, a); break;
    case SHAPE_ROUNDRECT: DrawRotatedRoundRect(pDC, r, m_roundness.cx, m_roundness.cy, &c, a); break;
    case SHAPE_ELLIPSE: DrawRotatedEllipse(pDC, r, &c, a); break;
    case SHAPE_ARC: DrawRotatedArc(pDC, r, o, &c, a); break;
    case SHAPE_TRIANGLE: DrawRotatedTriangle(pDC, r, x, &c, a); break;
    case SHAPE_TRAPEZOID: DrawRotatedTrapezoid(pDC, r, x, &c, a); break;
    case SHAPE_PARALLELOGRAM: DrawRotatedParallelogram(pDC, r, x, o, &c, a); break;
    case SHAPE_DIAMOND: DrawRotatedDiamond(pDC, r, &c, a); break;
    case SHAPE_HEXAGON: DrawRotatedHexagon(pDC, r, &c, a); break;
    case SHAPE_OCTAGON: DrawRotatedOctagon(pDC, r, x, &c, a); break;
    case SHAPE_CROSS: DrawRotatedCross(pDC, r, x, &c, a); break;
    case SHAPE_BOX3D: DrawRotatedBox3D(pDC, r, x, &c, a, o, bInnerEdges); break;
    case SHAPE_PENTAGON: DrawRotatedPentagon(pDC, r, x, &c, a); break;
    case SHAPE_ARROW: DrawRotatedArrow(pDC, r, x, &c, a); break;
    case SHAPE_BALLOON: DrawRotatedBalloon(pDC, r, m_roundness.cx, m_roundness.cy, x, o, &c, a); break;
    case SHAPE_STAR: DrawRotatedStar(pDC, r, &c, a); break;
    case SHAPE_HEART:
        // GDI does not fill a drawn curve, so with fill kind 3 the outline is collected as a path
        // and then filled and stroked. DrawGdi opens its own clip path only for kinds 100 to 102,
        // so the two paths never nest.
        if (m_fill.nKind == 3) {
            pDC->BeginPath();
            DrawRotatedHeart(pDC, r, &c, a);
            pDC->EndPath();
            pDC->StrokeAndFillPath();
        } else {
            DrawRotatedHeart(pDC, r, &c, a);
        }
        break;
    case SHAPE_FOURPOINTSTAR: DrawRotatedFourPointStar(pDC, r, x, &c, a); break;
    default: break;
    }
}

// The gradient is built from bands that overlap: each one reaches as far as the area still to be
// painted, and later bands cover the inner part of earlier ones. The gradient colours are the text
// and back colour of the DC, which the caller must set beforehand.
void CDrawRect::DrawGdi(CDC* pDC)
{
    if (!pDC || !Reasonable(m_position)) return;
    const CRect& pos = m_position;
    const CPoint center((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
    const int nKind = m_fill.nKind;
    // Without a gradient, or for the open arc, one call with the selected pen and brush is enough.
    if (nKind < 100 || nKind > 102 || m_nShape == SHAPE_ARC) {
        DrawOutline(pDC, pos, center, TRUE);
        return;
    }
    // Bands of kinds 100 and 101 are plain rectangles and must be cut to the shape, unless it is a
    // rectangle itself. For kind 102 each band is the shape drawn smaller, which needs no clipping
    // except for the heart.
    const bool clip = (nKind != 102 && m_nShape != SHAPE_RECTANGLE) || (nKind == 102 && m_nShape == SHAPE_HEART);
    int nSaved = 0;
    if (clip) {
        nSaved = pDC->SaveDC();
        pDC->BeginPath();
        if (m_nShape == SHAPE_ELLIPSE) {
            RECT r = pos;
            const POINT c = center;
            DrawRotatedEllipse(pDC, r, &c, m_nAngle, 1);
        } else {
            // The inner edges of the 3D box stay out of the path, as only the outer outline should
            // bound the clip region.
            DrawOutline(pDC, pos, center, FALSE);
        }
        pDC->EndPath();
        // RGN_AND intersects with the clip region already in force, so drawing cannot spill
        // outside the area the caller allowed.
        pDC->SelectClipPath(RGN_AND);
    }

    const int W = pos.right - pos.left, H = pos.bottom - pos.top;
    // One band per column, per row, or per step inward along half the longer side. A box of 200 by
    // 100 gives 200, 100 and 100 bands for kinds 100, 101 and 102.
    int n = nKind == 100 ? W : nKind == 101 ? H : std::max(W, H) / 2;
    // An inverted position gives a negative count, which becomes 0: no band is drawn and only the
    // final outline remains.
    n = std::clamp(n, 0, kMaxBands);
    std::vector<COLORREF> colors(static_cast<size_t>(n));
    if (n > 0)
        GradientRamp(colors.data(), n, pDC->GetTextColor(), pDC->GetBkColor(), std::clamp(m_fill.nParam, 13, 87));
    const bool coloring = IsColoringMode();
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    for (int i = 0; i < n; ++i) {
        // The previous band already covers this area in the same colour, so drawing it again would
        // change nothing. Band 0 has no predecessor and is always drawn.
        if (i != 0 && colors[size_t(i)] == colors[size_t(i - 1)]) continue;
        CBrush brush;
        CGdiObject* pOldBrush;
        // In colouring mode the bands are drawn without a brush, so the interior stays unpainted.
        if (coloring) {
            pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        } else {
            brush.CreateSolidBrush(colors[size_t(i)]);
            pOldBrush = pDC->SelectObject(&brush);
        }
        CRect band = pos;
        if (nKind == 100) {
            // Only the near edge moves. The band still reaches the right side, which is why
            // skipped bands leave no gap.
            band.left += i;
        } else if (nKind == 101) {
            band.top += i;
        } else if (W < H) {
            // The shorter side shrinks in proportion, so that both sides close up together. For
            // 100 by 200 and i = 50, k is 25: the band is inset 25 at the sides and 50 at top and
            // bottom.
            const int k = H != 0 ? RoundHalfUp(double(i) * W / H) : 0;
            band = CRect(pos.left + k, pos.top + i, pos.right - k, pos.bottom - i);
        } else {
            const int k = W != 0 ? RoundHalfUp(double(i) * H / W) : 0;
            band = CRect(pos.left + i, pos.top + k, pos.right - i, pos.bottom - k);
        }
        if (clip) {
            // The rectangle is turned with the shape, so the gradient follows the rotation while
            // the clip region cuts it to the outline.
            RECT r = band;
            const POINT c = center;
            DrawRotatedRect(pDC, r, &c, m_nAngle);
        } else {
            DrawOutline(pDC, band, center, TRUE);
        }
        // Must happen inside the loop, because the brush is destroyed at the end of each pass and
        // may not be selected then.
        if (pOldBrush) pDC->SelectObject(pOldBrush);
    }
    if (pOldPen) pDC->SelectObject(pOldPen);
    if (clip) pDC->RestoreDC(nSaved);
    // The bands were drawn without a pen, so the border comes last, with the caller's pen and an
    // empty brush that keeps the gradient visible.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    DrawOutline(pDC, pos, center, TRUE);
    if (pOldBrush) pDC->SelectObject(pOldBrush);
}

// Draws a temporary copy fitted into rect, so the object itself keeps its position, angle and
// corner size. With bFill the copy takes the whole inner area; otherwise it keeps its proportions
// and is centred.
void CDrawRect::DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill)
{
    if (!pDC || !Reasonable(m_position) || !Reasonable(rect)) return;
    // Passing no page keeps the copy out of the page's objects, so the smart pointer is its only
    // owner.
    std::unique_ptr<CDrawRect> pClone(static_cast<CDrawRect*>(Clone(nullptr)));
    if (!pClone) return;
    // Clone does not carry the document over, so it is set by hand.
    pClone->m_pDocument = m_pDocument;

    CRect target = rect;
    target.NormalizeRect();
    // The inset is half the border width plus 2, so that the stroke stays inside the target: a
    // border of 6 gives 5 on each side.
    const int a = m_border.pen.lopnWidth.x / 2;
    CRect inner = target;
    inner.DeflateRect(a + 2, a + 2);
    if (bFill) {
        pClone->m_position = inner;
    } else {
        const int w = std::max(std::abs(m_position.Width()), 1);
        const int h = std::max(std::abs(m_position.Height()), 1);
        const int iw = std::max(inner.Width(), 1);
        const int ih = std::max(inner.Height(), 1);
        double r = std::fabs(double(w) / h);
        // The upper bound keeps the height computed from iw / r at 1 or more, however flat the
        // object is.
        r = std::clamp(r, 1.0 / iw, double(iw));
        if (std::fabs(double(iw) / ih) < r) {
            // The width is the limit here. An object of 200 by 100 in an inner area of 90 by 90
            // has r = 2, so it becomes 90 wide and 45 high.
            const int nh = RoundHalfUp(iw / r);
            const int mid = (target.top + target.bottom) / 2;
            pClone->m_position = CRect(inner.left, mid - nh / 2, inner.left + iw, mid - nh / 2 + nh);
        } else {
            const int nw = RoundHalfUp(r * ih);
            const int mid = (target.left + target.right) / 2;
            pClone->m_position = CRect(mid - nw / 2, inner.top, mid - nw / 2 + nw, inner.top + ih);
        }
    }
    // The corner size is an absolute length, unlike the fractional parameter, so it must shrink
    // with the copy. At half the width, a corner of 16 becomes 8.
    if (m_nShape == SHAPE_ROUNDRECT && m_position.Width() != 0) {
        const double f = double(pClone->m_position.Width()) / m_position.Width();
        auto scale = [f](LONG v) {
            return static_cast<int>(std::clamp(v * f, -double(kMaxCoordinate), double(kMaxCoordinate)));
        };
        pClone->m_roundness = CSize(scale(m_roundness.cx), scale(m_roundness.cy));
    }
    // The preview ignores the object's rotation. Flip expresses some mirrors as a half turn in the
    // angle, so for the shapes listed that half turn is recovered from the mirror bits.
    int nAngle = 0;
    switch (m_nShape) {
    case SHAPE_TRIANGLE: case SHAPE_TRAPEZOID: case SHAPE_BOX3D: case SHAPE_PENTAGON: case SHAPE_ARROW:
        if (m_dwFlip & 1) nAngle = 180;
        break;
    case SHAPE_BALLOON: case SHAPE_STAR: case SHAPE_HEART:
        if (m_dwFlip & 2) nAngle = 180;
        break;
    default: break;
    }
    pClone->m_nAngle = nAngle;
    // The copy still has the centre of the original, which does not fit its new position.
    pClone->m_ptCenter = RectCenter(pClone->m_position);

    // The saved state undoes both the mapping mode and the clip to the target rectangle.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->IntersectClipRect(target.left, target.top, target.right, target.bottom);
    pClone->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// ---- handles -------------------------------------------------------------------------------------

int CDrawRect::GetHandleCount() { return HasAdjustHandle(m_nShape) ? 9 : 8; }

// The ninth handle shows the parameter as a point: it is placed in the unrotated box, 3 units
// inside an edge for all but the rounded rectangle, and then turned with the shape. Other handles
// are left to the base class.
CPoint CDrawRect::GetHandle(int nHandle)
{
    if (nHandle != 9 || !HasAdjustHandle(m_nShape)) return CGraphObj::GetHandle(nHandle);
    if (!Reasonable(m_position)) return CPoint(m_position.left, m_position.top);
    CRect r = m_position;
    r.NormalizeRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = R - L, H = B - T;
    const float x = m_fHandleParam;
    // True for exactly one mirror; with both bits set the value is 3 and counts as not flipped.
    const bool flipped = m_dwFlip == 1 || m_dwFlip == 2;
    POINT pt{0, 0};
    switch (m_nShape) {
    case SHAPE_ROUNDRECT:
        // The handle is kept in the lower right quarter, and the corner size is then rewritten to
        // match it, so this query can change the object. In a box 100 wide at 0, a corner width of
        // 300 puts the handle at 51 and becomes 98; an odd 15 becomes 14.
        pt.x = std::max(std::min<LONG>(R - m_roundness.cx / 2, R - 1), L + W / 2 + 1);
        pt.y = std::max(std::min<LONG>(B - m_roundness.cy / 2, B - 1), T + H / 2 + 1);
        m_roundness = CSize(2 * (R - pt.x), 2 * (B - pt.y));
        break;
    case SHAPE_TRIANGLE: case SHAPE_TRAPEZOID: pt = POINT{R - 3, T + MulTrunc(H, x)}; break;
    case SHAPE_PARALLELOGRAM: pt = POINT{L + MulTrunc(W, x), flipped ? B - 3 : T + 3}; break;
    case SHAPE_OCTAGON: case SHAPE_CROSS: case SHAPE_FOURPOINTSTAR: pt = POINT{L + MulTrunc(W, x), T + 3}; break;
    case SHAPE_BOX3D: case SHAPE_ARROW: pt = POINT{L + MulTrunc(W, x), flipped ? B - 3 : T + 3}; break;
    // Measured from the right edge, and for the balloon from the bottom edge; MoveHandleTo has to
    // use the same edges.
    case SHAPE_PENTAGON: pt = POINT{R - MulTrunc(W, x), B - 3}; break;
    case SHAPE_BALLOON: pt = POINT{flipped ? L + 3 : R - 3, B - MulTrunc(H, x)}; break;
    default: break;
    }
    RotatePoints(&pt, 1, CPoint((L + R) / 2, (T + B) / 2), m_nAngle);
    return pt;
}

HCURSOR CDrawRect::GetHandleCursor(int nHandle)
{
    if (nHandle > 8 && HasAdjustHandle(m_nShape)) return LoadCursor(nullptr, IDC_SIZEALL);
    return CGraphObj::GetHandleCursor(nHandle);
}

// The inverse of GetHandle for the ninth handle: the mouse point is limited to the permitted range
// and turned back into the corner size or the parameter.
void CDrawRect::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect)
{
    if (nHandle != 9 || !HasAdjustHandle(m_nShape)) {
        CGraphObj::MoveHandleTo(nHandle, x, y, pView, bKeepAspect);
        return;
    }
    if (!Reasonable(m_position) || !Reasonable(RECT{x, y, 0, 0})) return;
    POINT pt{x, y};
    // The negative angle takes the mouse point back into the unrotated box, where the edges are
    // upright and the formulas below hold.
    RotatePoints(&pt, 1, RectCenter(m_position), -m_nAngle);
    CRect r = m_position;
    r.NormalizeRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = R - L, H = B - T;
    // Upper limit first, then the lower one.
    auto limit = [](LONG v, LONG lo, LONG hi) { return std::max(std::min(v, hi), lo); };
    switch (m_nShape) {
    case SHAPE_ROUNDRECT:
        // The lower limit wins if the range is empty, which std::clamp does not permit. For a box
        // 1 wide the limits are L + 1 and L; the result is L + 1, giving a corner width of 0.
        pt.x = limit(pt.x, L + W / 2 + 1, R - 1);
        pt.y = limit(pt.y, T + H / 2 + 1, B - 1);
        m_roundness = CSize(2 * (R - pt.x), 2 * (B - pt.y));
        break;
    case SHAPE_TRIANGLE: case SHAPE_TRAPEZOID:
        pt.y = limit(pt.y, T, B);
        // A box without height leaves the parameter as it was instead of dividing by zero. With T
        // = 0, H = 80 and y = 20 the parameter becomes 0.25.
        if (H != 0) m_fHandleParam = float(pt.y - T) / float(H);
        break;
    case SHAPE_PARALLELOGRAM: case SHAPE_ARROW:
        pt.x = limit(pt.x, L, R);
        if (W != 0) m_fHandleParam = float(pt.x - L) / float(W);
        break;
    case SHAPE_OCTAGON: case SHAPE_CROSS: case SHAPE_FOURPOINTSTAR: case SHAPE_BOX3D:
        // These shapes stop at the middle of the box, so the parameter cannot exceed 0.5 by
        // dragging; the parallelogram and the arrow may use the full width.
        pt.x = limit(pt.x, L, L + W / 2);
        if (W != 0) m_fHandleParam = float(pt.x - L) / float(W);
        break;
    case SHAPE_PENTAGON:
        pt.x = limit(pt.x, L, R);
        if (W != 0) m_fHandleParam = float(R - pt.x) / float(W);
        break;
    case SHAPE_BALLOON:
        pt.y = limit(pt.y, T, B);
        if (H != 0) m_fHandleParam = float(B - pt.y) / float(H);
        break;
    default: break;
    }
    SetModifiedFlag();
    // The view that is dragging redraws just this object; without a view all views are updated.
    if (pView) pView->InvalidateObject(this);
    else UpdateAllViews();
}

// ---- copies, refresh, flips ----------------------------------------------------------------------

CDtpObj* CDrawRect::Clone(CDtpPage* pPage)
{
    // Fields are copied one by one, so a new field of the shape must be added here and in
    // CopyFrom. Without a page the caller owns the returned object.
    auto* pClone = new CDrawRect(m_position);
    pClone->m_border = m_border;
    pClone->m_fill = m_fill;
    pClone->m_nLock = m_nLock;
    pClone->m_nShape = m_nShape;
    pClone->m_roundness = m_roundness;
    pClone->m_fHandleParam = m_fHandleParam;
    pClone->m_nAngle = m_nAngle;
    pClone->m_ptCenter = m_ptCenter;
    pClone->m_dwFlip = m_dwFlip;
    if (pPage) pPage->AddObject(pClone);
    return pClone;
}

void CDrawRect::CopyFrom(CDtpObj* pOther)
{
    if (!pOther || pOther == this) return;
    CGraphObj::CopyFrom(pOther);
    // An object of another class supplies only what the base class copies, and the shape fields
    // here keep their values.
    if (auto* pRect = dynamic_cast<CDrawRect*>(pOther)) {
        m_nShape = pRect->m_nShape;
        m_roundness = pRect->m_roundness;
        m_fHandleParam = pRect->m_fHandleParam;
        m_dwFlip = pRect->m_dwFlip;
        m_ptCenter = pRect->m_ptCenter;
    }
}

void CDrawRect::Refresh(CDtpView* pView, BOOL bCommit)
{
    // The tracked rectangle is committed first, so that the base class and the views work with the
    // result.
    if (bCommit) CommitTrackRect();
    CGraphObj::Refresh(pView, bCommit);
    UpdateAllViews();
}

// Mirrors the shape within its own box; the point is not used and the position stays. The mirror
// bits are toggled, so a second flip in the same direction restores the first state.
void CDrawRect::Flip(CPoint, int nHorizontal)
{
    const bool lr = nHorizontal != 0;
    m_dwFlip ^= lr ? 1u : 2u;
    bool turn = false;
    switch (m_nShape) {
    case SHAPE_TRIANGLE:
        // A left-right mirror is a half turn combined with a top-bottom mirror, and the latter
        // moves the tip from 0.25 to 0.75 of the height. The parameter therefore changes in both
        // directions, but the angle only for left-right.
        m_fHandleParam = 1.0f - m_fHandleParam;
        turn = lr;
        break;
    case SHAPE_TRAPEZOID: case SHAPE_PARALLELOGRAM: case SHAPE_BOX3D: case SHAPE_PENTAGON: case SHAPE_ARROW:
        turn = lr;
        break;
    case SHAPE_BALLOON: case SHAPE_STAR: case SHAPE_HEART:
        // For these three the half turn belongs to the top-bottom mirror, the reverse of the group
        // above. DrawInRect tests the mirror bits by the same division.
        turn = !lr;
        break;
    default: break;
    }
    if (turn) m_nAngle = Wrap360(m_nAngle + 180);
}

// ---- web print and pattern metafile --------------------------------------------------------------

void CDrawRect::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    // A damaged position far outside any page writes nothing either.
    if (!pFile || !Reasonable(m_position) || m_position.Width() == 0 || m_position.Height() == 0) return;
    // Scaling and offset apply to a copy; the object keeps its page coordinates.
    CRect pos = m_position;
    if (m_pDocument && m_pDocument->m_nDocKind == 2) {
        const double sx = m_pDocument->m_dWebPrintScaleX, sy = m_pDocument->m_dWebPrintScaleY;
        auto scaleX = [sx](LONG v) { return LONG(std::clamp(v * sx, -double(kMaxCoordinate), double(kMaxCoordinate))); };
        auto scaleY = [sy](LONG v) { return LONG(std::clamp(v * sy, -double(kMaxCoordinate), double(kMaxCoordinate))); };
        if (m_nAngle == 0) {
            pos = CRect(scaleX(pos.left), scaleY(pos.top), scaleX(pos.right), scaleY(pos.bottom));
        } else {
            // Unequal scales act along the page axes, so a turned box is scaled by its real
            // corners and then turned back. At 90 degrees, a box of 100 by 40 with scales 0.5 and
            // 1 becomes 100 by 20: the horizontal scale shortens its height.
            POINT c[4] = {{pos.left, pos.top}, {pos.right, pos.top}, {pos.right, pos.bottom}, {pos.left, pos.bottom}};
            RotatePoints(c, 4, RectCenter(pos), m_nAngle);
            for (POINT& p : c) p = POINT{scaleX(p.x), scaleY(p.y)};
            // Corners 1 and 3 are opposite each other, so their midpoint is the centre of the
            // scaled figure.
            const CPoint mid((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2);
            RotatePoints(c, 4, mid, -m_nAngle);
            pos = CRect(c[0].x, c[0].y, c[2].x, c[2].y);
        }
    }
    // The offset is added after scaling and is therefore not scaled itself.
    pos.OffsetRect(dx, dy);
    // Large enough for the longest line: the four coordinates take at most 11 characters each.
    char line[128];
    WriteWebPrintLine(pFile, "[RGP]");
    std::snprintf(line, sizeof line, "KND=%d", static_cast<int>(m_nShape));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", int(pos.left), int(pos.top), int(pos.right), int(pos.bottom));
    WriteWebPrintLine(pFile, line);
    // The angle is written separately, which is why POS holds the unrotated box.
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "FLP=%d", static_cast<int>(m_dwFlip));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "HDL=%f", static_cast<double>(m_fHandleParam));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "RDN=%d,%d", int(m_roundness.cx), int(m_roundness.cy));
    WriteWebPrintLine(pFile, line);
    WriteWebPrintCommon(pFile);
}

// Writes only the interior, with a null pen, in the given pattern and colours. The pattern brush
// has no effect on a shape with a gradient fill, for which DrawGdi selects its own brushes.
void CDrawRect::ExportMetafile(const CString& path, int nPattern, COLORREF crBlack, COLORREF crWhite)
{
    if (!Reasonable(m_position)) return;
    CMetaFileDC dc;
    if (!dc.Create(path)) return;
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowExt(m_position.right - m_position.left, m_position.bottom - m_position.top);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    dc.SetWindowOrg(0, 0);
    dc.SetBkMode(TRANSPARENT);
    CPen nullPen;
    nullPen.CreatePen(PS_NULL, 0, COLORREF(0));
    CGdiObject* pOldPen = dc.SelectObject(&nullPen);

    // The pattern recoloured (set bits crBlack, clear bits crWhite) and mirrored left to right.
    const BYTE* pRows = nullptr;
    // An index outside the table or an entry of another kind leaves pRows null, and the shape is
    // then drawn with an empty brush.
    if (nPattern >= 0 && nPattern < FILL_PATTERN_ENTRIES && g_FillPatterns[nPattern].nKind == 3)
        pRows = FillPatternBits(g_FillPatterns[nPattern].nParam);
    CBrush brush;
    CGdiObject* pOldBrush = nullptr;
    if (pRows) {
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // The highest bit is the leftmost pixel of a row. Writing it to column 7 - col
                // mirrors the tile, so a row of 0x80 sets only the rightmost pixel.
                const COLORREF cr = (pRows[row] & (0x80 >> col)) ? crBlack : crWhite;
                tile.setPixel(7 - col, row, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
            }
        brush.CreatePatternBrush(tile);
        pOldBrush = dc.SelectObject(&brush);
    } else {
        pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    }
    DrawGdi(&dc);
    // Brush and pen are deselected before the metafile is closed and before their destructors run.
    if (pOldBrush) dc.SelectObject(pOldBrush);
    if (pOldPen) dc.SelectObject(pOldPen);
    // Close ends the recording and hands over a handle; deleting that handle frees memory but
    // leaves the file on disk.
    if (HMETAFILE hmf = dc.Close()) DeleteMetaFile(hmf);
}

void CDrawRect::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }
