/*
 * Runs the kit's dry brush with a single parameter, which comes from the INI key "Size", or is 10
 * without it, and is passed on unchanged.
 */
#include "pictures/PEffectDRY.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectDRY)

const PEffectInfo PEffectDRY::s_info = {33961, 62568, 1, {0}, 1, {0}};

void PEffectDRY::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Size", 10);
}

int PEffectDRY::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::DryBrush(pBitmap, m_params[0]);
}
