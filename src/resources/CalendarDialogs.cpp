/*
 * Lays out the three calendar dialogs, for year and month, calendar style and the planner, as
 * templates and registers them. Each accessor builds its template on the first call and returns
 * that same static object later. The order of the Add calls matters as much as the positions: it
 * sets the tab order, and together with WS_GROUP it decides which radio buttons exclude one
 * another. Several hidden controls lie over visible ones, so a change of place or visibility has
 * to consider both.
 */
#include "resources/CalendarDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Static texts that are never addressed.
constexpr UINT kUnnamedStatic = 0xFFFF;

} // namespace

// Year box and Saturday rule on the left, month list on the right, with the hidden OK and Cancel
// below.
const DialogTemplate& CalendarYearMonthDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CALENDAR_YEAR_MONTH;
        t.caption = CString(u"月曆");
        t.size = CSize(186, 172);
        const CString button(u"Button");
        t.Add(IDC_CALYM_YEAR_GROUP, button, CString(u"年份"), BS_GROUPBOX, 7, 5, 80, 34);
        t.Add(IDC_CALYM_YEAR, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 14, 19,
              50, 12);
        // A scroll bar serves as the spin control: same top and height as the year box, one unit
        // to its right (14 + 50 = 64, then 65).
        t.Add(IDC_CALYM_SPIN, CString(u"ScrollBar"), CString(), SBS_VERT, 65, 19, 10, 12);
        // Both hidden and disabled, so showing it is not enough to make it usable; it has to be
        // enabled too.
        t.AddHidden(IDC_CALYM_YEARLY, button, CString(u"年曆"), BS_AUTOCHECKBOX | WS_DISABLED, 14, 33, 50, 9);
        t.Add(IDC_CALYM_MONTH_GROUP, button, CString(u"起始月份"), BS_GROUPBOX, 95, 5, 84, 134);
        // No LBS_SORT, so the months stay in the order they are inserted; sorted as text, "10"
        // would come before "2". LBS_NOTIFY makes the list report selections and double-clicks to
        // the dialog.
        t.Add(IDC_CALYM_MONTHS, CString(u"ListBox"), CString(), LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 102,
              17, 70, 116);
        t.Add(IDC_CALYM_SATURDAY_GROUP, button, CString(u"星期六"), BS_GROUPBOX, 7, 45, 80, 72);
        // WS_GROUP stands on the first radio button only. The group runs on to the next control
        // that has the style, here OK, and choosing one of the three clears the other two.
        t.Add(IDC_CALYM_SATURDAY_NORMAL, button, CString(u"正常"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 59,
              66, 10);
        t.Add(IDC_CALYM_SATURDAY_ALTERNATE, button, CString(u"隔週休二日"), BS_AUTORADIOBUTTON, 14, 77, 66, 10);
        t.Add(IDC_CALYM_SATURDAY_OFF, button, CString(u"週休二日"), BS_AUTORADIOBUTTON, 14, 95, 66, 10);
        // OK and Cancel have no caption and are owner-drawn, so nothing would appear on them
        // without drawing code. They stay in the template so that IDOK and IDCANCEL exist as
        // controls.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 75, 148, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 129, 148, 50, 14);
        return t;
    }();
    return dlg;
}

