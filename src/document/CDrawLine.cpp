/*
 * Draws a line with optional arrow heads, dashes or a wave, and handles its dragging, hit area,
 * repaint area, thumbnail and export. The position is not a sorted box: left and top hold the
 * start, right and bottom the end, so direction survives only while nobody normalises it. Drawing
 * runs from Draw to DrawStyledLine, which places the heads, shortens the shaft to meet them and
 * strokes it through GDI+. Under XOR it draws a bare line, which the drag feedback uses to erase
 * itself. Turning moves the two ends themselves.
 */
#include "document/CDrawLine.h"

#include "document/BorderPenAndFillBrush.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/file/CFile.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/wnd/CClientDC.h"
#include "view/CDtpView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CDrawLine, CGraphObj, 0)

namespace {

constexpr int kNoBorderStyle = 5;
// Types below 16 combine two choices: the low two bits pick the heads, and the type divided by 4
// picks the dash pattern. Type 7 is thus pattern 1 with heads at both ends. Types 16 to 19 are
// waves without heads, and from 20 on nothing is drawn.
constexpr int kFirstWavyType = 16;
constexpr int kFirstEmptyType = 20;
constexpr double kPi = 3.14159265358979323846;
// Longest wave the drawing collects points for; far beyond any page.
constexpr double kMaxWaveLength = 1 << 18;

// Half away from zero, kept in the int range (damaged files carry far-out ends and huge widths).
int RoundHalfAway(double v)
{
    // Only a NaN differs from itself. It becomes 0 here, because clamping would let it through and
    // its conversion to int is undefined.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(std::round(v), double(INT_MIN), double(INT_MAX)));
}

int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// rect grown by n on every side, its sides kept in the int range.
CRect Grown(const CRect& rect, long long n)
{
    // n is 64 bits wide, so each side is worked out without wrapping and only then brought back to
    // int.
    return CRect(ClampToInt(rect.left - n), ClampToInt(rect.top - n), ClampToInt(rect.right + n),
                 ClampToInt(rect.bottom + n));
}

double Distance(CPoint a, CPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// How far a head reaches back from its tip: 20 for a pen of width 4, and still 12 for width 0.
double ArrowDepth(int w) { return 2.0 * w + 12; }

// Pen-down and pen-up windows of the dash renderers, as [from, to] ranges in pixels of the period.
struct Window {
    int from, to;
};

// Runs for each pixel that LineDDA visits and moves or draws only where the pen changes state, so
// a dash becomes one stroke. On a diagonal the distance grows by about 1.4 a pixel and a whole
// number can be skipped. That is why a window spans at least two neighbouring values. bPenDown in
// the state carries over from one call to the next.
void DashStep(int x, int y, LPARAM lParam, int nPeriod, const Window* downs, int nDowns, const Window* ups, int nUps)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    if (!s || !s->pDC || nPeriod <= 0) return;
    const int p = static_cast<int>(Distance(s->ptStart, CPoint(x, y)) + 0.5) % nPeriod;
    if (!s->bPenDown) {
        for (int i = 0; i < nDowns; ++i)
            if (p >= downs[i].from && p <= downs[i].to) {
                s->pDC->MoveTo(x, y);
                s->bPenDown = TRUE;
                return;
            }
    } else {
        for (int i = 0; i < nUps; ++i)
            if (p >= ups[i].from && p <= ups[i].to) {
                s->pDC->LineTo(x, y);
                s->bPenDown = FALSE;
                return;
            }
    }
}

}  // namespace

// ---- plain-GDI renderers -------------------------------------------------------------------------

int LineWaveAmplitude(int c) { return c / 5 + 5; }

// The result is in degrees per pixel of length: 9 repeats the wave every 40 pixels, 2 every 180.
// Thicker pens get longer waves, going down by one for each 12 of width: 8 for widths 16 to 27, 7
// for 28 to 39, and no lower than 2.
int LineWaveFrequency(int c)
{
    if (c <= 15) return 9;
    const int k = (c - 16) / 12;
    return k < 7 ? 8 - k : 2;
}

