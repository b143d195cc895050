/*
 * Adds a glow whose three amounts come from the INI and whose colour starts as white; RunFilter
 * scales the amounts and converts the colour for the kit.
 */
#include "pictures/PEffectDiffuseGlow.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectDiffuseGlow)

const PEffectInfo PEffectDiffuseGlow::s_info = {
    33964, 62558, 5,
    {0, 0, 0, 0, 0xFFFFFF},
    5, {0, 1, 2, 3, 4},
};

void PEffectDiffuseGlow::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"GlowAmount", 50);
    m_params[1] = Setting(u"ClearAmount", 50);
    m_params[2] = Setting(u"Spreadamount", 10);
    m_params[3] = 0;
    m_params[4] = 0xFFFFFF;
}

int PEffectDiffuseGlow::RunFilter(KitBitmap* pBitmap)
{
    // The amounts are multiplied by ten for the kit, so the default 50 is passed as 500.
    return KitArtisticFilters::DiffuseGlow(pBitmap, m_params[0] * 10, m_params[1] * 10, m_params[2] * 10,
                                           PixelColour(m_params[4]));
}
