#include "framework/storage/CompoundFileCheck.h"

#include "framework/storage/CStorage.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFFu;
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kDifSect = 0xFFFFFFFCu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;

constexpr qint64 kHeaderSize = 512;
constexpr int kHeaderDifatEntries = 109;
constexpr qint64 kDirEntrySize = 128;

constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

class Bytes {
public:
    explicit Bytes(const QByteArray& b)
        : m_p(reinterpret_cast<const BYTE*>(b.constData())), m_size(b.size()) {}
    qint64 size() const { return m_size; }
    BYTE u8(qint64 off) const { return m_p[off]; }
    quint16 u16(qint64 off) const { return quint16(m_p[off] | (m_p[off + 1] << 8)); }
    quint32 u32(qint64 off) const
    {
        return quint32(m_p[off]) | (quint32(m_p[off + 1]) << 8) | (quint32(m_p[off + 2]) << 16)
            | (quint32(m_p[off + 3]) << 24);
    }

private:
    const BYTE* m_p;
    qint64 m_size;
};

struct Pending {
    quint32 entry;
    int depth;      // recursion depth a reader following the links reaches here
    quint32 parent; // directory entry of the storage this entry belongs to
    int nesting;    // sub-storages above this entry
};

// The entry's name without its terminator, or nothing when the stored name is malformed.
std::optional<QString> entryName(const Bytes& b, qint64 off)
{
    const quint16 nameBytes = b.u16(off + 0x40);
    if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0)
        return std::nullopt;
    const int units = nameBytes / 2;
    std::vector<char16_t> name(size_t(units - 1));
    for (int i = 0; i < units; ++i) {
        const quint16 u = b.u16(off + 2 * i);
        if ((i == units - 1) != (u == 0))
            return std::nullopt; // missing terminator or an embedded one
        if (i < units - 1)
            name[size_t(i)] = char16_t(u);
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t u = name[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF)
                return std::nullopt;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

} // namespace

