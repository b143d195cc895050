// The text warp: shape functions on known points, spline flattening, offset tables, glyph
// outlines turned into polygon records, and whole warps of real text.
#include "framework/core/GdiRecords.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/WmfRecords.h"
#include "framework/font/FontRecords.h"
#include "framework/font/NativeGlyphOutline.h"
#include "support/TestPaths.h"
#include "text/TextWarp.h"
#include "text/TitlePolygonSet.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// ---- helpers ---------------------------------------------------------------------------------------------

LOGFONTW Font(const QString& face, int height)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 1; // DEFAULT_CHARSET
    const int n = std::min<int>(int(face.size()), LF_FACESIZE - 1);
    for (int i = 0; i < n; ++i)
        lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

// The PolyPolygon records of a metafile, as a polygon set; other records are counted apart.
struct Collected {
    TitlePolygonSet set;
    int otherRecords = 0;
};

Collected Collect(HMETAFILE hmf)
{
    Collected out;
    const QByteArray bits = MetaFileBits(hmf);
    int at = 18;
    while (at + 6 <= bits.size()) {
        DWORD size;
        WORD function;
        std::memcpy(&size, bits.constData() + at, 4);
        std::memcpy(&function, bits.constData() + at + 4, 2);
        if (size < 3 || at + qsizetype(size) * 2 > bits.size())
            break;
        if (function == 0) // end
            break;
        const auto* parm = reinterpret_cast<const uchar*>(bits.constData() + at + 6);
        auto word = [&](int i) {
            SHORT v;
            std::memcpy(&v, parm + 2 * i, 2);
            return v;
        };
        if (function == wmf::META_POLYPOLYGON) {
            const int n = word(0);
            std::vector<INT> counts;
            std::vector<POINT> pts;
            int total = 0;
            for (int i = 0; i < n; ++i) {
                counts.push_back(WORD(word(1 + i)));
                total += counts.back();
            }
            for (int i = 0; i < total; ++i)
                pts.push_back(POINT{word(1 + n + 2 * i), word(2 + n + 2 * i)});
            AddPolygonRecord(&out.set, counts.data(), n, pts.data(), total);
        } else {
            ++out.otherRecords;
        }
        at += int(size) * 2;
    }
    return out;
}

struct Warp {
    SIZE extent{};
    int polygons = -1;
    int points = -1;
    Collected records;
};

Warp RunWarp(const QString* text, const LOGFONTW& lf, int style)
{
    Warp w;
    HMETAFILE hmf = WarpText(text, &w.extent, lf, style, &w.polygons, &w.points);
    EXPECT_NE(hmf, nullptr);
    if (hmf) {
        w.records = Collect(hmf);
        DeleteMetaFile(hmf);
    }
    return w;
}

// A hand-made PolyPolygon record holding one polygon of the given points.
struct Record {
    std::vector<DWORD> storage;
    explicit Record(const std::vector<POINT>& pts)
    {
        const size_t words = 3 + 1 + 1 + 2 * pts.size();
        storage.assign((words * 2 + 3) / 4, 0);
        auto* w = reinterpret_cast<WORD*>(storage.data());
        const DWORD size = DWORD(words);
        std::memcpy(w, &size, 4);
        w[2] = wmf::META_POLYPOLYGON;
        w[3] = 1;
        w[4] = WORD(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            w[5 + 2 * i] = WORD(SHORT(pts[i].x));
            w[6 + 2 * i] = WORD(SHORT(pts[i].y));
        }
    }
    METARECORD* get() { return reinterpret_cast<METARECORD*>(storage.data()); }
    POINT at(size_t i) const
    {
        const auto* w = reinterpret_cast<const WORD*>(storage.data());
        return POINT{SHORT(w[5 + 2 * i]), SHORT(w[6 + 2 * i])};
    }
};

// ---- shape functions on known points -------------------------------------------------------------------

struct ShapeCase {
    const char* what;
    int style;
    int W, H, minX;
    std::vector<int> table1, table2;
    POINT in;
    POINT out;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << "style " << c.style << ", " << c.what;
}

class WarpShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every case feeds one point through WarpPointsProc; the expected values are worked out by hand
// from the shape's formula (shown beside each case).
TEST_P(WarpShapes, MovePointAsTheFormulaSays)
{
    const ShapeCase& c = GetParam();
    WarpState state;
    state.style = c.style;
    state.width = c.W;
    state.height = c.H;
    state.minX = c.minX;
    state.table1 = c.table1;
    state.table2 = c.table2;
    Record rec({c.in});
    EXPECT_EQ(WarpPointsProc(nullptr, nullptr, rec.get(), 0, reinterpret_cast<LPARAM>(&state)), 1);
    EXPECT_EQ(rec.at(0).x, c.out.x) << c.what;
    EXPECT_EQ(rec.at(0).y, c.out.y) << c.what;
    EXPECT_EQ(state.pointCount, 1);
    EXPECT_EQ(state.polygonCount, 1);
}

