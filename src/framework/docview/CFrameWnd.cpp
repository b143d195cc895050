/*
 * Runs a frame window from creation to self-deletion and links its active view to the title, the
 * commands and the keyboard. LoadFrame creates the window, and OnCreate builds the view from the
 * context during that call; InitialUpdateFrame then activates the view and shows the frame.
 * m_pViewActive is the shared state: title, focus, command routing and the close question all
 * start from it. Frames must be allocated with new, because PostNcDestroy deletes them.
 */
#include "framework/docview/CFrameWnd.h"

#include "framework/docview/CCreateContext.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/docview/FrameworkText.h"
#include "framework/menu/AcceleratorTable.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuHandleTable.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_MENUSELECT, &CFrameWnd::OnMenuSelect)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, AFX_IDW_CONTROLBAR_LAST, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX_RANGE(ID_VIEW_TOOLBAR, AFX_IDW_CONTROLBAR_LAST, &CFrameWnd::OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    // The title is the first part of the resource string ("Title\n...").
    if (const char16_t* text = StringTable::Lookup(nIDResource))
        m_strTitle = CString(QString::fromUtf16(text).section(u'\n', 0, 0));
    // The frame stays hidden even if the caller asked for WS_VISIBLE; InitialUpdateFrame shows it
    // once the views have their first contents.
    const DWORD style = dwDefaultStyle & ~DWORD(WS_VISIBLE);
    // pContext travels as the creation parameter and comes back in OnCreate as lpCreateParams, so
    // the view already exists when this call returns.
    if (!CreateEx(0, nullptr, reinterpret_cast<LPCTSTR>(m_strTitle.utf16()), style, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : HWND(), 0, pContext))
        return FALSE; // PostNcDestroy deleted the frame
    // The menu bar and the keyboard table of the same id, when the program has them. The
    // window owns its menu from here on.
    if (MenuTemplate::Find(nIDResource)) {
        // Detach takes the handle away from the local CMenu, whose destructor would otherwise
        // destroy the menu now attached to the window.
        CMenu menu;
        if (menu.LoadMenu(nIDResource))
            ::SetMenu(m_hWnd, menu.Detach());
    }
    m_hAccelTable = LoadAccelerators(nIDResource);
    return TRUE;
}

// ---- document and view ------------------------------------------------------------------------------

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // While the old view is told it is losing activation, the frame has no active view, so a
    // command or title update triggered from there cannot reach it through the frame.
    m_pViewActive = nullptr;
    if (bNotify && pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

// Only the active view matters here, and no other view is promoted in its place.
void CFrameWnd::ViewDestroyed(CView* pView)
{
    if (m_pViewActive == pView)
        m_pViewActive = nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass || !m_hWnd)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(pObject);
    // Covers both a class that is not a window and a null result from CreateObject, since deleting
    // null does nothing.
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    // A view that fails to come up deletes itself.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    QMainWindow* pMain = GetQtWidget();
    // The first view takes the central place; a later one becomes a child of the frame but does
    // not replace it. Activation is left to InitialUpdateFrame.
    if (pMain && !pMain->centralWidget())
        pMain->setCentralWidget(pView->GetWidget());
    return pView;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    // A frame without a view class is valid, so this is success and creation goes on.
    return TRUE;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* pView = m_pViewActive;
    if (!pView) {
        QMainWindow* pMain = GetQtWidget();
        // No view has been made active yet, so the one CreateView put in the centre is taken. It
        // is set without notification because OnActivateView should follow OnInitialUpdate, which
        // runs below.
        pView = pMain ? dynamic_cast<CView*>(CWnd::FromWidget(pMain->centralWidget())) : nullptr;
        if (pView)
            SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        // Every view (and any window below it) runs OnInitialUpdate.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
        OnUpdateFrameTitle(TRUE);
        if (!IsWindowVisible())
            ShowWindow(SW_SHOW);
    } else {
        OnUpdateFrameTitle(TRUE);
    }
}

// ---- title ------------------------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Documents may ask for a new title before the window exists or after it is gone, and such
    // calls are ignored.
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    // The name comes from the active view's document, whichever document asked for the update.
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc)
        UpdateFrameTitleForDocument(reinterpret_cast<LPCTSTR>(pDoc->GetTitle().utf16()));
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text = m_strTitle;
    const CString docName(lpszDocName);
    // With title "Editor" and document "a.txt" the text is "a.txt", the separator, then "Editor".
    // A null or empty name leaves just "Editor".
    if (!docName.isEmpty())
        text = CString(docName + QString::fromUtf16(FrameworkText::kTitleSeparator) + m_strTitle);
    // This runs at every idle update, so the window text is set only when it differs.
    if (GetWindowText() != text)
        SetWindowText(text);
}

// ---- commands ---------------------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it hands on to its document and the document's template).
    if (CView* pView = GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The order decides who wins: a command the view, its document or the template handles never
    // reaches the frame, and the application sees only what all of them left.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Accelerators are tried only for keyboard messages the base class did not use, and not for
    // those marked as kept by a dialog. FALSE lets the message go on to normal dispatch.
    const bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    if (!key || !m_hAccelTable || pMsg->bKeptByDialog)
        return FALSE;
    // A disabled frame (a modal dialog runs over it) takes no commands from the keyboard.
    if (!IsWindowEnabled())
        return FALSE;
    return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam)
{
    const UINT nItemID = LOWORD(wParam);
    const UINT nFlags = HIWORD(wParam);
    // A title of the menu bar stays highlighted after its menu closed until the bar lets the
    // keyboard go, which sends nothing: the idle text shows for it.
    const bool barTitle = (nFlags & MF_POPUP) && MenuHandleTable::WindowMenu(m_hWnd).id() == std::uint32_t(lParam);
    // The closing message must be tested first: its flags, 0xFFFF, also contain the MF_SEPARATOR
    // and MF_POPUP bits, so the next branch would blank the pane instead of showing the idle text.
    if ((nFlags == 0xFFFF && lParam == 0) || barTitle)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
        SetMessageText(reinterpret_cast<LPCTSTR>(u""));
    else
        SetMessageText(nItemID);
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnUpdateFrameTitle(TRUE);
    UpdateControlBarsCmdUI();
    return 0;
}

// ---- life -------------------------------------------------------------------------------------------

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // A view that cannot be created makes the whole window creation fail, which LoadFrame reports
    // as FALSE.
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    return 0;
}

void CFrameWnd::OnDestroy()
{
    // Forgotten before the base handler runs, so nothing called from there can reach a view that
    // is about to go.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    // FALSE means the user cancelled or the save failed, and the frame stays open.
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // The application is asked only when no document is active here; otherwise CanCloseFrame
        // above has already had its say.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        // Closing the main frame ends the program: every document closes. That may already
        // have destroyed this frame.
        pApp->CloseAllDocuments(FALSE);
        // Compares the pointer value alone and reads no member, since this frame may already be
        // deleted.
        if (pApp->m_pMainWnd != this)
            return;
    }
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame takes no typing itself, so focus is passed to the active view. Without a view
    // window the base class handles it.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    // Only the main frame asks about unsaved documents; other frames agree at once, so the user is
    // not asked again for each of them.
    if (pApp && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* pApp = AfxGetApp();
    // When the session end was called off, bEnding is FALSE and the documents stay open.
    if (bEnding && pApp && pApp->m_pMainWnd == this)
        pApp->CloseAllDocuments(TRUE);
}

void CFrameWnd::PostNcDestroy()
{
    // The application is told while the object still exists. The delete must come last, as no
    // member may be used after it.
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->MainWindowDestroyed(this);
    delete this;
}
