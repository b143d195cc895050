#pragma once
// The small window shown while a document prints: "正在列印", the document's name, the page
// being printed and a Cancel button. The owner window is disabled meanwhile, so the only input
// the program takes is the Cancel button; the print loop calls Pump between pages, which runs
// pending events and tells whether the user cancelled.
#include "framework/strings/CString.h"
#include "framework/core/WinTypes.h"

#include <QPointer>

class CWnd;
class QDialog;
class QLabel;

class CPrintingDialog {
public:
    // The window's object name, for finding it (tests).
    static constexpr const char* kObjectName = "printingDialog";

    CPrintingDialog(CWnd* pOwner, const CString& strDocName);
    ~CPrintingDialog();
    CPrintingDialog(const CPrintingDialog&) = delete;
    CPrintingDialog& operator=(const CPrintingDialog&) = delete;

    void SetPage(UINT nPage);
    // Runs pending events; true once the user has cancelled.
    bool Pump();
    bool IsCancelled() const { return m_bCancelled; }

private:
    QPointer<QDialog> m_pDialog;
    QLabel* m_pPage = nullptr;
    CWnd* m_pOwner = nullptr;
    BOOL m_bOwnerWasEnabled = FALSE;
    bool m_bCancelled = false;
};
