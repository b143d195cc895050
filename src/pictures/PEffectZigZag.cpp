/*
 * Leaves the defaults to LoadWaveDefaults, passing 17, and runs the kit's zigzag filter on five of
 * the parameters, the third multiplied by 100.
 */
#include "pictures/PEffectZigZag.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectZigZag)

const PEffectInfo PEffectZigZag::s_info = {
    33978, 62573, 8,
    {30, 6, 0, 0, 0, 0, 0, 17},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};

void PEffectZigZag::LoadDefaults(const KitBitmap* pBitmap)
{
    LoadWaveDefaults(pBitmap, 17);
}

int PEffectZigZag::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::ZigZag(pBitmap, m_params[0], m_params[1], m_params[2] * 100, m_params[4], m_params[5]);
}
