// Drawing titles: the outline built from the warp, fitting to the frame, the effects of the
// presets probed on pixels, the pen-width tables, colouring-book mode, the empty title, and a
// gallery of every preset under three warps compared with golden pictures.
#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "text/CDrawTitle.h"
#include "text/TitlePolygonSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// Title text in these tests is either Chinese in this face or Latin in the next, and each sample
// sets its text and face as a pair.
const QString kMing = QStringLiteral("新細明體");
const QString kLatin = QStringLiteral("Arial");

// The defaults give the plainest drawing, preset 0 under warp 0 and unturned, so a test sets just
// the fields it probes.
struct TitleSample {
    QString text = QStringLiteral("中文字");
    QString face = kMing;
    int preset = 0;
    int warp = 0;
    int angle = 0;
    bool coloring = false;
    // PresetsOnPixels looks for this same red, 230, 40, 40, by number. Change both together.
    COLORREF fill = RGB(230, 40, 40);
};

// Fills the members directly instead of calling SetText, so the helper itself builds no outline
// and drawing starts from bare fields. The preset indexes the table unchecked, and the title keeps
// a plain pointer to pDoc, so the document must outlive it.
std::unique_ptr<CDrawTitle> MakeTitle(const TitleSample& sample, const CRect& frame, CDtpDocument* pDoc)
{
    auto title = std::make_unique<CDrawTitle>(frame);
    title->m_pDocument = pDoc;
    title->m_strText = sample.text;
    CFont::SetFaceName(title->m_logFont, sample.face);
    title->m_logFont.lfCharSet = 136;
    title->m_crFill = sample.fill;
    title->m_nPreset = sample.preset;
    // The preset number and the effect are separate members. Setting the number alone would leave
    // the constructor's effect in place.
    title->m_effect = kTitleEffectPresets[sample.preset];
    title->m_nWarpStyle = sample.warp;
    title->m_nAngle = sample.angle;
    // ZoomAndTurnKeepTheTitleInItsFrame turns its expected corners about this same point.
    title->m_ptCenter = frame.CenterPoint();
    return title;
}

// One title drawn on a white picture at one pixel per page unit.
QImage Render(const TitleSample& sample, int w = 360, int h = 160, bool printing = false)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    dc.m_bPrinting = printing;
    dc.SetMapMode(MM_ANISOTROPIC);
    // Declared before the title so that it is destroyed after it; the title holds a pointer to it.
    CDtpDocument doc;
    doc.m_bColoringMode = sample.coloring;
    // The margin of 10 leaves a 340 by 140 frame in the default 360 by 160 picture, with white
    // around it for pens and shadows that reach past the glyphs.
    auto title = MakeTitle(sample, CRect(10, 10, w - 10, h - 10), &doc);
    title->Draw(&dc, nullptr, 0);
    return image;
}

// The centroid means something only when count is above 0; with no match both coordinates stay 0.
struct Census {
    int count = 0;
    double x = 0, y = 0;   // centroid
};

// Visits every pixel once and sums the positions of the matches. Matches at x = 10 and x = 20 give
// 30 / 2 = 15.
template <class Pred>
Census Count(const QImage& image, Pred pred)
{
    Census c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(QColor(image.pixel(x, y)))) {
                ++c.count;
                c.x += x;
                c.y += y;
            }
    // Guards the division when nothing matched.
    if (c.count) {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

// Each channel must lie within tol, ends included. For the fill 230, 40, 40 and the default 24,
// red may run from 206 to 254 and the others from 16 to 64, so white falls out, and so does an
// edge pixel blended halfway to white.
bool Near(const QColor& c, int r, int g, int b, int tol = 24)
{
    return std::abs(c.red() - r) <= tol && std::abs(c.green() - g) <= tol && std::abs(c.blue() - b) <= tol;
}

}  // namespace

TEST(CDrawTitleDraw, PenWidthTables)
{
    struct Case {
        int h, outline, backing;
    };
    // Both widths are held at the ends: 0 gives the same as 40, and 800 the same as 5000. Between
    // them the backing pen matches an eighth of the height at 200 and 400 (25 and 50), but 800
    // gives 90 rather than 100 and 40 gives 6 rather than 5.
    for (const Case& c : {Case{40, 3, 6}, Case{200, 3, 25}, Case{400, 6, 50}, Case{800, 11, 90}, Case{1000, 11, 90},
                          Case{5000, 11, 90}, Case{0, 3, 6}}) {
        EXPECT_EQ(CDrawTitle::OutlinePenWidth(c.h), c.outline) << c.h;
        EXPECT_EQ(CDrawTitle::BackingPenWidth(c.h), c.backing) << c.h;
    }
}

