#include "resources/PreviewDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& PagePreviewDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PAGE_PREVIEW;
        t.caption = CString(u"預覽頁面");
        t.size = CSize(320, 262);
        t.Add(IDC_PAGE_PREVIEW_AREA, CString(u"Static"), CString(), SS_BLACKFRAME, 7, 7, 306, 226);
        t.Add(IDOK, CString(u"Button"), CString(u"離開"), BS_DEFPUSHBUTTON | WS_TABSTOP, 134, 240, 52, 14);
        return t;
    }();
    return dlg;
}

void RegisterPreviewDialogs()
{
    DialogTemplate::Register(PagePreviewDialogTemplate());
}
