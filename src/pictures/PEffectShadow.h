#pragma once
// The filter that gives a drop shadow (command 33976).
#include "pictures/PEffectBase.h"

class PEffectShadow : public PEffectBase {
    DECLARE_SERIAL(PEffectShadow)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectShadow(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
