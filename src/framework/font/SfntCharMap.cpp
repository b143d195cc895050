/*
 * Turns character codes into glyph indexes with a font's 'cmap' table. The constructor ranks the
 * subtables and keeps only the offset, format and symbol flag of the best one. After that
 * glyphIndex() passes a code to lookup(), which branches on the format; formats 4 and 12 use a
 * binary search over sorted ranges. Nothing is unpacked or cached, so a lookup changes no state.
 */
#include "framework/font/SfntCharMap.h"

#include <algorithm>

namespace {

// How much a subtable is preferred: full Unicode first, then the BMP, then symbol maps.
int subtableRank(std::uint16_t platform, std::uint16_t encoding, std::uint16_t format)
{
    // Platform 0 is Unicode itself; platform 3 is Windows, where encoding 1 is the BMP and 10 the
    // full range.
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (format == 12 && unicode)
        return 10;
    if (format == 4 && unicode)
        return 8;
    if (format == 4 && platform == 3 && encoding == 0)
        return 6;
    if ((format == 0 || format == 6) && unicode)
        return 4;
    return 0;
}

} // namespace

SfntCharMap::SfntCharMap(SfntTable cmap) : m_table(std::move(cmap))
{
    const std::uint16_t count = m_table.u16(2);
    int bestRank = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t rec = 4 + std::int64_t(i) * 8;
        if (!m_table.has(rec, 8))
            break;
        const std::uint16_t platform = m_table.u16(rec);
        const std::uint16_t encoding = m_table.u16(rec + 2);
        const std::int64_t offset = m_table.u32(rec + 4);
        if (!m_table.has(offset, 8))
            continue;
        const std::uint16_t format = m_table.u16(offset);
        const int rank = subtableRank(platform, encoding, format);
        // Strictly greater, so the first of two equally ranked subtables wins and one of rank 0 is
        // never chosen.
        if (rank > bestRank) {
            bestRank = rank;
            m_offset = offset;
            m_format = format;
            m_symbol = platform == 3 && encoding == 0;
        }
    }
    // Format 4 needs a 14-byte header, a 2-byte pad and four arrays with 2 bytes per segment: for
    // 3 segments, 16 + 8 * 3 = 40 bytes. A table too short for that leaves the map invalid.
    if (m_format == 4 && !m_table.has(m_offset, 16 + 4 * std::int64_t(m_table.u16(m_offset + 6) / 2) * 2))
        m_format = 0;
}

std::uint32_t SfntCharMap::glyphIndex(char32_t codePoint) const
{
    if (m_format == 0)
        return 0;
    std::uint32_t g = lookup(codePoint);
    // Symbol fonts map their characters into the private area at U+F000.
    if (g == 0 && m_symbol && codePoint < 0x100)
        g = lookup(0xF000 + codePoint);
    return g;
}

std::uint32_t SfntCharMap::lookup(char32_t c) const
{
    switch (m_format) {
    case 0:
        return c < 256 ? m_table.u8(m_offset + 6 + c) : 0;
    case 6: {
        const std::uint32_t first = m_table.u16(m_offset + 6);
        const std::uint32_t entries = m_table.u16(m_offset + 8);
        if (c < first || c - first >= entries)
            return 0;
        return m_table.u16(m_offset + 10 + 2 * std::int64_t(c - first));
    }
    case 4:
        return lookupFormat4(c);
    case 12:
        return lookupFormat12(c);
    default:
        return 0;
    }
}

std::uint32_t SfntCharMap::lookupFormat4(char32_t c) const
{
    if (c > 0xFFFF)
        return 0;
    const std::int64_t segCount = m_table.u16(m_offset + 6) / 2;
    const std::int64_t ends = m_offset + 14;
    // The extra 2 steps over the reserved word between the end codes and the start codes.
    const std::int64_t starts = ends + 2 * segCount + 2;
    const std::int64_t deltas = starts + 2 * segCount;
    const std::int64_t rangeOffsets = deltas + 2 * segCount;
    // First segment whose end code is at or above c.
    std::int64_t lo = 0, hi = segCount;
    while (lo < hi) {
        const std::int64_t mid = (lo + hi) / 2;
        if (m_table.u16(ends + 2 * mid) < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= segCount)
        return 0;
    const std::uint32_t start = m_table.u16(starts + 2 * lo);
    if (c < start)
        return 0;
    const std::uint16_t delta = m_table.u16(deltas + 2 * lo);
    const std::int64_t rangeOffsetAt = rangeOffsets + 2 * lo;
    const std::uint16_t rangeOffset = m_table.u16(rangeOffsetAt);
    // The sum wraps at 16 bits, which is how a delta can lower a code: 0x41 + 0xFFE3 gives 0x24.
    if (rangeOffset == 0)
        return std::uint16_t(c + delta);
    // The glyph id array is addressed from the range offset's own position; a read past
    // the table's end gives 0. The subtable's 16-bit length field is not trusted, since
    // large maps overflow it.
    const std::uint16_t g = m_table.u16(rangeOffsetAt + rangeOffset + 2 * std::int64_t(c - start));
    // 0 in the array already means no glyph, so the delta must not turn it into another one.
    return g == 0 ? 0 : std::uint16_t(g + delta);
}

std::uint32_t SfntCharMap::lookupFormat12(char32_t c) const
{
    const std::int64_t groups = m_offset + 16;
    // A group is 12 bytes: first code, last code, first glyph. A declared count beyond what the
    // table can hold is cut down, so the search stays inside it.
    const std::int64_t room = std::max<std::int64_t>(0, (m_table.size() - groups) / 12);
    const std::int64_t count = std::min<std::int64_t>(m_table.u32(m_offset + 12), room);
    std::int64_t lo = 0, hi = count;
    while (lo < hi) {
        const std::int64_t mid = (lo + hi) / 2;
        if (m_table.u32(groups + 12 * mid + 4) < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= count)
        return 0;
    const std::int64_t g = groups + 12 * lo;
    const std::uint32_t start = m_table.u32(g);
    if (c < start)
        return 0;
    // Glyphs run in step with the codes: a group from 0x1F600 with first glyph 500 gives 502 for
    // 0x1F602.
    return m_table.u32(g + 8) + (c - start);
}
