/*
 * Adds grade and subject choosers to the table dialog and counts its size without the header row
 * and column. The grades and their subject lists are loaded once into two parallel vectors, and a
 * combo box position is used directly as the index into them, so the order must stay the same in
 * all three. Choosing a grade refills the subjects; choosing a subject puts its text into the edit
 * box, from which the base dialog stores it in a cell. Edited subjects are written to the file at
 * once, the chosen positions on OK.
 */
#include "text/CSchedule.h"

#include "settings/ProgramFolders.h"
#include "framework/dialog/CDataExchange.h"
#include "framework/dialog/DataExchange.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/TableDialogs.h"
#include "text/CClassSetDlg.h"

IMPLEMENT_DYNAMIC(CSchedule, CTableDlg)

BEGIN_MESSAGE_MAP(CSchedule, CTableDlg)
    ON_CBN_SELCHANGE(IDC_TABLE_GRADE, &CSchedule::OnGradeChange)
    ON_CBN_SELCHANGE(IDC_TABLE_SUBJECT, &CSchedule::OnSubjectChange)
    ON_BN_CLICKED(IDC_TABLE_EDIT_SUBJECTS, &CSchedule::OnEditSubjects)
END_MESSAGE_MAP()

namespace {

const QString kClassInfo = QStringLiteral("ClassInfo");
const QString kClassSetting = QStringLiteral("Class Setting");
const QString kClass = QStringLiteral("Class");
const QString kSubClass = QStringLiteral("SubClass");
const CString kNoSubjects(u"000");

} // namespace

CSchedule::CSchedule(CWnd* pParent) : CTableDlg(IDD_TIMETABLE, pParent)
{
    m_nKind = 0;
    // The path is fixed at construction, so g_strUserDir must be set before the dialog object is
    // made.
    m_strIniPath = g_strUserDir + CString(u"classinf.ini");
}

CSchedule::~CSchedule() = default;

// ---- the subjects' stored form -------------------------------------------------------------------

std::vector<CString> CSchedule::SplitSubjects(const CString& value)
{
    // Starting with one empty piece means an empty value yields one empty subject, not an empty
    // list.
    std::vector<CString> subjects(1);
    for (int i = 0; i < value.GetLength(); ++i) {
        const char16_t ch = value[i];
        // A backslash escapes only these four characters: a\,b,c splits into "a,b" and "c", while
        // a\n keeps its backslash. One at the very end is kept too.
        if (ch == u'\\' && i + 1 < value.GetLength()) {
            const char16_t next = value[i + 1];
            if (next == u',' || next == u'\\' || next == u'"' || next == u'\'') {
                subjects.back() += QChar(next);
                ++i;
                continue;
            }
        }
        if (ch == u',')
            subjects.emplace_back();
        else
            subjects.back() += QChar(ch);
    }
    return subjects;
}

CString CSchedule::JoinSubjects(const std::vector<CString>& subjects)
{
    CString value;
    for (std::size_t n = 0; n < subjects.size(); ++n) {
        if (n > 0)
            value += QChar(u',');
        const CString& s = subjects[n];
        for (int i = 0; i < s.GetLength(); ++i) {
            const char16_t ch = s[i];
            // Must escape the same four characters that SplitSubjects unescapes; "a,b" and "c"
            // become a\,b,c.
            if (ch == u',' || ch == u'\\' || ch == u'"' || ch == u'\'')
                value += QChar(u'\\');
            value += QChar(ch);
        }
    }
    return value;
}

// ---- the settings file ---------------------------------------------------------------------------

std::vector<CString> CSchedule::LoadSubjects(const CString& grade) const
{
    // The default covers a missing key only; a key with an empty value needs the test below.
    // Either way the grade gets the single subject "000".
    CString value(GetPrivateProfileStringW(kClassInfo, grade, kNoSubjects, m_strIniPath));
    if (value.IsEmpty())
        value = kNoSubjects;
    return SplitSubjects(value);
}

void CSchedule::LoadClassInfo()
{
    m_grades.clear();
    m_subjects.clear();
    // Both vectors grow together, which lets later code check an index against one and use it on
    // the other.
    for (const QString& key : GetPrivateProfileKeyNames(kClassInfo, m_strIniPath)) {
        m_grades.emplace_back(key);
        m_subjects.push_back(LoadSubjects(CString(key)));
    }
}

void CSchedule::SaveSubjects(int nGrade)
{
    if (nGrade < 0 || std::size_t(nGrade) >= m_grades.size())
        return;
    WritePrivateProfileStringW(kClassInfo, m_grades[std::size_t(nGrade)], JoinSubjects(m_subjects[std::size_t(nGrade)]),
                               m_strIniPath);
}

