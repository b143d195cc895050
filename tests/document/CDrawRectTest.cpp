// The shape object: its record at every save level and from old files, the adjustment handle of
// each kind, flips, copies, the web-print section, thumbnails, the pattern metafile and a gallery
// of every kind drawn turned and in colouring-book mode.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "DocumentTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using doctest::load;
using doctest::sameRect;
using doctest::store;
using velmet::test::outputDir;

// The bytes of a stored plain CGraphObj record, to split off the shape's own tail.
int GraphPartSize(CDtpDocument* pDoc)
{
    CGraphObj base(CRect(10, 20, 110, 80));
    return store(base, pDoc).size();
}

CDrawRect MakeShape(UINT kind, const CRect& pos, float param = 0.25f, DWORD flip = 0, int angle = 0)
{
    CDrawRect shape(pos, kind, 16, 16, param);
    shape.m_dwFlip = flip;
    shape.m_nAngle = angle;
    return shape;
}

}  // namespace

// ---- record --------------------------------------------------------------------------------------

TEST(CDrawRect, RecordBytesAndRoundTripAtEveryLevel)
{
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        CDtpDocument doc;
        doc.m_nSaveLevel = level;
        CDrawRect shape(CRect(10, 20, 110, 80), SHAPE_BALLOON, 20, 30, 0.5f);
        shape.m_dwFlip = 3;
        shape.m_nAngle = 45;
        shape.m_fill = FillBlock{3, 0x123456, 0x654321, 230, 1110};
        const QByteArray bytes = store(shape, &doc);
        const int base = GraphPartSize(&doc);
        ASSERT_EQ(bytes.size(), base + 18);
        EXPECT_EQ(bytes.mid(base).toHex(), QByteArray("01000e00140000001e0000000000003f0300"));

        CDtpDocument reader;
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
        CDrawRect copy;
        ASSERT_TRUE(doctest::readsWhole(copy, bytes, &reader));
        EXPECT_EQ(copy.m_nShape, UINT(SHAPE_BALLOON));
        EXPECT_EQ(copy.m_roundness, CSize(20, 30));
        EXPECT_FLOAT_EQ(copy.m_fHandleParam, 0.5f);
        EXPECT_EQ(copy.m_dwFlip, 3u);
        EXPECT_EQ(copy.m_nAngle, 45);
        EXPECT_TRUE(sameRect(copy.m_position, CRect(10, 20, 110, 80)));
        EXPECT_EQ(copy.m_fill.nParam, 230);
        // Stored again, the same bytes.
        EXPECT_EQ(store(copy, &doc), bytes);
    }
}

