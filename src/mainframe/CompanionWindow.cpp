/*
 * Looks a window up by title, first among the program's own windows and then in the desktop's
 * window list. Static calls test for it or raise it; an object also remembers one pair of foreign
 * window and owner to keep stacked. Release ends that pairing.
 */
#include "mainframe/CompanionWindow.h"

#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"

#include <QWidget>

CWnd* CompanionWindow::OwnWindow(const CString& title)
{
    return CWnd::FindWindow(nullptr, reinterpret_cast<LPCTSTR>(title.utf16()));
}

bool CompanionWindow::Exists(const CString& title)
{
    if (title.IsEmpty())
        return false;
    return OwnWindow(title) || DesktopWindowList::FindByTitle(title).has_value();
}

void CompanionWindow::Raise(const CString& title)
{
    if (title.IsEmpty())
        return;
    if (CWnd* pOwn = OwnWindow(title)) {
        pOwn->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    if (const std::optional<DesktopWindowList::WindowId> other = DesktopWindowList::FindByTitle(title))
        DesktopWindowList::Raise(*other);
}

void CompanionWindow::BringAbove(const CString& title, CWnd* pMain)
{
    if (title.IsEmpty())
        return;
    if (OwnWindow(title)) {
        Raise(title);
        return;
    }
    const std::optional<DesktopWindowList::WindowId> other = DesktopWindowList::FindByTitle(title);
    QWidget* pMainWidget = pMain ? pMain->GetWidget() : nullptr;
    if (!other || !pMainWidget)
        return;
    const auto owner = DesktopWindowList::WindowId(pMainWidget->window()->winId());
    // The request is repeated only when the pair changes, and the old pair goes first because just
    // one can be remembered. If KeepAbove fails, both ids stay 0, so the next call tries again;
    // the window is raised either way.
    if (m_kept != *other || m_owner != owner) {
        Release();
        if (DesktopWindowList::KeepAbove(*other, owner)) {
            m_kept = *other;
            m_owner = owner;
        }
    }
    DesktopWindowList::Raise(*other);
}

void CompanionWindow::Release()
{
    if (m_kept)
        DesktopWindowList::StopKeepingAbove(m_kept, m_owner);
    m_kept = 0;
    m_owner = 0;
}
