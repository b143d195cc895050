#pragma once
// Marks the archive that carries a compound document's "Contents" stream while it is read or
// written. Embedded items serialised through a marked archive keep their data in sub-storages
// of the document's root storage; through any other archive (the clipboard, a copy in memory)
// an item carries its data inside the archive itself.
class CArchive;

class DocumentStorageArchive {
public:
    explicit DocumentStorageArchive(const CArchive& ar);
    ~DocumentStorageArchive();
    DocumentStorageArchive(const DocumentStorageArchive&) = delete;
    DocumentStorageArchive& operator=(const DocumentStorageArchive&) = delete;

    // Whether ar is marked on this thread.
    static bool IsMarked(const CArchive& ar);

private:
    const CArchive* m_pArchive;
    const DocumentStorageArchive* m_pPrevious;
};
