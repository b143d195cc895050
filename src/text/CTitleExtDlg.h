#pragma once
// The word-art title dialog (134 "標題"): the title's text, face, font colour, shape (one of
// 21 warps shown as pictures) and effect: a named effect from the list, or the custom effect
// ("自定效果", entry 17) made of the outline, shadow and gradient controls. Touching any effect
// control switches the list to the custom effect; the dialog keeps the custom effect's values
// while a named effect is shown, so choosing the custom entry again brings them back. A sample
// draws a short word as a title with the current settings.
//
// The caller sets the fields below, runs the dialog and reads them back after OK (the font
// colour from m_btnFontColor).
#include "catalogue/CListImg.h"
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/CGroupBox.h"
#include "controls/COVFontComboBox.h"
#include "controls/FontFaceSizeCombos.h"
#include "text/CPreviewTitle.h"
#include "controls/CTitleSettingsOwner.h"
#include "framework/ctrl/CEdit.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "text/CWarpShapePictures.h"

class CTitleExtDlg : public CBaseDlg, public CTitleSettingsOwner {
    DECLARE_DYNAMIC(CTitleExtDlg)
public:
    static constexpr int kMaxTextLength = 80;
    static constexpr int kPresetCount = 30;
    static constexpr int kHiddenListEntries = 17;

    explicit CTitleExtDlg(CWnd* pParent = nullptr);
    ~CTitleExtDlg() override;

    // The custom effect's values, kept while a named effect is shown.
    struct CustomEffect {
        int nGradientMode = 0;
        COLORREF crGradient1 = 0;
        COLORREF crGradient2 = 0;
        int bThreeColour = 0;
        int bOutline = 0;
        int nShadowKind = 0;
        int nShadowPosition = 0;
        COLORREF crOutline = 0;
        COLORREF crShadow = 0;
        bool operator==(const CustomEffect&) const = default;
    };

    // ---- the values the caller sets and reads back (m_logFont and m_nShadowPosition are the
    // settings owner's) ---------------------------------------------------------------------------
    CString m_strText;
    int m_nWarpStyle = 0;       // WarpStyle 0 to 20
    int m_nPreset = 0;          // 0 to 29, 17 the custom effect
    int m_bOutline = 0;
    int m_nShadowKind = 0;      // 0 none, 1 shadow, 2 3-D, 3 backing
    int m_nGradientMode = 0;    // 0 none, 1 top to bottom, 2 left to right, 3 inside out
    int m_bThreeColour = 0;
    COLORREF m_crOutline = 0;
    COLORREF m_crShadow = 0;
    COLORREF m_crGradient1 = 0;
    COLORREF m_crGradient2 = 0;
    int m_nPaletteIndex = 0;    // the font colour's palette index (kept only)
    int m_nHiddenSel[4] = {};   // the other hidden lists' selections (kept only)
    int m_nCalendarRole = 0;
    WORD m_wCalendarYear = 0;
    WORD m_wCalendarMonth = 0;
    CColorBtn m_btnFontColor;   // the title's fill colour: set m_btnFontColor before running

    // ---- controls ------------------------------------------------------------------------------
    COVFontComboBox m_comboFace;
    CComboBox m_comboSize;      // hidden: the face's sizes
    CEdit m_editText;
    CListImg m_listShape;       // the warp list: its pictures come from m_warpShapes
    CWarpShapePictures m_warpShapes;
    CListBox m_listPreset;
    CComboBox m_comboPosition;
    CColorBtn m_btnOutlineColor, m_btnShadowColor, m_btnGradient1, m_btnGradient2;
    CPreviewTitle m_sample;
    CListBox m_hiddenLists[5];
    CGroupBox m_groups[6];
    FontFaceSizeCombos m_fontCombos{m_comboFace, m_comboSize};

    // The custom effect store.
    CustomEffect m_custom;
    // The effect the controls show now, and the controls set to one.
    CustomEffect CurrentEffect() const;
    void ShowEffect(const CustomEffect& effect);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The custom effect selected, the controls read and the sample repainted.
    void OnEffectChanged();
    void OnPresetChange();
    void OnWarpStyleChange();
    void OnFaceChange();
    void OnShadowKind();
    void OnGradientMode();
    void OnThreeColour();
    void OnOutline();
    void OnShadowPosition();
    void OnAttribute();
    void OnHelp();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);

    // ---- what the thumbnail list (CListImg) asks of the warp list's dialog --------------------------
    int CurrentWarpStyle() const { return m_nWarpStyle; }
    // The list found nStyle selected while drawing it: it becomes the warp style.
    void WarpStyleDrawn(int nStyle);
    // The picture of warp style nStyle into box.
    void DrawWarpPicture(CDC* pDC, int nStyle, const CRect& box);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Enables the colour buttons and the position list for the values shown; bPositionForAnyKind
    // keeps the position list on for every shadow kind but none (as the dialog opens).
    void ApplyEnabling(bool bPositionForAnyKind);
    void RepaintSample();
};