TEST(CDrawTitleDraw, OutlineIsBuiltFromTheWarpOneRecordPerGlyph)
{
    CDrawTitle title(CRect(0, 0, 600, 200));
    CFont::SetFaceName(title.m_logFont, kMing);
    // SetText builds the outline at once, with no device context and no document.
    title.SetText(CString(u"中文字"));
    ASSERT_NE(title.Outline(), nullptr);
    EXPECT_EQ(title.Outline()->RecordCount(), 3);
    EXPECT_GT(title.m_sizeOutline.cx, 0);
    EXPECT_GT(title.m_sizeOutline.cy, 0);
    // The shadow step follows the outline's size.
    EXPECT_EQ(title.m_effect.nShadowDx, title.m_sizeOutline.cx / 3 / 10);
    // Both steps use whole-number division: an outline 570 wide and 190 high would give 570 / 3 /
    // 10 = 19 and 190 / 38 = 5.
    EXPECT_EQ(title.m_effect.nShadowDy, title.m_sizeOutline.cy / 38);
    // The bounds lie inside the frame.
    const CRect bounds(title.m_rectOutlineBounds);
    EXPECT_FALSE(bounds.IsRectEmpty());
    // Left and top must keep an inset of 4 units, while right and bottom are held to the frame's
    // edge.
    EXPECT_GE(bounds.left, 4);
    EXPECT_GE(bounds.top, 4);
    EXPECT_LE(bounds.right, 600);
    EXPECT_LE(bounds.bottom, 200);

    // A long title keeps every glyph.
    title.SetText(CString(QString(200, QChar(u'中'))));
    // ASSERT stops here on a null outline, which the next line would dereference.
    ASSERT_NE(title.Outline(), nullptr);
    EXPECT_EQ(title.Outline()->RecordCount(), 200);

    // Refresh empties the bounds and builds them again.
    title.m_rectOutlineBounds = RECT{1, 1, 2, 2};
    // The planted box starts at 1, 1, nearer the corner than the inset of 4 checked above allows,
    // so a rebuilt box cannot equal it by chance.
    title.Refresh(nullptr, FALSE);
    EXPECT_NE(CRect(title.m_rectOutlineBounds), CRect(1, 1, 2, 2));
}

// Fitting shrinks one axis until the working size has the frame's proportions, and leaves the
// other axis alone.
TEST(CDrawTitleDraw, FittingKeepsTheFrameProportions)
{
    CDrawTitle title(CRect(0, 0, 400, 200));
    // Set by hand to match the square below, since no glyphs are built here and the fit starts
    // from this size.
    title.m_sizeWorking = CSize(300, 300);
    TitlePolygonSet set;
    const INT counts[1] = {4};
    const POINT pts[4] = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    AddPolygonRecord(&set, counts, 1, pts, 4);
    // The frame is twice as wide as high, so the width of 300 stays and the height becomes 300 *
    // 200 / 400 = 150, a scale of 0.5.
    title.FitOutlineToFrame(&set, 0, CRect(0, 0, 400, 200));
    EXPECT_DOUBLE_EQ(title.m_fScaleX, 1.0);
    EXPECT_DOUBLE_EQ(title.m_fScaleY, 0.5);
    EXPECT_EQ(title.m_sizeWorking, CSize(300, 150));
    // The points are scaled in place: the corner at 300, 300 moves to y = 150.
    EXPECT_EQ(set.records[0].points[2].y, 150);

    // The first fit left 300 by 150 here and scaled its own points, so the second case needs a
    // fresh size and a fresh set.
    title.m_sizeWorking = CSize(300, 300);
    TitlePolygonSet tall;
    AddPolygonRecord(&tall, counts, 1, pts, 4);
    // Now the height stays and the width becomes 300 * 100 / 400 = 75.
    title.FitOutlineToFrame(&tall, 0, CRect(0, 0, 100, 400));
    EXPECT_DOUBLE_EQ(title.m_fScaleX, 0.25);
    EXPECT_EQ(title.m_sizeWorking, CSize(75, 300));
    EXPECT_EQ(tall.records[0].points[1].x, 75);
    // The sets are local, so the test frees their records itself. The checks above are EXPECT, not
    // ASSERT, so a failed one still gets here.
    FreePolygonSet(&set);
    FreePolygonSet(&tall);
}

