/*
 * Decodes glyph outlines from 'glyf' data into lists of contours. readOutline() sets up the
 * budgets and calls readGlyph(), which finds the glyph's bytes through loca and hands them to
 * readSimple() or readComposite(); the latter calls readGlyph() again for each component, then
 * transforms and places the result. The point and component budgets are passed by reference
 * through the whole recursion, so they limit the complete glyph and not one level of it. A failure
 * at any depth fails the entire outline.
 */
#include "framework/font/TrueTypeGlyphReader.h"

#include <algorithm>

namespace {

// Simple-glyph point flags.
constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
constexpr std::uint8_t kRepeat = 0x08;
// This bit has two meanings. With the short bit set it is the sign of a one-byte delta (set means
// plus); without it, set means the coordinate equals the previous one and takes no bytes, and
// clear means a signed 16-bit delta follows.
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;

// Composite-glyph component flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kArgsAreXY = 0x0002;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;
constexpr std::uint16_t kScaledOffset = 0x0800;
constexpr std::uint16_t kUnscaledOffset = 0x1000;

// Signed fixed point with 14 fraction bits: 0x4000 is 1.0, 0x2000 is 0.5 and 0xC000 is -1.0.
double f2dot14(std::int16_t v) { return double(v) / 16384.0; }

} // namespace

TrueTypeGlyphReader::TrueTypeGlyphReader(const SfntTable& head, const SfntTable& maxp, SfntTable loca,
                                         SfntTable glyf)
    : TrueTypeGlyphReader(head, maxp, std::move(loca), glyf.size(),
                          [bytes = glyf.bytes()](std::int64_t offset, std::int64_t length) {
                              // A view without a copy. The lambda's own QByteArray keeps the data
                              // alive, so a returned view must not outlive the reader's callback.
                              return QByteArray::fromRawData(bytes.constData() + offset, qsizetype(length));
                          })
{
}

TrueTypeGlyphReader::TrueTypeGlyphReader(const SfntTable& head, const SfntTable& maxp, SfntTable loca,
                                         std::int64_t glyfSize, GlyphBytes glyf)
    : m_loca(std::move(loca)), m_glyf(std::move(glyf)), m_glyfSize(glyfSize)
{
    // Returning early leaves the glyph count at 0, so isValid() is false and glyphRange() refuses
    // all indexes.
    if (!head.has(0, 54) || !maxp.has(0, 6) || m_glyfSize <= 0 || !m_glyf)
        return;
    m_longOffsets = head.s16(50) != 0;
    const int declared = maxp.u16(4);
    // loca holds one entry more than there are glyphs; trust only what it can hold.
    const std::int64_t entries = m_loca.size() / (m_longOffsets ? 4 : 2);
    // The smaller of the two counts: a short-format loca of 202 bytes has 101 entries and so at
    // most 100 glyphs, whatever maxp declares. An empty loca gives -1, which is raised to 0.
    m_glyphCount = int(std::clamp<std::int64_t>(entries - 1, 0, declared));
}

bool TrueTypeGlyphReader::glyphRange(std::uint32_t glyph, std::int64_t& offset, std::int64_t& length) const
{
    // Passing this test also means that entry glyph + 1, which marks the end, exists in loca.
    if (glyph >= std::uint32_t(m_glyphCount))
        return false;
    std::int64_t start, end;
    if (m_longOffsets) {
        start = m_loca.u32(std::int64_t(glyph) * 4);
        end = m_loca.u32(std::int64_t(glyph) * 4 + 4);
    } else {
        // The short format stores offsets halved, so a stored 150 means byte 300.
        start = std::int64_t(m_loca.u16(std::int64_t(glyph) * 2)) * 2;
        end = std::int64_t(m_loca.u16(std::int64_t(glyph) * 2 + 2)) * 2;
    }
    if (end < start || end > m_glyfSize)
        return false;
    offset = start;
    length = end - start;
    return true;
}

bool TrueTypeGlyphReader::readOutline(std::uint32_t glyph, std::vector<OutlineContour>& contours) const
{
    contours.clear();
    int pointBudget = kMaxPoints;
    int componentBudget = kMaxComponents;
    if (readGlyph(glyph, 0, contours, pointBudget, componentBudget))
        return true;
    // Components read before the failure may already be in the list; the caller gets none of them.
    contours.clear();
    return false;
}

