/*
 * The cast gives null for a missing parent as well as for one of another class.
 */
#include "view/ViewFrame.h"

#include "framework/wnd/CWnd.h"

ViewFrame* ViewFrame::Of(const CWnd* pChild)
{
    return pChild ? dynamic_cast<ViewFrame*>(pChild->GetParent()) : nullptr;
}
