#pragma once
// The filter that gives pixelation (command 33971).
#include "pictures/PEffectBase.h"

class PEffectPixlate : public PEffectBase {
    DECLARE_SERIAL(PEffectPixlate)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectPixlate(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
