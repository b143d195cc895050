// The enhanced-metafile engine: parsing damaged files, playing records onto a DC at any scale
// and angle, enumerating with records changed in place, and recording metafiles.
#include "adapters/metafile/EmfParser.h"
#include "adapters/metafile/EmfPlayback.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CEnhMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dib/PackedDib.h"
#include "framework/font/FontFace.h"
#include "framework/font/GdiFont.h"

#include "support/GoldenImage.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace emf;

// Builds a metafile record by record: a 108-byte header whose frame is the bounds at 96 dpi,
// the records, and the end record; sizes and counts are filled in by Bytes().
class EmfBuilder {
public:
    explicit EmfBuilder(RECT bounds = RECT{0, 0, 99, 99}) : m_bounds(bounds) {}

    EmfBuilder& Add(DWORD type, std::vector<DWORD> params)
    {
        std::vector<DWORD> rec{type, DWORD(8 + 4 * params.size())};
        rec.insert(rec.end(), params.begin(), params.end());
        m_records.push_back(std::move(rec));
        return *this;
    }
    // Parameters given as raw bytes (padded to 4).
    EmfBuilder& AddBytes(DWORD type, const QByteArray& params)
    {
        QByteArray p = params;
        while (p.size() % 4)
            p.append('\0');
        std::vector<DWORD> words(std::size_t(p.size() / 4));
        std::memcpy(words.data(), p.constData(), std::size_t(p.size()));
        return Add(type, words);
    }
    EmfBuilder& Handles(WORD n)
    {
        m_handles = n;
        return *this;
    }
    QByteArray Bytes() const
    {
        auto px = [](LONG v) { return DWORD(LONG(std::lround(v * 2540.0 / 96))); };
        std::vector<DWORD> out{EMR_HEADER, 108,
                               DWORD(m_bounds.left), DWORD(m_bounds.top), DWORD(m_bounds.right), DWORD(m_bounds.bottom),
                               px(m_bounds.left), px(m_bounds.top), px(m_bounds.right + 1), px(m_bounds.bottom + 1),
                               kSignature, 0x10000, 0, 0, m_handles, 0, 0, 0, 1920, 1080, 508, 286, 0, 0, 0, 508000, 285750};
        for (const auto& r : m_records)
            out.insert(out.end(), r.begin(), r.end());
        for (DWORD v : {EMR_EOF, 20u, 0u, 0u, 20u})
            out.push_back(v);
        out[12] = DWORD(out.size() * 4);
        out[13] = DWORD(m_records.size() + 2);
        return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() * 4));
    }
    HENHMETAFILE Handle() const
    {
        const QByteArray b = Bytes();
        return SetEnhMetaFileBits(UINT(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
    }

private:
    RECT m_bounds;
    WORD m_handles = 4;
    std::vector<std::vector<DWORD>> m_records;
};

DWORD f2d(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// A red brush in slot 1, a blue 1-pixel pen in slot 2, both selected.
EmfBuilder& redBlue(EmfBuilder& b)
{
    return b.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x0000FF, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_CREATEPEN, {2, PS_SOLID, 1, 0, 0xFF0000})
        .Add(EMR_SELECTOBJECT, {2});
}

QImage white(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QRgb at(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

QImage play(const EmfBuilder& b, int width, int height, RECT rect)
{
    QImage img = white(width, height);
    CDC dc(&img);
    HENHMETAFILE h = b.Handle();
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(PlayEnhMetaFile(&dc, h, &rect));
    DeleteEnhMetaFile(h);
    return img;
}

// ---- parsing ----------------------------------------------------------------------------------

struct ParseCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool accepted;
};

void putDword(QByteArray& b, int at, DWORD v)
{
    std::memcpy(b.data() + at, &v, 4);
}

TEST(EmfParser, DamagedFilesAreRefusedWithoutReadingPastTheirEnd)
{
    EmfBuilder base;
    redBlue(base).Add(EMR_RECTANGLE, {10, 10, 50, 50});
    const int firstRecord = 108;
    const std::vector<ParseCase> cases = {
        {"intact", [](QByteArray&) {}, true},
        {"cut inside the header", [](QByteArray& b) { b.truncate(60); }, false},
        {"cut before the end record", [](QByteArray& b) { b.truncate(b.size() - 20); }, false},
        {"wrong signature", [](QByteArray& b) { putDword(b, 40, 0x12345678); }, false},
        {"not a header first", [](QByteArray& b) { putDword(b, 0, EMR_EOF); }, false},
        {"header larger than the file", [](QByteArray& b) { putDword(b, 4, 0x7FFFFFF0); }, false},
        {"header size not a multiple of 4", [](QByteArray& b) { putDword(b, 4, 106); }, false},
        {"total larger than the file", [](QByteArray& b) { putDword(b, 48, DWORD(b.size() + 4)); }, false},
        {"record of size 0", [=](QByteArray& b) { putDword(b, firstRecord + 4, 0); }, false},
        {"record size not a multiple of 4", [=](QByteArray& b) { putDword(b, firstRecord + 4, 22); }, false},
        {"record running past the end", [=](QByteArray& b) { putDword(b, firstRecord + 4, 0x7FFFFFF0); }, false},
        {"no end record", [](QByteArray& b) { putDword(b, b.size() - 20, EMR_SAVEDC); }, false},
        {"records after the end record", [=](QByteArray& b) { putDword(b, firstRecord, EMR_EOF); }, false},
        {"huge handle count is bounded", [](QByteArray& b) { putDword(b, 56, 0xFFFF); }, true},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = base.Bytes();
        c.damage(bytes);
        // Exactly the bytes given, in a buffer of their own size (the sanitizer sees overruns).
        std::vector<BYTE> exact(bytes.begin(), bytes.end());
        EmfParser parser;
        EXPECT_EQ(parser.Parse(exact.data(), exact.size()), c.accepted);
        if (!c.accepted)
            EXPECT_FALSE(parser.Error().isEmpty());
        else
            EXPECT_LE(parser.HandleCount(), kMaxHandles);
        HENHMETAFILE h = SetEnhMetaFileBits(UINT(exact.size()), exact.data());
        EXPECT_EQ(h != nullptr, c.accepted);
        DeleteEnhMetaFile(h);
    }
}

// Records whose counts, offsets or slots lie are skipped; the records around them still play.
TEST(EmfPlayer, LyingRecordsAreSkippedAndTheRestPlays)
{
    struct Lie {
        const char* name;
        std::function<void(EmfBuilder&)> add;
    };
    QByteArray dibHeader(40, '\0');
    const std::vector<Lie> lies = {
        {"polygon count beyond the record", [](EmfBuilder& b) { b.Add(EMR_POLYGON, {0, 0, 0, 0, 0x40000000, 1, 2}); }},
        {"16-bit polyline count beyond the record", [](EmfBuilder& b) { b.Add(EMR_POLYLINE16, {0, 0, 0, 0, 1000, 5}); }},
        {"poly-polygon counts not adding up", [](EmfBuilder& b) { b.Add(EMR_POLYPOLYGON, {0, 0, 0, 0, 2, 3, 1, 1, 0, 0, 5, 5, 9, 9}); }},
        {"poly-polygon with a huge polygon count", [](EmfBuilder& b) { b.Add(EMR_POLYPOLYGON16, {0, 0, 0, 0, 0xFFFFFFF0, 3, 3}); }},
        {"text offset past the end", [](EmfBuilder& b) {
             b.Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 5, 5, 100, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0});
         }},
        {"text widths past the end", [](EmfBuilder& b) {
             b.Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 5, 5, 2, 76, 0, 0, 0, 0, 0, 0xFFFFFFF0, 0x00410041});
         }},
        {"bitmap header past the end", [](EmfBuilder& b) {
             b.Add(EMR_STRETCHDIBITS, {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 0x7FFFFFF0, 40, 80, 400, 0, SRCCOPY, 50, 50});
         }},
        {"bitmap rows shorter than the header says", [&](EmfBuilder& b) {
             QByteArray p(72, '\0');
             const DWORD fields[] = {0, 0, 0, 0, 0, 0, 0, 0, 64, 64, 80, 40, 120, 16, 0, SRCCOPY, 50, 50};
             std::memcpy(p.data(), fields, sizeof fields);
             QByteArray bmi(40, '\0');
             const DWORD h[] = {40, 64, 64};
             std::memcpy(bmi.data(), h, sizeof h);
             const WORD planesBits[] = {1, 24};
             std::memcpy(bmi.data() + 12, planesBits, 4);
             b.AddBytes(EMR_STRETCHDIBITS, p + bmi + QByteArray(16, '\x7f'));
         }},
        {"clip region with more rectangles than bytes", [](EmfBuilder& b) {
             b.Add(EMR_EXTSELECTCLIPRGN, {48, RGN_COPY, 32, 1, 0x10000000, 0, 0, 0, 0, 0, 0, 0, 5, 5});
         }},
        {"object slot outside the table", [](EmfBuilder& b) {
             b.Add(EMR_CREATEBRUSHINDIRECT, {60000, BS_SOLID, 0x00FF00, 0}).Add(EMR_SELECTOBJECT, {60000});
         }},
        {"selecting an empty slot", [](EmfBuilder& b) { b.Add(EMR_SELECTOBJECT, {3}).Add(EMR_DELETEOBJECT, {0xFFFF}); }},
        {"a record too short for its fields", [](EmfBuilder& b) { b.Add(EMR_RECTANGLE, {0, 0}).Add(EMR_SETBKMODE, {}); }},
        {"restoring more states than saved", [](EmfBuilder& b) { b.Add(EMR_RESTOREDC, {DWORD(-5)}); }},
        {"a singular world transform", [](EmfBuilder& b) { b.Add(EMR_SETWORLDTRANSFORM, {0, 0, 0, 0, 0, 0}); }},
        {"a world transform of NaN", [](EmfBuilder& b) {
             b.Add(EMR_SETWORLDTRANSFORM, {0x7FC00000, 0, 0, 0x7FC00000, 0, 0});
         }},
        {"an unknown record", [](EmfBuilder& b) { b.Add(0x7777, {1, 2, 3}); }},
        {"restoring the most negative state", [](EmfBuilder& b) { b.Add(EMR_SAVEDC, {}).Add(EMR_RESTOREDC, {0x80000000}); }},
        {"extents scaled to nothing, then set again", [](EmfBuilder& b) {
             b.Add(EMR_SETMAPMODE, {MM_ANISOTROPIC});
             for (int i = 0; i < 40; ++i)
                 b.Add(EMR_SCALEVIEWPORTEXTEX, {1, 0x7FFFFFFF, 1, 0x7FFFFFFF});
             b.Add(EMR_RECTANGLE, {0, 0, 100, 100}).Add(EMR_SETVIEWPORTEXTEX, {1, 1});
         }},
        {"saves nested past the limit", [](EmfBuilder& b) {
             for (int i = 0; i < 1100; ++i)
                 b.Add(EMR_SAVEDC, {});
             b.Add(EMR_SELECTOBJECT, {kStockFlag | WHITE_BRUSH});
             for (int i = 0; i < 1100; ++i)
                 b.Add(EMR_RESTOREDC, {DWORD(-1)});
         }},
        {"poly-draw count beyond the record", [](EmfBuilder& b) { b.Add(EMR_POLYDRAW, {0, 0, 0, 0, 0x40000000, 1, 2}); }},
        {"poly-draw kinds past the points", [](EmfBuilder& b) { b.Add(EMR_POLYDRAW16, {0, 0, 0, 0, 2, 0x00050005, 0}); }},
        {"poly-text count beyond the record", [](EmfBuilder& b) {
             b.Add(EMR_POLYTEXTOUTW, {0, 0, 0, 0, GM_COMPATIBLE, 0, 0, 0x10000000, 5, 5});
         }},
        {"poly-text string past the end", [](EmfBuilder& b) {
             b.Add(EMR_POLYTEXTOUTW, {0, 0, 0, 0, GM_COMPATIBLE, 0, 0, 1, 5, 5, 8, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0});
         }},
        {"small text longer than the record", [](EmfBuilder& b) {
             b.Add(EMR_SMALLTEXTOUT, {5, 5, 0x7FFFFFF0, ETO_NO_RECT, GM_COMPATIBLE, 0, 0, 0x00410041});
         }},
        {"masked blit with its mask past the end", [](EmfBuilder& b) {
             std::vector<DWORD> p(30, 0);
             p[6] = p[7] = 4;
             p[8] = SRCCOPY;
             p[26] = 0x7FFFFFF0; // mask header offset
             p[27] = 48;
             b.Add(EMR_MASKBLT, p);
         }},
        {"parallelogram blit with its picture past the end", [](EmfBuilder& b) {
             std::vector<DWORD> p(33, 0);
             p[12] = p[13] = 2;
             p[22] = 140;
             p[23] = 0x7FFFFFF0;
             b.Add(EMR_PLGBLT, p);
         }},
        {"transparent blit with its rows past the end", [](EmfBuilder& b) {
             std::vector<DWORD> p(25, 0);
             p[6] = p[7] = p[23] = p[24] = 20;
             p[19] = 108;
             p[20] = 40;
             p[21] = 148;
             p[22] = 0x40000000;
             b.Add(EMR_TRANSPARENTBLT, p);
         }},
        {"gradient with more vertices than bytes", [](EmfBuilder& b) {
             b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 0x10000000, 1, GRADIENT_FILL_RECT_H, 0, 0, 0, 0});
         }},
        {"gradient naming a vertex it does not have", [](EmfBuilder& b) {
             b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 1, 1, GRADIENT_FILL_TRIANGLE, 60, 60, 0xFF00, 0, 0, 0, 7, 0});
         }},
        {"gradient of an unknown mode", [](EmfBuilder& b) {
             b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, 7, 60, 60, 0xFF00, 0, 99, 99, 0xFF00, 0, 0, 1});
         }},
        {"a pattern brush claiming a huge picture", [](EmfBuilder& b) {
             // Header 40 bytes: 100000 x 100000 at 8 bits, run-length coded, then two bytes of runs.
             b.Add(EMR_CREATEDIBPATTERNBRUSHPT, {3, DIB_RGB_COLORS, 32, 40, 72, 4, 40, 100000, 100000,
                                                 (8u << 16) | 1, 1, 4, 0, 0, 0, 0, 0x00010000})
                 .Add(EMR_SELECTOBJECT, {3});
         }},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        EmfBuilder b;
        redBlue(b);
        lie.add(b);
        b.Add(EMR_RECTANGLE, {10, 10, 50, 50});
        const QImage img = play(b, 100, 100, RECT{0, 0, 100, 100});
        EXPECT_EQ(at(img, 30, 30), kRed);
        EXPECT_EQ(at(img, 10, 30), kBlue);
        EXPECT_EQ(at(img, 70, 70), kWhite);
    }
}

