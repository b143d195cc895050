/*
 * Tears a cell down in order: the window goes first, then the cursor it was showing, which this
 * object owns.
 */
#include "controls/CCursorStatic.h"

#include "framework/cursor/CursorApi.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CCursorStatic, CStatic)

BEGIN_MESSAGE_MAP(CCursorStatic, CStatic)
    ON_CONTROL_REFLECT(STN_CLICKED, &CCursorStatic::OnClicked)
END_MESSAGE_MAP()

CCursorStatic::~CCursorStatic()
{
    if (m_hWnd)
        DestroyWindow();
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}
