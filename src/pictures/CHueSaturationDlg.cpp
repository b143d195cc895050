/*
 * Two slider rows with number boxes write straight into m_nHue and m_nSaturation; ApplyToSource
 * then copies both to the picture source it is given.
 */
#include "pictures/CHueSaturationDlg.h"

#include "framework/object/RuntimeClassMacros.h"
#include "pictures/CImage.h"
#include "resources/ColourEffectDialogs.h"

IMPLEMENT_DYNAMIC(CHueSaturationDlg, CSingleEffectDlg)

CHueSaturationDlg::CHueSaturationDlg(CWnd* pParent) : CSingleEffectDlg(IDD, pParent)
{
    AddEntry(IDC_HUE_EDIT, IDC_HUE_SLIDER, &m_nHue, 0, 360, 0, &m_sliderHue);
    // The last number shifts the slider, so a saturation of -100 sits at 0 and 0 at 100.
    AddEntry(IDC_SAT_EDIT, IDC_SAT_SLIDER, &m_nSaturation, -100, 100, 100, &m_sliderSaturation);
}

BOOL CHueSaturationDlg::OnInitDialog()
{
    CSingleEffectDlg::OnInitDialog();
    InitSliders(CMySliderControl::kOwnerHueSaturation);
    CenterWindow();
    return TRUE;
}

void CHueSaturationDlg::ApplyToSource(CImage* pSource)
{
    pSource->m_nHue = m_nHue;
    pSource->m_nSaturation = m_nSaturation;
}
