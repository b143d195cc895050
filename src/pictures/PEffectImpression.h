#pragma once
// The filter that gives impressionist strokes (command 33962).
#include "pictures/PEffectBase.h"

class PEffectImpression : public PEffectBase {
    DECLARE_SERIAL(PEffectImpression)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectImpression(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
