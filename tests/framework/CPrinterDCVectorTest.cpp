// The printer DC's vector output: a page of text (Latin and Chinese), shapes, pens, a picture, a
// gradient and raster operations printed to PDF. The text comes back from pdftotext in its
// embedded fonts, only the picture and the raster operations are pictures in the file, and the
// page rasterised at 300 dpi agrees with the same page printed as a raster picture except along
// anti-aliased edges, also where raster work is drawn over text the page had not yet needed as
// pixels.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"

#include "framework/DcTestSupport.h"
#include "support/PdfPages.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

namespace pdf = velmet::test::pdf;

QString outPath(const QString& name)
{
    return velmet::test::outputDir(QStringLiteral("print-vector")) + QLatin1Char('/') + name;
}

// A page as the program draws one: text boxes, outlines, fills, a picture, a GDI+ gradient
// ellipse and line, and two raster operations (an XOR rectangle and an inverted area).
void drawPage(CDC& dc)
{
    dc.SetMapMode(MM_LOENGLISH); // a y-up mapping in hundredths of an inch
    CFont latin, ming, kai;
    const LOGFONTW lfLatin = dctest::logFontOf(QStringLiteral("Arial"), 40, FW_BOLD);
    const LOGFONTW lfMing = dctest::logFontOf(QStringLiteral("新細明體"), 60);
    const LOGFONTW lfKai = dctest::logFontOf(QStringLiteral("標楷體"), 50);
    latin.CreateFontIndirect(&lfLatin);
    ming.CreateFontIndirect(&lfMing);
    kai.CreateFontIndirect(&lfKai);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&latin);
    dc.SetTextColor(RGB(20, 20, 120));
    dc.TextOut(50, -50, QStringLiteral("Vector page for Ada Lovelace"));
    dc.SelectObject(&ming);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(50, -150, QStringLiteral("班級通訊錄 學生名單"));
    dc.SelectObject(&kai);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 240, 200));
    dc.TextOut(50, -250, QStringLiteral("歡迎光臨"));
    dc.SelectObject(old);

    CPen outline(PS_SOLID, 0, RGB(0, 0, 0)), wide(PS_SOLID, 8, RGB(200, 30, 30)), dashed(PS_DASH, 0, RGB(0, 90, 0));
    CBrush fill(RGB(90, 170, 240));
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(50, -350, 400, -550);
    dc.SelectObject(&wide);
    dc.Ellipse(450, -350, 750, -550);
    dc.SelectObject(&dashed);
    dc.MoveTo(50, -600);
    dc.LineTo(750, -650);
    const POINT star[5] = {{100, -700}, {250, -950}, {400, -700}, {50, -850}, {450, -850}};
    dc.SetPolyFillMode(ALTERNATE);
    dc.SelectObject(&outline);
    dc.Polygon(star, 5);

    // A picture at its own resolution, stretched.
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    dc.StretchImage(500, -700, 250, -190, picture, 0, 0, 64, 48, SRCCOPY);

    {
        Gdiplus::Graphics g(&dc);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(50, 1000), Gdiplus::PointF(450, 1000),
                                              Gdiplus::Color(255, 255, 0, 0), Gdiplus::Color(255, 0, 0, 255));
        Gdiplus::GraphicsPath path;
        path.AddEllipse(50.0f, 1000.0f, 400.0f, 200.0f);
        g.ResetTransform();
        // The GDI+ layer draws in the DC's logical units; this mapping is y-up.
        g.ScaleTransform(1.0f, -1.0f);
        g.FillPath(&gradient, &path);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 120, 0), 6.0f);
        g.DrawLine(&pen, 500.0f, 1000.0f, 750.0f, 1200.0f);
    }

    // Raster operations a vector page cannot say.
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(&fill);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(300, -400, 600, -500);
    dc.SetROP2(R2_COPYPEN);
    CRect inverted(600, -1000, 750, -1200);
    dc.InvertRect(&inverted);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Prints nPages pages drawn by draw (given the page's number from 1) into file; 1 when done.
int printPages(const QString& file, bool vector, int nPages, const std::function<void(CDC&, int)>& draw,
               int* vectors = nullptr, int* patches = nullptr)
{
    CPrinterDC dc;
    if (!dc.CreatePrinterDC(PrinterModel::ModelA4()))
        return -1;
    dc.SetVectorOutput(vector);
    QFile::remove(file);
    if (dc.StartDoc(QStringLiteral("vector"), file) <= 0)
        return -1;
    int rc = 1;
    for (int n = 1; n <= nPages && rc > 0; ++n)
        rc = dc.PrintPage([&](CPrinterDC& page, const CRect&) { draw(page, n); });
    if (dc.EndDoc() <= 0 || rc <= 0)
        return -1;
    if (vectors)
        *vectors = dc.GetVectorCount();
    if (patches)
        *patches = dc.GetPatchCount();
    return 1;
}

int printPage(const QString& file, bool vector, int* vectors = nullptr, int* patches = nullptr)
{
    return printPages(file, vector, 1, [](CDC& dc, int) { drawPage(dc); }, vectors, patches);
}

// Text under raster operations that read the page: an inversion over text shows the text
// inverted, one over text that a fill covered after it shows no text, and on the second page an
// inversion where the first page had text finds white paper.
void drawTextUnderInversions(CDC& dc, int page)
{
    dc.SetMapMode(MM_LOENGLISH);
    CFont font;
    const LOGFONTW lf = dctest::logFontOf(QStringLiteral("Arial"), 60, FW_BOLD);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(20, 20, 120));
    dc.TextOut(50, -50, QStringLiteral("Inverted text"));
    dc.TextOut(50, -250, QStringLiteral("Covered text"));
    CBrush fill(RGB(90, 170, 240));
    CBrush* oldBrush = dc.SelectObject(&fill);
    CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(40, -240, 700, -330);
    CRect overText(40, -40, 700, -130), overFill(40, -240, 700, -330), overFirstPage(40, -440, 700, -530);
    dc.InvertRect(&overText);
    dc.InvertRect(&overFill);
    if (page == 1)
        dc.TextOut(50, -450, QStringLiteral("First page only"));
    else
        dc.InvertRect(&overFirstPage);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

// Raster work drawn over earlier text: an XOR fill over part of a line, a hatched box over a
// Chinese line, an inversion over the later of two overlapping lines, and a line no later call
// touches.
void drawRasterWorkOverText(CDC& dc, int)
{
    dc.SetMapMode(MM_LOENGLISH);
    CFont latin, ming;
    const std::pair<CFont*, LOGFONTW> fonts[] = {
        {&latin, dctest::logFontOf(QStringLiteral("Arial"), 50, FW_BOLD)},
        {&ming, dctest::logFontOf(QStringLiteral("新細明體"), 60)}};
    for (const auto& [font, lf] : fonts)
        font->CreateFontIndirect(&lf);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&latin);
    dc.SetTextColor(RGB(20, 20, 120));
    dc.TextOut(50, -50, QStringLiteral("Half of this line is XORed"));
    dc.TextOut(50, -400, QStringLiteral("First"));
    dc.SetTextColor(RGB(120, 0, 120));
    dc.TextOut(120, -420, QStringLiteral("Second line over it"));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(50, -600, QStringLiteral("Nothing touches this line"));
    dc.SelectObject(&ming);
    dc.TextOut(50, -200, QStringLiteral("班級通訊錄 學生名單"));
    dc.SelectObject(old);

    CBrush fill(RGB(90, 170, 240));
    CBrush hatch;
    hatch.CreateHatchBrush(HS_CROSS, RGB(200, 30, 30));
    CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.SetROP2(R2_XORPEN);
    dc.Rectangle(40, -40, 350, -110);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(&hatch);
    dc.Rectangle(40, -190, 200, -260);
    CRect underSecond(330, -430, 600, -470);
    dc.InvertRect(&underSecond);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// A picture with alpha (the program's photos come in many formats; the blit converts each).
QImage photoPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    return picture;
}

