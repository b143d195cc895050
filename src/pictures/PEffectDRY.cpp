#include "pictures/PEffectDRY.h"

IMPLEMENT_EFFECT(PEffectDRY)

const PEffectInfo PEffectDRY::s_info = {33961, 62568, 1, {0}, 1, {0}};
