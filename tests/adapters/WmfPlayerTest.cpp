// Playing and enumerating metafiles: what our recording DC writes plays back to the pixels of
// drawing directly (at two scales and on a turned mapping), records that lie are skipped,
// enumeration procedures rewrite records in place, and a hand-made picture matches its golden.
#include "adapters/metafile/WmfParser.h"
#include "adapters/metafile/WmfPlayer.h"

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

#include "support/GoldenImage.h"
#include "support/OutlineCompare.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Plays metafiles onto white pictures and compares the pixels with direct drawing, fixed colours,
// golden images or the output of outside tools. The bytes come from a drawing function run on a
// recording DC (recordOf) or are written record by record with WmfRecordWriter. handleOf turns
// them into a handle, which PlayMetaFile or EnumMetaFile then runs against a CDC, and the handle
// is deleted afterwards. kW and kH are the logical size of the recorded drawings, and applyMapping
// uses them as the window extent, so one drawing can be shown at several scales and turned.
constexpr int kW = 240;
constexpr int kH = 180;

// A new QImage holds undefined pixels, so it is filled first. Pictures compared later rely on
// starting from the same white ground.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Cells are 2 x 2 pixels. The cell at (0, 0) gets b, the one starting at (2, 0) gets a, and so on
// in turn.
QImage checker(int w, int h, QRgb a, QRgb b)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
    return img;
}

// A drawing that uses most of what clip art holds: pens, brushes of every kind, shapes, arcs,
// text (Chinese and Latin), a stretched DIB, clipping inside a saved state.
void scene(CDC& dc)
{
    // The pens, brushes and fonts are locals selected into a DC that outlives them, so the
    // function has to end by selecting stock objects.
    CPen red(PS_SOLID, 3, RGB(200, 0, 0));
    CPen dash(PS_DASH, 0, RGB(0, 0, 220));
    CPen none(PS_NULL, 0, RGB(0, 0, 0));
    CBrush green(RGB(40, 170, 60));
    CBrush hatch(HS_DIAGCROSS, RGB(120, 0, 120));
    CBrush pattern;
    pattern.CreatePatternBrush(checker(8, 8, qRgb(240, 140, 0), qRgb(255, 255, 210)));
    CFont ming;
    LOGFONTW lf{};
    // A negative height asks for the height of the characters, a positive one for that of the
    // whole line cell.
    lf.lfHeight = -22;
    lf.lfWeight = 400;
    lf.lfCharSet = 136;
    CFont::SetFaceName(lf, QStringLiteral("新細明體"));
    ming.CreateFontIndirect(&lf);
    CFont arial;
    LOGFONTW la{};
    la.lfHeight = -14;
    la.lfWeight = 700;
    CFont::SetFaceName(la, QStringLiteral("Arial"));
    arial.CreateFontIndirect(&la);

    dc.SelectObject(&red);
    dc.SelectObject(&green);
    dc.Rectangle(8, 8, 80, 60);
    dc.SelectObject(&hatch);
    dc.Ellipse(90, 8, 170, 60);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&dash);
    dc.SelectObject(&pattern);
    dc.RoundRect(176, 8, 232, 60, 16, 16);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 0));
    const POINT star[] = {{40, 70}, {52, 110}, {12, 86}, {68, 86}, {28, 110}};
    // The outline of the star crosses itself. WINDING fills its middle too, where ALTERNATE would
    // leave a hole, so a lost fill mode shows in the pixels.
    dc.SetPolyFillMode(WINDING);
    dc.SelectObject(&red);
    dc.SelectObject(&green);
    dc.Polygon(star, 5);
    const POINT two[] = {{80, 70}, {120, 70}, {120, 110}, {80, 110}, {90, 80}, {110, 80}, {110, 100}, {90, 100}};
    const INT counts[] = {4, 4};
    // Both squares run in the same direction, so only ALTERNATE leaves the inner one, 90 to 110 by
    // 80 to 100, open. WINDING would fill it.
    dc.SetPolyFillMode(ALTERNATE);
    dc.SelectObject(&none);
    dc.SelectObject(&hatch);
    dc.PolyPolygon(two, counts, 2);
    dc.SelectObject(&dash);
    // The first four numbers are the bounding box. The last two points need not lie on the curve:
    // they only give the directions from the centre at which the arc starts and ends.
    dc.Arc(128, 66, 178, 112, 178, 89, 128, 70);
    dc.SelectObject(&red);
    dc.SelectObject(&green);
    dc.Pie(180, 66, 232, 112, 232, 66, 180, 89);
    dc.Chord(128, 92, 170, 130, 128, 130, 170, 100);
    dc.MoveTo(8, 120);
    dc.LineTo(60, 170);
    const POINT zig[] = {{64, 170}, {80, 120}, {96, 170}, {112, 120}};
    dc.Polyline(zig, 4);

    dc.SelectObject(&ming);
    dc.SetTextColor(RGB(0, 0, 160));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(120, 132, QStringLiteral("中文字"));
    dc.SelectObject(&arial);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(200, 230, 255));
    const RECT box{118, 156, 200, 176};
    // One advance for each of the five characters, so the text takes 45 units whatever widths the
    // font has.
    const int dx[] = {9, 9, 9, 9, 9};
    // ETO_OPAQUE fills the whole box with the background colour, including the parts the text does
    // not reach.
    dc.ExtTextOut(120, 158, ETO_OPAQUE, &box, QStringLiteral("WMF!x"), dx);

    // A 4 x 2 DIB stretched to 32 x 16.
    PackedDib dib = PackedDib::Create(4, 2, 24);
    const QRgb colours[8] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),   qRgb(0, 0, 0),
                             qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(128, 128, 128)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // A 24-bit pixel takes three bytes in the order blue, green, red.
            BYTE* px = dib.ScanLine(y) + 3 * x;
            const QRgb c = colours[y * 4 + x];
            px[0] = BYTE(qBlue(c));
            px[1] = BYTE(qGreen(c));
            px[2] = BYTE(qRed(c));
        }
    // Each source pixel becomes a block of 8 x 8 units, so a wrong row order or a swapped colour
    // shows at once.
    dc.StretchDIBits(204, 120, 32, 16, 0, 0, 4, 2, dib, SRCCOPY);

    // Clipping inside a saved state: the ellipse is cut to a band, and the clip goes away again.
    dc.SaveDC();
    dc.IntersectClipRect(200, 140, 236, 160);
    dc.SelectObject(&red);
    dc.SelectObject(&green);
    dc.Ellipse(196, 136, 240, 176);
    // -1 goes back to the newest saved state, which brings back the clip and also the objects that
    // were selected at SaveDC.
    dc.RestoreDC(-1);
    dc.SelectObject(&none);
    dc.SelectStockObject(BLACK_BRUSH);
    // This lies below the clip band, which ends at 160, so it appears only if RestoreDC really
    // lifted the clip.
    dc.Rectangle(200, 170, 236, 178);

    // Puts stock objects back so that none of the local pens, brushes or fonts is still selected
    // when it is destroyed.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.SelectStockObject(SYSTEM_FONT);
}

