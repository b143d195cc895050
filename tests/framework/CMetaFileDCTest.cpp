// The metafile-recording DC: exact record bytes, the object table, curves and paths, clipping,
// blits, the handle functions, and metafiles read back by an outside converter.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"
#include "framework/dib/DibRecords.h"
#include "framework/dib/PackedDib.h"
#include "framework/strings/CodePage.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---- a small reader of what the DC wrote ---------------------------------------------------------

struct Rec {
    // The function number and, in params, what follows it in the record. The six bytes before
    // that, a 32-bit size and the function word, are taken off by parse(), so word 0 here is the
    // first parameter.
    WORD func = 0;
    QByteArray params;

    int count() const { return int(params.size() / 2); }
    // The low byte comes first. BYTE() is needed because char may be signed: a byte 0xAA would
    // otherwise widen to a negative int, and the OR would fill the high byte with ones. The index
    // is not checked here, so i must be below count().
    WORD word(int i) const { return WORD(BYTE(params[2 * i]) | (BYTE(params[2 * i + 1]) << 8)); }
    // The same word read as a signed coordinate: 0xFFFB gives -5.
    int s16(int i) const { return SHORT(word(i)); }
    // The low word comes first too: words 0x0201 and 0x0003 give 0x00030201, which is RGB(1, 2,
    // 3).
    DWORD dword(int i) const { return DWORD(word(i)) | (DWORD(word(i + 1)) << 16); }
    // n 16-bit parameters (all when n < 0) from word `from` on.
    std::vector<int> shorts(int from = 0, int n = -1) const
    {
        // Reading stops at the end of the record. A record that is too short therefore gives a
        // shorter vector, and the comparison in the test fails on its length instead of reading
        // beyond the parameters.
        std::vector<int> v;
        for (int i = from; i < count() && (n < 0 || i < from + n); ++i)
            v.push_back(s16(i));
        return v;
    }
    // The points of a POLYLINE / POLYGON record.
    std::vector<POINT> points() const
    {
        // Word 0 is the number of points, and point i has its x in word 1 + 2i and its y in word 2
        // + 2i. The points run forward, x before y, unlike the coordinates of most other records.
        // The count is taken as written, so call it for these two record kinds.
        std::vector<POINT> pts;
        for (int i = 0; i < s16(0); ++i)
            pts.push_back(POINT{s16(1 + 2 * i), s16(2 + 2 * i)});
        return pts;
    }
};

// The header fields as numbers and the records in file order. parse() sets ok in one place, at a
// correct end record, so after any early return the fields hold what was read up to there and ok
// is still false.
struct Wmf {
    WORD type = 0, headerWords = 0, version = 0, objects = 0;
    DWORD sizeWords = 0, maxRecord = 0;
    std::vector<Rec> recs; // META_EOF left out
    bool ok = false;

    std::vector<WORD> funcs() const
    {
        std::vector<WORD> f;
        for (const Rec& r : recs)
            f.push_back(r.func);
        return f;
    }
    // The pointers lead into recs. They stay usable while this Wmf exists and recs is unchanged,
    // so call it on a named object and not on a temporary.
    std::vector<const Rec*> all(WORD func) const
    {
        std::vector<const Rec*> out;
        for (const Rec& r : recs)
            if (r.func == func)
                out.push_back(&r);
        return out;
    }
    // Returns nullptr when no record has this function. Tests either check for that or have
    // compared funcs() before they use the result.
    const Rec* first(WORD func) const
    {
        for (const Rec& r : recs)
            if (r.func == func)
                return &r;
        return nullptr;
    }
};

// Parses a plain metafile; ok only when every size agrees and META_EOF ends it.
Wmf parse(const QByteArray& b)
{
    Wmf w;
    // Both readers take byte offsets, low byte first, and check no bounds. The test for 18 bytes
    // covers the header reads, and the loop condition below covers the six bytes at the head of
    // each record.
    auto word = [&](qsizetype at) { return WORD(BYTE(b[at]) | (BYTE(b[at + 1]) << 8)); };
    auto dword = [&](qsizetype at) { return DWORD(word(at)) | (DWORD(word(at + 2)) << 16); };
    // The header is nine 16-bit words, 18 bytes. With fewer than that, no field is read and the
    // defaults are returned.
    if (b.size() < 18)
        return w;
    w.type = word(0);
    w.headerWords = word(2);
    w.version = word(4);
    w.sizeWords = dword(6);
    w.objects = word(10);
    w.maxRecord = dword(12);
    // The header counts the whole metafile in 16-bit words, itself included: 42 words go with 84
    // bytes. Any trailing or missing byte ends the parse here.
    if (qsizetype(w.sizeWords) * 2 != b.size())
        return w;
    DWORD maxSeen = 0;
    qsizetype at = 18;
    // A record needs at least six bytes, its 32-bit size and its function. With less than that
    // left, the loop ends without having met META_EOF.
    while (at + 6 <= b.size()) {
        const DWORD words = dword(at);
        const WORD func = word(at + 4);
        // The size includes the three words of the record's own head, so less than 3 is
        // impossible. Refusing it also keeps the loop moving: a size of 0 would leave `at` where
        // it is for ever. The count is widened before it is doubled, so that a large one is not
        // doubled in 32 bits.
        if (words < 3 || at + qsizetype(words) * 2 > b.size())
            return w;
        // Taken before the test for META_EOF, because the end record counts for the largest record
        // as well. In an empty metafile it is the sole record, and the maximum is its 3 words.
        maxSeen = std::max(maxSeen, words);
        if (func == wmf::META_EOF) {
            // The end record must be three words long and lie exactly at the end of the bytes, and
            // the largest record met must be the one the header names.
            w.ok = words == 3 && at + 6 == b.size() && maxSeen == w.maxRecord;
            return w;
        }
        // The size in words becomes bytes less the six of the head: a record of 7 words has 8
        // parameter bytes, which are 4 words.
        w.recs.push_back(Rec{func, b.mid(at + 6, qsizetype(words) * 2 - 6)});
        at += qsizetype(words) * 2;
    }
    // Reached when the bytes run out before an end record; ok is still false.
    return w;
}

QByteArray bitsOf(HMETAFILE h)
{
    // Takes over the handle: the bytes are fetched first, then the handle is deleted, so the
    // caller must not use h afterwards.
    QByteArray b = MetaFileBits(h);
    DeleteMetaFile(h);
    return b;
}

// Records what draw does in a fresh memory metafile.
Wmf record(const std::function<void(CMetaFileDC&)>& draw)
{
    // EXPECT is used here and not ASSERT, since ASSERT returns from a void function and this one
    // returns a value. ok is checked here once, so tests that go through record() look at the
    // contents directly.
    CMetaFileDC dc;
    EXPECT_TRUE(dc.Create());
    // Objects that draw creates itself are destroyed when it returns, before Close(). Objects
    // captured from the test live on past Close(), so their destruction puts no DELETEOBJECT into
    // the metafile.
    draw(dc);
    const Wmf w = parse(bitsOf(dc.Close()));
    EXPECT_TRUE(w.ok);
    return w;
}

QByteArray bytes(std::initializer_list<int> v)
{
    // The values come in as int because a braced list of char would refuse constants such as 0xD7
    // as narrowing. Each is cut down to its low byte.
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

QImage checker(int w, int h, QRgb a, QRgb b)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Halving the coordinates makes squares of two by two pixels. At (0, 0) the sum is 0 and the
    // pixel gets b; at (2, 0) the sum is 1 and it gets a. The tests of pattern brushes rely on b
    // being in the corner.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
    return img;
}

} // namespace

// ---- exact bytes ---------------------------------------------------------------------------------------

TEST(CMetaFileDC, SmallMetafileMatchesHandBuiltBytes)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    CPen pen(PS_DASH, 2, RGB(1, 2, 3));
    CBrush brush(RGB(0x10, 0x20, 0x30));
    // Selecting an object writes two records, one that creates it in a table slot and one that
    // selects the slot. The pen takes slot 0 and the brush slot 1. Both outlive Close(), so the
    // expected bytes hold no DELETEOBJECT.
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Rectangle(10, 20, 110, 70);
    const QByteArray got = bitsOf(dc.Close());

    const QByteArray want = bytes({
        // header: memory metafile, 9-word header, version 3.0, 42 words, 2 objects, largest
        // record 8 words, no members
        0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x2A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
        // CREATEPENINDIRECT: 8 words; PS_DASH, width (2, 0), colour 0x00030201
        0x08, 0x00, 0x00, 0x00, 0xFA, 0x02, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x00,
        // SELECTOBJECT slot 0
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00,
        // CREATEBRUSHINDIRECT: 7 words; BS_SOLID, colour 0x00302010, hatch 0
        0x07, 0x00, 0x00, 0x00, 0xFC, 0x02, 0x00, 0x00, 0x10, 0x20, 0x30, 0x00, 0x00, 0x00,
        // SELECTOBJECT slot 1
        0x04, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x01, 0x00,
        // RECTANGLE: bottom 70, right 110, top 20, left 10
        0x07, 0x00, 0x00, 0x00, 0x1B, 0x04, 0x46, 0x00, 0x6E, 0x00, 0x14, 0x00, 0x0A, 0x00,
        // META_EOF
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
    });
    // Compared as hex text, so that a failure prints both byte rows side by side in a readable
    // form.
    EXPECT_EQ(got.toHex(' ').toStdString(), want.toHex(' ').toStdString());
}

TEST(CMetaFileDC, EmptyMetafileIsHeaderAndEnd)
{
    // Nine header words and the three words of the end record make 12, and the end record is also
    // the largest.
    const Wmf w = record([](CMetaFileDC&) {});
    EXPECT_EQ(w.type, wmf::kMemoryMetafile);
    EXPECT_EQ(w.headerWords, 9);
    EXPECT_EQ(w.version, 0x300);
    EXPECT_EQ(w.sizeWords, 12u);
    EXPECT_EQ(w.objects, 0);
    EXPECT_EQ(w.maxRecord, 3u);
    EXPECT_TRUE(w.recs.empty());
}

