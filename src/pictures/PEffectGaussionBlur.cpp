#include "pictures/PEffectGaussionBlur.h"

IMPLEMENT_EFFECT(PEffectGaussionBlur)

const PEffectInfo PEffectGaussionBlur::s_info = {33963, 62557, 1, {0}, 1, {0}};
