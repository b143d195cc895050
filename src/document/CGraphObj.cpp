/*
 * Gives a box-shaped object its turning, locking, filling, dragging and hit testing. The shape is
 * kept as an upright rectangle plus an angle in degrees, and drawing, handles and hit areas turn
 * it about its centre when needed. A resize moves m_rectTracking as an XOR frame through
 * MoveHandleTo and TrackTo, and CommitTrackRect then makes it the position. Moves and turns in a
 * view change the object between two XOR frames, the first wiping what the previous step left.
 * m_ptCenter is a stored centre that several of these steps leave alone, so Refresh has to bring
 * it up to date afterwards.
 */
#include "document/CGraphObj.h"

#include "document/BorderPenAndFillBrush.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/file/CFile.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/gdiplus/TextureBrush.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FillPatternBitmaps.h"
#include "view/CDtpView.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CGraphObj, CDtpObj, 0)

namespace {

// This is the value of PS_NULL among the Windows pen styles.
constexpr UINT kNoBorderStyle = 5;
constexpr int kBoxModeAnd = 1109;
[[maybe_unused]] constexpr int kBoxModePlain = 1110;   // plain copy: the default below
constexpr int kBoxModeOr = 1111;
constexpr int kBoxModeInvertXor = 1112;
constexpr UINT kCmdShadingDialog = 32788;
constexpr int kPlaceholderPattern = 244;
// More bands than this cannot show on any page; keeps a damaged size from allocating without bound.
constexpr int kMaxGradientSteps = 100000;

// Corners of rect turned by nAngle about its own centre, as a bounding box.
CRect TurnedBounds(const CRect& rect, int nAngle)
{
    // The result is an upright box around the turned corners, usually larger than rect, so it
    // serves for bounds and cannot be turned back into rect.
    POINT pts[4];
    RectToPoints(rect, pts, 4);
    RotatePoints(pts, 4, RectCenter(rect), nAngle);
    return PointsBounds(pts, 4);
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so both signs round alike.
int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

CGraphObj::CGraphObj() = default;
CGraphObj::CGraphObj(const CRect& position) : CDtpObj(position) {}
CGraphObj::~CGraphObj() = default;

// ---- record --------------------------------------------------------------------------------------

void CGraphObj::Serialize(CArchive& ar)
{
    // The base part comes first, then lock and angle as 16-bit values; reading must keep this
    // order.
    CDtpObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<short>(m_nLock);
        // The low 16 bits keep the sign of small angles: -90 is written as 0xFFA6 and read back as
        // -90.
        ar << static_cast<short>(static_cast<WORD>(m_nAngle & 0xFFFF));
    } else {
        short nLock = 0, nAngle = 0;
        ar >> nLock >> nAngle;
        m_nLock = nLock;
        m_nAngle = nAngle;
        // The centre is not part of this record, so it is derived from the position.
        m_ptCenter = RectCenter(m_position);
    }
}

// ---- lock and fill kinds -------------------------------------------------------------------------

BOOL CGraphObj::IsLocked() const { return m_nLock != 0; }
// Lock and Unlock return the new lock state, not success, so Unlock's FALSE is no failure.
BOOL CGraphObj::Lock() { m_nLock = 1; return TRUE; }
BOOL CGraphObj::Unlock() { m_nLock = 0; return FALSE; }
BOOL CGraphObj::IsGradientFill() const { return m_fill.nKind >= 100 && m_fill.nKind <= 102; }
BOOL CGraphObj::IsGradientLeftRight() const { return m_fill.nKind == 100; }
BOOL CGraphObj::IsGradientTopBottom() const { return m_fill.nKind == 101; }
BOOL CGraphObj::IsGradientFromCentre() const { return m_fill.nKind == 102; }

// An object without a document counts as not in colouring mode.
BOOL CGraphObj::IsColoringMode() const { return m_pDocument && m_pDocument->m_bColoringMode; }

void CGraphObj::SetModifiedFlag()
{
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

// The weights add up to 1 and the fraction is cut off: pure green gives 150.45, so the grey is
// 150.
COLORREF CGraphObj::ColoringGrey(COLORREF cr)
{
    const double g = 0.59 * GetGValue(cr) + 0.30 * GetRValue(cr) + 0.11 * GetBValue(cr);
    const BYTE v = static_cast<BYTE>(static_cast<int>(g) & 0xFF);
    return RGB(v, v, v);
}

// ---- box drawing ---------------------------------------------------------------------------------

void CGraphObj::DrawBoxDirect(CDC* pDC, CDtpView* pView)
{
    // The box is drawn by a temporary CDrawRect. The colouring-mode colours are set on that copy,
    // so the object's own border and fill stay as the user chose them.
    CDrawRect box(m_position);
    box.m_nShape = SHAPE_RECTANGLE;
    box.m_fill = m_fill;
    box.m_border = m_border;
    box.m_nAngle = m_nAngle;
    box.m_ptCenter = m_ptCenter;
    box.m_pDocument = m_pDocument;
    if (IsColoringMode()) {
        box.m_border.pen.lopnColor = 0;
        box.m_fill.crBack = 0xFFFFFF;
        box.m_fill.crFore = ColoringGrey(m_fill.crFore);
    }
    box.Draw(pDC, pView, 0);
}

void CGraphObj::Draw(CDC* pDC, CDtpView* pView, int)
{
    if (!pDC) return;
    const int nMode = m_fill.nBoxMode;
    DWORD dwRop = 0;
    switch (nMode) {
    case kBoxModeAnd: dwRop = SRCAND; break;
    case kBoxModeOr: dwRop = SRCPAINT; break;
    case kBoxModeInvertXor: dwRop = SRCINVERT; break;
    default: break;
    }
    // The plain box, and any value that names no combination, is drawn as it is. So is a box
    // on a context without pixels to combine with (a recording).
    if (dwRop == 0 || !pDC->GetSurface()) {
        DrawBoxDirect(pDC, pView);
        return;
    }

    // The combining boxes look the same on the screen, in a picture and on paper: the box is
    // drawn into a white (for OR: black) picture of the device pixels it covers, with the
    // target's own mapping, and that picture is combined with what lies below.
    CRect rc = GetInvalidRect(nullptr, nullptr);
    // The bounds already include the turn. Normalizing follows the conversion because a mapping
    // with a reversed axis swaps the edges.
    pDC->LPtoDP(&rc);
    rc.NormalizeRect();
    // Cutting down to the clip bounds keeps the picture no larger than what can show, even for a
    // huge box at high zoom.
    const QRect area = QRect(rc.left, rc.top, rc.Width(), rc.Height())
                           .intersected(pDC->GetDeviceClipRegion().boundingRect());
    if (area.isEmpty()) return;
    QImage picture(area.size(), QImage::Format_RGB32);
    // A picture that could not be allocated costs the combining effect but not the box.
    if (picture.isNull()) {
        DrawBoxDirect(pDC, pView);
        return;
    }
    // The fill is the neutral colour of the operation, so pixels the box does not touch leave the
    // target unchanged: white under AND, black under OR. White also suits the XOR mode, since it
    // is inverted to black later.
    picture.fill(nMode == kBoxModeOr ? Qt::black : Qt::white);
    {
        CDC mem(&picture);
        // The memory context copies the target's mapping so the box lands on the same pixels. It
        // lives in its own block so that drawing has ended before the picture is inverted and
        // read.
        mem.m_bPrinting = pDC->IsPrinting();
        if (pDC->GetMapMode() == MM_TEXT) {
            mem.SetMapMode(MM_TEXT);
        } else {
            // The anisotropic mode is set before the extents because fixed mapping modes ignore
            // them.
            mem.SetMapMode(MM_ANISOTROPIC);
            mem.SetWindowExt(pDC->GetWindowExt());
            mem.SetViewportExt(pDC->GetViewportExt());
        }
        mem.SetWindowOrg(pDC->GetWindowOrg());
        const CPoint vpOrg = pDC->GetViewportOrg();
        // Shifting the origin puts the area's top left at pixel (0, 0): a viewport origin of 100
        // with the area starting at 140 becomes -40. The brush origin moves likewise, so patterns
        // stay aligned with the target.
        mem.SetViewportOrg(vpOrg.x - area.left(), vpOrg.y - area.top());
        const CPoint brushOrg = pDC->GetBrushOrg();
        mem.SetBrushOrg(brushOrg.x - area.left(), brushOrg.y - area.top());
        DrawBoxDirect(&mem, pView);
    }
    // Inverting first makes XOR show the box's own colours on white paper: a pixel c becomes its
    // complement, and white XOR that complement is c again. Untouched white turns black and
    // changes nothing.
    if (nMode == kBoxModeInvertXor) picture.invertPixels();

    CDC source(&picture);
    // The area is in device pixels, so the target's mapping is set to one to one for the copy and
    // then restored.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    pDC->BitBlt(area.left(), area.top(), area.width(), area.height(), &source, 0, 0, dwRop);
    pDC->RestoreDC(nSaved);
}

// ---- handles and feedback ------------------------------------------------------------------------

CPoint CGraphObj::GetHandle(int nHandle)
{
    // The base class gives the handle of the upright box, which is then turned with the object.
    POINT pt = CDtpObj::GetHandle(nHandle);
    RotatePoints(&pt, 1, RectCenter(m_position), m_nAngle);
    return pt;
}

HCURSOR CGraphObj::GetHandleCursor(int nHandle)
{
    if (m_nAngle == 0) return CDtpObj::GetHandleCursor(nHandle);
    const int nAngle = m_nAngle;
    // The angle is cleared for a moment so that GetHandle returns the upright point. It must be
    // put back before anything else reads it.
    m_nAngle = 0;
    const CPoint pt = GetHandle(nHandle);
    m_nAngle = nAngle;
    // The handle's own direction plus the object's angle picks one of eight sectors about 45
    // degrees wide. The handle at 0 degrees on a box turned by 90 gives 90, so the cursor is the
    // vertical one.
    int f = AngleFromPoints(RectCenter(m_position), pt) + nAngle;
    if (f > 360) f -= 360;
    if (f < 0) f += 360;
    UINT id;
    if (f < 22) id = IDC_SIZEWE;
    else if (f < 68) id = IDC_SIZENESW;
    else if (f < 112) id = IDC_SIZENS;
    else if (f < 158) id = IDC_SIZENWSE;
    else if (f < 202) id = IDC_SIZEWE;
    else if (f < 248) id = IDC_SIZENESW;
    else if (f < 292) id = IDC_SIZENS;
    else if (f < 338) id = IDC_SIZENWSE;
    else id = IDC_SIZEWE;
    return LoadCursor(nullptr, id);
}

void CGraphObj::DrawTracker(CDC* pDC)
{
    if (!pDC) return;
    if (m_border.pen.lopnStyle == kNoBorderStyle) {
        // Without a border the frame would be invisible: show the turned outline.
        const int nOldRop = pDC->SetROP2(R2_XORPEN);
        CGdiObject* pOldPen = pDC->SelectStockObject(WHITE_PEN);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        CRect r = m_position;
        const POINT c = RectCenter(m_position);
        DrawRotatedRect(pDC, r, &c, m_nAngle);
        if (pOldBrush) pDC->SelectObject(pOldBrush);
        if (pOldPen) pDC->SelectObject(pOldPen);
        pDC->SetROP2(nOldRop);
    }
    // The handles, at the turned handle points.
    CDtpObj::DrawTracker(pDC);
}

// Calling this twice with the same arguments restores the pixels. The rectangle is normalized in
// place, so callers pass a local copy. Without a centre the frame stays upright whatever the
// angle.
void CGraphObj::DrawXorFrame(CDC* pDC, CRect& rect, const POINT* pCenter, int nAngle)
{
    if (!pDC) return;
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    CPen pen;
    pen.CreatePen(PS_DOT, 0, COLORREF(0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    rect.NormalizeRect();
    POINT pts[5];
    RectToPoints(rect, pts, 4);
    if (nAngle != 0 && pCenter) RotatePoints(pts, 4, CPoint(*pCenter), nAngle);
    pts[4] = pts[0];
    pDC->Polyline(pts, 5);
    if (pOldPen) pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

CRect CGraphObj::GetInvalidRect(CRect* pRect, CDtpView* pView)
{
    // The base class gets null for the output so that the caller's rectangle receives the turned
    // bounds, not the upright ones. Draw passes null for both arguments.
    CRect rect = CDtpObj::GetInvalidRect(nullptr, pView);
    if (m_nAngle != 0) rect = TurnedBounds(rect, m_nAngle);
    if (pRect) *pRect = rect;
    return rect;
}

void CGraphObj::GetRotatedBounds(CRect* pRect) const
{
    if (m_nAngle != 0) *pRect = TurnedBounds(*pRect, m_nAngle);
}

void CGraphObj::Refresh(CDtpView* pView, BOOL bFlag)
{
    if (pView) CDtpObj::Refresh(pView, bFlag);
    // The centre and the modified flag are updated even without a view; only the base refresh
    // needs one.
    m_ptCenter = RectCenter(m_position);
    SetModifiedFlag();
}

// ---- moving, resizing, turning -------------------------------------------------------------------

BOOL CGraphObj::MoveTo(const CRect& position, CDtpView* pView, int nFlag)
{
    // An unchanged position neither redraws nor marks the document modified. With nFlag zero, even
    // an object fixed in place moves. The result is non-zero on each path, including a refused
    // move.
    if (position == m_position) return TRUE;
    if (nFlag) {
        if (const BOOL bFixed = IsFixedInPlace()) return bFixed;
    }
    ReplacePosition(position, pView);
    return TRUE;
}

void CGraphObj::ReplacePosition(const CRect& position, CDtpView* pView)
{
    if (pView) {
        // The first feedback call wipes the frame at the old position, so one must already be on
        // the screen there. Swapping the assignment with either call would leave a stray frame.
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        DrawMoveFeedback(&dc);
        m_position = position;
        DrawMoveFeedback(&dc);
    } else {
        // Without a view, updating before and after the change covers both the old and the new
        // place.
        UpdateAllViews();
        m_position = position;
        UpdateAllViews();
    }
    SetModifiedFlag();
}

void CGraphObj::DrawMoveFeedback(CDC* pDC)
{
    // The centre is taken from the position because m_ptCenter is not updated while the object is
    // being moved.
    CRect frame = m_position;
    const POINT center = RectCenter(m_position);
    DrawXorFrame(pDC, frame, &center, m_nAngle);
}

void CGraphObj::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect)
{
    if (IsFixedInPlace()) return;
    const POINT center = RectCenter(m_position);
    POINT pt{x, y};
    // The mouse point is turned back into the upright box's axes, so the edges can be compared
    // with x and y directly even when the object is turned.
    RotatePoints(&pt, 1, center, -m_nAngle);
    x = pt.x;
    y = pt.y;
    const int L = m_position.left, T = m_position.top, R = m_position.right, B = m_position.bottom;
    // These inner edges keep the box from collapsing or turning inside out. With L = 100, l is 101
    // and the right edge stops at 104, so at least 4 units remain.
    const int l = L + 1, t = T + 1, r = R - 1, b = B - 1;
    CRect rc(L, T, R, B);
    // The handles run anticlockwise from the top right corner: 1 top right, 2 top, 3 top left, 4
    // left, 5 bottom left, 6 bottom, 7 bottom right, 8 right. A corner belongs to two edges.
    const bool right = nHandle == 1 || nHandle == 7 || nHandle == 8;
    const bool left = nHandle == 3 || nHandle == 4 || nHandle == 5;
    const bool top = nHandle == 1 || nHandle == 2 || nHandle == 3;
    const bool bottom = nHandle == 5 || nHandle == 6 || nHandle == 7;
    if (right) rc.right = std::max(l + 3, x);
    if (left) rc.left = std::min(r - 3, x);
    if (top) rc.top = std::min(b - 3, y);
    if (bottom) rc.bottom = std::max(t + 3, y);
    if (bKeepAspect) {
        // The height follows the width in the proportion of the box at the start of the resize:
        // from 200 by 100, a new width of 300 gives a height of 150. Only corner handles apply it,
        // keeping the opposite edge in place.
        const int w0 = m_rectResizeStart.Width(), h0 = m_rectResizeStart.Height();
        const int w = rc.right - rc.left;
        // A start box without width keeps the proportion 1.
        const int h = w0 != 0 ? MulDiv(w, h0, w0) : w;
        if (nHandle == 1 || nHandle == 3) rc.top = B - h;
        if (nHandle == 5 || nHandle == 7) rc.bottom = T + h;
    }
    TrackTo(rc, center, pView);
}

// Only the tracking rectangle changes here; the position waits for CommitTrackRect. In a view,
// m_rectTracking must match the frame on the screen when this is called, since that frame is wiped
// by drawing it again. The centre c stays that of the unchanged position during the drag.
void CGraphObj::TrackTo(const CRect& rc, POINT c, CDtpView* pView)
{
    if (!pView) {
        m_rectTracking = rc;
        return;
    }
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc);
    CRect oldFrame = m_rectTracking;
    DrawXorFrame(&dc, oldFrame, &c, m_nAngle);
    m_rectTracking = rc;
    CRect newFrame = m_rectTracking;
    DrawXorFrame(&dc, newFrame, &c, m_nAngle);
}

void CGraphObj::CommitTrackRect()
{
    // After the swap m_rectTracking holds the old position, whose centre the dragged frame was
    // turned about.
    std::swap(m_position, m_rectTracking);
    const CPoint c = RectCenter(m_rectTracking);
    CRect n = m_position;
    n.NormalizeRect();
    POINT pts[4];
    RectToPoints(n, pts, 4);
    // The resized box has a new centre, so the corners are first turned to where the user saw
    // them, then turned back about their own mean. A box (0, 0, 100, 100) at 180 degrees, dragged
    // to (0, 0, 200, 100), appears from x = -100 to 100; its mean is (0, 50) and the stored result
    // is (-100, 0, 100, 100). Without this the object would jump on release.
    RotatePoints(pts, 4, c, m_nAngle);
    long long sx = 0, sy = 0;
    for (const POINT& p : pts) {
        // The 64-bit sums keep four large coordinates from overflowing before the division.
        sx += p.x;
        sy += p.y;
    }
    const CPoint m(static_cast<int>(sx / 4), static_cast<int>(sy / 4));
    RotatePoints(pts, 4, m, -m_nAngle);
    m_position = PointsBounds(pts, 4);
}

void CGraphObj::RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap)
{
    if (IsFixedInPlace()) return;
    TurnHandleAbout(RectCenter(m_position), nHandle, x, y, pView, bSnap);
}

void CGraphObj::TurnHandleAbout(POINT c, int nHandle, int x, int y, CDtpView* pView, BOOL bSnap)
{
    // The turn is the difference between the handle's present direction and the mouse's. It is
    // measured afresh on each call, so successive mouse moves add up.
    const int a0 = AngleFromPoints(CPoint(c), GetHandle(nHandle));
    const int a1 = AngleFromPoints(c.x, c.y, x, y);
    if (pView) {
        CDC* pDC = pView->GetDC();
        if (pDC) {
            pView->OnPrepareDC(pDC);
            CRect frame = m_position;
            DrawXorFrame(pDC, frame, &c, m_nAngle);
        }
        m_nAngle += a1 - a0;
        if (bSnap) {
            // Adding a full turn first keeps a slightly negative angle out of the integer
            // division: -10 becomes 350 and snaps to 0. Adding 44 then rounds to the nearest
            // quarter turn, with 45 going to 0 and 46 to 90.
            if (m_nAngle < 360) m_nAngle += 360;
            m_nAngle = ((m_nAngle + 44) / 90 * 90) % 360;
        }
        if (pDC) {
            CRect frame = m_position;
            DrawXorFrame(pDC, frame, &c, m_nAngle);
            pView->ReleaseDC(pDC);
        }
    } else {
        UpdateAllViews();
        m_nAngle += a1 - a0;
        UpdateAllViews();
    }
    SetModifiedFlag();
}

// Turns the object about an outside point, as when several turn together: its own angle grows and
// its centre travels round that point. m_ptCenter must be current. If both centres agree, the
// angle alone changes.
void CGraphObj::RotateBy(CPoint center, int nAngle)
{
    AddToAngle(nAngle);
    if (center == m_ptCenter) return;
    POINT moved = m_ptCenter;
    RotatePoints(&moved, 1, center, nAngle);
    MoveCenterTo(moved);
}

void CGraphObj::AddToAngle(int nAngle)
{
    // The remainder keeps its sign in C++, so negatives are lifted by a turn: 350 plus 20 gives
    // 10, and 0 minus 10 gives 350.
    m_nAngle = (m_nAngle + nAngle) % 360;
    if (m_nAngle < 0) m_nAngle += 360;
}

void CGraphObj::MoveCenterTo(POINT ptCenter)
{
    // The old position is left in m_rectTracking, as CommitTrackRect does. The shift is measured
    // from the stored centre, so a stale m_ptCenter would misplace the box.
    m_rectTracking = m_position;
    m_position.OffsetRect(ptCenter.x - m_ptCenter.x, ptCenter.y - m_ptCenter.y);
    m_ptCenter = ptCenter;
}

void CGraphObj::Flip(CPoint, int) {}

// ---- hit areas -----------------------------------------------------------------------------------

BOOL CGraphObj::Intersects(const CRect& rect)
{
    // The rectangle may have been dragged in any direction, so it is normalized before testing.
    CRect q = rect;
    q.NormalizeRect();
    CRect bounds = m_position;
    bounds.NormalizeRect();
    GetRotatedBounds(&bounds);
    bounds.NormalizeRect();
    CRect meet;
    // This cheap bounds test rejects most misses. The polygon test below is needed because the
    // corners of the turned box's bounds lie outside the box itself.
    if (!meet.IntersectRect(bounds, q)) return FALSE;
    CRect n = m_position;
    n.NormalizeRect();
    POINT pts[4];
    RectToPoints(n, pts, 4);
    RotatePoints(pts, 4, RectCenter(n), m_nAngle);
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts, 4, ALTERNATE)) return FALSE;
    return rgn.RectInRegion(&q);
}