TEST(CMetaFileDC, HasAHandleOnlyWhileRecording)
{
    CMetaFileDC dc;
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    ASSERT_TRUE(dc.Create());
    // The handle is also asked for through the base class, as code that takes any CDC would do.
    const CDC& asBase = dc;
    EXPECT_NE(asBase.GetSafeHdc(), nullptr);
    DeleteMetaFile(dc.Close());
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

TEST(CMetaFileDC, StateCallsBecomeRecordsWithParametersLastFirst)
{
    // One call per row, with the record function to look for and its expected parameters. A call
    // may write other records as well; the loop below picks out the one that matters.
    struct Case {
        const char* name;
        std::function<void(CMetaFileDC&)> call;
        WORD func;
        std::vector<int> shorts; // the record's parameters as signed 16-bit words
    };
    // The last argument of the call comes first in the record, so SetWindowOrg(-5, 7) gives {7,
    // -5}. Flags are plain sums: TA_BASELINE is 24 and TA_CENTER is 6, together 30.
    const Case cases[] = {
        {"map mode", [](CMetaFileDC& dc) { dc.SetMapMode(MM_ANISOTROPIC); }, wmf::META_SETMAPMODE, {8}},
        {"window org", [](CMetaFileDC& dc) { dc.SetWindowOrg(-5, 7); }, wmf::META_SETWINDOWORG, {7, -5}},
        {"window ext", [](CMetaFileDC& dc) { dc.SetWindowExt(300, 200); }, wmf::META_SETWINDOWEXT, {200, 300}},
        {"viewport org", [](CMetaFileDC& dc) { dc.SetViewportOrg(3, 4); }, wmf::META_SETVIEWPORTORG, {4, 3}},
        {"viewport ext", [](CMetaFileDC& dc) { dc.SetViewportExt(96, 96); }, wmf::META_SETVIEWPORTEXT, {96, 96}},
        {"offset window org", [](CMetaFileDC& dc) { dc.OffsetWindowOrg(1, 2); }, wmf::META_OFFSETWINDOWORG, {2, 1}},
        {"offset viewport org", [](CMetaFileDC& dc) { dc.OffsetViewportOrg(-1, -2); }, wmf::META_OFFSETVIEWPORTORG,
         {-2, -1}},
        {"scale window ext", [](CMetaFileDC& dc) { dc.ScaleWindowExt(1, 2, 3, 4); }, wmf::META_SCALEWINDOWEXT,
         {4, 3, 2, 1}},
        {"scale viewport ext", [](CMetaFileDC& dc) { dc.ScaleViewportExt(5, 6, 7, 8); }, wmf::META_SCALEVIEWPORTEXT,
         {8, 7, 6, 5}},
        {"bk mode", [](CMetaFileDC& dc) { dc.SetBkMode(TRANSPARENT); }, wmf::META_SETBKMODE, {1}},
        {"rop2", [](CMetaFileDC& dc) { dc.SetROP2(R2_XORPEN); }, wmf::META_SETROP2, {7}},
        {"poly fill", [](CMetaFileDC& dc) { dc.SetPolyFillMode(WINDING); }, wmf::META_SETPOLYFILLMODE, {2}},
        {"stretch mode", [](CMetaFileDC& dc) { dc.SetStretchBltMode(COLORONCOLOR); }, wmf::META_SETSTRETCHBLTMODE,
         {3}},
        {"text align", [](CMetaFileDC& dc) { dc.SetTextAlign(TA_BASELINE | TA_CENTER); }, wmf::META_SETTEXTALIGN,
         {30}},
        {"char extra", [](CMetaFileDC& dc) { dc.SetTextCharacterExtra(-3); }, wmf::META_SETTEXTCHAREXTRA, {-3}},
        {"save", [](CMetaFileDC& dc) { dc.SaveDC(); }, wmf::META_SAVEDC, {}},
        {"intersect clip", [](CMetaFileDC& dc) { dc.IntersectClipRect(1, 2, 3, 4); }, wmf::META_INTERSECTCLIPRECT,
         {4, 3, 2, 1}},
        {"exclude clip", [](CMetaFileDC& dc) { dc.ExcludeClipRect(5, 6, 7, 8); }, wmf::META_EXCLUDECLIPRECT,
         {8, 7, 6, 5}},
        {"offset clip", [](CMetaFileDC& dc) { dc.OffsetClipRgn(9, -9); }, wmf::META_OFFSETCLIPRGN, {-9, 9}},
        {"move", [](CMetaFileDC& dc) { dc.MoveTo(11, 12); }, wmf::META_MOVETO, {12, 11}},
        {"line", [](CMetaFileDC& dc) { dc.LineTo(-11, 12); }, wmf::META_LINETO, {12, -11}},
        {"ellipse", [](CMetaFileDC& dc) { dc.Ellipse(1, 2, 30, 40); }, wmf::META_ELLIPSE, {40, 30, 2, 1}},
        {"round rect", [](CMetaFileDC& dc) { dc.RoundRect(1, 2, 30, 40, 5, 6); }, wmf::META_ROUNDRECT,
         {6, 5, 40, 30, 2, 1}},
        {"arc", [](CMetaFileDC& dc) { dc.Arc(0, 0, 100, 50, 100, 25, 0, 25); }, wmf::META_ARC,
         {25, 0, 25, 100, 50, 100, 0, 0}},
        {"pie", [](CMetaFileDC& dc) { dc.Pie(0, 0, 100, 50, 1, 2, 3, 4); }, wmf::META_PIE, {4, 3, 2, 1, 50, 100, 0, 0}},
        {"chord", [](CMetaFileDC& dc) { dc.Chord(0, 0, 100, 50, 1, 2, 3, 4); }, wmf::META_CHORD,
         {4, 3, 2, 1, 50, 100, 0, 0}},
        // The format has no arc direction: a clockwise arc is the counter-clockwise one with its
        // ends swapped.
        {"clockwise arc",
         [](CMetaFileDC& dc) {
             // The start (1, 2) and the end (3, 4) change places. Reversed as usual, the record
             // begins with 2, 1, 4, 3, where the pie and chord rows with the same points begin
             // with 4, 3, 2, 1.
             dc.SetArcDirection(AD_CLOCKWISE);
             dc.Arc(0, 0, 100, 50, 1, 2, 3, 4);
         },
         wmf::META_ARC, {2, 1, 4, 3, 50, 100, 0, 0}},
        {"polygon",
         [](CMetaFileDC& dc) {
             // Point lists are not reversed: the count comes first, then x and y of each point in
             // the order given.
             const POINT p[] = {{0, 0}, {10, 0}, {5, -8}};
             dc.Polygon(p, 3);
         },
         wmf::META_POLYGON, {3, 0, 0, 10, 0, 5, -8}},
        {"polyline",
         [](CMetaFileDC& dc) {
             const POINT p[] = {{1, 2}, {3, 4}};
             dc.Polyline(p, 2);
         },
         wmf::META_POLYLINE, {2, 1, 2, 3, 4}},
        {"poly polygon",
         [](CMetaFileDC& dc) {
             // The record holds the number of figures (2), then the size of each (3 and 2), then
             // all five points in one run.
             const POINT p[] = {{0, 0}, {4, 0}, {4, 4}, {1, 1}, {2, 1}};
             const INT n[] = {3, 2};
             dc.PolyPolygon(p, n, 2);
         },
         wmf::META_POLYPOLYGON, {2, 3, 2, 0, 0, 4, 0, 4, 4, 1, 1, 2, 1}},
        // Logical coordinates are recorded, whatever the mapping makes of them.
        {"logical, not device",
         [](CMetaFileDC& dc) {
             // With this mapping the corner (100, 200) would be device point (1, -2). The expected
             // record still holds 100 and 200, so scaled coordinates would be noticed.
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetWindowExt(1000, 1000);
             dc.SetViewportExt(10, -10);
             dc.Rectangle(100, 200, 900, 700);
         },
         wmf::META_RECTANGLE, {700, 900, 200, 100}},
        // Coordinates beyond the 16-bit fields are clamped.
        {"clamped", [](CMetaFileDC& dc) { dc.Rectangle(-40000, 5, 40000, 70000); }, wmf::META_RECTANGLE,
         {32767, 32767, 5, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wmf w = record(c.call);
        // The loop runs to the end without a break, so the last record with this function is the
        // one compared. Calls that prepare the DC may come before it in the same recording.
        const Rec* r = nullptr;
        for (const Rec& x : w.recs)
            if (x.func == c.func)
                r = &x;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->shorts(), c.shorts);
    }
}

TEST(CMetaFileDC, ColourRecordsCarryTheColorref)
{
    // A colour or raster operation fills the first two words, and the reversed arguments follow
    // from word 2: SetPixel(7, 9, ...) has its colour in words 0 and 1, then 9 and 7. For PatBlt
    // the order after the operation is height, width, y, x.
    const Wmf w = record([](CMetaFileDC& dc) {
        dc.SetTextColor(RGB(1, 2, 3));
        dc.SetBkColor(RGB(0xAA, 0xBB, 0xCC));
        dc.SetPixel(7, 9, RGB(4, 5, 6));
        dc.PatBlt(1, 2, 30, 40, PATINVERT);
        dc.FloodFill(3, 4, RGB(7, 8, 9));
        dc.ExtFloodFill(5, 6, RGB(1, 1, 1), FLOODFILLSURFACE);
    });
    ASSERT_EQ(w.recs.size(), 6u);
    EXPECT_EQ(w.recs[0].func, wmf::META_SETTEXTCOLOR);
    EXPECT_EQ(w.recs[0].dword(0), RGB(1, 2, 3));
    EXPECT_EQ(w.recs[1].func, wmf::META_SETBKCOLOR);
    EXPECT_EQ(w.recs[1].dword(0), RGB(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(w.recs[2].func, wmf::META_SETPIXEL);
    EXPECT_EQ(w.recs[2].dword(0), RGB(4, 5, 6));
    EXPECT_EQ(w.recs[2].shorts(2), (std::vector<int>{9, 7}));
    EXPECT_EQ(w.recs[3].func, wmf::META_PATBLT);
    EXPECT_EQ(w.recs[3].dword(0), PATINVERT);
    EXPECT_EQ(w.recs[3].shorts(2), (std::vector<int>{40, 30, 2, 1}));
    EXPECT_EQ(w.recs[4].func, wmf::META_FLOODFILL);
    EXPECT_EQ(w.recs[4].dword(0), RGB(7, 8, 9));
    EXPECT_EQ(w.recs[4].shorts(2), (std::vector<int>{4, 3}));
    EXPECT_EQ(w.recs[5].func, wmf::META_EXTFLOODFILL);
    // ExtFloodFill has its fill type in front, in word 0. The colour therefore starts at word 1
    // and y and x at word 3, one word later than in the records above.
    EXPECT_EQ(w.recs[5].word(0), FLOODFILLSURFACE);
    EXPECT_EQ(w.recs[5].dword(1), RGB(1, 1, 1));
    EXPECT_EQ(w.recs[5].shorts(3), (std::vector<int>{6, 5}));
}

TEST(CMetaFileDC, PatBltThatNeedsASourceIsRefused)
{
    // SRCCOPY needs a source bitmap and PatBlt has none. The call returns FALSE and must leave no
    // record behind.
    const Wmf w = record([](CMetaFileDC& dc) { EXPECT_FALSE(dc.PatBlt(0, 0, 5, 5, SRCCOPY)); });
    EXPECT_TRUE(w.recs.empty());
}

// ---- objects ------------------------------------------------------------------------------------------

TEST(CMetaFileDC, ObjectRecordsHoldTheLogicalRecords)
{
    // The pens are kept apart by style, width and colour: a plain dotted one, a geometric one and
    // a cosmetic one. All four objects live outside the lambda and are still there at Close().
    CPen dashed(PS_DOT, 0, RGB(9, 8, 7));
    LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
    CPen geometric(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 12, &lb);
    CPen cosmetic(PS_COSMETIC | PS_ALTERNATE, 1, &lb);
    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 255));
    const Wmf w = record([&](CMetaFileDC& dc) {
        dc.SelectObject(&dashed);
        dc.SelectObject(&geometric);
        dc.SelectObject(&cosmetic);
        dc.SelectObject(&hatch);
    });
    // A pen record has its style in word 0, the width as a point in words 1 and 2, and the colour
    // in words 3 and 4. A brush record has its style in word 0, the colour in words 1 and 2, and
    // the hatch in word 3.
    const auto pens = w.all(wmf::META_CREATEPENINDIRECT);
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[0]->word(0), PS_DOT);
    EXPECT_EQ(pens[0]->s16(1), 0);
    EXPECT_EQ(pens[0]->dword(3), RGB(9, 8, 7));
    // The extended pen keeps its cap and join bits and its width; the record has no room for
    // the geometric flag.
    EXPECT_EQ(pens[1]->word(0), PS_ENDCAP_FLAT | PS_JOIN_MITER);
    EXPECT_EQ(pens[1]->s16(1), 12);
    EXPECT_EQ(pens[1]->dword(3), RGB(1, 2, 3));
    // A cosmetic pen is one pixel whatever the mapping: width 0.
    EXPECT_EQ(pens[2]->word(0), PS_ALTERNATE);
    EXPECT_EQ(pens[2]->s16(1), 0);
    const Rec* b = w.first(wmf::META_CREATEBRUSHINDIRECT);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->word(0), BS_HATCHED);
    EXPECT_EQ(b->dword(1), RGB(0, 0, 255));
    EXPECT_EQ(b->word(3), HS_DIAGCROSS);
    // Three pens and one brush, none of them deleted, so four slots are in use at once.
    EXPECT_EQ(w.objects, 4);
}

