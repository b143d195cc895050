/*
 * Keeps a first visible row and a vertical scroll bar in agreement for lists that draw their own
 * rows. Wheel steps and requests to show a row change m_top, and updateScrollBar then clamps it
 * and hands it to the bar. A move of the bar comes back through onScrolled to barScrolled, which
 * sets m_top from the bar. m_syncing keeps the two directions apart, so a change made by the
 * control is not taken for one made by the user.
 */
#include "framework/listctrl/CItemListWnd.h"

#include "framework/ctrl/ControlNotify.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/listctrl/ControlFont.h"
#include "framework/listctrl/ControlScrollArea.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinApi.h"

#include <QScrollBar>

#include <algorithm>
#include <cstring>

CItemListWnd::CItemListWnd(bool bBarAsNeeded) : m_barAsNeeded(bBarAsNeeded) { SetPaintMode(PaintMode::Surface); }

CItemListWnd::~CItemListWnd() = default;

QWidget* CItemListWnd::CreateWidget(QWidget* pParent)
{
    auto* area = new ControlScrollArea(pParent, m_barAsNeeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->onScrolled = [this] {
        if (!m_syncing)
            barScrolled();
    };
    return area;
}

QWidget* CItemListWnd::GetClientWidget() const
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    return area ? area->viewport() : nullptr;
}

void CItemListWnd::barScrolled()
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    m_top = area->verticalScrollBar()->value();
    Invalidate();
}

void CItemListWnd::updateScrollBar()
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return;
    m_syncing = true;
    m_top = std::clamp(m_top, 0, maxTop());
    QScrollBar* bar = area->verticalScrollBar();
    // The range goes in before the value, because QScrollBar limits a value to its current range:
    // with an old range of 0 to 5, a new m_top of 8 would end up as 5.
    bar->setRange(0, maxTop());
    bar->setValue(m_top);
    adjustBars(area);
    m_syncing = false;
}

void CItemListWnd::adjustBars(QAbstractScrollArea*) {}

CItemListWnd::RowColors CItemListWnd::rowColors(bool bShownSelected, bool bActive)
{
    const bool bright = bShownSelected && bActive;
    return {bActive ? ControlColors::kHighlight : ControlColors::kInactiveHighlight,
            bright ? ControlColors::kHighlightText : ControlColors::kWindowText};
}

void CItemListWnd::applyBorder()
{
    if (auto* area = static_cast<ControlScrollArea*>(GetWidget()))
        area->SetBorderFromStyle(GetStyle(), GetExStyle());
}

void CItemListWnd::selectFont(CDC* pDC) const { ControlFont::Select(pDC, this); }

void CItemListWnd::wheelRows(short zDelta)
{
    // A positive delta moves towards the first row: 120 gives -1 * 3 = -3 rows, 240 gives -6.
    const int lines = -zDelta / WHEEL_DELTA * 3;
    m_top = std::clamp(m_top + lines, 0, maxTop());
    updateScrollBar();
    Invalidate();
}

void CItemListWnd::scrollRowIntoView(int nRow, int nPage)
{
    // With m_top 10 and nPage 5, row 17 gives 17 - 5 + 1 = 13 and becomes the last of rows 13 to
    // 17; a row already in the page leaves m_top alone.
    if (nRow < m_top)
        m_top = nRow;
    else if (nRow >= m_top + nPage)
        m_top = nRow - nPage + 1;
    updateScrollBar();
    Invalidate();
}

int CItemListWnd::KeyRow(UINT nChar, int cur, int count, int nDownStep, int nAcrossStep, int nPage)
{
    switch (nChar) {
    case VK_DOWN: return std::min(count - 1, cur + nDownStep);
    case VK_UP: return std::max(0, cur - nDownStep);
    case VK_RIGHT: return nAcrossStep ? std::min(count - 1, cur + nAcrossStep) : -1;
    case VK_LEFT: return nAcrossStep ? std::max(0, cur - nAcrossStep) : -1;
    // A page step is nPage - 1 rows, so one row of the old page stays in view: from row 20 with
    // nPage 10, Page Up leads to 11 and Page Down to 29.
    case VK_PRIOR: return nPage ? std::max(0, cur - nPage + 1) : -1;
    case VK_NEXT: return nPage ? std::min(count - 1, cur + nPage - 1) : -1;
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
    }
}

void CItemListWnd::CopyItemText(const QString& text, LPWSTR pBuffer, int nCap)
{
    if (!pBuffer || nCap <= 0)
        return;
    // One place is kept for the closing 0: "hello" with nCap 4 copies "hel".
    const int n = std::min<int>(int(text.size()), nCap - 1);
    std::memcpy(pBuffer, text.utf16(), size_t(n) * sizeof(char16_t));
    pBuffer[n] = 0;
}

LRESULT CItemListWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: applyBorder(); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1; // the paint fills the client area
    case WM_SIZE:
        CWnd::DefWindowProc(message, wParam, lParam);
        updateScrollBar();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The state is set before the parent is told, so a handler that looks at the control finds
        // the new focus state.
        m_hasFocus = message == WM_SETFOCUS;
        Invalidate();
        NMHDR nm;
        ctrl::NotifyParent(this, m_hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
        return 0;
    }
    case WM_MOUSEWHEEL: wheelRows(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
