#include "framework/listctrl/CListBox.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <functional>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kGrayText = RGB(109, 109, 109);
constexpr int kDefaultColumnWidth = 150;
constexpr qint64 kTypeAheadMs = 1000;

// The scroll area of a list: the bars only report their moves; the list draws itself.
class ListScrollArea : public QAbstractScrollArea {
public:
    using QAbstractScrollArea::QAbstractScrollArea;
    std::function<void()> onScrolled;

protected:
    void scrollContentsBy(int, int) override
    {
        if (onScrolled)
            onScrolled();
    }
};

int compareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

} // namespace

namespace {
// A list box made by class name (dialog templates) goes with its window.
class SelfDeletingListBox : public CListBox {
protected:
    void PostNcDestroy() override
    {
        CListBox::PostNcDestroy();
        delete this;
    }
};
CWnd* makeListBox() { return new SelfDeletingListBox; }
const bool g_registered = (CListBox::RegisterClass(), true);
} // namespace

void CListBox::RegisterClass()
{
    static const bool once = [] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS | CS_PARENTDC;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = u"ListBox";
        ControlFactory::Register(wc, &makeListBox);
        // The list of a combo box: made by the combo box only.
        wc.lpszClassName = u"ComboLBox";
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        ::RegisterClass(&wc);
        return true;
    }();
    (void)once;
}

CListBox::CListBox()
{
    RegisterClass();
    SetPaintMode(PaintMode::Surface);
}

CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"ListBox";
    // Variable owner draw wins over fixed; multicolumn lists have fixed heights.
    if ((cs.style & LBS_OWNERDRAWVARIABLE) && (cs.style & LBS_OWNERDRAWFIXED))
        cs.style &= ~LONG(LBS_OWNERDRAWFIXED);
    if ((cs.style & LBS_MULTICOLUMN) && (cs.style & LBS_OWNERDRAWVARIABLE))
        cs.style = (cs.style & ~LONG(LBS_OWNERDRAWVARIABLE)) | LONG(LBS_OWNERDRAWFIXED);
    return TRUE;
}

QWidget* CListBox::CreateWidget(QWidget* pParent)
{
    auto* area = new ListScrollArea(pParent);
    area->onScrolled = [this, area] {
        if (m_syncingBars)
            return;
        const bool multi = (GetStyle() & LBS_MULTICOLUMN) != 0;
        scrollBarMoved(multi ? area->horizontalScrollBar()->value() : area->verticalScrollBar()->value());
    };
    area->setFrameStyle(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::StrongFocus);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QWidget* CListBox::GetClientWidget() const
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return nullptr;
    // A list sized while hidden lays out its client part only when it is shown, yet a window's
    // client area follows its size at once: the pending resize is delivered now.
    if (area->testAttribute(Qt::WA_PendingResizeEvent)) {
        area->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(area->size(), QSize());
        QCoreApplication::sendEvent(area, &resize);
    }
    return area->viewport();
}

// ---- style helpers ----------------------------------------------------------------------------------

bool CListBox::IsOwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool CListBox::HasStrings() const { return !IsOwnerDraw() || (GetStyle() & LBS_HASSTRINGS); }
bool CListBox::IsMultiSel() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

CWnd* CListBox::owner() const
{
    if (m_pCombo)
        return m_pCombo->GetParent();
    return GetParent();
}
UINT CListBox::ctlType() const { return m_pCombo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT CListBox::ctlId() const { return UINT(m_pCombo ? m_pCombo->GetDlgCtrlID() : GetDlgCtrlID()); }
HWND CListBox::ctlHwnd() const { return m_pCombo ? m_pCombo->m_hWnd : m_hWnd; }

namespace {
// Whether a window's message map names the message (so it wants it before the default).
bool mapHandles(const CWnd* pWnd, UINT message)
{
    for (const AFX_MSGMAP* map = static_cast<const CCmdTarget*>(pWnd)->GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && (e->nMessage || e->pfn); ++e)
            if (e->nMessage == message)
                return true;
        if (!map->pfnGetBaseMap || map->pfnGetBaseMap() == map)
            break;
    }
    return false;
}
} // namespace

LRESULT CListBox::sendToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = owner();
    if (message == WM_COMPAREITEM || message == WM_DELETEITEM) {
        // The owner's default hands these back to the control, as for WM_DRAWITEM.
        if (pOwner && mapHandles(pOwner, message))
            return pOwner->SendMessage(message, wParam, lParam);
        LRESULT r = 0;
        if (m_pCombo)
            m_pCombo->OnChildNotify(message, wParam, lParam, &r);
        else
            OnChildNotify(message, wParam, lParam, &r);
        return r;
    }
    return pOwner ? pOwner->SendMessage(message, wParam, lParam) : 0;
}

void CListBox::Notify(UINT nCode, bool bAlways)
{
    if (m_pCombo) {
        m_pCombo->ListNotify(nCode);
        return;
    }
    if (!bAlways && !(GetStyle() & LBS_NOTIFY))
        return;
    if (CWnd* pOwner = GetParent())
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), LPARAM(m_hWnd.toParam()));
}

