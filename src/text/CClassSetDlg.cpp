/*
 * Turns a list of subjects into one multi-line text for editing and back into a list on OK. The
 * list belongs to the caller and is touched only in AddSubjectLines, so cancelling leaves it as it
 * was. It must outlive the dialog.
 */
#include "text/CClassSetDlg.h"

#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "resources/TableDialogs.h"
#include "text/CSchedule.h"

IMPLEMENT_DYNAMIC(CClassSetDlg, CBaseDlg)

CClassSetDlg::CClassSetDlg(CSchedule* pParent, std::vector<CString>* pSubjects)
    : CBaseDlg(IDD_CLASS_SET, pParent), m_pSubjects(pSubjects)
{
    if (!DialogTemplate::Find(IDD_CLASS_SET))
        RegisterTableDialogs();
    // A null list simply gives an empty box.
    if (m_pSubjects)
        for (const CString& s : *m_pSubjects)
            m_strSubjects += s + CString(u"\r\n");
}

CClassSetDlg::~CClassSetDlg() = default;

void CClassSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CLASS_SET_TEXT, m_strSubjects);
}

BOOL CClassSetDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    CenterWindow();
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    return TRUE;
}

void CClassSetDlg::AddSubjectLines(const CString& text)
{
    if (!m_pSubjects)
        return;
    m_pSubjects->clear();
    // Lines end in CR LF; a bare LF ends one too.
    const QStringList lines = QString(text).split(QLatin1Char('\n'));
    // Splitting at LF leaves a CR at the line's end, which is cut before the empty test.
    // "A\r\n\r\nB" therefore gives A and B, and the blank line makes no subject.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            m_pSubjects->emplace_back(line);
    }
}

void CClassSetDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    AddSubjectLines(m_strSubjects);
    EndDialog(IDOK);
}