CPoint LineWavePoint(const LineDdaState& state, int a, int b)
{
    const int amplitude = LineWaveAmplitude(state.nWidth);
    const int frequency = LineWaveFrequency(state.nWidth);
    // The phase is the distance from the start, not a pixel count, so waves are equally long on
    // slanted and level lines. At width 4 the amplitude is 5 and the frequency 9, so 10 pixels
    // along the line the sine stands at 90 degrees and the offset is 5.
    const double s = Distance(state.ptStart, CPoint(a, b));
    const int offset = static_cast<int>(std::sin(s * kPi / 180.0 * frequency) * amplitude + 0.5);
    POINT pt{a, b + offset};
    // The offset was added straight along y. Turning it about the line point by the line's angle
    // sets it square to the line.
    RotatePoints(&pt, 1, CPoint(a, b), state.nAngle);
    return CPoint(pt.x, pt.y);
}

void LineDdaWavePoint(int x, int y, LPARAM lParam)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    // Points beyond the room given are dropped, so the caller's array cannot overflow.
    if (!s || !s->pPoints || s->nCount >= s->nRoom) return;
    const CPoint pt = LineWavePoint(*s, x, y);
    s->pPoints[s->nCount++] = POINT{pt.x, pt.y};
}

void LineDdaWave(int x, int y, LPARAM lParam)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    if (!s || !s->pDC) return;
    s->pDC->LineTo(LineWavePoint(*s, x, y));
}

void LineDdaDash(int x, int y, LPARAM lParam)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    if (!s) return;
    const int c = s->nWidth;
    const Window downs[] = {{0, 1}};
    // For width 2 the period is 14: the pen goes down at 0 and up at about 7, leaving a gap for
    // the other half. Width 0 makes the period 0, which DashStep refuses before it divides.
    const Window ups[] = {{4 * c - 1, 7 * c}};
    DashStep(x, y, lParam, 7 * c, downs, 1, ups, 1);
}

void LineDdaDashDot(int x, int y, LPARAM lParam)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    if (!s) return;
    const int c = s->nWidth;
    // For width 2 the period is 22, with a dash from 0 to about 7 and a dot from 13 to 15. The
    // windows have to lie in the order down, up, down, up, because each one is looked for only in
    // the matching pen state.
    const Window downs[] = {{0, 1}, {7 * c - 1, 7 * c}};
    const Window ups[] = {{4 * c - 1, 4 * c + 1}, {8 * c - 1, 8 * c}};
    DashStep(x, y, lParam, 11 * c, downs, 2, ups, 2);
}

void LineDdaDashDotDot(int x, int y, LPARAM lParam)
{
    auto* s = reinterpret_cast<LineDdaState*>(lParam);
    if (!s) return;
    const int c = s->nWidth;
    // Adds a second dot to the dash-dot pattern. For width 2 it runs from 21 to 23 in a period of
    // 30.
    const Window downs[] = {{0, 1}, {7 * c - 1, 7 * c}, {11 * c - 1, 11 * c}};
    const Window ups[] = {{4 * c - 1, 4 * c + 1}, {8 * c - 1, 8 * c}, {12 * c - 1, 12 * c}};
    DashStep(x, y, lParam, 15 * c, downs, 3, ups, 3);
}

// ---- construction and record ---------------------------------------------------------------------

CDrawLine::CDrawLine() { InitLine(); }

CDrawLine::CDrawLine(const CRect& position) : CGraphObj(position) { InitLine(); }

CDrawLine::~CDrawLine() = default;

void CDrawLine::InitLine()
{
    m_border.pen.lopnStyle = 0;
    m_nLineType = 0;
    m_nRoundEnds = 1;
    m_nRecordFlag = 0;
}

void CDrawLine::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        // Three 16-bit values follow the base record, and reading must take them in this order.
        // The first is written as 0 and dropped on reading. The other two are read unsigned, so a
        // stored type comes back as 0 to 65535, and DrawStyledLine skips those without a drawing.
        ar << static_cast<short>(0);
        ar << static_cast<WORD>(m_nLineType & 0xFFFF);
        ar << static_cast<WORD>(m_nRoundEnds & 0xFFFF);
    } else {
        short nFlag = 0;
        WORD wType = 0, wRound = 0;
        ar >> nFlag >> wType >> wRound;
        m_nLineType = wType;
        m_nRoundEnds = wRound;
    }
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawLine::Draw(CDC* pDC, CDtpView*, int)
{
    if (!pDC) return;
    const int nSaved = pDC->SaveDC();
    std::unique_ptr<CPen> pPen;
    if (m_border.pen.lopnStyle == kNoBorderStyle) {
        pDC->SelectStockObject(NULL_PEN);
    } else {
        pPen.reset(CreateBorderPen(m_border, FALSE));
        if (!pPen) {
            pDC->RestoreDC(nSaved);
            return;
        }
        pDC->SelectObject(pPen.get());
    }
    DrawStyledLine(pDC);
    // Takes the pen out of the DC before the unique_ptr deletes it at the end of the method. GDI
    // does not delete a pen that is still selected.
    pDC->RestoreDC(nSaved);
}

