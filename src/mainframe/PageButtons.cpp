/*
 * Hides the page buttons through the status bar, provided the main window is a CMainFrame.
 */
#include "mainframe/PageButtons.h"

#include "framework/docview/CWinApp.h"
#include "mainframe/CMainFrame.h"

void HidePageButtons()
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pFrame->GetStatusBar().ShowPageButtons(FALSE);
}
