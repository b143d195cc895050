/*
 * Takes amount, radius and threshold from the settings and passes them, in that order, to the
 * kit's unsharp mask; the fourth parameter is set to 1 and stays out of the call.
 */
#include "pictures/PEffectUnsharpMask.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectUnsharpMask)

const PEffectInfo PEffectUnsharpMask::s_info = {33973, 62567, 4, {0, 0, 0, 0}, 4, {0, 1, 2, 3}};

void PEffectUnsharpMask::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Amount", 60);
    m_params[1] = Setting(u"Radius", 60);
    m_params[2] = Setting(u"Threshold", 0);
    m_params[3] = 1;
}

int PEffectUnsharpMask::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::UnsharpMask(pBitmap, m_params[0], m_params[1], m_params[2]);
}
