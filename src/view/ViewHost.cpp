/*
 * Main casts the main window whatever its state, while LiveMain first asks for a window handle.
 */
#include "view/ViewHost.h"

#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"

ViewHost* ViewHost::Main()
{
    return dynamic_cast<ViewHost*>(AfxGetMainWnd());
}

ViewHost* ViewHost::LiveMain()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() ? dynamic_cast<ViewHost*>(pMain) : nullptr;
}
