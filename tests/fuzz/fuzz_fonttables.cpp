// Feeds arbitrary bytes to our TrueType table readers, as a font file (a table directory,
// or a collection's first font) and as single tables: the metrics ('head', 'hhea',
// 'OS/2', 'post'), the character map, the glyph outlines ('loca', 'glyf'), the native
// outline form the outlines are written in, and emboldening of what was read.
#include "framework/font/FontFace.h"
#include "framework/font/GlyphEmboldener.h"
#include "framework/font/NativeGlyphOutline.h"
#include "framework/font/SfntCharMap.h"
#include "framework/font/TrueTypeGlyphReader.h"

#include <QByteArray>
#include <QPainterPath>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Tables of the font whose directory starts at `at`; a damaged entry is skipped.
std::map<std::string, SfntTable> splitTables(const QByteArray& file, std::int64_t at)
{
    // The directory is a 12-byte header with the table count at byte 4, then 16-byte entries: tag,
    // checksum, offset, length. With the header at 0, entry 2 starts at 12 + 2 * 16 = 44.
    std::map<std::string, SfntTable> tables;
    const SfntTable all(file);
    if (!all.has(at, 12))
        return tables;
    const int count = all.u16(at + 4);
    for (int i = 0; i < count; ++i) {
        const std::int64_t entry = at + 12 + std::int64_t(i) * 16;
        // Entries lie at rising positions, so once one runs past the end the later ones do too. A
        // bad table range below spoils only its own entry, so there the loop goes on.
        if (!all.has(entry, 16))
            break;
        const std::uint32_t tag = all.u32(entry);
        // Offsets count from the start of the file, not from the directory, also in a collection.
        // They are held in 64 bits so that adding two large 32-bit values cannot wrap.
        const std::int64_t offset = all.u32(entry + 8), length = all.u32(entry + 12);
        if (!all.has(offset, length))
            continue;
        const std::string name{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        // When a tag occurs twice, emplace keeps the first table.
        tables.emplace(name, SfntTable(file.mid(qsizetype(offset), qsizetype(length))));
    }
    return tables;
}

SfntTable tableOf(const std::map<std::string, SfntTable>& tables, const char* tag)
{
    // A missing table becomes a default SfntTable, so the readers are also run with tables absent.
    const auto it = tables.find(tag);
    return it == tables.end() ? SfntTable() : it->second;
}

void checkFinite(const std::vector<OutlineContour>& contours)
{
    for (const OutlineContour& c : contours)
        for (const OutlinePoint& p : c)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                std::abort();
}

void exerciseOutline(const NativeGlyphOutline& outline)
{
    (void)outline.toPath();
    (void)outline.toCubic().toPath();
    if (!outline.isWritable())
        return;
    // What is written reads back as the same outline.
    QByteArray bytes(qsizetype(outline.byteSize()), '\0');
    // An outline of zero bytes has nothing to write, but must still be accepted by fromBytes
    // below.
    if (!bytes.isEmpty())
        outline.write(bytes.data());
    NativeGlyphOutline again;
    if (!NativeGlyphOutline::fromBytes(bytes.constData(), std::size_t(bytes.size()), again))
        std::abort();
    // Only the polygon count and the byte size are compared, not the points themselves.
    if (again.polygons().size() != outline.polygons().size() || again.byteSize() != outline.byteSize())
        std::abort();
}

void exerciseFont(const std::map<std::string, SfntTable>& tables, const QByteArray& input)
{
    const SfntTable head = tableOf(tables, "head"), hhea = tableOf(tables, "hhea");
    FontFace::Metrics metrics;
    if (FontFace::readMetrics(head, hhea, tableOf(tables, "OS/2"), tableOf(tables, "post"), metrics)) {
        if (metrics.unitsPerEm < 16 || metrics.unitsPerEm > 16384)
            std::abort();
    }

    const SfntCharMap charMap(tableOf(tables, "cmap"));
    std::vector<std::uint32_t> glyphs;
    // These include the ends of the ranges: U+FFFF is the last 16-bit code, U+10FFFF the last
    // Unicode one, and 0x110000 lies just past it. The glyph numbers found are not judged here but
    // tried on the outline reader below.
    for (char32_t c : {U'\0', U' ', U'A', U'z', U'\x4E2D', U'\xFFFF', U'\x20000', U'\x10FFFF', U'\x110000'})
        glyphs.push_back(charMap.glyphIndex(c));
    // The input also picks characters, as big-endian pairs: bytes 4E 2D ask for U+4E2D. At most 32
    // pairs are used, and an odd last byte is left out.
    for (qsizetype i = 0; i + 1 < input.size() && i < 64; i += 2)
        glyphs.push_back(charMap.glyphIndex(char32_t((std::uint8_t(input[i]) << 8) | std::uint8_t(input[i + 1]))));

    const TrueTypeGlyphReader reader(head, tableOf(tables, "maxp"), tableOf(tables, "loca"), tableOf(tables, "glyf"));
    if (!reader.isValid())
        return;
    for (std::uint32_t g = 0; g < 64; ++g)
        glyphs.push_back(g);
    // The first index past the end and the largest possible one must both be refused; the loop
    // aborts if either gives an outline.
    glyphs.push_back(std::uint32_t(reader.glyphCount()));
    glyphs.push_back(0xFFFFFFFFu);
    for (std::uint32_t g : glyphs) {
        std::vector<OutlineContour> contours;
        if (!reader.readOutline(g, contours))
            continue;
        if (g >= std::uint32_t(reader.glyphCount()))
            std::abort();
        std::size_t points = 0;
        for (const OutlineContour& c : contours)
            points += c.size();
        if (points > std::size_t(TrueTypeGlyphReader::kMaxPoints))
            std::abort();
        checkFinite(contours);
        // The outline is taken before the contours are emboldened in place, so the path emboldened
        // further down starts from the original shape.
        const NativeGlyphOutline outline = NativeGlyphOutline::fromQuadratic(contours);
        exerciseOutline(outline);
        GlyphEmboldener::embolden(contours, 40);
        checkFinite(contours);
        const QPainterPath bold = GlyphEmboldener::embolden(outline.toPath(), 40);
        // Emboldening may move points but must not add or drop path elements.
        if (bold.elementCount() != outline.toPath().elementCount())
            std::abort();
        exerciseOutline(NativeGlyphOutline::fromQuadratic(contours));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // 0x74746366 spells "ttcf", the tag that opens a collection. The offset of its first font
    // stands at byte 12, after the tag, the version and the font count. Other input has its
    // directory at 0.
    const SfntTable file(input);
    // A collection: the first font's directory.
    const std::int64_t at = file.u32(0) == 0x74746366u ? std::int64_t(file.u32(12)) : 0;
    exerciseFont(splitTables(input, at), input);

    // The whole input as one table of each kind.
    std::map<std::string, SfntTable> single;
    // No "maxp", "loca" or "glyf" is given, so the glyph reader gets default tables in this pass.
    for (const char* tag : {"cmap", "head", "hhea", "OS/2", "post"})
        single.emplace(tag, SfntTable(input));
    exerciseFont(single, input);

    // And as a native outline.
    NativeGlyphOutline outline;
    if (NativeGlyphOutline::fromBytes(data, size, outline))
        exerciseOutline(outline);
    return 0;
}