// ---- playback -----------------------------------------------------------------------------------

TEST(EmfPlayer, FrameIsMappedOntoTheRectangleAtAnyScale)
{
    EmfBuilder b;
    redBlue(b).Add(EMR_RECTANGLE, {10, 10, 50, 50});
    struct Case {
        RECT rect;
        QPoint inside, outside;
    };
    const std::vector<Case> cases = {
        {{0, 0, 100, 100}, {30, 30}, {60, 60}},
        {{0, 0, 200, 200}, {60, 60}, {110, 110}},     // twice the size
        {{50, 20, 100, 70}, {65, 35}, {80, 50}},       // half the size, moved
        {{0, 0, 200, 50}, {60, 15}, {60, 30}},         // stretched unevenly
    };
    for (const Case& c : cases) {
        const QImage img = play(b, 200, 200, c.rect);
        EXPECT_EQ(at(img, c.inside.x(), c.inside.y()), kRed) << c.rect.right;
        EXPECT_EQ(at(img, c.outside.x(), c.outside.y()), kWhite) << c.rect.right;
    }
}

TEST(EmfPlayer, MappingModesAndWorldTransformPlaceShapes)
{
    // Anisotropic window of 1000 units onto the 100 reference pixels.
    EmfBuilder aniso;
    redBlue(aniso)
        .Add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
        .Add(EMR_SETWINDOWEXTEX, {1000, 1000})
        .Add(EMR_SETVIEWPORTEXTEX, {100, 100})
        .Add(EMR_RECTANGLE, {600, 600, 900, 900});
    QImage img = play(aniso, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 75, 75), kRed);
    EXPECT_EQ(at(img, 50, 50), kWhite);

    // A world transform turning by 45 degrees about the centre: the turned square's corners
    // stay empty, its points beyond the upright square are filled.
    const float c = float(std::cos(M_PI / 4)), s = float(std::sin(M_PI / 4));
    EmfBuilder turned;
    redBlue(turned)
        .Add(EMR_SETWORLDTRANSFORM, {f2d(c), f2d(s), f2d(-s), f2d(c), f2d(50), f2d(50)})
        .Add(EMR_RECTANGLE, {DWORD(-25), DWORD(-25), 25, 25});
    img = play(turned, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 50), kRed);
    EXPECT_EQ(at(img, 50, 20), kRed);   // beyond the upright square's top edge (y 25)
    EXPECT_EQ(at(img, 28, 28), kWhite); // the upright square's corner
}