// The metafile of a drawing, as our recording DC writes it.
QByteArray recordOf(const std::function<void(CDC&)>& draw)
{
    CMetaFileDC rec;
    // EXPECT is used because ASSERT returns without a value, which a function returning bytes
    // cannot do.
    EXPECT_TRUE(rec.Create());
    draw(rec);
    HMETAFILE h = rec.Close();
    // The bytes are read out before the handle goes, so the caller gets plain data and has nothing
    // to free.
    const QByteArray bytes = MetaFileBits(h);
    DeleteMetaFile(h);
    return bytes;
}

// The caller owns the returned handle and has to pass it to DeleteMetaFile.
HMETAFILE handleOf(const QByteArray& bytes)
{
    return SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
}

// A mapping set on the target before drawing or playing.
struct Mapping {
    const char* name;
    int w, h;                 // the picture's size in pixels
    // The device size that the kW x kH window is mapped to. A negative value turns that axis
    // round.
    CSize vpExt;
    CPoint vpOrg;
};

void applyMapping(CDC& dc, const Mapping& m)
{
    // The mode comes first because the extents can be set freely only in a mode that allows it. In
    // MM_TEXT both extent calls would be ignored.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(kW, kH);
    dc.SetViewportOrg(m.vpOrg.x, m.vpOrg.y);
    dc.SetViewportExt(m.vpExt.cx, m.vpExt.cy);
}

// In the doubled view logical x 10 lands on pixel 20. In the turned one x becomes 239 - x, so 0
// lands on 239 and 239 on 0, and the origin of kW - 1 keeps the picture inside the image. The
// region test takes entry 0, so the one-to-one mapping has to stay first.
const Mapping kMappings[] = {
    {"one-to-one", kW, kH, {kW, kH}, {0, 0}},
    {"double", 2 * kW, 2 * kH, {2 * kW, 2 * kH}, {0, 0}},
    {"turned-half-turn", kW, kH, {-kW, -kH}, {kW - 1, kH - 1}},
};

// Counts pixels whose colour differs, leaving out the top byte, which carries no colour. The loops
// follow the size of a, so b must be at least as large. If diff is given it becomes a copy of a
// with the differing pixels in magenta.
int differingPixels(const QImage& a, const QImage& b, QImage* diff)
{
    int n = 0;
    if (diff)
        *diff = a.copy();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                ++n;
                if (diff)
                    diff->setPixel(x, y, qRgb(255, 0, 255));
            }
    return n;
}

// Plays a metafile's bytes on a fresh picture with the mapping.
QImage played(const QByteArray& bytes, const Mapping& m)
{
    QImage img = blank(m.w, m.h);
    CDC dc(&img);
    // The mapping is set before playing, and the recorded scenes set none of their own, so the
    // target decides the scale.
    applyMapping(dc, m);
    HMETAFILE h = handleOf(bytes);
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(PlayMetaFile(&dc, h));
    DeleteMetaFile(h);
    return img;
}

} // namespace

TEST(WmfPlayer, PlaysWhatTheRecorderWroteLikeDrawingDirectly)
{
    // The same function draws the recorded and the direct picture, so a difference can come only
    // from recording or playing.
    const QByteArray bytes = recordOf(scene);
    QFile out(velmet::test::outputDir(QStringLiteral("metafile")) + QStringLiteral("/wmf-scene.wmf"));
    // The file is kept only for looking at, and failing to write it does not fail the test.
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    out.close();
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.name);
        QImage direct = blank(m.w, m.h);
        {
            // The inner block ends the DC before the picture is read.
            CDC dc(&direct);
            applyMapping(dc, m);
            scene(dc);
        }
        const QImage got = played(bytes, m);
        QImage diff;
        const int n = differingPixels(direct, got, &diff);
        const QString dir = velmet::test::outputDir(QStringLiteral("metafile"));
        got.save(dir + QStringLiteral("/wmf-played-%1.png").arg(QLatin1String(m.name)));
        if (n)
            diff.save(dir + QStringLiteral("/wmf-played-%1-diff.png").arg(QLatin1String(m.name)));
        EXPECT_EQ(n, 0) << "pixels that differ from drawing directly";
        // Not blank: something of every part landed.
        EXPECT_NE(got, blank(m.w, m.h));
    }
}

