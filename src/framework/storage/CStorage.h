#pragma once
// A compound-file storage held in memory: a root or sub-storage with its streams and
// sub-storages. A root read from disk is transacted: every change stays in memory until
// Commit (or SaveAs) writes the whole tree to a new file beside the target and renames it
// over, so a failed save leaves the previous file exactly as it was.
//
// Names are compared case-insensitively and kept as written; at most 31 UTF-16 units and
// none of '/', '\\', ':' or '!'. Every failure throws COleException with a code from
// StorageErrors.h.
#include "framework/core/WinTypes.h"
#include "framework/storage/StorageErrors.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CStorage {
public:
    using ClassId = std::array<BYTE, 16>; // raw bytes as stored in the directory entry

    enum ElementType : DWORD { STGTY_STORAGE = 1, STGTY_STREAM = 2 };
    struct Element {
        QString name;
        ElementType type = STGTY_STREAM;
        ULONGLONG size = 0; // bytes of a stream; 0 for a storage
    };

    static constexpr int kMaxNameLength = 31;
    // Largest file we read or write, and so the largest stream.
    static constexpr qint64 kMaxFileSize = qint64(1) << 30;

    ~CStorage();
    CStorage(const CStorage&) = delete;
    CStorage& operator=(const CStorage&) = delete;

    // --- Roots -------------------------------------------------------------------------

    // The unnamed storage of a new document: memory only until SaveAs gives it a file.
    static std::unique_ptr<CStorage> CreateTemporary();
    // An empty root that Commit will write to path. Nothing touches the disk yet; fails at
    // once when the folder is missing or cannot be written.
    static std::unique_ptr<CStorage> CreateDocfile(const QString& path);
    // Reads the whole file. Opens read-write when both the file and its folder can be
    // written, otherwise read-only (then *openedReadOnly is set and Commit is refused).
    static std::unique_ptr<CStorage> OpenTransacted(const QString& path, bool* openedReadOnly = nullptr);
    // A root read from bytes in memory (clipboard, tests); it has no file until SaveAs.
    static std::unique_ptr<CStorage> OpenFromBytes(const QByteArray& bytes);

    bool IsRoot() const { return m_root; }
    // A read-only root can still be changed in memory and written elsewhere with SaveAs.
    bool IsReadOnly() const { return m_readOnly; }
    // The file a root commits to; empty for a temporary root and for sub-storages.
    QString GetPath() const { return m_path; }

    // On a root with a file: writes the tree over it (throws STG_E_ACCESSDENIED when read-only).
    // On a temporary root or a sub-storage there is nothing to write: changes already live in
    // the tree, and reach the disk with the root's Commit or SaveAs.
    void Commit();
    // Writes the tree to path; the root then commits there and is no longer read-only.
    void SaveAs(const QString& path);
    // Writes the tree to path and leaves the root bound where it was.
    void SaveCopyAs(const QString& path) const;
    // The tree as compound-file bytes.
    QByteArray SaveToBytes() const;

    // --- Children ----------------------------------------------------------------------

    std::vector<Element> EnumElements() const;
    std::optional<Element> Stat(const QString& name) const;

    // A new sub-storage. An element of that name is replaced when replace is set; otherwise
    // it makes the call fail with STG_E_FILEALREADYEXISTS.
    std::shared_ptr<CStorage> CreateStorage(const QString& name, bool replace = false);
    // An existing sub-storage; STG_E_FILENOTFOUND when there is none of that name.
    std::shared_ptr<CStorage> OpenStorage(const QString& name) const;

    // A stream's bytes; STG_E_FILENOTFOUND when there is no stream of that name.
    QByteArray ReadStream(const QString& name) const;
    // Creates the stream or replaces the element of that name.
    void WriteStream(const QString& name, const QByteArray& bytes);

    void DestroyElement(const QString& name);
    // Renames an element; STG_E_FILEALREADYEXISTS when another element has the new name.
    void RenameElement(const QString& oldName, const QString& newName);

    // Copies every child and the class id into dest: a stream replaces the element of its
    // name, a sub-storage is merged into a sub-storage of its name. Bytes are copied as they
    // are, so an untouched item storage comes out stream for stream identical.
    void CopyTo(CStorage& dest) const;

    ClassId GetClassId() const { return m_clsid; }
    void SetClass(const ClassId& clsid) { m_clsid = clsid; }

    // The seam of a disk that fails: file writes fail once this many bytes have been written
    // (none: writes go through).
    struct WriteFailure { using Value = std::optional<qint64>; };

private:
    friend class COleStreamFile;
    friend class CompoundFileReader;
    friend class CompoundFileWriter;

    struct Child {
        QString name;
        std::shared_ptr<QByteArray> stream;  // set for a stream
        std::shared_ptr<CStorage> storage;   // set for a sub-storage
    };

    CStorage() = default;
    static std::shared_ptr<CStorage> makeChild();
    static void checkName(const QString& name);
    Child* find(const QString& name);
    const Child* find(const QString& name) const;
    void remove(const QString& name);
    Child& place(const QString& name, bool replace);
    // For COleStreamFile: the bytes of an existing stream (null when there is none), or of a
    // new one; keepExisting opens a stream already there instead of replacing it.
    std::shared_ptr<QByteArray> openStreamBytes(const QString& name) const;
    std::shared_ptr<QByteArray> createStreamBytes(const QString& name, bool replace, bool keepExisting);
    std::shared_ptr<CStorage> clone() const;
    void mergeInto(CStorage& dest) const;

    std::vector<Child> m_children;
    ClassId m_clsid{};
    QString m_path;
    bool m_root = false;
    bool m_readOnly = false;
};