TEST(CMetaFileDC, StockObjectsAreRecordedAsCreatedEquivalents)
{
    // Records name objects by table slot, so a stock object has to be created in the table before
    // it can be selected. Null pen, null brush and grey brush take slots 0, 1 and 2.
    const Wmf w = record([](CMetaFileDC& dc) {
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SelectStockObject(GRAY_BRUSH);
        dc.SelectStockObject(NULL_BRUSH); // already in the table: selected again, not created
    });
    // Three pairs of create and select, then a lone select. A second create for the null brush
    // would mean that the DC had not found it in its table.
    EXPECT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_CREATEPENINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_CREATEBRUSHINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_CREATEBRUSHINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_SELECTOBJECT}));
    EXPECT_EQ(w.recs[0].word(0), PS_NULL);
    EXPECT_EQ(w.recs[2].word(0), BS_NULL);
    EXPECT_EQ(w.recs[4].word(0), BS_SOLID);
    EXPECT_EQ(w.recs[4].dword(1), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(w.recs[6].word(0), 1); // the null brush's slot
}

TEST(CMetaFileDC, DeletedObjectsFreeTheirSlotForTheNextObject)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    // Held by a pointer so that the test can destroy it in the middle of the recording; the other
    // objects live to the end of the test.
    auto pen1 = std::make_unique<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
    CPen pen2(PS_SOLID, 1, RGB(0, 255, 0));
    CBrush brush(RGB(0, 0, 255));
    CPen pen3(PS_SOLID, 3, RGB(1, 1, 1));
    dc.SelectObject(pen1.get()); // slot 0
    dc.SelectObject(&brush);     // slot 1
    dc.SelectObject(&pen2);      // slot 2
    pen1.reset();                // the program deletes the red pen
    dc.LineTo(5, 5);
    dc.SelectObject(&pen3); // takes the lowest free slot: 0
    const Wmf w = parse(bitsOf(dc.Close()));
    ASSERT_TRUE(w.ok);
    // pen1 is no longer selected when it is destroyed, since pen2 has replaced it. Its
    // DELETEOBJECT is therefore written at once, before the LINETO, and pen3 finds slot 0 free.
    EXPECT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_CREATEPENINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_CREATEBRUSHINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_CREATEPENINDIRECT, wmf::META_SELECTOBJECT,
                                            wmf::META_DELETEOBJECT, wmf::META_LINETO,
                                            wmf::META_CREATEPENINDIRECT, wmf::META_SELECTOBJECT}));
    EXPECT_EQ(w.recs[6].word(0), 0); // DELETEOBJECT slot 0
    EXPECT_EQ(w.recs[8].s16(1), 3);  // the new pen...
    EXPECT_EQ(w.recs[9].word(0), 0); // ...in slot 0
    // Four objects were created, but no more than three slots were in use at a time. The header
    // counts slots and not creations.
    EXPECT_EQ(w.objects, 3);
}

TEST(CMetaFileDC, ObjectStillSelectedOrSavedIsDeletedOnlyWhenReleased)
{
    using namespace wmf;
    struct Case {
        const char* name;
        bool saveFirst;
        std::vector<WORD> want;
    };
    // In the first row the red pen's slot is freed before the other pen is created, so the new pen
    // can take that same slot. In the second, the other pen already has slot 1 from before the
    // restore, so a plain select follows the delete.
    const Case cases[] = {
        // Deleted while selected: the slot is freed when another pen replaces it, and reused.
        {"selected",
         false,
         {META_CREATEPENINDIRECT, META_SELECTOBJECT, META_LINETO, META_DELETEOBJECT, META_CREATEPENINDIRECT,
          META_SELECTOBJECT, META_LINETO, META_LINETO}},
        // Deleted while a SaveDC keeps it: RestoreDC brings it back, so it goes only after that.
        {"kept by SaveDC",
         true,
         {META_CREATEPENINDIRECT, META_SELECTOBJECT, META_SAVEDC, META_CREATEPENINDIRECT, META_SELECTOBJECT,
          META_LINETO, META_RESTOREDC, META_LINETO, META_DELETEOBJECT, META_SELECTOBJECT, META_LINETO}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMetaFileDC dc;
        ASSERT_TRUE(dc.Create());
        auto pen = std::make_unique<CPen>(PS_SOLID, 1, RGB(255, 0, 0));
        CPen other(PS_SOLID, 1, RGB(0, 0, 0));
        dc.SelectObject(pen.get());
        if (c.saveFirst) {
            dc.SaveDC();
            dc.SelectObject(&other);
        }
        // No record comes out at this point: in both rows the LINETO is the next one. The slot is
        // still needed, either by the current selection or by the saved state.
        pen.reset(); // the program deletes the red pen while the DC still uses it
        dc.LineTo(1, 1);
        // RestoreDC makes the red pen current again, so its record must still be in the table. In
        // the other row, selecting `other` is what lets the red pen go.
        if (c.saveFirst)
            dc.RestoreDC(-1);
        else
            dc.SelectObject(&other);
        dc.LineTo(2, 2);
        if (c.saveFirst)
            dc.SelectObject(&other);
        dc.LineTo(3, 3);
        const Wmf w = parse(bitsOf(dc.Close()));
        ASSERT_TRUE(w.ok);
        // ASSERT, because the lines below use the DELETEOBJECT record without a null check. The
        // wanted list contains one, so it exists once the lists agree.
        ASSERT_EQ(w.funcs(), c.want);
        const Rec* del = w.first(META_DELETEOBJECT);
        EXPECT_EQ(del->word(0), 0); // the red pen's slot
        // After SaveDC the other pen was created while slot 0 was still taken, so it sits in slot
        // 1. Without SaveDC it was created after the delete and reuses slot 0.
        EXPECT_EQ(w.all(META_SELECTOBJECT).back()->word(0), c.saveFirst ? 1 : 0);
    }
}

TEST(CMetaFileDC, PatternBrushesCarryTheirPixelsAsDib)
{
    CBrush colour;
    ASSERT_TRUE(colour.CreatePatternBrush(checker(8, 8, qRgb(255, 0, 0), qRgb(0, 0, 255))));
    // A monochrome bitmap: rows of 16-bit words, 1 = white.
    const WORD rows[8] = {0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055};
    CBitmap bm;
    // Each row is a 16-bit word stored low byte first, so 0x00AA gives the byte 0xAA for the eight
    // pixels, and the second byte is padding. Read from the top bit down, 10101010 starts with
    // white, and 0x55 in the next row starts with black.
    ASSERT_TRUE(bm.CreateBitmap(8, 8, 1, 1, rows));
    CBrush mono;
    ASSERT_TRUE(mono.CreatePatternBrush(&bm));
    const Wmf w = record([&](CMetaFileDC& dc) {
        dc.SelectObject(&colour);
        dc.SelectObject(&mono);
    });
    const auto recs = w.all(wmf::META_DIBCREATEPATTERNBRUSH);
    ASSERT_EQ(recs.size(), 2u);
    struct Want {
        WORD style;
        int bits;
    };
    // The brush made from an image is recorded as a DIB pattern at 24 bits. The one made from a
    // monochrome bitmap keeps the plain pattern style and one bit per pixel.
    const Want want[] = {{WORD(BS_DIBPATTERNPT), 24}, {WORD(BS_PATTERN), 1}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recs[i]->word(0), want[i].style);
        EXPECT_EQ(recs[i]->word(1), DIB_RGB_COLORS);
        DibError err = DibError::None;
        // Four bytes are skipped, the style word and the colour usage word. The packed DIB,
        // header, table and rows, takes up the rest of the record.
        const PackedDib dib = PackedDib::Parse(recs[i]->params.mid(4), &err);
        ASSERT_EQ(err, DibError::None);
        EXPECT_EQ(dib.Width(), 8);
        EXPECT_EQ(dib.Height(), 8);
        EXPECT_EQ(dib.BitCount(), want[i].bits);
    }
    // The pixels survive: colour pattern red/blue, mono pattern black 0 / white 1.
    const QImage c = PackedDib::Parse(recs[0]->params.mid(4)).ToQImage();
    // checker() puts its second colour, blue, in the corner and the first, red, two pixels further
    // on. The mask drops the alpha byte, which is of no interest here.
    EXPECT_EQ(c.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(c.pixel(2, 0) & 0xFFFFFF, 0xFF0000u);
    const QImage m = PackedDib::Parse(recs[1]->params.mid(4)).ToQImage();
    EXPECT_EQ(m.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu); // 0xAA: first bit set
    EXPECT_EQ(m.pixel(1, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(m.pixel(0, 1) & 0xFFFFFF, 0x000000u);
}

TEST(CMetaFileDC, FontRecordHasTheAnsiFaceName)
{
    LOGFONTW lf{};
    lf.lfHeight = -24;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = CHINESEBIG5_CHARSET;
    CFont::SetFaceName(lf, QStringLiteral("Arial"));
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    const Wmf w = record([&](CMetaFileDC& dc) { dc.SelectObject(&font); });
    const Rec* r = w.first(wmf::META_CREATEFONTINDIRECT);
    ASSERT_NE(r, nullptr);
    // Five words for the height, width, two angles and weight, then eight single bytes, then 32
    // bytes of face name: 10 + 8 + 32 = 50. That puts the weight in word 4, italic in byte 10, the
    // character set in byte 13 and the name at byte 18.
    ASSERT_EQ(r->params.size(), 50);
    EXPECT_EQ(r->s16(0), -24);
    EXPECT_EQ(r->s16(4), FW_BOLD);
    EXPECT_EQ(BYTE(r->params[10]), 1);
    EXPECT_EQ(BYTE(r->params[13]), CHINESEBIG5_CHARSET);
    // Six bytes are compared, so the zero that ends the name is checked along with its five
    // letters.
    EXPECT_EQ(r->params.mid(18, 6), QByteArray("Arial\0", 6));
}

// ---- curves and paths ------------------------------------------------------------------------------------

namespace {
QPointF bezierAt(const POINT* c, double t)
{
    // The weights of the four control points add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and
    // 1/8. c must point to four points.
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
    return QPointF(a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y);
}

double distanceToCurve(const POINT* c, const POINT& p)
{
    // The curve is sampled at 2001 places, so the result is never below the true distance and a
    // little above it at most. For the curve tested below, neighbouring samples lie less than 0.4
    // units apart, which is fine enough for a limit of 1.0.
    double best = 1e9;
    for (int i = 0; i <= 2000; ++i) {
        const QPointF q = bezierAt(c, i / 2000.0);
        best = std::min(best, std::hypot(q.x() - p.x, q.y() - p.y));
    }
    return best;
}
} // namespace

TEST(CMetaFileDC, BezierBecomesAPolylineAlongTheCurve)
{
    const POINT c[] = {{10, 100}, {40, 0}, {160, 200}, {190, 100}};
    const Wmf w = record([&](CMetaFileDC& dc) { dc.PolyBezier(c, 4); });
    ASSERT_EQ(w.recs.size(), 1u);
    ASSERT_EQ(w.recs[0].func, wmf::META_POLYLINE);
    const std::vector<POINT> pts = w.recs[0].points();
    // More than eight points are asked for, so that the bare chord or the control polygon cannot
    // pass as the curve.
    ASSERT_GT(pts.size(), 8u);
    EXPECT_EQ(pts.front().x, 10);
    EXPECT_EQ(pts.front().y, 100);
    EXPECT_EQ(pts.back().x, 190);
    EXPECT_EQ(pts.back().y, 100);
    for (const POINT& p : pts)
        EXPECT_LE(distanceToCurve(c, p), 1.0) << p.x << "," << p.y;
    // And it passes near the curve's middle (where it bends back).
    const QPointF mid = bezierAt(c, 0.5);
    // The check above holds for any points on the curve, even if they all lay near its ends. For
    // these control points the middle is (100, 100), and some vertex must come within 12 units of
    // it.
    double nearest = 1e9;
    for (const POINT& p : pts)
        nearest = std::min(nearest, std::hypot(mid.x() - p.x, mid.y() - p.y));
    EXPECT_LT(nearest, 12.0);
}

TEST(CMetaFileDC, ToCallsRecordTheMoveToTheirEnd)
{
    const POINT bez[] = {{20, 0}, {30, 10}, {40, 0}};
    const POINT line[] = {{50, 5}, {60, 0}};
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    // Drawing a polyline record does not move the current position on playback, whereas the "To"
    // calls do move it. The DC therefore writes a MOVETO to the last point after each of them, and
    // later lines start from the right place.
    dc.MoveTo(10, 0);
    dc.PolyBezierTo(bez, 3);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(40, 0));
    dc.PolylineTo(line, 2);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(60, 0));
    const Wmf w = parse(bitsOf(dc.Close()));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_MOVETO, wmf::META_POLYLINE, wmf::META_MOVETO,
                                            wmf::META_POLYLINE, wmf::META_MOVETO}));
    EXPECT_EQ(w.recs[1].points().front().x, 10);
    EXPECT_EQ(w.recs[2].shorts(), (std::vector<int>{0, 40}));
    const std::vector<POINT> l = w.recs[3].points();
    // Two points were passed and three are recorded: the current position (40, 0) is put in front,
    // as the line starts there.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].x, 40);
    EXPECT_EQ(l[2].x, 60);
    EXPECT_EQ(w.recs[4].shorts(), (std::vector<int>{0, 60}));
}