namespace {

// Regions, blits from a memory DC, a transparent blit, rows set to the device, a two-colour
// pattern brush, pixels and flood fills: the rest of what the recorder writes. Regions given to
// a recording DC are in logical units, so this drawing is compared on a one-to-one mapping.
void sceneOfRegionsAndBlits(CDC& dc)
{
    CRgn ring, hole;
    ring.CreateEllipticRgn(10, 10, 90, 70);
    hole.CreateRectRgn(30, 25, 70, 55);
    // The ring is both source and target: the ellipse loses the rectangle from 30 to 70 by 25 to
    // 55.
    ring.CombineRgn(&ring, &hole, RGN_DIFF);
    CBrush teal(RGB(0, 128, 128));
    CBrush red(RGB(220, 0, 0));
    dc.FillRgn(&ring, &teal);
    // The frame is 2 units wide along the upright sides and 3 high along the level ones, so
    // swapped arguments show.
    dc.FrameRgn(&hole, &red, 2, 3);
    CRgn box;
    box.CreateRectRgn(100, 10, 150, 40);
    dc.InvertRgn(&box);
    CBrush hatch(HS_CROSS, RGB(0, 0, 200));
    dc.SelectObject(&hatch);
    CRgn round;
    round.CreateRoundRectRgn(100, 44, 150, 74, 12, 12);
    // PaintRgn takes no brush argument and fills with the selected one, so the hatch has to be
    // selected before this.
    dc.PaintRgn(&round);

    QImage pixels = checker(12, 8, qRgb(255, 0, 255), qRgb(20, 160, 20));
    // The memory DC works on this image directly, so the image is declared first and outlives it.
    CDC mem(&pixels);
    dc.BitBlt(160, 10, 12, 8, &mem, 0, 0, SRCCOPY);
    dc.StretchBlt(160, 24, 36, 24, &mem, 0, 0, 12, 8, SRCCOPY);
    // Magenta is the transparent colour, so only the green cells are drawn, at twice their size,
    // and the white ground stays between them.
    dc.TransparentBlt(200, 10, 24, 16, &mem, 0, 0, 12, 8, RGB(255, 0, 255));

    PackedDib dib = PackedDib::Create(6, 4, 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            dib.ScanLine(y)[x] = BYTE(40 * x + 20 * y);
    dc.SetDIBitsToDevice(200, 40, 6, 4, 0, 0, 0, 4, dib.Bits(), reinterpret_cast<const BITMAPINFO*>(dib.Data()),
                         DIB_RGB_COLORS);

    // Rows of a device bitmap are padded to 16 bits. Each of the eight rows therefore takes two
    // bytes, of which only the first holds pixels.
    const BYTE bits[8 * 2] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0xFF, 0, 0x00, 0, 0xF0, 0, 0x0F, 0};
    CBitmap mono;
    mono.CreateBitmap(8, 8, 1, 1, bits);
    CBrush pattern(&mono);
    // A two-colour pattern has no colours of its own and takes them from the DC, so the text and
    // background colours must be in place before the rectangle is drawn.
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkColor(RGB(255, 255, 160));
    dc.SelectObject(&pattern);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(10, 80, 90, 120);

    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(100, 80, 140, 120);
    CBrush yellow(RGB(250, 220, 0));
    dc.SelectObject(&yellow);
    // The fill spreads from the middle until it meets black, so the closed black outline drawn
    // just before keeps it inside the rectangle.
    dc.FloodFill(120, 100, RGB(0, 0, 0));
    for (int i = 0; i < 20; ++i)
        dc.SetPixel(150 + i, 80 + i, RGB(0, 0, 255));
    // Combines the selected yellow brush with the ground by exclusive or: white 255, 255, 255 with
    // 250, 220, 0 gives 5, 35, 255.
    dc.PatBlt(180, 80, 30, 20, PATINVERT);
    // Takes the local yellow brush out of the DC before it is destroyed.
    dc.SelectStockObject(WHITE_BRUSH);
}

} // namespace

TEST(WmfPlayer, RegionsAndBlitsPlayBackLikeDrawingDirectly)
{
    const QByteArray bytes = recordOf(sceneOfRegionsAndBlits);
    const Mapping m = kMappings[0];
    QImage direct = blank(m.w, m.h);
    {
        CDC dc(&direct);
        applyMapping(dc, m);
        sceneOfRegionsAndBlits(dc);
    }
    const QImage got = played(bytes, m);
    QImage diff;
    const int n = differingPixels(direct, got, &diff);
    const QString dir = velmet::test::outputDir(QStringLiteral("metafile"));
    got.save(dir + QStringLiteral("/wmf-played-regions.png"));
    if (n)
        diff.save(dir + QStringLiteral("/wmf-played-regions-diff.png"));
    EXPECT_EQ(n, 0);

    // A memory DC with a bitmap selected is drawn the same.
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, m.w, m.h));
    CBitmap* old = mem.SelectObject(&bitmap);
    // The bitmap has to be white first, because the picture it is compared with started from
    // white.
    mem.PatBlt(0, 0, m.w, m.h, WHITENESS);
    HMETAFILE h = handleOf(bytes);
    ASSERT_TRUE(PlayMetaFile(&mem, h));
    DeleteMetaFile(h);
    // The bitmap leaves the memory DC before its image is read and before it is destroyed.
    mem.SelectObject(old);
    EXPECT_EQ(differingPixels(*bitmap.GetImage(), got, nullptr), 0);
}

TEST(WmfPlayer, OlderBitmapRecordsPlay)
{
    // A two-colour device bitmap in a BITBLT record, a pattern brush from one, and a DIB whose
    // colours are palette indexes.
    WmfRecordWriter w;
    // Stored low byte first, 0x00F0 puts F0 in the pixel byte and 00 in the padding. The upper two
    // rows have their left four pixels set, the lower two their right four.
    const WORD rows[4] = {0x00F0, 0x00F0, 0x000F, 0x000F}; // 8 x 4, bytes per row 2
    w.Begin(wmf::META_BITBLT);
    w.Dword(SRCCOPY);
    // Source y and x, height 4, width 8, then target y and x: again the reverse of the call.
    for (int v : {0, 0, 4, 8, 2, 2})
        w.Short(v);
    // Type 0, width 8, height 4 and 2 bytes per row.
    for (int v : {0, 8, 4, 2})
        w.Short(v);
    w.Word(0x0101); // one plane, one bit
    w.Dword(0);
    w.Bytes(rows, sizeof rows);
    w.End();
    w.Begin(wmf::META_CREATEPATTERNBRUSH);
    for (int v : {0, 8, 4, 2})
        w.Short(v);
    w.Word(0x0101);
    w.Dword(0);
    // In this record 18 more bytes stand between the bitmap's description and its rows.
    w.Bytes(QByteArray(18, '\0'));
    w.Bytes(rows, sizeof rows);
    w.End();
    // The pattern brush is the only object created, so it sits in slot 0, and the count of 1 given
    // to Finish is enough.
    w.Record(wmf::META_SELECTOBJECT, {0});
    // Height 8, width 8, y 10, x 20: the pattern covers x 20 to 27 and y 10 to 17.
    w.RecordDword(wmf::META_PATBLT, PATCOPY, {8, 8, 10, 20});
    {
        BITMAPINFOHEADER bi{};
        bi.biSize = 40;
        bi.biWidth = 2;
        bi.biHeight = 1;
        bi.biPlanes = 1;
        bi.biBitCount = 8;
        bi.biClrUsed = 2;
        w.Begin(wmf::META_STRETCHDIB);
        w.Dword(SRCCOPY);
        // With this setting the colour table holds 16-bit palette indexes instead of four-byte
        // colours, so two entries take 4 bytes.
        w.Word(DIB_PAL_COLORS);
        // Source height 1 and width 2 from (0, 0), then target height 4, width 8, y 12 and x 2.
        // Each source pixel covers 4 x 4 pixels.
        for (int v : {1, 2, 0, 0, 4, 8, 12, 2})
            w.Short(v);
        w.Bytes(&bi, sizeof bi);
        const WORD indexes[2] = {0, 19}; // black and white of the default palette
        w.Bytes(indexes, sizeof indexes);
        // Two pixels and two bytes of padding, as rows of a DIB end on a 4-byte boundary. The
        // first pixel uses entry 1, index 19, which is why white comes out on the left.
        const BYTE px[4] = {1, 0, 0, 0};
        w.Bytes(px, sizeof px);
        w.End();
    }
    const QByteArray bytes = w.Finish(wmf::kMemoryMetafile, 1);
    QImage img = blank(32, 24);
    CDC dc(&img);
    HMETAFILE h = handleOf(bytes);
    ASSERT_TRUE(PlayMetaFile(&dc, h));
    DeleteMetaFile(h);
    auto at = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
    // BITBLT at (2, 2): 1 bits are white, 0 bits black (source colours on a colour DC).
    EXPECT_EQ(at(2, 2), 0xFFFFFFu);
    EXPECT_EQ(at(6, 2), 0x000000u);
    EXPECT_EQ(at(2, 4), 0x000000u);
    EXPECT_EQ(at(6, 4), 0xFFFFFFu);
    // The pattern: 0 bits in the text colour (black), 1 bits in the background (white).
    EXPECT_EQ(at(20, 10), 0xFFFFFFu);
    // The pattern repeats every 8 pixels across and 4 down from the origin. Point (20, 10) is
    // column 4 of row 2, a set bit, and (24, 10) is column 0 of the same row, a clear one.
    EXPECT_EQ(at(24, 10), 0x000000u);
    // The palette DIB at (2, 12), 8 x 4: white then black.
    EXPECT_EQ(at(3, 14), 0xFFFFFFu);
    EXPECT_EQ(at(8, 14), 0x000000u);
}