TEST(CDrawTitleDraw, PrintingBuildsGlyphsAtDeviceSizeCappedAt8192)
{
    // BuildOutline is called directly and no pixel is examined, so a tiny picture is enough to
    // carry the context.
    QImage image(16, 16, QImage::Format_RGB32);
    CDC dc(&image);
    dc.m_bPrinting = TRUE;
    // The frame is 9000 high, more than 8192, so the cap has to act.
    CDrawTitle title(CRect(0, 0, 1000, 9000));
    title.m_strText = CString("A");
    title.BuildOutline(&dc);
    ASSERT_NE(title.Outline(), nullptr);
    // Glyphs of at most 8192 units: the outline stays within what 16-bit points hold.
    EXPECT_LE(title.m_sizeOutline.cy, 8192 + 64);
    // The lower bound, half the cap, shows that the glyphs really were built large and not at some
    // small screen size.
    EXPECT_GT(title.m_sizeOutline.cy, 4096);
}

TEST(CDrawTitleDraw, PresetsOnPixels)
{
    // "正體": a solid red face and no outline.
    const QImage plain = Render({});
    const Census face = Count(plain, [](const QColor& c) { return Near(c, 230, 40, 40); });
    EXPECT_GT(face.count, 1500);
    EXPECT_EQ(Count(plain, [](const QColor& c) { return Near(c, 0, 0, 0, 30); }).count, 0);

    // "中空": the same face outlined in black.
    TitleSample hollow;
    hollow.preset = 1;
    const QImage outlined = Render(hollow);
    EXPECT_GT(Count(outlined, [](const QColor& c) { return Near(c, 0, 0, 0, 30); }).count, 500);

    // "陰影右下" and "陰影左上": the black shadow lies below right, or above left, of the face.
    TitleSample lowerRight;
    lowerRight.preset = 2;
    // Preset 5 below reuses this text and face, so the two shadow pictures differ by preset alone.
    lowerRight.text = QStringLiteral("II");
    lowerRight.face = kLatin;
    const QImage shadowed = Render(lowerRight);
    const Census red = Count(shadowed, [](const QColor& c) { return Near(c, 230, 40, 40); });
    // Shadow hidden under the face is not counted, so this centroid comes from the uncovered part,
    // which lies on the side the shadow falls to.
    const Census black = Count(shadowed, [](const QColor& c) { return Near(c, 0, 0, 0, 30); });
    // Without matches the centroids would both be 0, 0 and the comparison would say nothing.
    ASSERT_GT(red.count, 100);
    ASSERT_GT(black.count, 100);
    EXPECT_GT(black.x, red.x);
    EXPECT_GT(black.y, red.y);
    lowerRight.preset = 5;
    const QImage upperLeft = Render(lowerRight);
    const Census red2 = Count(upperLeft, [](const QColor& c) { return Near(c, 230, 40, 40); });
    const Census black2 = Count(upperLeft, [](const QColor& c) { return Near(c, 0, 0, 0, 30); });
    EXPECT_LT(black2.x, red2.x);
    EXPECT_LT(black2.y, red2.y);

    // "向下漸層1": the face runs from the fill colour at the top to blue at the bottom.
    TitleSample gradient;
    gradient.preset = 6;
    gradient.text = QStringLiteral("II");
    gradient.face = kLatin;
    const QImage graded = Render(gradient);
    // Sums of blue minus red. The fill gives 40 - 230 = -190 and pure blue gives 255, so the
    // average must rise from the upper half to the lower.
    double topBlue = 0, bottomBlue = 0;
    int topN = 0, bottomN = 0;
    for (int y = 20; y < 150; ++y)
        for (int x = 0; x < graded.width(); ++x) {
            const QColor c(graded.pixel(x, y));
            // Leaves out the background and the dark pixels, black and its blends up to 60 a
            // channel. Pure blue stays in, because its blue channel is far above 60.
            if (c == Qt::white || Near(c, 0, 0, 0, 60))
                continue;
            (y < 80 ? topBlue : bottomBlue) += c.blue() - c.red();
            ++(y < 80 ? topN : bottomN);
        }
    // Both counts are divisors below, so they must not be 0.
    ASSERT_GT(topN, 50);
    ASSERT_GT(bottomN, 50);
    EXPECT_LT(topBlue / topN, bottomBlue / bottomN);

    // "立體+漸層1": a grey extrusion behind a red-outlined face.
    TitleSample solid;
    solid.preset = 15;
    const QImage extruded = Render(solid);
    EXPECT_GT(Count(extruded, [](const QColor& c) { return Near(c, 128, 128, 128, 16); }).count, 300);
    EXPECT_GT(Count(extruded, [](const QColor& c) { return Near(c, 255, 0, 0, 40); }).count, 200);
}