void CSchedule::FillSubjectCombo(int nGrade)
{
    m_comboSubject.ResetContent();
    if (nGrade < 0 || std::size_t(nGrade) >= m_subjects.size())
        return;
    const std::vector<CString>& subjects = m_subjects[std::size_t(nGrade)];
    for (const CString& s : subjects)
        m_comboSubject.AddString(s);
    const int nCount = int(subjects.size());
    // One remembered position serves every grade. If it is 5 and this grade has 3 subjects,
    // position 2 is selected and written back, so a longer grade opened next also starts at 2.
    const int nSub = int(GetPrivateProfileIntW(kClassSetting, kSubClass, 0, m_strIniPath));
    if (nSub >= 0 && nSub < nCount) {
        m_comboSubject.SetCurSel(nSub);
    } else if (nCount > 0) {
        m_comboSubject.SetCurSel(nCount - 1);
        WritePrivateProfileStringW(kClassSetting, kSubClass, QString::number(nCount - 1), m_strIniPath);
    }
}

// ---- the dialog ----------------------------------------------------------------------------------

void CSchedule::ExchangeSize(CDataExchange* pDX)
{
    // The days and periods follow the columns and rows only when the boxes are being filled; when
    // they are read, the last two lines carry the result back. 5 days make 6 columns, and the
    // limit of 31 makes 32, the base dialog's largest grid.
    if (!pDX->m_bSaveAndValidate) {
        m_nDays = m_nCols - 1;
        m_nPeriods = m_nRows - 1;
    }
    DDX_Text(pDX, IDC_TABLE_COLS, m_nDays);
    DDV_MinMaxInt(pDX, m_nDays, 0, 31);
    DDX_Text(pDX, IDC_TABLE_ROWS, m_nPeriods);
    DDV_MinMaxInt(pDX, m_nPeriods, 0, 31);
    m_nCols = m_nDays + 1;
    m_nRows = m_nPeriods + 1;
}

void CSchedule::RestoreSizeFromPreview()
{
    // Each count is repaired by itself: 40 days typed over a preview of 6 columns go back to 5,
    // while a valid number of periods is kept.
    if (m_nDays < 0 || m_nDays > 31)
        m_nDays = m_preview.m_nCols - 1;
    if (m_nPeriods < 0 || m_nPeriods > 31)
        m_nPeriods = m_preview.m_nRows - 1;
    m_nCols = m_nDays + 1;
    m_nRows = m_nPeriods + 1;
}

BOOL CSchedule::OnInitDialog()
{
    m_nDays = m_nCols - 1;
    m_nPeriods = m_nRows - 1;
    CTableDlg::OnInitDialog();
    m_comboGrade.SubclassDlgItem(IDC_TABLE_GRADE, this);
    m_comboSubject.SubclassDlgItem(IDC_TABLE_SUBJECT, this);
    // The base OnInitDialog has just disabled these three controls, so they can be enabled only
    // after it.
    for (UINT id : {IDC_TABLE_GRADE, IDC_TABLE_SUBJECT, IDC_TABLE_EDIT_SUBJECTS})
        if (CWnd* p = GetDlgItem(int(id)))
            p->EnableWindow(TRUE);

    LoadClassInfo();
    for (const CString& grade : m_grades)
        m_comboGrade.AddString(grade);
    int nGrade = int(GetPrivateProfileIntW(kClassSetting, kClass, 0, m_strIniPath));
    // -1 asks for the first grade; a grade the file no longer has is read the same way.
    if (nGrade < 0 || std::size_t(nGrade) >= m_grades.size())
        nGrade = 0;
    if (!m_grades.empty()) {
        m_comboGrade.SetCurSel(nGrade);
        // Selecting from code sends no change notification, so the subjects have to be filled by
        // hand.
        FillSubjectCombo(nGrade);
    } else if (CWnd* pEdit = GetDlgItem(IDC_TABLE_EDIT_SUBJECTS)) {
        pEdit->EnableWindow(FALSE);
    }
    return TRUE;
}

void CSchedule::OnGradeChange() { FillSubjectCombo(m_comboGrade.GetCurSel()); }

void CSchedule::OnSubjectChange()
{
    const int nSel = m_comboSubject.GetCurSel();
    if (nSel < 0)
        return;
    CString subject;
    m_comboSubject.GetLBText(nSel, subject);
    // Only the box and its copy change here; the cell gets the text at the next StoreCell.
    m_strCurrentText = subject;
    SetDlgItemText(IDC_TABLE_TEXT, subject);
}

void CSchedule::OnEditSubjects()
{
    const int nGrade = m_comboGrade.GetCurSel();
    if (nGrade < 0 || std::size_t(nGrade) >= m_subjects.size())
        return;
    // The dialog works through a pointer into m_subjects, so that vector must not grow or shrink
    // while it is open.
    CClassSetDlg dlg(this, &m_subjects[std::size_t(nGrade)]);
    if (dlg.DoModal() != IDOK)
        return;
    // If the list became shorter, this also moves the remembered position to the last subject.
    FillSubjectCombo(nGrade);
    SaveSubjects(nGrade);
}

void CSchedule::OnOK()
{
    StoreCell(-1);
    // With nothing selected -1 is written, which the next start reads as the first grade and, for
    // the subject, as the last one. Both are written even if the base OnOK then refuses the size
    // and keeps the dialog open.
    WritePrivateProfileStringW(kClassSetting, kClass, QString::number(m_comboGrade.GetCurSel()), m_strIniPath);
    WritePrivateProfileStringW(kClassSetting, kSubClass, QString::number(m_comboSubject.GetCurSel()), m_strIniPath);
    CTableDlg::OnOK();
}
