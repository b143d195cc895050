#pragma once
// The filter that gives tiles (command 33977).
#include "pictures/PEffectBase.h"

class PEffect3DMosic : public PEffectBase {
    DECLARE_SERIAL(PEffect3DMosic)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffect3DMosic(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
