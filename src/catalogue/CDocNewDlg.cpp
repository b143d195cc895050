/*
 * Covers the primary screen with a modeless window painted black or with the workspace picture;
 * the constructor creates it and the destructor destroys it if it still exists.
 */
#include "catalogue/CDocNewDlg.h"

#include "controls/DibHelpers.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CPaintDC.h"
#include "mainframe/CMainFrame.h"
#include "framework/dialog/DialogTemplate.h"
#include "resources/FileDialogs.h"

#include <QGuiApplication>
#include <QScreen>

CDocNewDlg::CDocNewDlg(CWnd* pParent)
{
    // Create needs the template, so it is registered first when it cannot be found.
    if (!DialogTemplate::Find(IDD_DOC_NEW))
        RegisterFileDialogs();
    Create(IDD_DOC_NEW, pParent);
}

CDocNewDlg::~CDocNewDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDocNewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 800 by 600 stands in when there is no screen.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    MoveWindow(0, 0, area.width(), area.height());
    return TRUE;
}

BOOL CDocNewDlg::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area.
    return TRUE;
}

void CDocNewDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The plain backdrop tiles the main window's workspace picture when it holds one.
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (m_bPlain && pFrame && pFrame->m_hWorkspaceDib) {
        TileDIB(&dc, &rc, pFrame->m_hWorkspaceDib, nullptr);
        return;
    }
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
}
