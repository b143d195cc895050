/*
 * Builds the three animation dialog templates in code and registers them. Each accessor fills a
 * function-local static on its first call and returns the same object afterwards, so the
 * references stay valid while the program runs. RegisterAnimationDialogs passes all three to
 * DialogTemplate, and callers can also use an accessor directly.
 */
#include "resources/AnimationDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& ImageEffectDialogTemplate()
{
    // The lambda is called on the spot, so the template is filled once and is const from then on.
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_IMAGE_EFFECT;
        t.caption = CString(u"動畫設定");
        t.size = CSize(258, 142);
        const CString label(u"Static"), combo(u"ComboBox");
        const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        t.Add(1353, label, CString(), SS_BLACKFRAME, 7, 7, 124, 128);
        // Three rows, 31 units apart: labels at y 9, 40 and 71, each list 11 below its label. The
        // ids do not follow the rows: the second row is 1352 with 1254, the third 1351 with 1253.
        t.Add(1350, label, CString(u"動畫類型:"), SS_LEFT, 140, 9, 110, 10);
        t.Add(1252, combo, CString(), list, 140, 20, 110, 120);
        t.Add(1352, label, CString(u"迴圈次數:"), SS_LEFT, 140, 40, 110, 10);
        t.Add(1254, combo, CString(), list, 140, 51, 110, 60);
        t.Add(1351, label, CString(u"速度設定:"), SS_LEFT, 140, 71, 110, 10);
        t.Add(1253, combo, CString(), list, 140, 82, 110, 60);
        t.AddHidden(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 120, 50, 14);
        t.AddHidden(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 200, 120, 50, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& GifFrameLengthDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_GIF_FRAME_LENGTH;
        t.caption = CString(u"影格長度設定");
        t.size = CSize(150, 76);
        t.Add(1821, CString(u"Button"), CString(u"影格屬性"), BS_GROUPBOX, 7, 6, 136, 38);
        // The height of a drop-down combo box includes its opened list. Here 20 + 60 = 80 passes
        // the dialog's height of 76, which is fine because the list opens as a window of its own.
        t.Add(1255, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 16, 20, 118, 60);
        t.AddHidden(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 54, 40, 14);
        t.AddHidden(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 88, 54, 40, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& GifPageSizeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_GIF_PAGE_SIZE;
        t.caption = CString(u"設定文件大小");
        t.size = CSize(150, 96);
        const CString label(u"Static");
        // ES_NUMBER restricts typing to digits but sets no range, so an empty box or a zero is
        // still left to the code that reads it.
        const DWORD number = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Add(1337, CString(u"Button"), CString(u"設定文件大小"), BS_GROUPBOX, 7, 6, 136, 58);
        // The fixed texts share the id 0xFFFF and cannot be told apart by id. They sit 2 units
        // lower than the edit boxes (22 against 20) to line up with the typed text.
        t.Add(0xFFFF, label, CString(u"寬 : "), SS_LEFT, 18, 22, 22, 10);
        t.Add(1822, CString(u"Edit"), CString(), number, 42, 20, 56, 13);
        t.Add(0xFFFF, label, CString(u"像素"), SS_LEFT, 104, 22, 24, 10);
        t.Add(0xFFFF, label, CString(u"高 : "), SS_LEFT, 18, 42, 22, 10);
        t.Add(1823, CString(u"Edit"), CString(), number, 42, 40, 56, 13);
        t.Add(0xFFFF, label, CString(u"像素"), SS_LEFT, 104, 42, 24, 10);
        t.AddHidden(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 22, 74, 50, 14);
        t.AddHidden(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 80, 74, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterAnimationDialogs()
{
    DialogTemplate::Register(ImageEffectDialogTemplate());
    DialogTemplate::Register(GifFrameLengthDialogTemplate());
    DialogTemplate::Register(GifPageSizeDialogTemplate());
}