TEST(CMetaFileDC, ArcToDrawsTheLineToTheArcStartAndMovesToItsEnd)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    dc.MoveTo(0, 0);
    // Box (100, 100)-(200, 200): the start ray points right, the end ray up.
    dc.ArcTo(100, 100, 200, 200, 300, 150, 150, 0);
    // The box has its centre at (150, 150). The ray to (300, 150) meets the circle at (200, 150),
    // where the joining line ends; the ray to (150, 0) meets it at (150, 100), where the arc ends.
    // In the records below these points appear with y first.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(150, 100));
    const Wmf w = parse(bitsOf(dc.Close()));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_MOVETO, wmf::META_LINETO, wmf::META_ARC, wmf::META_MOVETO}));
    EXPECT_EQ(w.recs[1].shorts(), (std::vector<int>{150, 200}));
    EXPECT_EQ(w.recs[3].shorts(), (std::vector<int>{100, 150}));
}

TEST(CMetaFileDC, PathsBecomePolygonsPolylinesOrClipRegions)
{
    // A closed curve: Bézier out and a line back, as the curve shapes are exported.
    const POINT c[] = {{0, 0}, {50, -60}, {100, 60}, {150, 0}};
    // Records a path and leaves it finished but unused; each block then consumes it in its own
    // way. The last LineTo leaves the current position at (0, 0), and the second block depends on
    // that.
    auto curvePath = [&](CMetaFileDC& dc) {
        dc.BeginPath();
        dc.MoveTo(0, 0);
        dc.PolyBezier(c, 4);
        dc.LineTo(0, 0);
        dc.EndPath();
    };
    {
        SCOPED_TRACE("stroke and fill");
        const Wmf w = record([&](CMetaFileDC& dc) {
            curvePath(dc);
            EXPECT_TRUE(dc.StrokeAndFillPath());
        });
        // One POLYGON and nothing else: the MOVETO, the curve and the line of the path leave no
        // records of their own.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_POLYGON}));
        const std::vector<POINT> p = w.recs[0].points();
        EXPECT_GT(p.size(), 8u);
        EXPECT_EQ(p.front().x, 0);
        EXPECT_EQ(p.back().x, 150); // the closing line is the polygon's own edge
    }
    {
        SCOPED_TRACE("stroke and fill: a figure without inside is only stroked");
        const Wmf w = record([&](CMetaFileDC& dc) {
            // The second BeginPath drops the path recorded here, which is why one polygon is
            // expected and not two. PolyBezier leaves the current position alone, so LineTo starts
            // a new figure at (0, 0). That figure is a single line of two points and encloses
            // nothing.
            curvePath(dc);
            dc.BeginPath();
            dc.PolyBezier(c, 4);
            dc.LineTo(0, 30); // from the current position (0, 0): a figure of its own
            dc.EndPath();
            EXPECT_TRUE(dc.StrokeAndFillPath());
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_POLYGON, wmf::META_POLYLINE}));
        EXPECT_EQ(w.recs[1].shorts(), (std::vector<int>{2, 0, 0, 0, 30}));
    }
    {
        SCOPED_TRACE("fill: no outline");
        const Wmf w = record([&](CMetaFileDC& dc) {
            curvePath(dc);
            EXPECT_TRUE(dc.FillPath());
        });
        // A POLYGON record is outlined with the selected pen, so a null pen goes in for the fill.
        // Afterwards the DC's own pen is selected again; it has to be created first, because
        // nothing had put it into the table yet.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_CREATEPENINDIRECT, wmf::META_SELECTOBJECT,
                                                wmf::META_POLYGON, wmf::META_CREATEPENINDIRECT,
                                                wmf::META_SELECTOBJECT}));
        EXPECT_EQ(w.recs[0].word(0), PS_NULL);
        EXPECT_EQ(w.recs[3].word(0), PS_SOLID); // the current (black) pen again
    }
    {
        SCOPED_TRACE("stroke: open figures stay open");
        const Wmf w = record([&](CMetaFileDC& dc) {
            dc.BeginPath();
            dc.MoveTo(0, 0);
            dc.LineTo(10, 0);
            dc.LineTo(10, 10);
            dc.Rectangle(20, 20, 30, 30);
            dc.EndPath();
            EXPECT_TRUE(dc.StrokePath());
        });
        // Two figures, two polylines. The open corner keeps its three points. The rectangle needs
        // a fifth point equal to its first, because POLYLINE does not close a figure by itself.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_POLYLINE, wmf::META_POLYLINE}));
        EXPECT_EQ(w.recs[0].points().size(), 3u);
        const std::vector<POINT> r = w.recs[1].points();
        ASSERT_EQ(r.size(), 5u); // the closed rectangle returns to its start
        EXPECT_EQ(r.front().x, r.back().x);
        EXPECT_EQ(r.front().y, r.back().y);
    }
    {
        SCOPED_TRACE("clip path");
        const Wmf w = record([&](CMetaFileDC& dc) {
            dc.BeginPath();
            const POINT tri[] = {{0, 0}, {40, 0}, {0, 40}};
            dc.Polygon(tri, 3);
            dc.EndPath();
            EXPECT_TRUE(dc.SelectClipPath(RGN_AND));
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_CREATEREGION, wmf::META_SELECTCLIPREGION,
                                                wmf::META_DELETEOBJECT}));
        // The region that is selected and the one that is deleted share a slot. Below, words 7 to
        // 10 of the region record are its bounds: left, top, right, bottom.
        EXPECT_EQ(w.recs[1].word(0), w.recs[2].word(0));
        // The region's bounding box is the triangle's.
        EXPECT_EQ(w.recs[0].shorts(7, 4), (std::vector<int>{0, 0, 40, 40}));
    }
    {
        SCOPED_TRACE("nothing is drawn while the path is open");
        // Between BeginPath and AbortPath the shapes go into the path and not into the metafile.
        // After the abort there is no path left, so FillPath returns FALSE.
        const Wmf w = record([&](CMetaFileDC& dc) {
            dc.BeginPath();
            dc.Ellipse(0, 0, 10, 10);
            dc.Rectangle(0, 0, 10, 10);
            dc.AbortPath();
            EXPECT_FALSE(dc.FillPath());
        });
        EXPECT_TRUE(w.recs.empty());
    }
}

// ---- clipping and regions ---------------------------------------------------------------------------------

namespace {
// The rectangles of a CREATEREGION record, from its scans.
std::vector<QRect> regionRects(const Rec& r)
{
    // Eleven words come before the scans, with the number of scans in word 5. A scan is a count,
    // top, bottom, one left and right pair per run, and the count again. With one run that is 2,
    // top, bottom, left, right, 2: six words, or 4 + 2n.
    std::vector<QRect> out;
    const int scans = r.s16(5);
    int at = 11;
    for (int s = 0; s < scans && at < r.count(); ++s) {
        // The count covers the left and right values singly, so half of it is the number of runs.
        const int n = r.word(at) / 2;
        const int top = r.s16(at + 1), bottom = r.s16(at + 2);
        for (int i = 0; i < n; ++i)
            out.push_back(QRect(QPoint(r.s16(at + 3 + 2 * i), top), QPoint(r.s16(at + 4 + 2 * i) - 1, bottom - 1)));
        EXPECT_EQ(r.word(at + 3 + 2 * n), r.word(at)); // the count is repeated after the runs
        at += 4 + 2 * n;
    }
    // The scans must fill the record exactly. A wrong count in any of them, or a wrong number of
    // scans, shows up here. In the loop above, 1 is taken off right and bottom because the record
    // stores them exclusive while QRect takes inclusive corners.
    EXPECT_EQ(at, r.count());
    EXPECT_EQ(r.s16(4), 2 * r.count()); // the region's size in bytes
    return out;
}

QRegion regionOf(const Rec& r)
{
    // The rectangles are joined into one QRegion, so the tests compare the area covered and not
    // how the DC happened to divide it into scans.
    QRegion g;
    for (const QRect& q : regionRects(r))
        g += q;
    return g;
}
} // namespace