// The same pictures on both pages of a job, as a merged sheet draws its card's photo on every
// card: the whole photo four times at two sizes, a cropped part twice, the photo mirrored, a
// changed copy of it, and a memory DC's bitmap before and after it is drawn on.
struct RepeatedPictures {
    QImage photo = photoPicture(60, 40);
    QImage changed = [this] {
        QImage c = photo.copy();
        c.setPixel(5, 5, qRgb(255, 0, 255));
        return c;
    }();
    QImage bitmapPicture = photoPicture(24, 24).convertToFormat(QImage::Format_RGB32).mirrored(true, false);
    QRect crop{15, 10, 30, 20};

    void draw(CDC& dc)
    {
        dc.SetMapMode(MM_TEXT);
        for (int i = 0; i < 4; ++i)
            dc.StretchImage(100 + i * 700, 100, i < 2 ? 600 : 300, i < 2 ? 400 : 200, photo, 0, 0, 60, 40, SRCCOPY);
        for (int i = 0; i < 2; ++i)
            dc.StretchImage(100 + i * 700, 700, 600, 400, photo, crop.x(), crop.y(), crop.width(), crop.height(),
                            SRCCOPY);
        dc.StretchImage(1500 + 600, 700, -600, 400, photo, 0, 0, 60, 40, SRCCOPY);
        dc.StretchImage(100, 1300, 600, 400, changed, 0, 0, 60, 40, SRCCOPY);
        CBitmap bitmap;
        bitmap.CreateFromImage(bitmapPicture);
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap* old = memDC.SelectObject(&bitmap);
        dc.StretchBlt(800, 1300, 240, 240, &memDC, 0, 0, 24, 24, SRCCOPY);
        dc.StretchBlt(1100, 1300, 240, 240, &memDC, 0, 0, 24, 24, SRCCOPY);
        memDC.FillSolidRect(0, 0, 12, 12, RGB(0, 128, 0));
        dc.StretchBlt(1400, 1300, 240, 240, &memDC, 0, 0, 24, 24, SRCCOPY);
        memDC.SelectObject(old);
    }
};

