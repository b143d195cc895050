/*
 * Builds the layouts of four diary dialogs and registers them: properties, an icon grid, the diary
 * list and the export choice. Each layout is made once, on the first call of its function, and the
 * same object is returned from then on. Shared helpers supply the class names and the hidden push
 * buttons, so the dialogs differ mainly in their tables of positions and ids.
 */
#include "resources/DiaryDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Static texts that are never addressed.
constexpr UINT kUnnamedStatic = 0xFFFF;

// The string is made on first use, so a template can be built at any time, even while other files'
// static objects are being constructed.
const CString& Button()
{
    static const CString s(u"Button");
    return s;
}

const CString& Static()
{
    static const CString s(u"Static");
    return s;
}

// A push button the dialog covers with a skinned one.
void AddPlaceholder(DialogTemplate& t, UINT id, const char16_t* caption, int x, int y, int cx)
{
    // The height is fixed at 14 for all of them; only place and width vary. The caption is stored
    // in the hidden control.
    t.AddHidden(id, Button(), CString(caption), BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, 14);
}

} // namespace

const DialogTemplate& DiaryPropertyDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DIARY_PROPERTY;
        t.caption = CString(u"日誌屬性");
        t.size = CSize(232, 160);
        const CString combo(u"ComboBox");
        t.Add(kUnnamedStatic, Static(), CString(u"設定日期"), SS_LEFT, 12, 12, 44, 10);
        // The date picker opens the dialog's first group with WS_GROUP.
        t.Add(IDC_DIARY_DATE, CString(u"SysDateTimePick32"), CString(), WS_TABSTOP | WS_GROUP, 60, 9, 96, 15);
        t.Add(kUnnamedStatic, Static(), CString(u"日期樣式"), SS_LEFT, 12, 32, 44, 10);
        t.Add(IDC_DIARY_DATE_STYLE, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 30, 96, 60);
        // The box spans x 6 to 226 and y 50 to 132. The controls of a new diary lie inside it by
        // position only, so moving the box doesn't move them.
        t.Add(IDC_DIARY_TITLE_GROUP, Button(), CString(u"設定新日誌標題屬性"), BS_GROUPBOX, 6, 50, 220, 82);
        t.Add(kUnnamedStatic, Static(), CString(u"設定標題"), SS_LEFT, 14, 67, 42, 10);
        t.Add(IDC_DIARY_TITLE, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 64, 130, 14);
        AddPlaceholder(t, IDC_DIARY_TITLE_FONT, u"T", 196, 64, 22);
        t.Add(kUnnamedStatic, Static(), CString(u"佈局"), SS_LEFT, 14, 87, 42, 10);
        // The height of 60 counts the opened list; closed, the combo leaves the weather and mood
        // row free.
        t.Add(IDC_DIARY_LAYOUT, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 85, 64, 60);
        t.Add(kUnnamedStatic, Static(), CString(u"天氣"), SS_LEFT, 14, 109, 26, 10);
        t.Add(IDC_DIARY_WEATHER, Button(), CString(), BS_OWNERDRAW | WS_TABSTOP, 60, 104, 44, 20);
        t.Add(kUnnamedStatic, Static(), CString(u"心情"), SS_LEFT, 124, 109, 26, 10);
        t.Add(IDC_DIARY_MOOD, Button(), CString(), BS_OWNERDRAW | WS_TABSTOP, 152, 104, 44, 20);
        AddPlaceholder(t, IDC_DIARY_RESET, u"重設", 6, 140, 50);
        AddPlaceholder(t, IDOK, u"確定", 120, 140, 50);
        AddPlaceholder(t, IDCANCEL, u"取消", 176, 140, 50);
        return t;
    }();
    return dlg;
}

