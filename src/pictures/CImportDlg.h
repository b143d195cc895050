#pragma once
// The picture open dialog: the file dialog with a preview of the selected picture below the
// file list (the panel of template 1537, painted in the button-face colour).
#include "controls/CFileDialogPanel.h"
#include "framework/commondlg/CFileDialog.h"

class CDrawImage;

class CImportDlg : public CFileDialog {
public:
    CImportDlg(BOOL bOpenFileDialog, const CString& defExt = CString(), const CString& fileName = CString(),
               DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const CString& filter = CString(),
               QWidget* parent = nullptr);
    ~CImportDlg() override;

    // Makes the panel from m_ofn.lpTemplateName and runs the dialog.
    INT_PTR DoModal() override;

    CFileDialogPanel* GetPanel() const { return m_pPanel; }
    // The preview area (control 1009's client rectangle, in the panel's coordinates).
    CRect GetPreviewRect() const;

    // Set to 0 by every caller before the dialog runs; the second is the preview's view.
    int m_nValue1 = 0;
    int m_nView = 0;
    int m_nValue3 = 0;
    CDrawImage* m_pImage = nullptr;   // owned: the picture shown
    CString m_strPath;                // the previewed path, empty when nothing could be read

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    // Paints the panel, then the picture in the preview area; TRUE (painted).
    bool OnPaint();

private:
    void DestroyPanel();

    QWidget* m_pHost = nullptr;
    CWnd* m_pHostWnd = nullptr;
    CFileDialogPanel* m_pPanel = nullptr;
};
