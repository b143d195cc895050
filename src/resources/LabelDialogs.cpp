/*
 * Builds the layouts of the label-sheet dialog and the sticker alignment dialog, each once on
 * first use, and registers both. Radio buttons are kept apart by WS_GROUP: it stands on the first
 * radio of a set and on a later control that ends the set. Inserting or moving controls can
 * therefore change which radios exclude each other.
 */
#include "resources/LabelDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Static texts that are never addressed.
constexpr UINT kUnnamedStatic = 0xFFFF;

} // namespace

const DialogTemplate& LabelSheetDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_LABEL_SHEET;
        t.caption = CString(u"設定紙張樣式");
        t.size = CSize(336, 222);
        const CString button(u"Button"), stat(u"Static"), edit(u"Edit");
        const CString spin(u"msctls_updown32");
        // UDS_SETBUDDYINT makes the arrows write their value into the paired box, and
        // UDS_NOTHOUSANDS keeps separators out of it. UDS_AUTOBUDDY is absent, so these styles do
        // not choose the box.
        const DWORD spinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
        // Despite the name, ES_NUMBER is not set: the boxes accept any characters, a decimal point
        // included, and the text has to be checked when it is read.
        const DWORD number = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

        // The preview: the frame's rectangle is where the sheet is drawn.
        t.Add(IDC_STICK_PREVIEW_GROUP, button, CString(u"樣式預覽"), BS_GROUPBOX, 7, 4, 150, 190);
        t.AddHidden(IDC_STICK_PREVIEW, stat, CString(), SS_LEFT, 13, 16, 138, 172);

        t.Add(IDC_STICK_PAPER_GROUP, button, CString(u"紙張資訊"), BS_GROUPBOX, 164, 4, 165, 30);
        t.Add(IDC_STICK_A4, button, CString(u"A4"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 172, 17, 40, 10);
        t.Add(IDC_STICK_LETTER, button, CString(u"Letter"), BS_AUTORADIOBUTTON, 220, 17, 44, 10);
        t.Add(IDC_STICK_A6, button, CString(u"A6"), BS_AUTORADIOBUTTON, 272, 17, 40, 10);

        t.Add(IDC_STICK_STYLE_GROUP, button, CString(u"樣式資訊"), BS_GROUPBOX, 164, 38, 165, 54);
        t.Add(IDC_STICK_NAME_LABEL, stat, CString(u"類別名稱 :"), SS_LEFT, 172, 53, 44, 10);
        // WS_GROUP here also ends the paper-size radio set. The height of 100 includes the dropped
        // list.
        t.Add(IDC_STICK_NAME, CString(u"ComboBox"), CString(),
              CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 218, 51, 104, 100);
        // Placeholders of the save, save-as and delete buttons.
        t.AddHidden(IDC_STICK_SAVE, button, CString(u"保存"), BS_PUSHBUTTON | WS_TABSTOP, 172, 70, 45, 14);
        t.AddHidden(IDC_STICK_SAVE_AS, button, CString(u"另存"), BS_PUSHBUTTON | WS_TABSTOP, 224, 70, 45, 14);
        t.AddHidden(IDC_STICK_DELETE, button, CString(u"刪除"), BS_PUSHBUTTON | WS_TABSTOP, 276, 70, 45, 14);

        t.Add(IDC_STICK_CELL_GROUP, button, CString(u"方格資訊"), BS_GROUPBOX, 164, 96, 165, 98);
        // Two columns of label and box.
        const int lx[2] = {172, 250}, ex[2] = {216, 294};
        // Adds one label and its box at height y in column col, which must be 0 or 1. The label
        // sits 2 units lower to line up with the box's text: row(128, ..., 1) puts the label at
        // 250, 130 and the box at 294, 128.
        auto row = [&](int y, UINT idLabel, const char16_t* label, UINT idEdit, int col) {
            t.Add(idLabel, stat, CString(label), SS_LEFT, lx[col], y + 2, 43, 10);
            t.Add(idEdit, edit, CString(), number, ex[col], y, 30, 12);
        };
        row(110, kUnnamedStatic, u"上邊界 :", IDC_STICK_TOP, 0);
        row(110, kUnnamedStatic, u"左邊界 :", IDC_STICK_LEFT, 1);
        row(128, kUnnamedStatic, u"行數 :", IDC_STICK_COLUMNS, 0);
        // The spin bar covers the right end of its box: 216 + 30 - 10 = 236. The one for the rows
        // follows the same sum, 294 + 30 - 10 = 314.
        t.Add(IDC_STICK_COLUMNS_SPIN, spin, CString(), spinStyle, 236, 128, 10, 12);
        row(128, kUnnamedStatic, u"列數 :", IDC_STICK_ROWS, 1);
        t.Add(IDC_STICK_ROWS_SPIN, spin, CString(), spinStyle, 314, 128, 10, 12);
        row(146, kUnnamedStatic, u"行間距 :", IDC_STICK_COLUMN_GAP, 0);
        row(146, kUnnamedStatic, u"列間距 :", IDC_STICK_ROW_GAP, 1);
        // These two labels have ids of their own because they give way to the disc labels, which
        // lie at the same y, 164 + 2 = 166. The boxes stay, so the left one then goes with the
        // inner diameter and the right one with the outer.
        row(164, IDC_STICK_WIDTH_LABEL, u"方格寬度 :", IDC_STICK_CELL_WIDTH, 0);
        row(164, IDC_STICK_HEIGHT_LABEL, u"方格高度 :", IDC_STICK_CELL_HEIGHT, 1);
        // The disc labels share the places of the cell-size labels.
        t.AddHidden(IDC_STICK_INNER_LABEL, stat, CString(u"內圓直徑 :"), SS_LEFT, lx[0], 166, 43, 10);
        t.AddHidden(IDC_STICK_OUTER_LABEL, stat, CString(u"外圓直徑 :"), SS_LEFT, lx[1], 166, 43, 10);
        t.Add(IDC_STICK_RECT, button, CString(u"矩形"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 172, 180, 40, 10);
        t.Add(IDC_STICK_ROUNDRECT, button, CString(u"圓角矩形"), BS_AUTORADIOBUTTON, 214, 180, 56, 10);
        t.Add(IDC_STICK_ELLIPSE, button, CString(u"圓形"), BS_AUTORADIOBUTTON, 274, 180, 40, 10);

        // WS_GROUP on OK ends the shape radio set.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 226, 202, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 280, 202, 50, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& StickerAlignDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_STICKER_ALIGN;
        t.caption = CString(u"貼紙格線對齊");
        t.size = CSize(160, 100);
        const CString button(u"Button");
        t.Add(IDC_STICKALIGN_GROUP, button, CString(u"貼紙格線對齊"), BS_GROUPBOX, 7, 4, 146, 66);
        // The order must follow the ids from IDC_STICKALIGN_CENTER to IDC_STICKALIGN_FILL, since
        // the loop adds i to the first id. For i = 4 that gives 1278, IDC_STICKALIGN_RIGHT, with
        // "靠右" at x 61, y 42.
        const char16_t* texts[6] = {u"靠中", u"靠上", u"靠下", u"靠左", u"靠右", u"填滿"};
        for (int i = 0; i < 6; ++i) {
            // The first radio alone opens the group and takes the tab stop, so the six act as one
            // set across both rows.
            const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
            t.Add(IDC_STICKALIGN_CENTER + UINT(i), button, CString(texts[i]), style, 16 + (i % 3) * 45,
                  20 + (i / 3) * 22, 40, 10);
        }
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 50, 78, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 104, 78, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterLabelDialogs()
{
    DialogTemplate::Register(LabelSheetDialogTemplate());
    DialogTemplate::Register(StickerAlignDialogTemplate());
}
