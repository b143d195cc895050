#include "view/CGIFFrameWnd.h"

#include "document/CDtpDocument.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "view/CDtpView.h"

namespace {

constexpr UINT_PTR kPlayTimer = 102;
constexpr DWORD kExStyleLeft = 0; // WS_EX_LEFT
constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF kPanelFace = RGB(214, 214, 214);

// The panel's window class, registered on first use.
BOOL RegisterPanelClass()
{
    static CBrush brush;
    if (!brush.GetSafeHandle())
        brush.CreateSolidBrush(kBtnFace);
    return RegisterClassOnce(u"GifFrame", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, HBRUSH(brush.GetSafeHandle()));
}

} // namespace

IMPLEMENT_DYNAMIC(CGIFFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CGIFFrameWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGIFFrameWnd::CGIFFrameWnd() = default;
CGIFFrameWnd::~CGIFFrameWnd() = default;

BOOL CGIFFrameWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!RegisterPanelClass())
        return FALSE;
    CreateEx(kExStyleLeft, u"GifFrame", nullptr, dwStyle, rect, pParentWnd, nID);
    return GetSafeHwnd() != HWND();
}

CDtpView* CGIFFrameWnd::GetView() const
{
    auto* pFrame = dynamic_cast<CFolderFrame*>(GetParent());
    CWnd* pView = pFrame ? pFrame->GetView() : nullptr;
    return dynamic_cast<CDtpView*>(pView);
}

void CGIFFrameWnd::UpdateFrames(int nMode)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    switch (nMode) {
    case modeRebuild:
        m_bEditing = TRUE;
        m_nFrames = 0;
        m_nCurItem = -1;
        if (pDoc && pDoc->GetPageCount() > 0) {
            m_nFrames = pDoc->GetPageCount();
            m_nCurItem = pView->m_nCurPage;
        }
        break;
    case modeRedraw:
    case modeFollowView:
        if (pView)
            m_nCurItem = pView->m_nCurPage;
        break;
    case modeClear:
        m_bEditing = FALSE;
        m_nFrames = 0;
        m_nCurItem = -1;
        break;
    default: return;
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CGIFFrameWnd::StopPlaying()
{
    m_bPlayStarted = 0;
    if (GetSafeHwnd())
        KillTimer(kPlayTimer);
    m_bEditing = TRUE;
}

BOOL CGIFFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_STOP) {
        StopPlaying();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CGIFFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kPanelFace);
    return TRUE;
}

void CGIFFrameWnd::OnPaint()
{
    CPaintDC dc(this); // the background is all the panel shows
}
