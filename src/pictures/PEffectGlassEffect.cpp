#include "pictures/PEffectGlassEffect.h"

IMPLEMENT_EFFECT(PEffectGlassEffect)

const PEffectInfo PEffectGlassEffect::s_info = {33970, 62564, 3, {0, 0, 17}, 3, {0, 1, 2}};