TEST(CDrawTitleDraw, ColouringBookIsWhiteWithABlackOutlineAndGreyShadow)
{
    for (int preset : {0, 13, 16}) {
        TitleSample sample;
        sample.preset = preset;
        // The sample keeps its red fill, so a face still painted in its own colour would show up
        // in the coloured count.
        sample.coloring = true;
        const QImage image = Render(sample);
        // Nothing coloured: every pixel is a grey.
        const Census coloured = Count(image, [](const QColor& c) {
            // Two differences are enough: if red and green, and green and blue, are each within
            // 12, red and blue are within 24.
            return std::abs(c.red() - c.green()) > 12 || std::abs(c.green() - c.blue()) > 12;
        });
        EXPECT_EQ(coloured.count, 0) << preset;
        EXPECT_GT(Count(image, [](const QColor& c) { return Near(c, 0, 0, 0, 30); }).count, 300) << preset;
        if (preset != 0)
            EXPECT_GT(Count(image, [](const QColor& c) { return Near(c, 192, 192, 192, 8); }).count, 100) << preset;
    }
}

TEST(CDrawTitleDraw, EmptyTitleShowsACheckerboardOnScreenAndNothingPrinted)
{
    TitleSample empty;
    empty.text.clear();
    const QImage screen = Render(empty);
    EXPECT_GT(Count(screen, [](const QColor& c) { return Near(c, 0, 0, 0, 30); }).count, 5000);
    // The printing flag is the one difference from the screen picture.
    const QImage printed = Render(empty, 360, 160, true);
    // An exact comparison with white, so even a faint trace on paper fails.
    EXPECT_EQ(Count(printed, [](const QColor& c) { return c != Qt::white; }).count, 0);
}

TEST(CDrawTitleDraw, GalleryOfEveryPresetUnderThreeWarps)
{
    const int kTileW = 150, kTileH = 66, kCols = 6;
    const int warps[3] = {0, 1, 19};
    const int rowsPerWarp = 5;
    // Below the presets: a band of turned titles twice as high, then a row in colouring-book mode.
    QImage image(kCols * kTileW, (3 * rowsPerWarp + 3) * kTileH, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    // Colouring mode belongs to the document, so the gallery needs one document for each mode.
    CDtpDocument doc, coloring;
    coloring.m_bColoringMode = TRUE;
    auto place = [&](const TitleSample& sample, const CRect& frame, CDtpDocument* pDoc) {
        auto title = MakeTitle(sample, frame, pDoc);
        title->Draw(&dc, nullptr, 0);
    };
    // A margin of 4 across and 3 down separates neighbours: tile(0, 0) is 4, 3, 146, 63. With cols
    // or rows above 1 the rectangle spans the tiles between as well.
    auto tile = [&](int row, int col, int cols = 1, int rows = 1) {
        return CRect(col * kTileW + 4, row * kTileH + 3, (col + cols) * kTileW - 4, (row + rows) * kTileH - 3);
    };
    for (int w = 0; w < 3; ++w)
        for (int p = 0; p < 30; ++p) {
            TitleSample sample;
            sample.preset = p;
            sample.warp = warps[w];
            if (p % 2) {
                sample.text = QStringLiteral("Title");
                sample.face = kLatin;
            } else {
                sample.text = QStringLiteral("標題字");
            }
            // Preset 13 under the second warp lands in row 1 * 5 + 13 / 6 = 7 and column 13 % 6 =
            // 1.
            place(sample, tile(w * rowsPerWarp + p / kCols, p % kCols), &doc);
        }
    const int row = 3 * rowsPerWarp;
    for (int i = 0; i < 3; ++i) {
        TitleSample turned;
        turned.preset = 15 + i;
        turned.angle = 12 + 12 * i;
        turned.warp = warps[i];
        if (i == 1) {
            turned.text = QStringLiteral("Word Art");
            turned.face = kLatin;
        }
        // For i = 1 this is 304, 993, 596, 1119, and the next line shrinks it from 292 by 126 to
        // 244 by 82 because the turn swings the corners outward.
        CRect frame = tile(row, 2 * i, 2, 2);
        frame.DeflateRect(24, 22);
        place(turned, frame, &doc);
    }
    const int bookPresets[6] = {1, 2, 8, 14, 15, 26};
    for (int i = 0; i < 6; ++i) {
        TitleSample book;
        book.preset = bookPresets[i];
        book.warp = warps[i % 3];
        book.text = i % 2 ? QStringLiteral("Book") : QStringLiteral("著色本");
        book.face = i % 2 ? kLatin : kMing;
        place(book, tile(row + 2, i), &coloring);
    }
    const QString docs = velmet::test::sourceDir() + QStringLiteral("/docs/screens/title-gallery.png");
    // Writes the documentation picture into the source tree, so it happens only when the variable
    // is set to 1.
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1)
        image.save(docs);
    // Moving a tile or changing a sample alters the picture, and the golden one must then be
    // replaced too.
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(image, QStringLiteral("text"), QStringLiteral("title-gallery")));
}

