#include "pictures/PEffectGlassEffect.h"

IMPLEMENT_SERIAL(PEffectGlassEffect, PEffectBase, 0)

const PEffectInfo PEffectGlassEffect::s_info = {33970, 62564, 3, {0, 0, 17}, 3, {0, 1, 2}};

PEffectGlassEffect::PEffectGlassEffect(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectGlassEffect::GetInfo() const { return &s_info; }
