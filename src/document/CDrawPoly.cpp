/*
 * Holds a polygon, an open polyline or a chain of cubic Bezier segments as one owned array of page
 * points, and draws, edits, stores and exports it. The points are the master data: GetPointsBounds
 * and RecalcBounds derive the box m_position from them. For drawing, a kind that is neither
 * polygon nor polyline counts as a curve, and only the points that complete its segments are used.
 * Drags show an XOR outline, which has to be drawn twice over the same points to vanish, so the
 * old shape is drawn again before the points change. Anchor edits hand their undo record to the
 * document's history before they touch the array.
 */
#include "document/CDrawPoly.h"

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
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CFile.h"
#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/Pen.h"
#include "framework/wnd/CClientDC.h"
#include "resources/FillPatternBitmaps.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "document/NestCommand.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The schema number stays 0: Serialize tells old point layouts from new ones by the document's
// file version, not by the class schema.
IMPLEMENT_SERIAL(CDrawPoly, CGraphObj, 0)

namespace {

// A border with this pen style is not stroked, whatever its width.
constexpr UINT kNoBorderStyle = 5;
constexpr UINT kIdsInsertAnchorUndo = 32912;
constexpr UINT kIdsDeleteAnchor = 32911;
// From this file version on a stored coordinate takes four bytes; below it, two.
constexpr WORD kWidePointsVersion = 0x200;

std::vector<Gdiplus::Point> ToGdiplus(const POINT* pts, int n)
{
    std::vector<Gdiplus::Point> out;
    out.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) out.emplace_back(pts[i].x, pts[i].y);
    return out;
}

// A closed figure: the curve's segments and a straight line back to the start.
void ClosedBezierPath(CDC* pDC, const POINT* pts, int m)
{
    pDC->BeginPath();
    pDC->MoveTo(pts[0]);
    // PolyBezierTo begins at the current point and takes three points for each segment, so m has
    // to be one more than a multiple of 3: with m = 7, six points are passed and make two
    // segments. The finished path stays in the DC for the caller to fill.
    pDC->PolyBezierTo(pts + 1, m - 1);
    pDC->LineTo(pts[0]);
    pDC->EndPath();
}

}  // namespace

CDrawPoly::CDrawPoly() { m_border.pen.lopnStyle = 0; }

CDrawPoly::CDrawPoly(const CRect& position) : CGraphObj(position) { m_border.pen.lopnStyle = 0; }

// The array belongs to this object alone. CopyFrom duplicates it rather than sharing the pointer,
// so deleting it here leaves other objects' points intact.
CDrawPoly::~CDrawPoly() { delete[] m_points; }

// ---- points ----------------------------------------------------------------------------------------

void CDrawPoly::Grow(int nNewCapacity)
{
    auto* pNew = new POINT[size_t(nNewCapacity)]{};
    if (m_points && m_nPoints > 0) std::memcpy(pNew, m_points, sizeof(POINT) * size_t(m_nPoints));
    delete[] m_points;
    m_points = pNew;
    m_nAllocPoints = nNewCapacity;
}

// A curve is a start point plus three points per segment, so leftover points at the end are cut
// off: 9 points give (9 - 1) / 3 * 3 + 1 = 7, which is two segments. Polygons and polylines use
// every point.
int CDrawPoly::DrawnPointCount() const
{
    if (m_nKind == kindPolygon || m_nKind == kindPolyline) return m_nPoints;
    return m_nPoints < 1 ? 0 : (m_nPoints - 1) / 3 * 3 + 1;
}

// The right and bottom edges are the largest coordinates themselves, without an extra unit, so a
// single point yields a box of zero size. With no points the result is an inverted box from
// INT_MAX to INT_MIN; RecalcBounds, RotateBy and Flip therefore test the count first.
CRect CDrawPoly::GetPointsBounds()
{
    CRect rc(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int i = 0; i < m_nPoints; ++i) {
        rc.left = std::min(rc.left, m_points[i].x);
        rc.top = std::min(rc.top, m_points[i].y);
        rc.right = std::max(rc.right, m_points[i].x);
        rc.bottom = std::max(rc.bottom, m_points[i].y);
    }
    return rc;
}

