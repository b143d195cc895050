/*
 * Stores each metafile as an immutable byte array in one mutex-guarded table, keyed by a number
 * that callers hold as the handle. New bytes pass the well-formedness walk before they are
 * registered or swapped in; a copy reuses bytes already checked. Readers take a shared pointer
 * under the lock and use the bytes after releasing it, so a delete or replace on another thread
 * cannot free them midway.
 */
#include "framework/dc/EnhMetaFile.h"

#include <QFile>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// Metafile files read by GetEnhMetaFile are limited to this size.
constexpr qint64 kMaxFileBytes = 256LL << 20;

DWORD readDword(const BYTE* p)
{
    // Reads little-endian byte by byte, so neither alignment nor host byte order matters: 20 45 4D
    // 46 gives 0x464D4520, the signature.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

struct EnhMetaFileTable {
    std::mutex mutex;
    std::unordered_map<quintptr, std::shared_ptr<const QByteArray>> files;
    quintptr next = 0x454D; // ids never repeat, so a stale handle stays unknown
};

EnhMetaFileTable& enhMetaFiles()
{
    static EnhMetaFileTable* t = new EnhMetaFileTable; // never destroyed
    return *t;
}

HENHMETAFILE registerEnhMetaFile(QByteArray bytes)
{
    EnhMetaFileTable& t = enhMetaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Incremented before use, so the first id is 0x454E and no early handle can equal null.
    const quintptr id = ++t.next;
    t.files[id] = std::make_shared<const QByteArray>(std::move(bytes));
    return reinterpret_cast<HENHMETAFILE>(id);
}

std::shared_ptr<const QByteArray> lookupEnhMetaFile(HENHMETAFILE hemf)
{
    if (!hemf)
        return nullptr;
    EnhMetaFileTable& t = enhMetaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hemf));
    return it == t.files.end() ? nullptr : it->second;
}

} // namespace

bool IsWellFormedEnhMetaFile(const BYTE* data, std::size_t size)
{
    // The minimum size also makes the fixed reads at offsets 40 and 48 stay in bounds.
    if (!data || size < emf::kMinHeaderBytes)
        return false;
    const DWORD type = readDword(data);
    const DWORD headerBytes = readDword(data + 4);
    if (type != emf::EMR_HEADER || headerBytes < emf::kMinHeaderBytes || headerBytes % 4 != 0 ||
        headerBytes > size || readDword(data + 40) != emf::kSignature)
        return false;
    // Held in 64 bits so that the offset sums below cannot wrap.
    const unsigned long long total = readDword(data + 48);
    if (total > size || total < headerBytes)
        return false;
    unsigned long long at = 0;
    // The walk starts at the header itself. With an 88-byte header and a 20-byte EOF record, total
    // is 108: at goes 0, 88, then 88 + 20 equals 108 and the data passes. The 8-byte minimum
    // guarantees progress, and an EOF before total is rejected.
    while (at + 8 <= total) {
        const unsigned long long recType = readDword(data + at);
        const unsigned long long recBytes = readDword(data + at + 4);
        if (recBytes < 8 || recBytes % 4 != 0 || recBytes > total - at)
            return false;
        if (recType == emf::EMR_EOF)
            return at + recBytes == total;
        at += recBytes;
    }
    return false;
}

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* lpData)
{
    if (!IsWellFormedEnhMetaFile(lpData, nSize))
        return nullptr;
    // Only the metafile's own bytes are kept (the header says how many there are).
    const DWORD total = readDword(lpData + 48);
    return registerEnhMetaFile(QByteArray(reinterpret_cast<const char*>(lpData), qsizetype(total)));
}

UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT nSize, BYTE* lpData)
{
    const std::shared_ptr<const QByteArray> bytes = lookupEnhMetaFile(hemf);
    if (!bytes)
        return 0;
    const UINT size = UINT(bytes->size());
    if (!lpData)
        return size;
    if (nSize < size)
        return 0;
    std::memcpy(lpData, bytes->constData(), size);
    return size;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemfSrc, const QString& fileName)
{
    const std::shared_ptr<const QByteArray> bytes = lookupEnhMetaFile(hemfSrc);
    if (!bytes)
        return nullptr;
    if (!fileName.isEmpty()) {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        // Writes are buffered, so a full disk may show only at the flush. On failure no handle is
        // made, but the truncated or partial file stays.
        const bool ok = f.write(*bytes) == bytes->size() && f.flush();
        f.close();
        if (!ok || f.error() != QFileDevice::NoError)
            return nullptr;
    }
    return registerEnhMetaFile(*bytes);
}

HENHMETAFILE GetEnhMetaFile(const QString& fileName)
{
    QFile f(fileName);
    // The limit is tested before reading, so an oversized file is never loaded.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return nullptr;
    const QByteArray bytes = f.readAll();
    return SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf)
{
    // Must be declared before the lock guard: locals are destroyed in reverse order, so the mutex
    // is released first.
    std::shared_ptr<const QByteArray> keep; // freed outside the lock
    EnhMetaFileTable& t = enhMetaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hemf));
    if (it == t.files.end())
        return FALSE;
    keep = std::move(it->second);
    t.files.erase(it);
    return TRUE;
}

QByteArray EnhMetaFileBits(HENHMETAFILE hemf)
{
    const std::shared_ptr<const QByteArray> bytes = lookupEnhMetaFile(hemf);
    return bytes ? *bytes : QByteArray();
}

BOOL ReplaceEnhMetaFileBits(HENHMETAFILE hemf, const QByteArray& bytes)
{
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.constData());
    if (!IsWellFormedEnhMetaFile(data, std::size_t(bytes.size())))
        return FALSE;
    const DWORD total = readDword(data + 48);
    // Built before the lock is taken, so copying a large metafile does not hold up other threads.
    auto replacement = std::make_shared<const QByteArray>(bytes.left(qsizetype(total)));
    std::shared_ptr<const QByteArray> old; // freed outside the lock
    EnhMetaFileTable& t = enhMetaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hemf));
    if (it == t.files.end())
        return FALSE;
    // Swaps the whole array instead of editing it; readers that already hold the old one keep a
    // consistent snapshot.
    old = std::exchange(it->second, std::move(replacement));
    return TRUE;
}
