#pragma once
// The framework's open and save file dialog on Qt's own (non-native) file dialog.
//
// Construct, adjust m_ofn (flags, filter index, initial folder, title), optionally add a panel
// below the file list, then DoModal(). Derived dialogs override the notification hooks:
// OnTypeChange (the type list changed; m_ofn.nFilterIndex already holds the new entry),
// OnFileNameChange (the selection changed) and OnFileNameOK (return TRUE to refuse the name;
// the dialog then stays open).
#include "framework/collections/Position.h"
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"
#include "framework/wnd/WinMessages.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

using INT_PTR = std::intptr_t;

class QFileDialog;
class QWidget;
class FileDialogWidget;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The parts of the dialog's parameter block that callers read and write. Paths use '/'.
struct OPENFILENAME {
    DWORD Flags = 0;
    DWORD nFilterIndex = 0;   // 1-based entry of the type list; 0 takes the first
    CString lpstrFilter;      // the framework's '|'-separated filter string
    CString lpstrInitialDir;  // empty: the current folder
    CString lpstrDefExt;      // without dot; empty: nothing is appended
    CString lpstrTitle;       // empty: the usual title for open or save
    CString lpstrFile;        // the initial name in, the chosen path out
    UINT lpTemplateName = 0;  // kept for callers that name their added panel
};

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, const CString& defExt = CString(),
                const CString& fileName = CString(),
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const CString& filter = CString(), QWidget* parent = nullptr);
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when a name was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The chosen path (while the dialog is open: the current selection).
    CString GetPathName() const;
    CString GetFileName() const;  // "name.ext"
    CString GetFileExt() const;   // "ext", no dot
    CString GetFileTitle() const; // "name"
    CString GetFolderPath() const; // the folder, no trailing '/'
    BOOL GetReadOnlyPref() const { return FALSE; }

    // Multiple selection: every chosen path in turn.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // A panel shown below the file list (ownership passes to the dialog). Set it before DoModal
    // or in OnInitDialog; it is reparented into the dialog while it runs.
    void SetCustomPanel(QWidget* panel);
    QWidget* GetCustomPanel() const { return m_panel; }

    // The text of the file-name field while the dialog is open.
    void SetFileNameText(const CString& text);
    CString GetFileNameText() const;

    // The Qt dialog while DoModal runs (null otherwise); tests drive it through this.
    QFileDialog* GetQtDialog() const;
    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }

    OPENFILENAME m_ofn;

protected:
    // Called once the dialog is built, before it shows. FALSE cancels the dialog.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnTypeChange() {}
    virtual void OnFileNameChange() {}
    // TRUE refuses the chosen name; the dialog stays open.
    virtual BOOL OnFileNameOK() { return FALSE; }

private:
    friend class FileDialogWidget;
    // The whole check run when the user confirms: TRUE closes the dialog.
    bool ValidateAndAccept(const QStringList& typed);
    QString ApplyDefaultExt(const QString& path) const;
    void NoteFilterChanged(const QString& qtFilter);
    void NoteCurrentChanged(const QString& path);

    BOOL m_bOpenFileDialog;
    QWidget* m_parent;
    // The caller's panel; gone with the dialog when the dialog is deleted with its parent.
    QPointer<QWidget> m_panel;
    // The dialog while it runs; gone when it is deleted with its parent.
    QPointer<FileDialogWidget> m_dlg;
    QStringList m_qtFilters;
    QStringList m_paths;    // the result, or the candidates while OnFileNameOK runs
    QString m_current;      // the selection while the dialog runs
};
