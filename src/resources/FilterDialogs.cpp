/*
 * Builds the filter gallery's layout once, on first use, and registers it as a dialog template.
 */
#include "resources/FilterDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& FilterGalleryDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_FILTER_GALLERY;
        t.caption = CString(u"濾鏡");
        t.size = CSize(391, 222);
        const CString button(u"Button");
        // The multicolumn list scrolls sideways, hence WS_HSCROLL, and LBS_NOINTEGRALHEIGHT keeps
        // it exactly as high as the preview.
        t.Add(IDC_FILTER_LIST, CString(u"ListBox"), CString(),
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN | WS_HSCROLL | WS_BORDER |
                  WS_TABSTOP,
              7, 7, 185, 185);
        t.Add(IDC_FILTER_PREVIEW, CString(u"Static"), CString(), SS_LEFT, 199, 7, 185, 185);
        t.AddHidden(IDC_FILTER_CLEAR, button, CString(u"清除效果"), BS_OWNERDRAW | WS_TABSTOP, 7, 200, 60, 14);
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 276, 200, 50, 14);
        // The right edge, 334 + 50 = 384, lines up with the preview's, 199 + 185. OK and Cancel
        // carry no caption here, unlike the clear button.
        t.AddHidden(IDCANCEL, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 334, 200, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterFilterDialogs() { DialogTemplate::Register(FilterGalleryDialogTemplate()); }
