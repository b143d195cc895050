/*
 * Keeps the bar's panes in one vector and derives their rectangles and their painting from it.
 * SetIndicators fills the vector and measures each text, and LayoutPanes turns those widths and
 * the client size into rectangles. At idle OnUpdateCmdUI passes a CStatusCmdUI to the update
 * handlers, whose calls come back through SetPaneStyle and SetPaneText; these store the change and
 * invalidate, and DoPaint draws it later. Calling Create before SetIndicators lets the texts be
 * measured in the bar's own font; without a widget a default QFont is used.
 */
#include "framework/frame/CStatusBar.h"

#include "framework/dc/CDC.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/frame/BarStrings.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
END_MESSAGE_MAP()

namespace {

constexpr int kPanePadding = 3; // between a pane's edge and its text
constexpr int kPaneGap = 2;     // between two panes

// The status-pane kind of CCmdUI: acts on the pane m_nIndex.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* m_pStatusBar = nullptr;

    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // Only the one bit changes, so the pane keeps its border and stretch styles. SetPaneStyle
        // ignores an unchanged style, so repeating this at every idle causes no repaint.
        const UINT nOld = m_pStatusBar->GetPaneStyle(int(m_nIndex));
        m_pStatusBar->SetPaneStyle(int(m_nIndex), bOn ? (nOld & ~SBPS_DISABLED) : (nOld | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        const UINT nOld = m_pStatusBar->GetPaneStyle(int(m_nIndex));
        m_pStatusBar->SetPaneStyle(int(m_nIndex), nCheck ? (nOld | SBPS_POPOUT) : (nOld & ~SBPS_POPOUT));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(const CString& text) override { m_pStatusBar->SetPaneText(int(m_nIndex), text); }
};

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 1;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }

int CStatusBar::TextHeight() const
{
    const QWidget* w = GetWidget();
    return QFontMetrics(w ? w->font() : QFont()).height();
}

// Replaces all panes. A null array makes every pane a separator, and a count of zero or less
// leaves the bar empty. When an id has no string it returns FALSE at once: the old panes are gone,
// those built before that id stay, and no layout is done.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    const QWidget* w = GetWidget();
    const QFontMetrics fm(w ? w->font() : QFont());
    for (int i = 0; i < std::max(0, nIDCount); ++i) {
        Pane p;
        p.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (p.nID != ID_SEPARATOR) {
            CString text;
            if (!text.LoadString(p.nID))
                return FALSE;
            p.text = text;
            // The width is fixed here: SetPaneText does not measure again, so a longer text set
            // later is clipped to this width.
            p.cxText = int(fm.horizontalAdvance(text));
        }
        m_panes.push_back(p);
    }
    // A separator in the first place is the message pane.
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR) {
        m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        m_panes[0].text = barstrings::MessageText(AFX_IDS_IDLEMESSAGE);
    }
    if (m_hWnd) {
        LayoutPanes();
        UpdateBarSize();
    }
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // The stored rectangles are only a cache, so they are brought up to the present client size
    // before one is handed out.
    const_cast<CStatusBar*>(this)->LayoutPanes();
    *lpRect = nIndex >= 0 && nIndex < GetCount() ? RECT(m_panes[size_t(nIndex)].rect) : RECT{0, 0, 0, 0};
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[size_t(nIndex)];
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = std::max(0, cxWidth);
    if (m_hWnd) {
        LayoutPanes();
        // A new width moves the panes to the right of this one, so the whole bar is repainted.
        Invalidate();
    }
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[size_t(nIndex)].nStyle == nStyle)
        return;
    // The XOR leaves the bits that differ. Only SBPS_STRETCH affects widths; for any other change,
    // repainting this pane's rectangle is enough.
    const bool relayout = ((m_panes[size_t(nIndex)].nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    m_panes[size_t(nIndex)].nStyle = nStyle;
    if (!m_hWnd)
        return;
    if (relayout) {
        LayoutPanes();
        Invalidate();
    } else {
        const CRect rc = m_panes[size_t(nIndex)].rect;
        InvalidateRect(&rc);
    }
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[size_t(nIndex)].text : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    return SetPaneText(nIndex, lpszNewText ? CString(lpszNewText) : CString(), bUpdate);
}

BOOL CStatusBar::SetPaneText(int nIndex, const CString& text, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& p = m_panes[size_t(nIndex)];
    // An unchanged text still counts as success but repaints nothing, which keeps handlers that
    // set the same text at each idle from causing flicker.
    if (p.text == text)
        return TRUE;
    p.text = text;
    // With bUpdate FALSE the text is stored and appears at the next paint of the pane.
    if (bUpdate && m_hWnd) {
        const CRect rc = p.rect;
        InvalidateRect(&rc);
    }
    return TRUE;
}

int CStatusBar::GetMessagePane() const
{
    const int i = CommandToIndex(ID_SEPARATOR);
    return i >= 0 ? i : (m_panes.empty() ? -1 : 0);
}

// A null lParam empties the message pane. The message then goes on to the default handling even
// when the bar has no panes.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int i = GetMessagePane();
    if (i >= 0)
        SetPaneText(i, reinterpret_cast<LPCTSTR>(lParam));
    return Default();
}

