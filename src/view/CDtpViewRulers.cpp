// The editing view's marks around and on the page: the two rulers with their mouse lines,
// the fold lines of folded documents and the mask around a CD label's disc.
#include "view/CDtpView.h"

#include "settings/CurrentDocumentKind.h"
#include "controls/DibHelpers.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CCmdUI.h"
#include "resources/RulerDigitStrip.h"
#include "view/ViewHost.h"

#include <QImage>

#include <string>

namespace {

constexpr int kRulerWidth = 19;     // a bar's thickness, and the most it keeps off the page
// With numbers on every twentieth tick, they fall 100 pixels apart.
constexpr int kTickStep = 5;        // pixels between ticks at scale 1.0
constexpr int kShortTick = 5;
constexpr int kMiddleTick = 7;      // every tenth tick
constexpr int kNumberEvery = 20;    // ticks between numbers (a full-height tick)
constexpr int kScaleOne = 2;        // the scale code of 1.0, the only one the rulers use
constexpr int kDigitStepDown = 8;   // digits of the vertical bar's numbers, top to top
constexpr UINT IDS_SHOW_RULERS = 33861;
constexpr UINT IDS_HIDE_RULERS = 33862;

// a below 1 becomes 0, above the bar's thickness the thickness.
int ClampMargin(int a)
{
    if (a < 1)
        return 0;
    return a > kRulerWidth ? kRulerWidth : a;
}

// Light on the top and left edges, dark on the right and bottom ones.
void DrawRaisedFrame(CDC* pDC, const CRect& rc)
{
    // One path runs round the frame: up the left side and along the top with the light pen, then
    // down the right side and back along the bottom with the dark one. LineTo moves the current
    // position, so the order of the calls matters.
    pDC->SelectStockObject(WHITE_PEN);
    pDC->MoveTo(rc.left, rc.bottom - 1);
    pDC->LineTo(rc.left, rc.top);
    pDC->LineTo(rc.right - 1, rc.top);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->LineTo(rc.right - 1, rc.bottom - 1);
    pDC->LineTo(rc.left, rc.bottom - 1);
}

// Ticks 1, 2 ... below this count are drawn on a bar of length nLength.
int TickLimit(int nLength)
{
    // A length of 100 gives int(20.998 + 0.5) - 1 = 20, so the last tick is number 19, at pixel
    // 95. Very short or negative lengths give 0 or less, and the tick loops don't run.
    return int((nLength + 4.99) / kTickStep + 0.5) - 1;
}

int TickLength(int i, int nBarThickness)
{
    // Tested first because multiples of 20 are also multiples of 10.
    if (i % kNumberEvery == 0)
        return nBarThickness;
    return i % 10 == 0 ? kMiddleTick : kShortTick;
}

// The digit strip in a memory DC compatible with pDC, for the length of one number.
class DigitStripDC {
public:
    explicit DigitStripDC(CDC* pDC)
    {
        const QImage strip = BitmapResources::Lookup(IDB_RULER_DIGITS);
        // Any step that fails leaves m_bReady false, so the callers draw no number and the
        // destructor has nothing to undo.
        if (strip.isNull() || !m_bitmap.CreateFromImage(strip) || !m_dc.CreateCompatibleDC(pDC))
            return;
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_bReady = true;
    }
    ~DigitStripDC()
    {
        // The bitmap has to leave the memory DC before either is destroyed, as GDI won't delete a
        // bitmap that is still selected.
        if (m_bReady)
            m_dc.SelectObject(m_pOld);
    }
    DigitStripDC(const DigitStripDC&) = delete;
    DigitStripDC& operator=(const DigitStripDC&) = delete;

    bool Ready() const { return m_bReady; }
    CDC* Get() { return &m_dc; }

private:
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
    bool m_bReady = false;
};

// The digits of value + 0.005, truncated.
std::string RulerNumberText(float fValue)
{
    // The small addend keeps a float just under a whole number from losing one: 99.996 still
    // prints as 100.
    return std::to_string(int(double(fValue) + 0.005));
}

} // namespace

