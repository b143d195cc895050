#pragma once
// The strip of page tabs at the bottom left of the client frame ("Tabs"): one trapezoid tab
// per page, overlapping its neighbours, the selected one in bold on top. Two arrow buttons
// scroll the strip. Picking a tab sends WM_NOTIFY (code FTN_TABCHANGED, then the tab index)
// to the parent. In the photo-book and presentation kinds a tab can be dragged onto another
// to move its page there.
#include "framework/collections/CObList.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CRgn.h"
#include "framework/wnd/CWnd.h"
#include "mainframe/CFolderButton.h"

class CDC;
class CDtpView;

// The notification code of a picked tab.
constexpr UINT FTN_TABCHANGED = 1;
// The record lParam of the notification points to.
struct NMFOLDERTAB {
    NMHDR hdr;
    int32_t iItem;
};

// The system's scroll-bar arrow size (SM_CXVSCROLL and SM_CYHSCROLL).
constexpr int kFolderScrollArrow = 17;
// The document kinds whose tabs can be dragged onto each other to move pages.
constexpr int kFolderDragKindPhotoBook = 19;
constexpr int kFolderDragKindPresentation = 24;

// Tab style bits.
constexpr int FTS_FULLBORDER = 0x1; // a frame round the strip
constexpr int FTS_BUTTONS = 0x2;    // the arrow buttons

class CFolderTab : public CObject {
public:
    explicit CFolderTab(const CString& text) : m_sText(text) {}
    CString m_sText;
    CRect m_rect;          // strip coordinates before scrolling
    CRgn m_rgn;            // the tab's outline
    BOOL m_bHighlight = FALSE;
};

class CFolderTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CFolderTabCtrl)
public:
    CFolderTabCtrl();
    ~CFolderTabCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFtabStyle = FTS_BUTTONS);

    int GetItemCount() const { return int(m_lsTabs.GetCount()); }
    CFolderTab* GetItem(int iItem) const;
    int GetSelectedItem() const { return m_iCurItem; }
    int GetFirstVisible() const { return m_iFirstTab; }
    int GetTabAreaLeft() const { return m_cxButtons; }
    int GetStripExtent() const { return m_cxDesired; }

    int AddItem(const CString& text);
    void SetItemText(int iItem, const CString& text);
    BOOL DeleteItem(int iItem);
    // Selects and scrolls a tab into view; -1 for an index out of range.
    int SelectItem(int iItem);
    // One tab per line of string nID; FALSE when there is no such string.
    BOOL Load(UINT nID);
    // The tab at a client point, or -1.
    int HitTest(CPoint pt) const;

    void RecalcLayout();
    CFolderButton& GetButton(int nID) { return nID == 1 ? m_wndButton[0] : m_wndButton[1]; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CDtpView* GetView() const;
    BOOL IsDragKind() const;
    void DrawTab(CDC& dc, CFolderTab& tab, BOOL bSelected);
    void UpdateButtons();
    void InvalidateTab(int iItem);
    void NotifyParent(int iItem);
    void MovePage(int iFrom, int iTo);

    CFolderButton m_wndButton[2];
    CObList m_lsTabs;
    DWORD m_dwFtabStyle = 0;
    int m_iCurItem = 0;
    CFont m_fontNormal;
    CFont m_fontSelected;
    int m_cxDesired = 0;
    int m_cxButtons = 0;
    int m_iFirstTab = 0;
    int m_iDragSource = -1;
    BOOL m_bPressed = FALSE;
    BOOL m_bMoved = FALSE;
    int m_iLastShown = -1;
};
