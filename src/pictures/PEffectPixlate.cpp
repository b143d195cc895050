#include "pictures/PEffectPixlate.h"

IMPLEMENT_SERIAL(PEffectPixlate, PEffectBase, 0)

const PEffectInfo PEffectPixlate::s_info = {
    33971, 62565, 6,
    {0, 0, 0, 0, 0, 2578},
    6, {0, 1, 2, 3, 4, 5},
};

PEffectPixlate::PEffectPixlate(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectPixlate::GetInfo() const { return &s_info; }