// Expects pDC with its mapping already prepared and leaves it in MM_TEXT. The two bar rectangles
// are stored in members, because TrackRulerMarkers later draws its lines inside them.
void CDtpView::DrawRulers(CDC* pDC, BOOL bHorizontal, BOOL bVertical)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!m_bShowRulers || !pDC || !pPage)
        return;
    // The ruler space: MM_TEXT on the prepared origins, one unit one pixel.
    CRect page(0, 0, pPage->m_nWidth, pPage->m_nHeight);
    // The page goes to device pixels under the incoming mapping and comes back under MM_TEXT.
    // Switching the mode before this call would lose the zoomed size.
    pDC->LPtoDP(&page);
    pDC->SetMapMode(MM_TEXT);
    pDC->DPtoLP(&page);
    page.NormalizeRect();
    CRect client;
    GetClientRect(&client);
    pDC->DPtoLP(&client);

    // Each bar keeps off the page by half the free margin, at most its own thickness.
    const int a = ClampMargin((client.Width() - page.Width()) / 2);
    const int b = ClampMargin((client.Height() - page.Height()) / 2);
    // With a client 20 pixels wider than the page, a is 10, and the upright bar covers 9 pixels of
    // the page. With 38 or more to spare it lies wholly outside, and with none it lies fully on
    // the page.
    m_rcHRuler.SetRect(page.left - a, page.top - b, page.right - 1, page.top - b + kRulerWidth);
    m_rcVRuler.SetRect(page.left - a, page.top - b, page.left - a + kRulerWidth, page.bottom - 1);
    CRect corner;
    corner.IntersectRect(m_rcHRuler, m_rcVRuler);

    CBrush face;
    face.CreateStockObject(LTGRAY_BRUSH);
    if (bHorizontal) {
        pDC->FillRect(&m_rcHRuler, &face);
        DrawRaisedFrame(pDC, m_rcHRuler);
        DrawRaisedFrame(pDC, corner);
        // The scale starts after the corner square. At the full margin of 19 this is exactly the
        // page's left edge, so the numbers count screen pixels from there.
        m_rcHRuler.left += kRulerWidth;
        DrawHRulerTicks(pDC, m_rcHRuler, kScaleOne);
    }
    if (bVertical) {
        pDC->FillRect(&m_rcVRuler, &face);
        DrawRaisedFrame(pDC, m_rcVRuler);
        // The corner is framed again because filling this bar has just painted over it.
        DrawRaisedFrame(pDC, corner);
        m_rcVRuler.top += kRulerWidth;
        DrawVRulerTicks(pDC, m_rcVRuler, kScaleOne);
    }
}

void CDtpView::DrawHRulerTicks(CDC* pDC, const CRect& rcBar, int nScale)
{
    if (nScale != kScaleOne)
        return;
    const int nLimit = TickLimit(rcBar.right - rcBar.left);
    for (int i = 1; i < nLimit; ++i) {
        const int x = rcBar.left + kTickStep * i;
        if (x < rcBar.left || x >= rcBar.right)
            continue;
        const int nLength = TickLength(i, rcBar.Height());
        // Engraved: a dark line beside a light one, up from the edge facing the page.
        pDC->SelectStockObject(BLACK_PEN);
        pDC->MoveTo(x - 1, rcBar.bottom - 1);
        // LineTo leaves out its end point, so a full-height tick stops one pixel short of the
        // bar's top edge and keeps the frame line there.
        pDC->LineTo(x - 1, rcBar.bottom - nLength);
        pDC->SelectStockObject(WHITE_PEN);
        pDC->MoveTo(x, rcBar.bottom - 1);
        pDC->LineTo(x, rcBar.bottom - nLength);
        if (i % kNumberEvery == 0)
            DrawHRulerNumber(pDC, x + 3, rcBar.top + 2, float(kTickStep * i), rcBar.right);
    }
}

// The same scheme as the horizontal bar with the axes swapped: ticks grow leftwards from the right
// edge, and numbers sit just below their tick.
void CDtpView::DrawVRulerTicks(CDC* pDC, const CRect& rcBar, int nScale)
{
    if (nScale != kScaleOne)
        return;
    const int nLimit = TickLimit(rcBar.bottom - rcBar.top);
    for (int i = 1; i < nLimit; ++i) {
        const int y = rcBar.top + kTickStep * i;
        if (y < rcBar.top || y >= rcBar.bottom)
            continue;
        const int nLength = TickLength(i, rcBar.Width());
        pDC->SelectStockObject(BLACK_PEN);
        pDC->MoveTo(rcBar.right - 1, y - 1);
        pDC->LineTo(rcBar.right - nLength, y - 1);
        pDC->SelectStockObject(WHITE_PEN);
        pDC->MoveTo(rcBar.right - 1, y);
        pDC->LineTo(rcBar.right - nLength, y);
        if (i % kNumberEvery == 0)
            DrawVRulerNumber(pDC, rcBar.left + 2, y + 3, float(kTickStep * i), rcBar.bottom);
    }
}

