#include "pictures/PEffectWind.h"

IMPLEMENT_SERIAL(PEffectWind, PEffectBase, 0)

const PEffectInfo PEffectWind::s_info = {33965, 62559, 3, {0, 0, 0}, 3, {0, 1, 2}};

PEffectWind::PEffectWind(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectWind::GetInfo() const { return &s_info; }
