/*
 * Builds the layout of the font settings dialog once, on first use, and registers it. The controls
 * are added in a deliberate order, because the radio buttons are grouped by their sequence and the
 * WS_GROUP flags, not by the group boxes drawn around them.
 */
#include "resources/ControlDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

constexpr UINT kUnnamed = 0xFFFF;

} // namespace

const DialogTemplate& FontSetDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_FONT_SET;
        t.caption = CString(u"字型設定");
        t.size = CSize(252, 172);
        const CString button(u"Button");
        t.Add(kUnnamed, CString(u"Static"), CString(u"字型："), SS_LEFT, 7, 6, 60, 9);
        // CBS_SIMPLE keeps the list open under the edit field, so the height of 92 is the visible
        // height of both and ends at 108, level with the effects group. CBS_HASSTRINGS makes the
        // owner-drawn combo keep the item texts itself.
        t.Add(IDC_FONTSET_FACE, CString(u"ComboBox"), CString(),
              CBS_SIMPLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 16,
              118, 92);
        t.Add(kUnnamed, CString(u"Static"), CString(u"大小："), SS_LEFT, 131, 6, 40, 9);
        t.Add(IDC_FONTSET_SIZE, CString(u"ComboBox"), CString(), CBS_SIMPLE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
              131, 16, 42, 92);
        t.Add(IDC_FONTSET_EFFECTS, button, CString(u"字型效果"), BS_GROUPBOX, 179, 6, 66, 102);
        t.Add(IDC_FONTSET_BOLD, button, CString(u"粗體"), BS_AUTOCHECKBOX | WS_TABSTOP, 186, 19, 54, 10);
        t.Add(IDC_FONTSET_ITALIC, button, CString(u"斜體"), BS_AUTOCHECKBOX | WS_TABSTOP, 186, 33, 54, 10);
        t.Add(IDC_FONTSET_UNDERLINE, button, CString(u"底線"), BS_AUTOCHECKBOX | WS_TABSTOP, 186, 47, 54, 10);
        t.Add(IDC_FONTSET_STRIKEOUT, button, CString(u"刪除線"), BS_AUTOCHECKBOX | WS_TABSTOP, 186, 61, 54, 10);
        t.Add(IDC_FONTSET_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 186, 80, 52, 16);
        // Lies at the same place and width as the colour button, so the list belongs to that spot
        // if it is shown.
        t.AddHidden(IDC_FONTSET_COLORLIST, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 186,
                  80, 52, 80);

        t.Add(IDC_FONTSET_HGROUP, button, CString(u"水平對齊"), BS_GROUPBOX, 7, 112, 117, 30);
        // WS_GROUP starts a radio group that runs until the next control with that flag. Keep the
        // three buttons together and in this order; a control added between them would join the
        // group.
        t.Add(IDC_FONTSET_LEFT, button, CString(u"靠左"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 13, 125, 34, 10);
        t.Add(IDC_FONTSET_CENTER, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 49, 125, 34, 10);
        t.Add(IDC_FONTSET_RIGHT, button, CString(u"靠右"), BS_AUTORADIOBUTTON, 85, 125, 34, 10);
        // WS_GROUP on this box ends the horizontal group. Without a break before the vertical
        // buttons, choosing one of them would clear the horizontal choice.
        t.Add(IDC_FONTSET_VGROUP, button, CString(u"垂直對齊"), BS_GROUPBOX | WS_GROUP, 128, 112, 117, 30);
        t.Add(IDC_FONTSET_TOP, button, CString(u"靠上"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 134, 125, 34, 10);
        t.Add(IDC_FONTSET_MIDDLE, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 170, 125, 34, 10);
        t.Add(IDC_FONTSET_BOTTOM, button, CString(u"靠下"), BS_AUTORADIOBUTTON, 206, 125, 34, 10);

        // WS_GROUP here closes the vertical radio group in the same way.
        t.AddHidden(IDC_FONTSET_APPLYALL, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 7, 150, 104, 14);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 135, 150, 52, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 193, 150, 52, 14);
        return t;
    }();
    return dlg;
}

void RegisterControlDialogs()
{
    DialogTemplate::Register(FontSetDialogTemplate());
}
