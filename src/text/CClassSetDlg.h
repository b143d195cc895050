#pragma once
// The subject editor of the timetable dialog (203 "修改科目(細項)"): the subjects of the chosen
// grade, one a line. OK replaces the list by the box's non-empty lines.
#include "controls/CBaseDlg.h"

#include <functional>
#include <vector>

class CSchedule;

class CClassSetDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CClassSetDlg)
public:
    // pSubjects is the timetable dialog's list of the grade being edited.
    CClassSetDlg(CSchedule* pParent, std::vector<CString>* pSubjects);
    ~CClassSetDlg() override;

    CString m_strSubjects;                   // box 1109: each subject followed by CR LF
    std::vector<CString>* m_pSubjects = nullptr;

    // Replaces the subject list by the non-empty lines of text (split at CR LF).
    void AddSubjectLines(const CString& text);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
