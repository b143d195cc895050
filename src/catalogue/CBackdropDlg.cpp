#include "catalogue/CBackdropDlg.h"

CBackdropDlg* g_pBackdropDlg = nullptr;

CBackdropDlg::CBackdropDlg(CWnd* pParent) : CDialog(0, pParent) {}

CBackdropDlg::~CBackdropDlg()
{
    if (g_pBackdropDlg == this)
        g_pBackdropDlg = nullptr;
}

void CBackdropDlg::RefreshCategories()
{
    ++m_nRefreshes;
}