// Returns TRUE only when the box really changed. An object without points keeps its present box.
BOOL CDrawPoly::RecalcBounds()
{
    if (m_nPoints < 1) return FALSE;
    const CRect rc = GetPointsBounds();
    if (rc == m_position) return FALSE;
    m_position = rc;
    return TRUE;
}

// Appends a point while the shape is being drawn. FALSE means nothing was added: either the array
// has reached kMaxPoints, or the point equals the last one, which would make a segment of no
// length.
BOOL CDrawPoly::AddPoint(CPoint point, CDtpView* pView)
{
    if (m_nPoints == m_nAllocPoints) {
        if (m_nAllocPoints >= kMaxPoints) return FALSE;
        Grow(std::min(m_nAllocPoints + kGrowBy, kMaxPoints));
    }
    if (m_nPoints > 0 && CPoint(m_points[m_nPoints - 1]) == point) return FALSE;
    // The object is invalidated before and after the change, because its box may grow and both the
    // old and the new area need repainting.
    if (pView) pView->InvalidateObject(this);
    else UpdateAllViews();
    m_points[m_nPoints++] = point;
    RecalcBounds();
    if (pView) pView->InvalidateObject(this);
    else UpdateAllViews();
    SetModifiedFlag();
    return TRUE;
}

// ---- record ----------------------------------------------------------------------------------------

void CDrawPoly::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        // An inconsistent count is refused before the point data is written, since the loop below
        // would otherwise read past the array.
        if (m_nPoints < 0 || m_nPoints > kMaxPoints || m_nPoints > m_nAllocPoints)
            throw CArchiveException(CArchiveException::genericException);
        // The load branch reads these fields in exactly this order and width: a flag, the kind,
        // the count, the capacity, then the points. A change here makes existing files unreadable
        // unless the loader tells the two layouts apart.
        ar << short(0);
        ar << WORD(m_nKind & 0xFFFF) << WORD(m_nPoints) << WORD(m_nAllocPoints & 0xFFFF);
        for (int i = 0; i < m_nPoints; ++i) ar << int(m_points[i].x) << int(m_points[i].y);
        return;
    }
    short nFlag = 0;
    WORD wKind = 0, wCount = 0, wCapacity = 0;
    ar >> nFlag >> wKind >> wCount >> wCapacity;
    const auto* pDoc = dynamic_cast<const CDtpDocument*>(ar.m_pDocument);
    // Without a document the current wide layout is assumed. A record of 10 points then needs 80
    // bytes, against 40 in the narrow layout.
    const bool wide = (pDoc ? pDoc->m_wFileVersion : WORD(0x901)) >= kWidePointsVersion;
    // The points must be there before the array is made for them.
    if (ar.GetBytesLeft() < ULONGLONG(wCount) * (wide ? 8u : 4u))
        throw CArchiveException(CArchiveException::endOfFile);
    // The old array goes only after the length check, so a record that is too short leaves the
    // object's points as they were. The count is zeroed as well, so that Grow copies nothing from
    // the deleted array.
    delete[] m_points;
    m_points = nullptr;
    m_nPoints = 0;
    m_nAllocPoints = 0;
    m_nKind = wKind;
    // The points are backed by the bytes just checked; spare room beyond them only as far as
    // the archive's load allowance goes, so that stored capacities cannot add up.
    const ULONGLONG nSpare = wCapacity > wCount ? ULONGLONG(wCapacity - wCount) : 0;
    Grow(int(wCount) + int(ar.GrantLoadRoom(nSpare * sizeof(POINT)) / sizeof(POINT)));
    for (int i = 0; i < wCount; ++i) {
        if (wide) {
            int x = 0, y = 0;
            ar >> x >> y;
            m_points[i] = POINT{x, y};
        } else {
            short x = 0, y = 0;
            ar >> x >> y;
            m_points[i] = POINT{x, y};
        }
    }
    // The count is set last: if reading stops with an exception halfway, the object holds no
    // points rather than a partly filled list.
    m_nPoints = wCount;
}

// ---- drawing ---------------------------------------------------------------------------------------

