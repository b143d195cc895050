/*
 * Reads, searches and writes the fixed-size records that locate items in a pack's data file. Read
 * loads the records into one byte array, Find walks it through At, and Fits must approve a record
 * before its offset and size are used. ItemBits works later, on the item's own bytes, and strips
 * the tag that TagForName expects. Numbers are converted from little-endian explicitly, so the
 * host's byte order does not matter.
 */
#include "controls/ClipPackIndex.h"

#include "framework/paths/DataPath.h"

#include <QFileDevice>
#include <QtEndian>

#include <algorithm>
#include <new>

ClipPackIndex::ReadResult ClipPackIndex::Read(QFileDevice& index, QByteArray* pRecords)
{
    pRecords->clear();
    const qint64 size = index.size();
    if (size > kMaxIndexBytes)
        return ReadResult::TooLarge;
    // Rounds down to whole records: 150 bytes give 144, which is two records. Under 72 bytes
    // nothing is left and the result is Empty.
    const qint64 whole = size - size % kRecordSize;
    if (whole <= 0)
        return ReadResult::Empty;
    if (!index.seek(0))
        return ReadResult::Failed;
    try {
        *pRecords = index.read(whole);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as TooLarge, so the exception does not reach the
        // caller.
        pRecords->clear();
        return ReadResult::TooLarge;
    }
    if (pRecords->size() != whole) {
        pRecords->clear();
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

ClipPackIndex::Record ClipPackIndex::At(const QByteArray& records, qint64 i)
{
    // The caller must keep i below Count(records), because the pointer is formed without a check.
    const auto* rec = reinterpret_cast<const uchar*>(records.constData()) + i * kRecordSize;
    // The name field needs no terminator: at most 32 units.
    char16_t units[kNameUnits];
    int length = 0;
    for (; length < kNameUnits; ++length) {
        units[length] = qFromLittleEndian<quint16>(rec + 2 * length);
        if (units[length] == 0)
            break;
    }
    Record r;
    r.name = QString::fromUtf16(units, length);
    r.offset = qFromLittleEndian<quint32>(rec + 64);
    r.size = qFromLittleEndian<quint32>(rec + 68);
    return r;
}

std::optional<ClipPackIndex::Record> ClipPackIndex::Find(const QByteArray& records, const QString& name)
{
    // A record holds at most 32 units, so a longer name cannot match and the scan is spared.
    if (name.isEmpty() || name.size() > kNameUnits)
        return std::nullopt;
    const qint64 count = Count(records);
    for (qint64 i = 0; i < count; ++i) {
        Record r = At(records, i);
        if (QString::compare(r.name, name, Qt::CaseInsensitive) == 0)
            return r;
    }
    return std::nullopt;
}

bool ClipPackIndex::Fits(const Record& record, qint64 dataSize, qint64 minSize)
{
    const qint64 size = record.size;
    // The sum is made in 64 bits: offset 4294967295 with size 100 would wrap to 99 in 32 bits and
    // seem to fit.
    return size >= minSize && size <= kMaxItemBytes && qint64(record.offset) + size <= dataSize;
}

QByteArray ClipPackIndex::Encode(const QString& name, quint32 offset, quint32 size)
{
    QByteArray rec(kRecordSize, '\0');
    auto* p = reinterpret_cast<uchar*>(rec.data());
    // Copying at most 31 units into the zero-filled record leaves a zero after the name; a longer
    // name is cut.
    const qsizetype units = std::min<qsizetype>(name.size(), kMaxNameLength);
    for (qsizetype i = 0; i < units; ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), p + 2 * i);
    qToLittleEndian<quint32>(offset, p + 64);
    qToLittleEndian<quint32>(size, p + 68);
    return rec;
}

QString ClipPackIndex::PackFile(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return {};
    return DataPath::FindCaseInsensitive(folder, name);
}

DWORD ClipPackIndex::TagForName(const QString& name)
{
    const QString extension = name.right(4);
    if (extension.compare(QLatin1String(".WMF"), Qt::CaseInsensitive) == 0)
        return kTagWmf;
    if (extension.compare(QLatin1String(".EMF"), Qt::CaseInsensitive) == 0)
        return kTagEmf;
    return 0;
}

QByteArray ClipPackIndex::ItemBits(const QByteArray& item, const QString& name)
{
    const DWORD wanted = TagForName(name);
    // The length test comes before the tag is read, so four bytes are there to read. For "a.wmf"
    // the item must begin with the bytes 12 34 56 78 (hex).
    if (wanted == 0 || item.size() <= 4 || qFromLittleEndian<quint32>(item.constData()) != wanted)
        return QByteArray();
    return item.mid(4);
}
