#include "pictures/PEffectPixlate.h"

IMPLEMENT_EFFECT(PEffectPixlate)

const PEffectInfo PEffectPixlate::s_info = {
    33971, 62565, 6,
    {0, 0, 0, 0, 0, 2578},
    6, {0, 1, 2, 3, 4, 5},
};
