/*
 * Answers a message box request from the first source that applies: an active hook, a fixed answer
 * when the caller is off the user-interface thread, or a real modal dialog. The raw-string and
 * string-id forms convert their text and go through the CString form; MessageBox runs the same
 * sequence with its own caption and owner.
 */
#include "framework/dialog/AfxMessageBox.h"

#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxDialog.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <QCoreApplication>
#include <QThread>

namespace {

CString programTitle()
{
    if (const char16_t* s = StringTable::Lookup(AFX_IDS_APP_TITLE))
        return CString(s);
    return CString(QCoreApplication::applicationName());
}

// Windows can only be made on the user-interface thread. A box asked for by a worker (the
// thumbnail loader reading a damaged picture) is not shown and answers as its safest button
// would: OK, Cancel, Abort or No.
bool offUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to compare with, and the caller counts as
    // being on the right one.
    return app && QThread::currentThread() != app->thread();
}

int unshownAnswer(UINT nType)
{
    // The mask drops the icon and other flags, so MB_YESNO with an icon still answers No.
    switch (nType & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

} // namespace

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp)
{
    // Asked before the thread check, so a hook also answers a worker's call.
    if (AfxMessageBoxHook* pHook = AfxMessageBoxHook::Active())
        return pHook->Answer({text, nType, nIDHelp, CString()});
    if (offUserInterfaceThread())
        return unshownAnswer(nType);
    MessageBoxDialog dlg(text, programTitle(), nType, CWnd::GetActiveWindow());
    return int(dlg.DoModal());
}

int MessageBox(HWND hWnd, const CString& text, const CString& caption, UINT nType)
{
    const CString title = caption.IsEmpty() ? programTitle() : caption;
    if (AfxMessageBoxHook* pHook = AfxMessageBoxHook::Active())
        return pHook->Answer({text, nType, 0, title});
    if (offUserInterfaceThread())
        return unshownAnswer(nType);
    CWnd* pOwner = hWnd ? CWnd::FromHandle(hWnd) : nullptr;
    MessageBoxDialog dlg(text, title, nType, pOwner ? pOwner : CWnd::GetActiveWindow());
    return int(dlg.DoModal());
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) { return AfxMessageBox(CString(lpszText), nType, nIDHelp); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    if (const char16_t* s = StringTable::Lookup(nIDPrompt))
        text = CString(s);
    // UINT(-1) stands for no help id given and makes the prompt's id serve; an explicit 0 is
    // passed on.
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}