TEST(WmfPlayer, PlaybackLeavesTheCallersObjectsAndStates)
{
    const QByteArray bytes = recordOf([](CDC& dc) {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        dc.SaveDC();
        dc.SaveDC();
        dc.SelectObject(&pen);
        dc.SetTextColor(RGB(9, 9, 9));
        dc.MoveTo(0, 0);
        dc.LineTo(10, 10);
        // Two levels left open and the pen still selected when the metafile ends.
    });
    QImage img = blank(20, 20);
    CDC dc(&img);
    CPen mine(PS_SOLID, 1, RGB(0, 200, 0));
    CBrush brush(RGB(0, 0, 200));
    dc.SelectObject(&mine);
    dc.SelectObject(&brush);
    const int level = dc.SaveDC();
    dc.SetTextColor(RGB(50, 60, 70));
    HMETAFILE h = handleOf(bytes);
    ASSERT_TRUE(PlayMetaFile(&dc, h));
    DeleteMetaFile(h);
    // Objects are compared by handle, which shows that the caller's own pen is selected again and
    // not merely one that looks the same.
    EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), mine.GetSafeHandle());
    EXPECT_EQ(dc.GetCurrentBrush()->GetSafeHandle(), brush.GetSafeHandle());
    // The metafile's own save levels were closed: the caller's level is the newest again.
    EXPECT_EQ(dc.GetTextColor(), RGB(50, 60, 70));
    // SaveDC returns the number of the new level. If the two levels opened by the metafile were
    // still there, this would be level + 3.
    EXPECT_EQ(dc.SaveDC(), level + 1);
    // The diagonal passes through (5, 5) in the recorded pen's colour, so the metafile did draw
    // before the state was put back.
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x010203u);
}

namespace {

// A metafile of one damaged record between a red and a blue rectangle. Both brushes are made
// first, so that a damaged creation record takes slot 2.
QByteArray sandwich(const std::function<void(WmfRecordWriter&)>& damaged, WORD objects = 4)
{
    // Red takes slot 0 and blue slot 1. With four slots by default, 2 and 3 are free for the
    // damaged record, which is why the cases can use 3 as an empty slot.
    WmfRecordWriter w;
    auto brush = [&](COLORREF c) {
        w.Begin(wmf::META_CREATEBRUSHINDIRECT);
        w.Word(BS_SOLID);
        w.Dword(c);
        w.Word(0);
        w.End();
    };
    brush(RGB(255, 0, 0));
    brush(RGB(0, 0, 255));
    w.Record(wmf::META_SELECTOBJECT, {0});
    // Drawn before the damaged record, from (0, 0) to (20, 20).
    w.Record(wmf::META_RECTANGLE, {20, 20, 0, 0});
    damaged(w);
    // The blue square appears only if playing went on after the damaged record and slot 1 still
    // holds the blue brush.
    w.Record(wmf::META_SELECTOBJECT, {1});
    w.Record(wmf::META_RECTANGLE, {40, 40, 20, 20});
    return w.Finish(wmf::kMemoryMetafile, objects);
}

} // namespace