// ---- reflection -----------------------------------------------------------------------------------------

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: {
        const int r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = r;
        break;
    }
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    case WM_VKEYTOITEM: {
        const int r = VKeyToItem(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        if (pResult)
            *pResult = r;
        break;
    }
    case WM_CHARTOITEM: {
        const int r = CharToItem(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        if (pResult)
            *pResult = r;
        break;
    }
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    return TRUE;
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
int CListBox::CharToItem(UINT, UINT) { return -1; }

// ---- members over messages ---------------------------------------------------------------------------

int CListBox::AddString(LPCTSTR s) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(s))); }
int CListBox::InsertString(int i, LPCTSTR s) { return int(SendMessage(LB_INSERTSTRING, WPARAM(i), LPARAM(s))); }
int CListBox::DeleteString(UINT i) { return int(SendMessage(LB_DELETESTRING, i)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT)); }
int CListBox::GetText(int i, LPTSTR buf) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, WPARAM(i), LPARAM(buf)));
}
CString CListBox::GetText(int i) const
{
    if (i < 0 || i >= int(m_items.size()) || !HasStrings())
        return CString();
    return CString(m_items[size_t(i)].text);
}
void CListBox::GetText(int i, CString& r) const { r = GetText(i); }
int CListBox::GetTextLen(int i) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, WPARAM(i))); }
DWORD_PTR CListBox::GetItemData(int i) const
{
    return DWORD_PTR(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, WPARAM(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR d) { return int(SendMessage(LB_SETITEMDATA, WPARAM(i), LPARAM(d))); }
int CListBox::FindString(int n, LPCTSTR s) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_FINDSTRING, WPARAM(n), LPARAM(s)));
}
int CListBox::FindStringExact(int n, LPCTSTR s) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_FINDSTRINGEXACT, WPARAM(n), LPARAM(s)));
}
int CListBox::SelectString(int n, LPCTSTR s) { return int(SendMessage(LB_SELECTSTRING, WPARAM(n), LPARAM(s))); }
int CListBox::GetCurSel() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int n) { return int(SendMessage(LB_SETCURSEL, WPARAM(n))); }
int CListBox::GetSel(int n) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSEL, WPARAM(n))); }
int CListBox::SetSel(int n, BOOL b) { return int(SendMessage(LB_SETSEL, WPARAM(b), LPARAM(n))); }
int CListBox::GetSelCount() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMax, LPINT rg) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSELITEMS, WPARAM(nMax), LPARAM(rg)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirst, int nLast)
{
    return int(SendMessage(LB_SELITEMRANGEEX, WPARAM(bSelect ? nFirst : nLast), LPARAM(bSelect ? nLast : nFirst)));
}
int CListBox::GetCaretIndex() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int n, BOOL b) { return int(SendMessage(LB_SETCARETINDEX, WPARAM(n), b)); }
void CListBox::SetAnchorIndex(int n) { SendMessage(LB_SETANCHORINDEX, WPARAM(n)); }
int CListBox::GetTopIndex() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int n) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(n))); }
int CListBox::GetItemRect(int n, LPRECT r) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMRECT, WPARAM(n), LPARAM(r)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    const DWORD r = DWORD(const_cast<CListBox*>(this)->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) ? TRUE : FALSE;
    return LOWORD(r);
}
int CListBox::SetItemHeight(int n, UINT cy) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(n), MAKELPARAM(cy, 0))); }
int CListBox::GetItemHeight(int n) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMHEIGHT, WPARAM(n))); }
void CListBox::SetColumnWidth(int cx) { SendMessage(LB_SETCOLUMNWIDTH, WPARAM(cx)); }
void CListBox::SetHorizontalExtent(int cx) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(cx)); }

// ---- geometry --------------------------------------------------------------------------------------------

int CListBox::itemHeightAt(int nIndex) const
{
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && nIndex >= 0 && nIndex < int(m_items.size()))
        return m_items[size_t(nIndex)].height;
    return m_itemHeight;
}

int CListBox::rowsPerColumn() const
{
    CRect rc;
    GetClientRect(&rc);
    return std::max(1, rc.Height() / std::max(1, m_itemHeight));
}

// Items that fit entirely from the top index (at least one).
int CListBox::pageSize() const
{
    CRect rc;
    GetClientRect(&rc);
    if (GetStyle() & LBS_MULTICOLUMN) {
        const int cols = std::max(1, rc.Width() / std::max(1, m_columnWidth));
        return cols * rowsPerColumn();
    }
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        int y = 0, n = 0;
        for (int i = m_top; i < int(m_items.size()); ++i) {
            y += itemHeightAt(i);
            if (y > rc.Height())
                break;
            ++n;
        }
        return std::max(1, n);
    }
    return std::max(1, rc.Height() / std::max(1, m_itemHeight));
}

int CListBox::maxTopIndex() const
{
    const int count = int(m_items.size());
    if (count == 0)
        return 0;
    CRect rc;
    GetClientRect(&rc);
    if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int cols = (count + rows - 1) / rows;
        const int visibleCols = std::max(1, rc.Width() / std::max(1, m_columnWidth));
        return std::max(0, cols - visibleCols) * rows;
    }
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        int y = 0, i = count - 1;
        for (; i >= 0; --i) {
            y += itemHeightAt(i);
            if (y > rc.Height())
                break;
        }
        return std::min(count - 1, i + 1);
    }
    return std::max(0, count - std::max(1, rc.Height() / std::max(1, m_itemHeight)));
}

bool CListBox::itemRect(int nIndex, CRect& rc) const
{
    if (nIndex < 0 || nIndex >= std::max<int>(1, int(m_items.size())))
        return false;
    CRect client;
    GetClientRect(&client);
    const DWORD style = GetStyle();
    if (style & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int rel = nIndex - m_top;
        const int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
        const int row = nIndex % rows;
        rc.SetRect(col * m_columnWidth, row * m_itemHeight, (col + 1) * m_columnWidth, (row + 1) * m_itemHeight);
        return true;
    }
    int y = 0;
    if (style & LBS_OWNERDRAWVARIABLE) {
        if (nIndex >= m_top)
            for (int i = m_top; i < nIndex; ++i)
                y += itemHeightAt(i);
        else
            for (int i = nIndex; i < m_top; ++i)
                y -= itemHeightAt(i);
    } else {
        y = (nIndex - m_top) * m_itemHeight;
    }
    const int width = std::max(client.Width(), m_horzExtent);
    rc.SetRect(-m_horzOffset, y, width - m_horzOffset, y + itemHeightAt(nIndex));
    return true;
}