TEST(CMetaFileDC, ClipRegionsAreCombinedHereAndRecordedWhole)
{
    CRgn a, b;
    a.CreateRectRgn(0, 0, 100, 100);
    b.CreateRectRgn(50, 50, 150, 150);
    struct Case {
        const char* name;
        std::function<void(CMetaFileDC&)> call;
        QRegion want; // the clip region recorded last
    };
    // Starting at -32768 and 65535 long, the region ends at 32767, the largest right and bottom
    // edge a signed word can hold.
    const QRegion whole(QRect(-32768, -32768, 65535, 65535)); // clamped to the 16-bit plane
    // a covers 0 to 100 and b covers 50 to 150 both ways, so they share the square from 50 to 100.
    // Each mode gives a different area for this pair, and a mix-up between modes is noticed.
    const Case cases[] = {
        {"copy", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a); }, QRegion(0, 0, 100, 100)},
        {"and", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a), dc.SelectClipRgn(&b, RGN_AND); },
         QRegion(50, 50, 50, 50)},
        {"or", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a), dc.SelectClipRgn(&b, RGN_OR); },
         QRegion(0, 0, 100, 100) + QRegion(50, 50, 100, 100)},
        {"diff", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a), dc.SelectClipRgn(&b, RGN_DIFF); },
         QRegion(0, 0, 100, 100) - QRegion(50, 50, 100, 100)},
        {"xor", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a), dc.SelectClipRgn(&b, RGN_XOR); },
         QRegion(0, 0, 100, 100) ^ QRegion(50, 50, 100, 100)},
        {"after intersect rect",
         [&](CMetaFileDC& dc) {
             // IntersectClipRect has a record of its own and creates no region, yet the DC must
             // remember its effect for later combinations. The square from 10 to 60 and b share
             // the square from 50 to 60.
             dc.IntersectClipRect(10, 10, 60, 60);
             dc.SelectClipRgn(&b, RGN_AND);
         },
         QRegion(50, 50, 10, 10)},
        {"after exclude rect",
         [&](CMetaFileDC& dc) {
             // The clip is now the whole plane without the square from 0 to 100. Combined with b
             // it leaves b without the quarter that the two share.
             dc.ExcludeClipRect(0, 0, 100, 100);
             dc.SelectClipRgn(&b, RGN_AND);
         },
         QRegion(50, 50, 100, 100) - QRegion(50, 50, 50, 50)},
        // No clip: a region over the whole plane, since the format cannot select "none".
        {"none", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&a), dc.SelectClipRgn(nullptr); }, whole},
        {"and after none", [&](CMetaFileDC& dc) { dc.SelectClipRgn(&b, RGN_AND); }, QRegion(50, 50, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wmf w = record(c.call);
        const auto regions = w.all(wmf::META_CREATEREGION);
        ASSERT_FALSE(regions.empty());
        EXPECT_EQ(regionOf(*regions.back()), c.want);
        // Each region is selected and deleted at once.
        const auto f = w.funcs();
        // Looks for the last CREATEREGION from the back. base() of a reverse iterator points one
        // element past the one found, hence the 1 taken off: for create, select, delete, create,
        // select, delete it points to 4 and the index is 3. funcs() and recs share their indexes.
        const size_t at = size_t(std::find(f.rbegin(), f.rend(), wmf::META_CREATEREGION).base() - f.begin()) - 1;
        ASSERT_LT(at + 2, f.size());
        EXPECT_EQ(f[at + 1], wmf::META_SELECTCLIPREGION);
        EXPECT_EQ(f[at + 2], wmf::META_DELETEOBJECT);
        EXPECT_EQ(w.recs[at + 1].word(0), w.recs[at + 2].word(0));
    }
}

TEST(CMetaFileDC, ClipPathIsTheOutlinesScanConversion)
{
    // The same pixels as a polygon region of the outline, in logical units.
    const POINT tri[] = {{100, 5}, {195, 135}, {5, 135}};
    CRgn want;
    ASSERT_TRUE(want.CreatePolygonRgn(tri, 3, ALTERNATE));
    const Wmf w = record([&](CMetaFileDC& dc) {
        dc.BeginPath();
        dc.Polygon(tri, 3);
        dc.EndPath();
        dc.SelectClipPath(RGN_COPY);
    });
    // The clip was none before, so the path alone decides the region. A curved or rectangular
    // outline could hide small errors at the edges; the sloping sides here make each row of pixels
    // count.
    const Rec* r = w.first(wmf::META_CREATEREGION);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(regionOf(*r), want.GetRegion());
}

TEST(CMetaFileDC, ClipRegionFollowsSaveAndRestore)
{
    CRgn a;
    a.CreateRectRgn(0, 0, 10, 10);
    const Wmf w = record([&](CMetaFileDC& dc) {
        dc.SaveDC();
        dc.IntersectClipRect(5, 5, 20, 20);
        dc.RestoreDC(-1);
        dc.SelectClipRgn(&a, RGN_AND); // the clip before SaveDC was none
    });
    // Had the DC kept the intersection after RestoreDC, the result would be the square from 5 to
    // 10 instead of the whole of a.
    EXPECT_EQ(regionOf(*w.first(wmf::META_CREATEREGION)), QRegion(0, 0, 10, 10));
    EXPECT_EQ(w.first(wmf::META_RESTOREDC)->s16(0), -1);
}

TEST(CMetaFileDC, RegionCallsRecordTheRegionAndDeleteIt)
{
    CRgn rgn;
    rgn.CreateRectRgn(10, 20, 30, 40);
    CRgn two;
    // Two rectangles side by side, with a gap from 5 to 10. They share top and bottom, so the
    // region has rows with two runs, which the plain rectangle above does not.
    two.CreateRectRgn(0, 0, 5, 5);
    CRgn other;
    other.CreateRectRgn(10, 0, 20, 5);
    two.CombineRgn(&two, &other, RGN_OR);
    CBrush brush(RGB(1, 2, 3));
    using namespace wmf;
    struct Case {
        const char* name;
        std::function<void(CMetaFileDC&)> call;
        std::vector<WORD> funcs;
        WORD drawFunc;
        std::vector<int> drawParams; // after the region slot
    };
    // The region records name both the region and the brush by slot, so the brush is created but
    // never selected. It is created first and has slot 0, the first number in the expected
    // parameters. For the frame the height 3 and the width 2 follow in reverse order.
    const Case cases[] = {
        {"fill", [&](CMetaFileDC& dc) { dc.FillRgn(&rgn, &brush); },
         {META_CREATEBRUSHINDIRECT, META_CREATEREGION, META_FILLREGION, META_DELETEOBJECT}, META_FILLREGION, {0}},
        {"frame", [&](CMetaFileDC& dc) { dc.FrameRgn(&rgn, &brush, 2, 3); },
         {META_CREATEBRUSHINDIRECT, META_CREATEREGION, META_FRAMEREGION, META_DELETEOBJECT}, META_FRAMEREGION,
         {0, 3, 2}},
        {"paint", [&](CMetaFileDC& dc) { dc.PaintRgn(&rgn); }, {META_CREATEREGION, META_PAINTREGION, META_DELETEOBJECT},
         META_PAINTREGION, {}},
        {"invert", [&](CMetaFileDC& dc) { dc.InvertRgn(&two); },
         {META_CREATEREGION, META_INVERTREGION, META_DELETEOBJECT}, META_INVERTREGION, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wmf w = record(c.call);
        ASSERT_EQ(w.funcs(), c.funcs);
        const Rec* region = w.first(META_CREATEREGION);
        const Rec* draw = w.first(c.drawFunc);
        // Word 0 of the drawing record is the region's slot, which changes with the objects
        // created before it. It is compared with the DELETEOBJECT and left out of the parameters
        // checked after that.
        const int slot = draw->word(0);
        EXPECT_EQ(w.first(META_DELETEOBJECT)->word(0), slot);
        EXPECT_EQ(draw->shorts(1), c.drawParams);
        EXPECT_EQ(regionOf(*region), c.drawFunc == META_INVERTREGION ? two.GetRegion() : rgn.GetRegion());
    }
}

TEST(CMetaFileDC, RectangleHelpersUseThePatternCopy)
{
    CBrush brush(RGB(9, 9, 9));
    const RECT rc{10, 20, 50, 60};
    using namespace wmf;
    {
        SCOPED_TRACE("FillRect: the brush for one PATBLT, then the current brush again");
        const Wmf w = record([&](CMetaFileDC& dc) { dc.FillRect(&rc, &brush); });
        // The second create is for the DC's own white brush, which had not been in the table
        // before. The brush passed in is not deleted, because the caller still owns it.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{META_CREATEBRUSHINDIRECT, META_SELECTOBJECT, META_PATBLT,
                                                META_CREATEBRUSHINDIRECT, META_SELECTOBJECT}));
        EXPECT_EQ(w.recs[2].dword(0), PATCOPY);
        EXPECT_EQ(w.recs[2].shorts(2), (std::vector<int>{40, 40, 20, 10}));
        EXPECT_EQ(w.recs[3].dword(1), RGB(255, 255, 255)); // the DC's white brush
    }
    {
        SCOPED_TRACE("FillSolidRect: background colour, a brush made and deleted for it");
        const Wmf w = record([&](CMetaFileDC& dc) { dc.FillSolidRect(&rc, RGB(0, 128, 0)); });
        // The brush made for the call is deleted last, when the DC's own brush is selected again;
        // a brush is not dropped from the table while it is still selected. Records 2 and 6 must
        // name the same slot.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{META_SETBKCOLOR, META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
                                                META_PATBLT, META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
                                                META_DELETEOBJECT}));
        EXPECT_EQ(w.recs[1].dword(1), RGB(0, 128, 0));
        EXPECT_EQ(w.recs[6].word(0), w.recs[2].word(0));
    }
    {
        SCOPED_TRACE("FrameRect: four one-unit sides");
        const Wmf w = record([&](CMetaFileDC& dc) { dc.FrameRect(&rc, &brush); });
        const auto blts = w.all(META_PATBLT);
        // In each PATBLT the order is height, width, y, x. Top and bottom are 40 wide, at y 20 and
        // 59. The sides start at 21 and are 38 high, so no corner is painted twice; the right one
        // is at x 49, just inside the edge 50.
        ASSERT_EQ(blts.size(), 4u);
        EXPECT_EQ(blts[0]->shorts(2), (std::vector<int>{1, 40, 20, 10}));
        EXPECT_EQ(blts[1]->shorts(2), (std::vector<int>{1, 40, 59, 10}));
        EXPECT_EQ(blts[2]->shorts(2), (std::vector<int>{38, 1, 21, 10}));
        EXPECT_EQ(blts[3]->shorts(2), (std::vector<int>{38, 1, 21, 49}));
    }
    {
        SCOPED_TRACE("InvertRect");
        const Wmf w = record([&](CMetaFileDC& dc) { dc.InvertRect(&rc); });
        // DSTINVERT uses the destination alone, so no brush is created or selected.
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{META_PATBLT}));
        EXPECT_EQ(w.recs[0].dword(0), DSTINVERT);
    }
}

// ---- blits ------------------------------------------------------------------------------------------------------

