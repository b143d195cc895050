#pragma once
// A list view ("SysListView32") in report view (LVS_REPORT: a header of columns over rows of
// item and subitem texts) or icon view (LVS_ICON: images with their labels in a grid), drawn
// by the window. Notifications go to the parent as WM_NOTIFY: LVN_ITEMCHANGED (NMLISTVIEW) for
// every change of an item's state, whether the user or the program made it; NM_CLICK and
// NM_DBLCLK (NMITEMACTIVATE) for clicks on the rows; LVN_COLUMNCLICK for a header click;
// LVN_INSERTITEM, LVN_DELETEITEM and LVN_DELETEALLITEMS.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/listctrl/CItemListWnd.h"

#include <optional>
#include <vector>

class CDC;
class CImageList;

class CListCtrl : public CItemListWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- columns (report view) ----------------------------------------------------------------
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);

    // ---- items ------------------------------------------------------------------------------------
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(const LVITEM* pItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    UINT GetItemState(int nItem, UINT nMask) const;
    // nItem -1 changes every item.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The next item after nItem (-1: from the first) with the LVNI_SELECTED / LVNI_FOCUSED
    // states, or -1.
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;

    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    COLORREF SetBkColor(COLORREF cr);
    // Icon view: the distance between the top-left corners of neighbouring cells (cx across,
    // cy down); 0 for either goes back to the default. Returns the previous spacing.
    CSize SetIconSpacing(int cx, int cy);

    static void RegisterClass();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;
    int maxTop() const override;
    // The bar hides for LVS_NOSCROLL.
    void adjustBars(QAbstractScrollArea* pArea) override;

private:
    struct Column {
        QString text;
        int width = 0;
        int fmt = LVCFMT_LEFT;
    };
    struct Item {
        std::vector<QString> texts; // item and subitems
        int image = -1;
        UINT state = 0;
        LPARAM data = 0;
    };
    bool report() const;
    int headerHeight() const;
    int rowHeight() const;
    int textHeight() const;
    CSize iconCell() const;
    int iconColumns() const;
    bool itemRect(int nItem, CRect& rc, UINT nCode) const;
    int itemAt(CPoint pt, UINT* pFlags) const;
    int columnAt(CPoint pt) const;
    void drawItem(CDC* pDC, int nItem);
    // NM_CUSTOMDRAW to the parent for one stage; the parent's answer (CDRF_*).
    LRESULT customDraw(CDC* pDC, DWORD dwStage, int nItem, const CRect& rc);
    void setState(int nItem, UINT nState, UINT nMask);
    LRESULT notify(NMHDR* pHdr);
    void notifyItem(int code, int nItem, int nSubItem, UINT oldState, UINT newState, UINT changed, CPoint pt);
    void clickItem(UINT nFlags, CPoint pt);
    void onButton(UINT message, UINT nFlags, CPoint pt);
    void onKeyDown(UINT nChar);
    // The groups of LVM_* messages DefWindowProc hands on; nullopt for a message not in the group.
    std::optional<LRESULT> columnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> itemMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> stateMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> viewMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int insertItem(const LVITEM* p);
    BOOL itemRecord(UINT message, LVITEM* p);

    std::vector<Column> m_columns;
    std::vector<Item> m_items;
    // m_top: the first visible row (report) or grid row (icon).
    COLORREF m_bkColor = RGB(255, 255, 255);
    CImageList* m_pNormal = nullptr;
    CImageList* m_pSmall = nullptr;
    CImageList* m_pState = nullptr;
    CSize m_iconSpacing{0, 0}; // 0: the default cell
};
