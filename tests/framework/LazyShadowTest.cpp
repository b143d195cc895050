// A page's pixels kept lazily behind a vector target, as a printer page keeps them: text is
// rasterised only when a later call reads or writes the pixels under it, the page is cleared only
// where it is touched, and the pixels brought up to date are exactly those of the same calls drawn
// at once on a white image.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/SolidBrush.h"

#include "DcTestSupport.h"

#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The lazy page and the reference image share this size, because the final comparison needs equal
// dimensions. All drawings in the cases are laid out to fit within it.
constexpr int kWidth = 1200;
constexpr int kHeight = 900;

// A DC on an image whose pixels a vector target keeps lazily. The image starts with a colour
// no drawing uses, so pixels that were never brought up to date show.
class LazyPageDC : public CDC {
public:
    // The vector target is handed the painter and the shadow image, and the painter must be active
    // on the paper before drawing starts. Lazy keeping is switched on, with opaque white as the
    // clearing colour, before the target is attached, so no call can reach the page in between.
    LazyPageDC() : m_target(m_painter, &m_shadow, QPoint(0, 0))
    {
        AttachImage(&m_shadow);
        m_painter.begin(&m_paper);
        m_target.KeepShadowLazily(&m_shadow, 0xFFFFFFFFu);
        SetVectorTarget(&m_target);
    }
    ~LazyPageDC() override
    {
        // The members are destroyed before the CDC base, so the base must no longer point at the
        // target by then.
        SetVectorTarget(nullptr);
        m_painter.end();
    }
    // Dereferences the result, which relies on the constructor having made the target lazy.
    LazyShadow& Shadow() { return *VectorTarget::LazyOf(&m_target); }
    // The pixels as they stand, nothing brought up to date.
    const QImage& RawPixels() const { return m_shadow; }

    static constexpr uint32_t kUnset = 0xFF00C800u;

private:
    // Declaration order matters: the images and the painter must exist before the target that
    // refers to them, and must outlive it.
    QImage m_shadow = dctest::filledImage(kWidth, kHeight, kUnset & 0xFFFFFFu);
    QImage m_paper = dctest::filledImage(kWidth, kHeight);
    QPainter m_painter;
    VectorTarget m_target;
};

// The font lives only for this call, while queued text may be rasterised much later, so the queue
// has to manage without this object. The old font goes back before the local one is destroyed; the
// text colour stays set on the DC.
void text(CDC& dc, int x, int y, const QString& s, COLORREF color, int height = 48,
          const QString& faceName = QStringLiteral("Arial"))
{
    CFont font;
    const LOGFONTW lf = dctest::logFontOf(faceName, height, FW_BOLD);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(color);
    dc.TextOut(x, y, s);
    dc.SelectObject(old);
}

