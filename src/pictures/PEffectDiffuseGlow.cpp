#include "pictures/PEffectDiffuseGlow.h"

IMPLEMENT_SERIAL(PEffectDiffuseGlow, PEffectBase, 0)

const PEffectInfo PEffectDiffuseGlow::s_info = {
    33964, 62558, 5,
    {0, 0, 0, 0, 0xFFFFFF},
    5, {0, 1, 2, 3, 4},
};

PEffectDiffuseGlow::PEffectDiffuseGlow(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectDiffuseGlow::GetInfo() const { return &s_info; }
