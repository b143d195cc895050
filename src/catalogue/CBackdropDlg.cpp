#include "catalogue/CBackdropDlg.h"

#include "app/CDtpApp.h"

CBackdropDlg* g_pBackdropDlg = nullptr;

CBackdropDlg::CBackdropDlg(CWnd* pParent) : CDialog(0, pParent), m_strCategory(u"CTGY_001") {}

CBackdropDlg::~CBackdropDlg()
{
    if (g_pBackdropDlg == this)
        g_pBackdropDlg = nullptr;
}

CString CBackdropDlg::GetPicturePath(int n) const
{
    const QStringList& keys = m_list.Keys();
    return n >= 0 && n < keys.size() ? CString(keys[n]) : CString();
}

void CBackdropDlg::RefreshCategories()
{
    ++m_nRefreshes;
    OnSelchangeCategory();
}

void CBackdropDlg::OnSelchangeCategory()
{
    m_rows.clear();
    CString none;
    none.LoadString(IDS_NO_BACKDROP);
    m_rows << QString(none);
    m_list.ReadSection(CDtpApp::GetApp(), m_strCategory);
    m_rows << m_list.Captions();
    m_nSelection = m_list.FindEntry(m_strPicture) + 1;
}
