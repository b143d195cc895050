#pragma once
// The brightness and contrast dialog (1560 "明暗/對比調整"): two sliders with number boxes
// (-100 to 100 each; the sliders run 0 to 200) over a preview of a copy of the picture, which
// the dialog owns and changes live; the command takes the copy's source on OK.
#include "pictures/CSingleEffectDlg.h"

class CBrightnessDlg : public CSingleEffectDlg {
    DECLARE_DYNAMIC(CBrightnessDlg)
public:
    static constexpr UINT IDD = 1560;

    explicit CBrightnessDlg(CWnd* pParent = nullptr);

    CMySliderControl m_sliderContrast;     // 1563
    CMySliderControl m_sliderBrightness;   // 1562
    int m_nBrightness = 0;
    int m_nContrast = 0;

protected:
    BOOL OnInitDialog() override;
    void ApplyToSource(CImage* pSource) override;
};