namespace {
// The DIB a blit record carries, from byte `at` of its parameters.
QImage dibImage(const Rec& r, int at)
{
    // Everything is brought to 32 bits, so pixels can be compared whatever depth the record uses.
    // The offset depends on the record: 16 bytes after the operation and six words, 20 after eight
    // words, and 22 when a usage word is there as well.
    DibError err = DibError::None;
    const PackedDib dib = PackedDib::Parse(r.params.mid(at), &err);
    EXPECT_EQ(err, DibError::None);
    return dib.ToQImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

TEST(CMetaFileDC, BlitsCarryTheSourcePixels)
{
    // Red grows with x and green with y, so each pixel is different. A copy that is shifted,
    // mirrored or upside down cannot equal the expected one.
    QImage src(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            src.setPixel(x, y, qRgb(x * 30, y * 40, 7));
    CDC mem(&src);
    {
        SCOPED_TRACE("BitBlt: the source rectangle only, same size: DIBBITBLT");
        // The four by three pixels from (2, 1) are cut out for the record, so the recorded source
        // origin is 0, 0. The words are then source y and x, height 3, width 4, and the target y
        // 200 and x 100.
        const Wmf w = record([&](CMetaFileDC& dc) { dc.BitBlt(100, 200, 4, 3, &mem, 2, 1, SRCCOPY); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_DIBBITBLT}));
        const Rec& r = w.recs[0];
        EXPECT_EQ(r.dword(0), SRCCOPY);
        EXPECT_EQ(r.shorts(2, 6), (std::vector<int>{0, 0, 3, 4, 200, 100}));
        const QImage img = dibImage(r, 16);
        ASSERT_EQ(img.size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(img.pixel(x, y), src.pixel(x + 2, y + 1));
    }
    {
        SCOPED_TRACE("StretchBlt: DIBSTRETCHBLT with both sizes");
        // The whole source is used here. Words 2 to 9 hold the source height, width, y and x, then
        // the same four for the target.
        const Wmf w = record([&](CMetaFileDC& dc) { dc.StretchBlt(0, 0, 16, 12, &mem, 0, 0, 8, 6, SRCAND); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_DIBSTRETCHBLT}));
        EXPECT_EQ(w.recs[0].dword(0), SRCAND);
        EXPECT_EQ(w.recs[0].shorts(2, 8), (std::vector<int>{6, 8, 0, 0, 12, 16, 0, 0}));
        EXPECT_EQ(dibImage(w.recs[0], 20), src);
    }
    {
        SCOPED_TRACE("StretchImage: STRETCHDIB of the source rectangle; a reversed one mirrors");
        // From x 6 with width -4 the source covers columns 2 to 5, which are stored the normal way
        // round. The mirroring moves to the target: x 10 with width 20 becomes x 30 with width
        // -20, the same span drawn from right to left.
        const Wmf w = record([&](CMetaFileDC& dc) { dc.StretchImage(10, 10, 20, 20, src, 6, 0, -4, 2, SRCCOPY); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_STRETCHDIB}));
        const Rec& r = w.recs[0];
        EXPECT_EQ(r.word(2), DIB_RGB_COLORS);
        EXPECT_EQ(r.shorts(3, 8), (std::vector<int>{2, 4, 0, 0, 20, -20, 10, 30}));
        EXPECT_EQ(dibImage(r, 22), src.copy(2, 0, 4, 2));
    }
    {
        SCOPED_TRACE("a blit without source is a PATBLT");
        const Wmf w = record([&](CMetaFileDC& dc) { dc.BitBlt(1, 2, 3, 4, nullptr, 0, 0, WHITENESS); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_PATBLT}));
    }
}

TEST(CMetaFileDC, TransparentBltIsAMaskThenTheColours)
{
    QImage src(4, 1, QImage::Format_RGB32);
    // Magenta is the transparent colour. The last pixel is real black, which must be drawn; it
    // shows that the DC decides by the mask and not by black in the colour picture.
    const QRgb px[4] = {qRgb(255, 0, 255), qRgb(10, 20, 30), qRgb(255, 0, 255), qRgb(0, 0, 0)};
    for (int x = 0; x < 4; ++x)
        src.setPixel(x, 0, px[x]);
    CDC mem(&src);
    const Wmf w = record([&](CMetaFileDC& dc) { dc.TransparentBlt(0, 0, 4, 1, &mem, 0, 0, 4, 1, RGB(255, 0, 255)); });
    ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_DIBBITBLT, wmf::META_DIBBITBLT}));
    EXPECT_EQ(w.recs[0].dword(0), SRCAND);
    EXPECT_EQ(w.recs[1].dword(0), SRCPAINT);
    const QImage mask = dibImage(w.recs[0], 16), colours = dibImage(w.recs[1], 16);
    // The mask goes first with AND: white keeps the target, black clears it. The colours then go
    // in with OR, black where nothing is to change. For the second pixel the target becomes 0 and
    // then (10, 20, 30). In the other order the mask would wipe out the colours just drawn.
    const QRgb wantMask[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};
    const QRgb wantColours[4] = {0xFF000000u, qRgb(10, 20, 30), 0xFF000000u, 0xFF000000u};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(mask.pixel(x, 0), wantMask[x]) << x;
        EXPECT_EQ(colours.pixel(x, 0), wantColours[x]) << x;
    }
}

TEST(CMetaFileDC, DibCallsCarryTheCallersHeaderTableAndRows)
{
    // A 3 x 4 picture at 24 bits: rows of 9 bytes padded to 12.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = 4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    // Four rows of 12 bytes. The values i * 5 stay below 256, so each byte is different and a lost
    // or moved row would show.
    QByteArray rows(48, '\0');
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = char(i * 5);
    // At 24 bits there is no colour table, so the 40 bytes of the header are followed directly by
    // the rows.
    const QByteArray header(reinterpret_cast<const char*>(&bi.bmiHeader), 40);
    {
        SCOPED_TRACE("StretchDIBits");
        const Wmf w = record([&](CMetaFileDC& dc) {
            // The result is the number of source rows, 2. Unlike BitBlt, this call records the
            // whole picture with the source rectangle beside it, and the negative target height
            // passes through as it is.
            EXPECT_EQ(dc.StretchDIBits(10, 20, 30, -40, 1, 2, 2, 2, rows.constData(), &bi, DIB_RGB_COLORS, SRCPAINT), 2);
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_STRETCHDIB}));
        const Rec& r = w.recs[0];
        EXPECT_EQ(r.dword(0), SRCPAINT);
        EXPECT_EQ(r.word(2), DIB_RGB_COLORS);
        EXPECT_EQ(r.shorts(3, 8), (std::vector<int>{2, 2, 2, 1, -40, 30, 20, 10}));
        EXPECT_EQ(r.params.mid(22), header + rows);
    }
    {
        SCOPED_TRACE("SetDIBitsToDevice: only the rows given");
        const Wmf w = record([&](CMetaFileDC& dc) {
            // Two rows are handed over, beginning with row 1, so 24 of the 48 bytes are recorded.
            // The header goes in unchanged and still says four rows; the record's own first two
            // numbers after the usage word, 2 and 1, tell how many rows follow and where they
            // start.
            EXPECT_EQ(dc.SetDIBitsToDevice(5, 6, 3, 2, 0, 1, 1, 2, rows.constData(), &bi, DIB_RGB_COLORS), 2);
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_SETDIBTODEV}));
        const Rec& r = w.recs[0];
        EXPECT_EQ(r.word(0), DIB_RGB_COLORS);
        EXPECT_EQ(r.shorts(1, 8), (std::vector<int>{2, 1, 1, 0, 2, 3, 6, 5}));
        EXPECT_EQ(r.params.mid(18), header + rows.left(24));
    }
    {
        SCOPED_TRACE("palette indexes stay indexes");
        // With DIB_PAL_COLORS the table holds 16-bit palette indexes, two bytes for each of 256
        // entries, and not colours of four bytes. Rows of three one-byte pixels are padded to
        // four, so the four rows take 16 bytes.
        QByteArray info(40 + 2 * 256, '\0');
        BITMAPINFOHEADER h8 = bi.bmiHeader;
        h8.biBitCount = 8;
        std::memcpy(info.data(), &h8, 40);
        const QByteArray px(16, '\x07');
        const Wmf w = record([&](CMetaFileDC& dc) {
            dc.StretchDIBits(0, 0, 3, 4, 0, 0, 3, 4, px.constData(), reinterpret_cast<const BITMAPINFO*>(info.constData()),
                             DIB_PAL_COLORS, SRCCOPY);
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_STRETCHDIB}));
        EXPECT_EQ(w.recs[0].word(2), DIB_PAL_COLORS);
        EXPECT_EQ(w.recs[0].params.mid(22), info + px);
    }
    {
        SCOPED_TRACE("a header the format cannot carry");
        BITMAPINFO bad = bi;
        // No DIB has 7 bits per pixel. This call and the one with null rows return 0, and neither
        // may leave a partly written record.
        bad.bmiHeader.biBitCount = 7;
        const Wmf w = record([&](CMetaFileDC& dc) {
            EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 4, 0, 0, 3, 4, rows.constData(), &bad, DIB_RGB_COLORS, SRCCOPY), 0);
            EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 4, 0, 0, 3, 4, nullptr, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
        });
        EXPECT_TRUE(w.recs.empty());
    }
}

// ---- text ------------------------------------------------------------------------------------------------------------

TEST(CMetaFileDC, TextIsRecordedInTheAnsiCodePage)
{
    const QString chinese = QString::fromUtf8("\xE4\xB8\xAD"); // one character, two bytes in CP950
    const QByteArray chineseAnsi = CodePage::ToAnsi(chinese);
    // The checks on byte counts below need a code page in which this character takes two bytes, so
    // the test stops here if the conversion gives something else.
    ASSERT_EQ(chineseAnsi.size(), 2);
    {
        SCOPED_TRACE("TextOut: length, text padded to a word, then y, x");
        const Wmf w = record([](CMetaFileDC& dc) { dc.TextOut(7, 9, QStringLiteral("abc")); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_TEXTOUT}));
        // Word 0 is the length in bytes without padding, 3. The text takes words 1 and 2 with one
        // zero byte added, so y and x come at word 3.
        const Rec& r = w.recs[0];
        EXPECT_EQ(r.word(0), 3);
        EXPECT_EQ(r.params.mid(2, 4), QByteArray("abc\0", 4));
        EXPECT_EQ(r.shorts(3), (std::vector<int>{9, 7}));
    }
    {
        SCOPED_TRACE("ExtTextOut: rectangle with its options, widths per byte");
        const RECT rc{1, 2, 30, 40};
        // One width per character. The text is three bytes long, so three widths are recorded: 10
        // for the letter, 20 on the first byte of the Chinese character and 0 on its second, which
        // keeps the total the same.
        const int dx[2] = {10, 20};
        const Wmf w = record([&](CMetaFileDC& dc) {
            dc.ExtTextOut(5, 6, ETO_OPAQUE | ETO_CLIPPED, &rc, QStringLiteral("a") + chinese, dx);
        });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_EXTTEXTOUT}));
        const Rec& r = w.recs[0];
        // y, x and the length in bytes. The options follow in word 3, then the rectangle in words
        // 4 to 7 with left first, not reversed. That puts the text at byte 16, and with its
        // padding it is four bytes long, so the widths start at word 10.
        EXPECT_EQ(r.shorts(0, 3), (std::vector<int>{6, 5, 3}));
        EXPECT_EQ(r.word(3), ETO_OPAQUE | ETO_CLIPPED);
        EXPECT_EQ(r.shorts(4, 4), (std::vector<int>{1, 2, 30, 40}));
        EXPECT_EQ(r.params.mid(16, 4), QByteArray("a") + chineseAnsi + QByteArray(1, '\0'));
        EXPECT_EQ(r.shorts(10), (std::vector<int>{10, 20, 0}));
    }
    {
        SCOPED_TRACE("ExtTextOut without a rectangle drops the rectangle options");
        const Wmf w = record([](CMetaFileDC& dc) { dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, QStringLiteral("xy"), nullptr); });
        const Rec& r = w.recs[0];
        // Without a rectangle its four words are left out and the text moves up to word 4. Had the
        // option stayed set, a reader would take the text for a rectangle. No widths were given,
        // so none are recorded.
        EXPECT_EQ(r.word(3), 0);
        EXPECT_EQ(r.count(), 5); // y, x, length, options, two bytes of text
    }
    {
        SCOPED_TRACE("justification");
        const Wmf w = record([](CMetaFileDC& dc) { dc.SetTextJustification(12, 3); });
        ASSERT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_SETTEXTJUSTIFICATION}));
        EXPECT_EQ(w.recs[0].shorts(), (std::vector<int>{3, 12}));
    }
}

TEST(CMetaFileDC, TextWithUpdateCpMovesTheCurrentPosition)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    dc.MoveTo(10, 10);
    // From here on text starts at the current position and moves it along; the (0, 0) passed to
    // TextOut has no say. How far x moves depends on the font at hand, so the test asks just for
    // more than 10, with y unchanged.
    dc.SetTextAlign(TA_UPDATECP);
    dc.TextOut(0, 0, QStringLiteral("Wide text"));
    EXPECT_GT(dc.GetCurrentPosition().x, 10);
    EXPECT_EQ(dc.GetCurrentPosition().y, 10);
    DeleteMetaFile(dc.Close());
}