int CListBox::itemAtPoint(CPoint pt, bool* pOutside) const
{
    CRect client;
    GetClientRect(&client);
    const int count = int(m_items.size());
    bool outside = !client.PtInRect(pt);
    if (count == 0) {
        if (pOutside)
            *pOutside = true;
        return 0;
    }
    int index = 0;
    if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int col = std::max(0, pt.x) / std::max(1, m_columnWidth);
        const int row = std::clamp(pt.y / std::max(1, m_itemHeight), 0, rows - 1);
        index = m_top + col * rows + row;
    } else if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        int y = 0;
        index = m_top;
        if (pt.y < 0) {
            index = std::max(0, m_top - 1);
        } else {
            while (index < count - 1 && y + itemHeightAt(index) <= pt.y) {
                y += itemHeightAt(index);
                ++index;
            }
            if (y + itemHeightAt(index) <= pt.y)
                outside = true;
        }
    } else {
        const int h = std::max(1, m_itemHeight);
        index = pt.y < 0 ? m_top - 1 : m_top + pt.y / h;
    }
    if (index >= count) {
        index = count - 1;
        outside = true;
    }
    index = std::max(0, index);
    if (pOutside)
        *pOutside = outside;
    return index;
}

// ---- drawing ---------------------------------------------------------------------------------------------

void CListBox::selectFont(CDC* pDC) const
{
    HFONT h = reinterpret_cast<HFONT>(const_cast<CListBox*>(this)->SendMessage(WM_GETFONT));
    pDC->SelectObject(h ? h : GetStockObject(DEFAULT_GUI_FONT));
}

HBRUSH CListBox::backgroundBrush(CDC* pDC)
{
    CWnd* pOwner = owner();
    if (!pOwner)
        return nullptr;
    return reinterpret_cast<HBRUSH>(
        pOwner->SendMessage(WM_CTLCOLORLISTBOX, WPARAM(pDC->GetSafeHdc()), LPARAM(m_hWnd.toParam())));
}

void CListBox::paintBackground(CDC* pDC, const CRect& rc)
{
    if (rc.IsRectEmpty())
        return;
    if (HBRUSH hbr = backgroundBrush(pDC))
        pDC->FillRect(&rc, CBrush::FromHandle(hbr));
    else
        pDC->FillSolidRect(&rc, kWindow);
}

void CListBox::drawItem(CDC* pDC, int nIndex, const CRect& rc, UINT nAction)
{
    const bool empty = m_items.empty();
    if (!empty && (nIndex < 0 || nIndex >= int(m_items.size())))
        return;
    const bool selected = !empty && m_items[size_t(nIndex)].selected;
    // A combo box's shown list follows the mouse with its selection, which is also its focus item.
    const bool focus = m_pCombo ? (selected && IsWindowVisible()) : (m_hasFocus && nIndex == m_caret);
    const bool enabled = IsWindowEnabled();
    const int saved = pDC->SaveDC();
    CRect clip;
    GetClientRect(&clip);
    clip.IntersectRect(clip, rc);
    pDC->IntersectClipRect(&clip);
    if (IsOwnerDraw()) {
        if (empty && !(nAction & ODA_FOCUS)) {
            pDC->RestoreDC(saved);
            return;
        }
        DRAWITEMSTRUCT dis;
        dis.CtlType = ctlType();
        dis.CtlID = ctlId();
        dis.itemID = empty ? UINT(-1) : UINT(nIndex);
        dis.itemAction = nAction;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = ctlHwnd();
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = rc;
        dis.itemData = empty ? 0 : m_items[size_t(nIndex)].data;
        sendToOwner(WM_DRAWITEM, dis.CtlID, LPARAM(&dis));
        pDC->RestoreDC(saved);
        return;
    }
    if (!empty) {
        selectFont(pDC);
        const COLORREF bk = selected ? kHighlight : kWindow;
        const COLORREF fg = !enabled ? kGrayText : selected ? kHighlightText : kWindowText;
        if (!selected) {
            paintBackground(pDC, rc);
        } else {
            pDC->FillSolidRect(&rc, bk);
        }
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(fg);
        const QString& text = m_items[size_t(nIndex)].text;
        if (GetStyle() & LBS_USETABSTOPS)
            pDC->TabbedTextOut(rc.left + 1, rc.top, text, 0, nullptr, rc.left + 1);
        else
            pDC->ExtTextOut(rc.left + 1, rc.top, ETO_CLIPPED, &rc, text, nullptr);
    }
    if (focus)
        pDC->DrawFocusRect(&rc);
    pDC->RestoreDC(saved);
}

void CListBox::RedrawItemNow(int nIndex, UINT nAction)
{
    if (!m_hWnd || !IsWindowVisible() || (GetStyle() & LBS_NOREDRAW))
        return;
    CRect rc;
    if (!itemRect(nIndex, rc))
        return;
    CRect client, vis;
    GetClientRect(&client);
    if (!vis.IntersectRect(client, rc))
        return;
    CClientDC dc(this);
    drawItem(&dc, nIndex, rc, nAction);
}

