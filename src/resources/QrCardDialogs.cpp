/*
 * Lays out the business-card form as a dialog template. A running y places the rows of the left
 * half from top to bottom, while the preview group and the buttons on the right have fixed
 * positions. The template is built once, on first use, and registration passes that same object to
 * DialogTemplate.
 */
#include "resources/QrCardDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Shared by several labels, so a label that code must find, show or hide needs an id of its own,
// as the phone labels have.
constexpr UINT kUnnamed = 0xFFFF;

} // namespace

const DialogTemplate& CreateQrCodeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CREATE_QRCODE;
        t.caption = CString(u"建立 QR Code 條碼");
        t.size = CSize(330, 196);
        const CString button(u"Button");
        const CString stat(u"Static");
        const CString edit(u"Edit");
        const CString combo(u"ComboBox");
        const DWORD editStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        // Label column at x 7 (50 wide), fields from x 60 to 180, a row every 16 units.
        struct Row {
            UINT labelId;
            const char16_t* label;
            UINT editId;
        };
        // The order here is the order on screen. Another row moves everything below it on the left
        // down by 16 units, but neither the right half nor the dialog's height follows.
        const Row rows[] = {
            {kUnnamed, u"姓氏：", IDC_QR_LAST_NAME},      {kUnnamed, u"*名字：", IDC_QR_FIRST_NAME},
            {IDC_QR_PHONE1_LABEL, u"*電話：", IDC_QR_PHONE1}, {IDC_QR_PHONE2_LABEL, u"電話：", IDC_QR_PHONE2},
            {kUnnamed, u"電子郵件：", IDC_QR_EMAIL},      {kUnnamed, u"網址：", IDC_QR_WEB},
        };
        // The six rows start at 9, 25, 41, 57, 73 and 89, which leaves y at 105 for the birthday
        // row.
        int y = 9;
        for (const Row& r : rows) {
            // Labels sit 2 units lower than their fields, so that their text lines up with the
            // text inside the bordered edit.
            t.Add(r.labelId, stat, CString(r.label), SS_RIGHT, 7, y + 2, 50, 9);
            t.Add(r.editId, edit, CString(), editStyle, 60, y, 120, 12);
            y += 16;
        }
        // The birthday row: year, month and day lists, each followed by its unit.
        t.Add(IDC_QR_BIRTH_LABEL, stat, CString(u"生日："), SS_RIGHT, 7, y + 2, 50, 9);
        const DWORD comboStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        // The three lists and their units run from 60 to 186, slightly past the edits' right edge
        // at 180 but still short of the preview group at 192.
        t.Add(IDC_QR_BIRTH_YEAR, combo, CString(), comboStyle, 60, y, 34, 120);
        t.Add(IDC_QR_YEAR_LABEL, stat, CString(u"年"), SS_LEFT, 96, y + 2, 10, 9);
        t.Add(IDC_QR_BIRTH_MONTH, combo, CString(), comboStyle, 108, y, 26, 120);
        t.Add(IDC_QR_MONTH_LABEL, stat, CString(u"月"), SS_LEFT, 136, y + 2, 10, 9);
        t.Add(IDC_QR_BIRTH_DAY, combo, CString(), comboStyle, 148, y, 26, 120);
        t.Add(IDC_QR_DAY_LABEL, stat, CString(u"日"), SS_LEFT, 176, y + 2, 10, 9);
        y += 16;
        t.Add(IDC_QR_ADDRESS_LABEL, stat, CString(u"地址："), SS_RIGHT, 7, y + 2, 50, 9);
        t.Add(IDC_QR_ADDRESS, edit, CString(), editStyle, 60, y, 120, 12);
        y += 16;
        t.Add(IDC_QR_COMPANY_LABEL, stat, CString(u"公司："), SS_RIGHT, 7, y + 2, 50, 9);
        t.Add(IDC_QR_COMPANY, edit, CString(), editStyle, 60, y, 120, 12);
        y += 18;
        // With y at 155 the note ends at 164, within the dialog's height of 196.
        t.Add(IDC_QR_NOTE, stat, CString(u"(*)表示必填欄位"), SS_LEFT, 60, y, 120, 9);

        t.Add(IDC_QR_PREVIEW_GROUP, button, CString(u"預覽 QR Code 條碼"), BS_GROUPBOX, 192, 5, 131, 157);
        t.Add(IDC_QR_PREVIEW_AREA, stat, CString(), SS_LEFT, 200, 18, 115, 115);
        // Added hidden, so this button and the two below stay out of sight unless other code shows
        // them.
        t.AddHidden(IDC_QR_PREVIEW, button, CString(u"預覽 QR Code 條碼"), BS_PUSHBUTTON | WS_TABSTOP, 200, 140,
                  115, 14);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 213, 172, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 270, 172, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterQrCardDialogs()
{
    DialogTemplate::Register(CreateQrCodeDialogTemplate());
}