TEST(EmfPlayer, ClippingSavedStateAndTheCallersStateSurvive)
{
    EmfBuilder b;
    redBlue(b)
        .Add(EMR_SAVEDC, {})
        .Add(EMR_INTERSECTCLIPRECT, {0, 0, 40, 100})
        .Add(EMR_CREATEBRUSHINDIRECT, {3, BS_SOLID, 0x00FF00, 0})
        .Add(EMR_SELECTOBJECT, {3})
        .Add(EMR_RECTANGLE, {0, 0, 100, 20})
        .Add(EMR_RESTOREDC, {DWORD(-1)})
        .Add(EMR_RECTANGLE, {0, 50, 100, 70});
    QImage img = white(100, 100);
    CDC dc(&img);
    CBrush callerBrush(0x123456);
    CBrush* before = dc.SelectObject(&callerBrush);
    dc.SetBkColor(0x00ABCDEF);
    dc.IntersectClipRect(0, 0, 90, 100);
    HENHMETAFILE h = b.Handle();
    RECT rect{0, 0, 100, 100};
    ASSERT_TRUE(PlayEnhMetaFile(&dc, h, &rect));
    EXPECT_EQ(at(img, 20, 10), 0x00FF00u); // green inside the clip
    EXPECT_EQ(at(img, 60, 10), kWhite);    // clipped away
    EXPECT_EQ(at(img, 60, 60), kRed);      // the red brush and the whole area are back
    EXPECT_EQ(at(img, 95, 60), kWhite);    // the caller's clip held
    EXPECT_EQ(dc.GetCurrentBrush(), &callerBrush);
    EXPECT_EQ(dc.GetBkColor(), 0x00ABCDEFu);
    dc.SelectObject(before);
    DeleteEnhMetaFile(h);
}

TEST(EmfPlayer, PicturesAndRegionClipsPlay)
{
    // A 2 x 2 bottom-up 24-bit DIB: bottom row red, green; top row blue, white.
    QByteArray bmi(40, '\0');
    const DWORD h[] = {40, 2, 2};
    std::memcpy(bmi.data(), h, sizeof h);
    const WORD planesBits[] = {1, 24};
    std::memcpy(bmi.data() + 12, planesBits, 4);
    const QByteArray bits = QByteArray::fromHex("0000ff00ff000000" "ff0000ffffff0000");
    QByteArray p(72, '\0');
    const DWORD fields[] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, DWORD(bits.size()), DIB_RGB_COLORS, SRCCOPY, 100, 100};
    std::memcpy(p.data(), fields, sizeof fields);
    EmfBuilder b;
    b.AddBytes(EMR_STRETCHDIBITS, p + bmi + bits);
    QImage img = play(b, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 25, 25), kBlue);
    EXPECT_EQ(at(img, 75, 25), kWhite);
    EXPECT_EQ(at(img, 25, 75), kRed);
    EXPECT_EQ(at(img, 75, 75), 0x00FF00u);

    // Unscaled rows of a band: the header describes a 2 x 4 picture, the record carries its
    // rows 2 and 3 (from the bottom): red, then blue at the top.
    QByteArray tall = bmi;
    const LONG four = 4;
    std::memcpy(tall.data() + 8, &four, 4);
    const QByteArray band = QByteArray::fromHex("0000ff0000ff0000" "ff0000ff00000000");
    QByteArray d(68, '\0');
    const DWORD dfields[] = {0, 0, 0, 0, 10, 20, 0, 2, 2, 2, 76, 40, 116, 16, DIB_RGB_COLORS, 2, 2};
    std::memcpy(d.data(), dfields, sizeof dfields);
    EmfBuilder unscaled;
    unscaled.AddBytes(EMR_SETDIBITSTODEVICE, d + tall + band);
    img = play(unscaled, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 10, 20), kBlue);
    EXPECT_EQ(at(img, 11, 21), kRed);
    EXPECT_EQ(at(img, 12, 20), kWhite);

    // A region clip in reference pixels, then a fill of everything.
    EmfBuilder r;
    redBlue(r)
        .Add(EMR_EXTSELECTCLIPRGN, {48, RGN_COPY, 32, 1, 1, 16, 60, 0, 80, 100, 60, 0, 80, 100})
        .Add(EMR_RECTANGLE, {0, 0, 100, 100});
    img = play(r, 200, 200, RECT{0, 0, 200, 200});
    EXPECT_EQ(at(img, 140, 100), kRed);
    EXPECT_EQ(at(img, 100, 100), kWhite);

    // Regions filled and painted in metafile units, turned by the world transform: two
    // rectangles 10..30 and 50..70 across, filled with the green brush of slot 3; then one
    // painted with the selected red brush.
    EmfBuilder f;
    redBlue(f)
        .Add(EMR_CREATEBRUSHINDIRECT, {3, BS_SOLID, 0x00FF00, 0})
        .Add(EMR_SETWORLDTRANSFORM, {f2d(0), f2d(1), f2d(-1), f2d(0), f2d(100), f2d(0)}) // a quarter turn
        .Add(EMR_FILLRGN, {0, 0, 0, 0, 64, 3, 32, 1, 2, 32, 10, 0, 70, 20, 10, 0, 30, 20, 50, 0, 70, 20})
        .Add(EMR_PAINTRGN, {0, 0, 0, 0, 48, 32, 1, 1, 16, 80, 0, 90, 10, 80, 0, 90, 10});
    img = play(f, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 90, 20), 0x00FF00u); // (20, 10) turned to (90, 20)
    EXPECT_EQ(at(img, 90, 60), 0x00FF00u);
    EXPECT_EQ(at(img, 90, 40), kWhite);    // between the two rectangles
    EXPECT_EQ(at(img, 95, 85), kRed);      // (85, 5) painted red
}

// The box around the pixels darker than mid grey.
QRect inkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A font record of a 20-unit Arial in slot 1, selected, then the text "IIIIII" at (x, y) with
// each advance given as dx.
EmfBuilder& fontRecords(EmfBuilder& b)
{
    QByteArray font(4 + sizeof(LOGFONTW), '\0');
    const DWORD slot = 1;
    std::memcpy(font.data(), &slot, 4);
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    const char16_t face[] = u"Arial";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    std::memcpy(font.data() + 4, &lf, sizeof lf);
    return b.AddBytes(EMR_EXTCREATEFONTINDIRECTW, font).Add(EMR_SELECTOBJECT, {1}).Add(EMR_SETBKMODE, {TRANSPARENT});
}

EmfBuilder& textRecord(EmfBuilder& b, LONG x, LONG y, LONG dx)
{
    fontRecords(b);
    std::vector<DWORD> p{0, 0, 0, 0, GM_COMPATIBLE, 0, 0, DWORD(x), DWORD(y), 6, 76, 0, 0, 0, 0, 0, 88};
    for (int i = 0; i < 3; ++i)
        p.push_back(0x00490049); // "II"
    for (int i = 0; i < 6; ++i)
        p.push_back(DWORD(dx));
    return b.Add(EMR_EXTTEXTOUTW, p);
}

