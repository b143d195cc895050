/*
 * Owns a list of items and, for compound files, a root storage that holds the contents stream
 * beside the items' sub-storages. Loading opens the root first and then runs Serialize over the
 * contents stream, so that items can find their sub-storages while being read. Saving runs
 * Serialize into memory, during which items may place storages in the root, then writes the
 * contents stream and sends the root to disk. Documents without the compound flag leave opening
 * and saving to CDocument.
 */
#include "framework/docview/COleDocument.h"

#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/docview/CDocItem.h"
#include "framework/docview/DocumentStorageArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CException.h"
#include "framework/except/COleException.h"
#include "framework/file/CMemFile.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/storage/CStorage.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleDocument::COleDocument() = default;

// The members outlive this body, so the items are deleted while the root still exists.
COleDocument::~COleDocument()
{
    COleDocument::DeleteContents();
}

// ---- items --------------------------------------------------------------------------------------

void COleDocument::AddItem(CDocItem* pItem)
{
    // A second entry for the same item would make DeleteContents delete it twice.
    if (!pItem || std::find(m_items.begin(), m_items.end(), pItem) != m_items.end())
        return;
    // Leaving the former document first keeps one owner per item.
    if (pItem->m_pDocument && pItem->m_pDocument != this)
        pItem->m_pDocument->RemoveItem(pItem);
    m_items.push_back(pItem);
    pItem->m_pDocument = this;
}

// Unlinks without deleting; the item is the caller's from here on.
void COleDocument::RemoveItem(CDocItem* pItem)
{
    auto it = std::find(m_items.begin(), m_items.end(), pItem);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    pItem->m_pDocument = nullptr;
}

