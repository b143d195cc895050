#pragma once
// The filter that gives pointillist dots (command 33974).
#include "pictures/PEffectBase.h"

class PEffectPointillist : public PEffectBase {
    DECLARE_SERIAL(PEffectPointillist)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectPointillist(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