CPoint CDrawLine::ArrowHeadPoints(CPoint ptFrom, CPoint ptTip, int nWidth, POINT pts[3])
{
    // With both ends equal there is no direction: the head shrinks to the tip, and the division by
    // the length below is never reached.
    pts[0] = pts[1] = pts[2] = POINT{ptTip.x, ptTip.y};
    if (ptFrom == ptTip) return ptFrom;
    const double h = RoundHalfAway(Distance(ptFrom, ptTip));
    const double d = ArrowDepth(nWidth);
    // Finds the point ArrowDepth back from the tip along the line. From (0,0) to (100,0) with
    // width 4 the depth is 20, which gives (80,0). If the line is shorter than the depth, the
    // point falls beyond its start. A coordinate that both ends share is taken over unchanged, so
    // rounding cannot tilt a level or upright line.
    const int qx = ptFrom.x == ptTip.x ? ptFrom.x : RoundHalfAway((ptTip.x * (h - d) + ptFrom.x * d) / h);
    const int qy = ptFrom.y == ptTip.y ? ptFrom.y : RoundHalfAway((ptTip.y * (h - d) + ptFrom.y * d) / h);
    const double dx = static_cast<double>(qx) - ptTip.x, dy = static_cast<double>(qy) - ptTip.y;
    // Cosine and sine of 15 degrees. The two rear corners are the way back from the tip turned 15
    // degrees to either side; in the same example they are (81,5) and (81,-5).
    constexpr double c15 = 0.96593, s15 = 0.25882;
    pts[1] = POINT{RoundHalfAway(ptTip.x + c15 * dx + s15 * dy), RoundHalfAway(ptTip.y + c15 * dy - s15 * dx)};
    pts[2] = POINT{RoundHalfAway(ptTip.x + c15 * dx - s15 * dy), RoundHalfAway(ptTip.y + c15 * dy + s15 * dx)};
    return CPoint(qx, qy);
}

BOOL CDrawLine::IsShaftLeftOut(CPoint s, CPoint e, int nWidth)
{
    if (s == e) return TRUE;
    POINT pts[3];
    const CPoint q = ArrowHeadPoints(s, e, nWidth, pts);
    // The shaft goes when the head is longer than the whole line. At width 4 a line of 15 is left
    // out, while one of 20 still counts as having a shaft.
    return RoundHalfAway(Distance(s, e)) < RoundHalfAway(Distance(e, q));
}

