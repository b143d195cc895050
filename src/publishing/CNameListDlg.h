#pragma once
// The name-list editor (101 "欄位編輯"): edits the document's name list in place, row by row
// (a name, five further columns and a picture path with a preview) and the six captions; makes
// new lists, opens and saves list files, and imports names and mail addresses from an address
// book module. Every stored change is in the document at once; leaving does not undo it.
//
// States: showing rows (the row chooser 1000 shows, a row is selected), a new row pending (the
// name edit 1006 shows instead), and the empty list (a new row pending with no rows).
#include "controls/CBaseDlg.h"
#include "controls/CDtpButton1.h"
#include "controls/CGroupBox.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/menu/CMenu.h"

#include <cstdint>
#include <functional>

class CDrawImage;
class CDtpDocument;

class CNameListDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CNameListDlg)
public:
    static constexpr UINT IDD = 101;
    static constexpr int kMaxField = 160;
    // Commands of the address-book menu.
    static constexpr UINT ID_IMPORT_OUTLOOK = 8000;
    static constexpr UINT ID_IMPORT_OUTLOOK_EXPRESS = 8001;

    CNameListDlg(CDtpDocument* pDoc, CWnd* pParent = nullptr);
    ~CNameListDlg() override;

    // The address-book module's list: entries of two zero-terminated strings in the ANSI code
    // page (the name, then the mail address); a null entry is skipped.
    struct MailBookEntry {
        const char* pszName;
        const char* pszAddress;
    };
    struct MailBookList {
        std::uint32_t nReserved;
        MailBookEntry** ppEntries;
        std::uint32_t nCount;
    };
    using MailBookExportFn = MailBookList* (*)();
    // Finds an export of the address-book module by name; null when the module or the export is
    // missing. The real one loads "MailBook" from the program folder and frees it afterwards.
    using MailBookResolverFn = std::function<MailBookExportFn(const char* pszExport)>;
    // The seam standing in for the module (empty: the module in the program folder).
    struct MailBook { using Value = MailBookResolverFn; };
    // Whether the address-book module ("MailBook" in the program folder) is there.
    static BOOL HasAddressBookModule();

    // ---- dialog fields -------------------------------------------------------------------------
    CString m_strName;                      // 1006
    CString m_strExtra[5];                  // 1001 to 1005
    CString m_strCaption[6];                // 1280 to 1285
    CString m_strPicturePath;               // 1330
    BOOL m_bPreview = FALSE;                // 1311
    int m_bNewRow = 0;

    CDtpDocument* m_pDoc = nullptr;
    CComboBox m_comboRows;
    CGroupBox m_groupText, m_groupPicture;
    CDtpButton1 m_btnBrowse, m_btnAddressBook, m_btnExit, m_btnAdd, m_btnDelete, m_btnUpdate, m_btnSave,
        m_btnOpen, m_btnNew;
    CMenu m_menuAddressBook;
    CDrawImage* m_pPreviewImage = nullptr;

    // ---- the editor's steps (public for tests, as the buttons run them) --------------------------
    // Sets the dialog up from the list (also after a new, opened or imported list).
    void SetUpFromList();
    void EnterNewRowMode();
    void CaptionsToControls();
    void ControlsToCaptions();
    void OnRowSelChange();
    void OnAddRow();
    void OnUpdateRow();
    void OnDeleteRow();
    void OnNewFile();
    void OnOpenFile();
    void OnSave();
    void OnBrowsePicture();
    void OnPreviewCheck();
    void OnAddressBook();
    void OnImportOutlook();
    void OnImportOutlookExpress();
    // Imports the list of the module's export; FALSE when the module or export is missing.
    BOOL ImportAddressBook(const char* pszExport);
    // The preview area (static 1457) in client coordinates.
    CRect GetPreviewRect() const;
    // Draws the preview area: white, and the picture of the path field while the preview is on.
    void PaintPreview(CDC* pDC);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    // The selected row, -1 when none.
    int SelectedRow() const;
    // The fields into the edits (and the row chooser's place), without reading anything back.
    void ShowFields();
    // The edits' texts into the fields; FALSE when a field is too long (the framework's message
    // was shown and the field has the focus).
    BOOL ReadFields();
    // "更新": the fields into the list (a pending named row appended, the selected row
    // replaced), the typed captions into the tokens; FALSE when a field is too long.
    BOOL StoreFields();
    void RepaintPreview();
    bool m_bControlsMade = false;
};
