// The font-table readers and the native outline form, on hand-built tables: character
// maps, face metrics, simple and composite glyphs, damaged data, the record grouping and
// bytes of the native outline, and emboldening of outlines.
#include "framework/font/FontFace.h"
#include "framework/font/GlyphEmboldener.h"
#include "framework/font/NativeGlyphOutline.h"
#include "framework/font/SfntCharMap.h"
#include "framework/font/TrueTypeGlyphReader.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Big-endian byte writer for building tables.
struct Bytes {
    // The calls append here and return the object, so a table can be written as one chain in field
    // order.
    QByteArray data;
    Bytes& u8(int v)
    {
        data.append(char(v & 0xFF));
        return *this;
    }
    // Only the low 16 bits are written, so a negative number comes out in two's complement: -50
    // becomes FF CE.
    Bytes& u16(int v) { return u8(v >> 8).u8(v); }
    Bytes& u32(std::uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    qsizetype size() const { return data.size(); }
    // Glyphs are padded to a multiple of 4 bytes. The short loca form stores offsets divided by 2,
    // so a glyph of odd length could not be followed by another one.
    void pad4()
    {
        while (data.size() % 4)
            u8(0);
    }
};

// Format 4: A..C -> 10..12 by delta; U+4E00..U+4E02 -> 20, 0, 22 through the glyph array.
QByteArray format4Subtable()
{
    Bytes b;
    // The fields are format, length (filled in at the end), language, twice the segment count, and
    // three search helpers. Three segments give 6, and the helpers follow from that: 4, 1 and 2.
    b.u16(4).u16(0).u16(0).u16(6).u16(4).u16(1).u16(2);
    b.u16(0x43).u16(0x4E02).u16(0xFFFF); // end codes
    b.u16(0);
    b.u16(0x41).u16(0x4E00).u16(0xFFFF); // start codes
    // Deltas are added modulo 65536. For 'A', 10 - 0x41 is stored as 0xFFC9, and 0x41 + 0xFFC9 =
    // 0x1000A, which leaves glyph 10. The last segment turns 0xFFFF into 0 the same way.
    b.u16((10 - 0x41) & 0xFFFF).u16(0).u16(1); // deltas
    // A range offset counts from its own position. The second one lies at byte 36 of the subtable,
    // so 4 leads to byte 40, where the glyph array starts.
    b.u16(0).u16(4).u16(0);                     // range offsets: the second points at the array
    b.u16(20).u16(0).u16(22);                   // glyph array
    QByteArray d = b.data;
    // The length is known only now: 46 bytes, written high byte first at offset 2.
    d[2] = char(d.size() >> 8);
    d[3] = char(d.size() & 0xFF);
    return d;
}

// Format 12: 'A' -> 7 and U+20000..U+20002 -> 100..102.
QByteArray format12Subtable()
{
    Bytes b;
    // The length is 16 bytes of header plus two groups of 12. Each group gives its first code,
    // last code and first glyph, so U+20001 is 100 + 1.
    b.u16(12).u16(0).u32(16 + 24).u32(0).u32(2);
    b.u32(0x41).u32(0x41).u32(7);
    b.u32(0x20000).u32(0x20002).u32(100);
    return b.data;
}

// Builds the whole 'cmap': a 4-byte header, an 8-byte record for each subtable, then the subtables
// in the same order. Offsets count from the start of the table; with two subtables the first lies
// at 4 + 16 = 20 and a 46-byte one there puts the second at 66.
QByteArray cmapWith(const QList<std::tuple<int, int, QByteArray>>& subtables)
{
    Bytes b;
    b.u16(0).u16(int(subtables.size()));
    std::uint32_t offset = 4 + 8 * std::uint32_t(subtables.size());
    for (const auto& [platform, encoding, data] : subtables) {
        b.u16(platform).u16(encoding).u32(offset);
        offset += std::uint32_t(data.size());
    }
    for (const auto& s : subtables)
        b.data.append(std::get<2>(s));
    return b.data;
}

} // namespace

