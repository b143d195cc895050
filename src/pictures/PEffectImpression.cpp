/*
 * Gives an impressionist look with two dimensions from the INI, each 6 by default.
 */
#include "pictures/PEffectImpression.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectImpression)

const PEffectInfo PEffectImpression::s_info = {33962, 62556, 2, {0, 0}, 2, {0, 1}};

void PEffectImpression::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"VertDim", 6);
    m_params[1] = Setting(u"HorzDim", 6);
}

int PEffectImpression::RunFilter(KitBitmap* pBitmap)
{
    // The horizontal dimension, k2, goes first, although the parameters and the archive begin with
    // the vertical one.
    return KitArtisticFilters::Impressionist(pBitmap, m_params[1], m_params[0]);
}
