/*
 * Defines the global filter list and the static prototypes that fill it. Nothing here adds to the
 * list explicitly: the prototypes enter it while they are constructed during program start. Static
 * objects in other source files have no guaranteed order relative to these, so their constructors
 * must not count on a filled list.
 */
#include "pictures/FilterPrototypes.h"

#include "pictures/PEffect3DMosic.h"
#include "pictures/PEffectBricksTexture.h"
#include "pictures/PEffectDRY.h"
#include "pictures/PEffectDiffuseGlow.h"
#include "pictures/PEffectEmboss.h"
#include "pictures/PEffectFindEdge.h"
#include "pictures/PEffectFreeLight.h"
#include "pictures/PEffectGaussionBlur.h"
#include "pictures/PEffectGlassEffect.h"
#include "pictures/PEffectGlow.h"
#include "pictures/PEffectImpression.h"
#include "pictures/PEffectPixlate.h"
#include "pictures/PEffectPointillist.h"
#include "pictures/PEffectRipple.h"
#include "pictures/PEffectShadow.h"
#include "pictures/PEffectUnsharpMask.h"
#include "pictures/PEffectWind.h"
#include "pictures/PEffectZigZag.h"

// The list is constinit, so it exists before the prototypes enter it and is destroyed after
// they have left it.
constinit std::vector<PEffectBase*> g_effectList;
namespace {
// The prototypes, in gallery order.
PEffectShadow s_effectShadow(TRUE);
// Objects in one source file are constructed from top to bottom and destroyed in reverse, so the
// order of these lines matters: moving one changes the gallery order.
PEffect3DMosic s_effect3DMosic(TRUE);
PEffectRipple s_effectRipple(TRUE);
PEffectZigZag s_effectZigZag(TRUE);
PEffectDRY s_effectDRY(TRUE);
PEffectImpression s_effectImpression(TRUE);
PEffectPointillist s_effectPointillist(TRUE);
PEffectGaussionBlur s_effectGaussionBlur(TRUE);
PEffectDiffuseGlow s_effectDiffuseGlow(TRUE);
PEffectWind s_effectWind(TRUE);
PEffectFindEdge s_effectFindEdge(TRUE);
PEffectEmboss s_effectEmboss(TRUE);
PEffectGlow s_effectGlow(TRUE);
PEffectFreeLight s_effectFreeLight(TRUE);
PEffectGlassEffect s_effectGlassEffect(TRUE);
PEffectPixlate s_effectPixlate(TRUE);
PEffectBricksTexture s_effectBricksTexture(TRUE);
PEffectUnsharpMask s_effectUnsharpMask(TRUE);
} // namespace
