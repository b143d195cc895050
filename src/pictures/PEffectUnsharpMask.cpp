#include "pictures/PEffectUnsharpMask.h"

IMPLEMENT_SERIAL(PEffectUnsharpMask, PEffectBase, 0)

const PEffectInfo PEffectUnsharpMask::s_info = {33973, 62567, 4, {0, 0, 0, 0}, 4, {0, 1, 2, 3}};

PEffectUnsharpMask::PEffectUnsharpMask(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectUnsharpMask::GetInfo() const { return &s_info; }