// Draws from left to right and stops at the first digit that would pass nRight, so a number near
// the bar's end may show only its leading digits.
void CDtpView::DrawHRulerNumber(CDC* pDC, int x, int y, float fValue, int nRight)
{
    DigitStripDC strip(pDC);
    if (!strip.Ready())
        return;
    for (const char c : RulerNumberText(fValue)) {
        if (x + kRulerDigitWidth > nRight)
            break;
        if (c >= '0' && c <= '9')
            DrawRulerDigit(pDC, strip.Get(), x, y, c - '0');
        x += kRulerDigitWidth;
    }
}

// Stacks the digits from top to bottom, upright and not rotated, and stops before one that would
// pass nBottom.
void CDtpView::DrawVRulerNumber(CDC* pDC, int x, int y, float fValue, int nBottom)
{
    DigitStripDC strip(pDC);
    if (!strip.Ready())
        return;
    for (const char c : RulerNumberText(fValue)) {
        if (y + kRulerDigitHeight > nBottom)
            break;
        if (c >= '0' && c <= '9')
            DrawRulerDigit(pDC, strip.Get(), x, y, c - '0');
        y += kDigitStepDown;
    }
}

void CDtpView::DrawRulerDigit(CDC* pDC, CDC* pStripDC, int x, int y, int nDigit)
{
    // The strip holds the digits side by side from 0, so digit 3 is copied from three digit widths
    // in.
    pDC->BitBlt(x, y, kRulerDigitWidth, kRulerDigitHeight, pStripDC, kRulerDigitWidth * nDigit, 0, SRCCOPY);
}

// Moves the mouse lines by inverting pixels: first the old line is inverted away, then the new one
// is drawn and its position kept for the next call. A pointer outside a bar's range only removes
// that bar's line.
void CDtpView::TrackRulerMarkers(CDC* pDC, CPoint point)
{
    if (!m_bShowRulers || !pDC)
        return;
    pDC->SetMapMode(MM_TEXT);
    // Puts the point into the same pixel space in which DrawRulers stored the bar rectangles, so
    // the two can be compared.
    pDC->DPtoLP(&point);
    const int nOldRop = pDC->SetROP2(R2_NOT);
    CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);

    // Drawing a line again inverts it back.
    if (m_bHMarker) {
        pDC->MoveTo(m_nHMarkerX, m_rcHRuler.top);
        pDC->LineTo(m_nHMarkerX, m_rcHRuler.bottom);
    }
    if (point.x >= m_rcHRuler.left && point.x <= m_rcHRuler.right) {
        pDC->MoveTo(point.x, m_rcHRuler.top);
        pDC->LineTo(point.x, m_rcHRuler.bottom);
        m_bHMarker = TRUE;
        m_nHMarkerX = point.x;
    } else {
        m_bHMarker = FALSE;
    }

    if (m_bVMarker) {
        pDC->MoveTo(m_rcVRuler.left, m_nVMarkerY);
        pDC->LineTo(m_rcVRuler.right, m_nVMarkerY);
    }
    if (point.y >= m_rcVRuler.top && point.y <= m_rcVRuler.bottom) {
        pDC->MoveTo(m_rcVRuler.left, point.y);
        pDC->LineTo(m_rcVRuler.right, point.y);
        m_bVMarker = TRUE;
        m_nVMarkerY = point.y;
    } else {
        m_bVMarker = FALSE;
    }

    if (pOldPen)
        pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

void CDtpView::UpdateRulerMarkers(CPoint point)
{
    if (!m_bShowRulers || !GetSafeHwnd() || !GetCurrentPage())
        return;
    CClientDC dc(this);
    // Sets the view's origins on the fresh DC, which the conversion of the point in
    // TrackRulerMarkers depends on.
    OnPrepareDC(&dc, nullptr);
    TrackRulerMarkers(&dc, point);
}

