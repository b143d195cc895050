// The Help menu's About command.
#include "app/CAboutDlg.h"
#include "app/CDtpApp.h"

void CDtpApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}