void CListBox::onPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const QRegion& region = dc.GetPaintRegion();
    const int count = int(m_items.size());
    QRegion rest = region;
    if (count == 0) {
        paintBackground(&dc, client);
        // An empty focused list shows its focus rectangle on the first row.
        if (m_hasFocus) {
            CRect rc;
            itemRect(0, rc);
            drawItem(&dc, 0, rc, ODA_FOCUS);
        }
        return;
    }
    for (int i = m_top; i < count; ++i) {
        CRect rc;
        itemRect(i, rc);
        if (rc.top >= client.bottom && !(GetStyle() & LBS_MULTICOLUMN))
            break;
        if (rc.left >= client.right)
            break;
        const QRect qr(rc.left, rc.top, rc.Width(), rc.Height());
        if (!region.intersects(qr))
            continue;
        drawItem(&dc, i, rc, ODA_DRAWENTIRE);
        rest -= qr;
    }
    // What the items leave uncovered takes the background.
    for (const QRect& r : rest)
        paintBackground(&dc, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

// ---- items -----------------------------------------------------------------------------------------------

int CListBox::sortedPos(const QString& text, DWORD_PTR data) const
{
    const int count = int(m_items.size());
    if (HasStrings()) {
        auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                   [](const QString& t, const Item& item) { return compareText(t, item.text) < 0; });
        return int(it - m_items.begin());
    }
    // Owner data: the owner compares (binary search, new item after equal ones).
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        COMPAREITEMSTRUCT cis;
        cis.CtlType = ctlType();
        cis.CtlID = ctlId();
        cis.hwndItem = ctlHwnd();
        cis.itemID1 = UINT(-1);
        cis.itemData1 = data;
        cis.itemID2 = UINT(mid);
        cis.itemData2 = m_items[size_t(mid)].data;
        const int r = int(const_cast<CListBox*>(this)->sendToOwner(WM_COMPAREITEM, cis.CtlID, LPARAM(&cis)));
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int CListBox::measureItem(int nIndex)
{
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ctlType();
    mis.CtlID = ctlId();
    mis.itemID = UINT(nIndex);
    mis.itemData = m_items[size_t(nIndex)].data;
    mis.itemHeight = UINT(m_itemHeight);
    CRect rc;
    GetClientRect(&rc);
    mis.itemWidth = UINT(rc.Width());
    sendToOwner(WM_MEASUREITEM, mis.CtlID, LPARAM(&mis));
    return std::clamp(int(mis.itemHeight), 1, 255);
}

int CListBox::insertAt(int nIndex, LPCTSTR lpszItem, bool bSort)
{
    const int count = int(m_items.size());
    if (nIndex < -1 || nIndex > count)
        return LB_ERR;
    Item item;
    if (HasStrings())
        item.text = lpszItem ? QString::fromUtf16(lpszItem) : QString();
    else
        item.data = DWORD_PTR(reinterpret_cast<std::uintptr_t>(lpszItem));
    int pos = nIndex == -1 ? count : nIndex;
    if (bSort)
        pos = sortedPos(item.text, item.data);
    m_items.insert(m_items.begin() + pos, item);
    if (m_curSel >= pos)
        ++m_curSel;
    if (m_anchor >= pos)
        ++m_anchor;
    if (m_caret >= pos && count > 0)
        ++m_caret;
    m_items[size_t(pos)].height = m_itemHeight;
    if (GetStyle() & LBS_OWNERDRAWVARIABLE)
        m_items[size_t(pos)].height = measureItem(pos);
    afterItemsChanged();
    return pos;
}

void CListBox::sendDeleteItem(int nIndex)
{
    const Item& item = m_items[size_t(nIndex)];
    if (!IsOwnerDraw() && item.data == 0)
        return;
    DELETEITEMSTRUCT dis;
    dis.CtlType = ctlType();
    dis.CtlID = ctlId();
    dis.itemID = UINT(nIndex);
    dis.hwndItem = ctlHwnd();
    dis.itemData = item.data;
    sendToOwner(WM_DELETEITEM, dis.CtlID, LPARAM(&dis));
}

void CListBox::MoveItem(int nFrom, int nTo)
{
    const int count = int(m_items.size());
    if (nFrom < 0 || nFrom >= count || nTo < 0 || nTo >= count || nFrom == nTo)
        return;
    Item item = m_items[size_t(nFrom)];
    m_items.erase(m_items.begin() + nFrom);
    m_items.insert(m_items.begin() + nTo, item);
    auto remap = [&](int& i) {
        if (i == nFrom)
            i = nTo;
        else if (nFrom < nTo && i > nFrom && i <= nTo)
            --i;
        else if (nFrom > nTo && i >= nTo && i < nFrom)
            ++i;
    };
    if (m_curSel >= 0)
        remap(m_curSel);
    if (m_anchor >= 0)
        remap(m_anchor);
    remap(m_caret);
    Invalidate();
}

void CListBox::afterItemsChanged()
{
    m_top = std::clamp(m_top, 0, maxTopIndex());
    updateScrollBars();
    if (!(GetStyle() & LBS_NOREDRAW))
        Invalidate();
}

void CListBox::defaultItemHeight()
{
    if (m_itemHeightSet)
        return;
    CClientDC dc(this);
    selectFont(&dc);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    m_itemHeight = std::max<int>(1, tm.tmHeight);
}

// ---- scrolling -------------------------------------------------------------------------------------------

void CListBox::updateScrollBars()
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return;
    m_syncingBars = true;
    const DWORD style = GetStyle();
    const bool multi = (style & LBS_MULTICOLUMN) != 0;
    const int maxTop = maxTopIndex();
    const Qt::ScrollBarPolicy asNeeded =
        (style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    if (multi) {
        const int rows = rowsPerColumn();
        area->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? asNeeded : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QScrollBar* bar = area->horizontalScrollBar();
        bar->setRange(0, maxTop / rows);
        bar->setPageStep(std::max(1, pageSize() / rows));
        bar->setValue(m_top / rows);
    } else {
        area->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? asNeeded : Qt::ScrollBarAlwaysOff);
        QScrollBar* bar = area->verticalScrollBar();
        bar->setRange(0, maxTop);
        bar->setPageStep(pageSize());
        bar->setSingleStep(1);
        bar->setValue(m_top);
        CRect rc;
        GetClientRect(&rc);
        const bool horz = (style & WS_HSCROLL) && m_horzExtent > rc.Width();
        area->setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QScrollBar* hbar = area->horizontalScrollBar();
        hbar->setRange(0, std::max(0, m_horzExtent - rc.Width()));
        hbar->setPageStep(std::max(1, rc.Width()));
        hbar->setValue(m_horzOffset);
    }
    m_syncingBars = false;
}

