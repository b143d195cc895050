#pragma once
// The colour-fade dialog (1558 "顏色刷淡"): one slider and its number box (0 to 100) over a
// preview of a copy of the picture, which the dialog owns; the fade goes to the copy's source
// when the slider is let go or a typed number is applied, and the command takes the copy's
// source on OK. The slider starts at the copy's own fade.
#include "pictures/CSingleEffectDlg.h"

class CShadingDlg : public CSingleEffectDlg {
    DECLARE_DYNAMIC(CShadingDlg)
public:
    static constexpr UINT IDD = 1558;

    explicit CShadingDlg(CWnd* pParent = nullptr);

    CMySliderControl m_slider;   // 1558
    int m_nFade = 0;

protected:
    BOOL OnInitDialog() override;
    void ApplyToSource(CImage* pSource) override;
};
