#include "mainframe/CMainToolbar.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/MessageMap.h"
#include "resources/MainFrameDialogs.h"

IMPLEMENT_DYNAMIC(CMainToolbar, CDialogBar)

BEGIN_MESSAGE_MAP(CMainToolbar, CDialogBar)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CMainToolbar::CMainToolbar() = default;

CMainToolbar::~CMainToolbar() = default;

BOOL CMainToolbar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (nIDTemplate == IDD_MAIN_TOOLBAR)
        RegisterMainFrameDialogs();
    // The toolbar is shown from the start.
    return CDialogBar::Create(pParentWnd, nIDTemplate, nStyle | WS_VISIBLE, nID);
}

BOOL CMainToolbar::SetStampState(BOOL bOn)
{
    m_bStampOn = bOn ? TRUE : FALSE;
    CWnd* pButton = m_hWnd ? GetDlgItem(int(kStampButton)) : nullptr;
    if (!pButton)
        return FALSE;
    pButton->Invalidate(TRUE);
    pButton->UpdateWindow();
    return TRUE;
}

void CMainToolbar::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDis)
{
    if (!lpDis || lpDis->CtlType != ODT_BUTTON) {
        CDialogBar::OnDrawItem(nIDCtl, lpDis);
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDis->hDC);
    if (!pDC)
        return;
    CRect rect(lpDis->rcItem);
    const bool down = (lpDis->itemState & ODS_SELECTED) || (lpDis->CtlID == kStampButton && m_bStampOn);
    pDC->FillSolidRect(&rect, RGB(236, 233, 216));
    if (down)
        pDC->Draw3dRect(&rect, RGB(128, 128, 128), RGB(255, 255, 255));
    else
        pDC->Draw3dRect(&rect, RGB(255, 255, 255), RGB(128, 128, 128));
    if (lpDis->itemState & ODS_DISABLED) {
        rect.DeflateRect(4, 4);
        pDC->FillSolidRect(&rect, RGB(212, 208, 200));
    }
}
