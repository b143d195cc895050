/*
 * Builds the layouts of two child bars, the main toolbar and the parts bar, once each on first
 * use, and registers them. The toolbar is computed from two parallel arrays, ids and picture
 * names; the parts bar is laid out control by control.
 */
#include "resources/MainFrameDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"

#include <utility>

// Entry i belongs to entry i of kMainToolbarNames. Adding or moving a button means changing both
// arrays, and a new count also affects the loop and the bar's width.
const UINT kMainToolbarButtons[22] = {57600, 57603, 57607, 57609, 32802, 33266, 32786, 32787, 57643, 57644, 32790,
                                      132,   32773, 32771, 32772, 32774, 32783, 32776, 62491, 32806, 57669, 33950};

namespace {

// Each button's caption names its pictures.
const char16_t* const kMainToolbarNames[22] = {
    u"FILEOPEN", u"FILESAVE", u"FILEPRINT", u"PREVIEW", u"CAPTURE", u"MAIL",   u"PREPAGE", u"NEXTPAGE",
    u"UNDO",     u"REDO",     u"PREVIOUS",  u"PROPORTION", u"CAPTION", u"TEXT", u"CLIPART", u"BORDER",
    u"BACK",     u"READ",     u"STAMP",     u"MODIFY",  u"HELP",    u"REPORTPLAY"};

} // namespace

const DialogTemplate& MainToolbarTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_MAIN_TOOLBAR;
        t.dwStyle = WS_CHILD;
        // 22 buttons of 25 units and a margin of 2 at both ends make 554.
        t.size = CSize(22 * 25 + 4, 31);
        int x = 2;
        // The last button starts at 2 + 21 * 25 = 527 and ends at 552. It must remain the
        // presentation button, because the line after the loop hides whichever item was added
        // last.
        for (int i = 0; i < 22; ++i) {
            t.Add(kMainToolbarButtons[i], CString(u"Button"), CString(kMainToolbarNames[i]), BS_OWNERDRAW | WS_TABSTOP,
                  x, 3, 25, 25);
            x += 25;
        }
        // The presentation button is shown by the bar itself.
        t.items.back().dwStyle &= ~WS_VISIBLE;
        // Two buttons the bar never shows.
        const std::pair<UINT, const char16_t*> hidden[] = {{1028u, u"UPDATE"}, {32959u, u"WEBPRINT"}};
        // These have no tab stop and share one small rectangle in the corner, which does no harm
        // while they are hidden.
        for (const auto& [id, name] : hidden) {
            t.Add(id, CString(u"Button"), CString(name), BS_OWNERDRAW, 0, 0, 10, 10);
            t.items.back().dwStyle &= ~WS_VISIBLE;
        }
        return t;
    }();
    return dlg;
}

const DialogTemplate& PartsBarTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_PARTS_BAR;
        t.dwStyle = WS_CHILD;
        // Dialog units scale with the font, so another point size would also resize the bar and
        // its controls.
        t.nPointSize = 10;
        t.size = CSize(105, 195);
        const CString button(u"Button");
        // The gender buttons stand in for the owner-drawn buttons the bar puts in their place.
        t.AddHidden(1372, button, CString(u"男性"), BS_PUSHBUTTON | WS_TABSTOP, 5, 4, 28, 12);
        t.AddHidden(1373, button, CString(u"女性"), BS_PUSHBUTTON | WS_TABSTOP, 34, 4, 28, 12);
        t.Add(1252, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 63, 4, 37, 120);
        t.Add(1374, CString(u"SysListView32"), CString(),
              LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | WS_BORDER | WS_TABSTOP, 5, 19, 95, 168);
        // The tab control begins at y 187, exactly where the list ends (19 + 168).
        t.AddHidden(1375, CString(u"SysTabControl32"), CString(u"Tab1"), 0, 5, 187, 95, 6);
        return t;
    }();
    return dlg;
}

void RegisterMainFrameDialogs()
{
    DialogTemplate::Register(MainToolbarTemplate());
    DialogTemplate::Register(PartsBarTemplate());
}