bool TrueTypeGlyphReader::readGlyph(std::uint32_t glyph, int depth, std::vector<OutlineContour>& contours,
                                    int& pointBudget, int& componentBudget) const
{
    std::int64_t offset = 0, length = 0;
    if (!glyphRange(glyph, offset, length))
        return false;
    if (length == 0)
        return true; // no outline, such as a space
    // The header takes 10 bytes: the contour count and four bounding-box values, which are not
    // used here.
    if (length < 10)
        return false;
    // The glyph's own bytes; the offsets below are within them.
    const SfntTable g(m_glyf(offset, length));
    // The callback may deliver fewer bytes than asked for when reading fails.
    if (g.size() != length)
        return false;
    const int contourCount = g.s16(0);
    if (contourCount > 0)
        return readSimple(g, contourCount, contours, pointBudget);
    if (contourCount < 0) {
        // The requested glyph has depth 0, so composites are expanded at depths 0 to 7 and refused
        // at 8. This also ends a composite that contains itself.
        if (depth >= kMaxCompositeDepth)
            return false;
        return readComposite(g, depth, contours, pointBudget, componentBudget);
    }
    return true;
}

bool TrueTypeGlyphReader::readSimple(const SfntTable& g, int contourCount, std::vector<OutlineContour>& contours,
                                     int& pointBudget) const
{
    const std::int64_t end = g.size();
    const std::int64_t endPts = 10;
    if (endPts + 2 * std::int64_t(contourCount) + 2 > end)
        return false;
    std::vector<int> lastPoint(static_cast<std::size_t>(contourCount), 0);
    int previous = -1;
    for (int i = 0; i < contourCount; ++i) {
        const int e = g.u16(endPts + 2 * i);
        // End indexes may not go down. Equal ones are accepted and make a contour without points,
        // which is dropped when the contours are cut.
        if (e < previous)
            return false;
        lastPoint[std::size_t(i)] = e;
        previous = e;
    }
    // The last end index fixes the number of points: ends 3 and 7 mean 8 points in two contours of
    // 4.
    const int pointCount = previous + 1;
    if (pointCount > pointBudget)
        return false;
    pointBudget -= pointCount;

    const std::int64_t instructionLength = g.u16(endPts + 2 * std::int64_t(contourCount));
    // Hinting instructions are skipped; the flags start right after them.
    std::int64_t p = endPts + 2 * std::int64_t(contourCount) + 2 + instructionLength;
    if (p > end)
        return false;

    std::vector<std::uint8_t> flags(static_cast<std::size_t>(pointCount), 0);
    // Flags are run-length packed: a flag with the repeat bit and a following count of 3 covers 4
    // points. A run longer than the remaining points is cut off.
    for (int i = 0; i < pointCount;) {
        if (p >= end)
            return false;
        const std::uint8_t f = g.u8(p++);
        flags[std::size_t(i++)] = f;
        if (f & kRepeat) {
            if (p >= end)
                return false;
            int repeat = g.u8(p++);
            while (repeat-- > 0 && i < pointCount)
                flags[std::size_t(i++)] = f;
        }
    }

    std::vector<OutlinePoint> points(static_cast<std::size_t>(pointCount));
    // Coordinates are stored as differences, so value carries the running sum across all contours.
    // All x values come first, then all y values.
    int value = 0;
    for (int i = 0; i < pointCount; ++i) {
        const std::uint8_t f = flags[std::size_t(i)];
        if (f & kXShort) {
            if (p + 1 > end)
                return false;
            const int d = g.u8(p++);
            value += (f & kXSameOrPositive) ? d : -d;
        } else if (!(f & kXSameOrPositive)) {
            if (p + 2 > end)
                return false;
            value += g.s16(p);
            p += 2;
        }
        points[std::size_t(i)].x = value;
        points[std::size_t(i)].onCurve = (f & kOnCurve) != 0;
    }
    // The sum starts again from 0 for y, while p carries on from where the x data ended.
    value = 0;
    for (int i = 0; i < pointCount; ++i) {
        const std::uint8_t f = flags[std::size_t(i)];
        if (f & kYShort) {
            if (p + 1 > end)
                return false;
            const int d = g.u8(p++);
            value += (f & kYSameOrPositive) ? d : -d;
        } else if (!(f & kYSameOrPositive)) {
            if (p + 2 > end)
                return false;
            value += g.s16(p);
            p += 2;
        }
        points[std::size_t(i)].y = value;
    }

    int first = 0;
    for (int i = 0; i < contourCount; ++i) {
        const int last = lastPoint[std::size_t(i)];
        if (last >= first)
            contours.emplace_back(points.begin() + first, points.begin() + last + 1);
        first = last + 1;
    }
    return true;
}

