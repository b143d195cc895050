#pragma once
// The index file of a picture pack: 72-byte records one after the other, no header. A record is
// the item's name (32 UTF-16 units, zero-padded; at most 31 characters when written, read up to
// the first zero or all 32 units), the item's offset in the data file and its size in bytes
// (both unsigned 32-bit, little-endian). Trailing bytes short of a whole record are ignored.
//
// Metafile items begin with a 4-byte tag telling their kind; the metafile's bytes follow it.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFileDevice;

class ClipPackIndex {
public:
    static constexpr int kRecordSize = 72;
    static constexpr int kNameUnits = 32;
    static constexpr int kMaxNameLength = kNameUnits - 1;
    // Most index bytes read (about 230,000 items); a longer index is not held in memory.
    static constexpr qint64 kMaxIndexBytes = 16LL * 1024 * 1024;
    // Largest item read into memory.
    static constexpr qint64 kMaxItemBytes = 256LL * 1024 * 1024;

    // Item tags of the metafile packs.
    static constexpr DWORD kTagWmf = 0x78563412;
    static constexpr DWORD kTagEmf = 0x12345678;
    // The tag an item of this name carries: ".WMF" the Windows-metafile tag, ".EMF" the
    // enhanced-metafile one (letter case ignored); 0 for any other name.
    static DWORD TagForName(const QString& name);
    // The metafile bytes of an item (its tag, then the metafile) whose tag suits name; empty
    // when it does not or nothing follows the tag.
    static QByteArray ItemBits(const QByteArray& item, const QString& name);

    struct Record {
        QString name;
        quint32 offset = 0;
        quint32 size = 0;
    };

    enum class ReadResult { Ok, Empty, TooLarge, Failed };
    // The whole records of the open index file, read from its start.
    static ReadResult Read(QFileDevice& index, QByteArray* pRecords);

    // The first record whose name equals name ignoring case.
    static std::optional<Record> Find(const QByteArray& records, const QString& name);
    // The record at position i (no bounds check beyond the records given).
    static Record At(const QByteArray& records, qint64 i);
    static qint64 Count(const QByteArray& records) { return records.size() / kRecordSize; }

    // True when the item lies wholly inside a data file of dataSize bytes and has at least
    // minSize bytes (and at most kMaxItemBytes).
    static bool Fits(const Record& record, qint64 dataSize, qint64 minSize);

    // The 72 bytes of a record; the name must have at most kMaxNameLength units.
    static QByteArray Encode(const QString& name, quint32 offset, quint32 size);

    // The pack file named name (for example "VMMIDX.DAT") inside folder in any letter case, or
    // an empty string.
    static QString PackFile(const QString& folder, const QString& name);
};
