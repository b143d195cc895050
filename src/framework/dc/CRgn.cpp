/*
 * Implements regions as a QRegion held in GdiRgnData. Each creator reduces its shape to a QRegion,
 * curved and polygonal ones by way of pixel spans, and ends in CreateFromRegion, which attaches
 * new data. SetRectRgn, CombineRgn and OffsetRgn instead change the data already held, so they
 * first check that the object is a region. Queries read through GetRegion.
 */
#include "framework/dc/CRgn.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"

#include <algorithm>
#include <cmath>

namespace {

// Regions are limited to rows within +-2^18 pixels.
constexpr int kRowLimit = 1 << 18;

int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in any order and treats the right and bottom edges as exclusive. QRect's corner
// constructor is inclusive, hence the -1: (10, 20, 4, 8) becomes columns 4 to 9 and rows 8 to 19.
// Equal edges give an empty rectangle.
QRect normalRect(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Clamping also bounds the row loop in roundedRegion. A box wholly beyond the limit collapses
    // to an empty one.
    x1 = std::clamp(x1, -kRowLimit, kRowLimit);
    x2 = std::clamp(x2, -kRowLimit, kRowLimit);
    y1 = std::clamp(y1, -kRowLimit, kRowLimit);
    y2 = std::clamp(y2, -kRowLimit, kRowLimit);
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

// A rectangle with elliptic corners of the given radii, sampled at pixel centres: a pixel is
// inside when its centre is inside the rounded rectangle [l, r) x [t, b).
QRegion roundedRegion(const QRect& box, double rx, double ry)
{
    std::vector<gdi::Span> spans;
    if (box.isEmpty())
        return QRegion();
    const double l = box.left(), t = box.top(), r = box.right() + 1.0, b = box.bottom() + 1.0;
    // Radii stop at half the box so that opposite corners can meet but not overlap.
    rx = std::min(rx, (r - l) / 2);
    ry = std::min(ry, (b - t) / 2);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const double cy = y + 0.5;
        double inset = 0;
        if (rx > 0 && ry > 0) {
            // dy is how deep the row's centre lies in a corner band, as a fraction of ry; it stays
            // 0 between the bands, where the row has full width.
            double dy = 0;
            if (cy < t + ry)
                dy = (t + ry - cy) / ry;
            else if (cy > b - ry)
                dy = (cy - (b - ry)) / ry;
            if (dy > 1)
                continue;
            // For a 4 x 4 box at the origin with radii 2, row 0 has dy 0.75 and inset about 0.68,
            // giving the span [1, 3); row 1 has dy 0.25 and inset about 0.06, giving [0, 4).
            inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
        }
        // Centre x + 0.5 must lie in [l + inset, r - inset].
        const int x0 = int(std::ceil(l + inset - 0.5));
        const int x1 = int(std::floor(r - inset - 0.5)) + 1;
        // A row whose inset leaves no pixel centre inside adds no span.
        if (x1 > x0)
            spans.push_back({y, x0, x1});
    }
    return gdi::regionFromSpans(spans);
}

} // namespace

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}

// Without a region this returns a shared empty one, so PtInRegion and RectInRegion answer FALSE
// with no check of their own. Otherwise the reference is to the live data and shows later in-place
// changes.
const QRegion& CRgn::GetRegion() const
{
    static const QRegion empty;
    if (GetObjectType() != OBJ_REGION)
        return empty;
    return static_cast<const GdiRgnData*>(GetData().get())->region;
}

