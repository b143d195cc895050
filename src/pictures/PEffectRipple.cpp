/*
 * Leaves the defaults to LoadWaveDefaults, passing 1, and runs the kit's ripple filter on five of
 * the parameters.
 */
#include "pictures/PEffectRipple.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectRipple)

const PEffectInfo PEffectRipple::s_info = {
    33975, 62572, 8,
    {30, 6, 0, 0, 0, 0, 0, 1},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};

void PEffectRipple::LoadDefaults(const KitBitmap* pBitmap)
{
    LoadWaveDefaults(pBitmap, 1);
}

int PEffectRipple::RunFilter(KitBitmap* pBitmap)
{
    // The third parameter is scaled, so 3 reaches the filter as 300.
    return KitArtisticFilters::Ripple(pBitmap, m_params[0], m_params[1], m_params[2] * 100, m_params[4], m_params[5]);
}