TEST(WmfPlayer, RecordsThatLieAreSkippedAndTheRestPlays)
{
    struct Case {
        const char* name;
        std::function<void(WmfRecordWriter&)> damaged;
    };
    // The claims are far larger than the data behind them: the first polygon names 30,000 points
    // and carries two. Parameters are stored as 16 bits, so -1 is read back as 65535 and -536 as
    // 65000 where the field is unsigned.
    const Case cases[] = {
        {"polygon claiming 30000 points", [](WmfRecordWriter& w) { w.Record(wmf::META_POLYGON, {30000, 1, 1, 5, 5}); }},
        {"polyline with a negative count", [](WmfRecordWriter& w) { w.Record(wmf::META_POLYLINE, {-2, 1, 1, 5, 5}); }},
        {"poly-polygon counts past the points",
         [](WmfRecordWriter& w) { w.Record(wmf::META_POLYPOLYGON, {2, 3, 30000, 0, 0, 5, 0, 5, 5}); }},
        {"poly-polygon of 65535 polygons", [](WmfRecordWriter& w) { w.Record(wmf::META_POLYPOLYGON, {-1, 3}); }},
        {"text longer than its record", [](WmfRecordWriter& w) { w.Record(wmf::META_TEXTOUT, {3000, 0x4141, 5, 5}); }},
        {"extended text longer than its record",
         [](WmfRecordWriter& w) { w.Record(wmf::META_EXTTEXTOUT, {5, 5, 32000, ETO_OPAQUE, 0, 0, 9, 9}); }},
        {"region of 30000 scans",
         [](WmfRecordWriter& w) { w.Record(wmf::META_CREATEREGION, {0, 6, 0, 0, 100, 30000, 2, 0, 0, 9, 9, 2, 0, 9}); }},
        {"DIB wider than its bits",
         [](WmfRecordWriter& w) {
             w.Begin(wmf::META_STRETCHDIB);
             w.Dword(SRCCOPY);
             w.Word(DIB_RGB_COLORS);
             for (int v : {1, 1, 0, 0, 10, 10, 0, 0})
                 w.Short(v);
             BITMAPINFOHEADER bi{};
             bi.biSize = 40;
             // A row of 30,000 pixels takes 90,000 bytes, so the picture would need 2,700,000,000
             // bytes, more than a signed 32-bit number holds. The record carries 12.
             bi.biWidth = 30000;
             bi.biHeight = 30000;
             bi.biPlanes = 1;
             bi.biBitCount = 24;
             w.Bytes(&bi, sizeof bi);
             w.Bytes(QByteArray(12, '\x11'));
             w.End();
         }},
        {"DIB header of 4 GiB",
         [](WmfRecordWriter& w) {
             w.Begin(wmf::META_DIBBITBLT);
             w.Dword(SRCCOPY);
             for (int v : {0, 0, 4, 4, 0, 0})
                 w.Short(v);
             // Takes the place of the header's own size field, so adding anything to it in 32 bits
             // would wrap round to a small number.
             w.Dword(0xFFFFFFFFu);
             w.Bytes(QByteArray(40, '\x01'));
             w.End();
         }},
        {"pattern brush without its picture", [](WmfRecordWriter& w) { w.Record(wmf::META_DIBCREATEPATTERNBRUSH, {3, 0, 40}); }},
        {"font record cut short", [](WmfRecordWriter& w) { w.Record(wmf::META_CREATEFONTINDIRECT, {-12, 0}); }},
        {"select of slot 65000", [](WmfRecordWriter& w) { w.Record(wmf::META_SELECTOBJECT, {-536}); }},
        {"delete of an empty slot", [](WmfRecordWriter& w) { w.Record(wmf::META_DELETEOBJECT, {3}); }},
        {"clip region of an empty slot", [](WmfRecordWriter& w) { w.Record(wmf::META_SELECTCLIPREGION, {3}); }},
        {"restore of levels never saved", [](WmfRecordWriter& w) { w.Record(wmf::META_RESTOREDC, {-5}); }},
        {"window extent of zero", [](WmfRecordWriter& w) { w.Record(wmf::META_SETWINDOWEXT, {0, 0}); }},
        {"record of an unknown function", [](WmfRecordWriter& w) { w.Record(0x0ABC, {1, 2, 3}); }},
        {"old bitmap blit with a lying width",
         [](WmfRecordWriter& w) { w.RecordDword(wmf::META_BITBLT, SRCCOPY, {0, 0, 4, 4, 0, 0, 0, 30000, 4, 2, 0x0101, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = sandwich(c.damaged);
        QImage img = blank(48, 48);
        CDC dc(&img);
        // Gives the caller a saved level that the record restoring five levels must not use up.
        const int level = dc.SaveDC();
        HMETAFILE h = handleOf(bytes);
        ASSERT_NE(h, nullptr);
        // A bad record is passed over and does not make the whole call fail.
        EXPECT_TRUE(PlayMetaFile(&dc, h));
        DeleteMetaFile(h);
        EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFF, 0x0000FFu);
        EXPECT_EQ(dc.SaveDC(), level + 1) << "the caller's saved state was touched";
    }
}

TEST(WmfPlayer, AFullObjectTableKeepsLaterSlotNumbersRight)
{
    // Two slots: a palette and a region take them, the brush finds no slot, and selecting
    // slot 0 (the palette) or 2 (outside the table) changes nothing.
    WmfRecordWriter w;
    w.Begin(wmf::META_CREATEPALETTE);
    w.Word(0x300);
    w.Word(1);
    w.Dword(0x00FF0000);
    w.End();
    // One scan from row 0 to 10 and column 0 to 10, with a bounding box of the same size. The 17
    // words are 34 bytes, which is the size the record states.
    w.Record(wmf::META_CREATEREGION, {0, 6, 0, 0, 34, 1, 2, 0, 0, 10, 10, 2, 0, 10, 0, 10, 2});
    w.Begin(wmf::META_CREATEBRUSHINDIRECT);
    w.Word(BS_SOLID);
    w.Dword(RGB(255, 0, 0));
    w.Word(0);
    w.End();
    w.Record(wmf::META_SELECTOBJECT, {0});
    w.Record(wmf::META_SELECTOBJECT, {2});
    w.Record(wmf::META_SELECTPALETTE, {0});
    w.Record(wmf::META_REALIZEPALETTE);
    w.Record(wmf::META_RECTANGLE, {20, 20, 0, 0});
    w.Record(wmf::META_SELECTCLIPREGION, {1});
    w.RecordDword(wmf::META_PATBLT, BLACKNESS, {20, 20, 0, 0}); // clipped to 10 x 10
    // Only two slots are declared, so the brush created third has nowhere to go.
    const QByteArray bytes = w.Finish(wmf::kMemoryMetafile, 2);
    QImage img = blank(24, 24);
    CDC dc(&img);
    HMETAFILE h = handleOf(bytes);
    ASSERT_TRUE(PlayMetaFile(&dc, h));
    DeleteMetaFile(h);
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x000000u);   // inside the clip
    EXPECT_EQ(img.pixel(15, 15) & 0xFFFFFF, 0xFFFFFFu); // white brush, black frame outside
    // The rectangle is drawn with the DC's default black pen and white brush. Had the red brush
    // got into a slot that is selected, the point (15, 15) checked above would be red.
    EXPECT_EQ(img.pixel(0, 15) & 0xFFFFFF, 0x000000u);
}

// ---- enumeration -------------------------------------------------------------------------------------

namespace {

// Carries results out of logRecords, which receives its address through lParam.
struct EnumLog {
    std::vector<WORD> functions;
    // The number of records after which to stop. A count never equals -1, so by default the
    // enumeration runs to its end.
    int stopAt = -1;
    HDC hdc = nullptr;
    int nObj = 0;
};

// Notes each record without playing it. Returning 0 ends the enumeration, so with stopAt 2 the
// second record is still logged and the third is not handed over.
int logRecords(HDC hdc, HANDLETABLE*, METARECORD* mr, int nObj, LPARAM lParam)
{
    auto* log = reinterpret_cast<EnumLog*>(lParam);
    log->functions.push_back(mr->rdFunction);
    log->hdc = hdc;
    log->nObj = nObj;
    return int(log->functions.size()) == log->stopAt ? 0 : 1;
}

// Moves every rectangle 10 units right and down, turns every brush blue, and plays the record.
int shiftAndPlay(HDC hdc, HANDLETABLE* table, METARECORD* mr, int nObj, LPARAM)
{
    // All four parameters of a rectangle are coordinates, so each gets the same shift. The cast to
    // SHORT keeps negative ones negative in the sum.
    if (mr->rdFunction == wmf::META_RECTANGLE)
        for (int i = 0; i < 4; ++i)
            mr->rdParm[i] = WORD(SHORT(mr->rdParm[i]) + 10);
    if (mr->rdFunction == wmf::META_CREATEBRUSHINDIRECT) {
        // Parameter 0 is the brush style. The colour follows as two words, the low one with red
        // and green and the high one with blue.
        mr->rdParm[1] = 0x0000; // red, green
        mr->rdParm[2] = 0x02FF; // blue, palette-relative
    }
    // Played after the change, so the DC shows the new values. The handle table goes along because
    // created and selected objects are looked up in it.
    PlayMetaFileRecord(hdc, table, mr, UINT(nObj));
    return 1;
}

// Tries to change sizes and functions of records it should not: only the function sticks.
int vandal(HDC, HANDLETABLE*, METARECORD* mr, int, LPARAM)
{
    // This size would reach far past the end of the metafile if it were kept.
    mr->rdSize = 0xFFFF;
    if (mr->rdFunction == wmf::META_LINETO)
        mr->rdFunction = wmf::META_MOVETO;
    return 1;
}

QByteArray twoRectangles()
{
    // The order matters to the tests, which look up the first rectangle as record 2 and the line
    // as record 3.
    WmfRecordWriter w;
    w.Begin(wmf::META_CREATEBRUSHINDIRECT);
    w.Word(BS_SOLID);
    w.Dword(RGB(255, 0, 0));
    w.Word(0);
    w.End();
    w.Record(wmf::META_SELECTOBJECT, {0});
    w.Record(wmf::META_RECTANGLE, {10, 10, 0, 0});
    w.Record(wmf::META_LINETO, {5, 5});
    w.Record(wmf::META_RECTANGLE, {25, 25, 15, 15});
    return w.Finish(wmf::kMemoryMetafile, 1);
}

} // namespace

TEST(WmfPlayer, EnumerationHandsOverEveryRecordAndCanStop)
{
    HMETAFILE h = handleOf(twoRectangles());
    QImage img = blank(8, 8);
    CDC dc(&img);
    EnumLog all;
    EXPECT_TRUE(EnumMetaFile(&dc, h, logRecords, reinterpret_cast<LPARAM>(&all)));
    const std::vector<WORD> expected{wmf::META_CREATEBRUSHINDIRECT, wmf::META_SELECTOBJECT, wmf::META_RECTANGLE,
                                     wmf::META_LINETO, wmf::META_RECTANGLE};
    // The end record is not handed to the procedure, so five records give five calls.
    EXPECT_EQ(all.functions, expected);
    EXPECT_EQ(all.hdc, dc.GetSafeHdc());
    // The last argument is the number of object slots in the header, here 1.
    EXPECT_EQ(all.nObj, 1);

    EnumLog stopped;
    stopped.stopAt = 2;
    // Stopping early is reported as false, the same result that a null handle gives below.
    EXPECT_FALSE(EnumMetaFile(&dc, h, logRecords, reinterpret_cast<LPARAM>(&stopped)));
    EXPECT_EQ(stopped.functions.size(), 2u);

    // Without a DC the procedure still runs (a pass that only rewrites records).
    EnumLog noDc;
    EXPECT_TRUE(EnumMetaFile(static_cast<CDC*>(nullptr), h, logRecords, reinterpret_cast<LPARAM>(&noDc)));
    EXPECT_EQ(noDc.functions.size(), 5u);
    EXPECT_EQ(noDc.hdc, nullptr);

    EXPECT_FALSE(EnumMetaFile(&dc, nullptr, logRecords, 0));
    DeleteMetaFile(h);
}

TEST(WmfPlayer, EnumerationRewritesTheMetafileInPlace)
{
    HMETAFILE h = handleOf(twoRectangles());
    const QByteArray before = MetaFileBits(h);

    // The pass draws what it changed...
    QImage first = blank(40, 40);
    {
        CDC dc(&first);
        ASSERT_TRUE(EnumMetaFile(&dc, h, shiftAndPlay, 0));
    }
    // The first rectangle moved from 0..10 to 10..20 and its red brush turned blue.
    EXPECT_EQ(first.pixel(15, 15) & 0xFFFFFF, 0x0000FFu);
    // The unshifted rectangle would cover this point. The line to (5, 5) does not colour it
    // either, as LineTo leaves out its end point.
    EXPECT_EQ(first.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);

    // ...and the metafile behind the same handle now holds the changed records.
    const QByteArray after = MetaFileBits(h);
    EXPECT_NE(after, before);
    // Records are changed where they stand, so the length must stay the same.
    EXPECT_EQ(after.size(), before.size());
    WmfParser parser;
    ASSERT_TRUE(parser.Parse(after));
    const WmfParser::Record& rect = parser.Records()[2];
    ASSERT_EQ(rect.function, wmf::META_RECTANGLE);
    // Skips the 6 bytes of size and function. The first parameter of a rectangle is its bottom
    // edge, low byte first.
    const auto* prm = reinterpret_cast<const BYTE*>(after.constData() + rect.offset + 6);
    EXPECT_EQ(prm[0] | (prm[1] << 8), 20); // bottom 10 + 10

    QImage replay = blank(40, 40);
    {
        CDC dc(&replay);
        ASSERT_TRUE(PlayMetaFile(&dc, h));
    }
    // Plain playing shows the shift once, so the stored records hold exactly what the procedure
    // passed on.
    EXPECT_EQ(replay, first);

    // A size the procedure writes is put back; a changed function stays.
    ASSERT_TRUE(EnumMetaFile(static_cast<CDC*>(nullptr), h, vandal, 0));
    const QByteArray vandalised = MetaFileBits(h);
    EXPECT_TRUE(WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(vandalised.constData()),
                                              size_t(vandalised.size())));
    WmfParser again;
    ASSERT_TRUE(again.Parse(vandalised));
    // Five records can be found again only if each size was put back, since the walk from one
    // record to the next depends on it.
    ASSERT_EQ(again.Records().size(), 5u);
    EXPECT_EQ(again.Records()[3].function, wmf::META_MOVETO);
    DeleteMetaFile(h);
}

namespace {

// Plays every record except the viewport ones into the DC (a recording one in the test).
int replayExceptViewport(HDC hdc, HANDLETABLE* table, METARECORD* mr, int nObj, LPARAM lParam)
{
    // Counted before the filter, so the total can be compared with the number of records in the
    // source.
    ++*reinterpret_cast<int*>(lParam);
    // These records would be written into the copy and set a viewport of its own there, so the
    // copy would no longer follow the mapping of the DC it is played on.
    if (mr->rdFunction == wmf::META_SETVIEWPORTEXT || mr->rdFunction == wmf::META_SETVIEWPORTORG ||
        mr->rdFunction == wmf::META_SETMAPMODE)
        return 1;
    PlayMetaFileRecord(hdc, table, mr, UINT(nObj));
    return 1;
}

} // namespace

TEST(WmfPlayer, EnumeratingIntoARecordingContextRecordsThePictureAgain)
{
    const QByteArray bytes = recordOf(scene);
    HMETAFILE h = handleOf(bytes);
    CMetaFileDC rec;
    ASSERT_TRUE(rec.Create());
    int seen = 0;
    // The target is itself a recording DC, so each record that is played is written again as new
    // records.
    ASSERT_TRUE(EnumMetaFile(&rec, h, replayExceptViewport, reinterpret_cast<LPARAM>(&seen)));
    HMETAFILE copy = rec.Close();
    ASSERT_NE(copy, nullptr);
    WmfParser parser;
    ASSERT_TRUE(parser.Parse(bytes));
    EXPECT_EQ(size_t(seen), parser.Records().size());
    const QByteArray again = MetaFileBits(copy);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.name);
        // The two metafiles need not be equal byte for byte, so what they draw is compared, under
        // all three mappings.
        EXPECT_EQ(differingPixels(played(bytes, m), played(again, m), nullptr), 0);
    }
    DeleteMetaFile(copy);
    DeleteMetaFile(h);
}

