#pragma once
// The filter that gives an emboss (command 33967).
#include "pictures/PEffectBase.h"

class PEffectEmboss : public PEffectBase {
    DECLARE_SERIAL(PEffectEmboss)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectEmboss(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
