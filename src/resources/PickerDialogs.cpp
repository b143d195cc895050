/*
 * Describes the clip-art picker as a dialog template and registers it. The visible part is two
 * combo boxes, a thumbnail list and one check box; the remaining controls are hidden carriers of
 * ids, captions and places, and some of them overlap. The template is built once, on first use.
 */
#include "resources/PickerDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& ClipArtPickerDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CLIP_ART_PICKER;
        t.caption = CString(u"插畫");
        t.size = CSize(284, 292);
        const CString button(u"Button");
        const CString combo(u"ComboBox");
        // The height of 120 is that of the opened list. Together the two boxes run from x = 25 to
        // 257, the same span as the list below.
        t.Add(IDC_CLIPART_CATEGORY, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 25, 7, 109, 120);
        t.Add(IDC_CLIPART_DETAIL, combo, CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 148, 7, 109, 120);
        // The dialog has to draw the items itself, while the list still stores their strings.
        // Columns fill downwards, hence the horizontal scroll bar, and LBS_NOINTEGRALHEIGHT keeps
        // the height as given instead of cutting it to whole items.
        t.Add(IDC_CLIPART_LIST, CString(u"ListBox"), CString(),
              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_HSCROLL |
                  WS_TABSTOP,
              25, 23, 232, 228);
        t.Add(IDC_CLIPART_REPLACEABLE, button, CString(u"設定為要被替代的影像"), BS_AUTOCHECKBOX | WS_TABSTOP, 20,
              276, 120, 10);
        t.AddHidden(IDC_CLIPART_FADE, button, CString(u"顏色變淡"), BS_AUTOCHECKBOX | WS_TABSTOP, 18, 254, 65, 10);
        t.AddHidden(IDC_CLIPART_KEEP_RATIO, button, CString(u"調成原比例"), BS_AUTOCHECKBOX | WS_TABSTOP, 18, 270,
                    82, 10);
        t.AddHidden(IDC_CLIPART_NOTE, CString(u"Static"), CString(), SS_LEFT, 150, 276, 100, 9);
        t.AddHidden(IDC_CLIPART_PREVIEW, button, CString(u"預覽"), BS_PUSHBUTTON | WS_TABSTOP, 150, 258, 40, 14);
        t.AddHidden(IDC_CLIPART_HELP, button, CString(u"說明"), BS_PUSHBUTTON | WS_TABSTOP, 20, 258, 40, 14);
        t.AddHidden(IDC_CLIPART_READ, button, CString(u"讀檔"), BS_PUSHBUTTON | WS_TABSTOP, 66, 258, 40, 14);
        t.AddHidden(IDC_CLIPART_REMOVE, button, CString(u"刪除"), BS_PUSHBUTTON | WS_TABSTOP, 113, 258, 40, 14);
        // This button and the next use 1060 and 1061 rather than IDOK and IDCANCEL, so the
        // standard handling of those ids does not reach them.
        t.AddHidden(IDC_CLIPART_OK, button, CString(u"確定"), BS_PUSHBUTTON | WS_TABSTOP, 173, 258, 40, 14);
        t.AddHidden(IDC_CLIPART_CANCEL, button, CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 219, 258, 40, 14);
        return t;
    }();
    return dlg;
}

void RegisterClipArtPickerDialogs() { DialogTemplate::Register(ClipArtPickerDialogTemplate()); }
