/*
 * Builds the layouts of the table, timetable and subject-list dialogs in code. The first two come
 * from one builder that takes their differing labels, so a change of position or style there
 * alters both. Each template is created on the first call of its accessor and then shared;
 * RegisterTableDialogs passes the three to the template registry.
 */
#include "resources/TableDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Shared by the fixed labels, which therefore cannot be told apart by id.
constexpr UINT kUnnamed = 0xFFFF;

// The texts in which the two dialogs differ. They are filled by position, so reordering the fields
// means reordering both initialisers below.
struct TableLabels {
    UINT nID;
    const char16_t* caption;
    const char16_t* text;
    const char16_t* cols;
    const char16_t* rows;
    const char16_t* clearCell;
    const char16_t* clearAll;
};

// Adds the controls in the order in which a Windows dialog tabs through them. The right column
// ends at 245 + 148 = 393, which leaves a margin of 7 in the width of 400.
DialogTemplate MakeTableTemplate(const TableLabels& l)
{
    DialogTemplate t;
    t.nID = l.nID;
    t.caption = CString(l.caption);
    t.size = CSize(400, 246);
    const CString button(u"Button"), stat(u"Static"), edit(u"Edit"), combo(u"ComboBox");
    const CString spin(u"msctls_updown32");
    // UDS_SETBUDDYINT makes a spin button write its position into its edit box, and
    // UDS_NOTHOUSANDS keeps separators out of that number. UDS_AUTOBUDDY is absent, so in Windows
    // the pairing has to be made explicitly.
    const DWORD spinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

    // The preview area; the preview is placed inside it at start-up.
    t.Add(IDC_TABLE_PREVIEW_AREA, stat, CString(), SS_BLACKFRAME, 7, 7, 230, 178);
    // Inset by one unit on each side, so the black frame around it stays visible.
    t.Add(IDC_TABLE_PREVIEW, stat, CString(), SS_LEFT, 8, 8, 228, 176);

    t.Add(IDC_TABLE_GROUP_TEXT, button, CString(), BS_GROUPBOX, 245, 3, 148, 72);
    t.Add(kUnnamed, stat, CString(l.text), SS_LEFT, 252, 13, 80, 9);
    t.Add(IDC_TABLE_TEXT, edit, CString(),
          ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 252, 24, 134, 45);

    t.Add(IDC_TABLE_GROUP_SIZE, button, CString(), BS_GROUPBOX, 245, 77, 148, 28);
    t.Add(kUnnamed, stat, CString(l.cols), SS_LEFT, 252, 90, 26, 9);
    t.Add(IDC_TABLE_COLS, edit, CString(), ES_NUMBER | WS_BORDER | WS_TABSTOP, 279, 88, 38, 12);
    // Covers the right end of its edit box: 279 + 38 - 10 = 307. The rows pair below follows the
    // same sum.
    t.Add(IDC_TABLE_COLS_SPIN, spin, CString(), spinStyle, 307, 88, 10, 12);
    t.Add(kUnnamed, stat, CString(l.rows), SS_LEFT, 322, 90, 26, 9);
    t.Add(IDC_TABLE_ROWS, edit, CString(), ES_NUMBER | WS_BORDER | WS_TABSTOP, 349, 88, 38, 12);
    t.Add(IDC_TABLE_ROWS_SPIN, spin, CString(), spinStyle, 377, 88, 10, 12);

    t.Add(IDC_TABLE_GROUP_GRID, button, CString(u"格線"), BS_GROUPBOX, 245, 107, 148, 42);
    const char16_t* styles[5] = {u"無", u"全部", u"垂直線", u"水平線", u"直橫線"};
    // Three buttons to a row: i = 4 lands in column 1 of row 1, at x = 298 and y = 133. The ids
    // run on from IDC_TABLE_GRID_FIRST, and WS_GROUP on the first button alone makes the five
    // exclude one another.
    for (int i = 0; i < 5; ++i)
        t.Add(IDC_TABLE_GRID_FIRST + UINT(i), button, CString(styles[i]),
              BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 252 + (i % 3) * 46, 119 + (i / 3) * 14, 44,
              10);

    // WS_GROUP here also ends the radio group above.
    t.Add(IDC_TABLE_FONT, button, CString(u"字型設定"), BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 245, 154, 70, 14);
    t.Add(IDC_TABLE_CLEAR_CELL, button, CString(l.clearCell), BS_PUSHBUTTON | WS_TABSTOP, 320, 154, 73, 14);
    t.Add(IDC_TABLE_CLEAR_ALL, button, CString(l.clearAll), BS_PUSHBUTTON | WS_TABSTOP, 320, 172, 73, 14);
    t.AddHidden(IDC_TABLE_UNUSED, button, CString(), BS_PUSHBUTTON, 245, 172, 70, 14);

    t.Add(IDC_TABLE_GROUP_SUBJECTS, button, CString(), BS_GROUPBOX, 7, 188, 230, 50);
    t.Add(kUnnamed, stat, CString(u"年級(類別)設定 :"), SS_LEFT, 14, 200, 64, 9);
    // For a drop-down list the height of 100 includes the opened list, not just the closed box.
    t.Add(IDC_TABLE_GRADE, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 80, 198, 130,
          100);
    t.Add(kUnnamed, stat, CString(u"科目(細項)設定 :"), SS_LEFT, 14, 219, 64, 9);
    t.Add(IDC_TABLE_SUBJECT, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 80, 217, 130, 100);
    t.Add(IDC_TABLE_EDIT_SUBJECTS, button, CString(u"..."), BS_PUSHBUTTON | WS_TABSTOP, 214, 217, 16, 13);

    t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 245, 222, 70, 14);
    t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 323, 222, 70, 14);
    return t;
}

} // namespace

const DialogTemplate& TableDialogTemplate()
{
    // The cols and rows labels come before the two clear captions, as TableLabels declares them.
    static const DialogTemplate dlg = MakeTableTemplate(
        {IDD_TABLE, u"設定表格", u"表格內容 :", u"行數 :", u"列數 :", u"清除該格內容", u"清除全部內容"});
    return dlg;
}

const DialogTemplate& TimetableDialogTemplate()
{
    // The same column and row controls count days and periods here; only the labels change.
    static const DialogTemplate dlg = MakeTableTemplate(
        {IDD_TIMETABLE, u"設定課表", u"科目名稱 :", u"天數 :", u"節數 :", u"清除該節文字", u"清除本課表文字"});
    return dlg;
}

const DialogTemplate& ClassSetDialogTemplate()
{
    // The lambda runs once, when the static is first initialised, which lets the finished template
    // be const.
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CLASS_SET;
        t.caption = CString(u"修改科目(細項)");
        t.size = CSize(180, 190);
        t.Add(kUnnamed, CString(u"Static"), CString(u"科目(細項)內容 :"), SS_LEFT, 7, 7, 100, 9);
        t.Add(IDC_CLASS_SET_TEXT, CString(u"Edit"), CString(),
              ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 18, 166, 144);
        t.AddHidden(IDOK, CString(u"Button"), CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 49, 168, 60, 14);
        t.AddHidden(IDCANCEL, CString(u"Button"), CString(), BS_OWNERDRAW | WS_TABSTOP, 113, 168, 60, 14);
        return t;
    }();
    return dlg;
}

// Calling the accessors builds templates that do not exist yet; as statics they outlast this call.
void RegisterTableDialogs()
{
    DialogTemplate::Register(TableDialogTemplate());
    DialogTemplate::Register(TimetableDialogTemplate());
    DialogTemplate::Register(ClassSetDialogTemplate());
}
