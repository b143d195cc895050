#include "pictures/PEffectShadow.h"

IMPLEMENT_SERIAL(PEffectShadow, PEffectBase, 0)

const PEffectInfo PEffectShadow::s_info = {33976, 62570, 3, {1, 0, 0}, 3, {0, 2, 1}};

PEffectShadow::PEffectShadow(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectShadow::GetInfo() const { return &s_info; }
