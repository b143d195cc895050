/*
 * Keeps an embedded or linked object as a record plus a storage, and finds a drawable picture
 * among the storage's cached presentation streams. Serialize moves the record's fields first and
 * then the storage, by one of two routes chosen by whether the archive is marked: a sub-storage of
 * the document's root, or a byte count and bytes inside the archive. The item number ties the
 * routes together, because the sub-storage's name is built from it. ByteReader and
 * ParsePresentation decode one stream, GetPresentation picks among the decoded ones, and GetExtent
 * builds on that choice.
 */
#include "framework/docview/COleClientItem.h"

#include "framework/archive/CArchive.h"
#include "framework/docview/COleDocument.h"
#include "framework/docview/DocumentStorageArchive.h"
#include "framework/except/CException.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/storage/CStorage.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(COleClientItem, CDocItem, 0)

namespace {

// The object stream every item storage has: its second DWORD's bit 0 marks a link.
const QString kOleStream = QStringLiteral("\u0001Ole");
// Cached presentations: "\2OlePres000" to "\2OlePres999".
const QString kPresentationPrefix = QStringLiteral("\u0002OlePres");
constexpr DWORD kFormatMarker1 = 0xFFFFFFFFu;
constexpr DWORD kFormatMarker2 = 0xFFFFFFFEu;
// A registered format's name is short; anything longer is a damaged stream.
constexpr DWORD kMaxFormatName = 256;

// A bounds-checked cursor over little-endian data. It holds a reference, so the byte array must
// outlive the reader. A failed call leaves the position where it was: with 10 bytes and the
// position at 8, Dword returns false and the position stays 8.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool Dword(DWORD* v)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        // Built byte by byte, so neither the host's byte order nor the alignment of the data
        // matters: 03 00 00 00 gives 3.
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData() + m_pos);
        *v = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
        m_pos += 4;
        return true;
    }
    bool Skip(qint64 n)
    {
        // The remaining length is compared with n instead of adding n to the position, so a huge n
        // cannot overflow the sum.
        if (n < 0 || m_bytes.size() - m_pos < n)
            return false;
        m_pos += n;
        return true;
    }
    bool Take(qint64 n, QByteArray* out)
    {
        if (n < 0 || m_bytes.size() - m_pos < n)
            return false;
        *out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_bytes;
    qint64 m_pos = 0;
};

// One presentation stream; false when it is cut short or names no standard format.
bool ParsePresentation(const QByteArray& bytes, COleClientItem::Presentation* p)
{
    ByteReader r(bytes);
    DWORD marker = 0;
    if (!r.Dword(&marker))
        return false;
    if (marker == kFormatMarker1 || marker == kFormatMarker2) {
        if (!r.Dword(&p->format))
            return false;
    } else if (marker == 0) {
        return false; // no format: nothing cached
    } else {
        // Here the marker is the length of a format name. A marker of 9 skips nine bytes and
        // leaves format 0, which IsPictureFormat then turns down.
        if (marker > kMaxFormatName || !r.Skip(marker))
            return false;
        p->format = 0;
    }
    DWORD targetSize = 0;
    // The size counts its own four bytes: 4 means nothing follows, 20 skips 16 more. Below 4 the
    // skip would be negative.
    if (!r.Dword(&targetSize) || targetSize < 4 || !r.Skip(qint64(targetSize) - 4))
        return false;
    DWORD lindex = 0, advf = 0, reserved = 0, width = 0, height = 0, size = 0;
    // lindex, advf and reserved are read just to reach the fields behind them.
    if (!r.Dword(&p->aspect) || !r.Dword(&lindex) || !r.Dword(&advf) || !r.Dword(&reserved) || !r.Dword(&width) ||
        !r.Dword(&height) || !r.Dword(&size))
        return false;
    p->extent = SIZE{LONG(width), LONG(height)};
    return r.Take(size, &p->data) && !p->data.isEmpty();
}

// Format 0 and enhanced metafiles are not accepted, so GetPresentation passes over such streams.
bool IsPictureFormat(DWORD format)
{
    return format == COleClientItem::CF_METAFILEPICT_FORMAT || format == COleClientItem::CF_DIB_FORMAT ||
           format == COleClientItem::CF_BITMAP_FORMAT;
}

// Null when the archive has no document or one of another class; callers must check.
COleDocument* OleDocumentOf(const CArchive& ar) { return dynamic_cast<COleDocument*>(ar.m_pDocument); }

} // namespace

