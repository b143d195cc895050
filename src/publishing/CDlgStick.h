#pragma once
// The label-sheet dialog (dialog 198), in its least form: it carries what the document gives it
// before it runs (the style family, the document) and has no window yet, so it answers Cancel
// and leaves the document's paper style as it is. Tests may stand in for the user.
#include "framework/core/WinTypes.h"

#include <cstdint>

#include <functional>

using INT_PTR = std::intptr_t;

class CDtpDocument;
class CWnd;

class CDlgStick {
public:
    explicit CDlgStick(CWnd* pParent = nullptr);
    ~CDlgStick();
    CDlgStick(const CDlgStick&) = delete;
    CDlgStick& operator=(const CDlgStick&) = delete;

    // IDOK after the new style was written into the document's paper style, else IDCANCEL.
    INT_PTR DoModal();

    int m_nStyleFamily = 0;               // CPaperStyle::Category of the styles offered
    CDtpDocument* m_pDocument = nullptr;  // whose paper style OK replaces

    // Test hook standing in for the user (empty: the dialog's own answer).
    using RunFn = std::function<INT_PTR(CDlgStick&)>;
    static void SetRunForTesting(RunFn fn);
};

// The label-sheet dialog while it runs, else null.
extern CDlgStick* g_pStickDlg;
