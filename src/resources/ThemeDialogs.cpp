/*
 * Builds two dialog templates, each once on the first call of its function, and hands out a
 * reference to that one object. The registration function passes both to DialogTemplate::Register,
 * which also runs any builder that has not run yet. Controls that serve as placeholders are added
 * hidden, so their ids and rectangles exist in the template without showing.
 */
#include "resources/ThemeDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& BackdropPickerDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_BACKDROP_PICKER;
        t.caption = CString(u"背景");
        // The picker sizes itself to 426 by 476 pixels; the template is about that size.
        t.size = CSize(284, 292);
        const CString button(u"Button");
        t.AddHidden(IDC_BACKDROP_CATEGORY, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                    25, 6, 120, 80);
        t.Add(IDC_BACKDROP_LIST, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN | WS_HSCROLL |
                  WS_TABSTOP,
              25, 23, 232, 228);
        t.AddHidden(IDC_BACKDROP_FADE, button, CString(u"顏色變淡"), BS_AUTOCHECKBOX | WS_TABSTOP, 19, 260, 65, 12);
        // The frame repeats the list's rectangle, 25, 23, 232, 228; a change to one has to be made
        // to the other to keep them aligned.
        t.AddHidden(IDC_BACKDROP_FRAME, CString(u"Static"), CString(), SS_LEFT, 25, 23, 232, 228);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 173, 259, 40, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 219, 259, 40, 14);
        // Lies from x 21 to 61, within the fade check box's 19 to 84 at the same height; both are
        // hidden, so the overlap shows only if code shows both.
        t.AddHidden(IDC_BACKDROP_HELP, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 21, 259, 40, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& SkinSelectDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_SKIN_SELECT;
        t.caption = CString(u"更換主畫面");
        t.nPointSize = 10;
        t.size = CSize(250, 163);
        const CString button(u"Button");
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 76, 142, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 134, 142, 50, 14);
        // Ends at 228 across and 124 down, inside the group box that spans 11 to 240 and 7 to 135.
        t.Add(IDC_SKIN_LIST, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN | WS_HSCROLL |
                  WS_TABSTOP,
              22, 19, 206, 105);
        t.Add(IDC_SKIN_GROUP, button, CString(u"主題畫面"), BS_GROUPBOX, 11, 7, 229, 128);
        return t;
    }();
    return dlg;
}

void RegisterThemeDialogs()
{
    DialogTemplate::Register(BackdropPickerDialogTemplate());
    DialogTemplate::Register(SkinSelectDialogTemplate());
}
