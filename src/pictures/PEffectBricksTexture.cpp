#include "pictures/PEffectBricksTexture.h"

IMPLEMENT_SERIAL(PEffectBricksTexture, PEffectBase, 0)

const PEffectInfo PEffectBricksTexture::s_info = {
    33972, 62566, 14,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
};

PEffectBricksTexture::PEffectBricksTexture(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffectBricksTexture::GetInfo() const { return &s_info; }