void CListBox::scrollBarMoved(int value)
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (GetStyle() & LBS_MULTICOLUMN) {
        SetTopIndex(value * rowsPerColumn());
        return;
    }
    const int h = area ? area->horizontalScrollBar()->value() : 0;
    if (h != m_horzOffset) {
        m_horzOffset = h;
        Invalidate();
    }
    if (value != m_top)
        SetTopIndex(value);
}

void CListBox::ensureVisible(int nIndex)
{
    const int count = int(m_items.size());
    if (nIndex < 0 || nIndex >= count)
        return;
    int top = m_top;
    if (nIndex < top) {
        top = nIndex;
    } else if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int page = pageSize();
        if (nIndex >= top + page)
            top = (nIndex / rows - page / rows + 1) * rows;
    } else if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        CRect client;
        GetClientRect(&client);
        // Scroll until the item's bottom is inside (or it is the top item).
        while (top < nIndex) {
            int y = 0;
            for (int i = top; i <= nIndex; ++i)
                y += itemHeightAt(i);
            if (y <= client.Height())
                break;
            ++top;
        }
    } else if (nIndex >= top + pageSize()) {
        top = nIndex - pageSize() + 1;
    }
    if (top != m_top)
        SetTopIndex(top);
}

// ---- selection -------------------------------------------------------------------------------------------

void CListBox::moveCaret(int nIndex)
{
    const int count = int(m_items.size());
    if (nIndex < 0 || nIndex >= count)
        return;
    const int old = m_caret;
    m_caret = nIndex;
    ensureVisible(nIndex);
    if (m_hasFocus && old != nIndex) {
        RedrawItemNow(old, ODA_FOCUS);
        RedrawItemNow(nIndex, ODA_FOCUS);
    }
}

void CListBox::setSingleSel(int nIndex, bool bNotify)
{
    const int old = m_curSel;
    if (nIndex == old)
        return;
    if (old >= 0 && old < int(m_items.size()))
        m_items[size_t(old)].selected = false;
    if (nIndex >= 0)
        m_items[size_t(nIndex)].selected = true;
    m_curSel = nIndex;
    if (old >= 0)
        RedrawItemNow(old, ODA_SELECT);
    if (nIndex >= 0)
        RedrawItemNow(nIndex, ODA_SELECT);
    if (bNotify && !m_items.empty())
        Notify(nIndex >= 0 ? LBN_SELCHANGE : LBN_SELCANCEL);
}

void CListBox::setSelRange(int nFirst, int nLast, bool bSelect)
{
    const int count = int(m_items.size());
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    nFirst = std::max(0, nFirst);
    nLast = std::min(count - 1, nLast);
    for (int i = nFirst; i <= nLast; ++i) {
        if (m_items[size_t(i)].selected != bSelect) {
            m_items[size_t(i)].selected = bSelect;
            RedrawItemNow(i, ODA_SELECT);
        }
    }
}

void CListBox::mouseSelect(int nIndex, UINT nFlags, bool bFirst)
{
    const DWORD style = GetStyle();
    if (style & LBS_NOSEL)
        return;
    if (style & LBS_EXTENDEDSEL) {
        if (bFirst && (nFlags & MK_CONTROL) && !(nFlags & MK_SHIFT)) {
            m_anchor = nIndex;
            const bool sel = !m_items[size_t(nIndex)].selected;
            m_items[size_t(nIndex)].selected = sel;
            RedrawItemNow(nIndex, ODA_SELECT);
            moveCaret(nIndex);
            return;
        }
        if (bFirst && !(nFlags & MK_SHIFT))
            m_anchor = nIndex;
        if (m_anchor < 0)
            m_anchor = nIndex;
        // The range from the anchor is selected; without Ctrl everything else is cleared.
        const int lo = std::min(m_anchor, nIndex), hi = std::max(m_anchor, nIndex);
        for (int i = 0; i < int(m_items.size()); ++i) {
            const bool inRange = i >= lo && i <= hi;
            const bool want = inRange ? true : ((nFlags & MK_CONTROL) ? m_items[size_t(i)].selected : false);
            if (m_items[size_t(i)].selected != want) {
                m_items[size_t(i)].selected = want;
                RedrawItemNow(i, ODA_SELECT);
            }
        }
        moveCaret(nIndex);
        return;
    }
    if (style & LBS_MULTIPLESEL) {
        if (bFirst) {
            m_items[size_t(nIndex)].selected = !m_items[size_t(nIndex)].selected;
            RedrawItemNow(nIndex, ODA_SELECT);
        }
        moveCaret(nIndex);
        return;
    }
    m_anchor = nIndex;
    moveCaret(nIndex);
    setSingleSel(nIndex, false);
}

// ---- input -----------------------------------------------------------------------------------------------

void CListBox::onLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pCombo) {
        // In a drop-down list, the item under the mouse is chosen on release.
        bool outside = false;
        const int index = itemAtPoint(point, &outside);
        if (!outside && !m_items.empty())
            setSingleSel(index, false);
        m_captured = true;
        SetCapture();
        return;
    }
    if (!m_hasFocus)
        SetFocus();
    if (m_items.empty())
        return;
    bool outside = false;
    const int index = itemAtPoint(point, &outside);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    m_captured = true;
    SetCapture();
    mouseSelect(index, nFlags, true);
}