TEST(SfntCharMap, Format4MapsByDeltaAndByGlyphArray)
{
    const SfntCharMap map(SfntTable(cmapWith({{3, 1, format4Subtable()}})));
    ASSERT_TRUE(map.isValid());
    EXPECT_EQ(map.format(), 4);
    struct Case {
        char32_t c;
        std::uint32_t glyph;
    };
    // The cases stand on both sides of the segment borders. U+4E01 lies inside a segment, but its
    // glyph array entry is 0, which means no glyph. 0x20000 does not fit the 16-bit codes of this
    // format.
    const Case cases[] = {{0x40, 0},    {0x41, 10},    {0x43, 12},     {0x44, 0},      {0x4E00, 20},
                          {0x4E01, 0},  {0x4E02, 22},  {0x4E03, 0},    {0xFFFF, 0},    {0x20000, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(map.glyphIndex(k.c), k.glyph) << std::hex << std::uint32_t(k.c);
}

// The two subtables disagree on purpose. 'A' is glyph 10 in format 4 and 7 in format 12, so 7
// shows which one was used although format 4 is listed first. 'B' exists only in format 4, and its
// 0 shows that the reader does not fall back to the other subtable.
TEST(SfntCharMap, PrefersTheFullUnicodeSubtable)
{
    const SfntCharMap map(SfntTable(cmapWith({{3, 1, format4Subtable()}, {3, 10, format12Subtable()}})));
    EXPECT_EQ(map.format(), 12);
    EXPECT_EQ(map.glyphIndex(0x41), 7u);
    EXPECT_EQ(map.glyphIndex(0x20001), 101u);
    EXPECT_EQ(map.glyphIndex(0x20003), 0u);
    EXPECT_EQ(map.glyphIndex(0x42), 0u);
}

// Encoding 0 of platform 3 marks a symbol font, whose codes lie at 0xF000 and up. The code 0x41 is
// not in the table itself; it must be found as 0xF041, and both must give glyph 5.
TEST(SfntCharMap, SymbolMapsAreReachedFromTheLowCodes)
{
    Bytes b;
    b.u16(4).u16(0).u16(0).u16(4).u16(2).u16(0).u16(2);
    b.u16(0xF041).u16(0xFFFF).u16(0);
    b.u16(0xF041).u16(0xFFFF);
    b.u16((5 - 0xF041) & 0xFFFF).u16(1);
    b.u16(0).u16(0);
    const SfntCharMap map(SfntTable(cmapWith({{3, 0, b.data}})));
    ASSERT_TRUE(map.isSymbol());
    EXPECT_EQ(map.glyphIndex(0x41), 5u);
    EXPECT_EQ(map.glyphIndex(0xF041), 5u);
}

TEST(SfntCharMap, DamagedTablesReadNothingOutside)
{
    // Cut at every length, and with offsets and counts pointing far outside.
    const QByteArray full = cmapWith({{3, 1, format4Subtable()}, {3, 10, format12Subtable()}});
    for (qsizetype n = 0; n < full.size(); ++n) {
        const SfntCharMap map(SfntTable(full.left(n)));
        // The four codes take different ways through the tables: by delta, by glyph array, by a
        // format 12 group, and through the closing segment. The results are not compared, since a
        // cut table may still answer; what counts is that the lookups stay inside the data.
        for (char32_t c : {U'A', U'\x4E02', U'\x20001', U'\xFFFF'})
            (void)map.glyphIndex(c);
    }
    QByteArray hugeGroups = cmapWith({{3, 10, format12Subtable()}});
    // The subtable starts at 4 + 8 = 12 and its group count 12 bytes further on. The count becomes
    // 0x7F000002 while two groups are present, and multiplied by 12 it would not fit 32 bits. The
    // groups that do exist must still be found.
    hugeGroups[4 + 8 + 12] = char(0x7F); // the group count's high byte
    const SfntCharMap groups{SfntTable(hugeGroups)};
    EXPECT_EQ(groups.glyphIndex(0x41), 7u);
    EXPECT_EQ(groups.glyphIndex(0x30000), 0u);

    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        QByteArray noise = full;
        for (int k = 0; k < 6; ++k)
            noise[qsizetype(random() % std::uint32_t(noise.size()))] = char(random());
        const SfntCharMap map{SfntTable(noise)};
        for (char32_t c = 0x3F; c < 0x48; ++c)
            (void)map.glyphIndex(c);
        (void)map.glyphIndex(0x4E01);
        (void)map.glyphIndex(0x20002);
    }
}

namespace {

// Coordinates are whole font units, and `on` tells an on-curve point from a control point.
struct P {
    int x, y;
    bool on;
};

// A simple glyph, coordinates encoded the compact way a font compiler writes them.
QByteArray simpleGlyph(const std::vector<std::vector<P>>& contours)
{
    std::vector<P> all;
    Bytes b;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    b.u16(int(contours.size())).u16(xMin).u16(yMin).u16(xMax).u16(yMax);
    // Contours are stored by the index of their last point, counted over the whole glyph. Starting
    // from -1, contours of 4 and 6 points give 3 and 9.
    int last = -1;
    for (const auto& c : contours) {
        last += int(c.size());
        b.u16(last);
        all.insert(all.end(), c.begin(), c.end());
    }
    b.u16(0); // no instructions
    std::vector<int> flags;
    Bytes xs, ys;
    // Coordinates are stored as steps from the previous point, beginning at the origin. The
    // previous point is carried over from one contour to the next and must not be reset between
    // them.
    int px = 0, py = 0;
    for (const P& p : all) {
        int f = p.on ? 1 : 0;
        const int dx = p.x - px, dy = p.y - py;
        // Bit 0x10 has two meanings. Without 0x02 it says that x does not change and no byte
        // follows; with 0x02 it gives the sign of a one-byte step. A step of 100 is thus flagged
        // 0x12 and stored as 100, -100 is flagged 0x02 and also stored as 100, and 700 needs a
        // signed word with neither bit set.
        if (dx == 0)
            f |= 0x10;
        else if (dx > -256 && dx < 256) {
            f |= 0x02 | (dx > 0 ? 0x10 : 0);
            xs.u8(std::abs(dx));
        } else
            xs.u16(dx & 0xFFFF);
        // The same scheme for y, with 0x04 for a one-byte step and 0x20 for unchanged or positive.
        if (dy == 0)
            f |= 0x20;
        else if (dy > -256 && dy < 256) {
            f |= 0x04 | (dy > 0 ? 0x20 : 0);
            ys.u8(std::abs(dy));
        } else
            ys.u16(dy & 0xFFFF);
        flags.push_back(f);
        px = p.x;
        py = p.y;
    }
    // Equal flags in a row are written once with bit 0x08 and a count of the further repeats, so a
    // run of 3 is followed by the byte 2. The limit of 255 keeps that count within one byte.
    for (std::size_t i = 0; i < flags.size();) {
        std::size_t run = 1;
        while (i + run < flags.size() && flags[i + run] == flags[i] && run < 255)
            ++run;
        if (run > 1) {
            b.u8(flags[i] | 0x08).u8(int(run - 1));
        } else {
            b.u8(flags[i]);
        }
        i += run;
    }
    // The order is fixed by the format: flags first, then all x steps, then all y steps. This is
    // why the steps were collected in separate buffers.
    b.data.append(xs.data).append(ys.data);
    b.pad4();
    return b.data;
}

// With `xy` set, the two arguments are an offset. Otherwise they are point numbers: `arg1` among
// the points placed so far, `arg2` in the new component, and the component is moved so that the
// two meet.
struct Component {
    int glyph;
    int arg1, arg2;
    bool xy = true;
    double scale = 1.0; // uniform scale when not 1
};

QByteArray compositeGlyph(const std::vector<Component>& parts)
{
    Bytes b;
    // A contour count of -1 marks a composite glyph; the four zeros stand in the bounding box.
    b.u16(0xFFFF).u16(0).u16(0).u16(0).u16(0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Component& c = parts[i];
        int flags = 0x0001; // word arguments
        if (c.xy)
            flags |= 0x0002;
        if (c.scale != 1.0)
            flags |= 0x0008;
        // This bit says that another component follows, so it must be absent on the last one or
        // the reader would go on into the padding.
        if (i + 1 < parts.size())
            flags |= 0x0020;
        b.u16(flags).u16(c.glyph).u16(c.arg1 & 0xFFFF).u16(c.arg2 & 0xFFFF);
        // The scale is a fixed-point number with 14 fraction bits: 0.5 is written as 8192.
        if (c.scale != 1.0)
            b.u16(int(c.scale * 16384) & 0xFFFF);
    }
    b.pad4();
    return b.data;
}

struct Font {
    SfntTable head, maxp, loca, glyf;
};

// Lays the glyphs one after another in 'glyf' and records where each starts in 'loca'. An empty
// array gives two equal offsets in a row, which is how an empty glyph is expressed. The short form
// holds half the offset, so it needs glyphs of even length.
Font fontOf(const std::vector<QByteArray>& glyphs, bool longOffsets)
{
    Bytes head;
    for (int i = 0; i < 54; ++i)
        head.u8(0);
    // Both patches set one byte of a big-endian word: 0x04 at offset 18 makes 0x0400, and offset
    // 51 is the low byte of the field that selects the loca form.
    head.data[18] = char(0x04); // 1024 units per em
    head.data[51] = char(longOffsets ? 1 : 0);
    Bytes maxp;
    maxp.u32(0x00005000).u16(int(glyphs.size()));
    Bytes loca, glyf;
    for (const QByteArray& g : glyphs) {
        longOffsets ? loca.u32(std::uint32_t(glyf.size())) : loca.u16(int(glyf.size() / 2));
        glyf.data.append(g);
    }
    // One entry more than there are glyphs: the last glyph's length is the difference between this
    // end offset and its start.
    longOffsets ? loca.u32(std::uint32_t(glyf.size())) : loca.u16(int(glyf.size() / 2));
    return {SfntTable(head.data), SfntTable(maxp.data), SfntTable(loca.data), SfntTable(glyf.data)};
}

TrueTypeGlyphReader readerOf(const Font& f)
{
    return TrueTypeGlyphReader(f.head, f.maxp, f.loca, f.glyf);
}

// Contour borders are lost and coordinates rounded to whole units, so a test that cares about the
// grouping has to check the contour sizes itself.
std::vector<P> flatten(const std::vector<OutlineContour>& contours)
{
    std::vector<P> out;
    for (const auto& c : contours)
        for (const OutlinePoint& p : c)
            out.push_back({int(std::lround(p.x)), int(std::lround(p.y)), p.onCurve});
    return out;
}

bool samePoints(const std::vector<P>& a, const std::vector<P>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].on != b[i].on)
            return false;
    return true;
}