CPoint CDrawLine::ComputeArrowEnds(CDC* pDC, CPoint ptFrom, CPoint ptTip)
{
    if (ptFrom == ptTip) return ptFrom;
    POINT pts[3];
    // The returned point is where the shaft must stop. Drawn on to the tip, a thick shaft would
    // show on both sides of the point. Without a DC only that point is worked out.
    const CPoint q = ArrowHeadPoints(ptFrom, ptTip, m_border.pen.lopnWidth.x, pts);
    if (pDC) {
        Gdiplus::Graphics graphics(pDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        Gdiplus::Color color;
        color.SetFromCOLORREF(IsColoringMode() ? 0 : m_border.pen.lopnColor);
        Gdiplus::SolidBrush brush(color);
        const Gdiplus::Point corners[3] = {{pts[0].x, pts[0].y}, {pts[1].x, pts[1].y}, {pts[2].x, pts[2].y}};
        graphics.FillPolygon(&brush, corners, 3, Gdiplus::FillModeAlternate);
    }
    return q;
}

void CDrawLine::DrawStyledLine(CDC* pDC)
{
    if (!pDC) return;
    const CPoint s = StartPoint(), e = EndPoint();
    // XOR means drag feedback. A plain stroke with the selected pen gives the same pixels each
    // time, so drawing it again removes it.
    if (pDC->GetROP2() == R2_XORPEN) {
        pDC->MoveTo(s);
        pDC->LineTo(e);
        return;
    }
    const int w = m_border.pen.lopnWidth.x;
    // Without a border (style 5) the line has no pen at all: no shaft and no heads.
    if (w <= 0 || m_border.pen.lopnStyle == kNoBorderStyle || m_nLineType >= kFirstEmptyType || m_nLineType < 0)
        return;

    CPoint from = s, to = e;
    bool bShaft = true;
    if (m_nLineType < kFirstWavyType) {
        const int heads = m_nLineType & 3;
        // Bit 1 puts a head at the start, with the end as the origin; bit 2 puts one at the end.
        // Each call paints its head at once, so the heads of a very short line still show when the
        // shaft is left out.
        if (heads & 1) from = ComputeArrowEnds(pDC, e, s);
        if (heads & 2) to = ComputeArrowEnds(pDC, s, e);
        if (heads && IsShaftLeftOut(s, e, w)) bShaft = false;
    }
    if (!bShaft) return;

    Gdiplus::Graphics graphics(pDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    // Works on a copy, so the coloring mode's solid black does not get into the object's own
    // border.
    BorderBlock block = m_border;
    if (IsColoringMode()) {
        block.pen.lopnStyle = 0;
        block.pen.lopnColor = 0;
        if (block.pen.lopnWidth.x == 0) block.pen.lopnWidth = POINT{1, 1};
    }
    std::unique_ptr<Gdiplus::Pen> pPen(CreateGdiplusPen(block));
    if (m_nRoundEnds)
        pPen->SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    else
        pPen->SetLineCap(Gdiplus::LineCapSquare, Gdiplus::LineCapSquare, Gdiplus::DashCapFlat);

    if (m_nLineType >= kFirstWavyType) {
        DrawWave(pDC, &graphics, pPen.get());
        return;
    }
    // GDI+ counts dash lengths in pen widths, so one table serves all widths: a dash of 4 and a
    // gap of 3 are 8 and 6 units at width 2.
    static const Gdiplus::REAL kDash[] = {4, 3};
    static const Gdiplus::REAL kDashDot[] = {4, 3, 1, 3};
    static const Gdiplus::REAL kDashDotDot[] = {4, 3, 1, 3, 1, 3};
    switch (m_nLineType / 4) {
    case 1: pPen->SetDashPattern(kDash, 2); break;
    case 2: pPen->SetDashPattern(kDashDot, 4); break;
    case 3: pPen->SetDashPattern(kDashDotDot, 6); break;
    default: break;
    }
    graphics.DrawLine(pPen.get(), from.x, from.y, to.x, to.y);
}

void CDrawLine::DrawWave(CDC*, void* pGraphicsVoid, void* pPenVoid)
{
    auto* pGraphics = static_cast<Gdiplus::Graphics*>(pGraphicsVoid);
    auto* pPen = static_cast<Gdiplus::Pen*>(pPenVoid);
    const CPoint s = StartPoint(), e = EndPoint();
    const double m = Distance(s, e);
    // A line without length has no direction: nothing to draw.
    if (!(m > 0.0) || m > kMaxWaveLength) return;
    // y grows downwards, so taking start minus end makes an upward line a positive angle. From
    // (0,0) to (30,-40) the length is 50 and the angle about 53 degrees. The arcsine covers only
    // lines running right, so lines running left are mirrored to 180 degrees minus the angle.
    double angle = std::asin((static_cast<double>(s.y) - e.y) / m);
    if (e.x < s.x) angle = kPi - angle;
    const int n = static_cast<int>(m + 0.5);
    // LineDDA visits as many pixels as the longer of the two axis distances, which is no more than
    // the length, so twice the rounded length is room enough.
    std::vector<POINT> points(static_cast<size_t>(2 * n));
    LineDdaState state;
    state.ptStart = s;
    state.nWidth = m_border.pen.lopnWidth.x;
    state.nAngle = static_cast<int>(angle * 180.0 / kPi);
    state.pPoints = points.data();
    state.nRoom = 2 * n;
    LineDDA(s.x, s.y, e.x, e.y, LineDdaWavePoint, reinterpret_cast<LPARAM>(&state));
    // A polyline needs at least two points, and a very short line can give fewer.
    if (state.nCount < 2) return;
    std::vector<Gdiplus::Point> pts;
    pts.reserve(static_cast<size_t>(state.nCount));
    for (int i = 0; i < state.nCount; ++i) pts.emplace_back(points[i].x, points[i].y);
    pGraphics->DrawLines(pPen, pts.data(), state.nCount);
}

void CDrawLine::DrawSegment(CDC* pDC, CPoint p1, CPoint p2)
{
    if (!pDC) return;
    const int nSaved = pDC->SaveDC();
    std::unique_ptr<CRgn> pRgn(GetSegmentRegion(pDC, p1, p2, TRUE));
    // RGN_AND narrows the clip already in place, so a stroke stays within both that clip and the
    // segment's region.
    if (pRgn) pDC->SelectClipRgn(pRgn.get(), RGN_AND);
    pDC->MoveTo(p1);
    pDC->LineTo(p2);
    pDC->RestoreDC(nSaved);
}

void CDrawLine::DrawTracker(CDC* pDC)
{
    if (!pDC) return;
    POINT pts[2] = {{m_position.left, m_position.top}, {m_position.right, m_position.bottom}};
    // The ends have to be converted while the page mapping is still set. After the switch to
    // MM_TEXT with zero origins, the 7 x 7 squares have the same pixel size at any zoom. Inverting
    // makes a second call wipe them off again.
    pDC->LPtoDP(pts, 2);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    for (const POINT& pt : pts) pDC->PatBlt(pt.x - 3, pt.y - 3, 7, 7, DSTINVERT);
    pDC->RestoreDC(nSaved);
}

// ---- moving and handles --------------------------------------------------------------------------

void CDrawLine::DrawMoveFeedback(CDC* pDC)
{
    // Sends DrawStyledLine down its plain branch. Calling this twice with the line in the same
    // place leaves the screen unchanged, which DrawFeedback depends on to erase the old line.
    pDC->SetROP2(R2_XORPEN);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    DrawStyledLine(pDC);
    if (pOld) pDC->SelectObject(pOld);
}

void CDrawLine::DrawFeedback(CDtpView* pView)
{
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc);
    DrawMoveFeedback(&dc);
}

BOOL CDrawLine::MoveTo(const CRect& position, CDtpView* pView, int)
{
    if (position == m_position) return TRUE;
    ReplacePosition(position, pView);
    return TRUE;
}

BOOL CDrawLine::Intersects(const CRect& rect)
{
    CRect q = rect;
    q.NormalizeRect();
    // Allows a margin of 4 around the rectangle, so a thin line can be hit without meeting it
    // exactly.
    q.InflateRect(4, 4);
    // The region is built in page units, the units the rectangle comes in.
    std::unique_ptr<CRgn> pRgn(GetSegmentRegion(nullptr, StartPoint(), EndPoint(), FALSE));
    return pRgn && pRgn->RectInRegion(&q);
}

void CDrawLine::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bConstrain)
{
    // Handle 1 is the start, and other numbers stand for the end. The opposite end stays put and
    // is the anchor for the constraint.
    const CPoint other = nHandle == 1 ? EndPoint() : StartPoint();
    CPoint moved(x, y);
    if (bConstrain) {
        const double dx = static_cast<double>(x) - other.x, dy = static_cast<double>(y) - other.y;
        // The line snaps to the axis it is closer to but keeps the pointer's full distance. With
        // the anchor at (0,0) and the pointer at (30,40), the end goes to (0,50). Equal distances
        // on both axes give a level line.
        const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (std::fabs(dx) < std::fabs(dy))
            moved = CPoint(other.x, y < other.y ? other.y - d : other.y + d);
        else
            moved = CPoint(x < other.x ? other.x - d : other.x + d, other.y);
    }
    CRect rect = m_position;
    if (nHandle == 1) {
        rect.left = moved.x;
        rect.top = moved.y;
    } else {
        rect.right = moved.x;
        rect.bottom = moved.y;
    }
    MoveTo(rect, pView, 0);
}

