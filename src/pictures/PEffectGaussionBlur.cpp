/*
 * Blurs a picture by one radius, read from the INI key "Radius" with 30 as the fallback and handed
 * to the kit unchanged.
 */
#include "pictures/PEffectGaussionBlur.h"

#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitImageProcessing.h"

IMPLEMENT_EFFECT(PEffectGaussionBlur)

const PEffectInfo PEffectGaussionBlur::s_info = {33963, 62557, 1, {0}, 1, {0}};

void PEffectGaussionBlur::LoadDefaults(const KitBitmap* /*pBitmap*/)
{
    m_params[0] = Setting(u"Radius", 30);
}

int PEffectGaussionBlur::RunFilter(KitBitmap* pBitmap)
{
    return KitImageProcessing::GaussianBlur(pBitmap, m_params[0]);
}
