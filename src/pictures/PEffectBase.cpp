/*
 * Holds what the filter classes share: the prototype list, archiving, defaults and the safe run on
 * a copy. A derived class supplies its table through GetInfo and its kit call through RunFilter;
 * the parameters between them are filled by the constructor, LoadDefaults, Serialize or CopyFrom,
 * and Apply then reads them by way of RunFilter. The list holds plain pointers and does not own
 * the objects, so a prototype must take itself out when it is destroyed.
 */
#include "pictures/PEffectBase.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitTransform.h"
#include "pictures/FilterPrototypes.h"
#include "settings/ProgramFolders.h"
#include "framework/archive/CArchive.h"
#include "framework/profile/ProfileFile.h"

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
    // The list itself is searched instead of trusting m_bPrototype, which is public and may have
    // changed since construction.
    const auto it = std::find(g_effectList.begin(), g_effectList.end(), this);
    if (it != g_effectList.end())
        g_effectList.erase(it);
}

// The derived constructor has to call this: during the base constructor the virtual GetInfo would
// still be the base's and return null. Slots beyond nParams end up 0.
void PEffectBase::ResetParams()
{
    m_params.fill(0);
    if (const PEffectInfo* pInfo = GetInfo())
        std::copy_n(pInfo->aDefaults, pInfo->nParams, m_params.begin());
}

void PEffectBase::Serialize(CArchive& ar)
{
    // The layout comes from the object's own class, not from the command id read below, so the
    // object must already be of the class that was stored. Changing nStored or aStoreOrder changes
    // the archive format.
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

int PEffectBase::Apply(const KitBitmap& source, KitBitmap* pTarget)
{
    if (!GetInfo() || !pTarget)
        return 0;
    // The filter works on a private copy, so the target is replaced only after the outcome is
    // known. If this first copy fails, the target stays as it was.
    KitBitmap work;
    if (KitTransform::Copy(&work, source) != ImageKitError::kSuccess)
        return 0;
    if (RunFilter(&work) == ImageKitError::kSuccess) {
        *pTarget = std::move(work);
        return 1;
    }
    // A filter the kit refused leaves the picture unfiltered rather than empty or half done.
    KitTransform::Copy(pTarget, source);
    return 0;
}

int PEffectBase::RunFilter(KitBitmap*) { return ImageKitError::kInvalidParameter; }

int PEffectBase::ReadSetting(const CString& strSection, const CString& strKey, int nDefault)
{
    if (g_strProgIni.isEmpty())
        return nDefault;
    return int(GetPrivateProfileIntW(strSection, strKey, nDefault, g_strProgIni));
}

int PEffectBase::Setting(const char16_t* pszKey, int nDefault)
{
    // The section is the display name from the string table, so a changed name also changes where
    // the settings are looked up.
    CString strSection;
    GetName(strSection);
    return ReadSetting(strSection, CString(pszKey), nDefault);
}

QRect PEffectBase::WorkArea(const KitBitmap* pBitmap)
{
    if (!pBitmap || pBitmap->IsNull())
        return QRect();
    const QRect whole(QPoint(0, 0), pBitmap->image.size());
    return pBitmap->region.isEmpty() ? whole : pBitmap->region.boundingRect();
}

QPoint PEffectBase::WorkCentre(const KitBitmap* pBitmap)
{
    const QRect area = WorkArea(pBitmap);
    // QRect::right() is left + width - 1, so the edges are computed here instead. Left 10 and
    // width 20 give 30 and a middle of 20, where right() would give 19.
    const int right = area.left() + area.width(), bottom = area.top() + area.height();
    return QPoint((area.left() + right) / 2, (area.top() + bottom) / 2);
}

void PEffectBase::LoadWaveDefaults(const KitBitmap* pBitmap, int nLast)
{
    const QPoint centre = WorkCentre(pBitmap);
    m_params[0] = Setting(u"Amp", 30);
    m_params[1] = Setting(u"Freq", 6);
    m_params[2] = 0;
    m_params[3] = 0;
    m_params[4] = centre.x();
    m_params[5] = centre.y();
    m_params[6] = 0;
    m_params[7] = nLast;
}

QRgb PEffectBase::PixelColour(int nColorRef)
{
    const auto c = COLORREF(nColorRef);
    // The byte order is reversed: 0x0000FF, red as a COLORREF, becomes 0xFFFF0000 with full alpha.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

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
    // The whole array is copied with no check of the class, and a slot's meaning depends on the
    // class, so both filters should be of the same one.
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
    // The test for end must come first, as it + 1 may not be formed from the end iterator.
    if (it == g_effectList.end() || it + 1 == g_effectList.end())
        return nullptr;
    return *(it + 1);
}