TEST(EmfPlayer, TextIsSpacedScaledAndTurnedWithTheTransform)
{
    EmfBuilder upright(RECT{0, 0, 199, 199});
    textRecord(upright, 20, 90, 20);
    const QRect a = inkBox(play(upright, 200, 200, RECT{0, 0, 200, 200}));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_GT(a.width(), 95);  // six strokes 20 units apart
    EXPECT_LT(a.height(), 25);

    // Half the size: the advances and the letters shrink together.
    const QRect half = inkBox(play(upright, 200, 200, RECT{0, 0, 100, 100}));
    EXPECT_NEAR(half.width(), a.width() / 2.0, 3);
    EXPECT_NEAR(half.left(), a.left() / 2.0, 2);

    // Turned a quarter counter-clockwise (as seen) about (100, 100): the line runs upwards.
    EmfBuilder turned(RECT{0, 0, 199, 199});
    turned.Add(EMR_SETWORLDTRANSFORM, {f2d(0), f2d(-1), f2d(1), f2d(0), f2d(0), f2d(200)});
    textRecord(turned, 20, 90, 20);
    const QRect t = inkBox(play(turned, 200, 200, RECT{0, 0, 200, 200}));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_GT(t.height(), 95);
    EXPECT_LT(t.width(), 25);
    EXPECT_LT(t.bottom(), 185); // the first letter sits at y = 200 - 20
    EXPECT_GT(t.left(), 85);
}

// Text of the given UTF-16 units at (x, y) with the options, each advance dx when dx is not 0.
EmfBuilder& textUnits(EmfBuilder& b, LONG x, LONG y, const std::vector<char16_t>& units, DWORD options, LONG dx)
{
    const DWORD n = DWORD(units.size()), padded = (n * 2 + 3) / 4 * 4;
    std::vector<DWORD> p{0, 0, 0, 0, GM_COMPATIBLE, 0, 0, DWORD(x), DWORD(y), n, 76, options, 0, 0, 0, 0,
                         dx ? 76 + padded : 0};
    std::vector<char16_t> text = units;
    text.resize(padded / 2, 0);
    for (std::size_t i = 0; i < text.size(); i += 2)
        p.push_back(DWORD(text[i]) | DWORD(text[i + 1]) << 16);
    for (DWORD i = 0; dx && i < n; ++i)
        p.push_back(DWORD(dx));
    return b.Add(EMR_EXTTEXTOUTW, p);
}

// Text written by glyph number (as office programs write their metafiles) is drawn with the
// selected font's glyphs of those numbers, advanced as the record says or by the glyphs' own
// widths: the same pixels as the same text written as characters.
TEST(EmfPlayer, TextByGlyphNumberIsDrawnWithTheFontsGlyphs)
{
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    const char16_t face[] = u"Arial";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    const std::shared_ptr<const GdiFont> font = GdiFont::create(lf);
    std::vector<char16_t> chars, glyphs;
    for (char16_t c : std::u16string(u"Velmet")) {
        chars.push_back(c);
        glyphs.push_back(char16_t(font->face().glyphIndex(c)));
        ASSERT_NE(glyphs.back(), 0);
    }
    constexpr DWORD kGlyphIndex = 0x0010;
    struct Case {
        const char* name;
        LONG dx; // 0: the glyphs' own advances
    };
    const Case cases[] = {{"advances given", 24}, {"own advances", 0}};
    const QString shots = velmet::test::outputDir(QStringLiteral("emf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder byChar(RECT{0, 0, 199, 99}), byGlyph(RECT{0, 0, 199, 99});
        textUnits(fontRecords(byChar), 20, 40, chars, 0, c.dx);
        textUnits(fontRecords(byGlyph), 20, 40, glyphs, kGlyphIndex, c.dx);
        const QImage a = play(byChar, 200, 100, RECT{0, 0, 200, 100});
        const QImage b = play(byGlyph, 200, 100, RECT{0, 0, 200, 100});
        a.save(shots + QStringLiteral("/glyph-index-%1-chars.png").arg(c.dx));
        b.save(shots + QStringLiteral("/glyph-index-%1-glyphs.png").arg(c.dx));
        const QRect ink = inkBox(b);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.width(), c.dx ? 5 * c.dx : 60);
        EXPECT_EQ(a, b);
    }
}

TEST(EmfPlayer, TurnedPicturesClipsAndBlendedPictures)
{
    // A 1 x 1 red DIB stretched over 40 x 40 units, turned 45 degrees about the centre.
    QByteArray bmi(40, '\0');
    const DWORD h[] = {40, 1, 1};
    std::memcpy(bmi.data(), h, sizeof h);
    const WORD planesBits[] = {1, 24};
    std::memcpy(bmi.data() + 12, planesBits, 4);
    const QByteArray bits = QByteArray::fromHex("0000ff00");
    QByteArray p(72, '\0');
    const DWORD fields[] = {0, 0, 0, 0, DWORD(-20), DWORD(-20), 0, 0, 1, 1, 80, 40, 120, 4, DIB_RGB_COLORS, SRCCOPY, 40, 40};
    std::memcpy(p.data(), fields, sizeof fields);
    const float c = float(std::cos(M_PI / 4)), sn = float(std::sin(M_PI / 4));
    EmfBuilder b;
    b.Add(EMR_SETWORLDTRANSFORM, {f2d(c), f2d(sn), f2d(-sn), f2d(c), f2d(50), f2d(50)}).AddBytes(EMR_STRETCHDIBITS, p + bmi + bits);
    QImage img = play(b, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 50), kRed);
    EXPECT_EQ(at(img, 50, 24), kRed);   // a corner of the diamond, beyond the upright square
    EXPECT_EQ(at(img, 32, 32), kWhite); // the upright square's corner stays empty

    // The same turn applied to a clip rectangle, then everything filled.
    EmfBuilder clip;
    redBlue(clip)
        .Add(EMR_SAVEDC, {})
        .Add(EMR_SETWORLDTRANSFORM, {f2d(c), f2d(sn), f2d(-sn), f2d(c), f2d(50), f2d(50)})
        .Add(EMR_INTERSECTCLIPRECT, {DWORD(-20), DWORD(-20), 20, 20})
        .Add(EMR_RESTOREDC, {DWORD(-1)});
    clip.Add(EMR_SAVEDC, {})
        .Add(EMR_SETWORLDTRANSFORM, {f2d(c), f2d(sn), f2d(-sn), f2d(c), f2d(50), f2d(50)})
        .Add(EMR_INTERSECTCLIPRECT, {DWORD(-20), DWORD(-20), 20, 20})
        .Add(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, MWT_IDENTITY})
        .Add(EMR_SELECTOBJECT, {kStockFlag | NULL_PEN})
        .Add(EMR_RECTANGLE, {0, 0, 101, 101});
    img = play(clip, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 50), kRed);
    EXPECT_EQ(at(img, 50, 25), kRed);
    EXPECT_EQ(at(img, 31, 31), kWhite);
    EXPECT_EQ(at(img, 90, 90), kWhite);

    // Half-transparent blending of a red picture over blue.
    QByteArray blt(100, '\0');
    const DWORD bf = 0x00800000; // source constant alpha 128, no per-pixel alpha
    const DWORD bfields[] = {0, 0, 0, 0, 10, 10, 50, 50, bf, 0, 0};
    std::memcpy(blt.data(), bfields, sizeof bfields);
    const float identity[] = {1, 0, 0, 1, 0, 0};
    std::memcpy(blt.data() + 44, identity, sizeof identity);
    const DWORD tail[] = {0, DIB_RGB_COLORS, 108, 40, 148, 4, 1, 1};
    std::memcpy(blt.data() + 68, tail, sizeof tail);
    EmfBuilder blend;
    blend.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0xFF0000, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_RECTANGLE, {0, 0, 100, 100})
        .AddBytes(EMR_ALPHABLEND, blt + bmi + bits);
    img = play(blend, 100, 100, RECT{0, 0, 100, 100});
    const QRgb mixed = at(img, 30, 30);
    EXPECT_NEAR(qRed(mixed), 128, 3);
    EXPECT_NEAR(qBlue(mixed), 127, 3);
    EXPECT_EQ(at(img, 80, 80), kBlue);
}

// ---- drawing records built from others -------------------------------------------------------------