void CListBox::onMouseMove(UINT nFlags, CPoint point)
{
    if (m_pCombo && !m_captured && !m_items.empty() && !(GetStyle() & WS_CHILD)) {
        // A dropped list follows the mouse with its selection.
        CRect client;
        GetClientRect(&client);
        bool outside = false;
        const int index = itemAtPoint(point, &outside);
        if (client.PtInRect(point) && !outside)
            setSingleSel(index, false);
        return;
    }
    if (!m_captured || m_items.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int index;
    if (point.y < client.top && !(GetStyle() & LBS_MULTICOLUMN)) {
        index = std::max(0, m_top - 1);
    } else if (point.y >= client.bottom && !(GetStyle() & LBS_MULTICOLUMN)) {
        index = std::min(int(m_items.size()) - 1, m_top + pageSize());
    } else {
        bool outside = false;
        index = itemAtPoint(point, &outside);
        if (m_pCombo && outside)
            return;
    }
    if (m_pCombo) {
        setSingleSel(index, false);
        ensureVisible(index);
        return;
    }
    const DWORD style = GetStyle();
    if (style & LBS_MULTIPLESEL) {
        moveCaret(index);
        return;
    }
    mouseSelect(index, nFlags | ((style & LBS_EXTENDEDSEL) ? MK_SHIFT : 0), false);
}

void CListBox::onLButtonUp()
{
    if (!m_captured)
        return;
    m_captured = false;
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_pCombo) {
        m_pCombo->ListChosen(true);
        return;
    }
    if (!m_items.empty())
        Notify(LBN_SELCHANGE);
}

void CListBox::onWheel(short zDelta)
{
    const int lines = -zDelta / WHEEL_DELTA * 3;
    if (lines == 0 || m_items.empty())
        return;
    const int step = (GetStyle() & LBS_MULTICOLUMN) ? rowsPerColumn() * (lines > 0 ? 1 : -1) : lines;
    SetTopIndex(std::clamp(m_top + step, 0, maxTopIndex()));
}

void CListBox::onKeyDown(UINT nChar)
{
    if (m_pCombo && m_pCombo->ListKey(nChar))
        return;
    const int count = int(m_items.size());
    int caret = -1;
    bool forceSel = false;
    const DWORD style = GetStyle();
    if ((style & LBS_WANTKEYBOARDINPUT) && !m_pCombo) {
        const LRESULT r = sendToOwner(WM_VKEYTOITEM, MAKEWPARAM(nChar, m_caret), LPARAM(m_hWnd.toParam()));
        if (r == -2)
            return;
        if (r >= 0 && r < count)
            caret = int(r);
    }
    if (caret < 0 && count > 0) {
        const bool multi = (style & LBS_MULTICOLUMN) != 0;
        const int rows = rowsPerColumn();
        switch (nChar) {
        case VK_LEFT:
            if (multi)
                caret = std::max(0, m_caret - rows);
            else
                caret = std::max(0, m_caret - 1);
            break;
        case VK_UP: caret = std::max(0, m_caret - 1); break;
        case VK_RIGHT:
            if (multi)
                caret = std::min(count - 1, m_caret + rows);
            else
                caret = std::min(count - 1, m_caret + 1);
            break;
        case VK_DOWN: caret = std::min(count - 1, m_caret + 1); break;
        case VK_PRIOR: caret = std::max(0, m_caret - pageSize() + 1); break;
        case VK_NEXT: caret = std::min(count - 1, m_caret + pageSize() - 1); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = count - 1; break;
        case VK_SPACE:
            if (style & LBS_MULTIPLESEL) {
                m_items[size_t(m_caret)].selected = !m_items[size_t(m_caret)].selected;
                RedrawItemNow(m_caret, ODA_SELECT);
                Notify(LBN_SELCHANGE);
                return;
            }
            if ((style & LBS_EXTENDEDSEL) && ctrlDown()) {
                m_anchor = m_caret;
                m_items[size_t(m_caret)].selected = !m_items[size_t(m_caret)].selected;
                RedrawItemNow(m_caret, ODA_SELECT);
                Notify(LBN_SELCHANGE);
                return;
            }
            forceSel = true;
            break;
        default: return;
        }
    }
    if (forceSel)
        caret = m_caret;
    if (caret < 0)
        return;
    if ((style & LBS_MULTIPLESEL) || ((style & LBS_EXTENDEDSEL) && ctrlDown() && !shiftDown())) {
        // Only the caret moves (Space selects); the owner still hears of it, as from Windows.
        moveCaret(caret);
        Notify(LBN_SELCHANGE);
        return;
    }
    if (style & LBS_EXTENDEDSEL) {
        mouseSelect(caret, shiftDown() ? MK_SHIFT : 0, true);
        Notify(LBN_SELCHANGE);
        return;
    }
    m_anchor = caret;
    moveCaret(caret);
    setSingleSel(caret, false);
    Notify(LBN_SELCHANGE);
}

