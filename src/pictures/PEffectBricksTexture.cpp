#include "pictures/PEffectBricksTexture.h"

IMPLEMENT_EFFECT(PEffectBricksTexture)

const PEffectInfo PEffectBricksTexture::s_info = {
    33972, 62566, 14,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
};
