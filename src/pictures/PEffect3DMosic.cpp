#include "pictures/PEffect3DMosic.h"

IMPLEMENT_EFFECT(PEffect3DMosic)

const PEffectInfo PEffect3DMosic::s_info = {
    33977, 62571, 12,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    7, {6, 7, 8, 9, 0, 4, 5},
};