void CListBox::onChar(UINT nChar)
{
    const int count = int(m_items.size());
    int caret = -1;
    if ((GetStyle() & LBS_WANTKEYBOARDINPUT) && !m_pCombo) {
        const LRESULT r = sendToOwner(WM_CHARTOITEM, MAKEWPARAM(nChar, m_caret), LPARAM(m_hWnd.toParam()));
        if (r == -2)
            return;
        if (r >= 0 && r < count)
            caret = int(r);
    }
    if (caret < 0) {
        if (!HasStrings() || count == 0 || nChar < 0x20)
            return;
        // Letters typed in quick succession search for their run; a lone letter steps to the
        // next item that starts with it.
        const QString ch = QString(QChar(char16_t(nChar)));
        if (!m_typedTimer.isValid() || m_typedTimer.elapsed() > kTypeAheadMs)
            m_typed.clear();
        m_typedTimer.restart();
        const bool repeatOne = m_typed.size() == 1 && compareText(m_typed, ch) == 0;
        if (!repeatOne)
            m_typed += ch;
        const bool fromCaret = m_typed.size() > 1;
        const int start = fromCaret ? m_caret - 1 : m_caret;
        const QString& key = repeatOne ? ch : m_typed;
        for (int n = 1; n <= count; ++n) {
            const int i = ((start + n) % count + count) % count;
            if (m_items[size_t(i)].text.startsWith(key, Qt::CaseInsensitive)) {
                caret = i;
                break;
            }
        }
        if (caret < 0)
            return;
    }
    const DWORD style = GetStyle();
    if (style & LBS_MULTIPLESEL) {
        moveCaret(caret);
        return;
    }
    if (style & LBS_EXTENDEDSEL) {
        mouseSelect(caret, 0, true);
    } else {
        m_anchor = caret;
        moveCaret(caret);
        setSingleSel(caret, false);
    }
    Notify(LBN_SELCHANGE);
}

void CListBox::onFocus(bool bIn)
{
    m_hasFocus = bIn;
    if (m_items.empty()) {
        if (IsWindowVisible())
            Invalidate();
    } else {
        RedrawItemNow(m_caret, ODA_FOCUS);
    }
    if (!m_pCombo)
        Notify(bIn ? LBN_SETFOCUS : LBN_KILLFOCUS, true);
}

