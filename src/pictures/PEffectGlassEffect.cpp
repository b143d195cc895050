/*
 * Breaks the picture into glass cells whose width and height come from the INI, or else from the
 * picture's view size.
 */
#include "pictures/PEffectGlassEffect.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectGlassEffect)

const PEffectInfo PEffectGlassEffect::s_info = {33970, 62564, 3, {0, 0, 17}, 3, {0, 1, 2}};

void PEffectGlassEffect::LoadDefaults(const KitBitmap* pBitmap)
{
    const QSize size = pBitmap ? pBitmap->ViewSize() : QSize(0, 0);
    // The fallback is half the view, at most 20: a width of 30 gives 15, a width of 400 gives 20,
    // and no picture gives 0.
    m_params[0] = Setting(u"CellWidth", qMin(size.width() / 2, 20));
    m_params[1] = Setting(u"CellHeight", qMin(size.height() / 2, 20));
    m_params[2] = 17;
}

int PEffectGlassEffect::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::GlassBlocks(pBitmap, m_params[0], m_params[1]);
}
