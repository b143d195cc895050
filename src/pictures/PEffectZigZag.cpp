#include "pictures/PEffectZigZag.h"

IMPLEMENT_SERIAL(PEffectZigZag, PEffectBase, 0)

const PEffectInfo PEffectZigZag::s_info = {
    33978, 62573, 8,
    {30, 6, 0, 0, 0, 0, 0, 17},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};

PEffectZigZag::PEffectZigZag(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectZigZag::GetInfo() const { return &s_info; }
