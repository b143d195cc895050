/*
 * Attaches a CWnd to a dialog's control by forwarding to AfxSubclassDlgItem.
 */
#include "framework/dialog/SubclassDlgItem.h"
#include "framework/wnd/CWnd.h"

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    return AfxSubclassDlgItem(*this, nID, pParent);
}
