// The raster source painting its prepared picture on a screen or a printer DC: the screen size
// limit, the kept proportions, the crop, a named mask and the zoom of the DC.
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "pictures/CLeadTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

const QRgb kRed = qRgb(200, 40, 40), kGreen = qRgb(40, 200, 40), kBlue = qRgb(40, 40, 200),
           kYellow = qRgb(200, 200, 40), kGround = qRgb(1, 2, 3);

// w x h in four quadrants: red, green above; blue, yellow below.
std::unique_ptr<CLeadTool> Quadrants(int w, int h)
{
    KitBitmap bitmap;
    bitmap.image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.image.setPixel(x, y, y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kYellow));
    bitmap.nBitsPerPixel = 24;
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(bitmap));
    source->SetSize(CRect(0, 0, w, h));
    source->SetRotation(0);
    return source;
}

QRgb Rgb(QRgb c) { return c & 0xFFFFFFu; }

TEST(LeadToolDrawing, OnScreenALargePictureIsBroughtDownOnPaperItKeepsItsSize)
{
    for (const bool bPrinting : {false, true}) {
        SCOPED_TRACE(bPrinting ? "printing" : "screen");
        auto source = Quadrants(2000, 1000);
        QImage page(300, 200, QImage::Format_RGB32);
        page.fill(kGround);
        CDC dc(&page);
        dc.m_bPrinting = bPrinting;
        source->Draw(&dc, CRect(0, 0, 200, 100));
        EXPECT_EQ(source->GetPreparedPicture().image.size(), bPrinting ? QSize(2000, 1000) : QSize(800, 400));
        EXPECT_EQ(Rgb(page.pixel(20, 20)), Rgb(kRed));
        EXPECT_EQ(Rgb(page.pixel(180, 80)), Rgb(kYellow));
        EXPECT_EQ(Rgb(page.pixel(250, 150)), Rgb(kGround));
    }
}