namespace {

// The box of everything not white.
QRect InkBounds(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != Qt::white)
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(CDrawTitleDraw, ZoomAndTurnKeepTheTitleInItsFrame)
{
    struct Case {
        int zoom;    // per cent
        int angle;
    };
    const CRect frame(40, 60, 340, 160);
    for (const Case& c : {Case{100, 0}, Case{200, 0}, Case{50, 0}, Case{100, 90}, Case{150, 30}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " angle " << c.angle);
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        // With a window of 100, one page unit is zoom / 100 pixels: at 200 the frame's left edge,
        // 40, falls on pixel 80.
        dc.SetViewportExt(c.zoom, c.zoom);
        CDtpDocument doc;
        TitleSample sample;
        sample.preset = 1;
        sample.angle = c.angle;
        auto title = MakeTitle(sample, frame, &doc);
        title->Draw(&dc, nullptr, 0);
        // The frame turned about its centre, in pixels, with a pixel or two for the pen.
        POINT corners[4] = {{frame.left, frame.top}, {frame.right, frame.top}, {frame.right, frame.bottom},
                            {frame.left, frame.bottom}};
        // At 90 degrees the 300 by 100 frame spans 140 to 240 across and -40 to 260 down, so the
        // expected box may reach above row 0, where no ink can be found.
        RotatePoints(corners, 4, frame.CenterPoint(), c.angle);
        QRect expected;
        for (const POINT& p : corners)
            expected |= QRect(p.x * c.zoom / 100, p.y * c.zoom / 100, 1, 1);
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(expected.adjusted(-3, -3, 3, 3).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width()
                                                                    << "x" << ink.height();
        // The title fills most of its (turned) frame.
        EXPECT_GT(ink.width() * ink.height(), expected.width() * expected.height() / 3);
    }
}

TEST(CDrawTitleDraw, ThumbnailStaysInsideItsTarget)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    CDtpDocument doc;
    TitleSample sample;
    sample.preset = 16;
    sample.angle = 40;
    auto title = MakeTitle(sample, CRect(0, 0, 900, 300), &doc);
    const CRect target(50, 40, 150, 140);
    title->DrawInRect(&dc, target, FALSE);
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The target with one spare pixel on every side, columns 49 to 150 and rows 39 to 140.
    EXPECT_TRUE(QRect(49, 39, 102, 102).contains(ink));
    // Kept to its own proportion (3 : 1, limited to 2.5): wider than high.
    EXPECT_GT(ink.width(), 2 * ink.height());
    // The title itself is not changed by its thumbnail.
    EXPECT_EQ(title->m_nAngle, 40);
    EXPECT_EQ(title->m_effect.nOutline, 1);
}
