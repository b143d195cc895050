#include "pictures/PEffectPointillist.h"

IMPLEMENT_SERIAL(PEffectPointillist, PEffectBase, 0)

const PEffectInfo PEffectPointillist::s_info = {33974, 62569, 4, {0, 0, 2, 16}, 4, {0, 1, 2, 3}};

PEffectPointillist::PEffectPointillist(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectPointillist::GetInfo() const { return &s_info; }
