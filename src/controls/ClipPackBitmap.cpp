/*
 * Fetches BMP pictures as DIB handles, either from a whole file or from an item inside an index
 * and data file pair. The pack loaders only work out the two paths and pass them to
 * LoadBitmapFromPackFiles, which finds the record, checks it against the data file's size and
 * reads that one item. A null handle is the answer to each failed check, so callers cannot tell a
 * missing pack from a bad item.
 */
#include "controls/ClipPackBitmap.h"

#include "settings/ProgramFolders.h"
#include "framework/dib/PackedDib.h"
#include "controls/ClipPackIndex.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Longest item name looked for.
constexpr int kMaxNameLength = 127;
constexpr int kBmpFileHeaderSize = 14;

QString FindFile(const QString& folder, const QString& name)
{
    return ClipPackIndex::PackFile(folder, name);
}

} // namespace

HDIB LoadBitmapFromPackFiles(const QString& indexPath, const QString& dataPath, const QString& name)
{
    // The path tests also cover a pack file that FindFile did not find, since it then gives an
    // empty string.
    if (name.isEmpty() || name.size() > kMaxNameLength || indexPath.isEmpty() || dataPath.isEmpty())
        return nullptr;
    QFile index(indexPath);
    QFile data(dataPath);
    if (!index.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 dataSize = data.size();
    QByteArray records;
    if (dataSize <= 0 || ClipPackIndex::Read(index, &records) != ClipPackIndex::ReadResult::Ok)
        return nullptr;
    // The first equal name decides; an item that does not fit the data file is none.
    const auto record = ClipPackIndex::Find(records, name);
    // Fits runs before the seek and read, so a damaged size field never decides how much is read.
    if (!record || !ClipPackIndex::Fits(*record, dataSize, kBmpFileHeaderSize) || !data.seek(record->offset))
        return nullptr;
    const QByteArray item = data.read(record->size);
    if (item.size() != qint64(record->size) || !item.startsWith("BM"))
        return nullptr;
    return NewDib(PackedDib::FromBmpFile(item));
}

HDIB LoadPackedBitmap(const QString& base, const QString& name)
{
    // The extension is appended, not replaced: base "art/set.v2" looks for "set.v2.BIX" in "art".
    // A base ending in a slash has no pack name and gives null.
    const QFileInfo info(base);
    const QString folder = info.path();
    const QString pack = info.fileName();
    if (pack.isEmpty())
        return nullptr;
    return LoadBitmapFromPackFiles(FindFile(folder, pack + QStringLiteral(".BIX")),
                                   FindFile(folder, pack + QStringLiteral(".BPK")), name.toUpper());
}

HDIB LoadClipBitmap(const QString& name)
{
    const QString upper = name.toUpper();
    // A first folder whose pack lacks the item, or holds one that is refused, also leads on to the
    // second.
    for (const CString* folder : {&g_strLibsDir, &g_strAddInLibsDir}) {
        if (HDIB hDib = LoadBitmapFromPackFiles(FindFile(*folder, QStringLiteral("BMPIDX.DAT")),
                                                FindFile(*folder, QStringLiteral("PACKBMP.DAT")), upper))
            return hDib;
    }
    return nullptr;
}

HDIB ReadDibFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file.size();
    // The size is tested before the read, so an oversized file is never loaded.
    if (size < kBmpFileHeaderSize || size > PackedDib::kMaxBitsBytes + 4096)
        return nullptr;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size || !bytes.startsWith("BM"))
        return nullptr;
    return NewDib(PackedDib::FromBmpFile(bytes));
}
