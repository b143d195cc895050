#include "pictures/PEffectFindEdge.h"

IMPLEMENT_SERIAL(PEffectFindEdge, PEffectBase, 0)

const PEffectInfo PEffectFindEdge::s_info = {33966, 62560, 3, {0, 0, 0}, 3, {0, 1, 2}};

PEffectFindEdge::PEffectFindEdge(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectFindEdge::GetInfo() const { return &s_info; }