// The left side holds the preview with the row and lunar options, the right side the font, colour
// and grid settings.
const DialogTemplate& CalendarStyleDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CALENDAR_STYLE;
        t.caption = CString(u"月曆屬性");
        t.size = CSize(330, 214);
        const CString button(u"Button");
        const CString combo(u"ComboBox");
        // Ends at y 145 (7 + 138); the row options start at 160, which leaves 15 units free
        // between them.
        t.Add(IDC_CALSTYLE_PREVIEW, CString(u"Static"), CString(), SS_LEFT, 7, 7, 180, 138);
        // Row options under the preview (a strip is kept free for the lunar names).
        t.Add(IDC_CALSTYLE_DYNAMICROW, button, CString(u"自動"), BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 7, 160, 40,
              10);
        t.Add(IDC_CALSTYLE_WEEK, button, CString(u"星期欄"), BS_AUTOCHECKBOX | WS_TABSTOP, 50, 160, 44, 10);
        t.Add(IDC_CALSTYLE_MONTH, button, CString(u"月份欄"), BS_AUTOCHECKBOX | WS_TABSTOP, 97, 160, 44, 10);
        t.Add(IDC_CALSTYLE_LUNAR, button, CString(u"農曆"), BS_AUTOCHECKBOX | WS_TABSTOP, 144, 160, 40, 10);
        t.AddHidden(IDC_CALSTYLE_PLANNER, button, CString(u"計畫型"), BS_AUTOCHECKBOX | WS_TABSTOP, 144, 174, 40, 10);
        // Starts a new group, which ends the check boxes before it. The WS_GROUP of the combo box
        // after the two radio buttons closes this one.
        t.Add(IDC_CALSTYLE_LUNAR_NORMAL, button, CString(u"一般字體"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7,
              176, 50, 10);
        t.Add(IDC_CALSTYLE_LUNAR_SMALL, button, CString(u"較小字體"), BS_AUTORADIOBUTTON, 60, 176, 50, 10);
        t.Add(IDC_CALSTYLE_WEEKDAY_LABELS, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 7,
              192, 96, 60);

        t.Add(IDC_CALSTYLE_FACE_GROUP, button, CString(u"字型"), BS_GROUPBOX, 195, 3, 128, 32);
        // An owner-drawn combo box would keep only item data; CBS_HASSTRINGS makes it store the
        // names too, so they can be searched and read back. CBS_DROPDOWN also lets a name be typed
        // that is not in the list.
        t.Add(IDC_CALSTYLE_FACE, combo, CString(),
              CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 202, 15,
              114, 120);
        // Covers the right end of the face box: both end at x 316. To show it, the face box has to
        // be narrowed first.
        t.AddHidden(IDC_CALSTYLE_SIZE, combo, CString(), CBS_DROPDOWN | WS_VSCROLL, 290, 15, 26, 80);
        t.Add(IDC_CALSTYLE_EFFECT_GROUP, button, CString(u"字型屬性"), BS_GROUPBOX, 195, 38, 128, 28);
        t.Add(IDC_CALSTYLE_BOLD, button, CString(u"粗體"), BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 202, 51, 36, 10);
        t.Add(IDC_CALSTYLE_ITALIC, button, CString(u"斜體"), BS_AUTOCHECKBOX | WS_TABSTOP, 242, 51, 36, 10);
        t.Add(IDC_CALSTYLE_UNDERLINE, button, CString(u"底線"), BS_AUTOCHECKBOX | WS_TABSTOP, 282, 51, 36, 10);
        t.Add(IDC_CALSTYLE_COLOR_GROUP, button, CString(u"顏色"), BS_GROUPBOX, 195, 69, 128, 32);
        t.Add(IDC_CALSTYLE_COLOR_TARGET, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 202,
              82, 70, 70);
        t.Add(IDC_CALSTYLE_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 278, 81, 38, 14);
        // Shares its place with the colour button above (278, 81, 38 wide), so only one of the two
        // should be visible.
        t.AddHidden(IDC_CALSTYLE_PALETTE, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL, 278, 81, 38, 60);
        t.Add(IDC_CALSTYLE_GRID_GROUP, button, CString(u"月曆格線"), BS_GROUPBOX, 195, 104, 128, 44);
        // Five choices in one group, three in the first row and two in the second. The rows do not
        // matter to the exclusion; the group ends at the next WS_GROUP, on the hidden year-month
        // button.
        t.Add(IDC_CALSTYLE_GRID_NONE, button, CString(u"無"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 202, 117, 36,
              10);
        t.Add(IDC_CALSTYLE_GRID_ALL, button, CString(u"全部"), BS_AUTORADIOBUTTON, 242, 117, 36, 10);
        t.Add(IDC_CALSTYLE_GRID_VERTICAL, button, CString(u"垂直線"), BS_AUTORADIOBUTTON, 282, 117, 38, 10);
        t.Add(IDC_CALSTYLE_GRID_HORIZONTAL, button, CString(u"水平線"), BS_AUTORADIOBUTTON, 202, 132, 40, 10);
        t.Add(IDC_CALSTYLE_GRID_BOTH, button, CString(u"直橫線"), BS_AUTORADIOBUTTON, 242, 132, 40, 10);
        t.AddHidden(IDC_CALSTYLE_YEAR_MONTH, button, CString(u"更改年月..."), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP,
                  195, 156, 60, 14);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 215, 192, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 273, 192, 50, 14);
        return t;
    }();
    return dlg;
}

