#include "resources/MainFrameDialogs.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"

const UINT kMainToolbarButtons[22] = {57600, 57603, 57607, 57609, 32802, 33266, 32786, 32787, 57643, 57644, 32790,
                                      132,   32773, 32771, 32772, 32774, 32783, 32776, 62491, 32806, 57669, 33950};

const DialogTemplate& MainToolbarTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_MAIN_TOOLBAR;
        t.dwStyle = WS_CHILD;
        t.size = CSize(22 * 24 + 4, 26);
        int x = 2;
        for (UINT id : kMainToolbarButtons) {
            t.Add(id, CString(u"Button"), CString(), BS_OWNERDRAW | WS_TABSTOP, x, 2, 22, 22);
            x += 24;
        }
        for (UINT id : {1028u, 32959u}) {
            t.Add(id, CString(u"Button"), CString(), BS_OWNERDRAW, 0, 0, 10, 10);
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
        t.size = CSize(110, 240);
        return t;
    }();
    return dlg;
}

void RegisterMainFrameDialogs()
{
    DialogTemplate::Register(MainToolbarTemplate());
    DialogTemplate::Register(PartsBarTemplate());
}
