#pragma once
// The client frame's layout: the view with the vertical scroll bar, then the row of the tab
// strip, the sizer bar, the horizontal scroll bar and the corner, then the banner panel.
#include "mainframe/WinMgrTypes.h"

// Child ids of the client frame (the view is AFX_IDW_PANE_FIRST).
constexpr int32_t FOLDERFRAME_ID_TABS = 1;
constexpr int32_t FOLDERFRAME_ID_SIZER = 2;
constexpr int32_t FOLDERFRAME_ID_CORNER = 3;
constexpr int32_t FOLDERFRAME_ID_BANNER = 4;
constexpr int32_t FOLDERFRAME_ID_HSCROLL = 0xEA00;
constexpr int32_t FOLDERFRAME_ID_VSCROLL = 0xEA10;

extern WinMgrEntry kFolderFrameLayout[16];
