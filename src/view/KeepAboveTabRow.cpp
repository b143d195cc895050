#include "view/KeepAboveTabRow.h"

#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CMainFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// Room for the frame's border below the panel and a gap above the row.
constexpr int kFrameAllowance = 6;

// The top of the main window's tab row on the screen; INT_MAX when it is not showing.
int TabRowTop(CMainFrame* pMain)
{
    CFolderFrame* pFolder = pMain ? pMain->GetFolderFrame() : nullptr;
    if (!pFolder || !pFolder->GetSafeHwnd())
        return INT_MAX;
    int top = INT_MAX;
    for (CWnd* pPart : {static_cast<CWnd*>(&pFolder->GetTabCtrl()), static_cast<CWnd*>(&pFolder->GetHScrollBar())}) {
        const QWidget* w = pPart->GetSafeHwnd() ? pPart->GetWidget() : nullptr;
        if (!w || !w->isVisible() || w->height() <= 0)
            continue;
        CRect rect;
        pPart->GetWindowRect(&rect);
        top = std::min(top, int(rect.top));
    }
    return top;
}

} // namespace

void KeepAboveTabRow(CWnd* pPanel)
{
    QWidget* panel = pPanel ? pPanel->GetWidget() : nullptr;
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!panel || !panel->isWindow() || !pMain || !pMain->GetWidget() || !pMain->GetWidget()->isVisible())
        return;
    const int rowTop = TabRowTop(pMain);
    if (rowTop == INT_MAX)
        return;
    CRect window;
    pPanel->GetWindowRect(&window);
    int bottom = window.bottom;
    if (panel->frameGeometry() == panel->geometry()) {
        // Not framed yet: the frame will be as tall as the main window's, at least a title bar.
        const QWidget* main = pMain->GetWidget()->window();
        const int mainFrame = main->frameGeometry().height() - main->height();
        bottom += std::max(mainFrame, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    bottom += kFrameAllowance;
    if (bottom <= rowTop)
        return;
    const QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
    const int screenTop = screen ? screen->availableGeometry().top() : 0;
    const int top = std::max(screenTop, int(window.top) - (bottom - rowTop));
    pPanel->SetWindowPos(nullptr, window.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
