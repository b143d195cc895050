/*
 * Takes the dot size from the settings, fixes the other three parameters, and gives the kit's
 * filter the size and a paper colour.
 */
#include "pictures/PEffectPointillist.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectPointillist)

const PEffectInfo PEffectPointillist::s_info = {33974, 62569, 4, {0, 0, 2, 16}, 4, {0, 1, 2, 3}};

void PEffectPointillist::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Size", 4);
    // Zero here makes RunFilter pass white rather than call PixelColour.
    m_params[1] = 0;
    m_params[2] = 2;
    m_params[3] = 16;
}

int PEffectPointillist::RunFilter(KitBitmap* pBitmap)
{
    // k2 is the paper's colour; 0 stands for white paper.
    const QRgb paper = m_params[1] ? PixelColour(m_params[1]) : qRgb(255, 255, 255);
    return KitArtisticFilters::Pointillist(pBitmap, m_params[0], paper);
}