const std::vector<int> kRamp = {0, 1, 2, 3, 4};
const std::vector<int> kPennantTop = {5, 6, 7, 8, 9};
const std::vector<int> kPennantBottom = {40, 34, 30, 20, 10};

INSTANTIATE_TEST_SUITE_P(
    Styles, WarpShapes,
    ::testing::Values(
        // Style 0: only shifted so that the leftmost point lies at x = 0.
        ShapeCase{"plain, min x -5", 0, 100, 50, -5, {}, {}, {10, 7}, {15, 7}},
        ShapeCase{"plain, min x 0", 0, 100, 50, 0, {}, {}, {-3, 60}, {-3, 60}},
        // Style 1, W 100, H 50: p(x) = (x - 50)^2 * 200 / 10000; T = 0.5p; B = 40 + 0.2p.
        ShapeCase{"arch top, left end: T = 25", 1, 100, 50, 0, {}, {}, {0, 0}, {0, 25}},
        ShapeCase{"arch top, middle: T = 0", 1, 100, 50, 0, {}, {}, {50, 0}, {50, 0}},
        ShapeCase{"arch top, right end: T = 25", 1, 100, 50, 0, {}, {}, {100, 0}, {100, 25}},
        ShapeCase{"arch bottom, middle: B = 40", 1, 100, 50, 0, {}, {}, {50, 50}, {50, 40}},
        ShapeCase{"arch bottom, left end: B = 50", 1, 100, 50, 0, {}, {}, {0, 50}, {0, 50}},
        // x 25: p = 12.5, T = 6.25, B = 42.5; y 25: 6.25 + 36.25 * 0.5 = 24.375 -> 24.
        ShapeCase{"arch, quarter point", 1, 100, 50, 0, {}, {}, {25, 25}, {25, 24}},
        // y -9 at x 25: 6.25 - 36.25 * 0.18 = -0.275 -> 0 (toward zero, not down).
        ShapeCase{"arch, above the top truncates toward zero", 1, 100, 50, 0, {}, {}, {25, -9}, {25, 0}},
        // y -10: 6.25 - 7.25 = -1.
        ShapeCase{"arch, above the top", 1, 100, 50, 0, {}, {}, {25, -10}, {25, -1}},
        // Style 17, H 50: x + trunc((50 - y) * 0.5).
        ShapeCase{"lean right, top moves by H/2", 17, 100, 50, 0, {}, {}, {10, 0}, {35, 0}},
        ShapeCase{"lean right, bottom stays", 17, 100, 50, 0, {}, {}, {10, 50}, {10, 50}},
        ShapeCase{"lean right, 12.5 -> 12", 17, 100, 50, 0, {}, {}, {10, 25}, {22, 25}},
        ShapeCase{"lean right, above the top: 26.5 -> 26", 17, 100, 50, 0, {}, {}, {10, -3}, {36, -3}},
        ShapeCase{"lean right, below the bottom: -1.5 -> -1", 17, 100, 50, 0, {}, {}, {10, 53}, {9, 53}},
        // Style 18: x + trunc(y * 0.5).
        ShapeCase{"lean left, bottom moves by H/2", 18, 100, 50, 0, {}, {}, {10, 50}, {35, 50}},
        ShapeCase{"lean left, top stays", 18, 100, 50, 0, {}, {}, {10, 0}, {10, 0}},
        // Style 7, H 51: trunc(0.5 * y + T1[x]) = trunc(0.5 + 3) = 3.
        ShapeCase{"wave up", 7, 4, 51, 0, kRamp, {}, {3, 1}, {3, 3}},
        // Style 8, H 51: T = trunc(25.5 - 3) = 22 first, then trunc(22 + 0.5) = 22 (not 23).
        ShapeCase{"wave down truncates its top first", 8, 4, 51, 0, kRamp, {}, {3, 1}, {3, 22}},
        // Style 19, H 50, in integers: T1[1] + (T2[1] - T1[1]) * y / H.
        // y 25: 6 + 28 * 25 / 50 = 6 + 14 = 20.
        ShapeCase{"pennant right, middle", 19, 4, 50, 0, kPennantTop, kPennantBottom, {1, 25}, {1, 20}},
        // y -7: 6 + 28 * -7 / 50 = 6 + (-196 / 50 = -3) = 3; in doubles it would be 2.08 -> 2.
        ShapeCase{"pennant right, integer division", 19, 4, 50, 0, kPennantTop, kPennantBottom, {1, -7}, {1, 3}},
        ShapeCase{"pennant right, bottom", 19, 4, 50, 0, kPennantTop, kPennantBottom, {0, 50}, {0, 40}},
        // Style 20 reads the tables at W - 1 - x: x 1 -> entry 2: 7 + 23 * 25 / 50 = 7 + 11 = 18.
        ShapeCase{"pennant left, mirrored tables", 20, 4, 50, 0, kPennantTop, kPennantBottom, {1, 25}, {1, 18}},
        ShapeCase{"pennant left, x 0 reads entry 3", 20, 4, 50, 0, kPennantTop, kPennantBottom, {0, 50}, {0, 20}},
        // Style 11 (horizontal), W 100, H 50, y 25: L = 25 * 100 * 0.23 / 50 = 11.5,
        // R = 100 - 11.5 = 88.5; x 40: 11.5 + 77 * 0.4 = 42.3 -> 42.
        ShapeCase{"shrink bottom", 11, 100, 50, 0, {}, {}, {40, 25}, {42, 25}},
        // Style 9, x 50: T = 50 * 50 * 0.31 / 100 = 7.75, B = 50 - 7.75 = 42.25; y 10:
        // 7.75 + 34.5 * 0.2 = 14.65 -> 14.
        ShapeCase{"shrink right", 9, 100, 50, 0, {}, {}, {50, 10}, {50, 14}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return "Case" + std::to_string(info.index); });

TEST(WarpShapeTable, HoldsTheConstantsAndNames)
{
    ASSERT_EQ(kWarpStyleCount, 21);
    const double a[21] = {0, 0.5, 0.2, 0.5, 0.5, 0.48, 0.48, 0.5, 0.5, 0.31, 0.31,
                          0.23, 0.23, 0.23, 0.23, 0.35, 0.35, 0.5, 0.5, 0.33, 0.33};
    const double b[21] = {0, 0.2, 0.5, 0.5, 0.5, 0.48, 0.48, 0.5, 0.5, 0.31, 0.31,
                          0.23, 0.23, 0.23, 0.23, 0.35, 0.35, 0.5, 0.5, 0.5, 0.5};
    for (int i = 0; i < kWarpStyleCount; ++i) {
        EXPECT_EQ(kWarpShapeTable[i].a, a[i]) << i;
        EXPECT_EQ(kWarpShapeTable[i].b, b[i]) << i;
        EXPECT_NE(kWarpShapeTable[i].proc, nullptr) << i;
        EXPECT_EQ(kWarpShapeTable[i].nameId, UINT(32987 + i)) << i;
    }
    EXPECT_STREQ(kWarpShapeTable[0].name, "正體");
    EXPECT_STREQ(kWarpShapeTable[3].name, "上圓弧-底部較圓");
    EXPECT_STREQ(kWarpShapeTable[20].name, "左三角旗");
}

TEST(WarpPointsProc, LeavesOtherAndDamagedRecordsAlone)
{
    WarpState state;
    state.style = 17;
    state.width = 100;
    state.height = 50;
    Record rec({{10, 0}, {20, 0}});
    // A record claiming more points than it holds: untouched and not counted.
    reinterpret_cast<WORD*>(rec.storage.data())[4] = 40;
    EXPECT_EQ(WarpPointsProc(nullptr, nullptr, rec.get(), 0, reinterpret_cast<LPARAM>(&state)), 1);
    EXPECT_EQ(rec.at(0).x, 10);
    EXPECT_EQ(state.pointCount, 0);
    // Another kind of record: untouched.
    Record other({{10, 0}});
    reinterpret_cast<WORD*>(other.storage.data())[2] = wmf::META_POLYLINE;
    EXPECT_EQ(WarpPointsProc(nullptr, nullptr, other.get(), 0, reinterpret_cast<LPARAM>(&state)), 1);
    EXPECT_EQ(other.at(0).x, 10);
    EXPECT_EQ(state.polygonCount, 0);
}

// ---- flattening and offset tables ----------------------------------------------------------------------

POINTFX Pfx(int x, int y, WORD fraction = 0)
{
    return POINTFX{FIXED{fraction, SHORT(x)}, FIXED{fraction, SHORT(y)}};
}

TEST(FlattenQSpline, GivesTwelvePointsOfTheCurve)
{
    struct Case {
        POINTFX a, b, c;
        std::vector<POINT> expected;
    };
    // A + 2t(B - A) + t^2(A - 2B + C), t = i / 11, rounded:
    // (0,0) (0,11) (11,11): x = i^2 / 11, y = 2i - i^2 / 11.
    // (10,-20) (-30,40) (25,7): x = 10 - 80t + 95t^2, y = -20 + 120t - 93t^2.
    // The fractions of the points are dropped (only their integer parts count).
    const Case cases[] = {
        {Pfx(0, 0), Pfx(0, 11), Pfx(11, 11),
         {{0, 0}, {0, 2}, {0, 4}, {1, 5}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {6, 10}, {7, 11}, {9, 11}, {11, 11}}},
        {Pfx(0, 0, 0xC000), Pfx(0, 11, 0xC000), Pfx(11, 11, 0xC000),
         {{0, 0}, {0, 2}, {0, 4}, {1, 5}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {6, 10}, {7, 11}, {9, 11}, {11, 11}}},
        {Pfx(10, -20), Pfx(-30, 40), Pfx(25, 7),
         {{10, -20}, {4, -10}, {-1, -1}, {-5, 6}, {-7, 11}, {-7, 15}, {-5, 18}, {-2, 19}, {2, 18}, {8, 16},
          {16, 12}, {25, 7}}},
    };
    for (const Case& c : cases) {
        POINT out[kQSplinePoints];
        FlattenQSpline(c.a, c.b, c.c, out);
        for (int i = 0; i < kQSplinePoints; ++i) {
            EXPECT_EQ(out[i].x, c.expected[size_t(i)].x) << i;
            EXPECT_EQ(out[i].y, c.expected[size_t(i)].y) << i;
        }
    }
}

TEST(BezierOffsets, SamplesEveryColumnTheCurveCrosses)
{
    // A straight diagonal (0,0)..(9,9): each column gets its own y; the last column is not
    // reached and keeps the table's value.
    std::vector<int> table(10, -1);
    const POINT diagonal[4] = {{0, 0}, {3, 3}, {6, 6}, {9, 9}};
    BezierOffsets(diagonal, table.data(), int(table.size()));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(table[size_t(x)], x) << x;
    EXPECT_EQ(table[9], -1);

    // A flat line at 7 from x 0 to 20.
    std::vector<int> flat(21, -1);
    const POINT level[4] = {{0, 7}, {5, 7}, {15, 7}, {20, 7}};
    BezierOffsets(level, flat.data(), int(flat.size()));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(flat[size_t(x)], 7) << x;

    // Points outside the table are ignored.
    std::vector<int> small(4, -1);
    const POINT wide[4] = {{-10, 1}, {0, 1}, {10, 1}, {20, 1}};
    BezierOffsets(wide, small.data(), int(small.size()));
    for (int v : small)
        EXPECT_EQ(v, 1);
}

TEST(BezierOffsets, WaveTableFallsFromHalfTheHeightToZero)
{
    // The wave's table for W 100, H 50, a 0.5: from (0, 25) over (43, 25) and (60, 0) to (100, 0).
    std::vector<int> table(101, -1);
    const POINT wave[4] = {{0, 25}, {100 * 1271 / 2939, 25}, {100 * 1771 / 2939, 0}, {100, 0}};
    BezierOffsets(wave, table.data(), int(table.size()));
    // Later pieces starting in the same column overwrite the first one.
    EXPECT_NEAR(table[0], 25, 1);
    for (int x = 0; x < 100; ++x) {
        EXPECT_GE(table[size_t(x)], 0) << x;
        EXPECT_LE(table[size_t(x)], 25) << x;
        if (x > 0)
            EXPECT_LE(table[size_t(x)], table[size_t(x) - 1]) << x;
    }
    EXPECT_LE(table[99], 1);
}

// ---- glyph outlines -----------------------------------------------------------------------------------

// Builds the bytes of a native outline: contours of curves.
struct OutlineBuilder {
    QByteArray bytes;
    int headerAt = -1;
    void contour(POINTFX start, DWORD type = TT_POLYGON_TYPE)
    {
        finish();
        headerAt = int(bytes.size());
        TTPOLYGONHEADER h{0, type, start};
        bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
    void curve(WORD type, const std::vector<POINTFX>& pts)
    {
        const WORD n = WORD(pts.size());
        bytes.append(reinterpret_cast<const char*>(&type), 2);
        bytes.append(reinterpret_cast<const char*>(&n), 2);
        bytes.append(reinterpret_cast<const char*>(pts.data()), qsizetype(pts.size() * sizeof(POINTFX)));
    }
    void finish()
    {
        if (headerAt < 0)
            return;
        const DWORD cb = DWORD(bytes.size() - headerAt);
        std::memcpy(bytes.data() + headerAt, &cb, 4);
        headerAt = -1;
    }
    const BYTE* data() { finish(); return reinterpret_cast<const BYTE*>(bytes.constData()); }
};

struct Recorded {
    BOOL ok = FALSE;
    WarpState state;
    Collected records;
};

Recorded RecordGlyph(OutlineBuilder& outline, int xOffset, int ascent)
{
    Recorded r;
    r.state.xOffset = xOffset;
    r.state.ascent = ascent;
    CMetaFileDC meta;
    EXPECT_TRUE(meta.Create());
    const BYTE* data = outline.data();
    r.ok = GlyphToPolygons(&meta, data, DWORD(outline.bytes.size()), r.state);
    HMETAFILE hmf = meta.Close();
    r.records = Collect(hmf);
    DeleteMetaFile(hmf);
    return r;
}

TEST(GlyphToPolygons, LinesAndSplinesBecomeOnePolygonPerContour)
{
    OutlineBuilder o;
    o.contour(Pfx(0, 0));
    // 10.5 rounds up to 11, 10.25 down to 10.
    o.curve(TT_PRIM_LINE, {POINTFX{FIXED{0x8000, 10}, FIXED{0, 0}}, POINTFX{FIXED{0, 10}, FIXED{0x4000, 10}}});
    o.curve(TT_PRIM_QSPLINE, {Pfx(0, 10), Pfx(0, 0)});
    Recorded r = RecordGlyph(o, 100, 20);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.set.RecordCount(), 1);
    const TitlePolygonRecord& rec = r.records.set.records[0];
    // 2 line points + 12 spline points + the contour's start + the first point again.
    ASSERT_EQ(rec.vertexCounts, std::vector<INT>({16}));
    // Moved by the character offset 100, y turned down from the ascent 20.
    EXPECT_EQ(rec.points[0].x, 111);
    EXPECT_EQ(rec.points[0].y, 20);
    EXPECT_EQ(rec.points[1].x, 110);
    EXPECT_EQ(rec.points[1].y, 10);
    // The spline starts where the lines ended (integer parts: 10, 10) and ends at (0, 0).
    EXPECT_EQ(rec.points[2].x, 110);
    EXPECT_EQ(rec.points[2].y, 10);
    EXPECT_EQ(rec.points[13].x, 100);
    EXPECT_EQ(rec.points[13].y, 20);
    EXPECT_EQ(rec.points[14].x, 100); // the contour's start
    EXPECT_EQ(rec.points[15].x, 111); // the first point again
    EXPECT_EQ(rec.points[15].y, 20);
    EXPECT_EQ(r.state.width, 112);  // rightmost x 111, plus one
    EXPECT_EQ(r.state.height, 21);  // lowest y 20, plus one
    EXPECT_EQ(r.state.minX, 0);
    EXPECT_EQ(r.records.otherRecords, 0);
}

TEST(GlyphToPolygons, SplineRunsEndAtTheMidpoints)
{
    OutlineBuilder o;
    o.contour(Pfx(0, 0));
    o.curve(TT_PRIM_QSPLINE, {Pfx(0, 10), Pfx(10, 10), Pfx(10, 0)});
    o.contour(Pfx(-4, 0));
    o.curve(TT_PRIM_LINE, {Pfx(-2, 0), Pfx(-2, 2)});
    Recorded r = RecordGlyph(o, 0, 0);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.set.RecordCount(), 1); // one record for the whole glyph
    const TitlePolygonRecord& rec = r.records.set.records[0];
    ASSERT_EQ(rec.vertexCounts, std::vector<INT>({26, 4}));
    // The first segment ends at the midpoint (5, 10) of the two off-curve points, where the
    // second starts (y is negated: the ascent is 0).
    EXPECT_EQ(rec.points[11].x, 5);
    EXPECT_EQ(rec.points[11].y, -10);
    EXPECT_EQ(rec.points[12].x, 5);
    EXPECT_EQ(rec.points[23].x, 10);
    EXPECT_EQ(rec.points[23].y, 0);
    EXPECT_EQ(r.state.minX, -4);
}