BOOL CRgn::CreateFromRegion(const QRegion& region)
{
    auto d = std::make_shared<GdiRgnData>();
    d->region = region;
    return AttachNew(std::move(d));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return CreateFromRegion(QRegion(normalRect(x1, y1, x2, y2)));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const QRect box = normalRect(x1, y1, x2, y2);
    // Radii of half the box make the four corners meet, which yields the full ellipse.
    return CreateFromRegion(roundedRegion(box, (box.width()) / 2.0, (box.height()) / 2.0));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    return CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    const QRect box = normalRect(x1, y1, x2, y2);
    // x3 and y3 are the full width and height of the corner ellipse, so they are halved; their
    // sign is ignored, and a zero in either leaves square corners.
    return CreateFromRegion(roundedRegion(box, std::abs(x3) / 2.0, std::abs(y3) / 2.0));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    if (!lpPoints || nCount < 0)
        return FALSE;
    // The single count is passed as a one-element array; the fill mode is checked in the callee.
    return CreatePolyPolygonRgn(lpPoints, &nCount, 1, nMode);
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
    if (!lpPoints || !lpPolyCounts || nCount <= 0 || (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING))
        return FALSE;
    std::vector<std::vector<QPointF>> contours;
    // Runs on across polygons because their points lie end to end: counts {3, 4} take points 0 to
    // 2, then 3 to 6. The caller's array must hold as many points as the counts add up to.
    size_t at = 0;
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyCounts[i] < 0)
            return FALSE;
        std::vector<QPointF> c;
        for (int k = 0; k < lpPolyCounts[i]; ++k, ++at)
            c.push_back(QPointF(lpPoints[at].x, lpPoints[at].y));
        contours.push_back(std::move(c));
    }
    std::vector<gdi::Span> spans;
    // All contours are scanned together, so the fill mode decides how they interact: with
    // ALTERNATE, a square inside another becomes a hole.
    gdi::scanPolygons(contours, nPolyFillMode == WINDING, -kRowLimit, kRowLimit, spans);
    return CreateFromRegion(gdi::regionFromSpans(spans));
}

BOOL CRgn::CreateFromPath(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    QRegion r;
    if (!pDC->PathToRegion(r))
        return FALSE;
    return CreateFromRegion(r);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (GetObjectType() != OBJ_REGION)
        return;
    static_cast<GdiRgnData*>(GetData().get())->region = QRegion(normalRect(x1, y1, x2, y2));
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// This object must already be a region, as the result replaces its contents. The result is built
// in a local first, so this object may also be an operand, and an unknown mode leaves it
// untouched.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (GetObjectType() != OBJ_REGION || !pRgn1 || pRgn1->GetObjectType() != OBJ_REGION)
        return RGN_ERROR;
    // RGN_COPY needs no second operand, which is why CopyRgn can pass null.
    if (nCombineMode != RGN_COPY && (!pRgn2 || pRgn2->GetObjectType() != OBJ_REGION))
        return RGN_ERROR;
    const QRegion& a = pRgn1->GetRegion();
    QRegion result;
    switch (nCombineMode) {
    case RGN_AND: result = a.intersected(pRgn2->GetRegion()); break;
    case RGN_OR: result = a.united(pRgn2->GetRegion()); break;
    case RGN_XOR: result = a.xored(pRgn2->GetRegion()); break;
    case RGN_DIFF: result = a.subtracted(pRgn2->GetRegion()); break;
    case RGN_COPY: result = a; break;
    default: return RGN_ERROR;
    }
    static_cast<GdiRgnData*>(GetData().get())->region = result;
    return regionType(result);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

// Compares the covered area, not the handles; an object that isn't a region equals nothing, not
// even another such object.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    if (!pRgn || GetObjectType() != OBJ_REGION || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    return GetRegion() == pRgn->GetRegion();
}

int CRgn::OffsetRgn(int x, int y)
{
    if (GetObjectType() != OBJ_REGION)
        return RGN_ERROR;
    // A reference, so the translation moves the stored region itself.
    QRegion& r = static_cast<GdiRgnData*>(GetData().get())->region;
    r.translate(x, y);
    return regionType(r);
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    if (GetObjectType() != OBJ_REGION || !lpRect)
        return RGN_ERROR;
    const QRegion& r = GetRegion();
    const QRect b = r.boundingRect();
    if (r.isEmpty())
        *lpRect = RECT{0, 0, 0, 0};
    else
        *lpRect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return regionType(r);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return GetRegion().contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    if (!lpRect)
        return FALSE;
    // Reversed corners are accepted here, and the exclusive edges mean that a rectangle merely
    // touching the region's border doesn't count as a hit.
    const QRect r = normalRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (r.isEmpty())
        return FALSE;
    return GetRegion().intersects(r) ? TRUE : FALSE;
}
