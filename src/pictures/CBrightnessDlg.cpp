/*
 * Ties two number boxes and their sliders to the brightness and contrast fields, and writes both
 * fields into a picture source. The constructor registers the pairs, so they exist before
 * OnInitDialog sets the sliders up. ApplyToSource overwrites both values each time.
 */
#include "pictures/CBrightnessDlg.h"

#include "framework/object/RuntimeClassMacros.h"
#include "pictures/CImage.h"
#include "resources/ColourEffectDialogs.h"

IMPLEMENT_DYNAMIC(CBrightnessDlg, CSingleEffectDlg)

CBrightnessDlg::CBrightnessDlg(CWnd* pParent) : CSingleEffectDlg(IDD, pParent)
{
    AddEntry(IDC_BRIGHT_EDIT, IDC_BRIGHT_SLIDER, &m_nBrightness, -100, 100, 100, &m_sliderBrightness);
    AddEntry(IDC_CONTRAST_EDIT, IDC_CONTRAST_SLIDER, &m_nContrast, -100, 100, 100, &m_sliderContrast);
}

BOOL CBrightnessDlg::OnInitDialog()
{
    CSingleEffectDlg::OnInitDialog();
    InitSliders(CMySliderControl::kOwnerBrightness);
    CenterWindow();
    return TRUE;
}

void CBrightnessDlg::ApplyToSource(CImage* pSource)
{
    pSource->m_nBrightness = m_nBrightness;
    pSource->m_nContrast = m_nContrast;
}
