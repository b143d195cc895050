#include "view/CObjControlDlg.h"

#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ObjectPanelDialogs.h"
#include "view/CDtpView.h"

#include <QGuiApplication>
#include <QScreen>

IMPLEMENT_DYNAMIC(CObjControlDlg, CDialog)

BEGIN_MESSAGE_MAP(CObjControlDlg, CDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CObjControlDlg::CObjControlDlg(CDtpView* pView) : CDialog(IDD_OBJECT_PANEL, pView), m_pView(pView)
{
    if (!DialogTemplate::Find(IDD_OBJECT_PANEL))
        RegisterObjectPanelDialogs();
}

CObjControlDlg::~CObjControlDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CObjControlDlg::CreatePanel()
{
    return Create(IDD_OBJECT_PANEL, m_pView);
}

BOOL CObjControlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pView) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 768;
        MoveWindow(8, screenHeight - 423, 185, 355);
        Invalidate();
    }
    return TRUE;
}

void CObjControlDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}
