/*
 * Reads single tables out of a font file or collection without loading the whole file. open()
 * checks the file and parse() records where each face's directory starts; tableRange() then walks
 * one directory on each call and gives a position that read() can fetch from. locate() works the
 * other way round: it asks fontconfig for the files of a family and picks the one whose 'head'
 * table equals the bytes already held. Sizes and offsets from the file are checked against m_size
 * before they are used.
 */
#include "framework/font/FontFile.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A collection lists at most this many faces; more is taken for a damaged header.
constexpr std::uint32_t kMaxFaces = 256;
// A face's table directory holds at most this many tables.
constexpr int kMaxTables = 512;

// Packs four characters with the first in the highest byte, matching the big-endian tags in the
// file: "glyf" becomes 0x676C7966. The cast to uint8_t keeps a negative char from spreading its
// sign into the higher bytes. The string must have at least four characters.
std::uint32_t Tag(const char* tag)
{
    return (std::uint32_t(std::uint8_t(tag[0])) << 24) | (std::uint32_t(std::uint8_t(tag[1])) << 16)
        | (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint32_t(std::uint8_t(tag[3]));
}

bool IsFontVersion(std::uint32_t v)
{
    return v == 0x00010000 || v == Tag("true") || v == Tag("OTTO");
}

} // namespace

FontFile::~FontFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<const FontFile> FontFile::open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // The object owns the descriptor from here, so each early return below closes it through the
    // destructor.
    std::shared_ptr<FontFile> file(new FontFile);
    file->m_fd = fd;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 12)
        return nullptr;
    file->m_size = st.st_size;
    if (!file->parse())
        return nullptr;
    return file;
}

// Returns the bytes of a range, or nothing if the range is not wholly inside the file. The result
// can be shorter than asked when the read fails or the file has shrunk, so callers compare sizes.
// pread leaves the file position alone, which lets threads share one object.
QByteArray FontFile::read(std::int64_t offset, std::int64_t length) const
{
    // The length is compared with the space left, since offset + length could overflow. In a
    // 100-byte file, offset 90 with length 20 fails because 20 > 10.
    if (offset < 0 || length <= 0 || offset > m_size || length > m_size - offset)
        return {};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(m_fd, bytes.data() + done, std::size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

bool FontFile::parse()
{
    const SfntTable header(read(0, 12));
    const std::uint32_t version = header.u32(0);
    // A collection has its face count at byte 8 and the directory offsets from byte 12; a plain
    // font is one face whose directory starts at 0.
    if (version == Tag("ttcf")) {
        const std::uint32_t count = header.u32(8);
        if (count == 0 || count > kMaxFaces)
            return false;
        const SfntTable offsets(read(12, std::int64_t(count) * 4));
        if (!offsets.has(0, std::int64_t(count) * 4))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            m_faceOffsets.push_back(offsets.u32(std::int64_t(i) * 4));
    } else if (IsFontVersion(version)) {
        m_faceOffsets.push_back(0);
    } else {
        return false;
    }
    return true;
}

// Writes the two outputs only when it returns true. The first record with the tag decides: if its
// range leaves the file, the search ends in failure.
bool FontFile::tableRange(int faceIndex, const char* tag, std::int64_t* pOffset, std::int64_t* pLength) const
{
    if (faceIndex < 0 || faceIndex >= faceCount())
        return false;
    const std::int64_t dir = m_faceOffsets[std::size_t(faceIndex)];
    const SfntTable header(read(dir, 12));
    if (!header.has(0, 12) || !IsFontVersion(header.u32(0)))
        return false;
    const int count = header.u16(4);
    if (count > kMaxTables)
        return false;
    const SfntTable records(read(dir + 12, std::int64_t(count) * 16));
    if (!records.has(0, std::int64_t(count) * 16))
        return false;
    const std::uint32_t wanted = Tag(tag);
    for (int i = 0; i < count; ++i) {
        const std::int64_t record = std::int64_t(i) * 16;
        if (records.u32(record) != wanted)
            continue;
        // Offsets count from the start of the file, in a collection too, so `dir` is not added.
        // They are 32-bit values held in 64 bits, which keeps the range test free of wrap-around.
        const std::int64_t offset = records.u32(record + 8);
        const std::int64_t length = records.u32(record + 12);
        if (offset > m_size || length > m_size - offset)
            return false;
        *pOffset = offset;
        *pLength = length;
        return true;
    }
    return false;
}

SfntTable FontFile::table(int faceIndex, const char* tag) const
{
    std::int64_t offset = 0, length = 0;
    if (!tableRange(faceIndex, tag, &offset, &length))
        return {};
    const QByteArray bytes = read(offset, length);
    // A partly read table counts as absent, so callers do not parse a cut-off one.
    return bytes.size() == length ? SfntTable(bytes) : SfntTable();
}

std::shared_ptr<const FontFile> FontFile::locate(const QString& family, const SfntTable& head, int* pFaceIndex)
{
    *pFaceIndex = 0;
    if (family.isEmpty() || head.isEmpty())
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    std::shared_ptr<const FontFile> found;
    if (pattern && objects) {
        const QByteArray name = family.toUtf8();
        // The pattern names the family alone, so the list holds all its styles; comparing the
        // 'head' bytes below singles out the face wanted.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
        for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            // A variable font's named instances carry the instance in the index's upper half.
            index &= 0xFFFF;
            // The path belongs to the font set, so it is used before the set is destroyed. A
            // candidate that does not match is closed when its pointer goes out of scope.
            std::shared_ptr<const FontFile> candidate = open(QFile::decodeName(reinterpret_cast<const char*>(file)));
            if (candidate && candidate->table(index, "head").bytes() == head.bytes()) {
                found = std::move(candidate);
                *pFaceIndex = index;
            }
        }
        if (fonts)
            FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}