void CDrawPoly::Draw(CDC* pDC, CDtpView*, int)
{
    const int n = m_nPoints;
    if (!pDC || !m_points) return;
    // The condition reads as a choice: curves need 4 points for one segment, polygons and
    // polylines need 2.
    if (m_nKind != kindPolygon && m_nKind != kindPolyline ? n < 4 : n < 2) return;
    const int m = DrawnPointCount();

    const int nSaved = pDC->SaveDC();
    BorderBlock border = m_border;
    FillBlock fill = m_fill;
    // Colouring mode works on copies of the border and fill, so the object's own settings survive.
    // It forces a black outline at least 1 wide, a white background colour and a grey made from
    // the fill colour; fill kind 0 is raised to 1.
    if (IsColoringMode()) {
        border.pen.lopnStyle = 0;
        if (border.pen.lopnWidth.x == 0) border.pen.lopnWidth = POINT{1, 1};
        border.pen.lopnColor = 0;
        fill.crBack = 0xFFFFFF;
        fill.crFore = ColoringGrey(m_fill.crFore);
        if (fill.nKind == 0) fill.nKind = 1;
    }
    // GDI takes the colours of two-colour pattern brushes from the DC's text and background
    // colours, so both are set before anything is filled.
    const COLORREF crOldText = pDC->SetTextColor(fill.crFore);
    const COLORREF crOldBack = pDC->SetBkColor(fill.crBack);
    std::unique_ptr<CPen> pPen(CreateBorderPen(border, FALSE));
    std::unique_ptr<CBrush> pBrush(CreateFillBrush(fill));
    CPen* pOldPen = pDC->SelectObject(pPen.get());
    CBrush* pOldBrush = pDC->SelectObject(pBrush.get());

    {
        Gdiplus::Graphics g(pDC);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        g.SetPageUnit(Gdiplus::UnitPixel);
        std::unique_ptr<Gdiplus::Brush> pGpBrush(CreateGdiplusBrush(fill, m_nAngle));
        std::unique_ptr<Gdiplus::Pen> pGpPen(CreateGdiplusPen(border));
        const std::vector<Gdiplus::Point> gp = ToGdiplus(m_points, n);
        const int w = border.pen.lopnWidth.x;
        const bool stroke = w >= 1 && border.pen.lopnStyle != kNoBorderStyle;
        const bool gradient = fill.nKind >= 100 && fill.nKind <= 102;

        if (m_nKind == kindPolygon) {
            if (gradient) {
                g.FillPolygon(pGpBrush.get(), gp.data(), n, Gdiplus::FillModeAlternate);
            } else {
                // GDI fills the interior with the null pen selected, so that it adds no border of
                // its own; the smoothed GDI+ outline follows on top.
                CGdiObject* pPrevPen = pDC->SelectStockObject(NULL_PEN);
                pDC->Polygon(m_points, n);
                if (pPrevPen) pDC->SelectObject(pPrevPen);
            }
            if (stroke) g.DrawPolygon(pGpPen.get(), gp.data(), n);
        } else if (m_nKind == kindPolyline) {
            if (stroke) g.DrawLines(pGpPen.get(), gp.data(), n);
        } else if (fill.nKind == 3) {
            CGdiObject* pPrevPen = pDC->SelectStockObject(NULL_PEN);
            ClosedBezierPath(pDC, m_points, m);
            pDC->FillPath();
            if (pPrevPen) pDC->SelectObject(pPrevPen);
            if (stroke) {
                g.DrawBeziers(pGpPen.get(), gp.data(), m);
                g.DrawLine(pGpPen.get(), gp[size_t(m - 1)], gp[0]);
            }
        } else {
            if (gradient) {
                Gdiplus::GraphicsPath path;
                path.AddBeziers(gp.data(), m);
                g.FillPath(pGpBrush.get(), &path);
                if (w > 0 && stroke) g.DrawLine(pGpPen.get(), gp[size_t(m - 1)], gp[0]);
            }
            if (stroke) g.DrawBeziers(pGpPen.get(), gp.data(), m);
        }
    }

    // The old objects must be selected again before pPen and pBrush go out of scope, since GDI
    // objects must not be deleted while a DC still uses them.
    if (pOldBrush) pDC->SelectObject(pOldBrush);
    if (pOldPen) pDC->SelectObject(pOldPen);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    pDC->RestoreDC(nSaved);
}

