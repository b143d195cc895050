#include "pictures/PEffectBase.h"

#include "app/AppGlobals.h"
#include "framework/archive/CArchive.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(PEffectBase, CObject)

PEffectBase::PEffectBase(int nCommandId, BOOL bPrototype)
    : m_nCommandId(nCommandId), m_bPrototype(bPrototype)
{
    if (bPrototype)
        g_effectList.push_back(this);
}

PEffectBase::~PEffectBase()
{
    const auto it = std::find(g_effectList.begin(), g_effectList.end(), this);
    if (it != g_effectList.end())
        g_effectList.erase(it);
}

void PEffectBase::ResetParams()
{
    m_params.fill(0);
    if (const PEffectInfo* pInfo = GetInfo())
        std::copy_n(pInfo->aDefaults, pInfo->nParams, m_params.begin());
}

void PEffectBase::Serialize(CArchive& ar)
{
    const PEffectInfo* pInfo = GetInfo();
    if (ar.IsStoring()) {
        ar << m_nCommandId;
        if (pInfo) {
            for (int i = 0; i < pInfo->nStored; ++i)
                ar << m_params[std::size_t(pInfo->aStoreOrder[i])];
        }
    } else {
        ar >> m_nCommandId;
        if (pInfo) {
            for (int i = 0; i < pInfo->nStored; ++i)
                ar >> m_params[std::size_t(pInfo->aStoreOrder[i])];
        }
    }
}

void PEffectBase::LoadDefaults(const KitBitmap*) {}

int PEffectBase::Apply(const KitBitmap&, KitBitmap*) { return 0; }

void PEffectBase::GetName(CString& strName)
{
    strName = CString();
    if (const PEffectInfo* pInfo = GetInfo())
        strName.LoadString(pInfo->nNameId);
}

void PEffectBase::CopyFrom(PEffectBase* pOther)
{
    if (!pOther || pOther == this)
        return;
    m_params = pOther->m_params;
}

PEffectBase* PEffectBase::FindPrototype(int nCommandId)
{
    for (PEffectBase* pEffect : g_effectList) {
        if (pEffect->m_nCommandId == nCommandId)
            return pEffect;
    }
    return nullptr;
}

PEffectBase* PEffectBase::NextPrototype(PEffectBase* pEffect)
{
    if (!pEffect)
        return g_effectList.empty() ? nullptr : g_effectList.front();
    const auto it = std::find(g_effectList.begin(), g_effectList.end(), pEffect);
    if (it == g_effectList.end() || it + 1 == g_effectList.end())
        return nullptr;
    return *(it + 1);
}
