#include "pictures/PEffectUnsharpMask.h"

IMPLEMENT_EFFECT(PEffectUnsharpMask)

const PEffectInfo PEffectUnsharpMask::s_info = {33973, 62567, 4, {0, 0, 0, 0}, 4, {0, 1, 2, 3}};
