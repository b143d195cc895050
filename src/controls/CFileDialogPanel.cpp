/*
 * Routes a child dialog's colour queries, painting and destruction through three optional hooks,
 * falling back on CDialog or a plain button-face fill when a hook is empty or declines. Two static
 * helpers serve the owning dialog: one chooses the brush for the added area, the other takes the
 * panel and its host down and nulls the caller's pointers.
 */
#include "controls/CFileDialogPanel.h"

#include "controls/CBaseDlg.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

BEGIN_MESSAGE_MAP(CFileDialogPanel, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

HBRUSH CFileDialogPanel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (onCtlColor) {
        if (HBRUSH hBrush = onCtlColor(pDC, pWnd, nCtlColor))
            return hBrush;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CFileDialogPanel::OnPaint()
{
    if (onPaint && onPaint())
        return;
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, CBaseDlg::ButtonFaceColor());
}

void CFileDialogPanel::OnDestroy()
{
    if (onDestroy)
        onDestroy();
    CDialog::OnDestroy();
}

HBRUSH CFileDialogPanel::CtlColorButtonFace(CDC* pDC, UINT nCtlColor)
{
    // Created at the first call and not deleted, so the handle given out stays valid for later
    // colour queries.
    static CBrush* const s_pFace = new CBrush(CBaseDlg::ButtonFaceColor());
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(s_pFace->GetSafeHandle());
    if (nCtlColor == CTLCOLOR_STATIC) {
        if (pDC)
            pDC->SetBkColor(CBaseDlg::ButtonFaceColor());
        return static_cast<HBRUSH>(s_pFace->GetSafeHandle());
    }
    return nullptr;
}

void CFileDialogPanel::DestroyCustomPanel(CFileDialog& dialog, QWidget*& pHost, CWnd*& pHostWnd, CFileDialogPanel*& pPanel)
{
    if (pPanel) {
        // The window goes first, so that OnDestroy and its hook run while the panel object still
        // exists.
        if (pPanel->GetSafeHwnd())
            pPanel->DestroyWindow();
        delete pPanel;
        pPanel = nullptr;
    }
    if (pHostWnd) {
        pHostWnd->Detach();
        delete pHostWnd;
        pHostWnd = nullptr;
    }
    if (pHost) {
        pHost = nullptr;
        dialog.SetCustomPanel(nullptr);
    }
}
