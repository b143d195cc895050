/*
 * Routes g_uWinMgrMsg to OnWinMgr, for AnsweringWnd and the LayoutParent derived from it.
 */
#include "WinMgrTestSupport.h"
#include "settings/RegisteredIds.h"

namespace winmgrtest {

BEGIN_MESSAGE_MAP(AnsweringWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_uWinMgrMsg, &AnsweringWnd::OnWinMgr)
END_MESSAGE_MAP()

} // namespace winmgrtest