TEST(EmfPlayer, PolyDrawDrawsLinesCurvesAndClosesFigures)
{
    // A square of three sides closed by the last point's flag; then a 16-bit curve whose
    // control points lie on one line (y = 70).
    std::vector<DWORD> square{0, 0, 0, 0, 4, 10, 10, 90, 10, 90, 50, 10, 50};
    square.push_back(DWORD(PT_MOVETO) | DWORD(PT_LINETO) << 8 | DWORD(PT_LINETO) << 16 |
                     DWORD(PT_LINETO | PT_CLOSEFIGURE) << 24);
    EmfBuilder b;
    redBlue(b)
        .Add(EMR_POLYDRAW, square)
        .Add(EMR_POLYDRAW16, {0, 0, 0, 0, 4, 0x0046000A, 0x0046001E, 0x00460046, 0x0046005A,
                              DWORD(PT_MOVETO) | DWORD(PT_BEZIERTO) << 8 | DWORD(PT_BEZIERTO) << 16 |
                                  DWORD(PT_BEZIERTO) << 24});
    QImage img = play(b, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 10), kBlue); // a side
    EXPECT_EQ(at(img, 90, 30), kBlue); // a side
    EXPECT_EQ(at(img, 10, 30), kBlue); // the side the flag closes
    EXPECT_EQ(at(img, 50, 30), kWhite); // not filled
    EXPECT_EQ(at(img, 50, 70), kBlue); // the curve
    EXPECT_EQ(at(img, 95, 70), kWhite);

    // Inside a path the flag closes the figure, so filling it fills the square.
    EmfBuilder path;
    redBlue(path).Add(EMR_BEGINPATH, {}).Add(EMR_POLYDRAW, square).Add(EMR_ENDPATH, {}).Add(EMR_FILLPATH, {0, 0, 0, 0});
    img = play(path, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 30), kRed);
    EXPECT_EQ(at(img, 50, 70), kWhite);
}

TEST(EmfPlayer, PolyTextSmallTextAndJustificationDrawText)
{
    // Two strings of one record, on two lines.
    EmfBuilder poly(RECT{0, 0, 199, 199});
    fontRecords(poly);
    std::vector<DWORD> p{0, 0, 0, 0, GM_COMPATIBLE, 0, 0, 2};
    const DWORD strings = 8 + 4 * 8 + 2 * 40; // record start to the characters
    for (DWORD line = 0; line < 2; ++line) {
        const std::vector<DWORD> text{20, 30 + 100 * line, 4, strings + 8 * line, 0, 0, 0, 0, 0, 0};
        p.insert(p.end(), text.begin(), text.end());
    }
    p.insert(p.end(), {0x00490049, 0x00490049, 0x00490049, 0x00490049});
    poly.Add(EMR_POLYTEXTOUTW, p);
    QImage img = play(poly, 200, 200, RECT{0, 0, 200, 200});
    EXPECT_FALSE(inkBox(img.copy(0, 0, 200, 100)).isEmpty());
    EXPECT_FALSE(inkBox(img.copy(0, 100, 200, 100)).isEmpty());
    EXPECT_EQ(inkBox(img).left(), inkBox(img.copy(0, 100, 200, 100)).left());

    // Small text in 8-bit characters without a rectangle, and in 16-bit ones with an opaque one.
    EmfBuilder small(RECT{0, 0, 199, 199});
    fontRecords(small)
        .Add(EMR_SMALLTEXTOUT, {20, 30, 4, ETO_NO_RECT | ETO_SMALL_CHARS, GM_COMPATIBLE, 0, 0, 0x49494949})
        .Add(EMR_SETBKCOLOR, {0x0000FF})
        .Add(EMR_SMALLTEXTOUT, {20, 130, 2, ETO_OPAQUE, GM_COMPATIBLE, 0, 0, 10, 120, 120, 170, 0x00490049});
    img = play(small, 200, 200, RECT{0, 0, 200, 200});
    const QRect first = inkBox(img.copy(0, 0, 200, 100));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GE(first.left(), 18);
    EXPECT_LT(first.right(), 80);
    EXPECT_EQ(at(img, 100, 160), kRed); // the opaque rectangle in the background colour
    EXPECT_EQ(at(img, 150, 160), kWhite);

    // Justification spreads 60 units over the two spaces of "I I I"; advances given in the
    // record override it.
    auto spaced = [](bool justify, bool withAdvances) {
        EmfBuilder b(RECT{0, 0, 199, 199});
        fontRecords(b);
        if (justify)
            b.Add(EMR_SETTEXTJUSTIFICATION, {60, 2});
        std::vector<DWORD> t{0, 0, 0, 0, GM_COMPATIBLE, 0, 0, 20, 90, 5, 76, 0, 0, 0, 0, 0,
                             withAdvances ? 88u : 0u, 0x00200049, 0x00200049, 0x00000049};
        for (int i = 0; withAdvances && i < 5; ++i)
            t.push_back(10);
        b.Add(EMR_EXTTEXTOUTW, t);
        return inkBox(play(b, 200, 200, RECT{0, 0, 200, 200}));
    };
    const QRect plain = spaced(false, false), wide = spaced(true, false);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_NEAR(wide.width() - plain.width(), 60, 3);
    EXPECT_NEAR(spaced(true, true).width(), spaced(false, true).width(), 1);
}

// A packed DIB: a 40-byte header of width x height at bits per pixel, the colour table, then rows.
QByteArray dib(LONG width, LONG height, WORD bits, const QByteArray& table, const QByteArray& rows)
{
    QByteArray bmi(40, '\0');
    const DWORD h[] = {40, DWORD(width), DWORD(height)};
    std::memcpy(bmi.data(), h, sizeof h);
    const WORD planesBits[] = {1, bits};
    std::memcpy(bmi.data() + 12, planesBits, 4);
    return bmi + table + rows;
}

void putDwords(QByteArray& b, int at, std::initializer_list<DWORD> values)
{
    for (DWORD v : values) {
        std::memcpy(b.data() + at, &v, 4);
        at += 4;
    }
}

const QByteArray kMonoTable = QByteArray::fromHex("00000000ffffff00");

TEST(EmfPlayer, MaskedBlitsUseEachOperationWhereTheMaskSaysSo)
{
    // A 4 x 1 red picture and a mask 1 0 1 0, at ten pixels a unit.
    const QByteArray src = dib(4, 1, 24, {}, QByteArray::fromHex("0000ff0000ff0000ff0000ff"));
    const QByteArray mask = dib(4, 1, 1, kMonoTable, QByteArray::fromHex("a0000000"));
    auto masked = [&](DWORD rop4, bool withMask) {
        QByteArray p(120, '\0');
        putDwords(p, 16, {0, 0, 4, 1, rop4, 0, 0});
        putDwords(p, 44, {f2d(1), 0, 0, f2d(1), 0, 0, 0, DIB_RGB_COLORS, 128, 40, 168, 12});
        if (withMask)
            putDwords(p, 92, {0, 0, DIB_RGB_COLORS, 180, 48, 228, 4});
        EmfBuilder b(RECT{0, 0, 9, 9});
        b.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0xFF0000, 0}).Add(EMR_SELECTOBJECT, {1});
        b.AddBytes(EMR_MASKBLT, p + src + (withMask ? mask : QByteArray()));
        return play(b, 100, 100, RECT{0, 0, 100, 100});
    };
    // Where the mask is clear the destination stays.
    QImage img = masked(0xAA000000 | SRCCOPY, true);
    EXPECT_EQ(at(img, 5, 5), kRed);
    EXPECT_EQ(at(img, 15, 5), kWhite);
    EXPECT_EQ(at(img, 25, 5), kRed);
    EXPECT_EQ(at(img, 35, 5), kWhite);
    EXPECT_EQ(at(img, 5, 15), kWhite);
    // A background operation of its own: black, and the brush's blue.
    img = masked(0x00000000 | SRCCOPY, true);
    EXPECT_EQ(at(img, 15, 5), 0u);
    EXPECT_EQ(at(img, 25, 5), kRed);
    img = masked(0xF0000000 | SRCCOPY, true);
    EXPECT_EQ(at(img, 35, 5), kBlue);
    EXPECT_EQ(at(img, 5, 5), kRed);
    // Without a mask the foreground covers the whole rectangle.
    img = masked(0xAA000000 | SRCCOPY, false);
    EXPECT_EQ(at(img, 15, 5), kRed);
    EXPECT_EQ(at(img, 35, 5), kRed);
}

