#pragma once
// A tab control ("SysTabControl32"): a row of tabs over a display area, drawn by the window.
// A click or an arrow key on another tab sends TCN_SELCHANGING (a nonzero result keeps the
// current tab), then selects and sends TCN_SELCHANGE, both as WM_NOTIFY with an NMHDR.
// SetCurSel selects without notifying. Tabs may show an image of the SetImageList list.
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/CWndT.h"

#include <vector>

class CDC;
class CImageList;

class CTabCtrl : public CWndT<QWidget> {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl();
    ~CTabCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Returns the new tab's index, or -1.
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    int GetItemCount() const;
    int GetCurSel() const;
    // Returns the previous selection, or -1.
    int SetCurSel(int nItem);
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    // bLarger FALSE: the window rectangle becomes the display area; TRUE: the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    // The tab at a client point, or -1.
    int HitTest(CPoint pt) const;

    static void RegisterClass();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tab {
        QString text;
        int image = -1;
        LPARAM data = 0;
    };
    int tabHeight() const;
    std::vector<CRect> layoutTabs() const;
    void paint();
    void userSelect(int nItem);
    LRESULT notify(int code);
    // The TCM_* messages that take more than a few lines.
    LRESULT insertItem(int i, const TCITEM* p);
    // The text, image and data p's mask names.
    static void takeFields(Tab& t, const TCITEM* p);
    BOOL deleteItem(int i);
    BOOL itemRecord(UINT message, int i, TCITEM* p);
    void adjustRect(bool bLarger, RECT* r);

    std::vector<Tab> m_tabs;
    int m_cur = -1;
    bool m_hasFocus = false;
    CImageList* m_pImages = nullptr;
};
