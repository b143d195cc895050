#pragma once
// The client area of the main window: the editing view with the controls round it: the page
// tabs, a sizer bar, the two scroll bars the view scrolls with, and the banner frame panel
// underneath. A CWinMgr lays them out from kFolderFrameLayout; the frame answers the layout
// questions for its children.
#include "framework/ctrl/CScrollBar.h"
#include "framework/wnd/CWnd.h"
#include "mainframe/CFolderTabCtrl.h"
#include "mainframe/CSizerBar.h"
#include "mainframe/CWinMgr.h"
#include "view/CGIFFrameWnd.h"
#include "view/ViewFrame.h"

#include <array>

struct CCreateContext;
struct CRuntimeClass;
class CDtpDocument;
class CDtpView;

class CFolderFrame : public CWnd, public ViewFrame {
    DECLARE_DYNAMIC(CFolderFrame)
public:
    CFolderFrame();
    ~CFolderFrame() override;

    // Creates the frame (id AFX_IDW_PANE_FIRST) and a view of pViewClass inside it, then
    // sends the view WM_INITIALUPDATE. FALSE when either window fails.
    BOOL Create(CWnd* pParent, const CRuntimeClass* pViewClass, CCreateContext* pContext, DWORD dwStyle);

    // Brings the tabs in line with the document's pages; FALSE without window, view or document.
    int RebuildPageTabs() override;
    // Tells the sizer bar whether the horizontal scroll bar needs room (TRUE) or the tabs may
    // take the row (FALSE), then lays the frame out again.
    void SplitTabsAndScroll(BOOL bSplit) override;

    CGIFFrameWnd& GetGIFFrameWnd() override { return m_wndGIFFrame; }
    CFolderTabCtrl& GetTabCtrl() { return m_wndFolderTabCtrl; }
    CSizerBar& GetSizerBar() { return m_wndSizerBar; }
    CScrollBar& GetHScrollBar() { return m_wndHScrollBar; }
    CScrollBar& GetVScrollBar() { return m_wndVScrollBar; }
    CWinMgr& GetWinMgr() { return m_winMgr; }
    // The view (child AFX_IDW_PANE_FIRST), null before it is created.
    CWnd* GetView() const override;
    // The top of the row of the tab strip and the horizontal scroll bar on the screen; INT_MAX
    // when neither shows.
    int TabRowTop() const override;
    // The tab-strip width the layout asks for: -2 at first (all the row can give), then the
    // width the last sizer move left the strip.
    int GetTabWidth() const { return m_cxTabCtrl; }

    // Commands reach the view first, then the frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Lays the whole map out in the client rectangle and moves the windows.
    void RecalcLayout();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    LRESULT OnWinMgr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CDtpView* GetDtpView() const;
    CDtpDocument* GetDocument() const;

    // The frame's own copy of kFolderFrameLayout (the manager writes rectangles into it).
    std::array<WinMgrEntry, 16> m_layout;
    CWinMgr m_winMgr;
    CFolderTabCtrl m_wndFolderTabCtrl;
    CSizerBar m_wndSizerBar;
    CScrollBar m_wndHScrollBar;
    CScrollBar m_wndVScrollBar;
    CScrollBar m_wndCorner;
    int m_cxTabCtrl = -2;
    CGIFFrameWnd m_wndGIFFrame;
};