// ---- layout ------------------------------------------------------------------------------------------

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // A bar stretched along a horizontal edge takes its width from the base; otherwise the panes'
    // widths are added. A 40 pixel text adds 40 + 6 + 2 + 2 = 50: padding, the two edge lines and
    // a gap.
    if (!bStretch || !bHorz) {
        int cx = 0;
        for (const Pane& p : m_panes)
            cx += p.cxText + 2 * kPanePadding + 2 + kPaneGap;
        size.cx += cx;
    }
    size.cy += TextHeight() + 2 * kPanePadding;
    return size;
}

// Works in two passes: the first sums the fixed widths and finds the stretching pane, the second
// places the panes from left to right. With 300 pixels inside, a stretching pane with no text
// width and a 40 pixel pane need 8 + 48 + 2 = 58, so the first grows by 242 to 250 and the second
// runs from 252 to 300.
void CStatusBar::LayoutPanes()
{
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    int fixed = 0;
    int stretch = -1;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        fixed += m_panes[i].cxText + 2 * kPanePadding + 2;
        if (i > 0)
            fixed += kPaneGap;
        // Only the first stretching pane receives the spare width; others keep their own.
        if (stretch < 0 && (m_panes[i].nStyle & SBPS_STRETCH))
            stretch = int(i);
    }
    // In a bar too narrow for its panes nothing shrinks: the spare width is 0 and the last panes
    // run past the right edge.
    const int extra = std::max(0, int(inside.Width()) - fixed);
    int x = inside.left;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        Pane& p = m_panes[i];
        int cx = p.cxText + 2 * kPanePadding + 2;
        if (int(i) == stretch)
            cx += extra;
        p.rect = CRect(x, inside.top, x + cx, inside.bottom);
        x += cx + kPaneGap;
    }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutPanes();
    Invalidate();
}

// ---- command update ------------------------------------------------------------------------------------

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // Panes without an update handler keep their state: indicators are never disabled for
    // want of a command handler.
    CStatusCmdUI state;
    state.m_pStatusBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = UINT(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        // The index must be set before DoUpdate, because CStatusCmdUI finds its pane by it.
        // Separators are skipped, so no handler changes the message pane this way.
        state.m_nIndex = UINT(i);
        state.m_nID = m_panes[size_t(i)].nID;
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, FALSE);
    }
}

// ---- painting -------------------------------------------------------------------------------------------

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

void CStatusBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    LayoutPanes();
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[size_t(i)];
        if (p.rect.IsRectEmpty())
            continue;
        // Light above and shadow below looks raised; the swapped colours look sunken. SBPS_POPOUT
        // is tested first and so wins over SBPS_NOBORDERS.
        if (p.nStyle & SBPS_POPOUT)
            pDC->Draw3dRect(&p.rect, barcolors::kHighlight, barcolors::kShadow);
        else if (!(p.nStyle & SBPS_NOBORDERS))
            pDC->Draw3dRect(&p.rect, barcolors::kShadow, barcolors::kHighlight);
        CRect inner = p.rect;
        inner.DeflateRect(1, 1);
        // An owner-drawn pane is handed over even when it is disabled or has no text.
        if (p.nStyle & SBPS_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlID = UINT(GetDlgCtrlID());
            dis.itemID = UINT(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = m_hWnd;
            dis.hDC = pDC->GetSafeHdc();
            dis.rcItem = inner;
            DrawItem(&dis);
            continue;
        }
        if ((p.nStyle & SBPS_DISABLED) || p.text.isEmpty())
            continue;
        QImage* surface = pDC->GetSurface();
        if (!surface)
            continue;
        QPainter painter(surface);
        painter.setFont(GetWidget()->font());
        painter.setPen(qcolor(barcolors::kText));
        // Undoes the widths added in LayoutPanes: a 48 pixel pane is 46 inside its edges and
        // leaves 40 for the text. The clip keeps a longer text out of the next pane.
        const QRect r(inner.left + kPanePadding, inner.top, inner.Width() - 2 * kPanePadding, inner.Height());
        painter.setClipRect(r);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, p.text);
    }
}