// ---- the control's procedure -----------------------------------------------------------------------------

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    const DWORD style = GetStyle();
    switch (message) {
    // ---- window messages ----
    case WM_CREATE: {
        m_columnWidth = kDefaultColumnWidth;
        defaultItemHeight();
        if ((style & LBS_OWNERDRAWFIXED) && !m_pCombo) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = UINT(GetDlgCtrlID());
            mis.itemID = 0;
            mis.itemHeight = UINT(m_itemHeight);
            sendToOwner(WM_MEASUREITEM, mis.CtlID, LPARAM(&mis));
            m_itemHeight = std::max(1, int(mis.itemHeight));
            m_itemHeightSet = true;
        }
        if (auto* area = static_cast<QAbstractScrollArea*>(GetWidget())) {
            const DWORD ex = GetExStyle();
            if (ex & WS_EX_CLIENTEDGE) {
                area->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                area->setLineWidth(2);
            } else if (style & WS_BORDER) {
                area->setFrameStyle(QFrame::Box | QFrame::Plain);
                area->setLineWidth(1);
            }
        }
        updateScrollBars();
        return 0;
    }
    case WM_PAINT: onPaint(); return 0;
    case WM_ERASEBKGND: return 1; // the paint fills what the items leave
    case WM_SIZE: {
        CWnd::DefWindowProc(message, wParam, lParam);
        // Without LBS_NOINTEGRALHEIGHT the height is cut to whole items.
        if (!m_resizing && !(style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && !m_pCombo &&
            (style & WS_CHILD) && m_itemHeight > 0) {
            CRect client;
            GetClientRect(&client);
            const int extra = client.Height() % m_itemHeight;
            if (extra && client.Height() > m_itemHeight) {
                CRect wr;
                GetWindowRect(&wr);
                m_resizing = true;
                SetWindowPos(nullptr, 0, 0, wr.Width(), wr.Height() - extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                m_resizing = false;
            }
        }
        m_top = std::clamp(m_top, 0, maxTopIndex());
        updateScrollBars();
        return 0;
    }
    case WM_SETFONT: {
        CWnd::DefWindowProc(message, wParam, lParam);
        if (!IsOwnerDraw() && !m_itemHeightSet) {
            defaultItemHeight();
            afterItemsChanged();
        }
        return 0;
    }
    case WM_SETFOCUS: onFocus(true); return 0;
    case WM_KILLFOCUS:
        if (m_captured) {
            m_captured = false;
            if (GetCapture() == this)
                ReleaseCapture();
        }
        onFocus(false);
        return 0;
    case WM_ENABLE: Invalidate(); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_LBUTTONUP: onLButtonUp(); return 0;
    case WM_LBUTTONDBLCLK:
        if (m_pCombo)
            return 0;
        if (!m_items.empty())
            Notify(LBN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE: onMouseMove(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_CAPTURECHANGED:
        if (m_captured && HWND::fromParam(UINT_PTR(lParam)) != m_hWnd)
            m_captured = false;
        return 0;
    case WM_MOUSEWHEEL: onWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_KEYDOWN: onKeyDown(UINT(wParam)); return 0;
    case WM_CHAR: onChar(UINT(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;

    // ---- items ----
    case LB_ADDSTRING: return insertAt(-1, reinterpret_cast<LPCTSTR>(lParam), (style & LBS_SORT) != 0);
    case LB_INSERTSTRING: return insertAt(int(wParam), reinterpret_cast<LPCTSTR>(lParam), false);
    case LB_DELETESTRING: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        sendDeleteItem(i);
        m_items.erase(m_items.begin() + i);
        if (m_curSel == i)
            m_curSel = -1;
        else if (m_curSel > i)
            --m_curSel;
        if (m_anchor == i)
            m_anchor = -1;
        else if (m_anchor > i)
            --m_anchor;
        if (m_caret > i || m_caret >= int(m_items.size()))
            m_caret = std::max(0, m_caret - 1);
        afterItemsChanged();
        return LRESULT(m_items.size());
    }
    case LB_RESETCONTENT:
        for (int i = 0; i < count; ++i)
            sendDeleteItem(i);
        m_items.clear();
        m_curSel = -1;
        m_anchor = -1;
        m_caret = 0;
        m_top = 0;
        m_horzOffset = 0;
        afterItemsChanged();
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        if (!HasStrings()) {
            if (lParam)
                std::memcpy(reinterpret_cast<void*>(lParam), &m_items[size_t(i)].data, sizeof(DWORD_PTR));
            return sizeof(DWORD_PTR);
        }
        const QString& t = m_items[size_t(i)].text;
        if (lParam) {
            auto* buf = reinterpret_cast<char16_t*>(lParam);
            std::memcpy(buf, t.utf16(), size_t(t.size()) * sizeof(char16_t));
            buf[t.size()] = 0;
        }
        return t.size();
    }
    case LB_GETTEXTLEN: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return HasStrings() ? LRESULT(m_items[size_t(i)].text.size()) : LRESULT(sizeof(DWORD_PTR));
    }
    case LB_GETITEMDATA: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return LRESULT(m_items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        m_items[size_t(i)].data = DWORD_PTR(lParam);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        if (count == 0)
            return LB_ERR;
        const bool exact = message == LB_FINDSTRINGEXACT;
        int start = int(wParam);
        if (start < -1 || start >= count)
            start = -1;
        for (int n = 1; n <= count; ++n) {
            const int i = (start + n) % count;
            bool hit;
            if (!HasStrings()) {
                hit = m_items[size_t(i)].data == DWORD_PTR(lParam);
            } else {
                const QString key = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString();
                hit = exact ? compareText(m_items[size_t(i)].text, key) == 0
                            : m_items[size_t(i)].text.startsWith(key, Qt::CaseInsensitive);
            }
            if (!hit)
                continue;
            if (message == LB_SELECTSTRING) {
                if (IsMultiSel())
                    return LB_ERR;
                moveCaret(i);
                setSingleSel(i, false);
            }
            return i;
        }
        return LB_ERR;
    }

    // ---- selection ----
    case LB_GETCURSEL:
        if (IsMultiSel())
            return m_caret < count ? m_caret : LB_ERR;
        return m_curSel;
    case LB_SETCURSEL: {
        const int i = int(wParam);
        if (IsMultiSel() || i < -1 || i >= count)
            return LB_ERR;
        if (i >= 0)
            moveCaret(i);
        setSingleSel(i, false);
        return i == -1 ? LB_ERR : i;
    }
    case LB_GETSEL: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return m_items[size_t(i)].selected ? 1 : 0;
    }
    case LB_SETSEL: {
        const int i = int(lParam);
        if (!IsMultiSel() || i < -1 || i >= count)
            return LB_ERR;
        if (i == -1)
            setSelRange(0, count - 1, wParam != 0);
        else {
            setSelRange(i, i, wParam != 0);
            if (wParam)
                moveCaret(i);
        }
        return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
        if (!IsMultiSel())
            return LB_ERR;
        return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!IsMultiSel())
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < count && n < int(wParam); ++i)
            if (m_items[size_t(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGEEX: {
        if (!IsMultiSel())
            return LB_ERR;
        const int a = int(wParam), b = int(lParam);
        if (a <= b)
            setSelRange(a, b, true);
        else
            setSelRange(b, a, false);
        return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
        if (!IsMultiSel())
            return LB_ERR;
        setSelRange(LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)), wParam != 0);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX: return m_caret;
    case LB_SETCARETINDEX: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        moveCaret(i);
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return m_anchor;
    case LB_SETANCHORINDEX: {
        const int i = int(wParam);
        if (i < -1 || i >= count)
            return LB_ERR;
        m_anchor = i;
        return LB_OKAY;
    }

    // ---- layout ----
    case LB_GETTOPINDEX: return m_top;
    case LB_SETTOPINDEX: {
        const int i = int(wParam);
        if (i < 0 || (count > 0 && i >= count) || (count == 0 && i > 0))
            return LB_ERR;
        int top = std::min(i, maxTopIndex());
        if (style & LBS_MULTICOLUMN)
            top -= top % rowsPerColumn();
        if (top != m_top) {
            m_top = top;
            updateScrollBars();
            Invalidate();
        }
        return LB_OKAY;
    }
    case LB_GETITEMRECT: {
        CRect rc;
        if (!itemRect(int(wParam), rc) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = rc;
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = itemAtPoint(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &outside);
        return MAKELRESULT(i, outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(DWORD(lParam));
        if (h <= 0 || h > 255)
            return LB_ERR;
        if (style & LBS_OWNERDRAWVARIABLE) {
            const int i = int(wParam);
            if (i < 0 || i >= count)
                return LB_ERR;
            m_items[size_t(i)].height = h;
        } else {
            m_itemHeight = h;
            m_itemHeightSet = true;
        }
        afterItemsChanged();
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
        if (style & LBS_OWNERDRAWVARIABLE) {
            const int i = int(wParam);
            if (i < 0 || i >= count)
                return LB_ERR;
            return m_items[size_t(i)].height;
        }
        return m_itemHeight;
    }
    case LB_SETCOLUMNWIDTH:
        if (int(wParam) <= 0)
            return LB_ERR;
        m_columnWidth = int(wParam);
        afterItemsChanged();
        return LB_OKAY;
    case LB_GETHORIZONTALEXTENT: return m_horzExtent;
    case LB_SETHORIZONTALEXTENT:
        m_horzExtent = std::max(0, int(wParam));
        m_horzOffset = std::min(m_horzOffset, m_horzExtent);
        afterItemsChanged();
        return 0;
    case LB_INITSTORAGE:
        m_items.reserve(m_items.size() + std::min<size_t>(size_t(wParam), 100000));
        return LRESULT(m_items.capacity());
    case LB_SETLOCALE:
    case LB_GETLOCALE: return 0;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
