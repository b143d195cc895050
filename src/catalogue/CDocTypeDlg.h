#pragma once
// The kind chooser of the start screen: a modal 800 by 600 window over the backdrop. Each kind
// button sets the program-wide current kind (g_nDocType) and closes the chooser with IDOK; OK
// (also Enter) closes it only once a kind is set; the exit button and Esc end it with IDCANCEL.
//
// This form offers the kinds as plain text buttons (commands 1007 to 1022), "我的範例" (1020),
// the exit button (1019) and the all-kinds search (998). The skinned ring of recently used
// sub-kinds and the theme change are not in it yet.
#include "framework/dialog/CDialog.h"

#include <memory>
#include <vector>

class CButton;

class CDocTypeDlg : public CDialog {
public:
    explicit CDocTypeDlg(CWnd* pParent = nullptr);
    ~CDocTypeDlg() override;
    CDocTypeDlg(const CDocTypeDlg&) = delete;
    CDocTypeDlg& operator=(const CDocTypeDlg&) = delete;

    static constexpr UINT kIdMyTemplates = 1020;
    static constexpr UINT kIdExit = 1019;
    // the all-kinds search
    static constexpr UINT kIdSearchKinds = 998;

    // The kind a kind command sets (1007 to 1022), 0 for any other id.
    static int KindForCommand(UINT nID);

protected:
    BOOL OnInitDialog() override;
    // Closes with IDOK only when g_nDocType is set.
    void OnOK() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void OnKindCommand(UINT nID);
    void OnMyTemplates();
    void OnExit();

    // Runs the all-kinds chooser over this one; a kind chosen there closes this one too.
    void OnSearchKinds();

    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<CButton>> m_buttons;
};
