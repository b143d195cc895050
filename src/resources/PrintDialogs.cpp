/*
 * Builds the one template behind the print options dialog and registers it. The preview and the
 * margin controls start visible, and everything else is added hidden. The groups for the different
 * kinds of document lie over each other from y 64 on the right, so the dialog has to show one set
 * at a time. The order of the Add calls matters as well as the positions: a control with WS_GROUP
 * opens a radio group that runs until the next one, so a control inserted between them can join or
 * split a choice.
 */
#include "resources/PrintDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& PrintOptionsDialogTemplate()
{
    // The lambda runs once, on the first call; later calls return the same template.
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PRINT_OPTIONS;
        t.caption = CString(u"列印選項");
        t.size = CSize(340, 250);
        const CString button(u"Button");
        const CString text(u"Static");
        const CString edit(u"Edit");

        // Left: the preview frame and the checks under it.
        t.Add(IDC_PRTOPT_PREVIEW, text, CString(), SS_LEFT, 7, 7, 160, 170);
        // This check and the next start disabled as well as hidden, so using them takes both
        // showing and enabling.
        t.AddHidden(IDC_PRTOPT_CUTLINES, button, CString(u"列印裁切線"), BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 7,
                  184, 100, 10);
        t.AddHidden(IDC_PRTOPT_ONE_ONLY, button, CString(u"只印一張(&O)"), BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED,
                  7, 198, 100, 10);
        t.AddHidden(IDC_PRTOPT_AUTOSCALE, button, CString(u"自動列印縮放"), BS_AUTOCHECKBOX | WS_TABSTOP, 7, 212, 100,
                  10);

        // Right, at the top: the margins (the place kinds 3, 4, 13, 19, 21 and 24 keep them at).
        t.Add(IDC_PRTOPT_MARGIN_GROUP, button, CString(u"邊距"), BS_GROUPBOX, 175, 4, 158, 44);
        // The margin controls keep fixed offsets from their group's corner at (175, 4). Moving the
        // group to the place kept at (175, 164) means adding 160 to the y of each: the left edit
        // goes from 15 to 175.
        t.Add(IDC_PRTOPT_LEFT_LABEL, text, CString(u"左邊距 :"), SS_LEFT, 183, 17, 40, 10);
        t.Add(IDC_PRTOPT_LEFT, edit, CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 226, 15, 50, 12);
        t.Add(IDC_PRTOPT_LEFT_MM, text, CString(u"mm"), SS_LEFT, 280, 17, 16, 10);
        t.Add(IDC_PRTOPT_TOP_LABEL, text, CString(u"上邊距 :"), SS_LEFT, 183, 31, 40, 10);
        t.Add(IDC_PRTOPT_TOP, edit, CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 226, 29, 50, 12);
        t.Add(IDC_PRTOPT_TOP_MM, text, CString(u"mm"), SS_LEFT, 280, 31, 16, 10);
        // Fits the gap between the margin group, which ends at 48, and the kind groups, which
        // start at 64.
        t.AddHidden(IDC_PRTOPT_BORDERLESS, button, CString(u"無邊列印"), BS_AUTOCHECKBOX | WS_TABSTOP, 183, 51, 100,
                  10);

        // The event flyer's page choice, above the kind group (the group grows over it).
        t.AddHidden(IDC_PRTOPT_FLYER_BOTH, button, CString(u"列印兩頁"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                  183, 34, 60, 10);
        // The flyer radios use the same space as the top margin row and the borderless check: the
        // first one spans y 34 to 44, the top edit 29 to 41. They cannot be shown there together.
        t.AddHidden(IDC_PRTOPT_FLYER_FRONT, button, CString(u"只印正面"), BS_AUTORADIOBUTTON, 183, 46, 60, 10);
        t.AddHidden(IDC_PRTOPT_FLYER_BACK, button, CString(u"只印背面"), BS_AUTORADIOBUTTON, 250, 46, 60, 10);

        // Poster-like kinds: tiles.
        t.AddHidden(IDC_PRTOPT_KIND_GROUP, button, CString(u"海報"), BS_GROUPBOX, 175, 64, 158, 96);
        // WS_GROUP ends the flyer's radio group, so choosing a mode does not clear the flyer's
        // page choice.
        t.AddHidden(IDC_PRTOPT_MODE_NORMAL, button, CString(u"普通模式"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                  183, 76, 60, 10);
        t.AddHidden(IDC_PRTOPT_MODE_TILES, button, CString(u"分割模式"), BS_AUTORADIOBUTTON, 250, 76, 60, 10);
        t.AddHidden(IDC_PRTOPT_TILES_LABEL, text, CString(u"分割張數:"), SS_LEFT, 183, 93, 44, 10);
        // WS_GROUP here closes the mode pair. The height of 120 includes the dropped list, as is
        // usual for Win32 combo boxes, so it may reach past the group's bottom at 160.
        t.AddHidden(IDC_PRTOPT_TILES, CString(u"ComboBox"), CString(),
                  CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 230, 91, 90, 120);
        t.AddHidden(IDC_PRTOPT_JOIN_NUMBERS, button, CString(u"列印銜接標號"), BS_AUTOCHECKBOX | WS_TABSTOP, 183, 108,
                  120, 10);
        t.AddHidden(IDC_PRTOPT_HINT_PICTURE, text, CString(), SS_LEFT, 183, 122, 27, 23);
        t.AddHidden(IDC_PRTOPT_HINT_TEXT, text,
                  CString(u"*分割列印時若不想列印所有的分割頁面，請個別點選想要列印的頁面。"), SS_LEFT, 213, 122, 114, 34);

        // Folded cards: one or both sides, and which side.
        t.AddHidden(IDC_PRTOPT_FOLDED_GROUP, button, CString(u"賀卡"), BS_GROUPBOX, 175, 64, 163, 96);
        // Each choice's picture (35 pixels) sits 5 pixels right of its radio, inside the frame.
        t.AddHidden(IDC_PRTOPT_ONE_SIDED, button, CString(u"單面列印"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 183,
                  80, 45, 10);
        // The folded group is 163 wide, not 158, and ends at 338 of the dialog's 340: the longest
        // radio in the right column ends at 309 and still needs room for its picture.
        t.AddHidden(IDC_PRTOPT_TWO_SIDED, button, CString(u"雙面列印"), BS_AUTORADIOBUTTON, 183, 102, 45, 10);
        // A second WS_GROUP makes the side to print independent of the one-sided or two-sided
        // choice.
        t.AddHidden(IDC_PRTOPT_INSIDE, button, CString(u"內頁"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 256, 80,
                  30, 10);
        t.AddHidden(IDC_PRTOPT_OUTSIDE, button, CString(u"封面和封底"), BS_AUTORADIOBUTTON, 256, 102, 53, 10);

        // Business cards and 3-D business cards: sides, then the name-list rows.
        t.AddHidden(IDC_PRTOPT_CARD_GROUP, button, CString(u"名片"), BS_GROUPBOX, 175, 64, 158, 40);
        t.AddHidden(IDC_PRTOPT_CARD_FRONT, button, CString(u"正面"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 183,
                  76, 50, 10);
        t.AddHidden(IDC_PRTOPT_CARD_BACK, button, CString(u"背面"), BS_AUTORADIOBUTTON, 240, 76, 50, 10);
        // A check box, not a third radio, so it can be set while either side stays selected.
        t.AddHidden(IDC_PRTOPT_CARD_BOTH, button, CString(u"雙面列印"), BS_AUTOCHECKBOX | WS_TABSTOP, 183, 89, 80, 10);
        t.AddHidden(IDC_PRTOPT_MERGE_GROUP, button, CString(u"欄位代換"), BS_GROUPBOX, 175, 108, 158, 88);
        // Extended selection lets several rows be picked with Shift or Ctrl, and LBS_NOTIFY
        // reports selection changes to the parent. The list ends at 178, just above the check at
        // 181.
        t.AddHidden(IDC_PRTOPT_ROWS, CString(u"ListBox"), CString(),
                  LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 183, 120, 142, 58);
        t.AddHidden(IDC_PRTOPT_MERGE_ORDER, button, CString(u"依序代換(&I)"), BS_AUTOCHECKBOX | WS_TABSTOP, 183, 181,
                  100, 10);

        // Paper sculptures and postcards: which pages.
        t.AddHidden(IDC_PRTOPT_SCULPT_GROUP, button, CString(u"紙雕"), BS_GROUPBOX, 175, 64, 158, 52);
        t.AddHidden(IDC_PRTOPT_SCULPT_BOTH, button, CString(u"列印兩頁"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                  183, 76, 100, 10);
        t.AddHidden(IDC_PRTOPT_SCULPT_FIRST, button, CString(u"只印說明頁"), BS_AUTORADIOBUTTON, 183, 88, 100, 10);
        t.AddHidden(IDC_PRTOPT_SCULPT_SECOND, button, CString(u"只印線稿頁"), BS_AUTORADIOBUTTON, 183, 100, 100, 10);
        // The postcard group covers exactly the same rectangle as the sculpture group, and its
        // radios the same places. They have ids of their own, so showing or reading one set does
        // not touch the other.
        t.AddHidden(IDC_PRTOPT_POSTCARD_GROUP, button, CString(u"明信片"), BS_GROUPBOX, 175, 64, 158, 52);
        t.AddHidden(IDC_PRTOPT_POSTCARD_BOTH, button, CString(u"列印兩頁"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                  183, 76, 100, 10);
        t.AddHidden(IDC_PRTOPT_POSTCARD_FRONT, button, CString(u"只印正面"), BS_AUTORADIOBUTTON, 183, 88, 100, 10);
        t.AddHidden(IDC_PRTOPT_POSTCARD_BACK, button, CString(u"只印背面"), BS_AUTORADIOBUTTON, 183, 100, 100, 10);

        // Where the margins go under a kind's group.
        t.AddHidden(IDC_PRTOPT_MARGIN_PLACE, text, CString(), SS_LEFT, 175, 164, 158, 10);

        // WS_GROUP closes the postcard radios. Both buttons are owner-drawn and have no text, so
        // once shown they depend on code elsewhere to paint them; here they fix the ids, places
        // and tab order.
        t.AddHidden(IDOK, button, CString(), BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 224, 230, 40, 14);
        t.AddHidden(IDC_PRTOPT_PRINT, button, CString(), BS_OWNERDRAW | WS_TABSTOP, 280, 230, 40, 14);
        return t;
    }();
    return dlg;
}

// Builds the template now if nothing has asked for it yet.
void RegisterPrintDialogs() { DialogTemplate::Register(PrintOptionsDialogTemplate()); }
