/*
 * Builds the layouts of the start-screen backdrop, the document-kind chooser and the choice
 * between the last e-diary and a new one. Each is made once, on first use, and RegisterFileDialogs
 * registers all three.
 */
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
        // Assigned, not combined, so the style the template starts with is dropped. WS_DISABLED
        // keeps mouse and keyboard input away from the backdrop.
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
        // This pop-up is as large as the backdrop but lacks WS_DISABLED, so it can take input.
        t.dwStyle = DS_SETFONT | WS_POPUP;
        t.size = CSize(533, 400);
        t.Add(1087, CString(u"Static"), CString(), SS_LEFT, 0, 0, 10, 10);
        t.items.back().dwStyle &= ~WS_VISIBLE;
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
        // The caption is centred under its button: 6 + 96 / 2 and 24 + 60 / 2 both give 54. It
        // starts at y 66, below the button's bottom edge at 60.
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
    DialogTemplate::Register(OpenDiaryDialogTemplate());
}