// The one page of each file, rendered at 300 dpi, agrees except along anti-aliased edges; the
// difference picture is kept under diffName (differing pixels away from an edge in red).
void expectOnePageAgrees(const QString& vectorFile, const QString& rasterFile, const QString& diffName)
{
    const std::vector<QImage> v = pdf::render(vectorFile, 300);
    const std::vector<QImage> r = pdf::render(rasterFile, 300);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(v[0].size(), r[0].size());
    const pdf::Agreement a = pdf::compare(r[0], v[0]);
    a.diff.save(outPath(diffName));
    EXPECT_EQ(a.offEdge, 0) << "pixels that differ away from an edge (red in " << diffName.toStdString() << ")";
    EXPECT_LT(a.edgeDiffs, a.pixels / 100);
}

class PrinterVector : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pdf::toolsPresent())
            GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs it)";
    }
};

TEST_F(PrinterVector, TextIsTextInEmbeddedFontsAndOnlyPicturesArePictures)
{
    const QString file = outPath(QStringLiteral("vector-page.pdf"));
    int vectors = 0, patches = 0;
    ASSERT_EQ(printPage(file, true, &vectors, &patches), 1);
    EXPECT_GE(vectors, 10) << "three texts, five shapes and lines, a picture, a gradient";
    EXPECT_EQ(patches, 2) << "the XOR rectangle and the inverted area go as their pixels";

    const QString text = pdf::text(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Vector page for Ada Lovelace"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("班級通訊錄"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("學生名單"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("歡迎光臨"))) << text.toStdString();

    const std::vector<pdf::Font> fonts = pdf::fonts(file);
    ASSERT_EQ(fonts.size(), 3u) << "a Latin, a Ming and a Kai face";
    for (const pdf::Font& f : fonts) {
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
        EXPECT_TRUE(f.unicode) << f.name.toStdString();
    }
    // Only the glyphs used are embedded: the two Chinese faces alone are megabytes whole.
    EXPECT_LT(QFileInfo(file).size(), 150 * 1024);
    // The picture and the two patches (the gradient's colours fill its path as a pattern).
    EXPECT_EQ(pdf::pictureCount(file), 3);

    const QString raster = outPath(QStringLiteral("raster-page.pdf"));
    ASSERT_EQ(printPage(raster, false), 1);
    EXPECT_TRUE(pdf::text(raster).trimmed().isEmpty()) << "the raster page holds no text";
    EXPECT_LT(QFileInfo(file).size(), QFileInfo(raster).size());
}

TEST_F(PrinterVector, RasterisedPageAgreesWithTheRasterPageExceptAlongEdges)
{
    const QString vectorFile = outPath(QStringLiteral("agree-vector.pdf"));
    const QString rasterFile = outPath(QStringLiteral("agree-raster.pdf"));
    ASSERT_EQ(printPage(vectorFile, true), 1);
    ASSERT_EQ(printPage(rasterFile, false), 1);
    expectOnePageAgrees(vectorFile, rasterFile, QStringLiteral("agree-diff.png"));
}

TEST_F(PrinterVector, RasterOperationsOverTextAgreeWithTheRasterPages)
{
    const QString vectorFile = outPath(QStringLiteral("inversions-vector.pdf"));
    const QString rasterFile = outPath(QStringLiteral("inversions-raster.pdf"));
    int patches = 0;
    ASSERT_EQ(printPages(vectorFile, true, 2, drawTextUnderInversions, nullptr, &patches), 1);
    EXPECT_GE(patches, 3) << "the second page's inversions went as pictures";
    ASSERT_EQ(printPages(rasterFile, false, 2, drawTextUnderInversions), 1);
    const std::vector<QImage> v = pdf::render(vectorFile, 300);
    const std::vector<QImage> r = pdf::render(rasterFile, 300);
    ASSERT_EQ(v.size(), 2u);
    ASSERT_EQ(r.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(v[i].size(), r[i].size());
        const pdf::Agreement a = pdf::compare(r[i], v[i]);
        a.diff.save(outPath(QStringLiteral("inversions-diff-%1.png").arg(i + 1)));
        EXPECT_EQ(a.offEdge, 0) << "page " << i + 1 << ": see inversions-diff-" << i + 1 << ".png";
        EXPECT_LT(a.edgeDiffs, a.pixels / 100);
    }
    // The vector file still carries the first text as text.
    EXPECT_TRUE(pdf::text(vectorFile).contains(QStringLiteral("First page only")));
}

TEST_F(PrinterVector, RasterWorkOverEarlierTextPrintsAsOnTheRasterPage)
{
    // The page's pixels as each output keeps them: a vector page's are brought up to date for
    // whoever watches the bands, and equal the raster page's exactly.
    const auto pixelsOf = [](const QString& file, bool vector, int* patches) {
        CPrinterDC dc;
        QImage seen;
        if (!dc.CreatePrinterDC(PrinterModel::ModelA4()))
            return seen;
        dc.SetVectorOutput(vector);
        dc.SetBandObserver([&seen](const QImage& band, const QPoint&) { seen = band.copy(); });
        QFile::remove(file);
        if (dc.StartDoc(QStringLiteral("raster work"), file) <= 0)
            return QImage();
        const int rc = dc.PrintPage([](CPrinterDC& page, const CRect&) { drawRasterWorkOverText(page, 1); });
        if (patches)
            *patches = dc.GetPatchCount();
        if (dc.EndDoc() <= 0 || rc <= 0)
            return QImage();
        return seen;
    };
    const QString vectorFile = outPath(QStringLiteral("rasterwork-vector.pdf"));
    const QString rasterFile = outPath(QStringLiteral("rasterwork-raster.pdf"));
    int patches = 0;
    const QImage vectorPixels = pixelsOf(vectorFile, true, &patches);
    const QImage rasterPixels = pixelsOf(rasterFile, false, nullptr);
    ASSERT_FALSE(vectorPixels.isNull());
    ASSERT_FALSE(rasterPixels.isNull());
    EXPECT_EQ(patches, 3) << "the XOR fill, the hatched box and the inversion";
    EXPECT_TRUE(vectorPixels == rasterPixels) << "the vector page's pixels differ from the raster page's";

    expectOnePageAgrees(vectorFile, rasterFile, QStringLiteral("rasterwork-diff.png"));
    const QString text = pdf::text(vectorFile).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("Nothingtouchesthisline"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("班級通訊錄"))) << text.toStdString();
}

