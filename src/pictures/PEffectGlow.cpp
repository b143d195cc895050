/*
 * Adds a glow from three INI values, size, brightness and threshold, which keep the same order in
 * the parameters, the archive and the kit call.
 */
#include "pictures/PEffectGlow.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectGlow)

const PEffectInfo PEffectGlow::s_info = {33968, 62562, 3, {0, 0, 0}, 3, {0, 1, 2}};

void PEffectGlow::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Size", 20);
    m_params[1] = Setting(u"Bright", 10);
    m_params[2] = Setting(u"Threshold", 0);
}

int PEffectGlow::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::Glow(pBitmap, m_params[0], m_params[1], m_params[2]);
}
