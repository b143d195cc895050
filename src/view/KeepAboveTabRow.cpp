#include "view/KeepAboveTabRow.h"

#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"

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

} // namespace

void KeepAboveTabRow(CWnd* pPanel)
{
    QWidget* panel = pPanel ? pPanel->GetWidget() : nullptr;
    CWnd* pMain = AfxGetMainWnd();
    ViewHost* pHost = dynamic_cast<ViewHost*>(pMain);
    if (!panel || !panel->isWindow() || !pHost || !pMain->GetWidget() || !pMain->GetWidget()->isVisible())
        return;
    const ViewFrame* pFrame = pHost->GetViewFrame();
    const int rowTop = pFrame ? pFrame->TabRowTop() : INT_MAX;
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
