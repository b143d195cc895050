#pragma once
// The filter that gives a brick texture (command 33972).
#include "pictures/PEffectBase.h"

class PEffectBricksTexture : public PEffectBase {
    DECLARE_SERIAL(PEffectBricksTexture)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectBricksTexture(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