TEST(GlyphToPolygons, CubicCurvesAreFlattenedToo)
{
    OutlineBuilder o;
    o.contour(Pfx(0, 0));
    o.curve(TT_PRIM_CSPLINE, {Pfx(0, 30), Pfx(30, 30), Pfx(30, 0)});
    Recorded r = RecordGlyph(o, 0, 40);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.records.set.RecordCount(), 1);
    const TitlePolygonRecord& rec = r.records.set.records[0];
    ASSERT_EQ(rec.vertexCounts, std::vector<INT>({14}));
    EXPECT_EQ(rec.points[0].x, 0);
    EXPECT_EQ(rec.points[0].y, 40);
    EXPECT_EQ(rec.points[11].x, 30);
    EXPECT_EQ(rec.points[11].y, 40);
    // Half way the curve reaches 0.75 of the control height: y 40 - 22.5.
    const auto top = std::min_element(rec.points.begin(), rec.points.end(),
                                      [](const POINT& a, const POINT& b) { return a.y < b.y; });
    EXPECT_GE(top->y, 17);
    EXPECT_LE(top->y, 19);
}

TEST(GlyphToPolygons, DamagedOutlinesRecordNothing)
{
    struct Case {
        const char* what;
        OutlineBuilder outline;
        int cut; // bytes taken off the end
    };
    std::vector<Case> cases(4);
    cases[0].what = "unknown contour type";
    cases[0].outline.contour(Pfx(0, 0), 7);
    cases[0].outline.curve(TT_PRIM_LINE, {Pfx(1, 1), Pfx(2, 0)});
    cases[1].what = "unknown curve type";
    cases[1].outline.contour(Pfx(0, 0));
    cases[1].outline.curve(9, {Pfx(1, 1), Pfx(2, 0)});
    cases[2].what = "cut short";
    cases[2].outline.contour(Pfx(0, 0));
    cases[2].outline.curve(TT_PRIM_LINE, {Pfx(1, 1), Pfx(2, 0)});
    cases[2].cut = 5;
    cases[3].what = "count beyond the bytes";
    cases[3].outline.contour(Pfx(0, 0));
    cases[3].outline.curve(TT_PRIM_LINE, {Pfx(1, 1), Pfx(2, 0)});
    for (Case& c : cases) {
        c.outline.finish();
        if (std::string(c.what) == "count beyond the bytes") {
            const WORD huge = 500;
            std::memcpy(c.outline.bytes.data() + 16 + 2, &huge, 2);
        }
        c.outline.bytes.chop(c.cut);
        Recorded r = RecordGlyph(c.outline, 0, 0);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.records.set.RecordCount(), 0) << c.what;
    }
    // No bytes at all.
    WarpState state;
    CMetaFileDC meta;
    ASSERT_TRUE(meta.Create());
    EXPECT_FALSE(GlyphToPolygons(&meta, nullptr, 0, state));
    DeleteMetaFile(meta.Close());
}

