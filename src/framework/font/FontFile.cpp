#include "framework/font/FontFile.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// A collection lists at most this many faces; more is taken for a damaged header.
constexpr std::uint32_t kMaxFaces = 256;
// A face's table directory holds at most this many tables.
constexpr int kMaxTables = 512;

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
    if (m_data)
        munmap(const_cast<char*>(m_data), std::size_t(m_size));
}

std::shared_ptr<const FontFile> FontFile::open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    void* p = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 12)
        p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return nullptr;
    std::shared_ptr<FontFile> file(new FontFile);
    file->m_data = static_cast<const char*>(p);
    file->m_size = st.st_size;
    if (!file->parse())
        return nullptr;
    return file;
}

bool FontFile::parse()
{
    const SfntTable whole(QByteArray::fromRawData(m_data, qsizetype(m_size)));
    const std::uint32_t version = whole.u32(0);
    if (version == Tag("ttcf")) {
        const std::uint32_t count = whole.u32(8);
        if (count == 0 || count > kMaxFaces || !whole.has(12, std::int64_t(count) * 4))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            m_faceOffsets.push_back(whole.u32(12 + std::int64_t(i) * 4));
    } else if (IsFontVersion(version)) {
        m_faceOffsets.push_back(0);
    } else {
        return false;
    }
    return true;
}

SfntTable FontFile::table(int faceIndex, const char* tag) const
{
    if (faceIndex < 0 || faceIndex >= faceCount())
        return {};
    const SfntTable whole(QByteArray::fromRawData(m_data, qsizetype(m_size)));
    const std::int64_t dir = m_faceOffsets[std::size_t(faceIndex)];
    if (!whole.has(dir, 12) || !IsFontVersion(whole.u32(dir)))
        return {};
    const int count = whole.u16(dir + 4);
    if (count > kMaxTables || !whole.has(dir + 12, std::int64_t(count) * 16))
        return {};
    const std::uint32_t wanted = Tag(tag);
    for (int i = 0; i < count; ++i) {
        const std::int64_t record = dir + 12 + std::int64_t(i) * 16;
        if (whole.u32(record) != wanted)
            continue;
        const std::int64_t offset = whole.u32(record + 8);
        const std::int64_t length = whole.u32(record + 12);
        if (!whole.has(offset, length))
            return {};
        return SfntTable(QByteArray::fromRawData(m_data + offset, qsizetype(length)));
    }
    return {};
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
