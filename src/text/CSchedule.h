#pragma once
// The timetable dialog (200 "設定課表"): the table dialog with the size shown as days and
// periods (the header row and column not counted), and a grade chooser and a subject chooser
// filled from "classinf.ini" in the user data folder. Section "ClassInfo" holds one key per
// grade, its value the grade's subjects joined by ","; section "Class Setting" remembers the
// grade ("Class") and subject ("SubClass") chosen last. A subject's own commas, quotes and
// backslashes are written with a backslash before them, so every subject reads back as stored.
#include "framework/listctrl/CComboBox.h"
#include "text/CTableDlg.h"

#include <functional>
#include <vector>

class CSchedule : public CTableDlg {
    DECLARE_DYNAMIC(CSchedule)
public:
    explicit CSchedule(CWnd* pParent = nullptr);
    ~CSchedule() override;

    int m_nDays = 0;        // columns - 1
    int m_nPeriods = 0;     // rows - 1
    CString m_strIniPath;   // the user data folder + "classinf.ini"
    std::vector<CString> m_grades;                 // the key names of "ClassInfo", in file order
    std::vector<std::vector<CString>> m_subjects;  // one list per grade
    CComboBox m_comboGrade, m_comboSubject;

    // The settings file's grades and their subjects.
    void LoadClassInfo();
    // A grade's stored value split into subjects ("000" for a missing or empty value).
    std::vector<CString> LoadSubjects(const CString& grade) const;
    // The grade's subjects into list 1094, selecting the remembered subject.
    void FillSubjectCombo(int nGrade);
    // Writes the grade's subjects back as its key of "ClassInfo".
    void SaveSubjects(int nGrade);

    // A stored value's subjects: split at every "," not escaped, empty pieces kept.
    static std::vector<CString> SplitSubjects(const CString& value);
    // The subjects joined by "," with their own commas, quotes and backslashes escaped.
    static CString JoinSubjects(const std::vector<CString>& subjects);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGradeChange();
    void OnSubjectChange();
    void OnEditSubjects();

protected:
    void ExchangeSize(CDataExchange* pDX) override;
    void RestoreSizeFromPreview() override;
    int MinSizeBox() const override { return 0; }
    int MaxSizeBox() const override { return 31; }

    DECLARE_MESSAGE_MAP()
};
