/*
 * Asks the control for its font by message each time, so selecting and measuring follow the font
 * it currently reports.
 */
#include "framework/listctrl/ControlFont.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"

HGDIOBJ ControlFont::Of(const CWnd* pWnd)
{
    // SendMessage needs a non-const window, so constness is cast away for the query.
    HFONT hf = reinterpret_cast<HFONT>(const_cast<CWnd*>(pWnd)->SendMessage(WM_GETFONT));
    return hf ? hf : GetStockObject(DEFAULT_GUI_FONT);
}

void ControlFont::Select(CDC* pDC, const CWnd* pWnd) { pDC->SelectObject(Of(pWnd)); }

int ControlFont::TextHeight(const CWnd* pWnd)
{
    CClientDC dc(const_cast<CWnd*>(pWnd));
    Select(&dc, pWnd);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}
