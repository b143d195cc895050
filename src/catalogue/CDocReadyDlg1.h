#pragma once
// The template browser: a modal dialog in which the user picks a ready-made template for a new
// document of the current kind (g_nDocType). Three strings are set before it runs and read
// after it closed: the sub-kind code (a preset selects that list), the chosen template file
// name (empty for a blank document) and the code of the catalogue list the choice came from.
// While it is open g_pDocReadyDlg names it; the caller clears the pointer after the run.
//
// This form has no catalogue grid yet: it shows the preset sub-kind code, and OK chooses a
// blank document (the template file name comes back empty; the two codes come back as preset).
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

class CDocReadyDlg1 : public CDialog {
public:
    static constexpr UINT kIdSubKindLabel = 1001;

    explicit CDocReadyDlg1(CWnd* pParent = nullptr);
    ~CDocReadyDlg1() override;
    CDocReadyDlg1(const CDocReadyDlg1&) = delete;
    CDocReadyDlg1& operator=(const CDocReadyDlg1&) = delete;

    // Reads the template list of the current sub-kind again (the catalogue changed on disk).
    // This form has no list: it shows the sub-kind code again.
    void RefreshTemplates();

    CString m_strSubKindCode;
    CString m_strTemplateFile;
    CString m_strListCode;

protected:
    BOOL OnInitDialog() override;
    // A blank document: no template file.
    void OnOK() override;
};

// The open template browser, or null.
extern CDocReadyDlg1* g_pDocReadyDlg;