int CDrawLine::GetHandleCount() { return 2; }

CPoint CDrawLine::GetHandle(int nHandle) { return nHandle == 1 ? StartPoint() : EndPoint(); }

HCURSOR CDrawLine::GetHandleCursor(int) { return CGraphObj::GetHandleCursor(3); }

// ---- copies --------------------------------------------------------------------------------------

void CDrawLine::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    // The style is taken over only from another line; from other kinds just the common part is
    // copied.
    if (auto* pLine = dynamic_cast<CDrawLine*>(pOther); pLine && pLine != this) {
        m_nLineType = pLine->m_nLineType;
        m_nRoundEnds = pLine->m_nRoundEnds;
    }
}

CDtpObj* CDrawLine::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawLine(m_position);
    pClone->m_nLock = m_nLock;
    pClone->m_nLineType = m_nLineType;
    pClone->m_nRoundEnds = m_nRoundEnds;
    return FinishClone(pClone, pPage);
}

// ---- repaint area and thumbnails -----------------------------------------------------------------

CRect CDrawLine::GetInvalidRect(CRect* pRect, CDtpView* pView)
{
    const int w = m_border.pen.lopnWidth.x;
    CRect rect;
    if (m_nLineType < kFirstWavyType) {
        rect = CGraphObj::GetInvalidRect(nullptr, pView);
        const CPoint s = StartPoint(), e = EndPoint();
        if (s != e) {
            POINT pts[3];
            const CPoint q = ArrowHeadPoints(s, e, w, pts);
            const long long g = RoundHalfAway(Distance(s, e));
            const long long t = RoundHalfAway(Distance(e, q));
            // The head of a very short line sticks out past its other end. A line of 12 with a
            // head depth of 20 needs 8 more on each side, or traces of the head would stay on the
            // screen.
            if (g < t) rect = Grown(rect, t - g);
        }
    } else {
        rect = m_position;
        rect.NormalizeRect();
        // Half the pen plus the wave's amplitude, so for width 10 it is 5 + 2 + 5 = 12. It has to
        // follow LineWaveAmplitude: a taller wave without a larger margin would leave its crests
        // behind on repainting.
        const long long grow = static_cast<long long>(w) / 2 + w / 5 + 5;
        rect = Grown(rect, grow);
        if (pView) rect = RepaintRectOnView(rect, pView);
        GetRotatedBounds(&rect);
    }
    if (pRect) *pRect = rect;
    return rect;
}