// ---- whole warps of real text -------------------------------------------------------------------------

TEST(WarpText, ChineseTextGivesOneRecordPerGlyph)
{
    const QString text = QStringLiteral("中文字");
    const Warp w = RunWarp(&text, Font(QStringLiteral("新細明體"), 200), 0);
    ASSERT_EQ(w.records.set.RecordCount(), 3);
    EXPECT_EQ(w.records.otherRecords, 0);
    EXPECT_GT(w.polygons, 3);
    int points = 0, polygons = 0;
    for (const TitlePolygonRecord& r : w.records.set.records) {
        points += r.PointCount();
        polygons += r.PolygonCount();
    }
    EXPECT_EQ(w.points, points);
    EXPECT_EQ(w.polygons, polygons);
    // Three square glyphs side by side: about three heights wide.
    EXPECT_GE(w.extent.cy, 200);
    EXPECT_GT(w.extent.cx, 2 * w.extent.cy);
    EXPECT_LT(w.extent.cx, 4 * w.extent.cy);
    // Style 0 leaves every point inside the extent, the leftmost at 0 or right of it.
    int minX = 1 << 30;
    for (const TitlePolygonRecord& r : w.records.set.records)
        for (const POINT& p : r.points) {
            minX = std::min(minX, int(p.x));
            EXPECT_LT(p.x, w.extent.cx);
            EXPECT_GE(p.y, 0);
            EXPECT_LT(p.y, w.extent.cy);
        }
    EXPECT_GE(minX, 0);
    // Each glyph lies right of the one before it.
    auto left = [](const TitlePolygonRecord& r) {
        LONG m = r.points[0].x;
        for (const POINT& p : r.points)
            m = std::min(m, p.x);
        return m;
    };
    EXPECT_LT(left(w.records.set.records[0]), left(w.records.set.records[1]));
    EXPECT_LT(left(w.records.set.records[1]), left(w.records.set.records[2]));
}

