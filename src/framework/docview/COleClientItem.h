#pragma once
// An embedded or linked object of another program, as a container keeps it. There is no object
// server on this platform: an item is never run, only kept and shown. What it holds is its
// record (item number, aspects, moniker flag, version tag) and its storage (the streams the
// other program wrote), both kept exactly as read; it offers the cached presentation picture
// that storage carries, so that the container can draw it.
//
// Record, after the CDocItem part: DWORD version tag, DWORD item number, DWORD cached aspect,
// WORD moniker flag, DWORD draw aspect, then the storage: in a compound document (an archive
// marked by DocumentStorageArchive) the sub-storage "Embedding <number>" of the document's root,
// which takes nothing in the archive; elsewhere (the clipboard) a DWORD byte count and a whole
// compound file holding the storage.
//
// A storage that is missing or cannot be read is no error: the item is kept as it is (flat bytes
// that do not parse are written back unchanged) and has no presentation.
#include "framework/core/WinStructs.h"
#include "framework/docview/CDocItem.h"
#include "framework/strings/CString.h"

#include <QByteArray>
#include <memory>

class CArchive;
class CStorage;
class COleDocument;

class COleClientItem : public CDocItem {
    DECLARE_SERIAL(COleClientItem)
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
    // Draw aspects.
    static constexpr DWORD DVASPECT_CONTENT = 1;
    static constexpr DWORD DVASPECT_THUMBNAIL = 2;
    static constexpr DWORD DVASPECT_ICON = 4;
    static constexpr DWORD DVASPECT_DOCPRINT = 8;
    // Clipboard formats a presentation may be in.
    static constexpr DWORD CF_BITMAP_FORMAT = 2;
    static constexpr DWORD CF_METAFILEPICT_FORMAT = 3;
    static constexpr DWORD CF_DIB_FORMAT = 8;
    static constexpr DWORD CF_ENHMETAFILE_FORMAT = 14;

    // A cached presentation: its clipboard format (0 for one named by a string), aspect,
    // extent in HIMETRIC and data (a plain metafile or a packed DIB).
    struct Presentation {
        DWORD format = 0;
        DWORD aspect = 0;
        SIZE extent{0, 0};
        QByteArray data;
    };

    // The item is added to the document when one is given.
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;

    void Serialize(CArchive& ar) override;

    // "Embedding <number>".
    CString GetItemName() const;
    DWORD GetItemNumber() const { return m_dwItemNumber; }
    DWORD GetDrawAspect() const { return m_nDrawAspect; }
    // Loaded when the item has a storage, empty otherwise; never anything more.
    ItemState GetItemState() const { return m_pStorage ? loadedState : emptyState; }
    // Linked items name their source by a moniker stream in their storage.
    BOOL IsLinkedItem() const;

    // The item's storage (null when missing or damaged). The streams are the other program's.
    std::shared_ptr<CStorage> GetStorage() const { return m_pStorage; }
    // Flat bytes read for the item that are no compound file; written back as they are.
    const QByteArray& GetUnreadableBytes() const { return m_unreadable; }

    // The first cached presentation of the draw aspect (else of the content) in a format of
    // a picture: a metafile or a DIB. FALSE when there is none or it is damaged.
    BOOL GetPresentation(Presentation* pPresentation) const;
    // The extent of that presentation; FALSE without one.
    BOOL GetExtent(SIZE* lpSize) const;

    // Makes this item (new, of its own document) a copy of pSrcItem: the record's fields and
    // the storage copied byte for byte, under a new item number of this item's document.
    // FALSE when pSrcItem has nothing to copy.
    BOOL CreateCloneFrom(const COleClientItem* pSrcItem);

    // Drops the item's sub-storage from the document's root, when it is there.
    void Delete();

    // An item number used by no item of pDoc and no element of its root storage.
    static DWORD GetNewItemNumber(const COleDocument* pDoc);

protected:
    void ReadStorage(CArchive& ar);
    void WriteStorage(CArchive& ar);
    void ReadFlat(CArchive& ar);
    void WriteFlat(CArchive& ar) const;

    DWORD m_dwVersionTag = 0;
    DWORD m_dwItemNumber = 0;
    DWORD m_dwCachedAspect = DVASPECT_CONTENT;
    WORD m_wMoniker = 0;
    DWORD m_nDrawAspect = DVASPECT_CONTENT;
    std::shared_ptr<CStorage> m_pStorage;
    QByteArray m_unreadable;
};