// Preview and text box on the left, 200 wide; the settings run down the right side from x 214.
const DialogTemplate& PlannerDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PLANNER;
        t.caption = CString(u"計畫型月曆");
        t.size = CSize(330, 236);
        const CString button(u"Button");
        const CString combo(u"ComboBox");
        const CString stat(u"Static");
        t.Add(IDC_PLANNER_PREVIEW, stat, CString(), SS_LEFT, 7, 7, 200, 160);
        // ES_WANTRETURN makes Enter start a new line in the text; without it Enter would press the
        // dialog's default button. The box ends at y 229 (172 + 57), 7 above the bottom edge.
        t.Add(IDC_PLANNER_TEXT, CString(u"Edit"), CString(),
              ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 172, 200, 57);

        t.Add(IDC_PLANNER_HGROUP, button, CString(u"水平對齊"), BS_GROUPBOX, 214, 3, 109, 26);
        // First of the horizontal set. The group boxes are only frames and separate nothing; the
        // WS_GROUP on this button and on the first vertical one does. Without the second, choosing
        // a vertical alignment would clear the horizontal one.
        t.Add(IDC_PLANNER_LEFT, button, CString(u"靠左"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 220, 14, 32, 10);
        t.Add(IDC_PLANNER_HCENTER, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 254, 14, 32, 10);
        t.Add(IDC_PLANNER_RIGHT, button, CString(u"靠右"), BS_AUTORADIOBUTTON, 288, 14, 32, 10);
        t.Add(IDC_PLANNER_VGROUP, button, CString(u"垂直對齊"), BS_GROUPBOX, 214, 31, 109, 26);
        t.Add(IDC_PLANNER_TOP, button, CString(u"靠上"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 220, 42, 32, 10);
        t.Add(IDC_PLANNER_VCENTER, button, CString(u"靠中"), BS_AUTORADIOBUTTON, 254, 42, 32, 10);
        t.Add(IDC_PLANNER_BOTTOM, button, CString(u"靠下"), BS_AUTORADIOBUTTON, 288, 42, 32, 10);
        t.Add(IDC_PLANNER_EFFECT_GROUP, button, CString(u"字型效果"), BS_GROUPBOX, 214, 59, 109, 38);
        // WS_GROUP closes the vertical alignment set. The four effects are check boxes and can be
        // combined freely.
        t.Add(IDC_PLANNER_BOLD, button, CString(u"粗體"), BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 220, 70, 44, 10);
        t.Add(IDC_PLANNER_ITALIC, button, CString(u"斜體"), BS_AUTOCHECKBOX | WS_TABSTOP, 268, 70, 44, 10);
        t.Add(IDC_PLANNER_UNDERLINE, button, CString(u"底線"), BS_AUTOCHECKBOX | WS_TABSTOP, 220, 83, 44, 10);
        t.Add(IDC_PLANNER_STRIKEOUT, button, CString(u"刪除線"), BS_AUTOCHECKBOX | WS_TABSTOP, 268, 83, 44, 10);
        t.Add(IDC_PLANNER_FACE_GROUP, button, CString(u"字體"), BS_GROUPBOX, 214, 99, 109, 32);
        t.Add(IDC_PLANNER_FACE, combo, CString(),
              CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 220, 111,
              64, 120);
        // Editable, so a size outside the list can be typed and the text need not match an item.
        t.Add(IDC_PLANNER_SIZE, combo, CString(), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 288, 111,
              30, 120);
        t.Add(IDC_PLANNER_COLOR_GROUP, button, CString(u"顏色"), BS_GROUPBOX, 214, 133, 109, 40);
        t.Add(kUnnamedStatic, stat, CString(u"內文 : "), SS_LEFT, 220, 146, 40, 9);
        // Both colour buttons are owner-drawn without a caption; the text that explains each is
        // the unnamed label on its left.
        t.Add(IDC_PLANNER_TEXT_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 264, 144, 52, 12);
        t.Add(kUnnamedStatic, stat, CString(u"日期背景 : "), SS_LEFT, 220, 159, 44, 9);
        t.Add(IDC_PLANNER_BACK_COLOR, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 264, 157, 52, 12);
        t.Add(IDC_PLANNER_CLEAR_DAY, button, CString(u"清除文字"), BS_PUSHBUTTON | WS_TABSTOP, 214, 178, 53, 14);
        t.Add(IDC_PLANNER_CLEAR_MONTH, button, CString(u"清除本月文字"), BS_PUSHBUTTON | WS_TABSTOP, 270, 178, 53,
              14);
        t.AddHidden(IDC_PLANNER_YEAR_MONTH, button, CString(u"更改年月..."), BS_PUSHBUTTON | WS_TABSTOP, 214, 196, 53,
                  14);
        t.AddHidden(IDC_PLANNER_CALENDAR, button, CString(u"月曆屬性..."), BS_PUSHBUTTON | WS_TABSTOP, 270, 196, 53,
                  14);
        // This box and the three palettes after it form a hidden strip, each 10 wide and 12 apart
        // (x 214, 226, 238, 250). The strip overlaps the place of OK, so these controls are to be
        // reached by id and not shown where they stand.
        t.AddHidden(IDC_PLANNER_DAY_NUMBER, CString(u"Edit"), CString(), WS_BORDER, 214, 214, 10, 12);
        t.AddHidden(IDC_PLANNER_PALETTE, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL, 226, 214, 10, 60);
        t.AddHidden(IDC_PLANNER_PALETTE2, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL, 238, 214, 10, 60);
        t.AddHidden(IDC_PLANNER_PALETTE3, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL, 250, 214, 10, 60);
        // Starts a group of its own with Cancel, ending the one opened at the bold check box.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 214, 215, 53, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 270, 215, 53, 14);
        return t;
    }();
    return dlg;
}

void RegisterCalendarDialogs()
{
    // Each accessor call also builds its template if this is the first use. A new calendar
    // template needs a line here to be registered with the others.
    DialogTemplate::Register(PlannerDialogTemplate());
    DialogTemplate::Register(CalendarStyleDialogTemplate());
    DialogTemplate::Register(CalendarYearMonthDialogTemplate());
}
