/*
 * Builds the layout of the crop and mask dialog on first use and registers it. Two equal areas
 * stand side by side, with the mask list across their full width and the buttons below.
 */
#include "resources/CropMaskDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& ImageCropDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_IMAGE_CROP;
        t.caption = CString(u"圖片裁切與遮罩設定");
        t.size = CSize(316, 286);
        const CString button(u"Button");
        const CString stat(u"Static");
        t.AddHidden(IDC_CROP_DISPLAY, stat, CString(), SS_LEFT, 7, 7, 144, 122);
        t.AddHidden(IDC_CROP_RESULT, stat, CString(), SS_LEFT, 165, 7, 144, 122);
        // LBS_MULTICOLUMN fills the list column by column and scrolls it sideways, hence
        // WS_HSCROLL. LBS_NOINTEGRALHEIGHT keeps the height at exactly 123 units instead of
        // shrinking it to whole items, so the gap of 7 above the buttons stays.
        t.Add(IDC_CROP_MASK_LIST, CString(u"ListBox"), CString(),
              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_HSCROLL
                  | WS_BORDER | WS_TABSTOP,
              7, 136, 302, 123);
        t.AddHidden(IDC_CROP_CLEAR_MASK, button, CString(u"清除遮罩"), BS_OWNERDRAW | WS_TABSTOP, 7, 266, 60, 14);
        t.AddHidden(IDOK, button, CString(u"確定"), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 199, 266, 50, 14);
        t.AddHidden(IDCANCEL, button, CString(u"取消"), BS_OWNERDRAW | WS_TABSTOP, 259, 266, 50, 14);
        return t;
    }();
    return dlg;
}

void RegisterCropMaskDialogs()
{
    DialogTemplate::Register(ImageCropDialogTemplate());
}
