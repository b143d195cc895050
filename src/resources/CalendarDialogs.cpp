#include "resources/CalendarDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

void AddHidden(DialogTemplate& t, UINT id, const CString& cls, const CString& text, DWORD style, int x, int y, int cx,
               int cy)
{
    t.Add(id, cls, text, style, x, y, cx, cy);
    t.items.back().dwStyle &= ~WS_VISIBLE;
}

} // namespace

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
        t.Add(IDC_CALYM_SPIN, CString(u"ScrollBar"), CString(), SBS_VERT, 65, 19, 10, 12);
        AddHidden(t, IDC_CALYM_YEARLY, button, CString(u"年曆"), BS_AUTOCHECKBOX | WS_DISABLED, 14, 33, 50, 9);
        t.Add(IDC_CALYM_MONTH_GROUP, button, CString(u"起始月份"), BS_GROUPBOX, 95, 5, 84, 134);
        t.Add(IDC_CALYM_MONTHS, CString(u"ListBox"), CString(), LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 102,
              17, 70, 116);
        t.Add(IDC_CALYM_SATURDAY_GROUP, button, CString(u"星期六"), BS_GROUPBOX, 7, 45, 80, 72);
        t.Add(IDC_CALYM_SATURDAY_NORMAL, button, CString(u"正常"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 59,
              66, 10);
        t.Add(IDC_CALYM_SATURDAY_ALTERNATE, button, CString(u"隔週休二日"), BS_AUTORADIOBUTTON, 14, 77, 66, 10);
        t.Add(IDC_CALYM_SATURDAY_OFF, button, CString(u"週休二日"), BS_AUTORADIOBUTTON, 14, 95, 66, 10);
        AddHidden(t, IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 75, 148, 50, 14);
        AddHidden(t, IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 129, 148, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterCalendarDialogs()
{
    DialogTemplate::Register(CalendarYearMonthDialogTemplate());
}
