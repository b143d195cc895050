/*
 * Builds the layouts of two dialogs as data: control ids, window classes, captions, styles and
 * rectangles. Each layout is made on first use and kept for the rest of the run.
 * RegisterPublishDialogs hands both to DialogTemplate, which forces them to be built at that
 * point. Behaviour is not set here, so the ids are what ties these controls to the dialog code.
 */
#include "resources/PublishDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& HtmlTempDialogTemplate()
{
    // The lambda runs once, on the first call; later calls return the same object, so references
    // to it stay valid.
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_HTML_TEMP;
        t.caption = CString(u"Html 設定");
        t.size = CSize(330, 176);
        // Left: the template list (the dialog sizes it to 130 by 150 pixels).
        t.Add(1346, CString(u"Button"), CString(u"選擇 Html 範本"), BS_GROUPBOX, 7, 5, 96, 164);
        // The list keeps its strings although it is owner-drawn, and it flows in columns, hence
        // the horizontal scroll bar rather than a vertical one.
        t.Add(1339, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_MULTICOLUMN | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                  WS_HSCROLL | WS_BORDER | WS_TABSTOP,
              12, 18, 86, 100);
        // Right: music, folder, colour and the buttons.
        t.Add(1347, CString(u"Button"), CString(u"選擇音樂"), BS_GROUPBOX, 108, 5, 215, 56);
        // Both path rows share their columns: an edit from 114 to 262, a gap of 6, then a button
        // from 268 to 316, inside the group edge at 323.
        t.Add(1341, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 114, 18, 148, 14);
        t.Add(1342, CString(u"Button"), CString(u"開啟"), BS_PUSHBUTTON | WS_TABSTOP, 268, 18, 48, 14);
        t.Add(1349, CString(u"Button"), CString(u"循環"), BS_AUTOCHECKBOX | WS_TABSTOP, 114, 40, 60, 12);
        t.Add(1344, CString(u"Button"), CString(u"播放"), BS_PUSHBUTTON | WS_TABSTOP, 268, 38, 48, 14);
        t.Add(1348, CString(u"Button"), CString(u"匯出路徑"), BS_GROUPBOX, 108, 66, 215, 36);
        t.Add(1343, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 114, 80, 148, 14);
        t.Add(1045, CString(u"Button"), CString(u"瀏覽"), BS_PUSHBUTTON | WS_TABSTOP, 268, 80, 48, 14);
        t.Add(1390, CString(u"Button"), CString(u"設定背景顏色"), BS_AUTOCHECKBOX | WS_TABSTOP, 114, 112, 80, 12);
        // Owner-drawn and without a caption, so its face is whatever the dialog's drawing code
        // paints.
        t.Add(1391, CString(u"Button"), CString(), BS_OWNERDRAW | WS_TABSTOP, 200, 110, 40, 14);
        t.Add(1340, CString(u"Button"), CString(u"預覽"), BS_PUSHBUTTON | WS_TABSTOP, 114, 148, 48, 14);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 214, 148, 48, 14);
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 268, 148, 48, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& ReceiverDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_RECEIVER;
        t.caption = CString(u"選擇收件者");
        t.size = CSize(220, 104);
        t.Add(1354, CString(u"Static"), CString(u"Name"), SS_LEFT, 10, 10, 60, 10);
        // The height of 120 covers the opened list, as in Win32 templates; 22 + 120 = 142 may
        // therefore exceed the dialog's height of 104.
        t.Add(1000, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 22, 95, 120);
        // The labels with 0xFFFF share that id, so it cannot pick out one of them; label 1354 has
        // its own.
        t.Add(0xFFFF, CString(u"Static"), CString(u"欄位"), SS_LEFT, 115, 10, 60, 10);
        t.Add(1252, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 115, 22, 95, 120);
        t.Add(0xFFFF, CString(u"Static"), CString(u"電子郵件"), SS_LEFT, 10, 44, 60, 10);
        // Id 1340 is the preview button in the other dialog. Ids need to differ only within one
        // dialog.
        t.Add(1340, CString(u"Edit"), CString(), ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 10, 56, 200,
              14);
        // The two buttons are centred: 52 units are free on the left, and 220 - (118 + 50) = 52 on
        // the right.
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 80, 50, 14);
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 118, 80, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterPublishDialogs()
{
    DialogTemplate::Register(HtmlTempDialogTemplate());
    DialogTemplate::Register(ReceiverDialogTemplate());
}