TEST(WarpText, CubicOutlineFontsGivePolygonsToo)
{
    // The interface face is an outline font with cubic curves ("文" has some).
    const LOGFONTW lf = Font(QStringLiteral("微軟正黑體"), 120);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const DWORD size = dc.GetGlyphOutline(0x6587, GGO_NATIVE, &gm, 0, nullptr, &identity);
    ASSERT_NE(size, GDI_ERROR);
    std::vector<char> bytes(size);
    dc.GetGlyphOutline(0x6587, GGO_NATIVE, &gm, size, bytes.data(), &identity);
    dc.SelectObject(old);
    NativeGlyphOutline outline;
    ASSERT_TRUE(NativeGlyphOutline::fromBytes(bytes.data(), bytes.size(), outline));
    EXPECT_TRUE(outline.hasType(TT_PRIM_CSPLINE));

    const QString text = QStringLiteral("中文字");
    const Warp w = RunWarp(&text, lf, 1);
    EXPECT_EQ(w.records.set.RecordCount(), 3);
    EXPECT_GT(w.points, 0);
}

TEST(WarpText, LatinTextSkipsTheSpace)
{
    const QString abc = QStringLiteral("AB C");
    const Warp w = RunWarp(&abc, Font(QStringLiteral("Times New Roman"), 120), 0);
    EXPECT_EQ(w.records.set.RecordCount(), 3); // the space has no outline
    EXPECT_GT(w.points, 0);

    const QString spaces = QStringLiteral("   ");
    const Warp blank = RunWarp(&spaces, Font(QStringLiteral("Times New Roman"), 120), 1);
    EXPECT_EQ(blank.records.set.RecordCount(), 0);
    EXPECT_EQ(blank.polygons, 0);
    EXPECT_EQ(blank.points, 0);
    // The width of three spaces in that font.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    const LOGFONTW lf = Font(QStringLiteral("Times New Roman"), 120);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    SIZE size{};
    dc.GetTextExtentPoint32(spaces, &size);
    dc.SelectObject(old);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(blank.extent.cx, size.cx);
}

