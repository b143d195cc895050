/*
 * Enters the page, drawing, text and picture-effect classes in the run-time class registry. A
 * constant at namespace scope calls RegisterSerialClasses from its initialiser, so this happens
 * during static initialisation, without a call from the program's start-up code.
 */
#include "app/SerialClasses.h"

#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "pictures/CDrawImage.h"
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
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

// The page-object classes a document stream may name, in the order of the class list; a
// class joins here once it can read and write its record.
void RegisterSerialClasses()
{
    // Each entry points to the class's own static descriptor, so nothing here is owned or freed.
    // Naming a class in this array also makes the linker keep its code when it comes from a static
    // library.
    const CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CDtpPage),
        RUNTIME_CLASS(CDtpObj),
        RUNTIME_CLASS(CGraphObj),
        RUNTIME_CLASS(CDrawRect),
        RUNTIME_CLASS(CDrawLine),
        RUNTIME_CLASS(CDrawPoly),
        RUNTIME_CLASS(CDrawGroup),
        RUNTIME_CLASS(CDrawText),
        RUNTIME_CLASS(CDrawTable),
        RUNTIME_CLASS(CDrawImage),
        RUNTIME_CLASS(CDrawTitle),
        RUNTIME_CLASS(PEffectShadow),
        RUNTIME_CLASS(PEffect3DMosic),
        RUNTIME_CLASS(PEffectRipple),
        RUNTIME_CLASS(PEffectZigZag),
        RUNTIME_CLASS(PEffectDRY),
        RUNTIME_CLASS(PEffectImpression),
        RUNTIME_CLASS(PEffectPointillist),
        RUNTIME_CLASS(PEffectGaussionBlur),
        RUNTIME_CLASS(PEffectDiffuseGlow),
        RUNTIME_CLASS(PEffectWind),
        RUNTIME_CLASS(PEffectFindEdge),
        RUNTIME_CLASS(PEffectEmboss),
        RUNTIME_CLASS(PEffectGlow),
        RUNTIME_CLASS(PEffectFreeLight),
        RUNTIME_CLASS(PEffectGlassEffect),
        RUNTIME_CLASS(PEffectPixlate),
        RUNTIME_CLASS(PEffectBricksTexture),
        RUNTIME_CLASS(PEffectUnsharpMask),
    };
    for (const CRuntimeClass* pClass : classes)
        CRuntimeClass::RegisterClass(pClass);
}

namespace {
// The comma expression runs the registration and then yields true to give the constant a value. It
// runs only if this object file is linked in; from a static library, something must refer to it.
// The order of initialisation between source files is not fixed, so the registry must accept
// entries this early.
const bool s_serialClassesRegistered = (RegisterSerialClasses(), true);
} // namespace