// The plain GDI outline used for drag feedback. Shapes with too few points for their kind draw
// nothing, and a curve's count is trimmed to whole segments as in DrawnPointCount.
void CDrawPoly::OutlineOn(CDC* pDC, const POINT* pts, int n)
{
    if (m_nKind == kindPolygon) {
        if (n >= 2) pDC->Polygon(pts, n);
    } else if (m_nKind == kindPolyline) {
        if (n >= 2) pDC->Polyline(pts, n);
    } else if (n >= 4) {
        pDC->PolyBezier(pts, (n - 1) / 3 * 3 + 1);
    }
}

// Drawing the same points a second time restores the pixels. Callers rely on this: one call
// removes the old outline, then the points change, and another call shows the new one. The null
// brush keeps the interior of a polygon out of the XOR.
void CDrawPoly::DrawXorOutline(CDC* pDC)
{
    if (!pDC || !m_points) return;
    CPen pen;
    pen.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    OutlineOn(pDC, m_points, m_nPoints);
    if (pOldBrush) pDC->SelectObject(pOldBrush);
    if (pOldPen) pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

// Draws a scaled copy inside rect, as for a preview, leaving this object's points alone. Unless
// bFill is set, the largest place with the object's proportions is centred in the rectangle.
void CDrawPoly::DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill)
{
    if (!pDC) return;
    std::unique_ptr<CDrawPoly> pClone(static_cast<CDrawPoly*>(Clone(nullptr)));
    if (!pClone) return;
    pClone->m_pDocument = m_pDocument;
    pClone->m_nAngle = 0;

    const int a = m_border.pen.lopnWidth.x / 2;
    CRect target = rect;
    target.NormalizeRect();
    CRect inner = target;
    // The margin leaves room for half the border width plus 2 units, so that a thick outline does
    // not run over the edge of the rectangle.
    inner.DeflateRect(a + 2, a + 2);
    CRect place = inner;
    if (!bFill) {
        const int iw = std::max(inner.Width(), 1), ih = std::max(inner.Height(), 1);
        CRect own = m_position;
        own.NormalizeRect();
        double r = std::abs(double(std::max(own.Width(), 1)) / double(std::max(own.Height(), 1)));
        r = std::clamp(r, 1.0 / iw, double(iw));
        // The side that runs out first decides the size. For a 104 by 104 rectangle at the origin
        // and a hairline border, inner is 100 by 100; an object of 200 by 100 has r = 2, so h = 50
        // and the place is (2, 27) to (102, 77).
        if (std::abs(double(iw) / ih) < r) {
            const int h = int(iw / r + 0.5);
            const int mid = (target.top + target.bottom) / 2;
            place.SetRect(inner.left, mid - h / 2, inner.left + iw, mid - h / 2 + h);
        } else {
            const int wv = int(r * ih + 0.5);
            const int mid = (target.left + target.right) / 2;
            place.SetRect(mid - wv / 2, inner.top, mid - wv / 2 + wv, inner.top + ih);
        }
    }
    pClone->m_position = place;
    if (place.Width() <= 1 || place.Height() <= 1 || m_position.Width() == 0) return;

    // One factor, taken from the widths, serves both axes, so the shape is not distorted. In the
    // example above b is 0.5, and each point keeps its scaled distance from the centre of the box.
    const double b = double(place.Width()) / double(m_position.Width());
    const CPoint c = RectCenter(m_position), c2 = RectCenter(place);
    for (int i = 0; i < pClone->m_nPoints; ++i) {
        POINT& p = pClone->m_points[i];
        p.x = c2.x + int(b * (p.x - c.x) + 0.5);
        p.y = c2.y + int(b * (p.y - c.y) + 0.5);
    }
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRect clip = inner;
    clip.InflateRect(a, a);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&clip);
    pClone->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

namespace {

// v + d kept within the int range.
LONG ShiftedCoordinate(LONG v, long long d)
{
    return LONG(std::clamp<long long>((long long)v + d, INT_MIN, INT_MAX));
}

} // namespace

// ---- moving and handles ------------------------------------------------------------------------------

