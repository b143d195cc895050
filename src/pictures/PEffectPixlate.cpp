/*
 * Fills the pixelation parameters from the settings and the picture's work area, then hands the
 * first five to the imaging kit's filter.
 */
#include "pictures/PEffectPixlate.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectPixlate)

const PEffectInfo PEffectPixlate::s_info = {
    33971, 62565, 6,
    {0, 0, 0, 0, 0, 2578},
    6, {0, 1, 2, 3, 4, 5},
};

void PEffectPixlate::LoadDefaults(const KitBitmap* pBitmap)
{
    m_params[0] = Setting(u"Width", 10);
    m_params[1] = Setting(u"Height", 10);
    m_params[2] = Setting(u"Opacity", 100);
    const QRect area = WorkArea(pBitmap);
    // The centre is offset by the area's own left edge: left 10 and width 101 give 10 + 50 = 60.
    m_params[3] = area.left() + area.width() / 2;
    m_params[4] = area.top() + area.height() / 2;
    m_params[5] = 2578;
}

int PEffectPixlate::RunFilter(KitBitmap* pBitmap)
{
    return KitArtisticFilters::Pixelate(pBitmap, m_params[0], m_params[1], m_params[2], m_params[3], m_params[4]);
}
