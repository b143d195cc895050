// Bold 新細明體 is the Ming face thickened, not another face: the text drawn bold through a DC
// (what the screen and the picture exports draw) and printed to PDF covers the regular Ming
// strokes and lies within a few pixels of them, while a bold sans face, drawn the same way,
// does not. Pictures of the three go to test-output/drawing/bold-ming*.png.
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"

#include "framework/DcTestSupport.h"
#include "support/PdfPages.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

namespace pdf = velmet::test::pdf;

const QString kText = QStringLiteral(u"永和國語明體");

// The three samples a DC draws one under the other: regular Ming, bold Ming and bold sans.
struct Sample {
    QString face;
    LONG weight;
};
const Sample kSamples[] = {
    {QStringLiteral(u"新細明體"), FW_NORMAL},
    {QStringLiteral(u"新細明體"), FW_BOLD},
    {QStringLiteral(u"微軟正黑體"), FW_BOLD},
};

// Each character on its own at the same places in the three rows, so that a wider bold
// advance does not shift the characters after it.
void drawSamples(CDC& dc, int height, int left, int top, int pitch)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    const int step = std::abs(height) * 5 / 4;
    for (int i = 0; i < 3; ++i) {
        CFont font;
        const LOGFONTW lf = dctest::logFontOf(kSamples[i].face, height, kSamples[i].weight);
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        for (qsizetype c = 0; c < kText.size(); ++c)
            dc.TextOut(left + int(c) * step, top + i * pitch, kText.mid(c, 1));
        dc.SelectObject(old);
    }
}

// Ink (darker than mid grey) of one band of the picture, as a mask of the band's size.
std::vector<bool> inkOf(const QImage& image, const QRect& band)
{
    std::vector<bool> ink(std::size_t(band.width()) * band.height());
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            ink[std::size_t(y) * band.width() + x] = qGray(image.pixel(band.left() + x, band.top() + y)) < 128;
    return ink;
}

// The mask grown by reach pixels every way (a square around each inked pixel).
std::vector<bool> grown(const std::vector<bool>& ink, int w, int h, int reach)
{
    std::vector<bool> out(ink.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[std::size_t(y) * w + x])
                continue;
            for (int yy = std::max(0, y - reach); yy <= std::min(h - 1, y + reach); ++yy)
                for (int xx = std::max(0, x - reach); xx <= std::min(w - 1, x + reach); ++xx)
                    out[std::size_t(yy) * w + xx] = true;
        }
    return out;
}

// The share of a's ink that lies inside b.
double within(const std::vector<bool>& a, const std::vector<bool>& b)
{
    long long inA = 0, inBoth = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]) {
            ++inA;
            inBoth += b[i] ? 1 : 0;
        }
    return inA ? double(inBoth) / double(inA) : 0.0;
}

// How a bold sample relates to the regular Ming ink: the share of the regular strokes it
// covers and the share of its own ink within reach of them.
struct Likeness {
    double covers = 0;
    double near = 0;
    long long ink = 0;
};

Likeness likeness(const QImage& image, const QRect& regularBand, const QRect& boldBand, int reach)
{
    const std::vector<bool> regular = inkOf(image, regularBand);
    const std::vector<bool> bold = inkOf(image, boldBand);
    Likeness l;
    // A pixel's leeway: the two are drawn (and rasterised from a PDF) apart.
    l.covers = within(regular, grown(bold, boldBand.width(), boldBand.height(), 1));
    l.near = within(bold, grown(regular, regularBand.width(), regularBand.height(), reach));
    for (bool b : bold)
        l.ink += b ? 1 : 0;
    return l;
}

// The checks on a picture of the three samples, pitch pixels apart from the first inked row:
// bold Ming covers the regular strokes and stays within reach of them; the sans face fails one
// or the other by far; bold Ming carries clearly more ink than regular Ming.
void expectBoldMingIsMing(const QImage& image, int pitch, int reach, const char* where)
{
    SCOPED_TRACE(where);
    int firstInk = -1;
    for (int y = 0; y < image.height() && firstInk < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                firstInk = y;
                break;
            }
    ASSERT_GE(firstInk, 0) << "nothing drawn";
    const int top = std::max(0, firstInk - 15);
    ASSERT_LE(top + 3 * pitch, image.height());
    const QRect band(0, top, image.width(), pitch);
    const Likeness ming = likeness(image, band, band.translated(0, pitch), reach);
    const Likeness sans = likeness(image, band, band.translated(0, 2 * pitch), reach);
    long long regularInk = 0;
    for (bool b : inkOf(image, band))
        regularInk += b ? 1 : 0;
    ASSERT_GT(regularInk, 500) << "no regular Ming text drawn";
    EXPECT_GT(ming.ink, regularInk * 12 / 10) << "bold Ming is not bolder than regular";
    EXPECT_GT(ming.covers, 0.97) << "bold Ming leaves regular Ming strokes uncovered";
    EXPECT_GT(ming.near, 0.97) << "bold Ming has ink away from the Ming strokes";
    // The measure tells the faces apart: the sans face misses one of the two by far.
    EXPECT_LT(std::min(sans.covers, sans.near), 0.9) << "covers " << sans.covers << ", near " << sans.near;
}

} // namespace

TEST(BoldMingFace, DrawnThroughADcItIsTheMingFaceThickened)
{
    // Large enough for the faces' differences (serifs, stroke ends) to be whole pixels.
    const int pitch = 110;
    QImage image = dctest::filledImage(640, 3 * pitch + 20);
    {
        CDC dc(&image);
        drawSamples(dc, -80, 10, 10, pitch);
    }
    image.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/bold-ming.png"));
    // Bold thickens each edge by em / 60 (about 1.3 pixels here) and moves the right edges by
    // twice that: within 4 pixels of the regular strokes.
    expectBoldMingIsMing(image, pitch, 4, "screen and picture exports");
}

TEST(BoldMingFace, PrintedItIsTheMingFaceThickened)
{
    if (!pdf::toolsPresent())
        GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs it)";
    const QString file = velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/bold-ming-print.pdf");
    QFile::remove(file);
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    dc.SetVectorOutput(true);
    ASSERT_GT(dc.StartDoc(QStringLiteral("bold"), file), 0);
    // A y-up mapping in hundredths of an inch: 80-hundredths-high text, 110 apart.
    ASSERT_GT(dc.PrintPage([](CPrinterDC& page, const CRect&) {
        page.SetMapMode(MM_LOENGLISH);
        drawSamples(page, -80, 50, -50, -110);
    }),
              0);
    ASSERT_GT(dc.EndDoc(), 0);
    // At 100 dpi a hundredth of an inch is a pixel: the samples 110 pixels apart.
    const std::vector<QImage> pages = pdf::render(file, 100, 1, 1);
    ASSERT_EQ(pages.size(), 1u);
    const QImage page = pages.front().copy(0, 0, 700, 480);
    page.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/bold-ming-print.png"));
    expectBoldMingIsMing(page, 110, 4, "print");
}