// Where the picture lands and what of it shows, for the stretch flag, the crop and the zoom.
TEST(LeadToolDrawing, FitCropAndZoomPlaceThePicture)
{
    struct Probe {
        QPoint at;
        QRgb want;
    };
    struct Case {
        const char* name;
        int stretch;
        float l, t, cw, ch;
        int zoom;
        CRect rect;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        // 400 x 200 into 300 x 300 keeping the proportions: 300 x 150, 75 below the top.
        {"kept proportions", 0, 0, 0, 1, 1, 1, CRect(0, 0, 300, 300),
         {{{150, 70}, kGround}, {{10, 80}, kRed}, {{290, 220}, kYellow}, {{150, 230}, kGround}}},
        {"stretched", 1, 0, 0, 1, 1, 1, CRect(0, 0, 300, 300), {{{10, 10}, kRed}, {{290, 290}, kYellow}}},
        // The middle half of the picture, from (100, 50), 200 x 100.
        {"cropped", 1, 0.25f, 0.25f, 0.5f, 0.5f, 1, CRect(0, 0, 200, 100),
         {{{5, 5}, kRed}, {{195, 5}, kGreen}, {{5, 95}, kBlue}, {{195, 95}, kYellow}, {{250, 50}, kGround}}},
        // Page units at twice the size on the device.
        {"zoomed", 1, 0, 0, 1, 1, 2, CRect(10, 10, 110, 60),
         {{{15, 15}, kGround}, {{25, 25}, kRed}, {{215, 115}, kYellow}, {{225, 125}, kGround}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Quadrants(400, 200);
        source->SetStretch(c.stretch);
        source->SetCropFractions(c.l, c.t, c.cw, c.ch);
        QImage page(300, 300, QImage::Format_RGB32);
        page.fill(kGround);
        CDC dc(&page);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(c.zoom, c.zoom);
        source->Draw(&dc, c.rect);
        for (const Probe& p : c.probes)
            EXPECT_EQ(Rgb(page.pixel(p.at)), Rgb(p.want)) << p.at.x() << "," << p.at.y();
        // The DC's mapping is as the caller left it.
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    }
    auto source = Quadrants(400, 200);
    source->SetStretch(0);
    EXPECT_EQ(source->FitRect(CRect(0, 0, 300, 300)), CRect(0, 75, 300, 225));
}

class LeadToolMaskedDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("FRAME")));
        saved = g_strFrameDir;
        g_strFrameDir = CString(dir.filePath(QStringLiteral("FRAME")) + QLatin1Char('/'));
        // Of the pictures' proportions (2 : 1), left half opaque, right half clear.
        WriteMask(QStringLiteral("half.msk"), 20, 10, [](int x, int) { return x < 10; });
        // Square and opaque all over.
        WriteMask(QStringLiteral("square.msk"), 10, 10, [](int, int) { return true; });
    }
    // A mask file of the FRAME folder: its picture (w x h, opaque black where inside holds,
    // clear elsewhere) behind a 19-byte header.
    void WriteMask(const QString& name, int w, int h, bool (*inside)(int, int))
    {
        QImage mask(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask.setPixel(x, y, inside(x, y) ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 0));
        QByteArray png;
        {
            QFile file(dir.filePath(QStringLiteral("m.png")));
            ASSERT_TRUE(mask.save(file.fileName()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            png = file.readAll();
        }
        QFile out(dir.filePath(QStringLiteral("FRAME/")) + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(19, '\0') + png);
    }
    void TearDown() override { g_strFrameDir = saved; }
    QTemporaryDir dir;
    CString saved;
};

// A named mask makes its clear part show what is below, on screen and on paper; a mask that is
// missing from the FRAME folder draws nothing at all. A mask of other proportions than the
// picture keeps its own: a square one cuts a square from the middle of a wide picture, and the
// picture beside it is not shown.
TEST_F(LeadToolMaskedDrawing, NamedMaskCutsThePictureAndAMissingOneDrawsNothing)
{
    struct Case {
        const char* name;
        const char* mask;
        bool bPrinting;
        QRgb farLeft, innerLeft, innerRight, farRight;
    };
    const Case cases[] = {
        {"screen", "half.msk", false, kRed, kRed, kGround, kGround},
        {"paper", "half.msk", true, kRed, kRed, kGround, kGround},
        {"square on screen", "square.msk", false, kGround, kRed, kGreen, kGround},
        {"square on paper", "square.msk", true, kGround, kRed, kGreen, kGround},
        {"missing mask", "none.msk", false, kGround, kGround, kGround, kGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Quadrants(400, 200);
        source->m_strMaskName = QString::fromLatin1(c.mask);
        QImage page(200, 100, QImage::Format_RGB32);
        page.fill(kGround);
        CDC dc(&page);
        dc.m_bPrinting = c.bPrinting;
        source->Draw(&dc, CRect(0, 0, 200, 100));
        EXPECT_EQ(Rgb(page.pixel(20, 20)), Rgb(c.farLeft));
        EXPECT_EQ(Rgb(page.pixel(60, 20)), Rgb(c.innerLeft));
        EXPECT_EQ(Rgb(page.pixel(140, 20)), Rgb(c.innerRight));
        EXPECT_EQ(Rgb(page.pixel(180, 20)), Rgb(c.farRight));
    }
}

// A sheet printed in tiles: each tile makes only the part of a masked picture it shows, and the
// tiles together print exactly what the whole sheet does.
TEST_F(LeadToolMaskedDrawing, OnATileOnlyThePartShownIsMadeAndTilesMatchTheWholeSheet)
{
    auto source = [] {
        KitBitmap bitmap;
        bitmap.image = QImage(40, 20, QImage::Format_RGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                bitmap.image.setPixel(x, y, qRgb(x * 6, y * 12, 255 - x * 6));
        bitmap.nBitsPerPixel = 24;
        std::unique_ptr<CLeadTool> pSource(CreateRasterSourceFromBitmap(bitmap));
        pSource->SetSize(CRect(0, 0, 40, 20));
        pSource->SetRotation(0);
        pSource->m_strMaskName = QStringLiteral("half.msk");
        return pSource;
    };
    // Page units at three device pixels each; the picture is 600 x 300 pixels on paper.
    const CRect picture(10, 10, 210, 110);
    auto print = [&](const CRect& tile) {
        QImage sheet(660, 360, QImage::Format_RGB32);
        sheet.fill(kGround);
        CDC dc(&sheet);
        dc.m_bPrinting = true;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(3, 3);
        if (!tile.IsRectEmpty()) {
            dc.IntersectClipRect(&tile);
            dc.GetClipBox(&g_rcPrintClip);
        }
        source()->Draw(&dc, picture);
        g_rcPrintClip.SetRectEmpty();
        return sheet;
    };
    const QImage whole = print(CRect());
    EXPECT_NE(Rgb(whole.pixel(60, 60)), Rgb(kGround)) << "the picture's left half shows";
    EXPECT_EQ(Rgb(whole.pixel(560, 60)), Rgb(kGround)) << "the mask's clear half";
    for (const CRect& tile : {CRect(0, 0, 73, 61), CRect(73, 0, 220, 61), CRect(0, 61, 73, 120), CRect(73, 61, 220, 120)}) {
        SCOPED_TRACE(tile.left * 1000 + tile.top);
        const QImage part = print(tile);
        const QRect onSheet(tile.left * 3, tile.top * 3, tile.Width() * 3, tile.Height() * 3);
        EXPECT_EQ(part.copy(onSheet), whole.copy(onSheet));
        // Nothing outside the tile.
        for (const QPoint p : {QPoint(onSheet.left() - 1, onSheet.top()), QPoint(onSheet.right() + 1, onSheet.bottom())})
            if (QRect(0, 0, 660, 360).contains(p))
                EXPECT_EQ(Rgb(part.pixel(p)), Rgb(kGround));
    }
}

// A picture far larger on paper than any picture may be (9000 x 9000 pixels) prints on a tile,
// its mask too, for the tile makes no more than its own part: one inside the square mask shows
// the picture's red quarter, one beside it nothing.
TEST_F(LeadToolMaskedDrawing, AHugePictureOnATilePrintsItsPart)
{
    struct Case {
        const char* name;
        int left; // the tile's left edge in the picture, in pixels
        QRgb want;
    };
    for (const Case& c : {Case{"inside the mask", 4000, kRed}, Case{"beside the mask", 500, kGround}}) {
        SCOPED_TRACE(c.name);
        auto source = Quadrants(400, 200);
        source->m_strMaskName = QStringLiteral("square.msk");
        source->SetStretch(1);
        QImage tileSheet(200, 200, QImage::Format_RGB32);
        tileSheet.fill(kGround);
        CDC dc(&tileSheet);
        dc.m_bPrinting = true;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(30, 30);
        dc.SetViewportOrg(-c.left, -4000);
        dc.GetClipBox(&g_rcPrintClip);
        source->Draw(&dc, CRect(0, 0, 300, 300));
        g_rcPrintClip.SetRectEmpty();
        EXPECT_EQ(Rgb(tileSheet.pixel(10, 10)), Rgb(c.want));
        EXPECT_EQ(Rgb(tileSheet.pixel(190, 190)), Rgb(c.want));
    }
}

} // namespace
