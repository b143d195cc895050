#include "pictures/PEffectRipple.h"

IMPLEMENT_EFFECT(PEffectRipple)

const PEffectInfo PEffectRipple::s_info = {
    33975, 62572, 8,
    {30, 6, 0, 0, 0, 0, 0, 1},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};