// The second contour has two control points in a row, ends on a control point, and mixes negative
// and positive steps of one and two bytes.
const std::vector<std::vector<P>> kSquareAndCurve = {
    {{0, 0, true}, {0, 700, true}, {700, 700, true}, {700, 0, true}},
    {{100, 100, true}, {100, 400, false}, {400, 400, false}, {400, 100, true}, {-300, 50, true}, {1000, -20, false}},
};

} // namespace

TEST(TrueTypeGlyphReader, SimpleGlyphsInBothLocaForms)
{
    for (bool longOffsets : {false, true}) {
        const Font font = fontOf({QByteArray(), simpleGlyph(kSquareAndCurve)}, longOffsets);
        const TrueTypeGlyphReader reader = readerOf(font);
        ASSERT_EQ(reader.glyphCount(), 2);
        std::vector<OutlineContour> contours;
        ASSERT_TRUE(reader.readOutline(0, contours)) << "an empty glyph is valid";
        EXPECT_TRUE(contours.empty());
        ASSERT_TRUE(reader.readOutline(1, contours));
        ASSERT_EQ(contours.size(), 2u);
        EXPECT_EQ(contours[0].size(), 4u);
        std::vector<P> want;
        for (const auto& c : kSquareAndCurve)
            want.insert(want.end(), c.begin(), c.end());
        EXPECT_TRUE(samePoints(flatten(contours), want));
        // The font has two glyphs, so 2 is the first index outside.
        EXPECT_FALSE(reader.readOutline(2, contours)) << "index past the glyph count";
    }
}

