#include "pictures/PEffectGlow.h"

IMPLEMENT_SERIAL(PEffectGlow, PEffectBase, 0)

const PEffectInfo PEffectGlow::s_info = {33968, 62562, 3, {0, 0, 0}, 3, {0, 1, 2}};

PEffectGlow::PEffectGlow(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectGlow::GetInfo() const { return &s_info; }