// ---- the device --------------------------------------------------------------------------------------------------

TEST(CMetaFileDC, AnswersAsAScreenOf96Dpi)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
    // The size in millimetres follows from 96 pixels per inch and 25.4 mm per inch, written in
    // whole numbers as 254 / 960. For example, 1920 pixels give 508 mm.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), MulDiv(dc.GetDeviceCaps(HORZRES), 254, 960));
    CFont font;
    // The point size is given in tenths, so 120 is 12 points. At 96 pixels per inch that is 12 *
    // 96 / 72 = 16 pixels, and the minus sign marks it as a character height.
    ASSERT_TRUE(font.CreatePointFont(120, QStringLiteral("Arial"), &dc));
    LOGFONTW lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16);
    // Mapping queries follow the recorded calls.
    dc.SetMapMode(MM_ANISOTROPIC);
    // A window of 200 maps to a viewport of 100, so x 50 becomes 25. The DC must carry out the
    // mapping itself besides recording it, or queries like LPtoDP would give wrong answers.
    dc.SetWindowExt(200, 100);
    dc.SetViewportExt(100, 100);
    POINT p{50, 50};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 25);
    DeleteMetaFile(dc.Close());
}

TEST(CMetaFileDC, CallsOutsideARecordingDoNothing)
{
    CMetaFileDC dc;
    EXPECT_FALSE(dc.IsRecording());
    EXPECT_FALSE(dc.Rectangle(0, 0, 5, 5));
    EXPECT_FALSE(dc.LineTo(5, 5));
    EXPECT_EQ(dc.Close(), nullptr);
    ASSERT_TRUE(dc.Create());
    // The refused call leaves the first recording as it was: the DC can go on drawing until
    // DeleteDC drops it without giving out a handle.
    EXPECT_FALSE(dc.Create()); // one recording at a time
    dc.Rectangle(0, 0, 5, 5);
    EXPECT_TRUE(dc.DeleteDC()); // dropped
    EXPECT_FALSE(dc.IsRecording());
    // Used again, the DC starts from the default state.
    ASSERT_TRUE(dc.Create());
    // Changes the mapping on purpose, so that the next recording would show anything left over
    // from this one.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    DeleteMetaFile(dc.Close());
    ASSERT_TRUE(dc.Create());
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    dc.LineTo(1, 1);
    const Wmf w = parse(bitsOf(dc.Close()));
    // Nothing but the line just drawn: neither the rectangle of the dropped recording nor the
    // mapping calls of the second one may turn up here.
    EXPECT_EQ(w.funcs(), (std::vector<WORD>{wmf::META_LINETO}));
}

// ---- files and handles ---------------------------------------------------------------------------------------------

TEST(CMetaFileDC, DiskMetafileIsWrittenAtClose)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("pattern.wmf"));
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create(path));
    EXPECT_TRUE(QFileInfo::exists(path)); // created (empty) at once
    dc.Ellipse(0, 0, 40, 20);
    // Taken while the recording is still open, yet equal to the finished file below. PeekBits
    // therefore includes the final header sizes and the end record, and it does not stop Close()
    // from working.
    const QByteArray peek = dc.PeekBits();
    HMETAFILE h = dc.Close();
    ASSERT_NE(h, nullptr);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_EQ(file, MetaFileBits(h));
    EXPECT_EQ(file, peek);
    const Wmf w = parse(file);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.type, wmf::kDiskMetafile);
    EXPECT_TRUE(DeleteMetaFile(h));
    EXPECT_TRUE(QFileInfo::exists(path)); // deleting the handle keeps the file

    // A path that cannot be created: nothing happens.
    CMetaFileDC bad;
    // The folders on the way do not exist, and Create does not make them. The DC stays idle after
    // the failure.
    EXPECT_FALSE(bad.Create(tmp.filePath(QStringLiteral("no/such/folder/x.wmf"))));
    EXPECT_FALSE(bad.IsRecording());
}

TEST(CMetaFileDC, PlaceableHeaderGoesBeforeTheFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("placed.wmf"));
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create(path));
    dc.SetPlaceableHeader(RECT{0, 0, 300, 200}, 96);
    dc.Rectangle(0, 0, 300, 200);
    HMETAFILE h = dc.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // The rectangle stands as left, top, right, bottom with the low byte first: 300 is 2C 01 and
    // 200 is C8 00. The 96 units per inch follow as 60 00. These are ten words; the checksum is
    // the eleventh.
    const QByteArray head = bytes({0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x01,
                                   0xC8, 0x00, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00});
    // The placeable header takes 22 bytes, the 20 above and two for the checksum. It is in front
    // of the metafile in the file alone, so the handle's bytes are shorter by that much.
    ASSERT_EQ(file.size(), 22 + MetaFileBits(h).size());
    EXPECT_EQ(file.left(20).toHex(' ').toStdString(), head.toHex(' ').toStdString());
    // Checksum: XOR of the ten words before it.
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= WORD(BYTE(file[2 * i]) | (BYTE(file[2 * i + 1]) << 8));
    EXPECT_EQ(WORD(BYTE(file[20]) | (BYTE(file[21]) << 8)), sum);
    EXPECT_EQ(file.mid(22), MetaFileBits(h)); // the handle holds the plain metafile
    DeleteMetaFile(h);
}

TEST(CMetaFileDC, HandlesCopyReadAndDelete)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    dc.Rectangle(1, 2, 3, 4);
    HMETAFILE h = dc.Close();
    const QByteArray bits = MetaFileBits(h);
    ASSERT_FALSE(bits.isEmpty());

    // Without a buffer the call returns the size needed. With a buffer even one byte too small it
    // returns 0, and it does not hand out a part.
    EXPECT_EQ(GetMetaFileBitsEx(h, 0, nullptr), UINT(bits.size()));
    QByteArray buf(bits.size(), '\0');
    EXPECT_EQ(GetMetaFileBitsEx(h, UINT(buf.size() - 1), buf.data()), 0u); // too small
    EXPECT_EQ(GetMetaFileBitsEx(h, UINT(buf.size()), buf.data()), UINT(bits.size()));
    EXPECT_EQ(buf, bits);

    // Makes a second handle from the same bytes. Both handles are used side by side below, to show
    // that changing one does not change the other.
    HMETAFILE mem = SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(MetaFileBits(mem), bits);

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("copy.wmf"));
    HMETAFILE disk = CopyMetaFile(h, path);
    ASSERT_NE(disk, nullptr);
    HMETAFILE read = GetMetaFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(parse(MetaFileBits(read)).type, wmf::kDiskMetafile);
    // The first word tells memory from disk metafiles, and copying to a path changes it.
    // Everything from byte 2 on, sizes and records, must be the same.
    EXPECT_EQ(MetaFileBits(read).mid(2), bits.mid(2)); // only the type word differs
    EXPECT_EQ(GetMetaFile(tmp.filePath(QStringLiteral("missing.wmf"))), nullptr);

    // New bytes behind the same handle; bytes that are no metafile leave the old ones.
    CMetaFileDC other;
    ASSERT_TRUE(other.Create());
    other.Ellipse(5, 6, 7, 8);
    // Complete bytes of a recording that is still open. `other` is never closed; it just supplies
    // bytes that differ from the first metafile.
    const QByteArray otherBits = other.PeekBits();
    EXPECT_TRUE(ReplaceMetaFileBits(mem, otherBits));
    EXPECT_EQ(MetaFileBits(mem), otherBits);
    // Two bytes short, so the size in the header no longer fits. The new bytes are checked before
    // the old ones are given up, as the comparison after these calls confirms.
    EXPECT_FALSE(ReplaceMetaFileBits(mem, otherBits.left(otherBits.size() - 2)));
    EXPECT_FALSE(ReplaceMetaFileBits(mem, QByteArray()));
    EXPECT_EQ(MetaFileBits(mem), otherBits);
    EXPECT_EQ(MetaFileBits(h), bits); // other handles keep theirs
    EXPECT_FALSE(ReplaceMetaFileBits(nullptr, otherBits));

    // Four separate handles, each deleted once. After this the values are used again on purpose,
    // to show that functions recognise a handle that is gone: they return FALSE, no bytes, 0 or a
    // null handle.
    for (HMETAFILE x : {h, mem, disk, read})
        EXPECT_TRUE(DeleteMetaFile(x));
    EXPECT_FALSE(ReplaceMetaFileBits(mem, otherBits)); // gone
    EXPECT_FALSE(DeleteMetaFile(h)); // gone
    EXPECT_TRUE(MetaFileBits(h).isEmpty());
    EXPECT_EQ(GetMetaFileBitsEx(h, 0, nullptr), 0u);
    EXPECT_EQ(CopyMetaFile(h, QString()), nullptr);
}

TEST(WmfRecordWriter, DamagedBytesAreNotAMetafile)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    dc.LineTo(4, 4);
    const QByteArray good = bitsOf(dc.Close());
    // Shows that the undamaged bytes pass, so each failure below comes from the damage and not
    // from the sample.
    ASSERT_TRUE(WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(good.constData()), size_t(good.size())));
    // Works on a copy and overwrites bytes from `at` on, so each case has a single fault. All the
    // places used lie inside the sample.
    auto patched = [&](int at, std::initializer_list<int> v) {
        QByteArray b = good;
        int i = at;
        for (int x : v)
            b[i++] = char(x);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The sample is 34 bytes, 17 words: an 18-byte header, a five-word line record and the end
    // record. Bytes 0, 2, 4 and 6 are the type, header size, version and total size, byte 18 is
    // the size of the first record, and the last two bytes are the function of the end record. The
    // huge record has a size that would wrap if it were doubled in 32 bits.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(18)},
        {"cut short", good.left(good.size() - 2)},
        {"type 3", patched(0, {3, 0})},
        {"header size 8", patched(2, {8, 0})},
        {"version 2", patched(4, {0, 2})},
        {"size past the end", patched(6, {0xFF, 0, 0, 0})},
        {"size too small", patched(6, {5, 0, 0, 0})},
        {"record of 2 words", patched(18, {2, 0, 0, 0})},
        {"record past the end", patched(18, {0xFF, 0xFF, 0, 0})},
        {"huge record", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"no end record", patched(good.size() - 2, {0x13, 0x02})},
        {"placeable header", WmfRecordWriter::PlaceableHeader(RECT{0, 0, 1, 1}, 1440) + good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check is also tried through the public function, which must refuse the same bytes
        // and give no handle.
        EXPECT_FALSE(WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(c.data.constData()),
                                                   size_t(c.data.size())));
        EXPECT_EQ(SetMetaFileBitsEx(UINT(c.data.size()), reinterpret_cast<const BYTE*>(c.data.constData())),
                  nullptr);
    }
}