// Draws the folds of page nPage, or of the current page if the document doesn't have that one. An
// nType not listed in the switch draws nothing, and the result is 1 in each case.
int CDtpView::DrawFoldLines(CDC* pDC, int nType, int nPage)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
    if (!pPage)
        pPage = GetCurrentPage();
    if (!pDC || !pPage)
        return 1;
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    // Draws an upright line at x over the full page height; its counterpart below draws a level
    // line at y over the full width.
    auto across = [&](int x) {
        pDC->MoveTo(x, 0);
        pDC->LineTo(x, h);
    };
    auto down = [&](int y) {
        pDC->MoveTo(0, y);
        pDC->LineTo(w, y);
    };

    CPen pen;
    // Page 0 gets solid black folds and the others dotted red ones. GDI draws a pen of width 0 one
    // pixel wide at any zoom, which the dotted style needs.
    if (nPage == 0)
        pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    else
        pen.CreatePen(PS_DOT, 0, RGB(192, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    switch (nType) {
    case 2:
        if (g_nLayoutVariant)
            across(w / 2);
        else
            down(h / 2);
        break;
    case 4:
        down(h / 2);
        across(w / 2);
        break;
    case 6:
        // The longer side is folded in three and the shorter in two. Taking the second fold as w -
        // w / 3 keeps the outer panels equal: a width of 100 folds at 33 and 67.
        if (w >= h) {
            down(h / 2);
            across(w / 3);
            across(w - w / 3);
        } else {
            across(w / 2);
            down(h / 3);
            down(h - h / 3);
        }
        break;
    case 9:
        across(w / 3);
        across(w - w / 3);
        down(h / 3);
        down(h - h / 3);
        break;
    default:
        break;
    }
    // The pen is a local object, so it must be out of the DC before it is destroyed.
    pDC->SelectObject(pOldPen);
    return 1;
}

// Paints over what lies outside the printable ring of a CD label, and does nothing for other
// documents or when either circle is absent. The narrowed clip is still set on pDC at return, so
// later drawing there is confined to it too.
void CDtpView::PaintCdMask(CDC* pDC, CWnd* pMainWnd, const CRect& rcPage)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDC || !pDoc || pDoc->m_nDocKind != CDtpDocument::kindCdLabel)
        return;
    CDrawRect* pDisc = pDoc->GetCdOuterCircle();
    CDrawRect* pHole = pDoc->GetCdHoleCircle();
    if (!pDisc || !pHole)
        return;
    CRect page(rcPage), disc(pDisc->m_position), hole(pHole->m_position);
    // Clip regions are measured in device units, unlike the rectangles, so these are converted
    // first. Normalizing covers a mapping that flips an axis.
    pDC->LPtoDP(&page);
    pDC->LPtoDP(&disc);
    pDC->LPtoDP(&hole);
    page.NormalizeRect();
    disc.NormalizeRect();
    hole.NormalizeRect();
    // The clip becomes the page outside the disc, plus the hole.
    CRgn rgnPage, rgnRing, rgnHole;
    rgnPage.CreateRectRgnIndirect(&page);
    rgnRing.CreateEllipticRgnIndirect(&disc);
    rgnHole.CreateEllipticRgnIndirect(&hole);
    // The ring is the disc without its hole. Taking it out of the page clip below therefore leaves
    // the hole paintable along with the outside.
    rgnRing.CombineRgn(&rgnRing, &rgnHole, RGN_DIFF);
    pDC->SelectClipRgn(&rgnPage, RGN_AND);
    pDC->SelectClipRgn(&rgnRing, RGN_DIFF);

    // The workspace picture, tiled from the page origin at its screen size, or grey. Surfaces
    // are 32-bit, so the main window's palette plays no part.
    auto* pHost = dynamic_cast<ViewHost*>(pMainWnd);
    HDIB hDib = pHost ? pHost->WorkspaceDib() : nullptr;
    const int cx = DIBWidth(hDib);
    const int cy = DIBHeight(hDib);
    const float fZoom = m_fZoom > 0.0f ? m_fZoom : 1.0f;
    // Dividing by the zoom cancels the enlargement by the mapping: a picture 200 pixels wide at
    // zoom 2 takes 100 page units.
    const int tileW = int(float(cx) / fZoom);
    const int tileH = int(float(cy) / fZoom);
    // The size test also protects the loops below, which would never advance with a step of 0, as
    // when a 3 pixel picture is shown at zoom 4.
    if (!hDib || tileW <= 0 || tileH <= 0) {
        pDC->FillSolidRect(&rcPage, RGB(128, 128, 128));
        return;
    }
    const CRect source(0, 0, cx, cy);
    for (int x = rcPage.left; x < rcPage.right; x += tileW) {
        for (int y = rcPage.top; y < rcPage.bottom; y += tileH) {
            CRect tile(x, y, x + tileW, y + tileH);
            // Neighbouring tiles overlap by a unit on each side, so rounding in the mapping can't
            // open gaps between them.
            tile.InflateRect(1, 1);
            PaintDIB(pDC, &tile, hDib, &source, nullptr);
        }
    }
}

void CDtpView::OnViewRulers()
{
    m_bShowRulers = !m_bShowRulers;
    Invalidate(TRUE);
    // The scroll sizes are left alone while the window is minimized.
    if (!IsIconic())
        UpdateScrollSizes();
}

void CDtpView::OnUpdateViewRulers(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    CString text;
    // The caption names what the command will do next, so it offers to hide the rulers while they
    // are shown.
    text.LoadString(m_bShowRulers ? IDS_HIDE_RULERS : IDS_SHOW_RULERS);
    pCmdUI->SetText(text);
}