// ---- a picture as clip art holds it ------------------------------------------------------------------

namespace {

// A hand-made picture in its own window (origin 1000, 2000; extent 400 x 300), as clip-art
// files are: a sky rectangle, a sun, a house of polygons with a hatched roof, a path, text.
QByteArray clipArt(bool withText = true)
{
    WmfRecordWriter w;
    // The y value comes first: the window starts at x 1000, y 2000, and the next record makes it
    // 300 high and 400 wide.
    w.Record(wmf::META_SETWINDOWORG, {2000, 1000});
    w.Record(wmf::META_SETWINDOWEXT, {300, 400});
    w.Record(wmf::META_SETBKMODE, {TRANSPARENT});
    auto pen = [&](int style, int width, COLORREF c) {
        w.Begin(wmf::META_CREATEPENINDIRECT);
        w.Word(WORD(style));
        // A pen record stores its width as a point. The second value is not used but has to be
        // there.
        w.Short(width);
        w.Short(0);
        w.Dword(c);
        w.End();
    };
    auto brush = [&](int style, COLORREF c, int hatch) {
        w.Begin(wmf::META_CREATEBRUSHINDIRECT);
        w.Word(WORD(style));
        w.Dword(c);
        w.Word(WORD(hatch));
        w.End();
    };
    // The numbers beside these calls are the slots the objects get. A new object takes the lowest
    // free slot, so adding or moving a creation or deletion changes the numbers used further down.
    pen(PS_NULL, 0, 0);                          // 0
    brush(BS_SOLID, RGB(170, 210, 255), 0);      // 1
    w.Record(wmf::META_SELECTOBJECT, {0});
    w.Record(wmf::META_SELECTOBJECT, {1});
    w.Record(wmf::META_RECTANGLE, {2300, 1400, 2000, 1000});
    brush(BS_SOLID, RGB(255, 200, 0), 0);        // 2
    pen(PS_SOLID, 6, RGB(230, 120, 0));          // 3
    w.Record(wmf::META_SELECTOBJECT, {2});
    w.Record(wmf::META_SELECTOBJECT, {3});
    w.Record(wmf::META_ELLIPSE, {2100, 1380, 2020, 1300});
    // The sky brush is no longer selected, as slot 2 took its place. Deleting it frees slot 1 for
    // the roof brush, and the pen after that goes on with slot 4.
    w.Record(wmf::META_DELETEOBJECT, {1});
    brush(BS_HATCHED, RGB(160, 30, 30), HS_CROSS); // 1 again
    pen(PS_SOLID, 4, RGB(60, 20, 0));              // 4
    w.Record(wmf::META_SELECTOBJECT, {1});
    w.Record(wmf::META_SELECTOBJECT, {4});
    // Here the count comes first and the points follow as x, y pairs, not in reverse.
    w.Record(wmf::META_POLYGON, {3, 1060, 2150, 1160, 2060, 1260, 2150});
    brush(BS_SOLID, RGB(250, 240, 220), 0);        // 5
    w.Record(wmf::META_SELECTOBJECT, {5});
    // Two polygons of four points each. The second lies inside the first and stays open as a
    // window under the default fill mode.
    w.Record(wmf::META_POLYPOLYGON, {2, 4, 4, 1080, 2150, 1240, 2150, 1240, 2280, 1080, 2280, 1110, 2180,
                                     1150, 2180, 1150, 2220, 1110, 2220});
    pen(PS_DASH, 0, RGB(0, 100, 0));               // 6
    w.Record(wmf::META_SELECTOBJECT, {6});
    w.Record(wmf::META_POLYLINE, {4, 1000, 2290, 1100, 2285, 1250, 2295, 1400, 2285});
    // End point, start point, then the box, each with y before x. From the left side
    // counterclockwise to the right this gives the lower half of a circle 80 units across.
    w.Record(wmf::META_ARC, {2040, 1340, 2040, 1260, 2080, 1340, 2000, 1260});
    // Eight slots are declared either way, and without text slot 7 simply stays empty.
    if (!withText)
        return w.Finish(wmf::kMemoryMetafile, 8);
    // The colour as two words, low word first: red 0, green 0, blue 128.
    w.Record(wmf::META_SETTEXTCOLOR, {0x00, 0x0080});
    w.Record(wmf::META_SETTEXTALIGN, {TA_BASELINE | TA_CENTER});
    {
        w.Begin(wmf::META_CREATEFONTINDIRECT); // 7
        for (int v : {-36, 0, 0, 0, 700})
            w.Short(v);
        const BYTE b[8] = {0, 0, 0, 136, 0, 0, 0, 0};
        w.Bytes(b, 8);
        QByteArray face = CodePage::ToAnsi(QStringLiteral("標楷體"));
        // The face name is a field of 32 bytes, so the converted name is filled up with zeros.
        face.resize(32, '\0');
        w.Bytes(face);
        w.End();
    }
    w.Record(wmf::META_SELECTOBJECT, {7});
    {
        const QByteArray text = CodePage::ToAnsi(QStringLiteral("小屋"));
        w.Begin(wmf::META_TEXTOUT);
        // The length counts bytes after the conversion, not characters.
        w.Word(WORD(text.size()));
        w.Bytes(text);
        // Parameters are made of whole words, so text of odd length needs one more byte that the
        // count leaves out.
        if (text.size() % 2)
            w.Bytes("", 1);
        w.Short(2060);
        w.Short(1320);
        w.End();
    }
    return w.Finish(wmf::kMemoryMetafile, 8);
}

} // namespace

