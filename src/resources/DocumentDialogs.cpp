/*
 * Builds the control layouts of the password, style-name, page-size, object-properties and
 * object-alignment dialogs in code. A lambda fills each template, and a function-local static
 * keeps the result, so the work is done on the first call and later calls return the same constant
 * object. RegisterDocumentDialogs passes the five to DialogTemplate::Register. Positions and sizes
 * are in dialog units. Buttons that the dialogs replace at run time stay in the layout as
 * invisible items, which keep their id, caption and rectangle.
 */
#include "resources/DocumentDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

// The returned reference stays valid until the program ends, because it names a static object. The
// three rows are 20 units apart (edits at y 8, 28 and 48), with each label 2 units lower than its
// edit so that the text lines up.
const DialogTemplate& PasswordDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PASSWORD;
        t.caption = CString(u"密碼");
        t.size = CSize(176, 86);
        // Shared by the three edits so that they mask their text alike. ES_AUTOHSCROLL lets a
        // password run past the 100-unit width; without it typing would stop at the right edge.
        const DWORD edit = ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Add(1088, CString(u"Static"), CString(u"密碼"), SS_LEFT, 8, 10, 56, 10);
        t.Add(1321, CString(u"Edit"), CString(), edit, 66, 8, 100, 14);
        t.Add(1090, CString(u"Static"), CString(u"確認"), SS_LEFT, 8, 30, 56, 10);
        t.Add(1327, CString(u"Edit"), CString(), edit, 66, 28, 100, 14);
        t.Add(1094, CString(u"Static"), CString(u"確認"), SS_LEFT, 8, 50, 56, 10);
        t.Add(1328, CString(u"Edit"), CString(), edit, 66, 48, 100, 14);
        t.Add(1, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 66, 50, 14);
        // Takes the visible bit from the item added last, so this line has to follow its Add
        // directly. With another Add in between, the wrong control would be hidden.
        t.items.back().dwStyle &= ~WS_VISIBLE;
        // This button carries 1009 and not IDCANCEL, so its click does not arrive as the standard
        // cancel command. Code that looks for the button needs this number.
        t.Add(1009, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 98, 66, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& StyleNameDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_STYLE_NAME;
        t.caption = CString(u"另存樣式");
        t.size = CSize(186, 58);
        t.Add(1107, CString(u"Static"), CString(u"新樣式名稱 :"), SS_LEFT, 10, 13, 52, 10);
        // The edit sets no length limit or character filter. An empty or unsuitable name has to be
        // handled by the code that reads it.
        t.Add(1110, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 64, 10, 112, 14);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 46, 34, 40, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 100, 34, 40, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& SetPageSizeDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_SET_PAGE_SIZE;
        t.caption = CString(u"設定文件大小");
        t.size = CSize(318, 212);
        const CString label(u"Static");
        // ES_NUMBER lets the user type digits only, so width and height are entered as whole
        // millimetres, without a sign or decimal point.
        const DWORD number = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        t.Add(1337, CString(u"Button"), CString(u"設定文件大小"), BS_GROUPBOX, 7, 6, 132, 78);
        // Captions and units share the id 0xFFFF. A search by id cannot tell them apart, so a text
        // that must be changed at run time needs an id of its own, as 1367 has.
        t.Add(0xFFFF, label, CString(u"寬 : "), SS_LEFT, 16, 22, 22, 10);
        t.Add(1335, CString(u"Edit"), CString(), number, 40, 20, 50, 13);
        t.Add(0xFFFF, label, CString(u"mm"), SS_LEFT, 94, 22, 14, 10);
        t.Add(0xFFFF, label, CString(u"高 : "), SS_LEFT, 16, 42, 22, 10);
        t.Add(1336, CString(u"Edit"), CString(), number, 40, 40, 50, 13);
        t.Add(0xFFFF, label, CString(u"mm"), SS_LEFT, 94, 42, 14, 10);
        t.Add(1341, label, CString(), SS_ICON, 112, 23, 21, 20);
        t.Add(1342, CString(u"Button"), CString(u"限制比例"), BS_AUTOCHECKBOX | WS_TABSTOP, 16, 63, 70, 12);
        t.Add(1353, CString(u"Button"), CString(u"紙張方向"), BS_GROUPBOX, 7, 90, 132, 94);
        // WS_GROUP opens the radio group here. 1349 leaves it out and so belongs to the same
        // group, which makes the two orientations exclude each other.
        t.Add(1348, CString(u"Button"), CString(u"直式"), BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 114, 44,
              12);
        t.Add(1349, CString(u"Button"), CString(u"橫式"), BS_AUTORADIOBUTTON, 16, 148, 44, 12);
        // WS_GROUP on this picture closes the radio group before it. Both pictures have the same
        // rectangle at 88, 124, so they cover each other when shown together.
        t.Add(1351, label, CString(), SS_ICON | WS_GROUP, 88, 124, 21, 20);
        t.Add(1352, label, CString(), SS_ICON, 88, 124, 21, 20);
        t.Add(1368, CString(u"Button"), CString(u"列印紙張"), BS_GROUPBOX, 146, 6, 165, 178);
        t.Add(0xFFFF, label, CString(u"分割張數:"), SS_LEFT, 154, 20, 40, 10);
        // The count has its own static beside the caption, so it can be rewritten alone; "0" is
        // the text until then.
        t.Add(1367, label, CString(u"0"), SS_LEFT, 196, 20, 40, 10);
        // The frame ends at y 34 + 116 = 150. The two text lines at 156 and 169 start below it and
        // end at 179, inside the group's bottom edge at 184.
        t.Add(1457, label, CString(), SS_BLACKFRAME, 154, 34, 149, 116);
        t.Add(1350, label, CString(), SS_LEFT, 154, 156, 150, 10);
        t.Add(1354, label, CString(), SS_LEFT, 154, 169, 150, 10);
        t.Add(IDOK, CString(u"Button"), CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 192, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        t.Add(IDCANCEL, CString(u"Button"), CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 254, 192, 50, 14);
        t.items.back().dwStyle &= ~WS_VISIBLE;
        return t;
    }();
    return dlg;
}