TEST(WarpText, LeaningWidensTheExtentByHalfTheHeight)
{
    const QString text = QStringLiteral("中A");
    const LOGFONTW lf = Font(QStringLiteral("新細明體"), 100);
    const Warp plain = RunWarp(&text, lf, 0);
    const Warp right = RunWarp(&text, lf, 17);
    const Warp left = RunWarp(&text, lf, 18);
    EXPECT_EQ(right.extent.cy, plain.extent.cy);
    EXPECT_EQ(right.extent.cx, plain.extent.cx + plain.extent.cy / 2);
    EXPECT_EQ(left.extent.cx, plain.extent.cx + plain.extent.cy / 2);
    ASSERT_EQ(right.points, plain.points);
    // Every point moved right by trunc((H - y) / 2) (style 17) or trunc(y / 2) (style 18).
    const int H = plain.extent.cy;
    for (size_t r = 0; r < plain.records.set.records.size(); ++r)
        for (size_t i = 0; i < plain.records.set.records[r].points.size(); ++i) {
            const POINT p = plain.records.set.records[r].points[i];
            EXPECT_EQ(right.records.set.records[r].points[i].x, p.x + (H - p.y) / 2);
            EXPECT_EQ(left.records.set.records[r].points[i].x, p.x + p.y / 2);
        }
}