BOOL CDrawPoly::MoveTo(const CRect& position, CDtpView* pView, int)
{
    if (position == m_position) return TRUE;
    // A box read from a damaged file may lie far from its points: the shift is taken in 64 bits
    // and the moved points are kept within the int range.
    const long long dx = (long long)position.left - m_position.left, dy = (long long)position.top - m_position.top;
    std::unique_ptr<CClientDC> pDC;
    if (pView) {
        pDC = std::make_unique<CClientDC>(pView);
        pView->OnPrepareDC(pDC.get());
        DrawXorOutline(pDC.get());
    } else {
        UpdateAllViews();
    }
    for (int i = 0; i < m_nPoints; ++i) {
        m_points[i].x = ShiftedCoordinate(m_points[i].x, dx);
        m_points[i].y = ShiftedCoordinate(m_points[i].y, dy);
    }
    m_position = position;
    if (pDC) DrawXorOutline(pDC.get());
    SetModifiedFlag();
    return TRUE;
}

// A bare shift of the box, the tracking box and the points. It neither repaints nor sets the
// modified flag, so that is left to the caller.
void CDrawPoly::Offset(int dx, int dy)
{
    m_position.OffsetRect(dx, dy);
    m_rectTracking.OffsetRect(dx, dy);
    for (int i = 0; i < m_nPoints; ++i) {
        m_points[i].x = ShiftedCoordinate(m_points[i].x, dx);
        m_points[i].y = ShiftedCoordinate(m_points[i].y, dy);
    }
}

// Each point is a handle. Handle numbers start at 1, so handle h is m_points[h - 1].
int CDrawPoly::GetHandleCount() { return m_nPoints; }

CPoint CDrawPoly::GetHandle(int nHandle)
{
    if (nHandle < 1 || nHandle > m_nPoints) return CPoint(0, 0);
    return CPoint(m_points[nHandle - 1]);
}

HCURSOR CDrawPoly::GetHandleCursor(int) { return LoadCursor(nullptr, IDC_CROSS); }

void CDrawPoly::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bConstrain)
{
    if (nHandle < 1 || nHandle > m_nPoints) return;
    POINT& pt = m_points[nHandle - 1];
    if (pt.x == x && pt.y == y) return;
    // The constrained point lines up with its neighbour, which is the previous point, or the
    // second one for handle 1. The axis with the smaller difference is snapped: with the neighbour
    // at (100, 100) and the pointer at (104, 150), x becomes 100 and the segment is vertical.
    if (bConstrain && m_nPoints > 1) {
        const POINT nb = nHandle == 1 ? m_points[1] : m_points[nHandle - 2];
        if (std::abs(nb.x - x) < std::abs(nb.y - y)) x = nb.x;
        else y = nb.y;
    }
    if (pView) {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        // This must come before pt changes, as it removes the outline left by the previous step of
        // the drag.
        DrawXorOutline(&dc);
        pt = POINT{x, y};
        RecalcBounds();
        DrawXorOutline(&dc);
    } else {
        UpdateAllViews();
        pt = POINT{x, y};
        UpdateAllViews();
    }
    SetModifiedFlag();
}

void CDrawPoly::Refresh(CDtpView* pView, BOOL bFlag)
{
    m_position = GetPointsBounds();
    CGraphObj::Refresh(pView, bFlag);
}

// With three or more points the test uses the closed polygon through all of them, so the inside of
// an open polyline counts as a hit. A curve is tested by the polygon of its control points, not by
// its drawn line.
BOOL CDrawPoly::Intersects(const CRect& rect)
{
    CRect q = rect;
    q.NormalizeRect();
    if (m_nPoints == 2) {
        // The segment's band in page units: no device is needed to hit-test it.
        std::unique_ptr<CRgn> pRgn(GetSegmentRegion(nullptr, CPoint(m_points[0]), CPoint(m_points[1]), FALSE));
        return pRgn && pRgn->RectInRegion(&q);
    }
    if (m_nPoints < 3) return FALSE;
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(m_points, m_nPoints, ALTERNATE)) return FALSE;
    return rgn.RectInRegion(&q);
}

// ---- turning and mirroring ----------------------------------------------------------------------------

void CDrawPoly::RotateBy(CPoint center, int nAngle)
{
    RotatePoints(m_points, m_nPoints, center, nAngle);
    m_rectTracking = m_position;
    if (m_nPoints > 0) m_position = GetPointsBounds();
}

