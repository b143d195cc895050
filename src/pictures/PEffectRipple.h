#pragma once
// The filter that gives water ripples (command 33975).
#include "pictures/PEffectBase.h"

class PEffectRipple : public PEffectBase {
    DECLARE_SERIAL(PEffectRipple)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectRipple(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