// A picture drawn again, on the same page or a later one, is stored once and referred to: the
// photo, its cropped part, its mirror image and the changed copy are one object each, and a
// memory DC's bitmap is a new one once drawn on; each shows its own pixels.
TEST_F(PrinterVector, PicturesDrawnAgainAreStoredOnceWithTheirOwnPixels)
{
    const QString file = outPath(QStringLiteral("repeated-pictures.pdf"));
    RepeatedPictures pictures;
    ASSERT_EQ(printPages(file, true, 2, [&](CDC& dc, int) { pictures.draw(dc); }), 1);
    EXPECT_EQ(pdf::pictureCount(file), 22) << "eleven pictures drawn on each of two pages";
    // The memory DC's bitmap is made on each page from the same picture, which it shares until
    // it is drawn on: the bitmap is one object, and drawn on one more on each page.
    EXPECT_EQ(pdf::pictureObjectCount(file), 4 + 1 + 2);

    const QImage photo = pictures.photo.convertToFormat(QImage::Format_RGB32);
    QImage drawnOver = pictures.bitmapPicture;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            drawnOver.setPixel(x, y, qRgb(0, 128, 0));
    const std::vector<QImage> expected = {photo, photo, photo, photo,
                                          photo.copy(pictures.crop), photo.copy(pictures.crop),
                                          photo.mirrored(true, false),
                                          pictures.changed.convertToFormat(QImage::Format_RGB32),
                                          pictures.bitmapPicture, pictures.bitmapPicture, drawnOver};
    for (int page = 1; page <= 2; ++page) {
        const std::vector<QImage> shown = pdf::pagePictures(file, page);
        ASSERT_EQ(shown.size(), expected.size()) << "page " << page;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(shown[i] == expected[i]) << "page " << page << ", picture " << i + 1;
    }
}

TEST_F(PrinterVector, StartPageAndEndPageSendTheSameVectorPage)
{
    const QString file = outPath(QStringLiteral("startpage.pdf"));
    QFile::remove(file);
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    ASSERT_TRUE(dc.IsVectorOutput());
    ASSERT_GT(dc.StartDoc(QStringLiteral("two pages"), file), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.TextOut(100, 100, QStringLiteral("Sheet number %1").arg(page));
        EXPECT_FALSE(dc.SetVectorOutput(false)) << "not inside a job";
        ASSERT_GT(dc.EndPage(), 0);
        EXPECT_EQ(dc.GetPatchCount(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    // Read in drawing order, where the tool marks no gap between words: compared without spaces.
    const QString text = pdf::text(file).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("Sheetnumber1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sheetnumber2")));
    EXPECT_EQ(pdf::pictureCount(file), 0);
}

} // namespace