void CDrawPoly::Flip(CPoint center, int nDirection)
{
    MirrorPoints(m_points, m_nPoints, center, nDirection != 0);
    m_rectTracking = m_position;
    if (m_nPoints > 0) m_position = GetPointsBounds();
}

// Feedback for a rotation drag. The points are turned only for as long as an outline is drawn and
// are then put back; what remains is the pending angle in m_nAngle.
void CDrawPoly::RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    const CPoint c = RectCenter(m_position);
    const int alpha = AngleFromPoints(c, GetHandle(nHandle));
    const int beta = AngleFromPoints(c.x, c.y, x, y);
    const int nPrevious = m_nAngle;
    const CRect savedPos = m_position, savedTrack = m_rectTracking;
    const std::vector<POINT> saved(m_points, m_points + m_nPoints);
    auto restore = [&] {
        std::copy(saved.begin(), saved.end(), m_points);
        m_position = savedPos;
        m_rectTracking = savedTrack;
    };
    // The angle is measured from the handle's unturned place, so it is the total turn and not a
    // step. With the handle at 30 and the pointer at 50 it is 20; when the pointer goes on to 75
    // it is 45, and the outline at 20 is removed before the one at 45 appears.
    m_nAngle = beta - alpha;
    if (pView) {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        RotateBy(c, nPrevious);
        DrawXorOutline(&dc);
        // RotateBy works on the current points, so they go back to the unturned state first;
        // otherwise the new angle would be added to the previous one.
        restore();
        RotateBy(c, m_nAngle);
        DrawXorOutline(&dc);
    } else {
        UpdateAllViews();
        UpdateAllViews();
    }
    restore();
    SetModifiedFlag();
}

// ---- copies ---------------------------------------------------------------------------------------

void CDrawPoly::CopyFrom(CDtpObj* pOther)
{
    auto* pPoly = dynamic_cast<CDrawPoly*>(pOther);
    if (!pPoly || pPoly == this) return;
    m_nKind = pPoly->m_nKind;
    m_border = pPoly->m_border;
    m_fill = pPoly->m_fill;
    m_nLock = pPoly->m_nLock;
    // A new array is filled before the old one is deleted, and its capacity is never below the
    // number of points copied.
    auto* pNew = new POINT[size_t(std::max(pPoly->m_nAllocPoints, pPoly->m_nPoints))]{};
    if (pPoly->m_nPoints > 0) std::memcpy(pNew, pPoly->m_points, sizeof(POINT) * size_t(pPoly->m_nPoints));
    delete[] m_points;
    m_points = pNew;
    m_nAllocPoints = std::max(pPoly->m_nAllocPoints, pPoly->m_nPoints);
    m_nPoints = pPoly->m_nPoints;
    // The box follows the points, so undoing an anchor change gives back the box as well.
    RecalcBounds();
}

// With a page, the copy is added to it. With a null page the caller owns the result, as DrawInRect
// does with its temporary copy.
CDtpObj* CDrawPoly::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawPoly(m_position);
    pClone->CopyFrom(this);
    pClone->m_pDocument = m_pDocument;
    if (pPage) pPage->AddObject(pClone);
    return pClone;
}

// ---- anchors --------------------------------------------------------------------------------------

void CDrawPoly::SubmitUndo(UINT nNameId, const char16_t* pszFallback, CDtpView* pView)
{
    CDtpDocument* pDoc = m_pDocument ? m_pDocument : (pView ? pView->GetDocument() : nullptr);
    if (!pView || !pDoc || pView->m_selection.IsEmpty()) return;
    auto* pFirst = dynamic_cast<CDrawPoly*>(static_cast<CObject*>(pView->m_selection.GetHead()));
    if (!pFirst) return;
    CString name;
    if (!name.LoadString(nNameId) || name.IsEmpty()) name = CString(pszFallback);
    // A menu text such as "...(&-)" names the step without its access key.
    const int nParen = name.Find(u'(');
    // For example, "Delete(&D)" has its bracket at index 6, and Left(6) keeps "Delete". A text
    // that starts with a bracket is left whole.
    if (nParen > 0) name = name.Left(nParen);
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    if (!pHistory) return;
    // With several objects selected, the record goes into an inner history held by a nested
    // command, which is itself one step of the document's history. A command that Submit turns
    // down is deleted here.
    if (pView->m_selection.GetCount() > 1) {
        auto* pInner = new CCommandProcessor(120);
        auto* pNest = new NestCommand(name, pInner);
        if (!pHistory->Submit(pNest, TRUE)) {
            delete pNest;
            return;
        }
        pHistory = pInner;
    }
    auto* pRecord = new CloneCommand(name, pFirst);
    if (!pHistory->Submit(pRecord, TRUE)) delete pRecord;
}

