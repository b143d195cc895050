/*
 * Defines the text dialog, the calendar attribute dialog and the edit menu of the text box. Both
 * dialog templates are built on first use by a lambda and kept as constant statics, so later calls
 * return the same object. RegisterTextDialogs enters them and the menu in their registries, and it
 * is the one place where the menu is built.
 */
#include "resources/TextDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Given to the labels for the font face and size, which have no id of their own to be found by.
constexpr UINT kUnnamed = 0xFFFF;

} // namespace

// From top to bottom: the text box, font choice with sample and effects, the two alignment rows,
// and a bottom row of hidden buttons. The order of the Add calls matters, since Windows takes both
// the tab order and the extent of radio groups from it.
const DialogTemplate& TextDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_TEXT;
        t.caption = CString(u"文字");
        t.size = CSize(300, 256);
        const CString button(u"Button");
        const CString stat(u"Static");
        // ES_WANTRETURN lets Enter start a new line in the box; without it the key would go to the
        // dialog's default button.
        t.Add(IDC_TEXT_EDIT, CString(u"Edit"), CString(),
              ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7, 286, 66);

        t.Add(kUnnamed, stat, CString(u"字型："), SS_LEFT, 7, 80, 60, 9);
        // The items are drawn by the owner, but CBS_HASSTRINGS keeps their text in the control, so
        // it can still be searched and read as strings. The height of 120 covers the opened list.
        t.Add(IDC_TEXT_FACE, CString(u"ComboBox"), CString(),
              CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 90,
              120, 120);
        t.Add(kUnnamed, stat, CString(u"大小："), SS_LEFT, 133, 80, 40, 9);
        // CBS_DROPDOWN leaves the field editable, so a size that is not in the list can be typed.
        t.Add(IDC_TEXT_SIZE, CString(u"ComboBox"), CString(), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
              133, 90, 40, 120);
        t.Add(IDC_TEXT_FIT, button, CString(u"字型大小隨框變化"), BS_AUTOCHECKBOX | WS_TABSTOP, 181, 92, 112, 10);
        t.Add(IDC_TEXT_SAMPLE, stat, CString(), SS_LEFT, 7, 110, 166, 54);

        t.Add(IDC_TEXT_EFFECTS, button, CString(u"字型效果"), BS_GROUPBOX, 181, 106, 112, 58);
        t.Add(IDC_TEXT_BOLD, button, CString(u"粗體"), BS_AUTOCHECKBOX | WS_TABSTOP, 188, 119, 48, 10);
        t.Add(IDC_TEXT_ITALIC, button, CString(u"斜體"), BS_AUTOCHECKBOX | WS_TABSTOP, 240, 119, 48, 10);
        t.Add(IDC_TEXT_UNDERLINE, button, CString(u"底線"), BS_AUTOCHECKBOX | WS_TABSTOP, 188, 132, 48, 10);
        t.Add(IDC_TEXT_STRIKEOUT, button, CString(u"刪除線"), BS_AUTOCHECKBOX | WS_TABSTOP, 240, 132, 48, 10);
        // Has no caption because an owner-drawn button gets its whole face from the drawing code.
        t.Add(IDC_TEXT_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 188, 145, 52, 14);
        t.AddHidden(IDC_TEXT_UNUSEDLIST, CString(u"ListBox"), CString(), LBS_NOTIFY | WS_VSCROLL, 244, 145, 44, 14);

        // WS_GROUP on the frame and again on the first radio button keeps this set of four apart
        // from the controls before it.
        t.Add(IDC_TEXT_HGROUP, button, CString(u"水平對齊"), BS_GROUPBOX | WS_GROUP, 7, 170, 286, 26);
        t.Add(IDC_TEXT_LEFT, button, CString(u"靠左"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 182, 50, 10);
        t.Add(IDC_TEXT_HCENTER, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 84, 182, 50, 10);
        t.Add(IDC_TEXT_RIGHT, button, CString(u"靠右"), BS_AUTORADIOBUTTON, 154, 182, 50, 10);
        t.Add(IDC_TEXT_JUSTIFY, button, CString(u"前後切齊"), BS_AUTORADIOBUTTON, 224, 182, 60, 10);
        // WS_GROUP ends the horizontal set here. Without a break between the rows, choosing a
        // vertical alignment would clear the horizontal one.
        t.Add(IDC_TEXT_VGROUP, button, CString(u"垂直對齊"), BS_GROUPBOX | WS_GROUP, 7, 200, 286, 26);
        t.Add(IDC_TEXT_TOP, button, CString(u"靠上"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 212, 50, 10);
        // Carries the same caption as the middle button of the row above, so the two are
        // distinguished by id.
        t.Add(IDC_TEXT_VCENTER, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 84, 212, 50, 10);
        t.Add(IDC_TEXT_BOTTOM, button, CString(u"靠下"), BS_AUTORADIOBUTTON, 154, 212, 50, 10);
        t.Add(IDC_TEXT_DISTRIBUTE, button, CString(u"上下切齊"), BS_AUTORADIOBUTTON, 224, 212, 60, 10);

        // Its WS_GROUP closes the vertical alignment set.
        t.AddHidden(IDC_TEXT_FIELDS, button, CString(u"欄位代換(&N)..."), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 7,
                  234, 70, 14);
        t.AddHidden(IDC_TEXT_ATTRIBUTE, button, CString(u"&Attribute..."), BS_PUSHBUTTON | WS_TABSTOP, 81, 234, 58,
                  14);
        // The last three placeholders are 44 wide and 3 apart, at 155, 202 and 249; the row ends
        // at 293, level with the text box.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 155, 234, 44, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 202, 234, 44, 14);
        t.AddHidden(IDC_TEXT_HELP, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 249, 234, 44, 14);
        return t;
    }();
    return dlg;
}

