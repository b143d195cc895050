#pragma once
// The cells' font settings (dialog 204 "字型設定"), opened by the table and timetable dialogs
// on their current cell's style: face, size, bold, italic, underline, strike-out, text colour
// and the two alignments. OK writes the style back into the owner; the apply-to-all button
// closes as OK with m_bApplyAll set, for the owner to apply the style to every cell.
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/CColorComboBox.h"
#include "controls/CGroupBox.h"
#include "controls/COVFontComboBox.h"
#include "controls/CDtpButton1.h"
#include "controls/FontFaceSizeCombos.h"
#include "framework/ctrl/CButton.h"
#include "framework/listctrl/CComboBox.h"

class CCellStyleOwner;

class CFontSetDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CFontSetDlg)
public:
    static constexpr UINT IDS_APPLY_ALL = 33817;
    // The largest size the size field takes.
    static constexpr int kMaxFontSize = FontFaceSizeCombos::kMaxFontSize;
    static constexpr int kColorCount = 17;

    // pOwner is the table or timetable dialog (a CCellStyleOwner); its style is copied here.
    explicit CFontSetDlg(CWnd* pOwner);
    ~CFontSetDlg() override;

    CColorBtn m_btnColor;             // the text colour
    CButton m_chkStrikeOut, m_chkItalic;
    COVFontComboBox m_comboFace;
    CButton m_chkUnderline;
    CComboBox m_comboSize;
    CButton m_chkBold;
    int m_nColorIndex = 0;
    int m_nHAlign = 0;
    int m_nVAlign = 0;
    CColorComboBox m_comboColor;      // hidden: keeps the owner's colour index
    COLORREF m_crText = 0;
    LOGFONTW m_logFont{};
    CGroupBox m_groupHAlign, m_groupVAlign, m_groupEffects;
    CRect m_rectApplyAll;
    CDtpButton1 m_btnApplyAll;
    BOOL m_bApplyAll = FALSE;
    FontFaceSizeCombos m_fontCombos{m_comboFace, m_comboSize};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnStrikeOut();
    void OnLeft();
    void OnCenter();
    void OnRight();
    void OnTop();
    void OnMiddle();
    void OnBottom();
    void OnFaceChange();
    void OnSizeChange();
    void OnSizeEditChange();
    void OnColorListChange();
    void OnApplyAll();
    // The colour button's choice becomes the text colour.
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CCellStyleOwner* owner() const;
};
