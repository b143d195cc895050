#pragma once
// The floating panel with the tree of pages and their objects (entries of the e-diary index in
// the e-diary kind). Made with the document; its window comes later.
#include "framework/core/WinTypes.h"

class CDtpDocument;

class CPageControlDlg {
public:
    explicit CPageControlDlg(CDtpDocument* pDocument);
    ~CPageControlDlg();
    CPageControlDlg(const CPageControlDlg&) = delete;
    CPageControlDlg& operator=(const CPageControlDlg&) = delete;

    // Makes the panel's window; FALSE while the panel has none.
    BOOL Create();
    // Refreshes the tree (mode 0: rebuilt from the document).
    void UpdateTree(int nMode);

    CDtpDocument* GetDocument() const { return m_pDocument; }
    int GetUpdateCount() const { return m_nUpdates; }

private:
    CDtpDocument* m_pDocument = nullptr;
    int m_nUpdates = 0;
};