// Builds a four-cornered strip around the segment as its hit area. The caller owns the returned
// region and must delete it.
CRgn* CGraphObj::GetSegmentRegion(CDC* pDC, CPoint p1, CPoint p2, BOOL bToDevice)
{
    // Half the pen width plus 1 lies on each side, so even a very thin line can be hit: width 8
    // gives 5.
    const int h = m_border.pen.lopnWidth.x / 2 + 1;
    POINT pts[4];
    if (p1.y == p2.y) {
        pts[0] = POINT{p1.x, p1.y - h};
        pts[1] = POINT{p1.x, p1.y + h};
        pts[2] = POINT{p2.x, p2.y + h};
        pts[3] = POINT{p2.x, p2.y - h};
    } else if (p1.x == p2.x) {
        pts[0] = POINT{p1.x - h, p1.y};
        pts[1] = POINT{p1.x + h, p1.y};
        pts[2] = POINT{p2.x + h, p2.y};
        pts[3] = POINT{p2.x - h, p2.y};
    } else {
        // Here t is dx/dy, so (1, -t) is at right angles to the segment, and d scales it to length
        // h. From (0, 0) to (30, 40) with h = 5, t is 0.75, d is 4 and the offset is (4, -3).
        // Horizontal segments are handled earlier because they would divide by zero.
        const double t = (static_cast<double>(p1.x) - p2.x) / (static_cast<double>(p1.y) - p2.y);
        const double d = h / std::sqrt(1.0 + t * t);
        const double nx = d, ny = -t * d;
        pts[0] = POINT{RoundHalfAway(p1.x + nx), RoundHalfAway(p1.y + ny)};
        pts[1] = POINT{RoundHalfAway(p1.x - nx), RoundHalfAway(p1.y - ny)};
        pts[2] = POINT{RoundHalfAway(p2.x - nx), RoundHalfAway(p2.y - ny)};
        pts[3] = POINT{RoundHalfAway(p2.x + nx), RoundHalfAway(p2.y + ny)};
    }
    // The corners are converted before the region is made, since a region is not scaled by the
    // mapping later.
    if (bToDevice && pDC) pDC->LPtoDP(pts, 4);
    auto* pRgn = new CRgn;
    pRgn->CreatePolygonRgn(pts, 4, ALTERNATE);
    return pRgn;
}

