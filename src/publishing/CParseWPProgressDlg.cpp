/*
 * Builds the template of a one-line window in code, registers it from the constructor and lets
 * Show create a modeless window from it.
 */
#include "publishing/CParseWPProgressDlg.h"

#include "framework/core/Seam.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/WinApi.h"

IMPLEMENT_DYNAMIC(CParseWPProgressDlg, CDialog)

namespace {

void RegisterTemplate()
{
    // The template table is shared, so a second dialog finds the entry and adds nothing.
    if (DialogTemplate::Find(CParseWPProgressDlg::IDD))
        return;
    DialogTemplate t;
    t.nID = CParseWPProgressDlg::IDD;
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_BORDER;
    t.size = CSize(150, 30);
    t.Add(CParseWPProgressDlg::IDC_TEXT, CString(u"Static"), CString(), SS_CENTER, 5, 11, 140, 10);
    DialogTemplate::Register(t);
}

} // namespace

CParseWPProgressDlg::CParseWPProgressDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    RegisterTemplate();
}

BOOL CParseWPProgressDlg::Show(CWnd* pParent, const CString& text)
{
    if (!Create(IDD, pParent))
        return FALSE;
    CenterWindow();
    ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_TEXT, text);
    // Paints now, since a busy caller may not return to its message loop for a while.
    UpdateWindow();
    if (const auto& shown = Seam<Shown>::Get())
        shown(*this);
    return TRUE;
}