// The number stays 0 until Serialize or CreateCloneFrom sets it.
COleClientItem::COleClientItem(COleDocument* pContainerDoc)
{
    if (pContainerDoc)
        pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() = default;

CString COleClientItem::GetItemName() const
{
    return CString(QStringLiteral("Embedding %1").arg(m_dwItemNumber));
}

BOOL COleClientItem::IsLinkedItem() const
{
    if (!m_pStorage)
        return FALSE;
    try {
        if (!m_pStorage->Stat(kOleStream))
            return FALSE;
        const QByteArray ole = m_pStorage->ReadStream(kOleStream);
        // Byte 4 is the low byte of the second little-endian DWORD. For 01 00 00 02 01 00 00 00 it
        // is 1, so the item is a link. A stream under eight bytes counts as no link.
        return ole.size() >= 8 && (static_cast<unsigned char>(ole[4]) & 1) != 0;
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL COleClientItem::GetPresentation(Presentation* pPresentation) const
{
    if (!m_pStorage)
        return FALSE;
    std::vector<QString> names;
    for (const CStorage::Element& e : m_pStorage->EnumElements())
        if (e.type == CStorage::STGTY_STREAM && e.name.startsWith(kPresentationPrefix))
            names.push_back(e.name);
    // The digits in the names are zero-padded, so text order is number order, and the first match
    // does not depend on the order of enumeration.
    std::sort(names.begin(), names.end());
    Presentation fallback;
    bool haveFallback = false;
    for (const QString& name : names) {
        Presentation p;
        // Caught per stream, so one unreadable presentation does not hide the later ones.
        try {
            if (!ParsePresentation(m_pStorage->ReadStream(name), &p) || !IsPictureFormat(p.format))
                continue;
        } catch (const CException&) {
            continue;
        }
        // An exact aspect ends the search at once. For an icon item with content in 000 and an
        // icon in 001, 000 becomes the fallback but 001 is returned.
        if (p.aspect == m_nDrawAspect) {
            if (pPresentation)
                *pPresentation = std::move(p);
            return TRUE;
        }
        if (!haveFallback && p.aspect == DVASPECT_CONTENT) {
            fallback = std::move(p);
            haveFallback = true;
        }
    }
    // A null pPresentation just asks whether a picture exists; on FALSE the caller's structure is
    // untouched.
    if (haveFallback && pPresentation)
        *pPresentation = std::move(fallback);
    return haveFallback;
}

BOOL COleClientItem::GetExtent(SIZE* lpSize) const
{
    Presentation p;
    // A presentation with a zero or negative side has no usable extent, even though
    // GetPresentation accepts it.
    if (!GetPresentation(&p) || p.extent.cx <= 0 || p.extent.cy <= 0)
        return FALSE;
    if (lpSize)
        *lpSize = p.extent;
    return TRUE;
}

DWORD COleClientItem::GetNewItemNumber(const COleDocument* pDoc)
{
    DWORD n = 1;
    if (!pDoc)
        return n;
    // Both the items and the root's elements are checked, since a sub-storage can be there without
    // an item. With items 1 and 3 and an element "Embedding 2", the result is 4.
    for (;;) {
        bool used = false;
        for (POSITION pos = pDoc->GetStartPosition(); pos && !used;) {
            const auto* pItem = dynamic_cast<const COleClientItem*>(pDoc->GetNextItem(pos));
            used = pItem && pItem->m_dwItemNumber == n;
        }
        if (!used && pDoc->GetRootStorage())
            used = pDoc->GetRootStorage()->Stat(QStringLiteral("Embedding %1").arg(n)).has_value();
        if (!used)
            return n;
        ++n;
    }
}

BOOL COleClientItem::CreateCloneFrom(const COleClientItem* pSrcItem)
{
    if (!pSrcItem || (!pSrcItem->m_pStorage && pSrcItem->m_unreadable.isEmpty()))
        return FALSE;
    m_dwVersionTag = pSrcItem->m_dwVersionTag;
    m_dwCachedAspect = pSrcItem->m_dwCachedAspect;
    m_wMoniker = pSrcItem->m_wMoniker;
    m_nDrawAspect = pSrcItem->m_nDrawAspect;
    m_unreadable = pSrcItem->m_unreadable;
    m_pStorage.reset();
    if (pSrcItem->m_pStorage) {
        // A private copy; it joins the document's root when the document is written.
        std::shared_ptr<CStorage> copy = CStorage::CreateTemporary();
        pSrcItem->m_pStorage->CopyTo(*copy);
        m_pStorage = std::move(copy);
    }
    // Numbered after the copy is made, so a failure above leaves no number taken.
    m_dwItemNumber = GetNewItemNumber(GetDocument());
    return TRUE;
}

void COleClientItem::Delete()
{
    COleDocument* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetRootStorage() || !m_pStorage)
        return;
    CStorage* pRoot = pDoc->GetRootStorage();
    const QString name = GetItemName();
    try {
        // Names alone prove nothing: a private copy can share its number with a stranger's
        // element. The element is destroyed only when the root opens it as the very object held
        // here. The item itself keeps m_pStorage.
        if (pRoot->Stat(name) && pRoot->OpenStorage(name) == m_pStorage)
            pRoot->DestroyElement(name);
    } catch (const CException&) {
        // Nothing of ours is there.
    }
}

void COleClientItem::Serialize(CArchive& ar)
{
    CDocItem::Serialize(ar);
    if (ar.IsStoring()) {
        ar << unsigned(m_dwVersionTag) << unsigned(m_dwItemNumber) << unsigned(m_dwCachedAspect) << m_wMoniker
           << unsigned(m_nDrawAspect);
        WriteStorage(ar);
        return;
    }
    unsigned tag = 0, number = 0, cached = 0, drawAspect = 0;
    WORD moniker = 0;
    ar >> tag >> number >> cached >> moniker >> drawAspect;
    m_dwVersionTag = tag;
    m_dwItemNumber = number;
    m_dwCachedAspect = cached;
    m_wMoniker = moniker;
    m_nDrawAspect = drawAspect;
    // Must follow the assignment of the number, from which ReadStorage builds the sub-storage's
    // name.
    ReadStorage(ar);
}

void COleClientItem::ReadStorage(CArchive& ar)
{
    m_pStorage.reset();
    m_unreadable.clear();
    COleDocument* pDoc = OleDocumentOf(ar);
    if (!DocumentStorageArchive::IsMarked(ar)) {
        ReadFlat(ar);
        // Into a compound document the item comes under a number of its own; its storage joins
        // the root when the document is written.
        if (pDoc && pDoc->HasCompoundFile())
            m_dwItemNumber = GetNewItemNumber(pDoc);
        return;
    }
    // Without a root or a matching element the item simply stays without a storage; the load goes
    // on.
    CStorage* pRoot = pDoc ? pDoc->GetRootStorage() : nullptr;
    if (!pRoot)
        return;
    const QString name = GetItemName();
    try {
        const auto element = pRoot->Stat(name);
        if (element && element->type == CStorage::STGTY_STORAGE)
            m_pStorage = pRoot->OpenStorage(name);
    } catch (const CException&) {
        m_pStorage.reset();
    }
}

void COleClientItem::WriteStorage(CArchive& ar)
{
    if (!DocumentStorageArchive::IsMarked(ar)) {
        WriteFlat(ar);
        return;
    }
    // The document being written comes first; the item's own is used when the archive names none.
    COleDocument* pDoc = OleDocumentOf(ar);
    if (!pDoc)
        pDoc = GetDocument();
    if (!pDoc || !m_pStorage)
        return;
    // A document that never had a root gets one now, so that the item has a place in it.
    if (!pDoc->GetRootStorage() && !pDoc->CreateTemporaryRoot())
        return;
    CStorage* pRoot = pDoc->GetRootStorage();
    const QString name = GetItemName();
    const auto element = pRoot->Stat(name);
    if (element && element->type == CStorage::STGTY_STORAGE && pRoot->OpenStorage(name) == m_pStorage)
        return; // already the root's, byte for byte as read
    std::shared_ptr<CStorage> placed = pRoot->CreateStorage(name, true);
    // The member is replaced after the copy succeeds, so a throw leaves the old storage in place.
    // Afterwards the item holds the root's object, and the next save returns early above.
    m_pStorage->CopyTo(*placed);
    m_pStorage = std::move(placed);
}

void COleClientItem::ReadFlat(CArchive& ar)
{
    unsigned nBytes = 0;
    ar >> nBytes;
    // Checked before the buffer is allocated, because the count comes straight from the stream.
    ar.EnsureAvailable(nBytes);
    QByteArray bytes(qsizetype(nBytes), Qt::Uninitialized);
    if (nBytes)
        ar.Read(bytes.data(), nBytes);
    // All the bytes have left the archive by now, so a failed parse does not disturb what is read
    // next.
    try {
        std::unique_ptr<CStorage> root = CStorage::OpenFromBytes(bytes);
        m_pStorage = std::shared_ptr<CStorage>(std::move(root));
    } catch (const CException&) {
        m_unreadable = bytes;
    }
}

void COleClientItem::WriteFlat(CArchive& ar) const
{
    // A storage takes precedence over the unreadable bytes. With neither, a count of 0 is written
    // and nothing after it.
    QByteArray bytes = m_unreadable;
    if (m_pStorage) {
        std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
        m_pStorage->CopyTo(*root);
        bytes = root->SaveToBytes();
    }
    ar << unsigned(bytes.size());
    if (!bytes.isEmpty())
        ar.Write(bytes.constData(), UINT(bytes.size()));
}