// ---- copies --------------------------------------------------------------------------------------

BOOL CGraphObj::OnOpen(CDtpView* pView, int)
{
    if (pView) pView->SendMessage(WM_COMMAND, kCmdShadingDialog, 0);
    return TRUE;
}

void CGraphObj::CopyFrom(CDtpObj* pOther)
{
    // Takes over the look, not the place: position and centre are left alone. Border and fill come
    // from any object, angle and lock only from one of this class or derived from it.
    if (!pOther || pOther == this) return;
    m_border = pOther->m_border;
    m_fill = pOther->m_fill;
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pOther)) {
        m_nAngle = pGraph->m_nAngle;
        m_nLock = pGraph->m_nLock;
    }
}

CDtpObj* CGraphObj::Clone(CDtpPage* pPage)
{
    // This creates exactly a CGraphObj, so a derived class needs its own Clone to keep its type.
    // Angle and lock are copied here, before the shared FinishClone step.
    auto* pClone = new CGraphObj(m_position);
    pClone->m_nAngle = m_nAngle;
    pClone->m_nLock = m_nLock;
    return FinishClone(pClone, pPage);
}

// ---- placeholder and gradient --------------------------------------------------------------------

void CGraphObj::DrawPlaceholder(CDC* pDC)
{
    if (!pDC) return;
    const BYTE* pRows = FillPatternBits(kPlaceholderPattern);
    // Monochrome rows padded to 16 bits.
    BYTE bits[16] = {};
    // Each 8-pixel row takes one byte, and the odd bytes stay zero as padding.
    for (int i = 0; i < 8; ++i) bits[i * 2] = pRows[i];
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, bits);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    CPen* pPen = CreateBorderPen(m_border, FALSE);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(pPen);
    CSize two(2, 2);
    // Two device pixels are converted to logical units, so the inset looks the same at any zoom.
    pDC->DPtoLP(&two);
    CRect r = m_position;
    r.NormalizeRect();
    r.DeflateRect(two.cx, two.cy);
    DrawRotatedRect(pDC, r, &m_ptCenter, m_nAngle);
    if (pOldPen) pDC->SelectObject(pOldPen);
    if (pOldBrush) pDC->SelectObject(pOldBrush);
    // The pen is deleted only after the old one is back in the context; a selected pen must not be
    // destroyed.
    delete pPen;
}

