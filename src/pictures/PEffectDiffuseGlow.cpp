#include "pictures/PEffectDiffuseGlow.h"

IMPLEMENT_EFFECT(PEffectDiffuseGlow)

const PEffectInfo PEffectDiffuseGlow::s_info = {
    33964, 62558, 5,
    {0, 0, 0, 0, 0xFFFFFF},
    5, {0, 1, 2, 3, 4},
};
