#include "resources/FileDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& DocNewDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DOC_NEW;
        t.dwStyle = WS_POPUP | WS_DISABLED;
        t.size = CSize(533, 400);
        return t;
    }();
    return dlg;
}

const DialogTemplate& DocTypeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DOC_TYPE;
        t.dwStyle = DS_SETFONT | WS_POPUP;
        t.size = CSize(533, 400);
        t.Add(1087, CString(u"Static"), CString(), SS_LEFT, 0, 0, 10, 10);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& DocReadyDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DOC_READY;
        t.caption = CString(u"範本");
        t.size = CSize(220, 70);
        t.Add(1001, CString(u"Static"), CString(), SS_LEFT, 10, 10, 200, 12);
        // The third-level group list, hidden until a sub-kind has a third level.
        t.Add(1252, CString(u"ComboBox"), CString(),
              CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 10, 24, 100, 80);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDOK, CString(u"Button"), CString(u"空白文件"), BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 44, 60, 14);
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 120, 44, 60, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& OpenDiaryDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_OPEN_DIARY;
        t.caption = CString(u"開啟日誌");
        t.size = CSize(190, 96);
        // Hidden placeholders: the picture buttons stand at their corners.
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 24, 10, 60, 50);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 106, 10, 60, 50);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(1100, CString(u"Static"), CString(u"編輯上回的電子日誌"), SS_CENTER, 6, 66, 96, 10);
        t.Add(1101, CString(u"Static"), CString(u"開啟新的電子日誌"), SS_CENTER, 98, 66, 86, 10);
        return t;
    }();
    return dlg;
}

void RegisterFileDialogs()
{
    DialogTemplate::Register(DocNewDialogTemplate());
    DialogTemplate::Register(DocTypeDialogTemplate());
    DialogTemplate::Register(DocReadyDialogTemplate());
    DialogTemplate::Register(OpenDiaryDialogTemplate());
}
