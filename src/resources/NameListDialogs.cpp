/*
 * Describes the window in which a name list is edited, as a template of positioned controls, and
 * registers it under its number. Text columns are on the left, the picture column on the right and
 * the command buttons along the bottom. The template is built on first use, and registration works
 * from that same object.
 */
#include "resources/NameListDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

// Number shared by the labels that no code needs to address; a lookup by it could not tell one
// from another.
constexpr UINT kUnnamed = 0xFFFF;

} // namespace

const DialogTemplate& NameListDialogTemplate()
{
    // The lambda runs once, on the first call, and the returned reference stays valid for the rest
    // of the run.
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_NAME_LIST;
        t.caption = CString(u"欄位編輯");
        t.size = CSize(350, 206);
        const CString button(u"Button"), stat(u"Static"), edit(u"Edit"), combo(u"ComboBox");
        const DWORD editStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

        // Text data: a caption edit beside each column's value.
        t.Add(IDC_NL_GROUP_TEXT, button, CString(u"文字資料"), BS_GROUPBOX, 7, 4, 216, 152);
        t.Add(kUnnamed, stat, CString(u"欄位名稱"), SS_LEFT, 14, 16, 70, 9);
        t.Add(kUnnamed, stat, CString(u"內容"), SS_LEFT, 90, 16, 126, 9);
        // Rows are 21 units apart: i = 0 gives y = 28, and i = 5 gives y = 133, which ends at 146,
        // inside the group box that ends at 156.
        for (int i = 0; i < 6; ++i) {
            const int y = 28 + 21 * i;
            t.Add(IDC_NL_CAPTION_FIRST + UINT(i), edit, CString(), editStyle, 14, y, 70, 13);
            if (i == 0) {
                // The height of 120 covers the opened list; the closed box is only one line high.
                t.Add(IDC_NL_ROWS, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 90, y, 126, 120);
                // Lies exactly over the row chooser and starts hidden; the two must not be visible
                // together.
                t.AddHidden(IDC_NL_NAME, edit, CString(), editStyle, 90, y, 126, 13);
            } else {
                // The first row belongs to the name, so the extra columns start at i = 1 with id
                // 1001 and end at i = 5 with 1005.
                t.Add(IDC_NL_EXTRA_FIRST + UINT(i - 1), edit, CString(), editStyle, 90, y, 126, 13);
            }
        }

        // Picture data: the path, its browse button, the preview switch and area.
        t.Add(IDC_NL_GROUP_PICTURE, button, CString(u"影像資料"), BS_GROUPBOX, 229, 4, 114, 152);
        t.Add(kUnnamed, stat, CString(u"檔案路徑"), SS_LEFT, 236, 16, 100, 9);
        t.Add(IDC_NL_PICTURE_PATH, edit, CString(), editStyle, 236, 28, 100, 13);
        t.AddHidden(IDC_NL_BROWSE, button, CString(u"瀏覽"), BS_PUSHBUTTON | WS_TABSTOP, 236, 45, 46, 14);
        t.Add(IDC_NL_PREVIEW_CHECK, button, CString(u"預覽"), BS_AUTOCHECKBOX | WS_TABSTOP, 290, 48, 46, 10);
        t.Add(IDC_NL_PREVIEW_AREA, stat, CString(), SS_BLACKFRAME, 236, 66, 100, 84);

        // The buttons' placeholders; skinned buttons are made over them.
        const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
        t.AddHidden(IDC_NL_ADD, button, CString(u"新增"), push, 7, 162, 50, 14);
        t.AddHidden(IDC_NL_UPDATE, button, CString(u"更新"), push, 62, 162, 50, 14);
        t.AddHidden(IDC_NL_DELETE, button, CString(u"刪除"), push, 117, 162, 50, 14);
        t.AddHidden(IDC_NL_ADDRESS_BOOK, button, CString(u"取得通訊錄"), push, 229, 162, 60, 14);
        t.AddHidden(IDC_NL_NEW_FILE, button, CString(u"開新檔案"), push, 7, 184, 50, 14);
        t.AddHidden(IDC_NL_OPEN, button, CString(u"開啟舊檔"), push, 62, 184, 50, 14);
        t.AddHidden(IDC_NL_SAVE, button, CString(u"存檔"), push, 117, 184, 50, 14);
        // Takes the standard id IDOK, unlike the other placeholders, which have ids of their own.
        t.AddHidden(IDOK, button, CString(u"離開"), push, 293, 184, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterNameListDialogs()
{
    DialogTemplate::Register(NameListDialogTemplate());
}
