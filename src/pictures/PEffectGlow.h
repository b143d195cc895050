#pragma once
// The filter that gives a glow (command 33968).
#include "pictures/PEffectBase.h"

class PEffectGlow : public PEffectBase {
    DECLARE_SERIAL(PEffectGlow)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectGlow(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