TEST(EmfPlayer, ParallelogramAndTransparentBlits)
{
    // 2 x 2 bottom-up: bottom row red, green; top row blue, white.
    const QByteArray picture = dib(2, 2, 24, {}, QByteArray::fromHex("0000ff00ff000000" "ff0000ffffff0000"));
    // A diamond: the picture's upper left corner at the top, upper right to the right, lower
    // left to the left.
    auto plg = [&](const QByteArray& mask) {
        QByteArray p(132, '\0');
        putDwords(p, 16, {50, 10, 90, 50, 10, 50, 0, 0, 2, 2, f2d(1), 0, 0, f2d(1), 0, 0, 0, DIB_RGB_COLORS, 140, 40,
                          180, 16});
        if (!mask.isEmpty())
            putDwords(p, 104, {0, 0, DIB_RGB_COLORS, 196, 48, 244, 8});
        EmfBuilder b;
        b.AddBytes(EMR_PLGBLT, p + picture + mask);
        return play(b, 100, 100, RECT{0, 0, 100, 100});
    };
    QImage img = plg({});
    EXPECT_EQ(at(img, 50, 30), kBlue);
    EXPECT_EQ(at(img, 30, 50), kRed);
    EXPECT_EQ(at(img, 50, 70), 0x00FF00u);
    EXPECT_EQ(at(img, 20, 20), kWhite); // outside the diamond
    // A mask with the lower left pixel clear leaves the red quarter out.
    img = plg(dib(2, 2, 1, kMonoTable, QByteArray::fromHex("40000000c0000000")));
    EXPECT_EQ(at(img, 30, 50), kWhite);
    EXPECT_EQ(at(img, 50, 30), kBlue);

    // The same picture over a blue square with white as the transparent colour.
    QByteArray t(100, '\0');
    putDwords(t, 16, {10, 10, 80, 80, 0xFFFFFF, 0, 0, f2d(1), 0, 0, f2d(1), 0, 0, 0, DIB_RGB_COLORS, 108, 40, 148, 16,
                      2, 2});
    EmfBuilder b;
    b.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0xFF0000, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_RECTANGLE, {0, 0, 100, 100})
        .AddBytes(EMR_TRANSPARENTBLT, t + picture);
    img = play(b, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 30, 30), kBlue);        // the blue quarter
    EXPECT_EQ(at(img, 70, 30), kBlue);        // the white quarter lets the square show
    EXPECT_EQ(at(img, 30, 70), kRed);
    EXPECT_EQ(at(img, 70, 70), 0x00FF00u);
}

TEST(EmfPlayer, GradientFillsShadeRectanglesAndTriangles)
{
    auto vertex = [](LONG x, LONG y, QRgb c) {
        return std::vector<DWORD>{DWORD(x), DWORD(y), DWORD(qRed(c)) << 8 | DWORD(qGreen(c)) << 24,
                                  DWORD(qBlue(c)) << 8};
    };
    std::vector<DWORD> rects{0, 0, 0, 0, 4, 1, GRADIENT_FILL_RECT_H};
    for (const auto& v : {vertex(0, 0, qRgb(255, 0, 0)), vertex(100, 50, qRgb(0, 0, 255)),
                          vertex(0, 50, qRgb(0, 0, 0)), vertex(100, 100, qRgb(255, 255, 255))})
        rects.insert(rects.end(), v.begin(), v.end());
    rects.insert(rects.end(), {0, 1});
    std::vector<DWORD> down = rects; // the second rectangle only, shaded downwards
    down[6] = GRADIENT_FILL_RECT_V;
    down[down.size() - 2] = 2;
    down[down.size() - 1] = 3;
    EmfBuilder b;
    b.Add(EMR_GRADIENTFILL, rects);
    QImage img = play(b, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_NEAR(qRed(img.pixel(2, 25)), 255, 8);
    EXPECT_NEAR(qBlue(img.pixel(97, 25)), 255, 8);
    EXPECT_NEAR(qRed(img.pixel(50, 25)), 128, 8);
    EXPECT_NEAR(qBlue(img.pixel(50, 25)), 128, 8);
    EXPECT_NEAR(qRed(img.pixel(75, 25)), 64, 8);
    EXPECT_EQ(at(img, 50, 75), kWhite); // the second rectangle is not named
    EmfBuilder v;
    v.Add(EMR_GRADIENTFILL, down);
    img = play(v, 100, 100, RECT{0, 0, 100, 100});
    EXPECT_EQ(at(img, 50, 25), kWhite);
    EXPECT_LT(qGray(img.pixel(50, 52)), 20);
    EXPECT_NEAR(qGray(img.pixel(10, 75)), 128, 8);
    EXPECT_NEAR(qGray(img.pixel(90, 75)), 128, 8);
    EXPECT_GT(qGray(img.pixel(50, 98)), 235);

    // A triangle of red, green and blue corners, turned a quarter by the world transform.
    std::vector<DWORD> tri{0, 0, 0, 0, 3, 1, GRADIENT_FILL_TRIANGLE};
    for (const auto& c : {vertex(0, 0, qRgb(255, 0, 0)), vertex(90, 0, qRgb(0, 255, 0)), vertex(0, 90, qRgb(0, 0, 255))})
        tri.insert(tri.end(), c.begin(), c.end());
    tri.insert(tri.end(), {0, 1, 2});
    EmfBuilder t;
    t.Add(EMR_SETWORLDTRANSFORM, {f2d(0), f2d(1), f2d(-1), f2d(0), f2d(100), f2d(0)}).Add(EMR_GRADIENTFILL, tri);
    img = play(t, 100, 100, RECT{0, 0, 100, 100});
    // (x, y) turns to (100 - y, x): red at the top right, green down the right, blue to the left.
    EXPECT_GT(qRed(img.pixel(98, 1)), 240);
    EXPECT_GT(qGreen(img.pixel(97, 85)), 220);
    EXPECT_GT(qBlue(img.pixel(15, 3)), 220);
    const QRgb middle = img.pixel(70, 30); // metafile (30, 30): a third of each
    EXPECT_NEAR(qRed(middle), 85, 8);
    EXPECT_NEAR(qGreen(middle), 85, 8);
    EXPECT_NEAR(qBlue(middle), 85, 8);
    EXPECT_EQ(at(img, 10, 90), kWhite); // beyond the long side
}

// ---- enumeration ------------------------------------------------------------------------------

// Rewrites pure white brushes to near-white in place, then plays the record.
int keepWhite(HDC hdc, HANDLETABLE* table, ENHMETARECORD* rec, int handles, LPARAM data)
{
    if (rec->iType == EMR_CREATEBRUSHINDIRECT && rec->nSize >= 24) {
        auto* bytes = reinterpret_cast<BYTE*>(rec);
        DWORD colour;
        std::memcpy(&colour, bytes + 16, 4);
        if (colour == 0xFFFFFF) {
            colour = 0xFEFFFF;
            std::memcpy(bytes + 16, &colour, 4);
        }
    }
    ++*reinterpret_cast<int*>(data);
    PlayEnhMetaFileRecord(hdc, table, rec, UINT(handles));
    return 1;
}

TEST(EmfEnumerate, RecordsChangedInPlaceAreWhatPlays)
{
    EmfBuilder b;
    b.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0xFFFFFF, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {kStockFlag | NULL_PEN})
        .Add(EMR_RECTANGLE, {10, 10, 50, 50});
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    CDC dc(&img);
    HENHMETAFILE h = b.Handle();
    HENHMETAFILE before = CopyEnhMetaFile(h, QString());
    RECT rect{0, 0, 100, 100};
    int seen = 0;
    ASSERT_TRUE(EnumEnhMetaFile(&dc, h, keepWhite, &seen, &rect));
    EXPECT_EQ(seen, 6); // header, four records, end
    EXPECT_EQ(at(img, 30, 30), 0xFFFFFEu);
    EXPECT_EQ(at(img, 70, 70), 0u);
    // The change stays in the enumerated metafile; a copy made before keeps pure white.
    img.fill(Qt::black);
    ASSERT_TRUE(PlayEnhMetaFile(&dc, h, &rect));
    EXPECT_EQ(at(img, 30, 30), 0xFFFFFEu);
    ASSERT_TRUE(PlayEnhMetaFile(&dc, before, &rect));
    EXPECT_EQ(at(img, 30, 30), 0xFFFFFFu);
    DeleteEnhMetaFile(before);
    DeleteEnhMetaFile(h);
}

int stopAtThird(HDC, HANDLETABLE*, ENHMETARECORD*, int, LPARAM data)
{
    return ++*reinterpret_cast<int*>(data) < 3;
}

// Claims a huge size for each record before playing it.
int enlarge(HDC hdc, HANDLETABLE* table, ENHMETARECORD* rec, int handles, LPARAM)
{
    rec->nSize = 0x7FFFFFF0;
    PlayEnhMetaFileRecord(hdc, table, rec, UINT(handles));
    return 1;
}

