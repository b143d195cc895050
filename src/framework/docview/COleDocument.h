#pragma once
// A document kept in a compound file: a root storage whose stream "Contents" holds what
// Serialize writes, and a list of CDocItem objects (embedded items) written at the head of it.
//
// New documents get a temporary storage in memory. Opening reads the whole file, read-write
// when it can be written and read-only otherwise. Saving writes "Contents" into the root and
// commits it to the file in one step (written beside the target and renamed over it), so a
// failed save leaves the previous file exactly as it was.
#include "framework/docview/CDocument.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class CDocItem;
class CStorage;

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    static constexpr const char16_t* kContentsStream = u"Contents";

    COleDocument();
    ~COleDocument() override;

    // Open and save go through a root storage (else through the plain file, as CDocument).
    void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
    BOOL HasCompoundFile() const { return m_bCompoundFile; }

    // ---- items ------------------------------------------------------------------------------
    // The document takes the item.
    virtual void AddItem(CDocItem* pItem);
    // The item leaves the list (the caller takes it).
    virtual void RemoveItem(CDocItem* pItem);
    POSITION GetStartPosition() const;
    CDocItem* GetNextItem(POSITION& rPosition) const;
    int GetItemCount() const { return int(m_items.size()); }

    // ---- storage ----------------------------------------------------------------------------
    CStorage* GetRootStorage() const { return m_lpRootStg.get(); }
    // Drops the root storage.
    void ReleaseRootStorage();
    // TRUE when the root was opened read-only (the last OnOpenDocument fell back to reading).
    BOOL IsRootReadOnly() const;
    // Makes a new temporary root; FALSE when that fails.
    BOOL CreateTemporaryRoot();

    // ---- life -------------------------------------------------------------------------------
    // Deletes every item.
    void DeleteContents() override;
    // The framework's new-document step, then a new temporary root storage.
    BOOL OnNewDocument() override;
    // Reads the compound file (read-write, else read-only) and loads "Contents" through
    // Serialize. Errors are reported (with the framework's open-failure message) and give FALSE;
    // the document is emptied then.
    BOOL OnOpenDocument(const CString& pathName) override;
    // Writes "Contents" into the root storage and commits it to pathName atomically.
    BOOL OnSaveDocument(const CString& pathName) override;

    // Writes the DWORD count of the items that are not blank and each such item as an object;
    // reading takes the count and the items back into the list.
    void Serialize(CArchive& ar) override;

    // The seam of a storage that cannot be made: while true, storage creation for a new
    // document fails.
    struct TemporaryStorageFailure { using Value = bool; };

protected:
    // Loads "Contents" of the current root through Serialize (an absent or empty stream reads
    // nothing). Throws the archive, file or storage exception.
    void LoadFromStorage();
    // Opens the root for pathName: sets *pbReadOnly when it fell back to reading. Throws the
    // storage exception.
    void OpenRootStorage(const CString& pathName, bool* pbReadOnly);
    // The "Contents" stream as Serialize stores it now, built in memory. Throws what Serialize
    // throws.
    QByteArray StoreToBytes();

    BOOL m_bCompoundFile = FALSE;
    // OnSaveDocument to another file: with it set the root moves to that file (Save As),
    // otherwise a copy is written and the root stays where it was.
    BOOL m_bRemember = TRUE;
    std::unique_ptr<CStorage> m_lpRootStg;
    std::vector<CDocItem*> m_items;
};
