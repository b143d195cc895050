#include "catalogue/CImageDlg.h"

CImageDlg* g_pImageDlg = nullptr;

CImageDlg::CImageDlg(CWnd* pParent) : CDialog(0, pParent) {}

CImageDlg::~CImageDlg()
{
    if (g_pImageDlg == this)
        g_pImageDlg = nullptr;
}

void CImageDlg::RefreshCategories()
{
    ++m_nRefreshes;
}
