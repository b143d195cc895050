#pragma once
// The filter that gives a zigzag twist (command 33978).
#include "pictures/PEffectBase.h"

class PEffectZigZag : public PEffectBase {
    DECLARE_SERIAL(PEffectZigZag)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectZigZag(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
