#pragma once
// The main frame window: a QMainWindow whose central widget is the active view, with the
// control bars in the tool-bar, dock and status areas around it.
//
// LoadFrame creates the window with its title from the string table (the first part of the
// resource's document string), its menu (when the menu layer has one for the id) and its
// view (OnCreateClient with the CCreateContext). Commands route through OnCmdMsg: the active
// view (which passes them on to its document and the document's template), then the frame's
// own map, then the application. WM_IDLEUPDATECMDUI (sent at idle) updates the title and the
// control bars.
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/wnd/CWndT.h"

#include <vector>

class AcceleratorTable;
class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

// Frame styles (or'ed into the window style given to LoadFrame).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000; // the title shows the active document's name

class CFrameWnd : public CWndT<QMainWindow> {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window: title from the string resource nIDResource, menu and accelerators
    // from the menu layer when it has them, then the view from pContext.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    // ---- document and view ----------------------------------------------------------------------
    CView* GetActiveView() const;
    // Makes pViewNew the active view (commands go to it first); with bNotify both views get
    // OnActivateView.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // Creates the view of pContext as a child of the frame, placed as the central widget.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900 /*AFX_IDW_PANE_FIRST*/);
    // Sends WM_INITIALUPDATE to the views (each runs OnInitialUpdate), activates the first one
    // and shows the frame when bMakeVisible.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // ---- title ------------------------------------------------------------------------------------
    CString m_strTitle; // the program's name, from the resource string
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = CString(lpszTitle); }
    CString GetTitle() const { return m_strTitle; }
    // Sets the window text: "document - title" when FWS_ADDTOTITLE and a document is active.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);

    // ---- control bars (bars layer) ----------------------------------------------------------------
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /*CBRS_ALIGN_TOP*/);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void SetMessageText(LPCTSTR lpszText);
    // Shows the text GetMessageString gives for nID.
    void SetMessageText(UINT nID);
    // The status-bar text of a command or string id: the string's first line.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void AddControlBar(CControlBar* pBar);    // called by CControlBar::Create
    void RemoveControlBar(CControlBar* pBar); // called when a bar is destroyed
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    // Idle: runs each visible bar's OnUpdateCmdUI(this, TRUE).
    void UpdateControlBarsCmdUI();

    // ---- commands -----------------------------------------------------------------------------
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The keyboard table LoadFrame took from the menu layer (null: none); PreTranslateMessage
    // turns its keys into commands.
    const AcceleratorTable* m_hAccelTable = nullptr;
    // Menu items without an update handler and without a command handler are disabled.
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    UINT m_nIDResource = 0;
    std::vector<CControlBar*> m_listControlBars;

    // Creates the view when pContext names a view class.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    // Asks the document (SaveModified) and the application before the frame closes; the main
    // frame's close ends the program.
    void OnClose() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnQueryEndSession() override;
    void OnEndSession(BOOL bEnding) override;
    void PostNcDestroy() override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // A menu item of the frame's menus highlighted: its prompt on the status bar; a pop-up in a
    // menu or a separator: nothing; a title of the menu bar, or the menu closed: the idle text.
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class CView;
    CView* m_pViewActive = nullptr;
    // A view being destroyed tells its frame (the active view pointer must not dangle).
    void ViewDestroyed(CView* pView);
};