const DialogTemplate& GraphPropertyDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_GRAPH_PROPERTY;
        t.caption = CString(u"物件屬性");
        t.size = CSize(306, 196);
        const CString button(u"Button"), stat(u"Static");
        // Owner-drawn buttons have no face of their own: the dialog has to paint them, which lets
        // them show the chosen colour.
        const DWORD colourBtn = BS_OWNERDRAW | WS_TABSTOP;
        // Shading, on the left.
        t.Add(1073, button, CString(u"網底"), BS_GROUPBOX, 7, 6, 150, 160);
        // LBS_MULTICOLUMN fills the list column by column and scrolls it sideways, hence
        // WS_HSCROLL. LBS_NOINTEGRALHEIGHT keeps the height at 84 units instead of cutting it to
        // whole rows.
        t.Add(1108, CString(u"ListBox"), CString(),
              LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_HSCROLL | WS_BORDER |
                  WS_TABSTOP,
              14, 18, 136, 84);
        t.Add(1296, stat, CString(u"網色:"), SS_LEFT, 14, 110, 26, 10);
        t.Add(1305, button, CString(), colourBtn, 42, 107, 36, 14);
        t.Add(1297, stat, CString(u"底色:"), SS_LEFT, 84, 110, 26, 10);
        t.Add(1306, button, CString(), colourBtn, 112, 107, 36, 14);
        t.Add(1298, stat, CString(u"漸層:"), SS_LEFT, 14, 130, 26, 10);
        // A combo box's height includes its dropped list. The 80 units therefore reach over the
        // controls below only while the list is open.
        t.Add(1248, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 42, 127, 62, 80);
        t.Add(1299, stat, CString(u"中點:"), SS_LEFT, 14, 149, 26, 10);
        t.Add(1247, CString(u"Edit"), CString(), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 42, 146, 30, 13);
        t.Add(1300, stat, CString(u"%"), SS_LEFT, 76, 149, 12, 10);
        // Line ends, in the same place (shown instead of the shading in line mode).
        t.AddHidden(1074, button, CString(u"前後端點變化"), BS_GROUPBOX, 7, 6, 150, 160);
        // The list is hidden like its frame, which has the same rectangle as the shading frame. A
        // switch to line mode has to hide the shading controls as well as show these, or both sets
        // overlap.
        t.AddHidden(1079, CString(u"ListBox"), CString(),
                  LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 14, 18,
                  136, 122);
        t.AddHidden(1117, button, CString(u"端點為圓端"), BS_AUTOCHECKBOX | WS_TABSTOP, 14, 146, 80, 12);
        // Border, top right.
        t.Add(1069, button, CString(u"框線"), BS_GROUPBOX, 164, 6, 135, 52);
        t.Add(1301, stat, CString(u"顏色:"), SS_LEFT, 172, 21, 26, 10);
        t.Add(1304, button, CString(), colourBtn, 200, 18, 36, 14);
        t.Add(1302, stat, CString(u"寬度:"), SS_LEFT, 172, 40, 26, 10);
        // 1351 is also a picture in the page-size template, and 1457 occurs in both too. Control
        // ids need to be unique only within one dialog.
        t.Add(1351, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 200, 37, 44, 120);
        t.Add(1303, stat, CString(u"mm"), SS_LEFT, 248, 40, 16, 10);
        // The box starts at x 250, close to the "mm" label at 248, but lies higher: it ends at y
        // 33 and the label begins at 40.
        t.AddHidden(1118, button, CString(u"不列印線條"), BS_AUTOCHECKBOX | WS_TABSTOP, 250, 21, 46, 12);
        // The sample, below.
        t.Add(1072, button, CString(u"預視"), BS_GROUPBOX, 164, 62, 135, 104);
        t.Add(1457, stat, CString(), SS_OWNERDRAW, 174, 76, 115, 82);
        // The buttons made over these.
        t.AddHidden(IDOK, button, CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 108, 174, 40, 14);
        t.AddHidden(IDCANCEL, button, CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 164, 174, 40, 14);
        t.AddHidden(1059, button, CString(u"說明"), BS_PUSHBUTTON | WS_TABSTOP, 220, 174, 40, 14);
        return t;
    }();
    return dlg;
}

