/*
 * Embosses a picture with an amount and a depth from the INI and a fixed 315 as k2. The archive
 * holds k3 before k2.
 */
#include "pictures/PEffectEmboss.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectEmboss)

const PEffectInfo PEffectEmboss::s_info = {33967, 62561, 5, {0, 315, 0, 0, 0}, 5, {0, 2, 1, 3, 4}};

void PEffectEmboss::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Amount", 50);
    m_params[1] = 315;
    m_params[2] = Setting(u"Depth", 10);
    m_params[3] = 0;
    m_params[4] = 0;
}

int PEffectEmboss::RunFilter(KitBitmap* pBitmap)
{
    // k2 goes first and in hundredths: 315 becomes 31500.
    return KitArtisticFilters::Emboss(pBitmap, m_params[1] * 100, m_params[0], m_params[2]);
}