// Glyph 0 is the square that both composites use. In glyph 1 its second copy is halved first and
// then moved by the unscaled offset: (700, 700) becomes (350, 350) and then (1350, 300).
TEST(TrueTypeGlyphReader, CompositesPlaceScaleAndMatchPoints)
{
    const QByteArray square = simpleGlyph({kSquareAndCurve[0]});
    const Font font = fontOf({square,
                              compositeGlyph({{0, 0, 0}, {0, 1000, -50, true, 0.5}}),
                              // second square's point 0 onto the first's point 2
                              compositeGlyph({{0, 0, 0}, {0, 2, 0, false}})},
                             false);
    const TrueTypeGlyphReader reader = readerOf(font);
    std::vector<OutlineContour> contours;
    ASSERT_TRUE(reader.readOutline(1, contours));
    EXPECT_TRUE(samePoints(flatten(contours), {{0, 0, true},
                                               {0, 700, true},
                                               {700, 700, true},
                                               {700, 0, true},
                                               {1000, -50, true},
                                               {1000, 300, true},
                                               {1350, 300, true},
                                               {1350, -50, true}}));
    ASSERT_TRUE(reader.readOutline(2, contours));
    const std::vector<P> pts = flatten(contours);
    ASSERT_EQ(pts.size(), 8u);
    // Point 2 of the first square is (700, 700) and point 0 of the second is the origin, so the
    // second square moves by (700, 700). Its own point 2 then has x = 1400.
    EXPECT_EQ(pts[4].x, 700);
    EXPECT_EQ(pts[4].y, 700);
    EXPECT_EQ(pts[6].x, 1400);
}

TEST(TrueTypeGlyphReader, RefusesDamagedGlyphsWithoutReadingOutside)
{
    const QByteArray good = simpleGlyph(kSquareAndCurve);
    // A composite that contains itself, and one whose matched point does not exist.
    const Font loops = fontOf({compositeGlyph({{0, 0, 0}}), compositeGlyph({{0, 0, 0}, {0, 99, 0, false}})}, true);
    std::vector<OutlineContour> contours;
    // Glyph 0 names itself as its component, so following it without a limit would never end.
    EXPECT_FALSE(readerOf(loops).readOutline(0, contours));
    EXPECT_FALSE(readerOf(loops).readOutline(1, contours));

    // Every truncation of the glyph data is refused.
    for (qsizetype n = 1; n < good.size() - 3; ++n) {
        Font cut = fontOf({good.left(n)}, true);
        EXPECT_FALSE(readerOf(cut).readOutline(0, contours)) << n;
    }

    // loca pointing past glyf, or backwards.
    Font bad = fontOf({good}, true);
    QByteArray loca = bad.loca.bytes();
    // In the long form, bytes 4 to 7 hold the end of glyph 0. Its low byte goes from 48 to 240,
    // while 'glyf' has only 48 bytes.
    loca[7] = char(0xF0);
    bad.loca = SfntTable(loca);
    EXPECT_FALSE(readerOf(bad).readOutline(0, contours));
    Font backwards = fontOf({good, good}, true);
    QByteArray loca2 = backwards.loca.bytes();
    // The offsets 0, 48, 96 become 0, 96, 48, so glyph 1 would start at 96 and end at 48. Taken as
    // an unsigned length, the difference would be huge.
    std::swap(loca2[7], loca2[11]);
    backwards.loca = SfntTable(loca2);
    EXPECT_FALSE(readerOf(backwards).readOutline(1, contours));

    // Random damage never reads outside the tables (the sanitizers watch this).
    std::mt19937 random(99);
    // The middle glyph is built from glyph 0, so damage to the first glyph is also met while
    // reading a composite. Results are ignored because some damage leaves a readable glyph.
    const Font base = fontOf({good, compositeGlyph({{0, 10, 10}, {0, 5, 5, true, 2.0}}), good}, false);
    for (int round = 0; round < 500; ++round) {
        QByteArray glyf = base.glyf.bytes();
        for (int k = 0; k < 4; ++k)
            glyf[qsizetype(random() % std::uint32_t(glyf.size()))] = char(random());
        const TrueTypeGlyphReader reader(base.head, base.maxp, base.loca, SfntTable(glyf));
        for (std::uint32_t g = 0; g < 3; ++g)
            (void)reader.readOutline(g, contours);
    }
}

