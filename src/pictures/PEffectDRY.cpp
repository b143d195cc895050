#include "pictures/PEffectDRY.h"

IMPLEMENT_SERIAL(PEffectDRY, PEffectBase, 0)

const PEffectInfo PEffectDRY::s_info = {33961, 62568, 1, {0}, 1, {0}};

PEffectDRY::PEffectDRY(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectDRY::GetInfo() const { return &s_info; }
