// CDtpView: the display scale: the zoom commands and menu, whole-page mode and the zoom pane.
#include "view/CDtpView.h"

#include "framework/dc/GdiConst.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "resources/MainMenu.h"

#include <algorithm>

namespace {

// These command ids do not run in order of scale, so each handler maps them to a factor with a
// switch.
constexpr UINT ID_VIEW_ZOOM_50 = 32777;
constexpr UINT ID_VIEW_ZOOM_75 = 32778;
constexpr UINT ID_VIEW_ZOOM_25 = 32780;
constexpr UINT ID_VIEW_ZOOM_200 = 32781;
constexpr UINT IDS_FIT_PAGE = 33152;
constexpr int kScreenDpi = 96;    // LOGPIXELSX and LOGPIXELSY of the screen

} // namespace

// Takes the smaller of the horizontal and vertical ratios, so that the whole page fits both ways.
// With pixels in W and H, the page extents count in hundredths of an inch: 960 pixels for a width
// of 800 at 96 dpi give 1.25, 528 for a height of 1100 give 0.5, and the result is 0.5. Zero or
// negative divisors return 0 before any division.
float CDtpView::FitScale(int W, int H, int w, int h, int dpiX, int dpiY)
{
    if (w <= 0 || h <= 0 || dpiX <= 0 || dpiY <= 0)
        return 0.0f;
    const float fx = float(W) * 100.0f / float(w) / float(dpiX);
    const float fy = float(H) * 100.0f / float(h) / float(dpiY);
    return std::min(fx, fy);
}

CString CDtpView::ZoomPaneText(BOOL bFitPage, float fZoom)
{
    if (bFitPage) {
        CString text;
        text.LoadString(IDS_FIT_PAGE);
        return text;
    }
    // The cast cuts towards zero: 0.75 gives -3 and 2.0 gives -8, while 1.0 gives -4 and takes the
    // default. A scale in between shares a lower label, so 0.6 gives -2.4, then -2, and reads
    // "50%".
    switch (int(fZoom * -4.0f)) {
    case -8: return CString(u"200%");
    case -3: return CString(u"75%");
    case -2: return CString(u"50%");
    case -1: return CString(u"25%");
    default: return CString(u"100%");
    }
}

// The result is used with MF_BYPOSITION in OnZoomMenu, so these numbers must follow the order of
// the popup's items. The cases must also stay in step with ZoomPaneText.
int CDtpView::ZoomMenuPosition(BOOL bFitPage, float fZoom)
{
    if (bFitPage)
        return 0;
    switch (int(fZoom * -4.0f)) {
    case -8: return 5;
    case -3: return 3;
    case -2: return 2;
    case -1: return 1;
    default: return 4;
    }
}

CSize CDtpView::ScreenDpi()
{
    if (!GetSafeHwnd())
        return CSize(kScreenDpi, kScreenDpi);
    // A device context needs a window, hence the early return of the 96 dpi default above.
    CClientDC dc(this);
    const int x = dc.GetDeviceCaps(LOGPIXELSX);
    const int y = dc.GetDeviceCaps(LOGPIXELSY);
    return CSize(x > 0 ? x : kScreenDpi, y > 0 ? y : kScreenDpi);
}

void CDtpView::OnViewZoom(UINT nID)
{
    float fZoom = 1.0f;
    switch (nID) {
    case ID_VIEW_ZOOM_25: fZoom = 0.25f; break;
    case ID_VIEW_ZOOM_50: fZoom = 0.5f; break;
    case ID_VIEW_ZOOM_75: fZoom = 0.75f; break;
    case ID_VIEW_ZOOM_200: fZoom = 2.0f; break;
    default: break;
    }
    // The scale and the mode flag are both set before UpdateScrollSizes, so it runs with the new
    // state.
    SetZoom(fZoom);
    m_bFitPage = FALSE;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CDtpView::OnUpdateViewZoom(CCmdUI* pCmdUI)
{
    float fZoom = 1.0f;
    switch (pCmdUI->m_nID) {
    case ID_VIEW_ZOOM_25: fZoom = 0.25f; break;
    case ID_VIEW_ZOOM_50: fZoom = 0.5f; break;
    case ID_VIEW_ZOOM_75: fZoom = 0.75f; break;
    case ID_VIEW_ZOOM_200: fZoom = 2.0f; break;
    default: break;
    }
    // Comparing floats for equality works here because 0.25, 0.5, 0.75, 1 and 2 are exact in
    // binary.
    pCmdUI->SetRadio(!m_bFitPage && m_fZoom == fZoom);
}

void CDtpView::OnViewFitPage()
{
    // Only the flag is set here; the handler itself leaves m_fZoom alone.
    m_bFitPage = TRUE;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CDtpView::OnUpdateViewFitPage(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_bFitPage); }

void CDtpView::OnZoomMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_ZOOM_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // The menu is loaded afresh each time it opens, so no earlier check mark has to be removed.
    pPopup->CheckMenuItem(UINT(ZoomMenuPosition(m_bFitPage, m_fZoom)), MF_BYPOSITION | MF_CHECKED);
    CPoint pt;
    GetCursorPos(&pt);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CDtpView::OnUpdateZoomPane(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(ZoomPaneText(m_bFitPage, m_fZoom));
}
