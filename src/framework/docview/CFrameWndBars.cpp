// The frame's control-bar members: placing bars in the QMainWindow's areas, docking and
// floating them, showing and hiding them, the message pane and the idle update of the bars.
//
// Every bar but the status bar lives in a QDockWidget of its own: docked, the dock widget has
// no title bar and sits in the dock area of the bar's side (each bar docked at a side starts a
// new row there, nearest the view); floating, a small window under a small caption of ours.
// The status bar lives in the frame's status area, below everything else.
#include "framework/docview/CFrameWnd.h"

#include "framework/docview/CWinApp.h"
#include "framework/frame/BarStrings.h"
#include "framework/frame/CControlBar.h"
#include "framework/frame/CStatusBar.h"
#include "framework/frame/MiniFrameCaption.h"
#include "framework/menu/IdleUpdate.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace {

// Kept on the frame's widget: the sides bars may dock at, and whether the idle hook is in.
constexpr const char* kDockStyleProperty = "velmetBarDockStyle";
constexpr const char* kIdleHookProperty = "velmetBarIdleHook";

Qt::DockWidgetArea areaOfAlign(DWORD align)
{
    if (align & CBRS_ALIGN_TOP)
        return Qt::TopDockWidgetArea;
    if (align & CBRS_ALIGN_BOTTOM)
        return Qt::BottomDockWidgetArea;
    if (align & CBRS_ALIGN_LEFT)
        return Qt::LeftDockWidgetArea;
    if (align & CBRS_ALIGN_RIGHT)
        return Qt::RightDockWidgetArea;
    return Qt::TopDockWidgetArea;
}

DWORD alignOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::BottomDockWidgetArea: return CBRS_ALIGN_BOTTOM;
    case Qt::LeftDockWidgetArea: return CBRS_ALIGN_LEFT;
    case Qt::RightDockWidgetArea: return CBRS_ALIGN_RIGHT;
    default: return CBRS_ALIGN_TOP;
    }
}

