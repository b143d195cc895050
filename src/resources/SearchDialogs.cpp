/*
 * Builds the chooser's empty template once and registers it.
 */
#include "resources/SearchDialogs.h"

#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"

const DialogTemplate& DocSearchDialogTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_DOC_SEARCH;
        // This assignment sets the whole style, and it includes neither a caption nor a border.
        t.dwStyle = DS_SETFONT | WS_POPUP;
        t.size = CSize(533, 400);
        return t;
    }();
    return dlg;
}

void RegisterSearchDialogs()
{
    DialogTemplate::Register(DocSearchDialogTemplate());
}
