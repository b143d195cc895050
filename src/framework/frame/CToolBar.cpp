/*
 * Keeps the buttons as a vector of records, lays them out, paints them and turns mouse clicks into
 * command messages. Changes that can move buttons end in Relayout; the layout pass then stores in
 * each record the rectangle that hit testing, invalidation and painting read. A press lives in
 * three places at once: m_iPressed, the TBBS_PRESSED bit and the mouse capture, and they have to
 * be cleared together. Command update handlers reach the buttons through a CCmdUI subclass that
 * rewrites style bits. Strips are cut at the image size current at that moment, so the size must
 * be set before the pictures.
 */
#include "framework/frame/CToolBar.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/frame/ToolBarTemplate.h"
#include "framework/listctrl/CImageList.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kFlatSeparatorWidth = 6;
constexpr QRgb kKeyColour = qRgb(192, 192, 192);

// Cuts a strip into images of the given size; without alpha, the key colour becomes clear.
std::vector<QImage> cutStrip(const QImage& strip, const CSize& size)
{
    std::vector<QImage> out;
    // The size test also protects the division by size.cx below.
    if (strip.isNull() || size.cx <= 0 || size.cy <= 0)
        return out;
    // In this format a pixel is one QRgb, which the scan line cast below relies on.
    QImage src = strip.convertToFormat(QImage::Format_ARGB32);
    // The original strip is asked, because the converted copy has an alpha channel in any case.
    if (!strip.hasAlphaChannel()) {
        for (int y = 0; y < src.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (kKeyColour & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    // Whole division drops an incomplete last picture: a strip 100 pixels wide cut at 16 gives 6
    // pictures and leaves 4 columns unused.
    const int n = src.width() / int(size.cx);
    out.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        out.push_back(src.copy(i * int(size.cx), 0, int(size.cx), int(size.cy)));
    return out;
}

// The picture of a disabled button drawn from its normal picture: the shape (the opaque,
// not light pixels) in white one pixel down and right, and in the shadow colour over it.
QImage embossed(const QImage& img)
{
    // One pixel larger each way, to hold the white copy that is shifted down and right.
    QImage out(img.width() + 1, img.height() + 1, QImage::Format_ARGB32);
    out.fill(0);
    const QRgb hi = qRgb(255, 255, 255);
    const QRgb sh = qRgb(GetRValue(barcolors::kShadow), GetGValue(barcolors::kShadow), GetBValue(barcolors::kShadow));
    auto shape = [&](int x, int y) {
        const QRgb p = img.pixel(x, y);
        // Grey must be below 192, so the key colour (grey exactly 192) and white stay out of the
        // shape, while a mid grey of 128 is in it.
        return qAlpha(p) >= 128 && qGray(p) < 192;
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (shape(x, y))
                out.setPixel(x + 1, y + 1, hi);
    // This pass must come second: where the two copies overlap, the shadow pixel has to win over
    // the white one.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (shape(x, y))
                out.setPixel(x, y, sh);
    return out;
}

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The toolbar kind of CCmdUI: acts on the button m_nIndex.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* m_pToolBar = nullptr;

    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // The other style bits are kept. When the result equals the old style, SetButtonStyle
        // returns early, so repeated updates cause no repaint.
        UINT nNewStyle = m_pToolBar->GetButtonStyle(int(m_nIndex)) & ~TBBS_DISABLED;
        if (!bOn)
            nNewStyle = (nNewStyle | TBBS_DISABLED) & ~TBBS_PRESSED; // a disabled button is never held down
        m_pToolBar->SetButtonStyle(int(m_nIndex), nNewStyle);
    }
    void SetCheck(int nCheck) override
    {
        // Both state bits are cleared first, so checked and indeterminate exclude each other; a
        // value other than 1 or 2 leaves the button unchecked.
        UINT nNewStyle = m_pToolBar->GetButtonStyle(int(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNewStyle |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNewStyle |= TBBS_INDETERMINATE;
        // A button that shows a check state behaves as a check button from now on.
        m_pToolBar->SetButtonStyle(int(m_nIndex), nNewStyle | TBBS_CHECKBOX);
    }
    // Shown as an ordinary check. The other buttons of a group are not touched here, so their own
    // handlers must clear them.
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(const CString&) override {}
};

} // namespace

CToolBar::CToolBar()
{
    // Create passes these borders on; a direct call of CreateEx replaces them with its rcBorders.
    m_cxLeftBorder = 4;
    m_cxRightBorder = 4;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The control style 0 leaves out TBSTYLE_FLAT, so a bar made this way draws raised edges on
    // its idle buttons.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // Style and borders are stored before the window is made, so a layout during creation already
    // finds them.
    m_dwCtrlStyle = dwCtrlStyle;
    m_cxLeftBorder = rcBorders.left;
    m_cyTopBorder = rcBorders.top;
    m_cxRightBorder = rcBorders.right;
    m_cyBottomBorder = rcBorders.bottom;
    return CreateBar(pParentWnd, dwStyle, nID);
}

void CToolBar::SetToolBarStyle(DWORD dwCtrlStyle)
{
    m_dwCtrlStyle = dwCtrlStyle;
    // Separators keep the width they got in SetButtons; only edges and separator lines follow the
    // new style.
    Relayout();
}

void CToolBar::Relayout()
{
    if (!m_hWnd)
        return;
    // A docked bar's size affects its neighbours, so the frame arranges everything; without a
    // docking frame the bar sizes only itself.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    else
        UpdateBarSize();
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // Too small a button is enlarged: 20 x 20 asked for with a 16 x 15 picture becomes 23 x 21.
    m_sizeButton = CSize(std::max(sizeButton.cx, sizeImage.cx + 7), std::max(sizeButton.cy, sizeImage.cy + 6));
    // Strips that are already cut keep their old picture size, so call this before setting them.
    m_sizeImage = sizeImage;
    Relayout();
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const ToolBarTemplate* tpl = ToolBarTemplate::Find(nIDResource);
    // An unknown id returns FALSE and leaves the bar as it was.
    return tpl ? LoadToolBar(*tpl) : FALSE;
}

BOOL CToolBar::LoadToolBar(const ToolBarTemplate& tpl)
{
    // The image size comes first because SetBitmap cuts by it. If the cut fails, the sizes and
    // pictures have changed but the old buttons remain.
    m_sizeImage = tpl.sizeImage;
    m_sizeButton = CSize(tpl.sizeImage.cx + 7, tpl.sizeImage.cy + 7);
    if (!SetBitmap(tpl.bitmap))
        return FALSE;
    return SetButtons(tpl.items.data(), int(tpl.items.size()));
}

BOOL CToolBar::SetBitmap(const QImage& strip)
{
    m_images = cutStrip(strip, m_sizeImage);
    if (m_hWnd)
        Invalidate();
    // A null strip succeeds and leaves no pictures; a strip too narrow for one picture fails, with
    // the earlier pictures already gone.
    return strip.isNull() || !m_images.empty();
}

BOOL CToolBar::SetBitmap(CBitmap* pBitmap)
{
    // Without a bitmap or an image in it the call fails and the present pictures stay.
    const QImage* pImage = pBitmap ? pBitmap->GetImage() : nullptr;
    return pImage ? SetBitmap(*pImage) : FALSE;
}

int CToolBar::GetImageCount() const
{
    return m_pImageList ? m_pImageList->GetImageCount() : int(m_images.size());
}

CImageList* CToolBar::SetImageList(CImageList* pList)
{
    CImageList* pOld = m_pImageList;
    m_pImageList = pList;
    // A repaint is enough: pictures are placed by m_sizeImage, not by the list, so no button
    // moves.
    if (m_hWnd)
        Invalidate();
    return pOld;
}

CImageList* CToolBar::SetDisabledImageList(CImageList* pList)
{
    CImageList* pOld = m_pDisabledImageList;
    m_pDisabledImageList = pList;
    if (m_hWnd)
        Invalidate();
    return pOld;
}

CImageList* CToolBar::SetHotImageList(CImageList* pList)
{
    CImageList* pOld = m_pHotImageList;
    m_pHotImageList = pList;
    if (m_hWnd)
        Invalidate();
    return pOld;
}

QImage CToolBar::Picture(int nSet, int nImage) const
{
    const CImageList* lists[] = {m_pImageList, m_pDisabledImageList, m_pHotImageList};
    const std::vector<QImage>* strips[] = {&m_images, &m_disabledImages, &m_hotImages};
    if (nSet < 0 || nSet > 2 || nImage < 0)
        return QImage();
    // A list replaces its strip completely: an index past the end of the list gives a null image
    // and does not fall back to the strip.
    if (const CImageList* pList = lists[nSet])
        return nImage < pList->GetImageCount() ? pList->GetImage(nImage) : QImage();
    const std::vector<QImage>& v = *strips[nSet];
    return size_t(nImage) < v.size() ? v[size_t(nImage)] : QImage();
}

void CToolBar::SetDisabledBitmap(const QImage& strip)
{
    m_disabledImages = cutStrip(strip, m_sizeImage);
    if (m_hWnd)
        Invalidate();
}

void CToolBar::SetHotBitmap(const QImage& strip)
{
    m_hotImages = cutStrip(strip, m_sizeImage);
    if (m_hWnd)
        Invalidate();
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Must run before the vector is cleared: the press refers to a button by index, and the
    // capture has to be let go.
    CancelPress();
    // Set directly instead of through SetHot, since the old index means nothing for the new
    // buttons.
    m_iHot = -1;
    m_buttons.clear();
    int iImage = 0;
    for (int i = 0; i < std::max(0, nIDCount); ++i) {
        Button b;
        if (lpIDArray) {
            b.nID = lpIDArray[i];
            if (b.nID == ID_SEPARATOR) {
                b.nStyle = TBBS_SEPARATOR;
                b.iImage = (m_dwCtrlStyle & TBSTYLE_FLAT) ? kFlatSeparatorWidth : kSeparatorWidth;
            } else {
                b.nStyle = TBBS_BUTTON;
                // Separators use up no picture: a button, a separator and a button get image 0, a
                // gap width and image 1.
                b.iImage = iImage++;
            }
        }
        m_buttons.push_back(b);
    }
    Relayout();
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins. Separators all share ID_SEPARATOR, so searching for that finds only
    // the first of them.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].nID : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = nIndex >= 0 && nIndex < GetCount() ? RECT(m_buttons[size_t(nIndex)].rect) : RECT{0, 0, 0, 0};
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[size_t(nIndex)];
    // Idle updates mostly set the style a button already has; leaving here avoids a repaint each
    // time.
    if (b.nStyle == nStyle)
        return;
    const UINT layoutBits = TBBS_SEPARATOR | TBBS_HIDDEN | TBBS_WRAPPED;
    // The exclusive or leaves the bits that differ. A change of the checked bit alone only
    // repaints, while a change of the hidden bit moves the buttons after it.
    const bool relayout = (b.nStyle ^ nStyle) & layoutBits;
    b.nStyle = nStyle;
    // Disabling the held button ends the press, so letting go of the mouse later sends no command.
    // The new style is stored first, because CancelPress clears the pressed bit in it.
    if ((nStyle & TBBS_DISABLED) && m_iPressed == nIndex)
        CancelPress();
    if (relayout)
        Relayout();
    else
        InvalidateButton(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        iImage = 0;
        return;
    }
    const Button& b = m_buttons[size_t(nIndex)];
    nID = b.nID;
    nStyle = b.nStyle;
    iImage = b.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[size_t(nIndex)];
    b.nID = nID;
    b.nStyle = nStyle;
    b.iImage = iImage;
    // Visibility, wrapping or a separator's width may have changed, so the bar is laid out without
    // comparing.
    Relayout();
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_buttons[size_t(nIndex)].text = lpszText ? CString(lpszText) : CString();
    // One text affects the whole bar, since ButtonSize gives all buttons the same size.
    Relayout();
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].text : CString();
}

// ---- layout -------------------------------------------------------------------------------------------

CSize CToolBar::ButtonSize() const
{
    // Fits the widest text and adds a text line to the height. With a 23 x 22 button, a text 40
    // wide and a font 13 high, the result is 48 x 37. Texts of hidden buttons count too.
    CSize size = m_sizeButton;
    bool anyText = false;
    int cxText = 0;
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    const QFontMetrics fm(font);
    for (const Button& b : m_buttons) {
        if (!b.text.isEmpty()) {
            anyText = true;
            cxText = std::max(cxText, int(fm.horizontalAdvance(b.text)));
        }
    }
    if (anyText) {
        size.cx = std::max(int(size.cx), cxText + 8);
        size.cy += fm.height() + 2;
    }
    return size;
}

CSize CToolBar::LayoutButtons(bool bHorz, bool bApply)
{
    const CSize sizeButton = ButtonSize();
    // Docked at a side, every button is a row of its own unless the wraps are fixed.
    const bool fixedWraps = (m_dwStyle & CBRS_SIZE_FIXED) != 0;
    const bool column = !bHorz && !fixedWraps;
    CRect inside(0, 0, 0, 0);
    // Insetting an empty rectangle gives the offset of the first button and a negative size. With
    // insets of 4 left and 4 right, Width() is -8, so subtracting it at the end turns a 46 wide
    // row into a 54 wide bar.
    CalcInsideRect(inside, bHorz);
    const int x0 = inside.left;
    const int y0 = inside.top;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int width = 0;
    for (Button& b : m_buttons) {
        // A hidden button takes no space, and skipping it here means that its TBBS_WRAPPED bit
        // breaks no row.
        if (b.nStyle & TBBS_HIDDEN) {
            if (bApply)
                b.rect = CRect(0, 0, 0, 0);
            continue;
        }
        int cx = int(sizeButton.cx);
        int cy = int(sizeButton.cy);
        if (b.nStyle & TBBS_SEPARATOR) {
            // A width of zero or less falls back to the standard gap. The gap runs along the bar:
            // it is the height in a column and the width in a row.
            const int gap = b.iImage > 0 ? b.iImage : kSeparatorWidth;
            if (column)
                cy = gap;
            else
                cx = gap;
        }
        if (bApply)
            b.rect = CRect(x0 + x, y0 + y, x0 + x + cx, y0 + y + cy);
        x += cx;
        rowHeight = std::max(rowHeight, cy);
        width = std::max(width, x);
        // With fixed wraps, three 23 x 22 buttons of which the second is wrapped give rows of two
        // and one, 46 x 44 before the borders.
        const bool wrap = column || (fixedWraps && (b.nStyle & TBBS_WRAPPED));
        if (wrap) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
    }
    // Adds the last, unfinished row; after a wrap on the last button rowHeight is 0 and nothing is
    // added.
    const int height = y + rowHeight;
    return CSize(width - inside.Width(), height - inside.Height());
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Rectangles are stored only when the orientation asked about is the one the bar has now.
    // Measuring the other one must not disturb the rectangles used for clicks and painting.
    CSize size = LayoutButtons(bHorz != FALSE, (bHorz != FALSE) == (IsHorizontal() != FALSE));
    // Only the size along the bar is stretched; the buttons stay where LayoutButtons put them.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The length is ignored: rows break at the wrapped buttons, not at a width that is offered.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

int CToolBar::HitTest(CPoint point) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        // The flag is tested as well as the rectangle, because a button hidden just now may still
        // hold its old one.
        if (!(b.nStyle & TBBS_HIDDEN) && b.rect.PtInRect(point))
            return int(i);
    }
    return -1;
}

UINT CToolBar::HitTestCommand(CPoint point) const
{
    const int i = HitTest(point);
    // A disabled button still reports its id; a separator or a miss gives 0.
    return i >= 0 && !IsSeparator(i) ? m_buttons[size_t(i)].nID : 0;
}

bool CToolBar::IsEnabledButton(int i) const
{
    // The range test comes first, since IsSeparator indexes without checking and HitTest may hand
    // in -1.
    return i >= 0 && i < GetCount() && !IsSeparator(i) && !(m_buttons[size_t(i)].nStyle & (TBBS_DISABLED | TBBS_HIDDEN));
}

void CToolBar::InvalidateButton(int i)
{
    if (!m_hWnd || i < 0 || i >= GetCount())
        return;
    const CRect rc = m_buttons[size_t(i)].rect;
    InvalidateRect(&rc);
}

// ---- command update --------------------------------------------------------------------------------

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pToolBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    // The count is read again on each pass, so a handler that shortens the button list cannot lead
    // the loop past its end.
    for (int i = 0; i < GetCount(); ++i) {
        if (IsSeparator(i))
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = m_buttons[size_t(i)].nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- mouse -------------------------------------------------------------------------------------------

void CToolBar::SetHot(int i)
{
    if (i == m_iHot)
        return;
    // Both the old and the new button need a repaint; InvalidateButton ignores -1.
    InvalidateButton(m_iHot);
    m_iHot = i;
    InvalidateButton(m_iHot);
    // Windows drops leave tracking once the leave message has been sent, so it is requested again
    // for each new hot button.
    if (m_iHot >= 0)
        TrackMouseEvent(TME_LEAVE);
}

void CToolBar::CancelPress()
{
    if (m_iPressed < 0)
        return;
    const int i = m_iPressed;
    // Cleared before the capture is released: the release can call OnCaptureChanged, which must
    // find no press left to end.
    m_iPressed = -1;
    if (i < GetCount()) {
        m_buttons[size_t(i)].nStyle &= ~TBBS_PRESSED;
        InvalidateButton(i);
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int i = HitTest(point);
    // Gaps, separators and disabled buttons leave the press to the base class.
    if (!IsEnabledButton(i)) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_iPressed = i;
    m_buttons[size_t(i)].nStyle |= TBBS_PRESSED;
    InvalidateButton(i);
    // With the capture, moves and the release still arrive when the mouse has left the bar.
    SetCapture();
}

// The second press of a fast double click arrives as this message; handled as a press, it makes
// two quick clicks count as two.
void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    const int i = HitTest(point);
    if (m_iPressed >= 0) {
        Button& b = m_buttons[size_t(m_iPressed)];
        const bool inside = i == m_iPressed;
        // The held button pops up when the mouse slides off and sinks again when it returns; the
        // bit flips only when it disagrees with the position. No other button turns hot meanwhile.
        if (inside != ((b.nStyle & TBBS_PRESSED) != 0)) {
            b.nStyle ^= TBBS_PRESSED;
            InvalidateButton(m_iPressed);
        }
    } else {
        SetHot(IsEnabledButton(i) ? i : -1);
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_iPressed < 0) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    // Copied because CancelPress resets m_iPressed.
    const int i = m_iPressed;
    const bool inside = HitTest(point) == i;
    CancelPress();
    // The button is tested again, as its style may have changed while it was held.
    if (!inside || !IsEnabledButton(i))
        return;
    Button& b = m_buttons[size_t(i)];
    // Compared as a whole, since a plain bit test would also match a button with only part of the
    // mask. It must precede the check box test, which could match group buttons too.
    if ((b.nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
        // One checked button in the run of group buttons around it.
        int first = i;
        // With group buttons at 3 to 5 and a click on 4, this goes back to 3 and the next loop
        // visits 3, 4 and 5. Any other button, such as a separator, ends the run.
        while (first > 0 && (m_buttons[size_t(first - 1)].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP)
            --first;
        for (int k = first; k < GetCount() && (m_buttons[size_t(k)].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP; ++k)
            if (k != i && (m_buttons[size_t(k)].nStyle & TBBS_CHECKED)) {
                m_buttons[size_t(k)].nStyle &= ~TBBS_CHECKED;
                InvalidateButton(k);
            }
        // Set, not toggled: clicking the checked button of a group leaves it checked.
        b.nStyle |= TBBS_CHECKED;
    } else if (b.nStyle & TBBS_CHECKBOX) {
        b.nStyle ^= TBBS_CHECKED;
    }
    InvalidateButton(i);
    // Taken before sending, because the handler runs inside SendMessage and may rebuild m_buttons;
    // b must not be used after that.
    const UINT nID = b.nID;
    if (CWnd* pTarget = GetCommandTarget())
        pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(int(nID), BN_CLICKED), LPARAM(m_hWnd.toParam()));
}

void CToolBar::OnMouseLeave()
{
    // The hot button stays during a press; the next mouse move after the release sets it anew.
    if (m_iPressed < 0)
        SetHot(-1);
    CControlBar::OnMouseLeave();
}

void CToolBar::OnCaptureChanged(CWnd* pWnd)
{
    // Something else took the capture, so the press ends without a command. CancelPress is not
    // used, as there is no capture left to release.
    if (pWnd != this && m_iPressed >= 0) {
        const int i = m_iPressed;
        m_iPressed = -1;
        if (i < GetCount()) {
            m_buttons[size_t(i)].nStyle &= ~TBBS_PRESSED;
            InvalidateButton(i);
        }
    }
    CControlBar::OnCaptureChanged(pWnd);
}

// ---- painting ------------------------------------------------------------------------------------------

void CToolBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    const bool horz = IsHorizontal();
    // Must match the column rule in LayoutButtons, or the lines would run the wrong way across
    // their gaps.
    const bool column = !horz && !(m_dwStyle & CBRS_SIZE_FIXED);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[size_t(i)];
        if (b.nStyle & TBBS_HIDDEN)
            continue;
        if (b.nStyle & TBBS_SEPARATOR) {
            if (!(m_dwCtrlStyle & TBSTYLE_FLAT))
                continue;
            // An etched line across the gap.
            if (column) {
                // Centres the two lines: a gap 6 high starting at 40 gets them at 42 and 43.
                const int y = b.rect.top + b.rect.Height() / 2 - 1;
                pDC->FillSolidRect(b.rect.left + 2, y, b.rect.Width() - 4, 1, barcolors::kShadow);
                pDC->FillSolidRect(b.rect.left + 2, y + 1, b.rect.Width() - 4, 1, barcolors::kHighlight);
            } else {
                const int x = b.rect.left + b.rect.Width() / 2 - 1;
                pDC->FillSolidRect(x, b.rect.top + 2, 1, b.rect.Height() - 4, barcolors::kShadow);
                pDC->FillSolidRect(x + 1, b.rect.top + 2, 1, b.rect.Height() - 4, barcolors::kHighlight);
            }
            continue;
        }
        DrawButton(pDC, i, b.rect);
    }
}

void CToolBar::DrawButton(CDC* pDC, int nIndex, const CRect& rect)
{
    const Button& b = m_buttons[size_t(nIndex)];
    const bool disabled = (b.nStyle & TBBS_DISABLED) != 0;
    const bool pressed = (b.nStyle & TBBS_PRESSED) != 0;
    const bool checked = (b.nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE)) != 0;
    const bool hot = nIndex == m_iHot && !disabled;
    const bool flat = (m_dwCtrlStyle & TBSTYLE_FLAT) != 0;
    const bool sunken = pressed || checked;

    QImage* surface = pDC->GetSurface();
    if (!surface)
        return;
    // A checked button that is not held down shows a light dither.
    if (checked && !pressed) {
        // The block ends this painter before Draw3dRect and the second painter draw on the image,
        // since a QImage takes one active painter at a time.
        QPainter p(surface);
        const QRect r(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2);
        p.fillRect(r, qcolor(barcolors::kHighlight));
        if (!hot)
            p.fillRect(r, QBrush(qcolor(barcolors::kFace), Qt::Dense4Pattern));
    }
    // Edges.
    if (flat) {
        if (sunken)
            pDC->Draw3dRect(&rect, barcolors::kShadow, barcolors::kHighlight);
        else if (hot)
            pDC->Draw3dRect(&rect, barcolors::kHighlight, barcolors::kShadow);
    } else if (sunken) {
        pDC->Draw3dRect(&rect, barcolors::kDarkShadow, barcolors::kHighlight);
        CRect in = rect;
        in.DeflateRect(1, 1);
        pDC->Draw3dRect(&in, barcolors::kShadow, barcolors::kFace);
    } else {
        pDC->Draw3dRect(&rect, barcolors::kHighlight, barcolors::kDarkShadow);
        CRect in = rect;
        in.DeflateRect(1, 1);
        pDC->Draw3dRect(&in, barcolors::kFace, barcolors::kShadow);
    }

    // The picture, then the text under it.
    const bool anyText =
        std::any_of(m_buttons.begin(), m_buttons.end(), [](const Button& x) { return !x.text.isEmpty(); });
    // Space for text is kept on all buttons as soon as one has text, so the pictures stay in line.
    const int textHeight = anyText ? QFontMetrics(GetWidget()->font()).height() + 2 : 0;
    const int offset = sunken ? 1 : 0;
    // A 16 wide picture in a 23 wide button starts 3 pixels in, or 4 when sunken, which makes it
    // move with the press.
    const int ix = rect.left + (rect.Width() - int(m_sizeImage.cx)) / 2 + offset;
    const int iy = rect.top + (rect.Height() - textHeight - int(m_sizeImage.cy)) / 2 + offset;
    QPainter p(surface);
    QImage picture;
    if (disabled) {
        picture = Picture(1, b.iImage);
        // Without a disabled picture the normal one is embossed; if that is missing too, nothing
        // is drawn.
        if (picture.isNull() && !(picture = Picture(0, b.iImage)).isNull())
            picture = embossed(picture);
    } else if (hot) {
        picture = Picture(2, b.iImage);
    }
    // Serves normal buttons and hot ones without a hot picture; a disabled button has already
    // tried the normal set.
    if (picture.isNull() && !disabled)
        picture = Picture(0, b.iImage);
    if (!picture.isNull())
        p.drawImage(ix, iy, picture);
    if (!b.text.isEmpty()) {
        p.setFont(GetWidget()->font());
        const QRect tr(rect.left + offset, iy + int(m_sizeImage.cy) + 1, rect.Width(), textHeight);
        // The same relief as in embossed: the light copy one pixel down and right first, then the
        // shadow text over it.
        if (disabled) {
            p.setPen(qcolor(barcolors::kHighlight));
            p.drawText(tr.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, b.text);
        }
        p.setPen(qcolor(disabled ? barcolors::kShadow : barcolors::kText));
        p.drawText(tr, Qt::AlignHCenter | Qt::AlignTop, b.text);
    }
}
