/*
 * Wraps a QPushButton as a framework window that reports clicks to its parent as WM_COMMAND. The
 * window class must be registered before a button is created, and SetDefault keeps the flag that
 * OnGetDlgCode later reports.
 */
#include "framework/dialog/MessageBoxButton.h"

#include "framework/wnd/WindowClassRegistry.h"

void MessageBoxButton::RegisterClass()
{
    if (WindowClassRegistry::Find(QString::fromUtf16(kClassName)))
        return;
    WNDCLASS wc;
    wc.lpszClassName = kClassName;
    ::RegisterClass(&wc);
}

void MessageBoxButton::SetDefault(bool bDefault)
{
    m_bDefault = bDefault;
    if (QPushButton* b = GetQtWidget())
        b->setDefault(bDefault);
}

int MessageBoxButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class goes first; the widget used below is fetched only after it succeeds.
    if (CWndT<QPushButton>::OnCreate(lpCreateStruct) == -1)
        return -1;
    QPushButton* b = GetQtWidget();
    // Otherwise Qt could make a focused button the default by itself, out of step with m_bDefault.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, [this] {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), LPARAM(m_hWnd.toParam()));
    });
    return 0;
}

UINT MessageBoxButton::OnGetDlgCode() { return DLGC_BUTTON | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }

// The dialog makes its buttons with new; they end with their windows.
void MessageBoxButton::PostNcDestroy() { delete this; }
