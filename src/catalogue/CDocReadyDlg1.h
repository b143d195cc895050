#pragma once
// The template browser: a modal dialog in which the user picks a ready-made template for a new
// document of the current kind (g_nDocType). Three strings are set before it runs and read
// after it closed: the sub-kind code (a preset selects that list), the chosen template file
// name (empty for a blank document) and the code of the catalogue list the choice came from.
// While it is open g_pDocReadyDlg names it; the caller clears the pointer after the run.
//
// This form reads the sub-kind's template list from the profiles (its groups in the skinned
// group combo box when the sub-kind has a third level) but has no template grid yet: it shows
// the sub-kind code, and OK chooses a blank document (the template file name comes back empty;
// the list code is that of the list last read).
#include "catalogue/CatalogueList.h"
#include "controls/CBitComboBox.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CDocReadyDlg1 : public CDialog {
public:
    static constexpr UINT kIdSubKindLabel = 1001;
    static constexpr UINT kIdGroupCombo = 1252;

    explicit CDocReadyDlg1(CWnd* pParent = nullptr);
    ~CDocReadyDlg1() override;
    CDocReadyDlg1(const CDocReadyDlg1&) = delete;
    CDocReadyDlg1& operator=(const CDocReadyDlg1&) = delete;

    // Reads the template list of the current sub-kind again (the catalogue changed on disk).
    void RefreshTemplates();
    // Deletes the user's own template fileName listed in [section] (CDocReadyDlg1Delete.cpp):
    // its file, thumbnail and animation picture from the add-in template folder, its keys from
    // the animated-template and main profiles, the list's display numbers made 1 to n again,
    // the profiles reloaded. FALSE, with the system's reason shown and nothing changed, when
    // the template file cannot be deleted.
    static BOOL DeleteUserTemplate(const CString& section, const CString& fileName);

    // The templates of the list read last: file names and display names.
    const QStringList& GetTemplateNames() const { return m_list.Keys(); }
    const QStringList& GetTemplateCaptions() const { return m_list.Captions(); }

    CString m_strSubKindCode;
    CString m_strTemplateFile;
    CString m_strListCode;
    // The third-level groups, shown only when the sub-kind has them.
    CBitComboBox m_comboGroup;

protected:
    BOOL OnInitDialog() override;
    // A blank document: no template file.
    void OnOK() override;

    // Reads the sub-kind's list: its templates, or its groups into the group combo box (the
    // group of the current list code selected, the first when none) and that group's templates.
    void OnSelchangeSubKind();
    // Reads the templates of the group selected in the group combo box.
    void OnSelchangeDetailKind();

    DECLARE_MESSAGE_MAP()

private:
    CatalogueList m_list;
};

// The open template browser, or null.
extern CDocReadyDlg1* g_pDocReadyDlg;