void CDrawLine::DrawInRect(CDC* pDC, const CRect& target, BOOL bFill)
{
    if (!pDC) return;
    std::unique_ptr<CDrawLine> pClone(static_cast<CDrawLine*>(Clone(nullptr)));
    if (!pClone) return;
    pClone->m_pDocument = m_pDocument;
    // The ends already hold any finished turn, so the clone needs no angle of its own.
    pClone->m_nAngle = 0;
    const int a = m_border.pen.lopnWidth.x / 2;
    CRect inner = target;
    inner.NormalizeRect();
    // Leaves half the pen and 2 units more on each side, so that a thick line stays within the
    // target.
    inner.DeflateRect(a + 2, a + 2);
    CRect outer = target;
    outer.NormalizeRect();

    const CPoint s = StartPoint(), e = EndPoint();
    if (bFill) {
        pClone->m_position = CRect(inner.left, inner.top, inner.right, inner.bottom);
    } else {
        // The lower limit of 1 keeps level and upright lines from dividing by zero. A line
        // spanning 200 x 100 has ratio 2; in an inner area of 96 x 96 it fills the width and gets
        // a height of 48, centred in the target.
        const double u = std::max(1, std::abs(e.x - s.x)), v = std::max(1, std::abs(e.y - s.y));
        const double iw = std::max(1, inner.Width()), ih = std::max(1, inner.Height());
        const double r = std::fabs(u / v);
        int left, right, top, bottom;
        if (std::fabs(iw / ih) < r) {
            const int h = static_cast<int>(iw / r + 0.5);
            const int my = (outer.top + outer.bottom) / 2;
            left = inner.left;
            right = inner.right;
            top = my - h / 2;
            bottom = top + h;
        } else {
            const int wdt = static_cast<int>(r * ih + 0.5);
            const int mx = (outer.left + outer.right) / 2;
            top = inner.top;
            bottom = inner.bottom;
            left = mx - wdt / 2;
            right = left + wdt;
        }
        // The clone keeps its direction: the end that was further left (or higher) stays so.
        const int sx = s.x <= e.x ? left : right, ex = s.x <= e.x ? right : left;
        const int sy = s.y <= e.y ? top : bottom, ey = s.y <= e.y ? bottom : top;
        pClone->m_position = CRect(sx, sy, ex, ey);
    }
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRect clip = inner;
    // Widens the clip by half the pen again, since the ends lie right on the inner edge and the
    // stroke reaches beyond it.
    clip.InflateRect(a, a);
    pDC->IntersectClipRect(&clip);
    pClone->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// ---- turning and mirroring -----------------------------------------------------------------------

void CDrawLine::RotateBy(CPoint center, int nAngle)
{
    // Keeps the place before the turn. m_nAngle is left alone, because the turn goes straight into
    // the two ends.
    m_rectTracking = m_position;
    POINT pts[2] = {{m_position.left, m_position.top}, {m_position.right, m_position.bottom}};
    RotatePoints(pts, 2, center, nAngle);
    m_position = CRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
}

// The given centre is not used: the line is mirrored within its own box by swapping one pair of
// coordinates, so the box stays where it is. A nonzero nHorizontal swaps left and right, zero
// swaps top and bottom.
void CDrawLine::Flip(CPoint, int nHorizontal)
{
    m_rectTracking = m_position;
    if (nHorizontal)
        std::swap(m_position.left, m_position.right);
    else
        std::swap(m_position.top, m_position.bottom);
}

void CDrawLine::RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    const CPoint c((m_position.left + m_position.right) / 2, (m_position.top + m_position.bottom) / 2);
    const int alpha = AngleFromPoints(c, GetHandle(nHandle));
    const int beta = AngleFromPoints(c, CPoint(x, y));
    const CRect savedPos = m_position, savedTrack = m_rectTracking;
    const int nPrevious = m_nAngle;
    // The angle is the whole turn since the drag began, measured from the handle's unturned place.
    // With the handle at 10 degrees and the pointer at 40 it becomes 30, whatever it was at the
    // mouse move before.
    m_nAngle = beta - alpha;
    if (pView) {
        // Draws the line at the previous angle to erase it, then at the new one. The ends are put
        // back in between, or the second turn would add to the first.
        RotateBy(c, nPrevious);
        DrawFeedback(pView);
        m_position = savedPos;
        m_rectTracking = savedTrack;
        RotateBy(c, m_nAngle);
        DrawFeedback(pView);
    } else {
        UpdateAllViews();
        m_position = savedPos;
        m_rectTracking = savedTrack;
        RotateBy(c, m_nAngle);
        UpdateAllViews();
    }
    // The turned ends were needed only for drawing. With the original ones back, each mouse move
    // starts from the same points, so rounding does not build up and m_nAngle alone carries the
    // pending turn.
    m_position = savedPos;
    m_rectTracking = savedTrack;
    SetModifiedFlag();
}