TEST(WarpText, WithoutTextWarpsTheRectangle)
{
    const LOGFONTW lf = Font(QStringLiteral("新細明體"), 60);
    const Warp w = RunWarp(nullptr, lf, 0);
    ASSERT_EQ(w.records.set.RecordCount(), 1);
    const TitlePolygonRecord& rect = w.records.set.records[0];
    ASSERT_EQ(rect.PolygonCount(), 1);
    const int W = w.extent.cx, H = w.extent.cy;
    ASSERT_GT(W, 1);
    EXPECT_GE(H, 60);
    EXPECT_EQ(w.polygons, 1);
    EXPECT_EQ(w.points, 2 * W + 2);
    ASSERT_EQ(rect.PointCount(), 2 * W + 2);
    EXPECT_EQ(rect.points[0].x, 0);
    EXPECT_EQ(rect.points[size_t(W) - 1].x, W - 1);
    EXPECT_EQ(rect.points[size_t(W)].y, H - 1);
    EXPECT_EQ(rect.points[size_t(W) + 1].y, H - 1);
    EXPECT_EQ(rect.points[size_t(2 * W)].x, 0);
    EXPECT_EQ(rect.points[size_t(2 * W)].y, H - 1);
    EXPECT_EQ(rect.points[size_t(2 * W) + 1].y, 0);
}

TEST(WarpText, PennantsMirrorEachOther)
{
    const LOGFONTW lf = Font(QStringLiteral("新細明體"), 200);
    const Warp right = RunWarp(nullptr, lf, 19);
    const Warp left = RunWarp(nullptr, lf, 20);
    ASSERT_EQ(right.records.set.RecordCount(), 1);
    ASSERT_EQ(left.records.set.RecordCount(), 1);
    const int W = right.extent.cx, H = right.extent.cy;
    const auto& r = right.records.set.records[0].points;
    const auto& l = left.records.set.records[0].points;
    // The top edge runs along x 0..W-1, the bottom edge back from W-1 at index W+1.
    const POINT rTopLeft = r[0], rBottomLeft = r[size_t(2 * W)];
    const POINT rTopRight = r[size_t(W) - 1], rBottomRight = r[size_t(W)];
    // At the wide end the pennant spans from the top to 2384/2490 of the height; the curves
    // are steep at the ends and a column takes the last piece that starts in it.
    EXPECT_NEAR(rTopLeft.y, 0, 4.0);
    EXPECT_NEAR(rBottomLeft.y, 2384.0 / 2490 * H, 4.0);
    // At the narrow end, the band from 0.33 to 0.5 of the height.
    EXPECT_NEAR(rTopRight.y, 0.33 * H, 4.0);
    EXPECT_NEAR(rBottomRight.y, 0.5 * H, 4.0);
    // Style 20 is the mirror image: its left end is 19's right end.
    EXPECT_EQ(left.extent.cx, W);
    for (int x = 0; x < W; ++x) {
        EXPECT_EQ(l[size_t(x)].y, r[size_t(W - 1 - x)].y) << x;                       // top edge
        EXPECT_EQ(l[size_t(2 * W - x)].y, r[size_t(W + 1 + x)].y) << x;               // bottom edge
    }
}