void CGraphObj::DrawGradientFill(CDC* pDC, const POINT* pts, int nCount)
{
    if (!pDC || !pts || nCount < 1) return;
    const int L = m_position.left, T = m_position.top, R = m_position.right, B = m_position.bottom;
    const long long W = static_cast<long long>(R) - L, H = static_cast<long long>(B) - T;
    const int nSaved = pDC->SaveDC();
    // The polygon becomes a clip path, so the plain rectangles below fill only the shape, whatever
    // its outline or angle.
    pDC->BeginPath();
    pDC->Polygon(pts, nCount);
    pDC->EndPath();
    pDC->SelectClipPath(RGN_AND);

    // There is one step per unit across the width or height. The centred kind shrinks from both
    // sides, so half the longer side is enough. An inverted position gives a negative count,
    // clamped to 0, and leaves just the outline.
    long long nSteps = m_fill.nKind == 100 ? W : m_fill.nKind == 101 ? H : std::max(W, H) / 2;
    nSteps = std::clamp<long long>(nSteps, 0, kMaxGradientSteps);
    const int n = static_cast<int>(nSteps);
    if (n > 0) {
        std::vector<COLORREF> colors(static_cast<size_t>(n));
        // The end colours are the context's text and background colours, so the caller must set
        // them before the call.
        GradientRamp(colors.data(), n, pDC->GetTextColor(), pDC->GetBkColor(), std::clamp(m_fill.nParam, 13, 87));
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        for (int i = 0; i < n; ++i) {
            // Each band reaches to the far edge or the centre and later ones paint over it. A step
            // with an unchanged colour can therefore be skipped, as the previous band already
            // covers it.
            if (i > 0 && colors[size_t(i)] == colors[size_t(i - 1)]) continue;
            CRect band(L, T, R, B);
            if (m_fill.nKind == 100) {
                band.left = L + i;
            } else if (m_fill.nKind == 101) {
                band.top = T + i;
            } else {
                int s, u;
                // The longer side shrinks by one unit per step and the shorter in proportion, so
                // both close together. For 200 by 100, step 50 takes 50 off left and right and 25
                // off top and bottom.
                if (W >= H) {
                    s = i;
                    u = W != 0 ? static_cast<int>(std::floor(static_cast<double>(H) / W * i + 0.5)) : i;
                } else {
                    u = i;
                    s = static_cast<int>(std::floor(static_cast<double>(W) / H * i + 0.5));
                }
                band.DeflateRect(s, u);
            }
            CBrush brush(colors[size_t(i)]);
            CBrush* pOld = pDC->SelectObject(&brush);
            pDC->Rectangle(&band);
            if (pOld) pDC->SelectObject(pOld);
        }
        if (pOldPen) pDC->SelectObject(pOldPen);
    }
    // Restoring removes the clip before the outline is drawn with the caller's pen; otherwise its
    // outer half would be cut off.
    pDC->RestoreDC(nSaved);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(pts, nCount);
    if (pOldBrush) pDC->SelectObject(pOldBrush);
}