// The cells are numbered row by row, four to a row, with consecutive ids, so a cell's index is its
// id minus IDC_DIARY_ICON_FIRST. Index 5 is column 1, row 1 and starts at (24, 24).
const DialogTemplate& DiaryIconGridDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DIARY_ICON_GRID;
        // Replaces the style the template starts with by a bordered popup without a caption bar.
        // The other three dialogs keep the starting style and set a caption.
        t.dwStyle = DS_SETFONT | WS_POPUP | WS_BORDER;
        t.size = CSize(80, 40);
        for (int i = 0; i < kDiaryIconCells; ++i)
            t.AddHidden(IDC_DIARY_ICON_FIRST + UINT(i), Button(), CString(), BS_OWNERDRAW, 4 + 20 * (i % 4),
                        4 + 20 * (i / 4), 26, 26);
        return t;
    }();
    return dlg;
}

const DialogTemplate& DiaryIndexDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DIARY_INDEX;
        t.caption = CString(u"日誌清單");
        t.size = CSize(214, 160);
        t.Add(IDC_DIARY_INDEX_GROUP, Button(), CString(u"日誌清單"), BS_GROUPBOX, 6, 4, 202, 126);
        // WS_HSCROLL alone shows no bar in a Windows list box: the horizontal extent has to be set
        // as well, or long titles are cut off.
        t.Add(IDC_DIARY_INDEX_LIST, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 14, 18, 186, 104);
        AddPlaceholder(t, IDC_DIARY_INDEX_NEW, u"新增", 6, 140, 36);
        AddPlaceholder(t, IDC_DIARY_INDEX_MODIFY, u"修改", 46, 140, 36);
        AddPlaceholder(t, IDC_DIARY_INDEX_DELETE, u"刪除", 86, 140, 36);
        // The gap before OK is 10 units instead of 4, which sets the closing buttons apart from
        // the three editing ones.
        AddPlaceholder(t, IDOK, u"確定", 132, 140, 36);
        AddPlaceholder(t, IDCANCEL, u"取消", 172, 140, 36);
        return t;
    }();
    return dlg;
}

const DialogTemplate& DiaryExportDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DIARY_EXPORT;
        t.caption = CString(u"匯出");
        t.size = CSize(254, 160);
        const CString list(u"ListBox");
        // Both lists share one style, so they look and scroll alike. It has no multiple-selection
        // flag, so one entry at a time can be selected in each.
        const DWORD listStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
        t.Add(kUnnamedStatic, Static(), CString(u"全部日誌"), SS_LEFT, 7, 6, 100, 10);
        t.Add(IDC_DIARY_EXPORT_ALL, list, CString(), listStyle, 7, 18, 102, 112);
        // The four arrow buttons stand in the 36-unit gap between the lists, 6 units from either
        // side. The larger step from 56 to 84 separates the adding pair from the removing pair.
        AddPlaceholder(t, IDC_DIARY_EXPORT_ADD, u">", 115, 36, 24);
        AddPlaceholder(t, IDC_DIARY_EXPORT_ADD_ALL, u">>", 115, 56, 24);
        AddPlaceholder(t, IDC_DIARY_EXPORT_REMOVE, u"<", 115, 84, 24);
        AddPlaceholder(t, IDC_DIARY_EXPORT_REMOVE_ALL, u"<<", 115, 104, 24);
        t.Add(kUnnamedStatic, Static(), CString(u"匯出日誌"), SS_LEFT, 145, 6, 100, 10);
        t.Add(IDC_DIARY_EXPORT_CHOSEN, list, CString(), listStyle, 145, 18, 102, 112);
        AddPlaceholder(t, IDOK, u"確定", 141, 140, 50);
        AddPlaceholder(t, IDCANCEL, u"取消", 197, 140, 50);
        return t;
    }();
    return dlg;
}

// A new diary template has to be added here as well, since building it does not register it.
void RegisterDiaryDialogs()
{
    DialogTemplate::Register(DiaryPropertyDialogTemplate());
    DialogTemplate::Register(DiaryIconGridDialogTemplate());
    DialogTemplate::Register(DiaryIndexDialogTemplate());
    DialogTemplate::Register(DiaryExportDialogTemplate());
}