// The short 'loca' has two entries, which is enough for one glyph. The claimed 60000 must be cut
// down to that, or index 500 would be looked up far behind the table.
TEST(TrueTypeGlyphReader, MaxpCannotClaimMoreGlyphsThanLocaHolds)
{
    Font font = fontOf({simpleGlyph(kSquareAndCurve)}, false);
    Bytes maxp;
    maxp.u32(0x00005000).u16(60000);
    font.maxp = SfntTable(maxp.data);
    const TrueTypeGlyphReader reader = readerOf(font);
    EXPECT_EQ(reader.glyphCount(), 1);
    std::vector<OutlineContour> contours;
    EXPECT_FALSE(reader.readOutline(500, contours));
}

namespace {

struct Rec {
    WORD type;
    std::vector<QPointF> points;
};

OutlineContour contourOf(const std::vector<P>& pts)
{
    OutlineContour c;
    for (const P& p : pts)
        c.push_back({double(p.x), double(p.y), p.on});
    return c;
}

} // namespace

TEST(NativeGlyphOutline, GroupsQuadraticContoursAsWindowsDoes)
{
    struct Case {
        const char* name;
        std::vector<P> contour;
        QPointF start;
        std::vector<Rec> records;
    };
    // The start point is held by the polygon and not repeated in a first record. In the last case
    // it is the midpoint of (-10, 0) and (0, 10), which is (-5, 5), and the record has to come
    // back to it because a spline needs its end point written out.
    const Case cases[] = {
        {"lines only; the closing line is implied",
         {{0, 0, true}, {0, 10, true}, {10, 10, true}},
         {0, 0},
         {{TT_PRIM_LINE, {{0, 10}, {10, 10}}}}},
        {"a spline's end point closes its record; on-curve points after it form a line",
         {{0, 0, true}, {5, 10, false}, {10, 0, true}, {10, -5, true}, {0, -5, true}},
         {0, 0},
         {{TT_PRIM_QSPLINE, {{5, 10}, {10, 0}}}, {TT_PRIM_LINE, {{10, -5}, {0, -5}}}}},
        {"consecutive control points share one record, midpoints implied",
         {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}},
         {0, 0},
         {{TT_PRIM_QSPLINE, {{0, 10}, {10, 10}, {10, 0}}}}},
        {"a contour that begins off-curve starts at its first on-curve point",
         {{0, 10, false}, {10, 10, true}, {10, 0, false}, {0, 0, false}},
         {10, 10},
         {{TT_PRIM_QSPLINE, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}}}},
        {"trailing control points end at the start point",
         {{0, 0, true}, {10, 0, true}, {10, 10, false}},
         {0, 0},
         {{TT_PRIM_LINE, {{10, 0}}}, {TT_PRIM_QSPLINE, {{10, 10}, {0, 0}}}}},
        {"only control points: the start is implied between the last and the first",
         {{0, 10, false}, {10, 0, false}, {0, -10, false}, {-10, 0, false}},
         {-5, 5},
         {{TT_PRIM_QSPLINE, {{0, 10}, {10, 0}, {0, -10}, {-10, 0}, {-5, 5}}}}},
    };
    for (const Case& k : cases) {
        const NativeGlyphOutline outline = NativeGlyphOutline::fromQuadratic({contourOf(k.contour)});
        // The sizes are asserted before the elements are used, so a wrong grouping ends the test
        // instead of indexing past the end.
        ASSERT_EQ(outline.polygons().size(), 1u) << k.name;
        const NativeGlyphOutline::Polygon& polygon = outline.polygons()[0];
        EXPECT_EQ(polygon.start, k.start) << k.name;
        ASSERT_EQ(polygon.curves.size(), k.records.size()) << k.name;
        for (std::size_t i = 0; i < k.records.size(); ++i) {
            EXPECT_EQ(polygon.curves[i].type, k.records[i].type) << k.name << " record " << i;
            EXPECT_EQ(polygon.curves[i].points, k.records[i].points) << k.name << " record " << i;
        }
    }
    EXPECT_TRUE(NativeGlyphOutline::fromQuadratic({contourOf({{5, 5, true}})}).isEmpty())
        << "a one-point contour draws nothing";
}

