#include "catalogue/CDocReadyDlg1.h"

#include "framework/dialog/DialogTemplate.h"
#include "resources/FileDialogs.h"

CDocReadyDlg1* g_pDocReadyDlg = nullptr;

CDocReadyDlg1::CDocReadyDlg1(CWnd* pParent) : CDialog(IDD_DOC_READY, pParent)
{
    if (!DialogTemplate::Find(IDD_DOC_READY))
        RegisterFileDialogs();
}

CDocReadyDlg1::~CDocReadyDlg1()
{
    // A browser that goes away never stays named.
    if (g_pDocReadyDlg == this)
        g_pDocReadyDlg = nullptr;
}

BOOL CDocReadyDlg1::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_pDocReadyDlg = this;
    RefreshTemplates();
    return TRUE;
}

void CDocReadyDlg1::RefreshTemplates()
{
    if (m_hWnd)
        SetDlgItemText(kIdSubKindLabel, m_strSubKindCode);
}

void CDocReadyDlg1::OnOK()
{
    m_strTemplateFile.clear();
    CDialog::OnOK();
}
