/*
 * Builds the About box and three child panels for the file dialogs as templates, then registers
 * them. Each accessor fills a static object once and returns a reference to it. The panels share
 * kPanelStyle and begin with the same hidden place control, added by AddPlace; the About box has
 * neither.
 */
#include "resources/AppDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// WS_CHILD puts the panel inside its parent window, and DS_CONTROL lets the Tab key move between
// the panel's controls and the parent's.
constexpr DWORD kPanelStyle = DS_CONTROL | DS_SETFONT | WS_CHILD | WS_CLIPSIBLINGS;
// For controls the program never looks up; several in one template may carry it.
constexpr UINT kUnnamed = 0xFFFF;

// The standard dialog's place: hidden, it takes no room below the file list.
void AddPlace(DialogTemplate& t)
{
    t.Add(IDC_FILEDLG_PLACE, CString(u"Static"), CString(), SS_LEFT, 0, 0, 1, 1);
    // Changes the item added last, so it has to follow its Add directly.
    t.items.back().dwStyle &= ~WS_VISIBLE;
}

} // namespace

const DialogTemplate& AboutDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_ABOUTBOX;
        t.caption = CString(u"關於");
        t.size = CSize(236, 104);
        t.Add(IDC_ABOUT_ICON, CString(u"Static"), CString(), SS_ICON, 12, 12, 21, 20);
        // Product and version start empty and need their text set at run time. SS_NOPREFIX shows
        // an ampersand in it as such instead of underlining the next letter.
        t.Add(IDC_ABOUT_PRODUCT, CString(u"Static"), CString(), SS_LEFT | SS_NOPREFIX, 44, 12, 184, 10);
        t.Add(IDC_ABOUT_VERSION, CString(u"Static"), CString(), SS_LEFT | SS_NOPREFIX, 44, 26, 184, 10);
        t.Add(kUnnamed, CString(u"Static"), CString(u"本程式受著作權法保護。"), SS_LEFT, 44, 44, 184, 10);
        t.Add(kUnnamed, CString(u"Static"), CString(u"未經授權而複製或散布本程式之全部或部分，將負法律責任。"),
              SS_LEFT, 44, 56, 184, 20);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_OWNERDRAW | WS_TABSTOP, 92, 82, 52, 14);
        // Hides the OK button just added; another Add in between would hide the wrong control.
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& FilePreviewPanelTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_FILE_PREVIEW;
        t.dwStyle = kPanelStyle;
        t.size = CSize(180, 100);
        AddPlace(t);
        t.Add(IDC_PREVIEW_GROUP, CString(u"Button"), CString(u"預覽"), BS_GROUPBOX, 4, 2, 172, 96);
        // The etched frame leaves 2 units round the preview area on every side: 10 against 12 on
        // the left, 170 against 168 on the right.
        t.Add(kUnnamed, CString(u"Static"), CString(), SS_ETCHEDFRAME, 10, 13, 160, 80);
        t.Add(IDC_PREVIEW_AREA, CString(u"Static"), CString(), SS_BLACKFRAME, 12, 15, 156, 76);
        return t;
    }();
    return dlg;
}

const DialogTemplate& FileSaveAsPanelTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_FILE_SAVEAS;
        t.dwStyle = kPanelStyle;
        t.size = CSize(180, 16);
        AddPlace(t);
        // An auto check box flips its own mark when clicked, so the state only has to be read.
        t.Add(IDC_SAVE_PICTURES, CString(u"Button"), CString(u"匯出圖庫"), BS_AUTOCHECKBOX | WS_TABSTOP, 4, 3, 100, 10);
        return t;
    }();
    return dlg;
}

const DialogTemplate& FilePhonePanelTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_FILE_PHONE;
        t.dwStyle = kPanelStyle;
        t.size = CSize(180, 20);
        AddPlace(t);
        t.Add(IDC_PHONE_LABEL, CString(u"Static"), CString(u"螢幕解析度:"), SS_LEFT, 4, 6, 50, 10);
        // The height of 100 covers the opened list, not the closed box, and may exceed the panel's
        // 20. The id 1252 also occurs in other templates; ids need to be unique only within one
        // dialog.
        t.Add(IDC_PHONE_SIZES, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 56, 4,
              80, 100);
        t.Add(IDC_PHONE_UNIT, CString(u"Static"), CString(u"像素"), SS_LEFT, 140, 6, 30, 10);
        return t;
    }();
    return dlg;
}

void RegisterAppDialogs()
{
    // Calling the accessor also builds the template if nothing has asked for it before.
    DialogTemplate::Register(AboutDialogTemplate());
    DialogTemplate::Register(FilePreviewPanelTemplate());
    DialogTemplate::Register(FileSaveAsPanelTemplate());
    DialogTemplate::Register(FilePhonePanelTemplate());
}
