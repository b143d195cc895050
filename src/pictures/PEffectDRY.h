#pragma once
// The filter that gives dry brush (command 33961).
#include "pictures/PEffectBase.h"

class PEffectDRY : public PEffectBase {
    DECLARE_SERIAL(PEffectDRY)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectDRY(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
