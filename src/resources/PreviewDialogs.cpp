/*
 * Builds the page preview and hyperlink dialog templates and registers them. Each template is a
 * function-local static, filled by a lambda on the first call and shared by later ones, so the
 * returned references stay valid for the run.
 */
#include "resources/PreviewDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& PagePreviewDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PAGE_PREVIEW;
        t.caption = CString(u"預覽頁面");
        t.size = CSize(320, 262);
        // The area leaves 7 units at either side (7 + 306 + 7 = 320), and the button below is
        // centred on 160.
        t.Add(IDC_PAGE_PREVIEW_AREA, CString(u"Static"), CString(), SS_BLACKFRAME, 7, 7, 306, 226);
        t.Add(IDOK, CString(u"Button"), CString(u"離開"), BS_DEFPUSHBUTTON | WS_TABSTOP, 134, 240, 52, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& HyperlinkDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_OBJ_HYPERLINK;
        t.caption = CString(u"設定超連結");
        t.size = CSize(260, 62);
        // The label takes the id 0xFFFF, the usual one for a static that is not looked up.
        t.Add(0xFFFF, CString(u"Static"), CString(u"網址:"), SS_LEFT, 10, 12, 26, 10);
        // By the Win32 convention, a combo box's height of 80 includes its dropped list, not just
        // the closed field.
        t.Add(1252, CString(u"ComboBox"), CString(), CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 38, 10,
              212, 80);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 36, 50, 14);
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 140, 36, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterPreviewDialogs()
{
    DialogTemplate::Register(PagePreviewDialogTemplate());
    DialogTemplate::Register(HyperlinkDialogTemplate());
}