Qt::DockWidgetAreas areasOfStyle(DWORD dockStyle)
{
    Qt::DockWidgetAreas areas;
    if (dockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (dockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    if (dockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (dockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    return areas;
}

DWORD alignOfDockBar(UINT nDockBarID)
{
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
    }
}

DWORD frameDockStyle(const QWidget* pMain)
{
    return pMain ? DWORD(pMain->property(kDockStyleProperty).toUInt()) : 0;
}

// A new bar at a side starts a new row (top, bottom) or column (left, right).
Qt::Orientation rowOrientation(Qt::DockWidgetArea area)
{
    return (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) ? Qt::Vertical : Qt::Horizontal;
}

QDockWidget* dockOf(const CControlBar* pBar);

// Docked: no title bar; floating: a small caption with the bar's caption and a close button.
void setTitleBar(QDockWidget* dock, bool floating)
{
    QWidget* current = dock->titleBarWidget();
    const bool isCaption = dynamic_cast<MiniFrameCaption*>(current) != nullptr;
    if (current && floating == isCaption)
        return;
    dock->setTitleBarWidget(floating ? static_cast<QWidget*>(new MiniFrameCaption(dock)) : new QWidget(dock));
    if (current)
        current->deleteLater();
}

// A floating bar is a window of its own that never takes the keyboard focus: the frame stays the
// active window while its buttons are used, so the frame's keys keep working.
void keepFromFocus(QDockWidget* dock)
{
    if (!dock->isFloating() || dock->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    const bool visible = dock->isVisible();
    dock->setAttribute(Qt::WA_ShowWithoutActivating);
    dock->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    if (visible)
        dock->show();
}

void applyFeatures(QDockWidget* dock, const CControlBar* pBar, DWORD frameStyle)
{
    const DWORD allowed = pBar->m_dwDockStyle & frameStyle;
    dock->setAllowedAreas(areasOfStyle(allowed));
    QDockWidget::DockWidgetFeatures features = QDockWidget::NoDockWidgetFeatures;
    if (allowed || dock->isFloating())
        features = QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    if (dock->isFloating())
        features |= QDockWidget::DockWidgetClosable;
    dock->setFeatures(features);
}

// The status area shows while one of the bars in it is shown.
void syncStatusArea(QStatusBar* sb, const std::vector<CControlBar*>& bars)
{
    bool any = false;
    for (const CControlBar* pBar : bars)
        if (pBar->GetHostWidget() == sb && pBar->GetWidget() && !pBar->GetWidget()->isHidden())
            any = true;
    sb->setVisible(any);
}

} // namespace

// ---- the bar list -------------------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (!pBar || std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) != m_listControlBars.end())
        return;
    m_listControlBars.push_back(pBar);
    pBar->m_pDockSite = this;
    pBar->m_hWndDockSite = m_hWnd;
    QMainWindow* pMain = GetQtWidget();
    QWidget* w = pBar->GetWidget();
    if (!pMain || !w)
        return;
    pMain->setAnimated(false);

    if (dynamic_cast<CStatusBar*>(pBar)) {
        QStatusBar* sb = pMain->statusBar();
        sb->setSizeGripEnabled(false);
        sb->setContentsMargins(0, 0, 0, 0);
        sb->addWidget(w, 1);
        pBar->m_pHost = sb;
        syncStatusArea(sb, m_listControlBars);
    } else {
        auto* dock = new QDockWidget(pMain);
        dock->setObjectName(QStringLiteral("controlbar_%1").arg(pBar->GetDlgCtrlID()));
        dock->setWindowTitle(pBar->GetWindowText());
        setTitleBar(dock, false);
        dock->setWidget(w);
        dock->hide();
        pBar->m_pHost = dock;
        const HWND hBar = pBar->m_hWnd;
        const HWND hFrame = m_hWnd;
        // The user moved the bar: follow its side and floating state.
        auto follow = [hBar, hFrame]() {
            auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
            auto* pb = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hBar));
            QDockWidget* d = pb ? dockOf(pb) : nullptr;
            if (!pFrame || !d || pb->GetDockingFrame() != pFrame)
                return;
            if (d->isFloating()) {
                pb->m_dwStyle |= CBRS_FLOATING;
                setTitleBar(d, true);
                keepFromFocus(d);
            } else {
                const DWORD align = alignOfArea(pFrame->GetQtWidget()->dockWidgetArea(d));
                pb->m_dwStyle = (pb->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align;
                setTitleBar(d, false);
            }
            applyFeatures(d, pb, frameDockStyle(pFrame->GetQtWidget()));
            pFrame->RecalcLayout();
        };
        QObject::connect(dock, &QDockWidget::topLevelChanged, dock, follow);
        QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, follow);
        applyFeatures(dock, pBar, frameDockStyle(pMain));
        const DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        const Qt::DockWidgetArea area = areaOfAlign(align);
        pMain->addDockWidget(area, dock, rowOrientation(area));
    }

    if (!pMain->property(kIdleHookProperty).toBool()) {
        pMain->setProperty(kIdleHookProperty, true);
        const HWND hFrame = m_hWnd;
        IdleUpdate::AddHandler(pMain, [hFrame]() {
            auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
            if (!pFrame || !pFrame->IsWindowVisible())
                return;
            // The application's idle time updates its main window through WM_IDLEUPDATECMDUI.
            if (AfxGetApp() && AfxGetMainWnd() == pFrame)
                return;
            pFrame->UpdateControlBarsCmdUI();
        });
    }
    pBar->UpdateBarSize();
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    const auto it = std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar);
    if (it == m_listControlBars.end())
        return;
    m_listControlBars.erase(it);
    QWidget* host = pBar->m_pHost.data();
    pBar->m_pDockSite = nullptr;
    pBar->m_hWndDockSite = HWND();
    pBar->m_pHost = nullptr;
    if (auto* dock = qobject_cast<QDockWidget*>(host)) {
        dock->hide();
        dock->deleteLater();
    } else if (auto* sb = qobject_cast<QStatusBar*>(host)) {
        if (QWidget* w = pBar->GetWidget())
            sb->removeWidget(w);
        syncStatusArea(sb, m_listControlBars);
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_hWnd && UINT(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    return nullptr;
}

// ---- docking and floating -----------------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    QMainWindow* pMain = GetQtWidget();
    if (!pMain)
        return;
    pMain->setProperty(kDockStyleProperty, uint(dwDockStyle & CBRS_ALIGN_ANY));
    pMain->setDockNestingEnabled(true);
    pMain->setAnimated(false);
    for (CControlBar* pBar : m_listControlBars)
        if (QDockWidget* dock = dockOf(pBar))
            applyFeatures(dock, pBar, dwDockStyle & CBRS_ALIGN_ANY);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    QMainWindow* pMain = GetQtWidget();
    QDockWidget* dock = pBar ? dockOf(pBar) : nullptr;
    if (!pMain || !dock || pBar->GetDockingFrame() != this)
        return;
    const DWORD allowed = pBar->m_dwDockStyle & frameDockStyle(pMain);
    DWORD align = alignOfDockBar(nDockBarID);
    if (!align) {
        for (const DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
            if (allowed & side) {
                align = side;
                break;
            }
    }
    if (!align)
        return;
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align;
    const Qt::DockWidgetArea area = areaOfAlign(align);
    const bool rows = rowOrientation(area) == Qt::Vertical;

    // A rectangle (screen coordinates) on the row of a bar already there puts the new bar
    // beside that one.
    QDockWidget* beside = nullptr;
    if (lpRect) {
        const CRect rc(*lpRect);
        const QPoint centre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        for (CControlBar* pOther : m_listControlBars) {
            QDockWidget* d = pOther != pBar ? dockOf(pOther) : nullptr;
            if (!d || d->isFloating() || d->isHidden() || pMain->dockWidgetArea(d) != area)
                continue;
            const QRect g(d->mapToGlobal(QPoint(0, 0)), d->size());
            if (rows ? (centre.y() >= g.top() && centre.y() <= g.bottom())
                     : (centre.x() >= g.left() && centre.x() <= g.right())) {
                beside = d;
                break;
            }
        }
    }
    setTitleBar(dock, false);
    dock->setFloating(false);
    pMain->addDockWidget(area, dock, rowOrientation(area));
    if (beside)
        pMain->splitDockWidget(beside, dock, rows ? Qt::Horizontal : Qt::Vertical);
    applyFeatures(dock, pBar, frameDockStyle(pMain));
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    QDockWidget* dock = pBar ? dockOf(pBar) : nullptr;
    if (!dock || pBar->GetDockingFrame() != this)
        return;
    DWORD align = dwStyle & CBRS_ALIGN_ANY;
    if (!align)
        align = CBRS_ALIGN_TOP;
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | align;
    const bool visible = pBar->IsVisible();
    setTitleBar(dock, true);
    dock->setWindowTitle(pBar->GetWindowText());
    dock->setFloating(true);
    keepFromFocus(dock);
    applyFeatures(dock, pBar, frameDockStyle(GetQtWidget()));
    pBar->UpdateBarSize();
    dock->adjustSize();
    dock->move(point.x, point.y);
    dock->setVisible(visible);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (auto* sb = qobject_cast<QStatusBar*>(pBar->m_pHost.data()))
        syncStatusArea(sb, m_listControlBars);
    else if (QWidget* host = pBar->m_pHost.data())
        host->setVisible(bShow != FALSE);
    RecalcLayout();
}

// ---- layout -------------------------------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL)
{
    // Sizing bars resizes the frame's children, which may call back here.
    static thread_local int depth = 0;
    if (depth > 0)
        return;
    ++depth;
    const DWORD dockStyle = frameDockStyle(GetQtWidget());
    for (CControlBar* pBar : std::vector<CControlBar*>(m_listControlBars)) {
        pBar->UpdateBarSize();
        if (QDockWidget* dock = dockOf(pBar)) {
            applyFeatures(dock, pBar, dockStyle);
            if (dock->isFloating())
                dock->adjustSize();
        }
    }
    // Placing the bars gives the view the client area that is left (WM_SIZE when it changed).
    if (QMainWindow* pMain = GetQtWidget(); pMain && pMain->layout()) {
        pMain->layout()->invalidate();
        pMain->layout()->activate();
    }
    --depth;
}

// ---- messages and commands ----------------------------------------------------------------------------

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    CStatusBar* pStatus = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
    if (!pStatus) {
        for (CControlBar* pBar : m_listControlBars)
            if ((pStatus = dynamic_cast<CStatusBar*>(pBar)) != nullptr)
                break;
    }
    if (!pStatus)
        return;
    const int nPane = pStatus->GetMessagePane();
    if (nPane < 0)
        return;
    pStatus->SetPaneText(nPane, lpszText);
    pStatus->UpdateWindow();
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage = barstrings::MessageText(nID);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString text;
    GetMessageString(nID, text);
    SetMessageText(reinterpret_cast<LPCTSTR>(text.utf16()));
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    if (CControlBar* pBar = GetControlBar(pCmdUI->m_nID)) {
        pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
        return;
    }
    pCmdUI->Enable(FALSE);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::UpdateControlBarsCmdUI()
{
    // A handler may destroy bars: walk a copy and skip those that left the list.
    std::vector<HWND> bars;
    for (CControlBar* pBar : m_listControlBars)
        bars.push_back(pBar->m_hWnd);
    for (const HWND h : bars) {
        auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
        if (!pBar || std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
            continue;
        if (pBar->IsVisible())
            pBar->OnUpdateCmdUI(this, TRUE);
    }
}

namespace {
QDockWidget* dockOf(const CControlBar* pBar) { return qobject_cast<QDockWidget*>(pBar->GetHostWidget()); }
} // namespace
