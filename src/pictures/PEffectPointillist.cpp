#include "pictures/PEffectPointillist.h"

IMPLEMENT_EFFECT(PEffectPointillist)

const PEffectInfo PEffectPointillist::s_info = {33974, 62569, 4, {0, 0, 2, 16}, 4, {0, 1, 2, 3}};
