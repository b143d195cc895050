#include "pictures/CShadingDlg.h"

#include "framework/object/RuntimeClassMacros.h"
#include "pictures/CImage.h"
#include "resources/ColourEffectDialogs.h"

IMPLEMENT_DYNAMIC(CShadingDlg, CSingleEffectDlg)

CShadingDlg::CShadingDlg(CWnd* pParent) : CSingleEffectDlg(IDD, pParent)
{
    AddEntry(IDC_FADE_EDIT, IDC_FADE_SLIDER, &m_nFade, 0, 100, 0, &m_slider);
}

BOOL CShadingDlg::OnInitDialog()
{
    // The fade starts as the copy's own; the base shows it in the box.
    if (const CImage* pSource = PreviewSource())
        m_nFade = pSource->m_nFade;
    CSingleEffectDlg::OnInitDialog();
    InitSliders(CMySliderControl::kOwnerShading);
    CenterWindow();
    return TRUE;
}

void CShadingDlg::ApplyToSource(CImage* pSource)
{
    pSource->m_nFade = m_nFade;
}