TEST(WarpText, OddFontsGiveAnOutlineOrNone)
{
    const QString text = QStringLiteral("中A");
    const int heights[] = {0, 1, -1, 100000, -2147483647};
    for (int h : heights) {
        for (int style : {0, 7, 19}) {
            Warp w = RunWarp(&text, Font(QStringLiteral("新細明體"), h), style);
            EXPECT_GE(w.polygons, 0) << h;
            EXPECT_GE(w.points, 0) << h;
            EXPECT_EQ(w.records.otherRecords, 0) << h;
        }
    }
    // A face nobody has falls back to a font with outlines.
    Warp w = RunWarp(&text, Font(QStringLiteral("No Such Face 12345"), 80), 1);
    EXPECT_EQ(w.records.otherRecords, 0);
}

TEST(WarpText, WarpsOnSeveralThreadsDoNotDisturbEachOther)
{
    // Each warp keeps its own state: warps running side by side give what they give alone.
    const QString texts[2] = {QStringLiteral("中文字"), QStringLiteral("AB")};
    const int styles[2] = {19, 8};
    const LOGFONTW lf = Font(QStringLiteral("新細明體"), 90);
    Warp alone[2];
    for (int i = 0; i < 2; ++i)
        alone[i] = RunWarp(&texts[i], lf, styles[i]);
    std::vector<Warp> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = RunWarp(&texts[t % 2], lf, styles[t % 2]); });
    for (std::thread& t : threads)
        t.join();
    for (size_t t = 0; t < results.size(); ++t) {
        const Warp& a = alone[t % 2];
        const Warp& r = results[t];
        EXPECT_EQ(r.extent.cx, a.extent.cx);
        EXPECT_EQ(r.extent.cy, a.extent.cy);
        EXPECT_EQ(r.points, a.points);
        ASSERT_EQ(r.records.set.RecordCount(), a.records.set.RecordCount());
        for (int i = 0; i < a.records.set.RecordCount(); ++i)
            EXPECT_TRUE(std::equal(r.records.set.records[size_t(i)].points.begin(),
                                   r.records.set.records[size_t(i)].points.end(),
                                   a.records.set.records[size_t(i)].points.begin(),
                                   [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; }));
    }
}

// ---- the 21 styles, to look at -----------------------------------------------------------------------------

// Draws "中文字 ABC" in every style, three to a row, into build/test-output/text/<file>.
void DrawGallery(const QString& face, const QString& file)
{
    const QString text = QStringLiteral("中文字 ABC");
    const LOGFONTW lf = Font(face, 160);
    const int cellW = 300, cellH = 130, columns = 3;
    QImage image(columns * cellW, 7 * cellH, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        CBrush brush(RGB(0x20, 0x40, 0xA0));
        CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        dc.SetPolyFillMode(WINDING);
        for (int style = 0; style < kWarpStyleCount; ++style) {
            const Warp w = RunWarp(&text, lf, style);
            ASSERT_GT(w.records.set.RecordCount(), 0) << style;
            EXPECT_EQ(w.records.set.RecordCount(), 6) << style; // six glyphs, the space has none
            const int cx = (style % columns) * cellW, cy = (style / columns) * cellH;
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowOrg(0, 0);
            dc.SetWindowExt(w.extent.cx, w.extent.cy);
            dc.SetViewportOrg(cx + 10, cy + 24);
            dc.SetViewportExt(cellW - 20, cellH - 34);
            EXPECT_TRUE(PaintPolygonSet(&dc, &w.records.set)) << style;
        }
        dc.SetMapMode(MM_TEXT);
        dc.SetViewportOrg(0, 0);
        dc.SetWindowOrg(0, 0);
    }
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("AR PL UMing TW"), 11));
    painter.setPen(Qt::darkRed);
    for (int style = 0; style < kWarpStyleCount; ++style) {
        const int cx = (style % columns) * cellW, cy = (style / columns) * cellH;
        painter.drawText(cx + 6, cy + 16,
                         QString::number(style) + QLatin1Char(' ') + QString::fromUtf8(kWarpShapeTable[style].name));
        painter.drawRect(cx, cy, cellW - 1, cellH - 1);
    }
    painter.end();
    const QString path = velmet::test::outputDir(QStringLiteral("text")) + QLatin1Char('/') + file;
    EXPECT_TRUE(image.save(path));
}

TEST(WarpText, GalleryOfAllStyles)
{
    DrawGallery(QStringLiteral("新細明體"), QStringLiteral("warp-styles.png"));
    // An outline font with cubic curves.
    DrawGallery(QStringLiteral("微軟正黑體"), QStringLiteral("warp-styles-cubic.png"));
}

} // namespace