TEST(NativeGlyphOutline, BytesFollowTheWindowsRecordLayout)
{
    const NativeGlyphOutline outline =
        NativeGlyphOutline::fromQuadratic({contourOf({{0, 0, true}, {5, 10, false}, {10, 0, true}, {10, -5, true}})});
    // Points at fractional and negative positions: -1.5 is value -2 with fraction 0x8000.
    NativeGlyphOutline shifted = NativeGlyphOutline::fromQuadratic(
        {OutlineContour{{-1.5, 0.25, true}, {2.0, -3.75, false}, {4.0, 1.0, true}}});

    const DWORD size = outline.byteSize();
    // The polygon header takes 16 bytes, and each record 4 plus 8 per point. Two spline points and
    // one line point give 16 + 20 + 12 = 48.
    ASSERT_EQ(size, 16u + (4 + 2 * 8) + (4 + 1 * 8));
    QByteArray bytes(size, '\0');
    outline.write(bytes.data());
    TTPOLYGONHEADER header;
    std::memcpy(&header, bytes.constData(), sizeof header);
    EXPECT_EQ(header.cb, size);
    EXPECT_EQ(header.dwType, TT_POLYGON_TYPE);
    EXPECT_EQ(FixedToDouble(header.pfxStart.x), 0.0);
    TTPOLYCURVE curve;
    // TTPOLYCURVE declares room for one point, so this copies the record's head and its first
    // point only. Copying also avoids reading the structure in place from a byte buffer.
    std::memcpy(&curve, bytes.constData() + 16, sizeof curve);
    EXPECT_EQ(curve.wType, TT_PRIM_QSPLINE);
    EXPECT_EQ(curve.cpfx, 2);
    EXPECT_EQ(curve.apfx[0].x.value, 5);
    EXPECT_EQ(curve.apfx[0].y.value, 10);
    EXPECT_EQ(curve.apfx[0].y.fract, 0);
    // The second record follows the first one's 4 bytes of head and two points of 8 bytes, at
    // offset 36.
    std::memcpy(&curve, bytes.constData() + 16 + 4 + 16, sizeof curve);
    EXPECT_EQ(curve.wType, TT_PRIM_LINE);
    EXPECT_EQ(curve.cpfx, 1);
    EXPECT_EQ(curve.apfx[0].y.value, -5);

    QByteArray more(shifted.byteSize(), '\0');
    shifted.write(more.data());
    std::memcpy(&header, more.constData(), sizeof header);
    // The value is rounded down and the fraction is added to it, so the fraction is never
    // negative: -1.5 is -2 + 0.5, and -3.75 is -4 + 0.25.
    EXPECT_EQ(header.pfxStart.x.value, -2);
    EXPECT_EQ(header.pfxStart.x.fract, 0x8000);
    EXPECT_EQ(header.pfxStart.y.value, 0);
    EXPECT_EQ(header.pfxStart.y.fract, 0x4000);
    std::memcpy(&curve, more.constData() + 16, sizeof curve);
    EXPECT_EQ(curve.apfx[0].y.value, -4);
    EXPECT_EQ(curve.apfx[0].y.fract, 0x4000);

    NativeGlyphOutline back;
    // Reading the bytes back must give the same path, which ties the reader to the layout checked
    // above.
    ASSERT_TRUE(NativeGlyphOutline::fromBytes(bytes.constData(), std::size_t(bytes.size()), back));
    EXPECT_EQ(back.toPath(), outline.toPath());
}

TEST(NativeGlyphOutline, MalformedBytesAreRefused)
{
    const NativeGlyphOutline outline =
        NativeGlyphOutline::fromQuadratic({contourOf({{0, 0, true}, {5, 10, false}, {10, 0, true}})});
    QByteArray good(outline.byteSize(), '\0');
    outline.write(good.data());
    NativeGlyphOutline out;
    // The complete form has 36 bytes, a header and one record of two points. Any shorter piece
    // from 1 byte up must be refused.
    for (qsizetype n = 1; n < good.size(); ++n)
        EXPECT_FALSE(NativeGlyphOutline::fromBytes(good.constData(), std::size_t(n), out)) << n;

    struct Damage {
        const char* name;
        int offset;
        char value;
    };
    // Each case changes the low byte of one little-endian field. A point count of 9, for example,
    // would need 4 + 72 bytes where the polygon has 20 left after its header.
    const Damage damages[] = {
        {"polygon type", 4, 23},
        {"cb beyond the data", 0, char(0x7F)},
        {"cb smaller than a header", 0, 8},
        {"curve type 0", 16, 0},
        {"curve type 4", 16, 4},
        {"point count beyond the polygon", 18, 9},
    };
    for (const Damage& d : damages) {
        QByteArray bad = good;
        bad[d.offset] = d.value;
        EXPECT_FALSE(NativeGlyphOutline::fromBytes(bad.constData(), std::size_t(bad.size()), out)) << d.name;
    }
}

TEST(NativeGlyphOutline, CubicFormTracesTheSameCurves)
{
    // The contour has an implied midpoint at (50, 100) and a trailing control point that ends at
    // the start. Cubic records cannot imply points, so the conversion has to write both ends out.
    const NativeGlyphOutline quadratic = NativeGlyphOutline::fromQuadratic(
        {contourOf({{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}, {50, -40, false}})});
    const NativeGlyphOutline cubic = quadratic.toCubic();
    EXPECT_FALSE(cubic.hasType(TT_PRIM_QSPLINE));
    EXPECT_TRUE(cubic.hasType(TT_PRIM_CSPLINE));
    const QPainterPath a = quadratic.toPath();
    const QPainterPath b = cubic.toPath();
    // The outlines are compared at 21 positions along their length, because the records themselves
    // differ in kind and number of points.
    for (int i = 0; i <= 20; ++i) {
        const qreal t = i / 20.0;
        const QPointF pa = a.pointAtPercent(t), pb = b.pointAtPercent(t);
        EXPECT_NEAR(pa.x(), pb.x(), 0.5) << t;
        EXPECT_NEAR(pa.y(), pb.y(), 0.5) << t;
    }
}

