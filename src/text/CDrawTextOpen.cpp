// Opening a text box. The text dialog is not part of this branch: nothing is opened and nothing
// changes (the dialog's branch replaces this file).
#include "text/CDrawText.h"

BOOL CDrawText::OnOpen(CDtpView*, int)
{
    return FALSE;
}