const DialogTemplate& GraphAlignDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_GRAPH_ALIGN;
        t.caption = CString(u"物件對齊");
        t.size = CSize(264, 186);
        const CString button(u"Button");
        t.Add(1088, CString(u"Static"), CString(), SS_ETCHEDFRAME, 18, 10, 222, 142);
        // Entry i of ids goes with entry i of texts, so the two arrays must be reordered together.
        // The ids are not consecutive, and the caption "靠中" occurs twice: 1056 centres across,
        // 1012 centres up and down.
        const UINT ids[6] = {1055, 1056, 1057, 1058, 1012, 1013};
        const char16_t* texts[6] = {u"靠左", u"靠中", u"靠右", u"靠上", u"靠中", u"靠下"};
        // The column is i % 3 and the row i / 3, so the first three sit above the last three. For
        // i = 4 the place is x 28 + 70 = 98, y 24 + 66 = 90. Buttons of 62 by 50 leave gaps of 8
        // across and 16 down.
        for (int i = 0; i < 6; ++i)
            t.AddHidden(ids[i], button, CString(texts[i]), BS_PUSHBUTTON, 28 + 70 * (i % 3), 24 + 66 * (i / 3), 62,
                      50);
        t.AddHidden(IDOK, button, CString(u"確定"), BS_DEFPUSHBUTTON | WS_TABSTOP, 58, 162, 40, 14);
        t.AddHidden(IDCANCEL, button, CString(u"取消"), BS_PUSHBUTTON | WS_TABSTOP, 112, 162, 40, 14);
        t.AddHidden(1062, button, CString(u"說明"), BS_PUSHBUTTON | WS_TABSTOP, 166, 162, 40, 14);
        return t;
    }();
    return dlg;
}

// The calls may stand in any order, since the five ids differ and no template refers to another. A
// new template in this group needs its own line here to be registered.
void RegisterDocumentDialogs()
{
    DialogTemplate::Register(SetPageSizeDialogTemplate());
    DialogTemplate::Register(GraphPropertyDialogTemplate());
    DialogTemplate::Register(GraphAlignDialogTemplate());
    DialogTemplate::Register(PasswordDialogTemplate());
    DialogTemplate::Register(StyleNameDialogTemplate());
}
