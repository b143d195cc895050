#include "resources/BrowserDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"

const DialogTemplate& DocReadyDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DOC_READY;
        t.dwStyle = DS_SETFONT | WS_POPUP;
        t.caption = CString(u"範本");
        t.size = CSize(533, 400);
        // The preview frame, shown only while a template is previewed.
        t.AddHidden(1457, CString(u"Static"), CString(), SS_BLACKFRAME, 230, 70, 150, 240);
        // The sub-kinds' display names; its selection is the current sub-kind.
        t.AddHidden(1003, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL, 10, 380, 100, 80);
        // The template grid: three rows of thumbnails, one column after another.
        t.Add(1004, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_MULTICOLUMN | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_TABSTOP,
              187, 72, 280, 242);
        // The sub-kind pictures, five at a time.
        t.Add(1398, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0, 2, 113, 294);
        // The third-level groups, hidden until a sub-kind has them.
        t.AddHidden(1252, CString(u"ComboBox"), CString(),
                    CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 340, 30, 100, 120);
        // Placeholders of OK, Cancel, the blank, portrait and landscape choices and Help.
        t.AddHidden(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 5, 40, 20);
        t.AddHidden(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 10, 5, 40, 20);
        t.AddHidden(1062, CString(u"Button"), CString(u"空白"), BS_PUSHBUTTON, 60, 5, 30, 20);
        t.AddHidden(1054, CString(u"Button"), CString(u"直式"), BS_PUSHBUTTON, 95, 5, 30, 20);
        t.AddHidden(1023, CString(u"Button"), CString(u"橫式"), BS_PUSHBUTTON, 130, 5, 30, 20);
        t.AddHidden(1024, CString(u"Button"), CString(u"說明"), BS_PUSHBUTTON, 215, 5, 40, 20);
        return t;
    }();
    return dlg;
}

void RegisterBrowserDialogs()
{
    DialogTemplate::Register(DocReadyDialogTemplate());
}