// nIndex is the zero-based place of the new point, and m_nPoints appends at the end. A curve gains
// three points, a whole segment. Refusals return 0 before SubmitUndo, so they leave no undo step
// behind.
int CDrawPoly::InsertAnchor(CPoint point, int nIndex, CDtpView* pView)
{
    const int nAdd = m_nKind == kindCurve ? 3 : 1;
    if (nIndex < 0 || nIndex > m_nPoints || m_nPoints + nAdd > kMaxPoints) return 0;
    SubmitUndo(kIdsInsertAnchorUndo, u"新增錨點", pView);
    // A curve may have a free place and still lack room for three. The capacity asked for is at
    // least m_nPoints + nAdd, and the check above keeps that within kMaxPoints, so the cap cannot
    // make the array too small.
    if (m_nPoints == m_nAllocPoints || (m_nKind == kindCurve && m_nAllocPoints < m_nPoints + 3))
        Grow(std::min(std::max(m_nAllocPoints + kGrowBy, m_nPoints + nAdd), kMaxPoints));
    std::memmove(m_points + nIndex + nAdd, m_points + nIndex, sizeof(POINT) * size_t(m_nPoints - nIndex));
    if (m_nKind == kindCurve) {
        // The three points lie on a diagonal 20 units apart, moved back so that the one numbered
        // nIndex % 3 falls on the given point. For nIndex 4 and (100, 100), back is 20 and the
        // points are (80, 80), (100, 100) and (120, 120).
        const int back = (nIndex % 3) * 20;
        const POINT b{point.x - back, point.y - back};
        for (int k = 0; k < 3; ++k) m_points[nIndex + k] = POINT{b.x + 20 * k, b.y + 20 * k};
    } else {
        m_points[nIndex] = point;
    }
    m_nPoints += nAdd;
    RecalcBounds();
    if (pView) pView->InvalidateObject(this);
    SetModifiedFlag();
    return 1;
}

// Takes out one point, or three for a curve; a curve with fewer than 4 points is left alone. The
// old area is invalidated while the points are still complete.
int CDrawPoly::DeleteAnchor(int nIndex, CDtpView* pView)
{
    if (nIndex < 0 || nIndex >= m_nPoints) return 0;
    if (m_nKind == kindCurve && m_nPoints < 4) return 0;
    RecalcBounds();
    if (pView) pView->InvalidateObject(this);
    else UpdateAllViews();
    SubmitUndo(kIdsDeleteAnchor, u"刪除錨點", pView);
    const int nRemove = m_nKind == kindCurve ? 3 : 1;
    // Near the end of a curve the removal slides back so that it still covers three points: with 7
    // points and index 5 only two remain from there, so it starts at 4 and takes points 4 to 6.
    if (m_nKind == kindCurve && m_nPoints - nIndex < 3) nIndex = m_nPoints - 3;
    std::memmove(m_points + nIndex, m_points + nIndex + nRemove,
                 sizeof(POINT) * size_t(m_nPoints - nIndex - nRemove));
    m_nPoints -= nRemove;
    RecalcBounds();
    if (pView) pView->InvalidateObject(this);
    SetModifiedFlag();
    return 1;
}

// ---- web print and metafile ---------------------------------------------------------------------------

