#pragma once
// Choosing a folder. BrowseForFolder returns the chosen folder with a trailing '/', or an empty
// string when the user cancels.
#include "framework/strings/CString.h"
#include "framework/wnd/WinMessages.h"

#include <cstdint>

class QFileDialog;
class QWidget;

using INT_PTR = std::intptr_t;

class CFolderDialog {
public:
    explicit CFolderDialog(const CString& title = CString(), const CString& initialFolder = CString(),
                           QWidget* parent = nullptr);
    virtual ~CFolderDialog() = default;
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    INT_PTR DoModal();
    // The chosen folder with a trailing '/'; empty before a successful DoModal.
    CString GetFolderPath() const { return m_folder; }

    // The Qt dialog while DoModal runs (null otherwise); tests drive it through this.
    QFileDialog* GetQtDialog() const { return m_dlg; }

private:
    CString m_title;
    CString m_initial;
    QWidget* m_parent;
    QFileDialog* m_dlg = nullptr;
    CString m_folder;
};

CString BrowseForFolder(QWidget* parent, const CString& title = CString(),
                        const CString& initialFolder = CString());