TEST(WmfRecordWriter, RecordsArePaddedSizedAndClamped)
{
    WmfRecordWriter w;
    // Begin, the parameters and End together make one record; Record() further down does the same
    // in one call. The size is known once the record is closed: two words of size, one of function
    // and two for "abc" with its padding make 5.
    w.Begin(0x0999);
    w.Bytes("abc", 3); // padded to a whole word
    w.End();
    EXPECT_FALSE(w.Clamped());
    // The two ends of the signed 16-bit range still fit and must not count as clamped.
    w.Record(0x0888, {-32768, 32767});
    EXPECT_FALSE(w.Clamped());
    // 40000 is too large and is written as 32767, bytes FF 7F. The flag tells the caller that a
    // value was changed.
    w.Record(0x0777, {40000});
    EXPECT_TRUE(w.Clamped());
    w.Begin(0x0666); // left open: Finish closes it
    w.Word(1);
    const QByteArray b = w.Finish(wmf::kMemoryMetafile, 0);
    // The comparison starts after the 18-byte header. Finish() closes the open record with its
    // proper size of 4 words and adds the end record.
    EXPECT_EQ(b.mid(18).toHex(' ').toStdString(), bytes({
        0x05, 0, 0, 0, 0x99, 0x09, 'a', 'b', 'c', 0,       // 5 words
        0x05, 0, 0, 0, 0x88, 0x08, 0x00, 0x80, 0xFF, 0x7F, // -32768, 32767
        0x04, 0, 0, 0, 0x77, 0x07, 0xFF, 0x7F,             // 40000 clamped
        0x04, 0, 0, 0, 0x66, 0x06, 0x01, 0x00,             // the open record
        0x03, 0, 0, 0, 0x00, 0x00,
    }).toHex(' ').toStdString());
    EXPECT_TRUE(WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(b.constData()), size_t(b.size())));
}

// ---- read back by an outside converter -------------------------------------------------------------------------------

namespace {

// Runs a converter from Debian's metafile tools; false (with the output) when it fails.
bool runTool(const QString& tool, const QStringList& args, QString* output)
{
    QProcess p;
    // Errors and normal output come back as one text, in the order the tool wrote them, and the
    // test prints it when a conversion fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    // A tool that cannot be started has no output of its own, so a message takes its place. output
    // must not be null, as it is written on each way out.
    if (!p.waitForStarted(10000)) {
        *output = QStringLiteral("cannot start ") + tool;
        return false;
    }
    p.waitForFinished(60000);
    *output = QString::fromLocal8Bit(p.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The frame the program's exports set up: text mapping, the shape's size as window extent, the
// DC's pixels per inch as viewport extent, origin 0, 0.
void exportFrame(CMetaFileDC& dc, int w, int h)
{
    // At 96 pixels per inch the viewport extent becomes 96 by 96 for every shape. The size of the
    // picture reaches a reader of the metafile through the window extent, w by h.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowExt(w, h);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    dc.SetWindowOrg(0, 0);
}

// The converters load their standard Type 1 fonts at start-up, even for pictures without text.
// Where those are not installed, a folder of the names they look for, pointing at a TrueType
// font, lets them start (the pictures here have no text).
QString converterFontDir(const QTemporaryDir& tmp)
{
    // An empty result means that the option for the font folder is left out. That is the answer
    // both when the fonts are installed and when no replacement can be found.
    if (QFileInfo::exists(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1")))
        return QString();
    QString ttf;
    // There is no break, so if both fonts are installed the second one is used.
    for (const char* f : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (QFileInfo::exists(QLatin1String(f)))
            ttf = QLatin1String(f);
    if (ttf.isEmpty())
        return QString();
    // Three families in four styles make twelve links, such as NimbusSans-Bold.t1, and the symbol
    // font below makes thirteen. They lie in the caller's temporary folder and vanish with it, so
    // tmp must live until the last conversion is over.
    for (const char* family : {"NimbusMonoPS", "NimbusSans", "NimbusRoman"})
        for (const char* style : {"Regular", "Italic", "Bold", "BoldItalic"})
            QFile::link(ttf, tmp.filePath(QStringLiteral("%1-%2.t1").arg(QLatin1String(family), QLatin1String(style))));
    QFile::link(ttf, tmp.filePath(QStringLiteral("StandardSymbolsPS.t1")));
    return tmp.path();
}

} // namespace

TEST(CMetaFileDC, ConverterAcceptsExportedShapes)
{
    const QString tool = QStringLiteral("/usr/bin/wmf2svg");
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    const QString dir = velmet::test::outputDir(QStringLiteral("metafile"));
    // Declared outside the loop because all conversions use the links in this folder; they are
    // removed when the test ends.
    QTemporaryDir fontTmp;
    const QString fontDir = converterFontDir(fontTmp);
    QStringList options;
    if (!fontDir.isEmpty())
        options << QStringLiteral("--wmf-fontdir=") + fontDir;
    struct Case {
        const char* name;
        std::function<void(CMetaFileDC&)> draw;
        // Pieces of text to search for, such as the start of an element. They show that the
        // converter understood the record as the right shape, without tying the test to its exact
        // output.
        std::vector<const char*> svgHas; // texts the SVG must contain
    };
    const Case cases[] = {
        {"hatch-rectangle",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
             CBrush hatch(HS_DIAGCROSS, RGB(200, 0, 0));
             dc.SelectObject(&pen);
             dc.SelectObject(&hatch);
             dc.Rectangle(20, 20, 180, 120);
             // The stock objects take the places of pen and hatch before those are destroyed at
             // the end of the lambda, so both are free to leave the table.
             dc.SelectStockObject(BLACK_PEN);
             dc.SelectStockObject(WHITE_BRUSH);
         },
         {"<rect", "fill:firebrick"}},
        {"dashed-polyline",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             CPen pen(PS_DASH, 0, RGB(0, 0, 255));
             dc.SelectObject(&pen);
             const POINT pts[] = {{10, 130}, {50, 10}, {90, 130}, {130, 10}, {170, 130}, {190, 70}};
             dc.Polyline(pts, 6);
             dc.SelectStockObject(BLACK_PEN);
         },
         {"<polyline", "stroke-dasharray"}},
        {"ellipse",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             CPen pen(PS_SOLID, 2, RGB(0, 90, 0));
             CBrush brush(RGB(120, 220, 120));
             dc.SelectObject(&pen);
             dc.SelectObject(&brush);
             dc.Ellipse(10, 10, 190, 130);
         },
         {"<ellipse"}},
        {"pattern-polygon",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             dc.SetBkMode(TRANSPARENT);
             CPen none(PS_NULL, 0, RGB(0, 0, 0));
             CBrush pattern;
             pattern.CreatePatternBrush(checker(8, 8, qRgb(230, 120, 0), qRgb(255, 255, 255)));
             dc.SelectObject(&none);
             dc.SelectObject(&pattern);
             const POINT pts[] = {{100, 5}, {195, 70}, {160, 135}, {40, 135}, {5, 70}};
             dc.Polygon(pts, 5);
         },
         {"<polygon"}},
        {"curve",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             CPen pen(PS_SOLID, 2, RGB(120, 0, 160));
             CBrush brush(RGB(250, 220, 120));
             dc.SelectObject(&pen);
             dc.SelectObject(&brush);
             // A closed curve filled through a path, then an open curve over it.
             const POINT closed[] = {{20, 70}, {20, 0}, {180, 0}, {180, 70}, {180, 140}, {20, 140}, {20, 70}};
             // The path starts and ends at (20, 70). Its seven points are one start and two curves
             // of three points each. It should come out as a polygon, and the open curve after it
             // as a polyline, which is why both elements are looked for.
             dc.BeginPath();
             dc.MoveTo(20, 70);
             dc.PolyBezier(closed, 7);
             dc.LineTo(20, 70);
             dc.EndPath();
             dc.StrokeAndFillPath();
             const POINT open[] = {{10, 130}, {60, 10}, {140, 130}, {190, 10}};
             dc.PolyBezier(open, 4);
         },
         {"<polygon", "<polyline"}},
        {"poly-polygon",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             CBrush brush(RGB(60, 60, 200));
             dc.SelectObject(&brush);
             // A square with a square hole, and a triangle beside it.
             const POINT pts[] = {{10, 10}, {110, 10}, {110, 110}, {10, 110}, {35, 35}, {85, 35},
                                  {85, 85}, {35, 85}, {130, 110}, {190, 110}, {160, 30}};
             // The counts add up to the eleven points above: the outer square, the inner one and
             // the triangle. All go into a single record, since the hole exists only when both
             // squares are filled together.
             const INT counts[] = {4, 4, 3};
             dc.PolyPolygon(pts, counts, 3);
         },
         {"<path"}},
        {"gradient-in-clip",
         [](CMetaFileDC& dc) {
             // A gradient fill as the shapes draw it: bands of solid brushes clipped to the
             // outline, then the outline stroked.
             exportFrame(dc, 200, 140);
             const POINT pts[] = {{100, 5}, {195, 135}, {5, 135}};
             // The clip is narrowed to the triangle below and must be lifted again before the
             // outline is drawn, or half of the two-unit line would be cut away.
             dc.SaveDC();
             dc.BeginPath();
             dc.Polygon(pts, 3);
             dc.EndPath();
             dc.SelectClipPath(RGN_AND);
             dc.SelectStockObject(NULL_PEN);
             // Nineteen bands, i from 0 to 180. Each reaches to the right edge and the next covers
             // all but its first ten units, so no gap can open between neighbours. The colour
             // parts stay within a byte: the last band is (75, 150, 180).
             for (int i = 0; i < 190; i += 10) {
                 CBrush band(RGB(255 - i, 60 + i / 2, i));
                 CBrush* old = dc.SelectObject(&band);
                 dc.Rectangle(5 + i, 5, 195, 135);
                 // The old brush goes back before band is destroyed at the end of the round. Its
                 // slot is then free for the next band, and the object table does not grow with
                 // the number of bands.
                 dc.SelectObject(old);
             }
             // Brings back the clip from before the path and also the pen, as NULL_PEN was
             // selected after SaveDC.
             dc.RestoreDC(-1);
             CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
             dc.SelectObject(&pen);
             dc.SelectStockObject(NULL_BRUSH);
             dc.Polygon(pts, 3);
         },
         {"<rect", "<polygon"}},
        {"text",
         [](CMetaFileDC& dc) {
             exportFrame(dc, 200, 140);
             LOGFONTW lf{};
             lf.lfHeight = -28;
             lf.lfWeight = FW_BOLD;
             CFont::SetFaceName(lf, QStringLiteral("Arial"));
             CFont font;
             font.CreateFontIndirect(&lf);
             dc.SelectObject(&font);
             dc.SetTextColor(RGB(160, 0, 0));
             dc.SetBkMode(TRANSPARENT);
             dc.TextOut(10, 20, QStringLiteral("Vellum"));
             dc.Rectangle(5, 80, 195, 130);
         },
         {"<text", "Vellum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wmfPath = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".wmf");
        const QString svgPath = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".svg");
        // Removes the result of an earlier run, so that a converter which writes nothing cannot
        // pass on an old file.
        QFile::remove(svgPath);
        {
            CMetaFileDC dc;
            ASSERT_TRUE(dc.Create(wmfPath));
            c.draw(dc);
            // Close() is what writes the records to disk, so it must come before the converter
            // runs. Deleting the handle leaves the file in place.
            DeleteMetaFile(dc.Close());
        }
        QString out;
        ASSERT_TRUE(runTool(tool, options + QStringList{QStringLiteral("-o"), svgPath, wmfPath}, &out))
            << out.toStdString();
        QFile svg(svgPath);
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        // The SVG is searched as plain bytes. When a text is missing, the beginning of the file is
        // printed to show what the converter made instead.
        for (const char* want : c.svgHas)
            EXPECT_TRUE(text.contains(want)) << want << "\n" << text.left(3000).toStdString();
        // A picture to look at, where the PNG converter of the same tools is there.
        const QString gd = QStringLiteral("/usr/bin/wmf2gd");
        // For the PNG just the exit code is checked, and the step is left out without a failure
        // when the tool is not installed.
        if (QFileInfo::exists(gd)) {
            const QString pngPath = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".png");
            EXPECT_TRUE(runTool(gd, options + QStringList{QStringLiteral("-o"), pngPath, wmfPath}, &out))
                << out.toStdString();
        }
    }
}