TEST(CDrawRect, RecordFromOlderLayouts)
{
    CDtpDocument doc;
    CGraphObj base(CRect(10, 20, 110, 80));
    const QByteArray head = store(base, &doc);
    struct Case { WORD version; const char* tail; CSize corner; DWORD flip; int result; };
    const Case cases[] = {
        // flag 0: no flip flags follow
        {0x901, "0000020008000000090000000000803e", {8, 9}, 0, -1},
        // older than 0x200: 16-bit corner values, widened with their sign
        {0x100, "01000100fcff0700cdcccc3d0200", {-4, 7}, 2, -1},
        {0x1FF, "0000010005000600cdcccc3d", {5, 6}, 0, -1},
        // cut inside the 8-byte corner size
        {0x901, "0100010008000000", {16, 16}, 0, int(CArchiveException::endOfFile)},
        // cut before the flip flags the flag announces
        {0x901, "010001000800000009000000cdcccc3d", {8, 9}, 0, int(CArchiveException::endOfFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        CDtpDocument reader;
        reader.m_wFileVersion = c.version;
        CDrawRect copy;
        copy.m_dwFlip = 7;
        bool allRead = false;
        // Files before 0x200 keep a shorter base record: leading, four 16-bit edges, the 73-byte
        // border, the 14-byte fill, lock and angle.
        const QByteArray prefix = c.version < 0x200 ? QByteArray(2 + 8 + 73 + 14 + 4, '\0') : head;
        ASSERT_EQ(load(copy, prefix + QByteArray::fromHex(c.tail), &reader, &allRead), c.result);
        if (c.result != -1) continue;
        EXPECT_TRUE(allRead);
        EXPECT_EQ(copy.m_roundness, c.corner);
        EXPECT_EQ(copy.m_dwFlip, c.flip);
    }
}

TEST(CDrawRect, MadeAgainFromItsClassName)
{
    EXPECT_EQ(RUNTIME_CLASS(CDrawRect)->m_wSchema, 0u);
    const CDrawRect shape(CRect(0, 0, 50, 40), SHAPE_HEART, 16, 16, 0.25f);
    const std::unique_ptr<CObject> pRead = doctest::throughArchive(shape);
    auto* pShape = dynamic_cast<CDrawRect*>(pRead.get());
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(pShape->m_nShape, UINT(SHAPE_HEART));
}

// ---- adjustment handle ---------------------------------------------------------------------------

TEST(CDrawRect, AdjustHandlePointsAndDrags)
{
    // Position (100, 200, 300, 300): W 200, H 100, centre (200, 250).
    const CRect pos(100, 200, 300, 300);
    struct Case { UINT kind; float param; DWORD flip; CPoint handle; CPoint drag; float after; };
    const Case cases[] = {
        {SHAPE_TRIANGLE, 0.25f, 0, {297, 225}, {0, 260}, 0.6f},
        {SHAPE_TRAPEZOID, 0.5f, 0, {297, 250}, {0, 500}, 1.0f},          // limited to the bottom
        {SHAPE_PARALLELOGRAM, 0.25f, 0, {150, 203}, {150, 0}, 0.25f},
        {SHAPE_PARALLELOGRAM, 0.25f, 1, {150, 297}, {50, 0}, 0.0f},      // limited to the left
        {SHAPE_PARALLELOGRAM, 0.25f, 3, {150, 203}, {400, 0}, 1.0f},
        {SHAPE_OCTAGON, 0.1f, 0, {120, 203}, {260, 0}, 0.5f},            // at most half the width
        {SHAPE_CROSS, 0.3f, 0, {160, 203}, {140, 0}, 0.2f},
        {SHAPE_FOURPOINTSTAR, 0.41875f, 0, {183, 203}, {110, 0}, 0.05f},
        {SHAPE_BOX3D, 0.25f, 2, {150, 297}, {250, 0}, 0.5f},
        {SHAPE_BOX3D, 0.25f, 3, {150, 203}, {120, 0}, 0.1f},
        {SHAPE_ARROW, 0.75f, 0, {250, 203}, {280, 0}, 0.9f},             // up to the right edge
        {SHAPE_PENTAGON, 0.25f, 0, {250, 297}, {260, 0}, 0.2f},
        {SHAPE_BALLOON, 0.25f, 0, {297, 275}, {0, 240}, 0.6f},
        {SHAPE_BALLOON, 0.25f, 1, {103, 275}, {0, 100}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flip " << c.flip);
        CDrawRect shape = MakeShape(c.kind, pos, c.param, c.flip);
        EXPECT_EQ(shape.GetHandleCount(), 9);
        EXPECT_EQ(shape.GetHandle(9), c.handle);
        shape.MoveHandleTo(9, c.drag.x, c.drag.y, nullptr, FALSE);
        EXPECT_NEAR(shape.m_fHandleParam, c.after, 1e-6);
        EXPECT_TRUE(sameRect(shape.m_position, pos));

        // Turned by 90 degrees the handle turns with the shape, and a drag is turned back first.
        CDrawRect turned = MakeShape(c.kind, pos, c.param, c.flip, 90);
        POINT expected = c.handle;
        RotatePoints(&expected, 1, CPoint(200, 250), 90);
        EXPECT_EQ(turned.GetHandle(9), CPoint(expected));
        POINT drag = c.drag;
        RotatePoints(&drag, 1, CPoint(200, 250), 90);
        turned.MoveHandleTo(9, drag.x, drag.y, nullptr, FALSE);
        EXPECT_NEAR(turned.m_fHandleParam, c.after, 1e-6);
    }
}

TEST(CDrawRect, RoundedRectangleHandleSetsTheCorner)
{
    CDrawRect shape = MakeShape(SHAPE_ROUNDRECT, CRect(0, 0, 100, 60));
    EXPECT_EQ(shape.GetHandle(9), CPoint(92, 52));
    shape.MoveHandleTo(9, 50, 30, nullptr, FALSE);
    EXPECT_EQ(shape.m_roundness, CSize(98, 58));
    EXPECT_EQ(shape.GetHandle(9), CPoint(51, 31));
    shape.MoveHandleTo(9, 500, 500, nullptr, FALSE);   // at most one unit inside the corner
    EXPECT_EQ(shape.m_roundness, CSize(2, 2));
    // Reading the handle stores the limited corner back.
    shape.m_roundness = CSize(400, -10);
    EXPECT_EQ(shape.GetHandle(9), CPoint(51, 59));
    EXPECT_EQ(shape.m_roundness, CSize(98, 2));
    // A position kept in reverse order is put in normal order first.
    CDrawRect reversed = MakeShape(SHAPE_ROUNDRECT, CRect(100, 60, 0, 0));
    EXPECT_EQ(reversed.GetHandle(9), CPoint(92, 52));
}

TEST(CDrawRect, HandleCountsAndZeroSizeDrags)
{
    for (UINT kind = 0; kind < 20; ++kind) {
        CDrawRect shape = MakeShape(kind, CRect(0, 0, 100, 50));
        const bool nine = kind == 1 || kind == 4 || kind == 5 || kind == 6 || (kind >= 9 && kind <= 14) || kind == 17;
        EXPECT_EQ(shape.GetHandleCount(), nine ? 9 : 8) << kind;
        EXPECT_EQ(shape.GetHandleCursor(9) == LoadCursor(nullptr, IDC_SIZEALL), nine) << kind;
        EXPECT_EQ(shape.GetHandleCursor(3), static_cast<CGraphObj&>(shape).CGraphObj::GetHandleCursor(3)) << kind;
        if (!nine || kind == SHAPE_ROUNDRECT) continue;
        // No width or height: the parameter keeps its value.
        for (const CRect& empty : {CRect(10, 10, 10, 60), CRect(10, 10, 90, 10), CRect(5, 5, 5, 5)}) {
            CDrawRect flat = MakeShape(kind, empty, 0.3f);
            flat.MoveHandleTo(9, 40, 40, nullptr, FALSE);
            const float x = flat.m_fHandleParam;
            EXPECT_TRUE(std::isfinite(x)) << kind;
            const bool usesHeight = kind == 4 || kind == 5 || kind == 14;
            if ((usesHeight && empty.Height() == 0) || (!usesHeight && empty.Width() == 0)) {
                EXPECT_FLOAT_EQ(x, 0.3f) << kind;
            }
        }
    }
}

// ---- flips and copies ----------------------------------------------------------------------------

TEST(CDrawRect, FlipsByKind)
{
    struct Case { UINT kind; int lrAngle; int tbAngle; float lrParam; };
    const Case cases[] = {
        {SHAPE_RECTANGLE, 30, 30, 0.2f},      {SHAPE_TRIANGLE, 210, 30, 0.8f},   {SHAPE_TRAPEZOID, 210, 30, 0.2f},
        {SHAPE_PARALLELOGRAM, 210, 30, 0.2f}, {SHAPE_BOX3D, 210, 30, 0.2f},      {SHAPE_PENTAGON, 210, 30, 0.2f},
        {SHAPE_ARROW, 210, 30, 0.2f},         {SHAPE_BALLOON, 30, 210, 0.2f},    {SHAPE_STAR, 30, 210, 0.2f},
        {SHAPE_HEART, 30, 210, 0.2f},         {SHAPE_ARC, 30, 30, 0.2f},         {SHAPE_FOURPOINTSTAR, 30, 30, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const CRect pos(10, 20, 110, 70);
        CDrawRect lr = MakeShape(c.kind, pos, 0.2f, 0, 30);
        lr.Flip(CPoint(999, 999), TRUE);
        EXPECT_EQ(lr.m_dwFlip, 1u);
        EXPECT_EQ(lr.m_nAngle, c.lrAngle);
        EXPECT_NEAR(lr.m_fHandleParam, c.lrParam, 1e-6);
        EXPECT_TRUE(sameRect(lr.m_position, pos));
        lr.Flip(CPoint(0, 0), TRUE);
        EXPECT_EQ(lr.m_dwFlip, 0u);
        EXPECT_EQ(lr.m_nAngle, 30);
        EXPECT_NEAR(lr.m_fHandleParam, 0.2f, 1e-6);

        CDrawRect tb = MakeShape(c.kind, pos, 0.2f, 1, 30);
        tb.Flip(CPoint(0, 0), FALSE);
        EXPECT_EQ(tb.m_dwFlip, 3u);
        EXPECT_EQ(tb.m_nAngle, c.tbAngle);
        tb.Flip(CPoint(0, 0), FALSE);
        EXPECT_EQ(tb.m_dwFlip, 1u);
        EXPECT_EQ(tb.m_nAngle, 30);
    }
    CDrawRect turned = MakeShape(SHAPE_ARROW, CRect(0, 0, 10, 10), 0.5f, 0, 270);
    turned.Flip(CPoint(), TRUE);
    EXPECT_EQ(turned.m_nAngle, 90);   // kept below 360
}

TEST(CDrawRect, CloneAndCopyFrom)
{
    CDtpDocument doc;
    CDrawRect shape(CRect(5, 6, 75, 86), SHAPE_BOX3D, 12, 14, 0.35f);
    shape.m_pDocument = &doc;
    shape.m_border.pen = LOGPEN{2, {4, 4}, RGB(1, 2, 3)};
    shape.m_border.nPenKind = 9;
    shape.m_border.extra[113] = 0x5A;
    shape.m_fill = FillBlock{101, RGB(9, 8, 7), RGB(6, 5, 4), 40, 1234};
    shape.m_nLock = 1;
    shape.m_nAngle = 33;
    shape.m_ptCenter = CPoint(40, 46);
    shape.m_dwFlip = 2;
    shape.m_strHyperlink = QStringLiteral("http://example.invalid/");

    auto check = [&](const CDrawRect& c) {
        EXPECT_TRUE(sameRect(c.m_position, shape.m_position));
        EXPECT_EQ(std::memcmp(&c.m_border, &shape.m_border, sizeof(BorderBlock)), 0);
        EXPECT_EQ(std::memcmp(&c.m_fill, &shape.m_fill, sizeof(FillBlock)), 0);
        EXPECT_EQ(c.m_nShape, UINT(SHAPE_BOX3D));
        EXPECT_EQ(c.m_roundness, CSize(12, 14));
        EXPECT_FLOAT_EQ(c.m_fHandleParam, 0.35f);
        EXPECT_EQ(c.m_nAngle, 33);
        EXPECT_EQ(c.m_dwFlip, 2u);
    };
    std::unique_ptr<CDrawRect> clone(dynamic_cast<CDrawRect*>(shape.Clone(nullptr)));
    ASSERT_NE(clone, nullptr);
    check(*clone);
    EXPECT_EQ(clone->m_nLock, 1);
    EXPECT_EQ(clone->m_ptCenter, CPoint(40, 46));
    EXPECT_TRUE(clone->m_strHyperlink.isEmpty());

    CDrawRect target;
    target.m_position = shape.m_position;
    target.CopyFrom(&shape);
    check(target);

    CDtpPage page;
    std::unique_ptr<CDtpObj> pOnPage(shape.Clone(&page));
    ASSERT_EQ(page.m_objects.GetCount(), 1);
    EXPECT_EQ(page.m_objects.GetHead(), pOnPage.get());
    page.m_objects.RemoveAll();
}

// ---- web print -----------------------------------------------------------------------------------

TEST(CDrawRect, WebPrintSection)
{
    CDtpDocument doc;
    CDrawRect shape(CRect(100, 200, 300, 260), SHAPE_ARROW, 16, 12, 0.6f);
    shape.m_pDocument = &doc;
    shape.m_nAngle = 30;
    shape.m_dwFlip = 1;
    shape.m_border.pen = LOGPEN{0, {2, 2}, RGB(0, 0, 128)};
    shape.m_fill = FillBlock{100, RGB(255, 255, 255), RGB(255, 0, 0), 50, 1110};
    CMemFile file;
    shape.WriteWebPrint(&file, 10, -20);
    EXPECT_EQ(file.Detach(), QByteArray("[RGP]\r\nKND=13\r\nPOS=110,180,310,240\r\nROT=30\r\nFLP=1\r\nHDL=0.600000\r\n"
                                        "RDN=16,12\r\nOLC=0,0,128\r\nOLW=2\r\nBGC=255,255,255\r\nFGC=255,0,0\r\n"
                                        "GDD=2\r\nGDR=50\r\nFPT=-1\r\nFPN=\r\n"));

    // The greeting-card kind scales the position first.
    doc.m_nDocKind = 2;
    doc.m_dWebPrintScaleX = 0.5;
    doc.m_dWebPrintScaleY = 2.0;
    shape.m_nAngle = 0;
    CMemFile card;
    shape.WriteWebPrint(&card, 1, 2);
    EXPECT_TRUE(card.Detach().contains("\r\nPOS=51,402,151,522\r\n"));
    // Turned by a half turn the scaled box comes back to the same rectangle, corners swapped.
    shape.m_nAngle = 180;
    CMemFile half;
    shape.WriteWebPrint(&half, 0, 0);
    EXPECT_TRUE(half.Detach().contains("\r\nPOS=50,400,150,520\r\n"));

    // No section for a shape without width or height.
    for (const CRect& empty : {CRect(5, 5, 5, 50), CRect(5, 5, 50, 5)}) {
        shape.m_position = empty;
        CMemFile none;
        shape.WriteWebPrint(&none, 0, 0);
        EXPECT_EQ(none.GetLength(), 0u);
    }
}

// ---- drawing -------------------------------------------------------------------------------------

TEST(CDrawRect, GalleryOfEveryKind)
{
    // 18 kinds in six columns; four blocks: normal / colouring-book, angle 0 / 30.
    constexpr int kCell = 110;
    QImage gallery(6 * kCell * 2, 3 * kCell * 2, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    CDtpDocument normal, coloring;
    coloring.m_bColoringMode = TRUE;
    const FillBlock fills[] = {
        {3, RGB(255, 255, 255), RGB(200, 30, 30), 243, 1110},   // solid pattern
        {100, RGB(255, 255, 200), RGB(30, 90, 200), 50, 1110},
        {101, RGB(255, 255, 255), RGB(20, 160, 60), 30, 1110},
        {102, RGB(255, 240, 120), RGB(200, 40, 160), 60, 1110},
        {3, RGB(255, 255, 255), RGB(0, 0, 160), 235, 1110},     // a line pattern
        {0, RGB(250, 180, 60), RGB(0, 0, 0), 0, 1110},          // plain colour
    };
    {
        CDC dc(&gallery);
        for (int block = 0; block < 4; ++block) {
            const int bx = (block % 2) * 6 * kCell, by = (block / 2) * 3 * kCell;
            for (UINT kind = 0; kind < 18; ++kind) {
                const int x = bx + int(kind % 6) * kCell, y = by + int(kind / 6) * kCell;
                CDrawRect shape(CRect(x + 15, y + 25, x + kCell - 15, y + kCell - 25), kind, 24, 24,
                                kind == SHAPE_FOURPOINTSTAR ? 0.41875f : 0.25f);
                shape.m_pDocument = (block / 2) ? &coloring : &normal;
                shape.m_nAngle = (block % 2) ? 30 : 0;
                shape.m_border.pen = LOGPEN{0, {3, 3}, RGB(60, 60, 60)};
                shape.m_fill = fills[kind % 6];
                shape.Draw(&dc, nullptr, 0);
            }
        }
    }
    const QString dir = outputDir(QStringLiteral("documents"));
    QDir().mkpath(dir);
    EXPECT_TRUE(gallery.save(dir + QStringLiteral("/shape-kinds.png")));

    // Rectangle, solid red pattern: the inside is red; in colouring-book mode the grey (76,76,76)
    // of a red, with a black border.
    EXPECT_EQ(gallery.pixel(55, 55), qRgb(200, 30, 30));
    const int gy = 3 * kCell;
    const int g = GetRValue(CGraphObj::ColoringGrey(RGB(200, 30, 30)));
    EXPECT_EQ(gallery.pixel(55, gy + 55), qRgb(g, g, g));
    EXPECT_EQ(gallery.pixel(55, gy + 25), qRgb(0, 0, 0));
    EXPECT_EQ(gallery.pixel(55, 25), qRgb(60, 60, 60));
    // The arc (kind 3, a gradient fill) is never filled: the middle of its box stays white.
    EXPECT_EQ(gallery.pixel(3 * kCell + 55, 55), qRgb(255, 255, 255));
}

TEST(CDrawRect, ArcWithoutBorderAndUnknownKindDrawNothing)
{
    struct Case { UINT kind; UINT style; int width; };
    const Case cases[] = {{SHAPE_ARC, 5, 3}, {SHAPE_ARC, 0, 0}, {18, 0, 3}, {200, 0, 3}};
    for (const Case& c : cases) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QImage blank = img;
        {
            CDC dc(&img);
            CDrawRect shape(CRect(10, 10, 90, 90), c.kind, 16, 16, 0.25f);
            shape.m_border.pen = LOGPEN{c.style, {c.width, c.width}, 0};
            shape.m_fill = FillBlock{3, 0, RGB(255, 0, 0), 243, 1110};
            shape.Draw(&dc, nullptr, 0);
        }
        EXPECT_EQ(img, blank) << c.kind;
    }
}

TEST(CDrawRect, DrawInRectFitsAndClips)
{
    struct Case { BOOL fill; CRect target; CPoint inside; CPoint outside; };
    const Case cases[] = {
        {TRUE, {20, 20, 180, 60}, {30, 40}, {100, 70}},   // stretched over the target
        {FALSE, {20, 20, 180, 180}, {100, 100}, {100, 50}},   // a 2:1 box keeps its ratio
    };
    for (const Case& c : cases) {
        QImage img(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        CDrawRect shape(CRect(1000, 1000, 1400, 1200), SHAPE_RECTANGLE, 16, 16, 0.25f);
        shape.m_border.pen = LOGPEN{5, {1, 1}, 0};
        shape.m_fill = FillBlock{3, 0, RGB(0, 128, 0), 243, 1110};
        {
            CDC dc(&img);
            shape.DrawInRect(&dc, c.target, c.fill);
        }
        EXPECT_EQ(img.pixel(c.inside.x, c.inside.y), qRgb(0, 128, 0)) << c.fill;
        EXPECT_EQ(img.pixel(c.outside.x, c.outside.y), qRgb(255, 255, 255)) << c.fill;
        EXPECT_TRUE(sameRect(shape.m_position, CRect(1000, 1000, 1400, 1200)));   // the shape itself stays
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 200; x += 3)
                if (!c.target.PtInRect(CPoint(x, y))) {
                    ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
    }
}

TEST(CDrawRect, ThumbnailsOfEveryKind)
{
    // Each kind, flipped both ways, drawn into 60 x 40 cells: kept in proportion (top row of
    // each pair) and stretched (bottom row).
    QImage img(18 * 64, 2 * 44, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        for (UINT kind = 0; kind < 18; ++kind) {
            CDrawRect shape(CRect(500, 500, 700, 900), kind, 40, 40, 0.3f);
            shape.m_dwFlip = 3;
            shape.m_nAngle = 77;   // not used by the thumbnail
            shape.m_border.pen = LOGPEN{0, {2, 2}, RGB(0, 0, 0)};
            shape.m_fill = FillBlock{3, 0xFFFFFF, RGB(90, 160, 220), 243, 1110};
            for (int row = 0; row < 2; ++row)
                shape.DrawInRect(&dc, CRect(int(kind) * 64 + 2, row * 44 + 2, int(kind) * 64 + 62, row * 44 + 42), row);
            EXPECT_EQ(shape.m_nAngle, 77);
        }
    }
    const QString dir = outputDir(QStringLiteral("documents"));
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/shape-thumbnails.png")));
    // The rectangle kept in proportion (1:2) is centred: its middle is filled, the cell's sides not.
    EXPECT_EQ(img.pixel(32, 22), qRgb(90, 160, 220));
    EXPECT_EQ(img.pixel(6, 22), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 66), qRgb(90, 160, 220));
}

TEST(CDrawRect, PlainGdiBands)
{
    // A left-right gradient from red to blue, in bands; the border drawn over it.
    QImage img(220, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDrawRect shape(CRect(10, 10, 210, 110), SHAPE_ELLIPSE, 16, 16, 0.25f);
    shape.m_fill = FillBlock{100, RGB(0, 0, 255), RGB(255, 0, 0), 50, 1110};
    {
        CDC dc(&img);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        CGdiObject* pOld = dc.SelectObject(&pen);
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(RGB(0, 0, 255));
        shape.DrawGdi(&dc);
        dc.SelectObject(pOld);
    }
    const QString dir = outputDir(QStringLiteral("documents"));
    QDir().mkpath(dir);
    img.save(dir + QStringLiteral("/shape-gdi-bands.png"));
    EXPECT_GT(qRed(img.pixel(25, 60)), 200);    // red near the left
    EXPECT_GT(qBlue(img.pixel(195, 60)), 200);  // blue near the right
    EXPECT_EQ(img.pixel(12, 12), qRgb(255, 255, 255));   // clipped to the ellipse
    EXPECT_EQ(img.pixel(110, 10), qRgb(0, 0, 0));        // the border

    // In colouring-book mode the bands are not filled.
    CDtpDocument doc;
    doc.m_bColoringMode = TRUE;
    shape.m_pDocument = &doc;
    QImage plain(220, 120, QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        CDC dc(&plain);
        shape.DrawGdi(&dc);
    }
    EXPECT_EQ(plain.pixel(110, 60), qRgb(255, 255, 255));
}

TEST(CDrawRect, PatternMetafileFile)
{
    const QString dir = outputDir(QStringLiteral("documents"));
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/shape-pattern.wmf");
    QFile::remove(path);
    CDrawRect shape(CRect(0, 0, 120, 80), SHAPE_STAR, 16, 16, 0.25f);
    shape.m_fill = FillBlock{3, 0xFFFFFF, 0, 230, 1110};
    shape.ExportMetafile(path, 3, RGB(255, 255, 255), RGB(200, 0, 0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The records after the 18-byte header: a pattern brush is made and the star drawn as a polygon.
    std::vector<int> functions;
    for (qsizetype at = 18; at + 6 <= bytes.size();) {
        const quint32 words = quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8 |
                              quint32(uchar(bytes[at + 2])) << 16 | quint32(uchar(bytes[at + 3])) << 24;
        functions.push_back(uchar(bytes[at + 4]) | uchar(bytes[at + 5]) << 8);
        if (words < 3) break;
        at += qsizetype(words) * 2;
    }
    auto has = [&](int f) { return std::find(functions.begin(), functions.end(), f) != functions.end(); };
    EXPECT_TRUE(has(0x0142));   // pattern brush
    EXPECT_TRUE(has(0x0324));   // polygon
    EXPECT_TRUE(has(0x020C));   // window extent
    EXPECT_TRUE(has(0x0102));   // background mode
    // A folder that does not exist: nothing happens.
    shape.ExportMetafile(dir + QStringLiteral("/no-such-folder/x.wmf"), 3, 0, 0xFFFFFF);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/no-such-folder/x.wmf")));
    // A pattern index outside the table still gives a file (of the outline only).
    const QString odd = dir + QStringLiteral("/shape-pattern-none.wmf");
    QFile::remove(odd);
    shape.ExportMetafile(odd, 999, 0, 0xFFFFFF);
    EXPECT_TRUE(QFileInfo::exists(odd));
}

TEST(CDrawRect, DamagedValuesAreHarmless)
{
    // Positions, corners and parameters a damaged file can hold: every operation keeps within
    // bounds, draws or writes nothing unreasonable and never divides by zero.
    struct Case { CRect pos; CSize corner; float param; };
    const Case cases[] = {
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {16, 16}, 0.25f},
        {{0, 0, 100, 50}, {INT_MAX, INT_MIN}, 0.25f},
        {{0, 0, 100, 50}, {16, 16}, std::nanf("")},
        {{0, 0, 100, 50}, {16, 16}, 1e30f},
        {{50, 50, 50, 50}, {16, 16}, 0.25f},
    };
    QImage img(120, 120, QImage::Format_RGB32);
    for (const Case& c : cases) {
        for (UINT kind = 0; kind < 19; ++kind) {
            CDrawRect shape(c.pos, kind, c.corner.cx, c.corner.cy, c.param);
            shape.m_fill = FillBlock{kind % 2 ? 100 : 3, 0, 0xFF, 50, 1110};
            CDC dc(&img);
            shape.Draw(&dc, nullptr, 0);
            shape.DrawGdi(&dc);
            shape.DrawInRect(&dc, CRect(0, 0, 100, 100), kind % 2);
            for (int h = 1; h <= 9; ++h) (void)shape.GetHandle(h);
            shape.MoveHandleTo(9, 10, 10, nullptr, FALSE);
            shape.MoveHandleTo(9, INT_MAX, INT_MIN, nullptr, FALSE);
            CMemFile file;
            shape.WriteWebPrint(&file, 0, 0);
            if (c.pos.left == INT_MIN) {
                EXPECT_EQ(file.GetLength(), 0u);
            }
        }
    }
}
