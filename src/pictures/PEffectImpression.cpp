#include "pictures/PEffectImpression.h"

IMPLEMENT_EFFECT(PEffectImpression)

const PEffectInfo PEffectImpression::s_info = {33962, 62556, 2, {0, 0}, 2, {0, 1}};
