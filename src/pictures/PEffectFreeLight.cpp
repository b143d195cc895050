/*
 * Lights a round spot on the picture. The constructor sets up the light record, LoadDefaults
 * places the spot, and RunFilter passes the mode, centre and flags to the kit.
 */
#include "pictures/PEffectFreeLight.h"

#include "adapters/imaging/KitArtisticFilters.h"
#include "adapters/imaging/KitBitmap.h"

IMPLEMENT_EFFECT(PEffectFreeLight)

const PEffectInfo PEffectFreeLight::s_info = {
    33969, 62563, 12,
    {48, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4104},
    4, {0, 2, 11, 11},
};

void PEffectFreeLight::CopyFrom(PEffectBase* pOther)
{
    if (!pOther || pOther == this)
        return;
    const auto other = pOther->m_params;
    // This also clears L7 and L8, the spot's centre; LoadDefaults sets them again for a picture.
    m_params.fill(0);
    m_params[0] = 48;
    m_params[2] = other[2];
    m_params[11] = other[11];
}

void PEffectFreeLight::LoadDefaults(const KitBitmap* pBitmap)
{
    // The light record: its size, the round spot, and the spot's centre in the picture's middle.
    const QPoint centre = WorkCentre(pBitmap);
    // L12 is not touched, so the flags stay as the constructor (4104) or CopyFrom left them.
    m_params[0] = 48;
    m_params[2] = 1;
    m_params[6] = centre.x();
    m_params[7] = centre.y();
}

int PEffectFreeLight::RunFilter(KitBitmap* pBitmap)
{
    KitArtisticFilters::LightParams light;
    light.nMode = m_params[2];
    light.cx = m_params[6];
    light.cy = m_params[7];
    light.nFlags = m_params[11];
    return KitArtisticFilters::Spotlight(pBitmap, light);
}
