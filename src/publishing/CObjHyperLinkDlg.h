#pragma once
// The hyperlink dialog (413 "設定超連結"): the link of one object, typed or chosen in combo box
// 1252. In a document of two pages or more the combo also offers "上一頁" and "下一頁", which
// store the page-link values the HTML export turns into links to the neighbouring pages.
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "framework/listctrl/CComboBox.h"

class CObjHyperLinkDlg : public CDialog {
    DECLARE_DYNAMIC(CObjHyperLinkDlg)
public:
    static constexpr UINT IDD = 413;
    static constexpr UINT IDC_LINK = 1252;
    static constexpr UINT IDS_PAGE_PREV = 62446;     // "上一頁"
    static constexpr UINT IDS_PAGE_NEXT = 62447;     // "下一頁"
    static constexpr UINT IDS_INVALID_LINK = 62448;  // "網址無效，是否要繼續？"

    explicit CObjHyperLinkDlg(CWnd* pParent = nullptr);
    ~CObjHyperLinkDlg() override;

    // Set before DoModal; m_strLink is the result after IDOK.
    CString m_strLink;
    int m_nPageCount = 0;

    // The links a click on the object may open: http, https (with a host) and mailto.
    static bool IsOpenableLink(const CString& link);
    // The link a text of the combo box stands for: the page-link values for "上一頁" and
    // "下一頁" (ignoring case), else the text.
    static CString LinkForText(const CString& text);

    CComboBox m_comboLink;
    CDtpButton1 m_btnOK, m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
