#include "catalogue/CDocReadyDlg1.h"

#include "app/CDtpApp.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"
#include "resources/TemplateBrowserBitmaps.h"

CDocReadyDlg1* g_pDocReadyDlg = nullptr;

BEGIN_MESSAGE_MAP(CDocReadyDlg1, CDialog)
    ON_CBN_SELCHANGE(CDocReadyDlg1::kIdGroupCombo, &CDocReadyDlg1::OnSelchangeDetailKind)
END_MESSAGE_MAP()

CDocReadyDlg1::CDocReadyDlg1(CWnd* pParent) : CDialog(IDD_DOC_READY, pParent)
{
    m_list.SetUpperCaseKeys(true);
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
    if (m_comboGroup.SubclassDlgItem(kIdGroupCombo, this)) {
        m_comboGroup.SetFaceBitmaps(IDB_READY_COMBO_LEFT, IDB_READY_COMBO_RIGHT, IDB_READY_COMBO_MIDDLE);
        m_comboGroup.SetFrameBitmaps(IDB_READY_LIST_LEFT, IDB_READY_LIST_RIGHT, IDB_READY_LIST_TOP,
                                     IDB_READY_LIST_BOTTOM);
        m_comboGroup.SetSelectedColors(kReadyComboSelectedBack, kReadyComboSelectedText);
        m_comboGroup.SetNormalColors(kReadyComboNormalBack, kReadyComboNormalText);
    }
    g_pDocReadyDlg = this;
    RefreshTemplates();
    return TRUE;
}

void CDocReadyDlg1::RefreshTemplates()
{
    if (!m_hWnd)
        return;
    SetDlgItemText(kIdSubKindLabel, m_strSubKindCode);
    OnSelchangeSubKind();
}

void CDocReadyDlg1::OnSelchangeSubKind()
{
    if (m_comboGroup.GetSafeHwnd())
        m_comboGroup.ShowWindow(SW_HIDE);
    m_list.ReadGroups(CDtpApp::GetApp(), m_strSubKindCode);
    if (!m_list.HasGroups() || !m_comboGroup.GetSafeHwnd()) {
        m_list.ReadEntries(CDtpApp::GetApp(), 0);
        m_strListCode = m_list.ListCode();
        return;
    }
    m_comboGroup.ResetContent();
    for (const QString& caption : m_list.GroupCaptions())
        m_comboGroup.AddString(CString(caption));
    m_comboGroup.SetCurSel(m_list.FindGroup(m_strListCode));
    m_comboGroup.ShowWindow(SW_SHOW);
    OnSelchangeDetailKind();
}

void CDocReadyDlg1::OnSelchangeDetailKind()
{
    m_list.ReadEntries(CDtpApp::GetApp(), m_comboGroup.GetCurSel());
    m_strListCode = m_list.ListCode();
}

void CDocReadyDlg1::OnOK()
{
    m_strTemplateFile.clear();
    CDialog::OnOK();
}
