#include "pictures/PEffectEmboss.h"

IMPLEMENT_SERIAL(PEffectEmboss, PEffectBase, 0)

const PEffectInfo PEffectEmboss::s_info = {33967, 62561, 5, {0, 315, 0, 0, 0}, 5, {0, 2, 1, 3, 4}};

PEffectEmboss::PEffectEmboss(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectEmboss::GetInfo() const { return &s_info; }