// ---- GDI+ pen and brush -------------------------------------------------------------------------

Gdiplus::Pen* CGraphObj::CreateGdiplusPen(const BorderBlock& block)
{
    // The caller owns the new pen. Round joins and caps keep corners and line ends free of spikes.
    Gdiplus::Color color;
    color.SetFromCOLORREF(block.pen.lopnColor);
    const float width = block.pen.lopnStyle == kNoBorderStyle ? 0.0f : static_cast<float>(block.pen.lopnWidth.x);
    auto* pPen = new Gdiplus::Pen(color, width);
    pPen->SetLineJoin(Gdiplus::LineJoinRound);
    pPen->SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    return pPen;
}

Gdiplus::Brush* CGraphObj::CreateGdiplusBrush(const FillBlock& fill, int nAngle) const
{
    Gdiplus::Color fore, back;
    fore.SetFromCOLORREF(fill.crFore);
    back.SetFromCOLORREF(fill.crBack);
    const CRect pos = m_position;
    const CPoint centre = RectCenter(pos);
    const CRect turned = nAngle != 0 ? TurnedBounds(pos, nAngle) : pos;
    // The parameter says where most of the colour change happens. At 30 the blend is 0.7 of the
    // way to the back colour after 0.3 of the distance; at 50 it is even. The clamp keeps the
    // middle position strictly between 0 and 1.
    const float x = static_cast<float>(std::clamp(fill.nParam, 13, 87)) / 100.0f;
    const float factors[3] = {0.0f, 1.0f - x, 1.0f};
    const float positions[3] = {0.0f, x, 1.0f};

    if (fill.nKind == 100 || fill.nKind == 101) {
        POINT ends[2];
        if (fill.nKind == 100) {
            const int m = (turned.top + turned.bottom) / 2;
            ends[0] = POINT{pos.left, m};
            ends[1] = POINT{pos.right, m};
        } else {
            const int c = (turned.left + turned.right) / 2;
            ends[0] = POINT{c, pos.top};
            ends[1] = POINT{c, pos.bottom};
        }
        // The end points are laid out on the upright box and turned with it, so the gradient
        // follows the object's angle.
        RotatePoints(ends, 2, centre, nAngle);
        auto* pBrush = new Gdiplus::LinearGradientBrush(Gdiplus::Point(ends[0].x, ends[0].y),
                                                        Gdiplus::Point(ends[1].x, ends[1].y), fore, back);
        pBrush->SetBlend(factors, positions, 3);
        return pBrush;
    }
    if (fill.nKind == 102) {
        // The corners are those of the upright bounds, so this gradient covers a turned box
        // completely but does not turn with it. The fore colour lies at the rim and the back
        // colour in the centre.
        const Gdiplus::Point corners[4] = {{turned.left, turned.top}, {turned.right, turned.top},
                                           {turned.right, turned.bottom}, {turned.left, turned.bottom}};
        auto* pBrush = new Gdiplus::PathGradientBrush(corners, 4);
        pBrush->SetCenterColor(back);
        INT nColors = 1;
        pBrush->SetSurroundColors(&fore, &nColors);
        pBrush->SetBlend(factors, positions, 3);
        return pBrush;
    }
    // The order matters: parameter 243 means solid fore colour and is caught before the pattern
    // lookup. Parameter 228, and patterns without bits, fall through to the solid back colour.
    if (fill.nKind == 3 && fill.nParam == 243) return new Gdiplus::SolidBrush(fore);
    if (fill.nKind == 3 && fill.nParam != 228) {
        if (const BYTE* pRows = FillPatternBits(fill.nParam)) {
            // The pattern picture itself: set bits black, the rest white.
            Gdiplus::Bitmap tile(8, 8);
            // The highest bit is the leftmost pixel: a row of 0x81 blackens columns 0 and 7.
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    tile.SetPixel(col, row, (pRows[row] & (0x80 >> col)) ? Gdiplus::Color(0, 0, 0) : Gdiplus::Color(255, 255, 255));
            return new Gdiplus::TextureBrush(&tile, Gdiplus::WrapModeTile);
        }
    }
    return new Gdiplus::SolidBrush(back);
}

