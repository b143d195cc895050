// Feeds arbitrary bytes to an archive as a document reader would: alternately an object (any
// class, then one that must be an item) and a string, until the stream ends or is refused.
// A refused stream must raise a framework exception, never crash, leak or over-allocate.
// Any registered class may be named, the framework's own among them.
//
// The seed corpus in corpus/archive/ follows that layout with the three classes below.
#include "framework/archive/CArchive.h"
#include "framework/collections/CObList.h"
#include "framework/except/CException.h"
#include "framework/file/CMemFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Back-references may make any object appear in several places, so objects here own nothing;
// the harness deletes whatever the archive made after each input.

// LONG value, string text.
class CFuzzItem : public CObject {
    DECLARE_SERIAL(CFuzzItem)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value << m_text;
        else
            ar >> m_value >> m_text;
    }
    LONG m_value = 0;
    CString m_text;
};
IMPLEMENT_SERIAL(CFuzzItem, CObject, 0)

// An item pointer, a list of objects, WORD flags.
class CFuzzGroup : public CObject {
    DECLARE_SERIAL(CFuzzGroup)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_pFirst;
            m_items.Serialize(ar);
            ar << m_flags;
        } else {
            ar >> m_pFirst;
            m_items.Serialize(ar);
            ar >> m_flags;
        }
    }
    CFuzzItem* m_pFirst = nullptr;
    CObList m_items;
    WORD m_flags = 0;
};
IMPLEMENT_SERIAL(CFuzzGroup, CObject, 0)

// Versionable at schema 1: a WORD, and from schema 1 on a double.
class CFuzzVersioned : public CObject {
    DECLARE_SERIAL(CFuzzVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_w << m_d;
        } else {
            const UINT schema = ar.GetObjectSchema();
            ar >> m_w;
            if (schema >= 1)
                ar >> m_d;
        }
    }
    WORD m_w = 0;
    double m_d = 0;
};
IMPLEMENT_SERIAL(CFuzzVersioned, CObject, VERSIONABLE_SCHEMA | 1)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load, 64);
    try {
        for (int i = 0; i < 64; ++i) {
            ar.ReadObject(i % 2 ? RUNTIME_CLASS(CFuzzItem) : nullptr);
            ar.ReadString();
        }
    } catch (const CException&) {
    }
    // Whether the stream ended or was refused: a list whose reading failed was deleted with the
    // objects it had read still in the archive's map, so the map is what is left to free.
    const std::vector<CObject*> made = ar.GetLoadedObjects();
    ar.Abort();
    for (CObject* pOb : made)
        delete pOb;
    return 0;
}