TEST(EmfEnumerate, StoppingWalkingWithoutADcAndEnlargedRecords)
{
    EmfBuilder b;
    redBlue(b).Add(EMR_RECTANGLE, {10, 10, 50, 50});
    HENHMETAFILE h = b.Handle();
    int seen = 0;
    EXPECT_FALSE(EnumEnhMetaFile(nullptr, h, stopAtThird, &seen, nullptr));
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(EnumEnhMetaFile(nullptr, nullptr, stopAtThird, &seen, nullptr));

    QImage img = white(100, 100);
    CDC dc(&img);
    RECT rect{0, 0, 100, 100};
    EXPECT_TRUE(EnumEnhMetaFile(&dc, h, enlarge, nullptr, &rect));
    EXPECT_EQ(at(img, 30, 30), kRed); // played from its real bytes only
    // The sizes it wrote would damage the metafile: it keeps its records.
    EXPECT_EQ(EnhMetaFileBits(h), b.Bytes());
    // A table no enumeration handed out plays nothing.
    HGDIOBJ foreign[4] = {};
    ENHMETARECORD save{EMR_SAVEDC, 8, {0}};
    EXPECT_FALSE(PlayEnhMetaFileRecord(dc.GetSafeHdc(), reinterpret_cast<HANDLETABLE*>(foreign), &save, 4));
    EXPECT_FALSE(PlayEnhMetaFileRecord(dc.GetSafeHdc(), nullptr, &save, 4));

    ENHMETAHEADER header{};
    EXPECT_EQ(GetEnhMetaFileHeader(h, sizeof header, &header), 108u);
    EXPECT_EQ(header.rclBounds.right, 99);
    EXPECT_EQ(header.nHandles, 4);
    EXPECT_EQ(GetEnhMetaFileHeader(h, 0, nullptr), 108u);
    DeleteEnhMetaFile(h);
}

// ---- golden pictures ----------------------------------------------------------------------------

// Clip art of the usual kind: a filled path of Béziers, an ellipse with a thick pen, a pie,
// a poly-polygon with a hole and a dashed polyline, drawn in an isotropic mapping.
EmfBuilder clipArt(float turnDegrees)
{
    EmfBuilder b(RECT{0, 0, 159, 119});
    const float a = float(turnDegrees * M_PI / 180), c = std::cos(a), s = std::sin(a);
    b.Add(EMR_SETMAPMODE, {MM_ISOTROPIC})
        .Add(EMR_SETWINDOWEXTEX, {1600, 1200})
        .Add(EMR_SETVIEWPORTEXTEX, {160, 120})
        .Add(EMR_SETWORLDTRANSFORM, {f2d(c), f2d(s), f2d(-s), f2d(c), f2d(800 - 800 * c + 600 * s), f2d(600 - 800 * s - 600 * c)})
        .Handles(8)
        .Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x3080F0, 0})
        .Add(EMR_EXTCREATEPEN, {2, 0, 0, 0, 0, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 60, BS_SOLID, 0x202020, 0, 0})
        .Add(EMR_SELECTOBJECT, {1})
        .Add(EMR_SELECTOBJECT, {2})
        .Add(EMR_BEGINPATH, {})
        .Add(EMR_MOVETOEX, {200, 600})
        .Add(EMR_POLYBEZIERTO16, {0, 0, 0, 0, 6, (100u << 16) | 300, (100u << 16) | 700, (600u << 16) | 800,
                                  (1100u << 16) | 900, (1100u << 16) | 100, (600u << 16) | 200})
        .Add(EMR_CLOSEFIGURE, {})
        .Add(EMR_ENDPATH, {})
        .Add(EMR_STROKEANDFILLPATH, {0, 0, 0, 0})
        .Add(EMR_CREATEBRUSHINDIRECT, {3, BS_SOLID, 0x40C040, 0})
        .Add(EMR_SELECTOBJECT, {3})
        .Add(EMR_ELLIPSE, {900, 150, 1450, 550})
        .Add(EMR_CREATEBRUSHINDIRECT, {4, BS_HATCHED, 0x0000C0, 3})
        .Add(EMR_SELECTOBJECT, {4})
        .Add(EMR_PIE, {950, 650, 1450, 1100, 1450, 875, 1200, 650})
        .Add(EMR_SELECTOBJECT, {kStockFlag | BLACK_PEN})
        .Add(EMR_SELECTOBJECT, {kStockFlag | LTGRAY_BRUSH})
        .Add(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 8, 4, 4, (700u << 16) | 100, (700u << 16) | 500, (1100u << 16) | 500,
                                 (1100u << 16) | 100, (800u << 16) | 200, (800u << 16) | 400, (1000u << 16) | 400,
                                 (1000u << 16) | 200})
        .Add(EMR_CREATEPEN, {5, PS_DASH, 0, 0, 0xC000C0})
        .Add(EMR_SELECTOBJECT, {5})
        .Add(EMR_POLYLINE, {0, 0, 0, 0, 3, 100, 1150, 800, 1000, 1500, 1150});
    return b;
}

TEST(EmfGolden, ClipArtAtTwoScalesAndTurned)
{
    struct Case {
        const char* name;
        float turn;
        int w, h;
    };
    for (const Case& c : {Case{"emf_clipart_1x", 0, 160, 120}, Case{"emf_clipart_2x", 0, 320, 240},
                          Case{"emf_clipart_turned", 30, 320, 240}}) {
        SCOPED_TRACE(c.name);
        // The metafile itself is kept beside the pictures (a seed for the metafile fuzzer).
        QFile out(velmet::test::outputDir(QStringLiteral("metafile")) + QLatin1Char('/') + QLatin1String(c.name) +
                  QStringLiteral(".emf"));
        if (out.open(QIODevice::WriteOnly))
            out.write(clipArt(c.turn).Bytes());
        out.close();
        const QImage img = play(clipArt(c.turn), c.w, c.h, RECT{0, 0, c.w, c.h});
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(img, QStringLiteral("metafile"), QString::fromLatin1(c.name)));
    }
}

// The metafile seed of the fuzzer that holds one record of nearly every kind played (text in a
// y-up mapping, pattern brush, styled pen, arcs, a clip path, blits, blending, a world transform).
TEST(EmfGolden, EveryKindOfRecord)
{
    QFile f(velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/emf/features.emf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    ASSERT_NE(h, nullptr);
    QImage img = white(200, 200);
    CDC dc(&img);
    const RECT rect{0, 0, 200, 200};
    ASSERT_TRUE(PlayEnhMetaFile(&dc, h, &rect));
    DeleteEnhMetaFile(h);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(img, QStringLiteral("metafile"), QStringLiteral("emf_features")));
}

// ---- recording ----------------------------------------------------------------------------------

