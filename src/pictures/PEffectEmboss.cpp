#include "pictures/PEffectEmboss.h"

IMPLEMENT_EFFECT(PEffectEmboss)

const PEffectInfo PEffectEmboss::s_info = {33967, 62561, 5, {0, 315, 0, 0, 0}, 5, {0, 2, 1, 3, 4}};
