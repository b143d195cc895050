#pragma once
// The filter that gives wind streaks (command 33965).
#include "pictures/PEffectBase.h"

class PEffectWind : public PEffectBase {
    DECLARE_SERIAL(PEffectWind)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectWind(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
