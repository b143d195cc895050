#include "pictures/PEffectRipple.h"

IMPLEMENT_SERIAL(PEffectRipple, PEffectBase, 0)

const PEffectInfo PEffectRipple::s_info = {
    33975, 62572, 8,
    {30, 6, 0, 0, 0, 0, 0, 1},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};

PEffectRipple::PEffectRipple(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectRipple::GetInfo() const { return &s_info; }
