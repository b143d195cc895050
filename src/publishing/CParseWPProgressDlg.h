#pragma once
// The small window the web-print package reader shows while it works (dialog 454): one
// centred line of text (1403), "網絡打印文件解析...". Modeless: created, centred, shown and
// painted at once, and destroyed when the reader is done.
#include "framework/dialog/CDialog.h"

#include <functional>

class CParseWPProgressDlg : public CDialog {
    DECLARE_DYNAMIC(CParseWPProgressDlg)
public:
    static constexpr UINT IDD = 454;
    static constexpr UINT IDC_TEXT = 1403;

    explicit CParseWPProgressDlg(CWnd* pParent = nullptr);

    // Creates the window over pParent, centred, with text, and paints it before returning.
    BOOL Show(CWnd* pParent, const CString& text);

    // The seam told of the window each time one has been shown (empty: nobody).
    struct Shown { using Value = std::function<void(CParseWPProgressDlg&)>; };
};
