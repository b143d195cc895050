/*
 * Builds the background-removal dialog's template on the first call, keeps that one object in a
 * function-local static, and registers it on request. The preview takes the left side, the
 * controls form a column from about x 244, and the notice and the OK and Cancel placeholders lie
 * below.
 */
#include "resources/TouchDialog.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& ImageTouchDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_IMAGE_TOUCH;
        t.caption = CString(u"去背");
        t.size = CSize(318, 238);
        const CString button(u"Button");
        const CString stat(u"Static");
        t.Add(IDC_TOUCH_PREVIEW_FRAME, stat, CString(), SS_ETCHEDFRAME, 7, 7, 230, 186);
        // Tool, clean, erase, undo and redo buttons: covered by 19-pixel picture buttons.
        const UINT tools[] = {IDC_TOUCH_RECTANGLE, IDC_TOUCH_ELLIPSE, IDC_TOUCH_FREEHAND, IDC_TOUCH_COLOUR};
        // The step of 16 leaves gaps of 3 between the 13-wide buttons: they start at 246, 262, 278
        // and 294, and the last ends at 307. The action row below uses the same columns.
        for (int i = 0; i < 4; ++i)
            t.AddHidden(tools[i], button, CString(), BS_PUSHBUTTON | WS_TABSTOP, 246 + 16 * i, 7, 13, 13);
        const UINT actions[] = {IDC_TOUCH_CLEAN, IDC_TOUCH_ERASE, IDC_TOUCH_UNDO, IDC_TOUCH_REDO};
        for (int i = 0; i < 4; ++i)
            t.AddHidden(actions[i], button, CString(), BS_PUSHBUTTON | WS_TABSTOP, 246 + 16 * i, 25, 13, 13);
        t.Add(IDC_TOUCH_MODE, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 246, 46,
              64, 60);
        t.Add(IDC_TOUCH_RANGE_LABEL, stat, CString(u"範圍："), SS_LEFT, 246, 68, 30, 10);
        // ES_NUMBER keeps typed input to digits but sets no upper limit, so the 0 to 255 shown
        // under the slider has to be enforced by the dialog's code.
        t.Add(IDC_TOUCH_TOLERANCE, CString(u"Edit"), CString(), ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP,
              278, 66, 32, 13);
        t.Add(IDC_TOUCH_SLIDER, CString(u"msctls_trackbar32"), CString(), TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 244,
              84, 68, 14);
        t.Add(IDC_TOUCH_RANGE_LOW, stat, CString(u"0"), SS_LEFT, 246, 99, 16, 9);
        // Right-aligned and ending at 310, so the label sits under the slider's right end.
        t.Add(IDC_TOUCH_RANGE_HIGH, stat, CString(u"255"), SS_RIGHT, 290, 99, 20, 9);
        t.AddHidden(IDC_TOUCH_RESET, button, CString(u"圖像重置"), BS_PUSHBUTTON | WS_TABSTOP, 246, 118, 64, 14);
        t.Add(IDC_TOUCH_NOTICE, stat, CString(), SS_LEFT, 7, 198, 304, 18);
        t.AddHidden(IDOK, button, CString(u"確定"), BS_PUSHBUTTON | WS_TABSTOP, 204, 220, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 261, 220, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterImageTouchDialog()
{
    DialogTemplate::Register(ImageTouchDialogTemplate());
}
