#include "settings/SystemValues.h"

#include "framework/cursor/CursorApi.h"

namespace {
// Our scroll bars are drawn at the classic width, whatever the style would choose.
constexpr int kVScrollWidth = 17;
} // namespace

constinit int g_cxScrollBar = kVScrollWidth;
constinit int g_cxHScrollMin = 3 * kVScrollWidth;
HCURSOR g_hCursorSizeWE = LoadStandardCursor(IDC_SIZEWE);
HCURSOR g_hCursorSizeNS = LoadStandardCursor(IDC_SIZENS);
