#pragma once
// The filter that gives a diffuse glow (command 33964).
#include "pictures/PEffectBase.h"

class PEffectDiffuseGlow : public PEffectBase {
    DECLARE_SERIAL(PEffectDiffuseGlow)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectDiffuseGlow(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
