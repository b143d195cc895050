#include "pictures/PEffectZigZag.h"

IMPLEMENT_EFFECT(PEffectZigZag)

const PEffectInfo PEffectZigZag::s_info = {
    33978, 62573, 8,
    {30, 6, 0, 0, 0, 0, 0, 17},
    8, {0, 1, 2, 3, 4, 5, 6, 7},
};
