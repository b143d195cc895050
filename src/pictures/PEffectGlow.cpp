#include "pictures/PEffectGlow.h"

IMPLEMENT_EFFECT(PEffectGlow)

const PEffectInfo PEffectGlow::s_info = {33968, 62562, 3, {0, 0, 0}, 3, {0, 1, 2}};
