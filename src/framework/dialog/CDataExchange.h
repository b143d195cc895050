#pragma once
// One data exchange between a dialog's controls and its members: the DDX_ and DDV_ functions
// (DataExchange.h) take it. PrepareCtrl remembers the control that the following validation
// talks about; Fail puts the focus on it (selecting an edit's text) and throws
// CUserException, which UpdateData catches.
#include "framework/wnd/HWND.h"
#include "framework/core/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl = FALSE;
    int m_idLastControl = 0;

    // The control with the id (null when the dialog has none).
    CWnd* PrepareCtrl(int nIDC);
    // The same, marking it an edit box so that Fail selects its text.
    CWnd* PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();
};