// Fills without an outline, so the brush and the raster operation alone decide the pixels. All
// three settings are put back for the next call of a case.
void box(CDC& dc, const CRect& r, CBrush* brush, int rop2 = R2_COPYPEN)
{
    CBrush* oldBrush = dc.SelectObject(brush);
    CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
    const int oldRop = dc.SetROP2(rop2);
    dc.Rectangle(&r);
    dc.SetROP2(oldRop);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Each draw function runs twice, once on a plain DC and once on the lazy page, so it must give the
// same calls both times and keep no state between runs.
struct Case {
    const char* name;
    std::function<void(CDC&)> draw;
    bool drawsText; // whether some queued text must be rasterised before the page is read
    bool readsPage = false; // whether a call reads the whole page (then all of it is brought up to date)
};

const Case kCases[] = {
    {"xor over text",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 40, 40, QStringLiteral("XOR over this line"), RGB(20, 20, 120));
         CBrush fill(RGB(90, 170, 240));
         // XOR combines the brush with what is already there. The box spans y 50 to 90 and the 48
         // high text starts at y 40, so the glyphs must be in place first.
         box(dc, CRect(30, 50, 300, 90), &fill, R2_XORPEN);
     },
     true},
    {"hatch brush over text",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 40, 140, QStringLiteral("Hatched 班級通訊錄"), RGB(0, 0, 0), 56, QStringLiteral("新細明體"));
         CBrush hatch;
         hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(200, 30, 30));
         // With the background mode still TRANSPARENT, the gaps between the hatch lines leave the
         // text visible, so the fill cannot simply replace it.
         box(dc, CRect(20, 130, 420, 210), &hatch);
     },
     true},
    {"inversion over the later of two overlapping texts",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 40, 260, QStringLiteral("First"), RGB(0, 90, 0), 60);
         text(dc, 150, 285, QStringLiteral("Second line over"), RGB(120, 0, 120), 60);
         // The inversion lies under the second text alone, which was drawn over the first.
         CRect r(420, 300, 640, 340);
         // Bringing the second text up to date must still leave the overlap as if the first had
         // been drawn before it, or the comparison with the reference fails.
         dc.InvertRect(&r);
     },
     true},
    {"opaque text over text",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 500, 40, QStringLiteral("Covered"), RGB(0, 0, 0), 64);
         dc.SetBkMode(OPAQUE);
         dc.SetBkColor(RGB(255, 240, 200));
         // The background box of this text paints over part of the first one, so the order of the
         // two decides the pixels.
         text(dc, 540, 60, QStringLiteral("Opaque"), RGB(20, 20, 120), 40);
     },
     true},
    {"translucent GDI+ fill over text",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 500, 200, QStringLiteral("Under glass"), RGB(150, 0, 0), 56);
         Gdiplus::Graphics g(&dc);
         Gdiplus::SolidBrush glass(Gdiplus::Color(128, 0, 80, 255));
         // Alpha 128 mixes about half of the fill with the pixels below, and the area from y 190
         // to 270 takes in the text at y 200.
         g.FillRectangle(&glass, 480, 190, 300, 80);
     },
     true},
    {"blit of the page onto itself",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 40, 420, QStringLiteral("Copied text"), RGB(0, 0, 0), 56);
         // The source rows 410 to 489 hold the text and the destination rows 520 to 599 lie clear
         // of them, so the copy does not read its own output.
         dc.BitBlt(40, 520, 360, 80, &dc, 30, 410, SRCCOPY);
     },
     true, true},
    {"xor pen lines across text",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         text(dc, 60, 600, QStringLiteral("Crossed 學生 line"), RGB(0, 0, 0), 56, QStringLiteral("新細明體"));
         CPen pen(PS_SOLID, 0, RGB(200, 40, 40));
         CPen* oldPen = dc.SelectObject(&pen);
         CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
         dc.SetROP2(R2_XORPEN);
         // A frame through the text, and a path crossing itself (its pixels met twice).
         dc.Rectangle(50, 610, 420, 700);
         // The path crosses itself at (70, 640), (70, 650) and (300, 650), where XOR makes it
         // matter how often a pixel is drawn.
         const POINT path[] = {{70, 590}, {70, 720}, {300, 720}, {300, 640}, {40, 640}, {40, 650}, {360, 650}};
         dc.Polyline(path, int(std::size(path)));
         dc.SetROP2(R2_COPYPEN);
         dc.SelectObject(oldBrush);
         dc.SelectObject(oldPen);
     },
     true},
    {"text and frames alone",
     [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         CPen frame(PS_SOLID, 0, RGB(0, 0, 0));
         CPen* oldPen = dc.SelectObject(&frame);
         CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
         for (int row = 0; row < 5; ++row)
             for (int col = 0; col < 3; ++col) {
                 // Frames of 380 by 160 at steps of 390 and 170 leave gaps of 10 pixels. The null
                 // brush leaves their insides alone and both texts sit well within the outline, so
                 // no call meets a glyph.
                 const int x = 20 + col * 390, y = 20 + row * 170;
                 dc.Rectangle(x, y, x + 380, y + 160);
                 text(dc, x + 40, y + 30, QStringLiteral("學生%1").arg(row * 3 + col + 1), RGB(0, 0, 0), 48,
                      QStringLiteral("新細明體"));
                 text(dc, x + 40, y + 95, QStringLiteral("Class %1").arg(col + 1), RGB(0, 0, 0), 40);
             }
         dc.SelectObject(oldBrush);
         dc.SelectObject(oldPen);
     },
     false},
};

// The parameter is an index into kCases.
class LazyShadowCases : public ::testing::TestWithParam<size_t> {};

