/*
 * Loads bitmaps by name from pairs of index and data files, or from a plain BMP file, and returns
 * each as a new DIB handle. LoadPackedBitmap and LoadClipBitmap only work out which pair to use
 * and upper-case the name; LoadBitmapFromPackFiles then scans the index for the item's offset and
 * size in the data file. Pack items and plain files alike must start with "BM" before
 * PackedDib::FromBmpFile parses them. Failures come back as null, without a reason.
 */
#include "pictures/ClipPackBitmap.h"

#include "app/AppGlobals.h"
#include "framework/dib/PackedDib.h"
#include "framework/paths/DataPath.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Longest item name looked for, and the most index bytes read (about 230,000 items).
constexpr int kMaxNameLength = 127;
constexpr qint64 kMaxIndexBytes = 16LL * 1024 * 1024;
constexpr int kBmpFileHeaderSize = 14;

// The file named name in folder in any letter case; empty when missing.
QString FindFile(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return {};
    return DataPath::FindCaseInsensitive(folder, name);
}

} // namespace

HDIB LoadBitmapFromPackFiles(const QString& indexPath, const QString& dataPath, const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || indexPath.isEmpty() || dataPath.isEmpty())
        return nullptr;
    QFile index(indexPath);
    QFile data(dataPath);
    if (!index.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 indexSize = index.size();
    const qint64 dataSize = data.size();
    if (indexSize < kClipPackRecordSize || indexSize > kMaxIndexBytes || dataSize <= 0)
        return nullptr;
    // Bytes after the last whole record are left out, and the count comes from what was really
    // read, so the loop cannot run past the array.
    const QByteArray records = index.read(indexSize - indexSize % kClipPackRecordSize);
    const qint64 count = records.size() / kClipPackRecordSize;
    for (qint64 i = 0; i < count; ++i) {
        const auto* rec = reinterpret_cast<const uchar*>(records.constData()) + i * kClipPackRecordSize;
        // The name field needs no terminator: at most 32 units.
        char16_t units[32];
        int length = 0;
        for (; length < 32; ++length) {
            units[length] = qFromLittleEndian<quint16>(rec + 2 * length);
            if (units[length] == 0)
                break;
        }
        const QString itemName = QString::fromUtf16(units, length);
        if (QString::compare(itemName, name, Qt::CaseInsensitive) != 0)
            continue;
        // Both 32-bit values are widened to 64 bits so that their sum cannot wrap: offset
        // 0xFFFFFFF0 with size 0x20 gives 0x100000010, which fails the check against the data
        // size, not 0x10, which could pass.
        const qint64 offset = qFromLittleEndian<quint32>(rec + 64);
        const qint64 size = qFromLittleEndian<quint32>(rec + 68);
        // The first equal name decides; an item that does not fit the data file is none.
        if (size < kBmpFileHeaderSize || offset + size > dataSize || !data.seek(offset))
            return nullptr;
        const QByteArray item = data.read(size);
        if (item.size() != size || !item.startsWith("BM"))
            return nullptr;
        return NewDib(PackedDib::FromBmpFile(item));
    }
    return nullptr;
}

HDIB LoadPackedBitmap(const QString& base, const QString& name)
{
    const QFileInfo info(base);
    const QString folder = info.path();
    const QString pack = info.fileName();
    if (pack.isEmpty())
        return nullptr;
    // The extensions are added to the full file name, so base "dir/ABC" looks for ABC.BIX and
    // ABC.BPK in dir. A file that is not found gives an empty path, which the loader rejects.
    return LoadBitmapFromPackFiles(FindFile(folder, pack + QStringLiteral(".BIX")),
                                   FindFile(folder, pack + QStringLiteral(".BPK")), name.toUpper());
}

HDIB LoadClipBitmap(const QString& name)
{
    const QString upper = name.toUpper();
    // The add-in folder is tried whenever the first folder yields no bitmap, which includes an
    // item that is listed there but cannot be read.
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
    if (size < kBmpFileHeaderSize || size > PackedDib::kMaxBitsBytes + 4096)
        return nullptr;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size || !bytes.startsWith("BM"))
        return nullptr;
    return NewDib(PackedDib::FromBmpFile(bytes));
}
