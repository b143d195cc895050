#include "pictures/PEffectShadow.h"

IMPLEMENT_EFFECT(PEffectShadow)

const PEffectInfo PEffectShadow::s_info = {33976, 62570, 3, {1, 0, 0}, 3, {0, 2, 1}};
