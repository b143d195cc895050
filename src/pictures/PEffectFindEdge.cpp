#include "pictures/PEffectFindEdge.h"

IMPLEMENT_EFFECT(PEffectFindEdge)

const PEffectInfo PEffectFindEdge::s_info = {33966, 62560, 3, {0, 0, 0}, 3, {0, 1, 2}};
