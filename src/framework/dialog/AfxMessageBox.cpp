#include "framework/dialog/AfxMessageBox.h"

#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxDialog.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <QCoreApplication>

namespace {

CString programTitle()
{
    if (const char16_t* s = StringTable::Lookup(AFX_IDS_APP_TITLE))
        return CString(s);
    return CString(QCoreApplication::applicationName());
}

} // namespace

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp)
{
    if (AfxMessageBoxHook* pHook = AfxMessageBoxHook::Active())
        return pHook->Answer({text, nType, nIDHelp, CString()});
    MessageBoxDialog dlg(text, programTitle(), nType, CWnd::GetActiveWindow());
    return int(dlg.DoModal());
}

int MessageBox(HWND hWnd, const CString& text, const CString& caption, UINT nType)
{
    const CString title = caption.IsEmpty() ? programTitle() : caption;
    if (AfxMessageBoxHook* pHook = AfxMessageBoxHook::Active())
        return pHook->Answer({text, nType, 0, title});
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
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}
