#pragma once
// The free-light filter (command 33969); its parameters are the twelve integers L1 to L12
// of the light record.
#include "pictures/PEffectBase.h"

class PEffectFreeLight : public PEffectBase {
    DECLARE_SERIAL(PEffectFreeLight)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectFreeLight(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;

    // Copies only what is stored: the record is reset to L1 48 and zeros, then L3 and L12.
    void CopyFrom(PEffectBase* pOther) override;

    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
