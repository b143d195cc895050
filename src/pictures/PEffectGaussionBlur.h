#pragma once
// The filter that gives a Gaussian blur (command 33963).
#include "pictures/PEffectBase.h"

class PEffectGaussionBlur : public PEffectBase {
    DECLARE_SERIAL(PEffectGaussionBlur)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectGaussionBlur(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
