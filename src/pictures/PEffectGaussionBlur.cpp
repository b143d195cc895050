#include "pictures/PEffectGaussionBlur.h"

IMPLEMENT_SERIAL(PEffectGaussionBlur, PEffectBase, 0)

const PEffectInfo PEffectGaussionBlur::s_info = {33963, 62557, 1, {0}, 1, {0}};

PEffectGaussionBlur::PEffectGaussionBlur(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectGaussionBlur::GetInfo() const { return &s_info; }