// Offers one role out of ten on the left and seven independent flags on the right.
const DialogTemplate& CalendarAttributeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CALENDAR_ATTRIBUTE;
        t.caption = CString(u"Dialog");
        t.size = CSize(196, 150);
        const CString button(u"Button");
        t.Add(IDC_CALATTR_GROUP, button, CString(u"Calendar Attribute"), BS_GROUPBOX, 7, 5, 182, 112);
        // Matched by position with IDC_CALATTR_ROLES, so a change of order has to be made in both
        // arrays.
        const char16_t* roles[10] = {u"&None", u"&Year",  u"&Month",  u"&Week",    u"&Number",
                                     u"&Date", u"&Box",   u"NewYear", u"NewMonth", u"NewBody"};
        // Rows are 9 units apart: the last, i = 9, starts at 98 and ends at 107, inside the frame
        // that ends at 117. Only the first button starts a group, which makes the ten exclusive.
        for (int i = 0; i < 10; ++i)
            t.Add(IDC_CALATTR_ROLES[i], button, CString(roles[i]),
                  BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 14, 17 + 9 * i, 70, 9);
        // Keeps id and caption together, so these rows can be reordered without touching a second
        // list.
        const struct {
            UINT id;
            const char16_t* text;
        } flags[7] = {{IDC_CALATTR_DYNAMICROW, u"DynamicRow"}, {IDC_CALATTR_WEEK, u"Week"},
                      {IDC_CALATTR_LUNAR, u"Lunar String"},    {IDC_CALATTR_MONTH, u"Month"},
                      {IDC_CALATTR_HIDEMONTH, u"Hide Month"},  {IDC_CALATTR_HIDEWEEK, u"Hide Week"},
                      {IDC_CALATTR_PLANNER, u"Planner"}};
        // WS_GROUP on the first check box ends the radio set. Each box has its own tab stop
        // because the flags are set independently, unlike the roles.
        for (int i = 0; i < 7; ++i)
            t.Add(flags[i].id, button, CString(flags[i].text), BS_AUTOCHECKBOX | (i == 0 ? WS_GROUP : 0) | WS_TABSTOP,
                  100, 17 + 12 * i, 84, 10);
        t.AddHidden(IDC_CALATTR_YEARMONTH, button, CString(u"Year/Month..."), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP,
                  7, 126, 60, 14);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 87, 126, 48, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 141, 126, 48, 14);
        return t;
    }();
    return dlg;
}

// Needs no earlier call to the accessors, since using them here creates the templates.
void RegisterTextDialogs()
{
    DialogTemplate::Register(TextDialogTemplate());
    DialogTemplate::Register(CalendarAttributeDialogTemplate());
    using M = MenuTemplate;
    // The six field commands use consecutive ids from ID_TEXTEDIT_FIELD_FIRST, so an offset of 0
    // is the name and 1 to 5 are the columns; the ids up to + 5 must stay free for them. Their
    // submenu starts greyed. The text after \t in a caption just displays the shortcut and does
    // not make the key work.
    MenuTemplate::Register(IDR_TEXT_EDIT_MENU, {{
        M::Popup(u"編輯(&E)", {
            M::Command(u"復原(&U)\tCtrl+Z", ID_TEXTEDIT_UNDO),
            M::Separator(),
            M::Command(u"剪下(&T)\tCtrl+X", ID_TEXTEDIT_CUT),
            M::Command(u"複製(&C)\tCtrl+C", ID_TEXTEDIT_COPY),
            M::Command(u"貼上(&P)\tCtrl+V", ID_TEXTEDIT_PASTE),
            M::Command(u"刪除(&D)\tDel", ID_TEXTEDIT_CLEAR),
            M::Separator(),
            M::Popup(u"欄位代換(&N)", {
                M::Command(u"姓名(&N)", ID_TEXTEDIT_FIELD_FIRST),
                M::Command(u"第一欄(&1)", ID_TEXTEDIT_FIELD_FIRST + 1),
                M::Command(u"第二欄(&2)", ID_TEXTEDIT_FIELD_FIRST + 2),
                M::Command(u"第三欄(&3)", ID_TEXTEDIT_FIELD_FIRST + 3),
                M::Command(u"第四欄(&4)", ID_TEXTEDIT_FIELD_FIRST + 4),
                M::Command(u"第五欄(&5)", ID_TEXTEDIT_FIELD_FIRST + 5),
            }, MF_GRAYED),
        }),
    }});
}
