/*
 * Splits a command's string at its first line break: "Open a file\nOpen" gives "Open a file" as
 * the message and "Open" as the tip.
 */
#include "framework/frame/BarStrings.h"

#include "framework/wnd/AfxIds.h"

namespace barstrings {

CString MessageText(UINT nID)
{
    CString s;
    if (nID == 0 || !s.LoadString(nID))
        return nID == AFX_IDS_IDLEMESSAGE ? CString(u"就緒") : CString();
    const int nl = s.Find(u'\n');
    return nl < 0 ? s : s.Left(nl);
}

CString TipText(UINT nID)
{
    CString s;
    if (nID == 0 || !s.LoadString(nID))
        return CString();
    const int nl = s.Find(u'\n');
    return nl < 0 ? CString() : s.Mid(nl + 1);
}

} // namespace barstrings
