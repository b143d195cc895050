#pragma once
// The combined colour-effects dialog of a picture (221 "圖像效果"): colour mode or monochrome,
// shadow, backing, tint, and six slider rows with number boxes (hue, saturation, brightness,
// contrast, fade, softening), all shown at once on a preview copy of the picture. A raster
// picture offers monochrome and softening, a metafile the five colour modes, shadow and
// backing. The caller sets the file name and the settings before DoModal; after IDOK the
// settings hold the result. The picture itself is not touched.
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/CDtpButton1.h"
#include "framework/listctrl/CComboBox.h"
#include "pictures/CMySliderControl.h"
#include "pictures/CPreviewImg.h"

class CDrawImage;
class CImage;

class CColoringBook : public CBaseDlg, public CMySliderControl::Owner {
    DECLARE_DYNAMIC(CColoringBook)
public:
    static constexpr UINT IDD = 221;
    static constexpr UINT IDS_CLEAR_EFFECTS = 33863;   // "清除效果"
    static constexpr UINT IDS_ENTER_INTEGER = 33865;   // "請輸入一個整數."

    explicit CColoringBook(CWnd* pParent = nullptr);
    ~CColoringBook() override;

    // A copy of the picture the preview shows when the picture file itself cannot be read
    // (a library picture, an embedded one); the dialog owns it.
    void SetFallbackPicture(CDrawImage* pPicture);
    // The preview's picture source, or null when there is no preview.
    CImage* PreviewSource() const;

    // One number box's text read as the rule of the boxes has it: empty is 0, a leading '-'
    // is allowed, any other character than a digit gives current and clears *pbWhole; "-"
    // alone is 0 and leaves *pbWhole alone; otherwise *pbWhole is set. Numbers past the int
    // range stop at its ends.
    static int ParseEntry(const CString& text, int current, int* pbWhole);

    void OnSliderDrawn(CMySliderControl* pSlider) override;

    CMySliderControl m_sliderFade;         // 1568
    CMySliderControl m_sliderSoftening;    // 1578
    CMySliderControl m_sliderSaturation;   // 1562
    CMySliderControl m_sliderHue;          // 1561
    CMySliderControl m_sliderContrast;     // 1566
    CMySliderControl m_sliderBrightness;   // 1564
    CColorBtn m_btnTint;                   // 1077
    int m_nColourMode = 0;
    int m_bMonochrome = 0;
    int m_bShadow = 0;
    int m_bBacking = 0;
    COLORREF m_crTint = 0;
    int m_nHue = 0;
    int m_nBrightness = 0;
    int m_nContrast = 0;
    int m_nSaturation = 0;
    int m_nFade = 0;
    int m_nSoftening = 0;
    CPreviewImg m_preview;
    CString m_strFileName;
    int m_bWholeNumber = 1;
    CRect m_rectClear;
    CDtpButton1 m_btnClear;   // 1281
    CComboBox m_comboMode;    // 1251
    // The kind of picture being edited, for the layout: -1 takes it from the preview; 1 a
    // metafile (Windows or enhanced), 0 a raster picture.
    int m_nMetafile = -1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnMonochrome();
    void OnShadow();
    void OnBacking();
    void OnColourModeChange();
    void OnClearEffects();
    LRESULT OnTintChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Row {
        UINT nEdit;
        int* pValue;
        int nMin;
        int nMax;
        CMySliderControl* pSlider;
    };
    const Row* FindRow(UINT nEdit) const;
    const Row* FindSliderRow(const CWnd* pSlider) const;
    void OnEntryChange(const Row& row);
    void OnEntryKillFocus(const Row& row);
    // The value clamped into the row's range; the box is rewritten when it had to be.
    int Clamp(const Row& row, int nValue);
    void SetEntry(UINT nEdit, int nValue);
    // The six slider values into the preview's source, the preview redrawn.
    void UpdatePreview();
    void InvalidatePreview();
    void MakePreview();
    void LayOut();

    Row m_rows[6];
    CDrawImage* m_pFallback = nullptr;   // owned until the preview takes it
};