SCODE CompoundFileCheck::Check(const QByteArray& bytes)
{
    const Bytes b(bytes);
    const qint64 size = b.size();

    if (size < qint64(sizeof kSignature)
        || std::memcmp(bytes.constData(), kSignature, sizeof kSignature) != 0)
        return STG_E_FILEALREADYEXISTS;
    if (size > CStorage::kMaxFileSize)
        return STG_E_DOCFILETOOLARGE;
    if (size < kHeaderSize)
        return STG_E_INVALIDHEADER;

    // Header: little-endian, 512- or 4096-byte sectors, 64-byte mini sectors, 4096-byte cutoff.
    const quint16 sectorShift = b.u16(0x1E);
    if (b.u16(0x1C) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || b.u16(0x20) != 6
        || b.u32(0x38) != 4096)
        return STG_E_INVALIDHEADER;

    const qint64 ss = qint64(1) << sectorShift;
    const qint64 perSector = ss / 4;
    // Sector s starts at (s + 1) * ss; the header fills the first sector. A partial last
    // sector still counts, as stream data may end inside it.
    const qint64 nSectors = size > ss ? (size - ss + ss - 1) / ss : 0;
    if (nSectors == 0)
        return STG_E_DOCFILECORRUPT;
    auto wholeSector = [&](quint32 s) { return qint64(s) < nSectors && (qint64(s) + 2) * ss <= size; };
    auto sectorOffset = [&](quint32 s) { return (qint64(s) + 1) * ss; };

    // FAT sectors: the first 109 are listed in the header, the rest in the DIFAT chain.
    const quint32 numFat = b.u32(0x2C);
    if (numFat == 0 || qint64(numFat) > nSectors)
        return STG_E_DOCFILECORRUPT;
    const qint64 fatEntries = qint64(numFat) * perSector;
    // A FAT describes the file's sectors; allow generous slack, but not tables that only a
    // damaged header would ask for.
    if (fatEntries > 2 * nSectors + 2 * perSector)
        return STG_E_DOCFILECORRUPT;

    std::vector<quint32> fatSectors;
    fatSectors.reserve(numFat);
    for (int i = 0; i < kHeaderDifatEntries && fatSectors.size() < numFat; ++i)
        fatSectors.push_back(b.u32(0x4C + 4 * i));
    quint32 difSector = b.u32(0x44);
    const quint32 difCount = b.u32(0x48);
    quint32 difSteps = 0;
    while (fatSectors.size() < numFat) {
        // Every step adds perSector - 1 entries, so this ends after numFat / 127 steps at most.
        if (!wholeSector(difSector) || ++difSteps > difCount)
            return STG_E_DOCFILECORRUPT;
        const qint64 off = sectorOffset(difSector);
        for (qint64 i = 0; i < perSector - 1 && fatSectors.size() < numFat; ++i)
            fatSectors.push_back(b.u32(off + 4 * i));
        difSector = b.u32(off + 4 * (perSector - 1));
    }

    std::vector<quint32> fat(size_t(fatEntries), kFreeSect);
    for (size_t k = 0; k < fatSectors.size(); ++k) {
        const quint32 s = fatSectors[k];
        if (s == kFreeSect)
            continue; // an unused slot stands for a table of free sectors
        if (!wholeSector(s))
            return STG_E_DOCFILECORRUPT;
        const qint64 off = sectorOffset(s);
        for (qint64 i = 0; i < perSector; ++i) {
            const quint32 v = b.u32(off + 4 * i);
            if (v >= quint32(fatEntries) && v < kDifSect)
                return STG_E_DOCFILECORRUPT;
            fat[size_t(k * perSector + i)] = v;
        }
    }

    // The directory's sector chain, which must end properly and never loop.
    std::vector<quint32> dirSectors;
    {
        std::vector<bool> seen(fat.size(), false);
        quint32 s = b.u32(0x30);
        while (s != kEndOfChain) {
            if (s >= fat.size() || !wholeSector(s) || seen[s])
                return STG_E_DOCFILECORRUPT;
            seen[s] = true;
            dirSectors.push_back(s);
            s = fat[s];
        }
    }
    if (dirSectors.empty())
        return STG_E_DOCFILECORRUPT;
    const qint64 entriesPerSector = ss / kDirEntrySize;
    const qint64 dirEntries = qint64(dirSectors.size()) * entriesPerSector;
    auto entryOffset = [&](quint32 e) {
        return sectorOffset(dirSectors[size_t(e / entriesPerSector)]) + (e % entriesPerSector) * kDirEntrySize;
    };

    // Every entry reachable from the root, each exactly once.
    QSet<quint32> visited;
    QSet<std::pair<quint32, QString>> names;
    qint64 streamBytes = 0;
    std::vector<Pending> stack{{0, 1, kNoStream, 0}};
    while (!stack.empty()) {
        const Pending it = stack.back();
        stack.pop_back();
        if (qint64(it.entry) >= dirEntries || visited.contains(it.entry))
            return STG_E_DOCFILECORRUPT;
        visited.insert(it.entry);
        if (visited.size() > kMaxEntries || it.depth > kMaxTreeDepth)
            return STG_E_DOCFILETOOLARGE;

        const qint64 off = entryOffset(it.entry);
        const BYTE type = b.u8(off + 0x42);
        const quint32 left = b.u32(off + 0x44);
        const quint32 right = b.u32(off + 0x48);
        const quint32 child = b.u32(off + 0x4C);
        const quint32 sizeLow = b.u32(off + 0x78);
        const quint32 sizeHigh = b.u32(off + 0x7C);

        if (it.entry == 0) {
            if (type != kTypeRoot || left != kNoStream || right != kNoStream)
                return STG_E_DOCFILECORRUPT;
        } else {
            if (type != kTypeStorage && type != kTypeStream)
                return STG_E_DOCFILECORRUPT;
            const std::optional<QString> name = entryName(b, off);
            if (!name)
                return STG_E_DOCFILECORRUPT;
            const auto key = std::make_pair(it.parent, name->toCaseFolded());
            if (names.contains(key))
                return STG_E_DOCFILECORRUPT;
            names.insert(key);
        }

        if (type == kTypeStream || type == kTypeRoot) {
            // A stream's bytes (the root's: the mini stream) lie inside the file.
            if (ss == 4096 && sizeHigh != 0)
                return STG_E_DOCFILECORRUPT;
            if (qint64(sizeLow) > size)
                return STG_E_DOCFILECORRUPT;
        }
        if (type == kTypeStream) {
            // Streams never share sectors, so together they fit in the file too.
            streamBytes += sizeLow;
            if (streamBytes > size)
                return STG_E_DOCFILECORRUPT;
            if (child != kNoStream)
                return STG_E_DOCFILECORRUPT;
        }

        if (left != kNoStream)
            stack.push_back({left, it.depth + 1, it.parent, it.nesting});
        if (right != kNoStream)
            stack.push_back({right, it.depth + 1, it.parent, it.nesting});
        if (type != kTypeStream && child != kNoStream) {
            const int nesting = it.entry == 0 ? 0 : it.nesting + 1;
            if (nesting > kMaxNesting)
                return STG_E_DOCFILETOOLARGE;
            stack.push_back({child, it.depth + 1, it.entry, nesting});
        }
    }
    return kOk;
}