bool TrueTypeGlyphReader::readComposite(const SfntTable& g, int depth, std::vector<OutlineContour>& contours,
                                        int& pointBudget, int& componentBudget) const
{
    const std::int64_t end = g.size();
    // Point matching counts arg1 from here, so it refers to this glyph's own points as placed so
    // far.
    const std::size_t firstContour = contours.size();
    std::int64_t p = 10;
    std::uint16_t flags = 0;
    do {
        // Each component costs one unit of the shared budget, which bounds glyphs that fan out
        // widely without being deeply nested.
        if (--componentBudget < 0 || p + 4 > end)
            return false;
        flags = g.u16(p);
        const std::uint32_t component = g.u16(p + 2);
        p += 4;
        int arg1 = 0, arg2 = 0;
        if (flags & kArgsAreWords) {
            if (p + 4 > end)
                return false;
            // Offsets are signed, point numbers are not; the same bytes are read differently for
            // the two uses.
            arg1 = (flags & kArgsAreXY) ? g.s16(p) : g.u16(p);
            arg2 = (flags & kArgsAreXY) ? g.s16(p + 2) : g.u16(p + 2);
            p += 4;
        } else {
            if (p + 2 > end)
                return false;
            arg1 = (flags & kArgsAreXY) ? g.s8(p) : g.u8(p);
            arg2 = (flags & kArgsAreXY) ? g.s8(p + 1) : g.u8(p + 1);
            p += 2;
        }
        // x' = a x + c y, y' = b x + d y
        double a = 1, b = 0, c = 0, d = 1;
        // At most one form of scale is read, the first whose flag is set; without any, the matrix
        // stays the identity.
        if (flags & kHaveScale) {
            if (p + 2 > end)
                return false;
            a = d = f2dot14(g.s16(p));
            p += 2;
        } else if (flags & kHaveXYScale) {
            if (p + 4 > end)
                return false;
            a = f2dot14(g.s16(p));
            d = f2dot14(g.s16(p + 2));
            p += 4;
        } else if (flags & kHaveTwoByTwo) {
            if (p + 8 > end)
                return false;
            a = f2dot14(g.s16(p));
            b = f2dot14(g.s16(p + 2));
            c = f2dot14(g.s16(p + 4));
            d = f2dot14(g.s16(p + 6));
            p += 8;
        }

        // A separate list, so the matrix touches this component only. Nested components arrive in
        // it already placed, which makes the transforms compound from the inside out.
        std::vector<OutlineContour> part;
        if (!readGlyph(component, depth + 1, part, pointBudget, componentBudget))
            return false;
        for (OutlineContour& contour : part)
            for (OutlinePoint& pt : contour) {
                const double x = pt.x, y = pt.y;
                pt.x = a * x + c * y;
                pt.y = b * x + d * y;
            }

        double dx = 0, dy = 0;
        if (flags & kArgsAreXY) {
            dx = arg1;
            dy = arg2;
            if ((flags & kScaledOffset) && !(flags & kUnscaledOffset)) {
                // The offset goes through the matrix too: with a scale of 0.5, an offset of (100,
                // 40) moves the part by (50, 20). If both offset flags are set, the unscaled form
                // wins.
                dx = a * arg1 + c * arg2;
                dy = b * arg1 + d * arg2;
            }
        } else {
            // Point matching: the component's point arg2 lands on the glyph's point arg1.
            const OutlinePoint* anchor = nullptr;
            // The index counts through the contours in order: with contours of 4 and 5 points,
            // index 6 becomes point 2 of the second one.
            int index = arg1;
            for (std::size_t i = firstContour; i < contours.size() && !anchor; ++i) {
                if (index < int(contours[i].size()))
                    anchor = &contours[i][std::size_t(index)];
                else
                    index -= int(contours[i].size());
            }
            const OutlinePoint* moved = nullptr;
            index = arg2;
            for (std::size_t i = 0; i < part.size() && !moved; ++i) {
                if (index < int(part[i].size()))
                    moved = &part[i][std::size_t(index)];
                else
                    index -= int(part[i].size());
            }
            if (!anchor || !moved)
                return false;
            // Both points are taken after scaling and before the shift. The pointers must not be
            // used once contours are added below, since the list may reallocate.
            dx = anchor->x - moved->x;
            dy = anchor->y - moved->y;
        }
        for (OutlineContour& contour : part) {
            for (OutlinePoint& pt : contour) {
                pt.x += dx;
                pt.y += dy;
            }
            contours.push_back(std::move(contour));
        }
    } while (flags & kMoreComponents);
    return true;
}
