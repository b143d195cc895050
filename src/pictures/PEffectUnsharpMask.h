#pragma once
// The filter that gives sharpening by unsharp mask (command 33973).
#include "pictures/PEffectBase.h"

class PEffectUnsharpMask : public PEffectBase {
    DECLARE_SERIAL(PEffectUnsharpMask)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectUnsharpMask(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