TEST(WmfPlayer, ClipArtMatchesItsGoldenAtTwoScalesAndTurned)
{
    const QByteArray bytes = clipArt();
    struct View {
        const char* name;
        int w, h;
        CSize ext;
        CPoint org;
    };
    // The metafile sets its own window of 400 x 300, so a view only gives the viewport. In the
    // small view x 1200 falls on pixel 100, in the turned one on 199 - 100 = 99.
    const View views[] = {
        {"wmf-clipart-small", 200, 150, {200, 150}, {0, 0}},
        {"wmf-clipart-large", 480, 360, {480, 360}, {0, 0}},
        {"wmf-clipart-turned", 200, 150, {-200, -150}, {199, 149}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        QImage img = blank(v.w, v.h);
        CDC dc(&img);
        // Needed before the viewport calls, and it also lets the window extent inside the metafile
        // take effect.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportOrg(v.org.x, v.org.y);
        dc.SetViewportExt(v.ext.cx, v.ext.cy);
        HMETAFILE h = handleOf(bytes);
        ASSERT_TRUE(PlayMetaFile(&dc, h));
        DeleteMetaFile(h);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(img, QStringLiteral("metafile"), QLatin1String(v.name)));
    }
}

// ---- against an independent converter -----------------------------------------------------------------