// A position is the index of the next item plus one.
POSITION COleDocument::GetStartPosition() const
{
    // The offset of one keeps the first item apart from null, which means the end. Two items give
    // positions 1, 2, then null.
    return m_items.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

CDocItem* COleDocument::GetNextItem(POSITION& rPosition) const
{
    const auto index = std::size_t(reinterpret_cast<std::uintptr_t>(rPosition));
    // A position left beyond the end after removals ends the walk.
    if (index == 0 || index > m_items.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CDocItem* pItem = m_items[index - 1];
    rPosition = index < m_items.size() ? reinterpret_cast<POSITION>(std::uintptr_t(index + 1)) : nullptr;
    return pItem;
}

// ---- storage ------------------------------------------------------------------------------------

void COleDocument::ReleaseRootStorage() { m_lpRootStg.reset(); }

BOOL COleDocument::IsRootReadOnly() const { return m_lpRootStg && m_lpRootStg->IsReadOnly(); }

BOOL COleDocument::CreateTemporaryRoot()
{
    // The old root goes first, so a FALSE result leaves the document with no root.
    ReleaseRootStorage();
    if (Seam<TemporaryStorageFailure>::Get())
        return FALSE;
    try {
        m_lpRootStg = CStorage::CreateTemporary();
    } catch (const CException&) {
        m_lpRootStg.reset();
    }
    return m_lpRootStg != nullptr;
}

void COleDocument::OpenRootStorage(const CString& pathName, bool* pbReadOnly)
{
    bool readOnly = false;
    // Opened into a local: if this throws, the current root and *pbReadOnly are unchanged.
    std::unique_ptr<CStorage> root = CStorage::OpenTransacted(pathName, &readOnly);
    m_lpRootStg = std::move(root);
    if (pbReadOnly)
        *pbReadOnly = readOnly;
}

void COleDocument::LoadFromStorage()
{
    if (!m_lpRootStg)
        return;
    // A missing or empty contents stream is no error; the document just gets no items.
    if (!m_lpRootStg->Stat(QString::fromUtf16(kContentsStream)))
        return;
    const QByteArray bytes = m_lpRootStg->ReadStream(QString::fromUtf16(kContentsStream));
    if (bytes.isEmpty())
        return;
    CMemFile mem(bytes);
    CArchive ar(&mem, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    // The mark has to be in place before Serialize, or items would look for flat bytes in the
    // stream instead of sub-storages in the root.
    const DocumentStorageArchive mark(ar);
    Serialize(ar);
    ar.Close();
}

// ---- life ---------------------------------------------------------------------------------------

void COleDocument::DeleteContents()
{
    while (!m_items.empty()) {
        CDocItem* pItem = m_items.back();
        // Unlinked before the delete, so the item's destructor sees neither a list entry nor a
        // document.
        m_items.pop_back();
        pItem->m_pDocument = nullptr;
        delete pItem;
    }
}

BOOL COleDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (m_bCompoundFile && !CreateTemporaryRoot())
        return FALSE;
    return TRUE;
}

BOOL COleDocument::OnOpenDocument(const CString& pathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnOpenDocument(pathName);
    try {
        DeleteContents();
        ReleaseRootStorage();
        SetModifiedFlag(TRUE);
        OpenRootStorage(pathName, nullptr);
        LoadFromStorage();
    } catch (const CException& e) {
        // The failure may come after some items were added, so a half-read document is emptied
        // again.
        DeleteContents();
        ReleaseRootStorage();
        ReportSaveLoadException(pathName, &e, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

QByteArray COleDocument::StoreToBytes()
{
    CMemFile mem;
    {
        // The inner scope ends the archive before Detach takes the buffer.
        CArchive ar(&mem, CArchive::store);
        ar.m_pDocument = this;
        const DocumentStorageArchive mark(ar);
        Serialize(ar);
        ar.Close();
    }
    return mem.Detach();
}

// The target decides how the root is written: a writable root whose own path is pathName is
// committed; otherwise m_bRemember chooses SaveAs over SaveCopyAs. A read-only root is not
// committed even to its own path.
BOOL COleDocument::OnSaveDocument(const CString& pathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnSaveDocument(pathName);
    try {
        // The stream is built in memory first: a failing Serialize leaves the root untouched.
        const QByteArray bytes = StoreToBytes();
        // Tested after StoreToBytes because an item may have created the root while being written;
        // replacing it would lose the sub-storages placed there.
        if (!m_lpRootStg)
            m_lpRootStg = CStorage::CreateTemporary();
        m_lpRootStg->WriteStream(QString::fromUtf16(kContentsStream), bytes);
        // Commit and SaveAs both write beside the target and rename over it.
        if (!m_lpRootStg->GetPath().isEmpty() && !m_lpRootStg->IsReadOnly() && m_lpRootStg->GetPath() == pathName)
            m_lpRootStg->Commit();
        else if (m_bRemember)
            m_lpRootStg->SaveAs(pathName);
        else
            m_lpRootStg->SaveCopyAs(pathName);
    } catch (const CException& e) {
        ReportSaveLoadException(pathName, &e, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleDocument::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DWORD nCount = 0;
        // This test must match the one in the writing loop, or the count would disagree with the
        // objects that follow.
        for (CDocItem* pItem : m_items)
            if (!pItem->IsBlank())
                ++nCount;
        ar << nCount;
        for (CDocItem* pItem : m_items)
            if (!pItem->IsBlank())
                ar.WriteObject(pItem);
    } else {
        // The check below widens the count before doubling, since 0x80000000 * 2 would wrap to 0
        // in 32 bits and pass.
        DWORD nCount = 0;
        ar >> nCount;
        // Each item takes at least its two-byte tag: a larger count is a damaged stream.
        if (ULONGLONG(nCount) * 2 > ar.GetBytesLeft())
            throw CArchiveException(CArchiveException::endOfFile);
        for (DWORD i = 0; i < nCount; ++i) {
            CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CDocItem));
            // Null entries are skipped, so the list can end up shorter than the count.
            if (!pOb)
                continue;
            // The item has already read itself by now, which is why its storage is looked up
            // through the archive's document.
            AddItem(static_cast<CDocItem*>(pOb));
        }
    }
}
