#pragma once
// The filter that gives glass cells (command 33970).
#include "pictures/PEffectBase.h"

class PEffectGlassEffect : public PEffectBase {
    DECLARE_SERIAL(PEffectGlassEffect)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectGlassEffect(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
