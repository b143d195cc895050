#pragma once
// The filter that gives edge finding (command 33966).
#include "pictures/PEffectBase.h"

class PEffectFindEdge : public PEffectBase {
    DECLARE_SERIAL(PEffectFindEdge)
public:
    // Creation by class name makes a prototype, as the flag defaults to set.
    explicit PEffectFindEdge(BOOL bPrototype = TRUE);
    const PEffectInfo* GetInfo() const override;
    static const PEffectInfo s_info;

    void LoadDefaults(const KitBitmap* pBitmap) override;

protected:
    int RunFilter(KitBitmap* pBitmap) override;
};
