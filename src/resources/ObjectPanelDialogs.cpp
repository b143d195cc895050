/*
 * Describes two small tool windows, the object panel and the page panel, and registers both. The
 * object panel's template mostly reserves hidden places for buttons, while the page panel holds
 * one tree. Each is built on first use and kept for the run.
 */
#include "resources/ObjectPanelDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

namespace {

constexpr UINT kUnnamed = 0xFFFF;

} // namespace

const DialogTemplate& ObjectPanelDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_OBJECT_PANEL;
        t.caption = CString(u"物件控制");
        t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.nPointSize = 10;
        t.size = CSize(95, 178);
        t.Add(kUnnamed, CString(u"Static"), CString(u"佈局"), SS_LEFT, 4, 3, 23, 8);
        // One entry for each button: id, caption, then position and size in dialog units. The
        // first four form the top row beside the label, the last four the bottom row at y = 166.
        const struct {
            UINT id;
            const char16_t* text;
            int x, y, cx, cy;
        } places[] = {
            {1013, u"底端", 30, 1, 12, 11}, {1336, u"下", 43, 1, 12, 11},    {1335, u"上", 56, 1, 12, 11},
            {1058, u"頂端", 69, 1, 12, 11}, {32766, u"F", 4, 166, 10, 10},   {1351, u"Lock", 17, 166, 10, 10},
            {1369, u"Link", 30, 166, 10, 10}, {1010, u"Del", 74, 166, 10, 10},
        };
        for (const auto& p : places) {
            t.Add(p.id, CString(u"Button"), CString(p.text), BS_PUSHBUTTON, p.x, p.y, p.cx, p.cy);
            // Add has just appended this button, so items.back() is the one to hide; nothing may
            // be added between the two lines.
            t.items.back().dwStyle &= ~WS_VISIBLE;
        }
        return t;
    }();
    return dlg;
}

const DialogTemplate& PagePanelDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PAGE_PANEL;
        t.caption = CString(u"頁面控制項");
        // WS_THICKFRAME lets the user resize this panel, which the object panel's fixed
        // DS_MODALFRAME border does not.
        t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        t.nPointSize = 10;
        t.size = CSize(93, 140);
        // Leaves 3 units free at the left, right and bottom: 3 + 87 = 90 of 93 and 9 + 128 = 137
        // of 140.
        t.Add(IDC_PAGE_TREE, CString(u"SysTreeView32"), CString(), TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
              TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 3, 9, 87, 128);
        return t;
    }();
    return dlg;
}

void RegisterObjectPanelDialogs()
{
    DialogTemplate::Register(ObjectPanelDialogTemplate());
    DialogTemplate::Register(PagePanelDialogTemplate());
}
