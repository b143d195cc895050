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

const DialogTemplate& SetPageSizeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_SET_PAGE_SIZE;
        t.caption = CString(u"設定文件大小");
        t.size = CSize(318, 212);
        const CString label(u"Static");
        const DWORD number = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Add(1337, CString(u"Button"), CString(u"設定文件大小"), BS_GROUPBOX, 7, 6, 132, 78);
        t.Add(0xFFFF, label, CString(u"寬 : "), SS_LEFT, 16, 22, 22, 10);
        t.Add(1335, CString(u"Edit"), CString(), number, 40, 20, 50, 13);
        t.Add(0xFFFF, label, CString(u"mm"), SS_LEFT, 94, 22, 14, 10);
        t.Add(0xFFFF, label, CString(u"高 : "), SS_LEFT, 16, 42, 22, 10);
        t.Add(1336, CString(u"Edit"), CString(), number, 40, 40, 50, 13);
        t.Add(0xFFFF, label, CString(u"mm"), SS_LEFT, 94, 42, 14, 10);
        t.Add(1341, label, CString(), SS_ICON, 112, 23, 21, 20);
        t.Add(1342, CString(u"Button"), CString(u"限制比例"), BS_AUTOCHECKBOX | WS_TABSTOP, 16, 63, 70, 12);
        t.Add(1353, CString(u"Button"), CString(u"紙張方向"), BS_GROUPBOX, 7, 90, 132, 94);
        t.Add(1348, CString(u"Button"), CString(u"直式"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 114, 44,
              12);
        t.Add(1349, CString(u"Button"), CString(u"橫式"), BS_AUTORADIOBUTTON, 16, 148, 44, 12);
        t.Add(1351, label, CString(), SS_ICON | WS_GROUP, 88, 124, 21, 20);
        t.Add(1352, label, CString(), SS_ICON, 88, 124, 21, 20);
        t.Add(1368, CString(u"Button"), CString(u"列印紙張"), BS_GROUPBOX, 146, 6, 165, 178);
        t.Add(0xFFFF, label, CString(u"分割張數:"), SS_LEFT, 154, 20, 40, 10);
        t.Add(1367, label, CString(u"0"), SS_LEFT, 196, 20, 40, 10);
        t.Add(1457, label, CString(), SS_BLACKFRAME, 154, 34, 149, 116);
        t.Add(1350, label, CString(), SS_LEFT, 154, 156, 150, 10);
        t.Add(1354, label, CString(), SS_LEFT, 154, 169, 150, 10);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 192, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 254, 192, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

void RegisterDocumentDialogs()
{
    DialogTemplate::Register(SetPageSizeDialogTemplate());
    DialogTemplate::Register(PasswordDialogTemplate());
    DialogTemplate::Register(StyleNameDialogTemplate());
}