// ---- web print and metafiles ---------------------------------------------------------------------

void CGraphObj::WriteWebPrint(CFile*, int, int) {}

void CGraphObj::ExportMetafile(const CString&, int, COLORREF, COLORREF) {}

void CGraphObj::WriteWebPrintLine(CFile* pFile, const char* pszLine)
{
    if (!pFile || !pszLine) return;
    // The length comes from strlen, so the terminating zero is not written; CR and LF end the line
    // instead.
    pFile->Write(pszLine, static_cast<UINT>(std::strlen(pszLine)));
    pFile->Write("\r\n", 2);
}

void CGraphObj::WriteWebPrintCommon(CFile* pFile)
{
    // The colouring-mode substitutes match those in DrawBoxDirect; change both together, or the
    // web print will differ from the screen.
    const bool coloring = IsColoringMode();
    const COLORREF crLine = coloring ? 0 : m_border.pen.lopnColor;
    const COLORREF crBack = coloring ? 0xFFFFFF : m_fill.crBack;
    const COLORREF crFore = coloring ? ColoringGrey(m_fill.crFore) : m_fill.crFore;
    // The written gradient numbers do not follow the fill kinds in order: 100 becomes 2, 101
    // becomes 1, 102 becomes 3, and other kinds give 0.
    const int nGradient = m_fill.nKind == 100 ? 2 : m_fill.nKind == 101 ? 1 : m_fill.nKind == 102 ? 3 : 0;
    char line[64];
    std::snprintf(line, sizeof line, "OLC=%d,%d,%d", GetRValue(crLine), GetGValue(crLine), GetBValue(crLine));
    WriteWebPrintLine(pFile, line);
    // A border of the no-border style keeps its stored width, so it has to be written as 0
    // explicitly.
    std::snprintf(line, sizeof line, "OLW=%d",
                  m_border.pen.lopnStyle == kNoBorderStyle ? 0 : static_cast<int>(m_border.pen.lopnWidth.x));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "BGC=%d,%d,%d", GetRValue(crBack), GetGValue(crBack), GetBValue(crBack));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "FGC=%d,%d,%d", GetRValue(crFore), GetGValue(crFore), GetBValue(crFore));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "GDD=%d", nGradient);
    WriteWebPrintLine(pFile, line);
    // The parameter goes out unclamped, while drawing limits it to 13 to 87: a stored 5 is written
    // as 5 but drawn as 13.
    std::snprintf(line, sizeof line, "GDR=%d", m_fill.nParam);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "FPT=%d", FillPatternIndex(m_fill.nKind, m_fill.nParam));
    WriteWebPrintLine(pFile, line);
    WriteWebPrintLine(pFile, "FPN=");
}
