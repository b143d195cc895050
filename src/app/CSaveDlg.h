#pragma once
// The program's file dialog for documents: opening with a preview of the selected document's
// first page, Save As with the picture-library check box and the older-format entries of the
// type list, and the phone-picture dialog with its list of picture sizes. The controls below
// the file list come from the template named in m_ofn.lpTemplateName; they live in a child
// dialog (CFileDialogPanel) whose messages come back here.
#include "controls/CFileDialogPanel.h"
#include "controls/CGroupBox.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dialog/CDialog.h"

#include <functional>
#include <vector>

class CDC;
class CDtpDocument;
class CDtpPreview;
class CWnd;

class CSaveDlg : public CFileDialog {
public:
    static constexpr UINT IDS_NAME_TOO_LONG = 33263;
    static constexpr UINT IDS_FIGURE_SIZE = 62457;
    // The longest full path a name may have.
    static constexpr int kMaxPath = 259;
    static constexpr int kindCartoonFigure = 16;

    // The area added below the standard dialog.

    CSaveDlg(BOOL bOpenFileDialog, const CString& defExt = CString(), const CString& fileName = CString(),
             DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const CString& filter = CString(),
             QWidget* parent = nullptr);
    ~CSaveDlg() override;

    // Makes the panel from m_ofn.lpTemplateName (none for 0), runs the dialog and reads the
    // panel's controls back as it closes.
    INT_PTR DoModal() override;

    // The document entries at the head of the type list: the level each stands for (0 the
    // current format, 1 to 3 the older ones).
    void SetDocumentEntries(const std::vector<int>& levels);



    // Fills the size list of the phone-picture panel from the main profile; the number of sizes.
    int FillPhoneSizes();

    // The panel while the dialog runs (null otherwise) and the preview window of open mode.
    CFileDialogPanel* GetPanel() const { return m_pPanel; }
    CWnd* GetPreviewWnd() const;
    CDtpDocument* GetPreviewDocument() const { return m_pPreviewDoc; }

    BOOL m_bOpen;
    CDtpDocument* m_pPreviewDoc = nullptr;   // owned
    int m_nOption = 0;                       // the picture-library check box, in and out
    int m_bPhoneMode = 0;
    int m_nSizeIndex = -1;                   // out: the size chosen in phone-picture mode
    CDtpDocument* m_pPhoneDoc = nullptr;     // picks the phone-picture size list
    int m_nOldLevel = 0;                     // out: the older level chosen, 0 for the current
    int m_nDocEntries = 1;
    std::vector<int> m_docLevels{0};

protected:
    BOOL OnInitDialog() override;
    BOOL OnFileNameOK() override;
    void OnFileNameChange() override;
    void OnTypeChange() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnDestroy();

private:
    void DestroyPanel();
    void ClearPreview();
    void DestroyPreview();

    QWidget* m_pHost = nullptr;     // the panel's container below the file list
    CWnd* m_pHostWnd = nullptr;
    CFileDialogPanel* m_pPanel = nullptr;
    CDtpPreview* m_pPreview = nullptr; // the page preview of open mode
    CGroupBox m_wndPreviewGroup;    // the frame round the preview, on the panel
};
