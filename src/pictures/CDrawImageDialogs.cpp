// CDrawImage: the colour dialogs the editing view's picture commands open: the combined
// colour-effects dialog and the single colour-effect dialogs.
#include "pictures/CDrawImage.h"

#include "document/CDtpDocument.h"
#include "pictures/CBrightnessDlg.h"
#include "pictures/CColorMappingDlg.h"
#include "pictures/CColoringBook.h"
#include "pictures/CEmfFile.h"
#include "pictures/CHueSaturationDlg.h"
#include "pictures/CImage.h"
#include "pictures/CMetaFile.h"
#include "view/CDtpView.h"

// The colour commands take two routes to the picture. The combined dialog is filled from a
// source's effect values, and on OK those values are written back into the same source. The single
// dialogs get only starting values here and go to RunColourDialog, which runs them on a clone of
// this object and on OK takes over the clone's source. Without a source no dialog opens.
void CDrawImage::OnImageEffects()
{
    if (!m_pSource)
        return;
    EditEffects(m_strFileName, m_pSource);
}

// Works on the source passed in, which need not be m_pSource; fileName only goes to the dialog.
void CDrawImage::EditEffects(const CString& fileName, CImage* pSource)
{
    if (!pSource)
        return;
    CColoringBook dlg(nullptr);
    dlg.m_strFileName = fileName;
    dlg.m_nColourMode = pSource->m_nColourMode;
    dlg.m_crTint = pSource->m_crTint;
    dlg.m_nHue = pSource->m_nHue;
    dlg.m_nBrightness = pSource->m_nBrightness;
    dlg.m_nContrast = pSource->m_nContrast;
    dlg.m_nSaturation = pSource->m_nSaturation;
    dlg.m_nFade = pSource->m_nFade;
    dlg.m_nSoftening = pSource->m_nSoftening;
    dlg.m_bShadow = pSource->m_bShadow;
    dlg.m_bBacking = pSource->m_bBacking;
    // Derived from the colour mode, so mode 2 gives 1 and mode 0 gives 0; it is not copied back
    // after OK.
    dlg.m_bMonochrome = pSource->m_nColourMode != 0 ? 1 : 0;
    dlg.m_nMetafile = (dynamic_cast<CMetaFile*>(pSource) || dynamic_cast<CEmfFile*>(pSource)) ? 1 : 0;
    // Clone copies this object, so it can stand in for the edited picture only when that is the
    // object's own source.
    if (pSource == m_pSource)
        dlg.SetFallbackPicture(static_cast<CDrawImage*>(Clone(nullptr)));

    if (CDtpView::RunDialog(dlg) == IDOK) {
        // The step holds the picture as it was; the source changes after it.
        RecordEffectStep();
        pSource->m_nColourMode = dlg.m_nColourMode;
        pSource->m_crTint = dlg.m_crTint;
        pSource->m_nBrightness = dlg.m_nBrightness;
        pSource->m_nContrast = dlg.m_nContrast;
        pSource->m_nHue = dlg.m_nHue;
        pSource->m_nSaturation = dlg.m_nSaturation;
        pSource->m_nSoftening = dlg.m_nSoftening;
        pSource->m_nFade = dlg.m_nFade;
        pSource->m_bShadow = dlg.m_bShadow;
        pSource->m_bBacking = dlg.m_bBacking;
        // Comes after the copying above: ReloadSource can build a new source from this object's
        // own colour values, so they must follow the source's.
        SyncEffectsFromSource();
        pSource->ClearPreparedSize();
    }
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

void CDrawImage::OnColorMapping()
{
    if (!m_pSource)
        return;
    CColorMappingDlg dlg(nullptr);
    dlg.m_nColourMode = m_pSource->m_nColourMode;
    dlg.m_crTint = m_pSource->m_crTint;
    dlg.m_bMonochrome = m_pSource->m_nColourMode != 0 ? 1 : 0;
    // Only CMetaFile counts here, whereas EditEffects also counts CEmfFile.
    dlg.m_bWindowsMetafile = dynamic_cast<CMetaFile*>(m_pSource) != nullptr;
    RunColourDialog(dlg);
}

void CDrawImage::OnBrightnessContrast()
{
    if (!m_pSource)
        return;
    CBrightnessDlg dlg(nullptr);
    dlg.m_nBrightness = m_pSource->m_nBrightness;
    dlg.m_nContrast = m_pSource->m_nContrast;
    // The dialog's numbers are not read back here; the result arrives as the clone's source.
    RunColourDialog(dlg);
}

void CDrawImage::OnHueSaturation()
{
    if (!m_pSource)
        return;
    CHueSaturationDlg dlg(nullptr);
    dlg.m_nHue = m_pSource->m_nHue;
    dlg.m_nSaturation = m_pSource->m_nSaturation;
    // After OK m_pSource points to another object, so a pointer taken before this call no longer
    // names the current source.
    RunColourDialog(dlg);
}
