/*
 * Paints an icon control in two steps, the parent's background first and the icon over it; with no
 * icon set, only the background appears.
 */
#include "controls/CDtpIcon.h"

#include "framework/cursor/CursorApi.h"
#include "controls/PaintParentBackground.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

IMPLEMENT_DYNAMIC(CDtpIcon, CStatic)

BEGIN_MESSAGE_MAP(CDtpIcon, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CDtpIcon::OnPaint()
{
    CPaintDC dc(this);
    PaintParentBackground(this, &dc);
    if (HICON hIcon = reinterpret_cast<HICON>(SendMessage(STM_GETICON)))
        DrawIcon(&dc, 0, 0, hIcon);
}
