#include "pictures/PEffect3DMosic.h"

IMPLEMENT_SERIAL(PEffect3DMosic, PEffectBase, 0)

const PEffectInfo PEffect3DMosic::s_info = {
    33977, 62571, 12,
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    7, {6, 7, 8, 9, 0, 4, 5},
};

PEffect3DMosic::PEffect3DMosic(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)
{
    ResetParams();
}

const PEffectInfo* PEffect3DMosic::GetInfo() const { return &s_info; }