TEST(NativeGlyphOutline, PathsBecomeLineAndCubicRecordsWithTheClosingLineImplied)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.cubicTo(15, 5, 15, 10, 10, 15);
    path.lineTo(0, 15);
    path.closeSubpath();
    path.moveTo(50, 50); // a lone move draws nothing
    const NativeGlyphOutline outline = NativeGlyphOutline::fromPath(path);
    ASSERT_EQ(outline.polygons().size(), 1u);
    const auto& curves = outline.polygons()[0].curves;
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].type, TT_PRIM_LINE);
    EXPECT_EQ(curves[1].type, TT_PRIM_CSPLINE);
    EXPECT_EQ(curves[1].points.size(), 3u);
    EXPECT_EQ(curves[2].type, TT_PRIM_LINE);
    // closeSubpath adds a line back to (0, 0). The last record must hold only (0, 15), since a
    // polygon closes by itself.
    EXPECT_EQ(curves[2].points, std::vector<QPointF>{QPointF(0, 15)});
}

namespace {

QByteArray headTable(int unitsPerEm, int macStyle = 0)
{
    Bytes b;
    b.u32(0x10000).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0).u16(unitsPerEm);
    // The style word lies at offset 44, so the fields before it are filled with zeros. The five
    // words after that bring the table to its full 54 bytes.
    while (b.size() < 44)
        b.u8(0);
    b.u16(macStyle).u16(8).u16(2).u16(0).u16(0);
    return b.data;
}

QByteArray hheaTable(int ascent, int descent, int lineGap)
{
    Bytes b;
    b.u32(0x10000).u16(ascent).u16(descent & 0xFFFF).u16(lineGap).u16(1000);
    // The last word, the number of full metrics, lies at offset 34 and completes the 36 bytes.
    while (b.size() < 34)
        b.u8(0);
    b.u16(1);
    return b.data;
}

} // namespace

TEST(FontFace, MetricsComeFromTheTablesWithDefaultsForWhatIsMissing)
{
    FontFace::Metrics m;
    // Only 'head' and 'hhea': the cell from hhea, the bars from the em.
    ASSERT_TRUE(FontFace::readMetrics(SfntTable(headTable(2048, 0x0002)), SfntTable(hheaTable(1854, -434, 67)),
                                      SfntTable(), SfntTable(), m));
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.winAscent, 1854);
    // The table stores the descent as a negative number below the baseline, while the cell's
    // descent is a positive distance: -434 becomes 434.
    EXPECT_EQ(m.winDescent, 434);
    EXPECT_EQ(m.lineGap, 67);
    EXPECT_TRUE(m.italic);
    EXPECT_EQ(m.weightClass, 400);
    // With no other table to ask, the bars are shares of the em in whole units: 2048 / 20 = 102
    // for the thickness, -204 for the underline and 614 for the strikeout.
    EXPECT_EQ(m.underlineThickness, 2048 / 20);
    EXPECT_EQ(m.underlinePosition, -2048 / 10);
    EXPECT_EQ(m.strikeoutPosition, 2048 * 3 / 10);
    EXPECT_GT(m.avgCharWidth, 0);

    // Refused: tables too short, or an em the outlines cannot be scaled by.
    const QByteArray head = headTable(1000), hhea = hheaTable(800, -200, 0);
    struct Case {
        const char* what;
        QByteArray head, hhea;
    };
    // The cases sit just outside the limits: one byte short of 54 and of 36, and one unit outside
    // an em of 16 to 16384.
    const Case refused[] = {
        {"no head", {}, hhea},
        {"short head", head.left(53), hhea},
        {"short hhea", head, hhea.left(35)},
        {"em of 15", headTable(15), hhea},
        {"em of 16385", headTable(16385), hhea},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(FontFace::readMetrics(SfntTable(c.head), SfntTable(c.hhea), SfntTable(), SfntTable(), m)) << c.what;

    // A cell of nothing anywhere falls back to four fifths of the em above the baseline.
    ASSERT_TRUE(FontFace::readMetrics(SfntTable(head), SfntTable(hheaTable(0, 0, 0)), SfntTable(), SfntTable(), m));
    // An em of 1000 gives 800 above the baseline, and the remaining 200 go below it.
    EXPECT_EQ(m.winAscent, 800);
    EXPECT_EQ(m.winDescent, 200);
}

namespace {

// A 10 x 10 square with a 4 x 4 hole, y up; `outerClockwise` picks TrueType's direction
// (outer contours clockwise, holes counter-clockwise) or the opposite one.
std::vector<OutlineContour> squareWithHole(bool outerClockwise)
{
    OutlineContour outer = {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}};
    OutlineContour hole = {{3, 3, true}, {7, 3, true}, {7, 7, true}, {3, 7, true}};
    // Both contours are reversed together, so the hole still runs against the outer contour; only
    // the overall direction changes.
    if (!outerClockwise) {
        std::reverse(outer.begin(), outer.end());
        std::reverse(hole.begin(), hole.end());
    }
    return {outer, hole};
}

