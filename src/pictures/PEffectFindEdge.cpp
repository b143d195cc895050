/*
 * Finds edges using a level and a threshold from the INI, with k2 fixed at 0 by the defaults.
 */
#include "pictures/PEffectFindEdge.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectFindEdge)

const PEffectInfo PEffectFindEdge::s_info = {33966, 62560, 3, {0, 0, 0}, 3, {0, 1, 2}};

void PEffectFindEdge::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Level", 50);
    m_params[1] = 0;
    m_params[2] = Setting(u"Threshold", 0);
}

int PEffectFindEdge::RunFilter(KitBitmap* pBitmap)
{
    // The kit takes the threshold, k3, before k2, so the arguments are not in table order.
    return KitArtisticFilters::FindEdges(pBitmap, m_params[0], m_params[2], m_params[1]);
}