void CDrawPoly::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    if (!pFile) return;
    const bool card = m_pDocument && m_pDocument->m_nDocKind == 2;
    const double sx = card ? m_pDocument->m_dWebPrintScaleX : 1.0;
    const double sy = card ? m_pDocument->m_dWebPrintScaleY : 1.0;
    // The scale applies only to document kind 2, and the offset is added unscaled after the
    // fraction is cut off: 101 at a scale of 1.5 with dx = 10 gives 151 + 10 = 161.
    auto X = [&](int v) { return (card ? int(v * sx) : v) + dx; };
    auto Y = [&](int v) { return (card ? int(v * sy) : v) + dy; };

    char line[96];
    WriteWebPrintLine(pFile, "[UGP]");
    std::snprintf(line, sizeof line, "KND=%d", m_nKind == kindPolygon ? 2 : m_nKind == kindPolyline ? 3 : 1);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", X(m_position.left), Y(m_position.top), X(m_position.right),
                  Y(m_position.bottom));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "PTC=%d", m_nPoints);
    WriteWebPrintLine(pFile, line);
    std::string pts;
    for (int k = 0; k < m_nPoints; ++k) {
        // Each PTS line holds at most 100 points: 250 points give lines of 100, 100 and 50. The
        // last line is written after the loop.
        if (k % 100 == 0) {
            if (k > 0) WriteWebPrintLine(pFile, pts.c_str());
            pts = "PTS=";
        } else {
            pts += ',';
        }
        std::snprintf(line, sizeof line, "%d,%d", X(m_points[k].x), Y(m_points[k].y));
        pts += line;
    }
    if (m_nPoints > 0) WriteWebPrintLine(pFile, pts.c_str());
    WriteWebPrintCommon(pFile);
}

void CDrawPoly::ExportMetafile(const CString& path, int nPattern, COLORREF crBlack, COLORREF crWhite)
{
    CMetaFileDC mf;
    if (!mf.Create(path)) return;
    mf.SetMapMode(MM_TEXT);
    mf.SetWindowExt(m_position.right - m_position.left, m_position.bottom - m_position.top);
    mf.SetViewportExt(mf.GetDeviceCaps(LOGPIXELSX), mf.GetDeviceCaps(LOGPIXELSY));
    mf.SetWindowOrg(0, 0);
    mf.SetBkMode(TRANSPARENT);
    CPen nullPen;
    nullPen.CreatePen(PS_NULL, 0, RGB(0, 0, 0));
    CPen* pOldPen = mf.SelectObject(&nullPen);

    // The pattern's set pixels take crBlack and the others crWhite, mirrored left to right.
    QImage tile(8, 8, QImage::Format_RGB32);
    const bool known = nPattern >= 0 && nPattern < FILL_PATTERN_ENTRIES;
    // A pattern number outside the table, or an entry whose kind is not 3, has no rows, and the
    // whole tile then takes crWhite.
    const BYTE* pRows = known && g_FillPatterns[nPattern].nKind == 3 ? FillPatternBits(g_FillPatterns[nPattern].nParam) : nullptr;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // The highest bit of a row is column 0, which lands on the rightmost pixel: a row byte
            // of 0x80 sets only the pixel at x = 7.
            const bool set = pRows && (pRows[row] & (0x80 >> col));
            const COLORREF cr = set ? crBlack : crWhite;
            tile.setPixel(7 - col, row, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        }
    CBrush brush;
    brush.CreatePatternBrush(tile);
    CBrush* pOldBrush = mf.SelectObject(&brush);

    const int n = m_nPoints;
    const int m = DrawnPointCount();
    if (m_points && n > 0) {
        if (m_nKind == kindPolyline) {
            if (n >= 2) mf.Polyline(m_points, n);
        } else if (m_nKind != kindPolygon) {
            if (n >= 4) {
                if (m_fill.nKind == 3) {
                    ClosedBezierPath(&mf, m_points, m);
                    // The null pen is still selected, so this call leaves only the pattern fill
                    // and no outline.
                    mf.StrokeAndFillPath();
                } else {
                    mf.PolyBezier(m_points, m);
                }
            }
        } else if (n >= 2) {
            if (IsGradientFill()) DrawGradientFill(&mf, m_points, n);
            else mf.Polygon(m_points, n);
        }
    }
    // The brush and pen are local objects, so they are deselected before the metafile is closed
    // and they are destroyed.
    if (pOldBrush) mf.SelectObject(pOldBrush);
    if (pOldPen) mf.SelectObject(pOldPen);
    mf.Close();
}

// The time is ignored: the shape is drawn whole at every moment of an animation.
void CDrawPoly::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }
