/*
 * Takes Dim and Opacity from the settings and starts the middle parameter at 0; that one is
 * multiplied by 100 on its way to the kit's wind filter.
 */
#include "pictures/PEffectWind.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectWind)

const PEffectInfo PEffectWind::s_info = {33965, 62559, 3, {0, 0, 0}, 3, {0, 1, 2}};

void PEffectWind::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Dim", 50);
    m_params[1] = 0;
    m_params[2] = Setting(u"Opacity", 30);
}

int PEffectWind::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::Wind(pBitmap, m_params[0], m_params[1] * 100, m_params[2]);
}
