#include "pictures/PEffectWind.h"

IMPLEMENT_EFFECT(PEffectWind)

const PEffectInfo PEffectWind::s_info = {33965, 62559, 3, {0, 0, 0}, 3, {0, 1, 2}};
