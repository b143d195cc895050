#pragma once
// The text-box dialog (133 "文字"): the text, its two alignments, font face, size, bold,
// italic, underline, strike-out, colour and whether the size follows the box, with a live
// sample. The caller sets the fields below, runs the dialog and reads them back after OK (the
// colour from m_btnColor). Choosing in the face, size and effect controls changes m_logFont at
// once; the text, alignments and fit flag come back through data exchange on OK.
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/CGroupBox.h"
#include "controls/COVFontComboBox.h"
#include "controls/FontFaceSizeCombos.h"
#include "text/CPreview.h"
#include "framework/core/GdiRecords.h"
#include "framework/ctrl/CButton.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/menu/CMenu.h"
#include "text/CTextEdit.h"

#include <vector>

class CTextDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CTextDlg)
public:
    // The largest size the size field takes.
    static constexpr int kMaxFontSize = FontFaceSizeCombos::kMaxFontSize;

    explicit CTextDlg(CWnd* pParent = nullptr);
    ~CTextDlg() override;

    // ---- the values the caller sets and reads back ---------------------------------------------
    CString m_strText;
    int m_nHAlign = 0;          // 0 left, 1 centre, 2 right, 3 justify
    int m_nVAlign = 0;          // 0 top, 1 middle, 2 bottom, 3 distribute
    int m_bFit = FALSE;         // the font size follows the box
    LOGFONTW m_logFont{};       // lfHeight = -points
    int m_nCalendarRole = 0;
    WORD m_wCalendarFlags = 0;
    WORD m_wCalendarYear = 0;
    WORD m_wCalendarMonth = 0;
    CColorBtn m_btnColor;       // the text colour: set m_btnColor.m_color before running
    // The document's kind, and its name-list field tokens in the document's order while its
    // name list has at least one row (else none): the text field's menu offers them, and in
    // greeting and business cards button 1029 too.
    int m_nDocKind = 0;
    std::vector<CString> m_fieldTokens;

    // ---- controls ------------------------------------------------------------------------------
    COVFontComboBox m_comboFace;
    CComboBox m_comboSize;
    CPreview m_sample;
    CTextEdit m_edit;
    CGroupBox m_groupH, m_groupV, m_groupEffects;
    CButton m_chkBold, m_chkItalic, m_chkUnderline, m_chkStrikeOut;
    // The field-token pop-up of button 1029, one item per token (empty without tokens).
    CMenu m_fieldMenu;
    FontFaceSizeCombos m_fontCombos{m_comboFace, m_comboSize};

    // The item text of a token in the field pop-up: the token without its first and last
    // character, cut to 7 characters and "..." when 9 or more remain.
    static CString FieldMenuCaption(const CString& token);
    // Whether pWnd is the e-diary entry dialog, which lets only the font and vertical
    // alignment of its texts change.
    static BOOL IsDiaryEntryDialog(const CWnd* pWnd);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnFaceChange();
    void OnSizeChange();
    void OnSizeEditChange();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnStrikeOut();
    void OnFit();
    // Button 1029: the token pop-up at the button's top-right corner; its commands go to the
    // text field.
    void OnFieldMenu();
    void OnHelp();
    // Button 1007: the calendar attribute dialog on the role, year, month and flags; after its
    // OK the flags are exactly the bits of its ticked boxes.
    void OnAttribute();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Takes a size from the size field: nothing for a size below 1.
    void TakeSize(int size);
    void RepaintSample();
};