// The smaller y is used as the top, as QRectF expects, although the outlines have y pointing up.
// The contour must have at least one point, or the starting values of 1e9 would form the box.
QRectF boxOf(const OutlineContour& c)
{
    double l = 1e9, t = 1e9, rr = -1e9, b = -1e9;
    for (const OutlinePoint& p : c) {
        l = std::min(l, p.x);
        rr = std::max(rr, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

} // namespace

TEST(GlyphEmboldener, EdgesMoveOutwardWhicheverWayTheContoursRun)
{
    for (bool clockwise : {true, false}) {
        std::vector<OutlineContour> c = squareWithHole(clockwise);
        GlyphEmboldener::embolden(c, 1);
        // With an offset of 1 the outer edges go from 0 and 10 to -1 and 11. The hole's edges go
        // from 3 and 7 to 4 and 6, because outward from the ink means into the hole.
        EXPECT_EQ(boxOf(c[0]), QRectF(QPointF(-1, -1), QPointF(11, 11))) << clockwise;
        EXPECT_EQ(boxOf(c[1]), QRectF(QPointF(4, 4), QPointF(6, 6))) << "the hole shrinks; " << clockwise;
        EXPECT_EQ(c[0].size(), 4u);

        // The path form does the same and keeps its element kinds (the closing line too).
        QPainterPath path;
        for (const OutlineContour& contour : squareWithHole(clockwise)) {
            path.moveTo(contour[0].x, contour[0].y);
            for (std::size_t i = 1; i < contour.size(); ++i)
                path.lineTo(contour[i].x, contour[i].y);
            path.closeSubpath();
        }
        const QPainterPath bold = GlyphEmboldener::embolden(path, 1);
        ASSERT_EQ(bold.elementCount(), path.elementCount());
        EXPECT_EQ(bold.boundingRect(), QRectF(QPointF(-1, -1), QPointF(11, 11)));
        // The hole now begins at x = 4, so 4.5 is still empty, while 3.5 was in the hole before
        // and is now filled.
        EXPECT_FALSE(bold.contains(QPointF(4.5, 5))) << clockwise;
        EXPECT_TRUE(bold.contains(QPointF(3.5, 5))) << clockwise;
    }
}

TEST(GlyphEmboldener, SharpCornersAndDegenerateContoursStayBounded)
{
    // A needle: the tip may move at most the miter limit times the offset.
    std::vector<OutlineContour> needle = {{{0, 0, true}, {100, 1, true}, {0, 2, true}}};
    GlyphEmboldener::embolden(needle, 1);
    // At this tip an uncut miter would reach about 100 units for an offset of 1, as the half angle
    // has a tangent of 1/100. The small addition allows for rounding.
    EXPECT_LE(needle[0][1].x, 100 + GlyphEmboldener::kMiterLimit + 1e-9);
    EXPECT_GT(needle[0][1].x, 100);

    // Repeated points move with their neighbours; a contour of one place stays put; an
    // off-curve point moves like any other.
    std::vector<OutlineContour> odd = {{{0, 0, true}, {0, 0, true}, {0, 10, false}, {10, 10, true}, {10, 0, true}},
                                       {{5, 5, true}, {5, 5, true}},
                                       {}};
    GlyphEmboldener::embolden(odd, 0.5);
    // Two points in one place have no edge between them to take a direction from. Both must use
    // the nearest different points, (10, 0) and (0, 10), and so land on (-0.5, -0.5).
    EXPECT_EQ(odd[0][0].x, odd[0][1].x);
    EXPECT_EQ(odd[0][0].y, odd[0][1].y);
    EXPECT_DOUBLE_EQ(odd[0][0].x, -0.5);
    EXPECT_DOUBLE_EQ(odd[0][2].y, 10.5);
    EXPECT_EQ(odd[1][0].x, 5);

    // A damaged glyph of the most points a glyph may have, nearly all in one place:
    // the run moves as one point would.
    std::vector<OutlineContour> crowd = squareWithHole(true);
    crowd[0].insert(crowd[0].begin() + 1, TrueTypeGlyphReader::kMaxPoints, crowd[0][0]);
    GlyphEmboldener::embolden(crowd, 1);
    for (const OutlinePoint& p : crowd[0]) {
        EXPECT_TRUE(std::abs(p.x) == 1 || std::abs(p.x - 10) == 1);
        // Leaves after the first failure, so that a crowd of this size does not print a message
        // for each point.
        if (HasFailure())
            break;
    }
    EXPECT_EQ(boxOf(crowd[0]), QRectF(QPointF(-1, -1), QPointF(11, 11)));

    // An offset that is no number changes nothing.
    std::vector<OutlineContour> same = squareWithHole(true);
    // A comparison with NaN is false, so a simple test for zero or for a small offset would let it
    // through and spoil the coordinates.
    GlyphEmboldener::embolden(same, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(boxOf(same[0]), QRectF(QPointF(0, 0), QPointF(10, 10)));
}
