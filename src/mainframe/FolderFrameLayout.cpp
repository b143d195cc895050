#include "mainframe/FolderFrameLayout.h"

#include "framework/wnd/AfxIds.h"

WinMgrEntry kFolderFrameLayout[16] = {
    wmBeginColumn(WINMGR_TOFIT),               // the whole frame
        wmBeginRow(WINMGR_REST),               // the height the other rows leave
            wmRest(int32_t(AFX_IDW_PANE_FIRST)),          // the view
            wmToFit(FOLDERFRAME_ID_VSCROLL),      // vertical scroll bar
        wmEndGroup(),
        wmBeginRow(WINMGR_TOFIT),
            wmToFit(FOLDERFRAME_ID_TABS),
            wmFixed(FOLDERFRAME_ID_SIZER, 0),
            wmRest(FOLDERFRAME_ID_HSCROLL),       // horizontal scroll bar
            wmToFit(FOLDERFRAME_ID_CORNER),
        wmEndGroup(),
        wmBeginRow(WINMGR_TOFIT),
            wmRest(FOLDERFRAME_ID_BANNER),
        wmEndGroup(),
    wmEndGroup(),
    wmEndMap(),
};
