#include "resources/DocumentDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& PasswordDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PASSWORD;
        t.caption = CString(u"密碼");
        t.size = CSize(176, 86);
        const DWORD edit = ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Add(1088, CString(u"Static"), CString(u"密碼"), SS_LEFT, 8, 10, 56, 10);
        t.Add(1321, CString(u"Edit"), CString(), edit, 66, 8, 100, 14);
        t.Add(1090, CString(u"Static"), CString(u"確認"), SS_LEFT, 8, 30, 56, 10);
        t.Add(1327, CString(u"Edit"), CString(), edit, 66, 28, 100, 14);
        t.Add(1094, CString(u"Static"), CString(u"確認"), SS_LEFT, 8, 50, 56, 10);
        t.Add(1328, CString(u"Edit"), CString(), edit, 66, 48, 100, 14);
        t.Add(1, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 66, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(1009, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 98, 66, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& StyleNameDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_STYLE_NAME;
        t.caption = CString(u"另存樣式");
        t.size = CSize(186, 58);
        t.Add(1107, CString(u"Static"), CString(u"新樣式名稱 :"), SS_LEFT, 10, 13, 52, 10);
        t.Add(1110, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 64, 10, 112, 14);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 46, 34, 40, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 100, 34, 40, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

void RegisterDocumentDialogs()
{
    DialogTemplate::Register(PasswordDialogTemplate());
    DialogTemplate::Register(StyleNameDialogTemplate());
}
