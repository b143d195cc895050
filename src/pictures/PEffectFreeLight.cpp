#include "pictures/PEffectFreeLight.h"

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
    m_params.fill(0);
    m_params[0] = 48;
    m_params[2] = other[2];
    m_params[11] = other[11];
}
