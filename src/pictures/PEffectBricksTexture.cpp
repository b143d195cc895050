/*
 * Draws a brick pattern from fixed defaults, which depend on neither the INI nor the picture. All
 * fourteen parameters are archived in table order, and RunFilter hands the first ten to the kit.
 */
#include "pictures/PEffectBricksTexture.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectBricksTexture)

const PEffectInfo PEffectBricksTexture::s_info = {
    33972, 62566, 14,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
};

void PEffectBricksTexture::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params = {60, 20, 3, 0xC8C8C8, 0, 0, 35, 4, 315, 50, 2, 50, 2, 1};
}

int PEffectBricksTexture::RunFilter(KitBitmap* pBitmap)
{
    KitArtisticFilters::BrickParams bricks;
    bricks.nBrickWidth = m_params[0];
    bricks.nBrickHeight = m_params[1];
    bricks.nMortar = m_params[2];
    bricks.mortar = PixelColour(m_params[3]);
    bricks.nOffsetX = m_params[4];
    bricks.nOffsetY = m_params[5];
    bricks.nShade = m_params[6];
    bricks.nBevel = m_params[7];
    // The parameter is in whole units and the kit's field in hundredths, so the default 315
    // becomes 31500.
    bricks.nLightHundredths = m_params[8] * 100;
    bricks.nRowShift = m_params[9];
    return KitArtisticFilters::Bricks(pBitmap, bricks);
}