TEST_P(LazyShadowCases, PixelsBroughtUpToDateAreThoseDrawnAtOnce)
{
    const Case& c = kCases[GetParam()];
    QImage expected = dctest::filledImage(kWidth, kHeight);
    {
        CDC reference(&expected);
        c.draw(reference);
    }
    LazyPageDC dc;
    c.draw(dc);
    // The counters are checked before the page is read as a whole, because PreparedSurface below
    // changes both of them.
    EXPECT_GT(dc.Shadow().QueuedCount(), 0) << c.name;
    if (c.drawsText)
        EXPECT_GT(dc.Shadow().DrawnCount(), 0) << c.name << ": the call over the text needed its pixels";
    else
        EXPECT_EQ(dc.Shadow().DrawnCount(), 0) << c.name << ": nothing needed the glyphs' pixels";
    if (c.readsPage)
        EXPECT_EQ(dc.Shadow().ClearedTiles(), dc.Shadow().TileCount()) << c.name;
    else
        EXPECT_LT(dc.Shadow().ClearedTiles(), dc.Shadow().TileCount()) << c.name << ": only touched tiles are cleared";

    // Asking for the surface clears the remaining tiles and rasterises the remaining text, so
    // afterwards both counters stand at their totals.
    const QImage* pixels = VectorTarget::PreparedSurface(&dc);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(dc.Shadow().ClearedTiles(), dc.Shadow().TileCount());
    EXPECT_EQ(dc.Shadow().DrawnCount(), dc.Shadow().QueuedCount());
    const bool same = *pixels == expected;
    // Both images are saved only on a mismatch, under the case's name with dashes for spaces.
    if (!same) {
        const QString dir = velmet::test::outputDir(QStringLiteral("lazy-shadow"));
        const QString stem = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        pixels->save(dir + QLatin1Char('/') + stem + QStringLiteral("-lazy.png"));
        expected.save(dir + QLatin1Char('/') + stem + QStringLiteral("-expected.png"));
    }
    EXPECT_TRUE(same) << c.name << ": see test-output/lazy-shadow";
}

// Range leaves out its end value, so the indices run over the whole table and a new case is picked
// up without a change here.
INSTANTIATE_TEST_SUITE_P(Calls, LazyShadowCases, ::testing::Range<size_t>(0, std::size(kCases)));

TEST(LazyShadow, TextAloneTouchesNoPixelUntilThePageIsRead)
{
    LazyPageDC dc;
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < 10; ++i)
        text(dc, 40, 40 + i * 80, QStringLiteral("Row %1 of the list").arg(i + 1), RGB(0, 0, 0));
    // Each TextOut call queues one entry.
    EXPECT_EQ(dc.Shadow().QueuedCount(), 10);
    EXPECT_EQ(dc.Shadow().DrawnCount(), 0);
    EXPECT_EQ(dc.Shadow().ClearedTiles(), 0);
    const QImage& raw = dc.RawPixels();
    // The point (45, 60) lies in the band of the first row, and the next sample is the last pixel
    // of the page.
    EXPECT_EQ(raw.pixel(45, 60), LazyPageDC::kUnset) << "the page was not cleared";
    EXPECT_EQ(raw.pixel(kWidth - 1, kHeight - 1), LazyPageDC::kUnset);
}

TEST(LazyShadow, ReadingOnePixelDrawsOnlyTheTextUnderIt)
{
    LazyPageDC dc;
    QImage expected = dctest::filledImage(kWidth, kHeight);
    CDC reference(&expected);
    for (CDC* p : {static_cast<CDC*>(&dc), &reference}) {
        p->SetBkMode(TRANSPARENT);
        text(*p, 40, 40, QStringLiteral("Upper line"), RGB(0, 0, 0), 60);
        text(*p, 40, 600, QStringLiteral("Lower line"), RGB(0, 0, 0), 60);
    }
    // Somewhere the upper text has ink.
    int inkX = -1, inkY = -1;
    // The search runs on the reference image, so that looking for ink does not itself bring the
    // lazy page up to date. The break leaves only the inner loop; the test of inkX ends the outer
    // one.
    for (int y = 40; y < 110 && inkX < 0; ++y)
        for (int x = 40; x < 400; ++x)
            if (dctest::rgbAt(expected, x, y) == 0) {
                inkX = x;
                inkY = y;
                break;
            }
    ASSERT_GE(inkX, 0);
    // The first GetPixel on the lazy DC rasterises the upper text. The second finds it done, which
    // is why the count below is 1 and not 2.
    EXPECT_EQ(dc.GetPixel(inkX, inkY), reference.GetPixel(inkX, inkY));
    EXPECT_EQ(dc.GetPixel(inkX, inkY), RGB(0, 0, 0));
    EXPECT_EQ(dc.Shadow().DrawnCount(), 1) << "the lower text stays queued";
    // The sample lies in the band of the lower line, where even the clearing to white has not
    // happened.
    EXPECT_EQ(dc.RawPixels().pixel(45, 640), LazyPageDC::kUnset);
}

} // namespace
