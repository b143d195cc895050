#include "catalogue/CImageDlg.h"

#include "app/CDtpApp.h"

#include <algorithm>

CImageDlg* g_pImageDlg = nullptr;

CImageDlg::CImageDlg(CWnd* pParent) : CDialog(0, pParent) {}

CImageDlg::~CImageDlg()
{
    if (g_pImageDlg == this)
        g_pImageDlg = nullptr;
}

CString CImageDlg::GetPicturePath(int n) const
{
    const QStringList& keys = m_list.Keys();
    return n >= 0 && n < keys.size() ? CString(keys[n]) : CString();
}

void CImageDlg::RefreshCategories()
{
    ++m_nRefreshes;
    OnSelchangeCategory();
}

void CImageDlg::OnSelchangeCategory()
{
    m_list.ReadGroups(CDtpApp::GetApp(), m_strCategory);
    OnSelchangeDetail(m_list.HasGroups() ? m_list.FindGroup(m_strDetail) : 0);
}

void CImageDlg::OnSelchangeDetail(int nGroup)
{
    m_nGroup = m_list.HasGroups() ? nGroup : 0;
    m_list.ReadEntries(CDtpApp::GetApp(), m_nGroup);
    if (m_list.Keys().isEmpty())
        m_nSelection = -1;
    else
        m_nSelection = std::max(0, m_list.FindEntry(m_strPicture));
}
