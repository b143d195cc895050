#pragma once
// An artistic filter record: the filter's command id and its integer parameters. One object of
// each filter class, the prototype, is registered in g_effectList at load; a picture keeps its
// own unregistered filter object.
//
// The parameters are k1, k2, ... in the order of the filter's table (m_params[0] is k1); a
// filter stores only some of them, in its own record order. Each filter class describes itself
// with a PEffectInfo.
#include "framework/object/CObject.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/strings/CString.h"

#include <QRect>
#include <QRgb>

#include <array>

class CArchive;
struct KitBitmap;

struct PEffectInfo {
    static constexpr int kMaxParams = 14;
    int nCommandId;
    UINT nNameId;                 // string id of the display name (also the INI section)
    int nParams;                  // parameters held
    int aDefaults[kMaxParams];    // the constructor's values
    int nStored;                  // integers stored after the command id
    int aStoreOrder[kMaxParams];  // parameter index (0 = k1) of each stored integer
};

// The run-time class, constructor and GetInfo of a filter class that is described by its s_info
// table alone: a new object takes the table's command id and constructor values.
#define IMPLEMENT_EFFECT(class_name)                                                              \
    IMPLEMENT_SERIAL(class_name, PEffectBase, 0)                                                 \
    class_name::class_name(BOOL bPrototype) : PEffectBase(s_info.nCommandId, bPrototype)         \
    {                                                                                             \
        ResetParams();                                                                            \
    }                                                                                             \
    const PEffectInfo* class_name::GetInfo() const { return &s_info; }

class PEffectBase : public CObject {
    DECLARE_DYNAMIC(PEffectBase)
public:
    // With bPrototype set the object is appended to the end of g_effectList.
    PEffectBase(int nCommandId, BOOL bPrototype);
    // Leaves g_effectList when it is there.
    ~PEffectBase() override;
    PEffectBase(const PEffectBase&) = delete;
    PEffectBase& operator=(const PEffectBase&) = delete;

    // The command id, then the stored parameters, each a 32-bit integer.
    void Serialize(CArchive& ar) override;
    // Fills the parameters from the program INI (the section named like the filter) and from the
    // picture (its size, its centre); pBitmap may be none. Nothing in the base.
    virtual void LoadDefaults(const KitBitmap* pBitmap);
    // Makes pTarget the filtered copy of source: 1 when the filter ran. 0 in the base (the target
    // is left as it was) and when the filter failed: the target is then the unfiltered copy.
    virtual int Apply(const KitBitmap& source, KitBitmap* pTarget);
    // The display name from the string table (empty in the base).
    virtual void GetName(CString& strName);
    // Copies another filter's parameters (command id and prototype flag stay).
    virtual void CopyFrom(PEffectBase* pOther);

    // The first registered prototype with the command id, or null.
    static PEffectBase* FindPrototype(int nCommandId);
    // The first prototype for null, else the one after pEffect; null after the last one and
    // for an object that is not registered.
    static PEffectBase* NextPrototype(PEffectBase* pEffect);

    // The integer of key in section of the program INI, or nDefault.
    static int ReadSetting(const CString& strSection, const CString& strKey, int nDefault);

    // The class's description; null in the base.
    virtual const PEffectInfo* GetInfo() const { return nullptr; }

    int m_nCommandId;
    int m_bPrototype;
    std::array<int, PEffectInfo::kMaxParams> m_params{};

protected:
    // Sets the parameters to the class's constructor values.
    void ResetParams();
    // The filter's one kit call on pBitmap in place: the kit's result code. The base has no
    // filter (ImageKitError::kInvalidParameter).
    virtual int RunFilter(KitBitmap* pBitmap);
    // ReadSetting in this filter's own section.
    int Setting(const char16_t* pszKey, int nDefault);

    // Where a filter looks on the picture: the bounding rectangle of the bitmap's selected region,
    // or the whole bitmap; empty for none.
    static QRect WorkArea(const KitBitmap* pBitmap);
    // A parameter holding a colour (0x00BBGGRR) as a pixel colour.
    static QRgb PixelColour(int nColorRef);
    // The middle of the work area: ((left + right) / 2, (top + bottom) / 2).
    static QPoint WorkCentre(const KitBitmap* pBitmap);
    // The waves' parameters (ripple and zigzag): "Amp" and "Freq" from the INI, no phase, the
    // centre of the work area, and nLast as the eighth.
    void LoadWaveDefaults(const KitBitmap* pBitmap, int nLast);
};