TEST(EnhMetaFileDC, RecordedDrawingPlaysBack)
{
    const QString path = velmet::test::outputDir(QStringLiteral("metafile")) + QStringLiteral("/recorded.emf");
    CEnhMetaFileDC rec;
    ASSERT_TRUE(rec.Create(path, nullptr, QStringLiteral("測試")));
    EXPECT_FALSE(rec.Create()); // already recording
    CBrush red(0x0000FF);
    CPen blue(PS_SOLID, 3, 0xFF0000);
    CBrush* oldBrush = rec.SelectObject(&red);
    CPen* oldPen = rec.SelectObject(&blue);
    rec.Rectangle(10, 10, 60, 40);
    rec.SelectStockObject(NULL_PEN);
    rec.Ellipse(70, 10, 110, 50);
    const POINT line[] = {{10, 70}, {110, 70}, {110, 90}};
    rec.SelectObject(&blue);
    rec.Polyline(line, 3);
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(QColor(0, 200, 0));
    rec.StretchImage(120, 10, 30, 30, pic, 0, 0, 4, 4, SRCCOPY);
    rec.SaveDC();
    rec.IntersectClipRect(0, 0, 20, 200);
    const RECT band{0, 100, 150, 110};
    rec.FillSolidRect(&band, 0x00FFFF);
    rec.RestoreDC(-1);
    // A clip region with two parts, then a band across both.
    CRgn left, right;
    left.CreateRectRgn(0, 120, 30, 140);
    right.CreateRectRgn(100, 120, 130, 140);
    rec.SelectClipRgn(&left, RGN_COPY);
    rec.SelectClipRgn(&right, RGN_OR);
    const RECT band2{0, 120, 150, 140};
    rec.FillSolidRect(&band2, 0x800080);
    rec.SelectClipRgn(nullptr);
    CBrush teal(0x808000);
    const RECT filled{40, 120, 60, 140};
    rec.FillRect(&filled, &teal);
    CRgn patch;
    patch.CreateRectRgn(70, 120, 90, 130);
    rec.FillRgn(&patch, &teal);
    patch.OffsetRgn(0, 10);
    rec.PaintRgn(&patch); // with the selected red brush
    rec.Rectangle(160, 120, 170, 130); // still with the red brush
    rec.SelectObject(oldBrush);
    rec.SelectObject(oldPen);
    HENHMETAFILE h = rec.Close();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(rec.IsRecording());

    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(h, sizeof header, &header), 0u);
    EXPECT_LE(header.rclBounds.left, 10);
    EXPECT_GE(header.rclBounds.right, 149);
    EXPECT_GE(header.rclBounds.bottom, 109);

    // The file on disk is the same metafile.
    HENHMETAFILE fromDisk = GetEnhMetaFile(path);
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(EnhMetaFileBits(fromDisk), EnhMetaFileBits(h));

    // Played at the recorded size from the origin, everything lands where it was drawn.
    QImage img = white(200, 150);
    CDC dc(&img);
    RECT rect{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
    ASSERT_TRUE(PlayEnhMetaFile(&dc, fromDisk, &rect));
    EXPECT_EQ(at(img, 35, 25), kRed);
    EXPECT_EQ(at(img, 10, 25), kBlue);
    EXPECT_EQ(at(img, 90, 30), kRed);
    EXPECT_EQ(at(img, 60, 70), kBlue);
    EXPECT_EQ(at(img, 135, 25), 0x00C800u);
    EXPECT_EQ(at(img, 10, 105), 0xFFFF00u);
    EXPECT_EQ(at(img, 60, 105), kWhite); // outside the saved clip
    EXPECT_EQ(at(img, 10, 130), 0x800080u);
    EXPECT_EQ(at(img, 110, 130), 0x800080u);
    EXPECT_EQ(at(img, 60, 130), kWhite);  // between the parts of the region
    EXPECT_EQ(at(img, 50, 130), 0x008080u);
    EXPECT_EQ(at(img, 80, 125), 0x008080u);
    EXPECT_EQ(at(img, 80, 135), kRed);
    EXPECT_EQ(at(img, 165, 125), kRed);
    DeleteEnhMetaFile(fromDisk);

    // Recording the playback of a metafile gives one that draws the same.
    CEnhMetaFileDC again;
    ASSERT_TRUE(again.Create());
    ASSERT_TRUE(PlayEnhMetaFile(&again, h, &rect));
    HENHMETAFILE copy = again.Close();
    ASSERT_NE(copy, nullptr);
    QImage img2 = white(200, 150);
    CDC dc2(&img2);
    ENHMETAHEADER h2{};
    GetEnhMetaFileHeader(copy, sizeof h2, &h2);
    RECT rect2{h2.rclBounds.left, h2.rclBounds.top, h2.rclBounds.right + 1, h2.rclBounds.bottom + 1};
    ASSERT_TRUE(PlayEnhMetaFile(&dc2, copy, &rect2));
    EXPECT_EQ(at(img2, 35, 25), kRed);
    EXPECT_EQ(at(img2, 135, 25), 0x00C800u);
    EXPECT_EQ(at(img2, 110, 130), 0x800080u);
    EXPECT_EQ(at(img2, 60, 130), kWhite);
    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(h);
    QFile::remove(path);
}

TEST(EnhMetaFileDC, WorldTransformsAreRecordedAndBoundThePicture)
{
    CEnhMetaFileDC rec;
    ASSERT_TRUE(rec.Create());
    CBrush red(0x0000FF);
    CBrush* old = rec.SelectObject(&red);
    rec.SelectStockObject(NULL_PEN);
    const XFORM shift{1, 0, 0, 1, 100, 0};
    ASSERT_TRUE(rec.SetWorldTransform(&shift));
    const XFORM flat{0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(rec.SetWorldTransform(&flat));
    rec.SaveDC();
    const XFORM twice{2, 0, 0, 2, 0, 0};
    ASSERT_TRUE(rec.ModifyWorldTransform(&twice, 2)); // scaled first, then shifted
    rec.Rectangle(0, 0, 20, 20);                      // lands on 100..140
    rec.RestoreDC(-1);
    rec.Rectangle(0, 50, 10, 60);                     // lands on 100..110
    rec.SelectObject(old);
    HENHMETAFILE h = rec.Close();
    ASSERT_NE(h, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(h, sizeof header, &header);
    EXPECT_EQ(header.rclBounds.left, 100);
    EXPECT_EQ(header.rclBounds.right, 139);
    EXPECT_EQ(header.rclBounds.bottom, 59);

    QImage img = white(200, 100);
    CDC dc(&img);
    RECT rect{100, 0, 140, 60};
    ASSERT_TRUE(PlayEnhMetaFile(&dc, h, &rect));
    EXPECT_EQ(at(img, 120, 20), kRed);
    EXPECT_EQ(at(img, 105, 55), kRed);
    EXPECT_EQ(at(img, 120, 55), kWhite);
    DeleteEnhMetaFile(h);
}

// A recording has no pixels to shade or mask: a gradient is recorded as its shape in the mean
// of its corners' colours, a masked blit as its foreground over the whole rectangle.
TEST(EnhMetaFileDC, GradientsAndMaskedBlitsRecordInAPlainerForm)
{
    std::vector<DWORD> rect{0, 0, 0, 0, 2, 1, GRADIENT_FILL_RECT_H, 0, 0, 0xFF00, 0, 100, 50, 0, 0xFF00, 0, 1};
    QByteArray blt(120, '\0');
    putDwords(blt, 16, {10, 60, 4, 1, 0xAA000000 | SRCCOPY, 0, 0});
    putDwords(blt, 44, {f2d(1), 0, 0, f2d(1), 0, 0, 0, DIB_RGB_COLORS, 128, 40, 168, 12});
    putDwords(blt, 92, {0, 0, DIB_RGB_COLORS, 180, 48, 228, 4});
    EmfBuilder b;
    b.Add(EMR_GRADIENTFILL, rect)
        .AddBytes(EMR_MASKBLT, blt + dib(4, 1, 24, {}, QByteArray::fromHex("0000ff0000ff0000ff0000ff")) +
                                   dib(4, 1, 1, kMonoTable, QByteArray::fromHex("a0000000")));
    HENHMETAFILE h = b.Handle();
    ASSERT_NE(h, nullptr);
    CEnhMetaFileDC rec;
    ASSERT_TRUE(rec.Create());
    RECT whole{0, 0, 100, 100};
    ASSERT_TRUE(PlayEnhMetaFile(&rec, h, &whole));
    HENHMETAFILE recorded = rec.Close();
    ASSERT_NE(recorded, nullptr);
    // Played at the recorded size, everything lands where it was drawn.
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(recorded, sizeof header, &header), 0u);
    const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                      header.rclBounds.bottom + 1};
    QImage img = white(100, 100);
    CDC dc(&img);
    ASSERT_TRUE(PlayEnhMetaFile(&dc, recorded, &bounds));
    for (const QPoint p : {QPoint(5, 25), QPoint(95, 25)}) {
        const QRgb c = img.pixel(p);
        EXPECT_NEAR(qRed(c), 128, 2);
        EXPECT_EQ(qGreen(c), 0);
        EXPECT_NEAR(qBlue(c), 128, 2);
    }
    EXPECT_EQ(at(img, 11, 60), kRed);
    EXPECT_EQ(at(img, 12, 60), kRed); // the mask's clear pixel too
    EXPECT_EQ(at(img, 50, 75), kWhite);
    DeleteEnhMetaFile(recorded);
    DeleteEnhMetaFile(h);
}

TEST(EnhMetaFileDC, UnwritableFileFailsAtCreate)
{
    CEnhMetaFileDC rec;
    EXPECT_FALSE(rec.Create(QStringLiteral("/nonexistent-folder/x.emf")));
    EXPECT_EQ(rec.Close(), nullptr);
}

} // namespace