namespace {

// Shapes with wide pens in a window of 400 x 300. (The converter fills polylines and arcs
// with the brush, draws pies as whole ellipses and writes bitmaps it cannot render, so those
// stay out of the comparison; our own recording tests cover them.)
QByteArray shapesFixture()
{
    WmfRecordWriter w;
    w.Record(wmf::META_SETWINDOWORG, {0, 0});
    w.Record(wmf::META_SETWINDOWEXT, {300, 400});
    w.Begin(wmf::META_CREATEPENINDIRECT);
    w.Word(PS_SOLID);
    w.Short(8);
    w.Short(0);
    w.Dword(RGB(0, 0, 0));
    w.End();
    w.Begin(wmf::META_CREATEBRUSHINDIRECT);
    w.Word(BS_SOLID);
    w.Dword(RGB(40, 120, 220));
    w.Word(0);
    w.End();
    // A pale frame over the whole window: the converter fits the drawn area to its picture.
    w.Begin(wmf::META_CREATEBRUSHINDIRECT);
    w.Word(BS_SOLID);
    w.Dword(RGB(235, 235, 235));
    w.Word(0);
    w.End();
    w.Begin(wmf::META_CREATEPENINDIRECT);
    w.Word(PS_NULL);
    w.Short(0);
    w.Short(0);
    w.Dword(0);
    w.End();
    // The objects were created as black pen 0, blue brush 1, pale brush 2 and empty pen 3. The
    // frame uses the last two, and the shapes then go back to the first two.
    w.Record(wmf::META_SELECTOBJECT, {2});
    w.Record(wmf::META_SELECTOBJECT, {3});
    w.Record(wmf::META_RECTANGLE, {300, 400, 0, 0});
    w.Record(wmf::META_SELECTOBJECT, {0});
    w.Record(wmf::META_SELECTOBJECT, {1});
    w.Record(wmf::META_ELLIPSE, {180, 180, 20, 20});
    w.Record(wmf::META_RECTANGLE, {140, 380, 20, 220});
    // Corner height and width come first, then bottom, right, top and left.
    w.Record(wmf::META_ROUNDRECT, {30, 30, 280, 180, 200, 40});
    w.Record(wmf::META_POLYGON, {5, 220, 280, 260, 180, 300, 280, 340, 180, 380, 280});
    w.Record(wmf::META_MOVETO, {290, 20});
    w.Record(wmf::META_LINETO, {230, 380});
    return w.Finish(wmf::kMemoryMetafile, 4);
}

} // namespace

TEST(WmfPlayer, OutlinesAgreeWithAnIndependentConverter)
{
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    for (const char* tool : {"wmf2svg", "rsvg-convert"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is missing (scripts/install-deps installs it)";
    struct Fixture {
        const char* name;
        QByteArray metafile;
        RECT box; // the placeable header's box, in the metafile's units
        int w, h;
    };
    const Fixture fixtures[] = {
        {"wmf-cross-clipart", clipArt(false), RECT{1000, 2000, 1400, 2300}, 400, 300},
        {"wmf-cross-shapes", shapesFixture(), RECT{0, 0, 400, 300}, 400, 300},
    };
    const QString dir = velmet::test::outputDir(QStringLiteral("metafile"));
    for (const Fixture& fx : fixtures) {
        SCOPED_TRACE(fx.name);
        // The outside tool gets a placeable file. The box has to match the window in the metafile,
        // which for the clip art starts at 1000, 2000.
        const QByteArray file = WmfRecordWriter::PlaceableHeader(fx.box, 1440) + fx.metafile;
        const QImage theirs = velmet::test::convertedByTools(file, fx.w, fx.h, dir, QLatin1String(fx.name));
        ASSERT_FALSE(theirs.isNull());
        WmfParser parser;
        // Parsing takes the placeable header off again, as the handle is made from the plain
        // metafile behind it.
        ASSERT_TRUE(parser.Parse(file));
        QImage ours = blank(fx.w, fx.h);
        {
            CDC dc(&ours);
            dc.SetMapMode(MM_ANISOTROPIC);
            // The viewport is as large as the 400 x 300 window in both fixtures, so one logical
            // unit is one pixel.
            dc.SetViewportExt(fx.w, fx.h);
            HMETAFILE h = handleOf(parser.Metafile());
            ASSERT_TRUE(PlayMetaFile(&dc, h));
            DeleteMetaFile(h);
        }
        ours.save(dir + QLatin1Char('/') + QLatin1String(fx.name) + QStringLiteral("-ours.png"));
        const velmet::test::Agreement g = velmet::test::compareOutlines(ours, theirs);
        // Printed on passing runs too, so a slow drift towards the limits can be seen.
        std::printf("%s: ink overlap %.3f, cells differing %.4f\n", fx.name, g.overlap, g.cellsDiffer);
        RecordProperty(std::string(fx.name) + "-overlap", QString::number(g.overlap, 'f', 3).toStdString());
        // Two different renderers do not agree pixel for pixel, so this asks for 85 percent shared
        // ink and, below, for at most 2 percent of cells that differ.
        EXPECT_GE(g.overlap, 0.85);
        EXPECT_LE(g.cellsDiffer, 0.02);
    }
}
