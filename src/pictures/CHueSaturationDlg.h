#pragma once
// The hue and saturation dialog (1561 "色調/飽和度調整"): a hue slider (0 to 360) and a
// saturation slider (-100 to 100; the slider runs 0 to 200) with number boxes over a preview
// of a copy of the picture, which the dialog owns and changes live; the command takes the
// copy's source on OK.
#include "pictures/CSingleEffectDlg.h"

class CHueSaturationDlg : public CSingleEffectDlg {
    DECLARE_DYNAMIC(CHueSaturationDlg)
public:
    static constexpr UINT IDD = 1561;

    explicit CHueSaturationDlg(CWnd* pParent = nullptr);

    CMySliderControl m_sliderSaturation;   // 1566
    CMySliderControl m_sliderHue;          // 1561
    int m_nHue = 0;
    int m_nSaturation = 0;

protected:
    BOOL OnInitDialog() override;
    void ApplyToSource(CImage* pSource) override;
};