// ---- web print -----------------------------------------------------------------------------------

void CDrawLine::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    int v[4] = {m_position.left, m_position.top, m_position.right, m_position.bottom};
    if (m_pDocument && m_pDocument->m_nDocKind == 2) {
        for (int i = 0; i < 4; i += 2) {
            // Documents of kind 2 scale the ends first and add the offset afterwards, so dx and dy
            // count as already scaled. The product is cut, not rounded: 101 at a scale of 0.5
            // gives 50.
            v[i] = static_cast<int>(v[i] * m_pDocument->m_dWebPrintScaleX);
            v[i + 1] = static_cast<int>(v[i + 1] * m_pDocument->m_dWebPrintScaleY);
        }
    }
    v[0] += dx;
    v[2] += dx;
    v[1] += dy;
    v[3] += dy;
    char line[96];
    WriteWebPrintLine(pFile, "[UGP]");
    WriteWebPrintLine(pFile, "KND=0");
    // The ends are written in drawing order, not as a sorted box, so the direction is kept. Four
    // ints take at most 51 characters with the key and commas, well within the buffer.
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", v[0], v[1], v[2], v[3]);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintLine(pFile, "PTC=2");
    std::snprintf(line, sizeof line, "PTS=%d,%d,%d,%d", v[0], v[1], v[2], v[3]);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "RDP=%d", m_nRoundEnds);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "LTP=%d", m_nLineType);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintCommon(pFile);
}

// The time is ignored, so a line looks the same in each frame.
void CDrawLine::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }
