/*
 * Remembers the control an exchange is working on and turns a failed check into an exception. The
 * control has to be prepared before its check, because Fail acts on the last one prepared.
 */
#include "framework/dialog/CDataExchange.h"

#include "framework/dialog/CUserException.h"
#include "framework/dialog/ControlMessages.h"
#include "framework/wnd/CWnd.h"

#include <QDebug>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{
}

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* p = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!p)
        qWarning("data exchange: the dialog has no control %d", nIDC);
    m_hWndLastControl = p ? p->GetSafeHwnd() : HWND();
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return p;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd* p = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return p;
}

void CDataExchange::Fail()
{
    // Focus moves only when saving; a failure while filling the controls just throws.
    if (m_bSaveAndValidate) {
        if (CWnd* p = CWnd::FromHandle(m_hWndLastControl)) {
            p->SetFocus();
            if (m_bEditLastControl)
                p->SendMessage(dlgctl::EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}
