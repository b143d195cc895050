/*
 * Takes angle and threshold from the settings, sets the third parameter to 0, and passes the three
 * to the kit's shadow filter in index order.
 */
#include "pictures/PEffectShadow.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectShadow)

const PEffectInfo PEffectShadow::s_info = {33976, 62570, 3, {1, 0, 0}, 3, {0, 2, 1}};

void PEffectShadow::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Angle", 1);
    m_params[1] = Setting(u"Threshold", 0);
    m_params[2] = 0;
}

int PEffectShadow::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::Shadow(pBitmap, m_params[0], m_params[1], m_params[2]);
}
