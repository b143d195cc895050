#include "pictures/PEffectImpression.h"

IMPLEMENT_SERIAL(PEffectImpression, PEffectBase, 0)

const PEffectInfo PEffectImpression::s_info = {33962, 62556, 2, {0, 0}, 2, {0, 1}};

PEffectImpression::PEffectImpression(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectImpression::GetInfo() const { return &s_info; }
