// Bold asked of faces that have no bold style (the Ming and Kai faces): emboldened
// outlines, drawn text and paths that agree with each other, and advances one pixel wider.
#include "framework/font/GdiFont.h"

#include "support/TestPaths.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

LOGFONTW boldLogFont(const QString& face, LONG height, LONG weight)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    for (qsizetype i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

std::shared_ptr<const GdiFont> font(const QString& face, LONG height, LONG weight)
{
    return GdiFont::create(boldLogFont(face, height, weight));
}

// Dark pixels and their bounding box after drawing `text` with its baseline at (x, y).
struct Ink {
    int pixels = 0;
    QRect box;
};

Ink inkOf(const GdiFont& f, const QString& text, QImage* keep = nullptr,
          GdiFont::BoldGlyphs form = GdiFont::BoldGlyphs::Filled)
{
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        f.drawText(p, QPointF(20, 140), text, Qt::black, 0, nullptr, false, form);
    }
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.pixels;
                ink.box |= QRect(x, y, 1, 1);
            }
    if (keep)
        *keep = image;
    return ink;
}

QRectF outlineBox(const GdiFont& f, const QString& text)
{
    return f.textPath(QPointF(20, 140), text).boundingRect();
}

} // namespace

TEST(GdiFont, BoldIsSimulatedOnlyForFacesWithoutABoldStyle)
{
    struct Case {
        QString face;
        LONG weight;
        bool simulated;
    };
    const Case cases[] = {
        {QStringLiteral("新細明體"), FW_BOLD, true},
        {QStringLiteral("標楷體"), FW_SEMIBOLD, true},
        {QStringLiteral("新細明體"), FW_NORMAL, false},
        {QStringLiteral("Arial"), FW_BOLD, false}, // a bold face of its own
    };
    for (const Case& c : cases) {
        const auto f = font(c.face, -48, c.weight);
        EXPECT_EQ(f->isSyntheticBold(), c.simulated) << c.face.toStdString() << " " << c.weight;
    }
    // The thickening: em / 30, never less than one pixel (each edge moves half of it).
    EXPECT_DOUBLE_EQ(font(QStringLiteral("新細明體"), -120, FW_BOLD)->boldOffset(), 2.0);
    EXPECT_DOUBLE_EQ(font(QStringLiteral("新細明體"), -12, FW_BOLD)->boldOffset(), 0.5);
}

TEST(GdiFont, SimulatedBoldWidensEachAdvanceByOnePixel)
{
    const QString text = QStringLiteral("中文 ab");
    for (LONG height : {-12, -33, -120}) {
        const auto regular = font(QStringLiteral("新細明體"), height, FW_NORMAL);
        const auto bold = font(QStringLiteral("新細明體"), height, FW_BOLD);
        const std::vector<int> r = regular->advances(text), b = bold->advances(text);
        ASSERT_EQ(r.size(), b.size());
        for (std::size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(b[i], r[i] + 1) << height << " unit " << i;
        EXPECT_EQ(bold->GetTextExtentPoint32(text).cx, regular->GetTextExtentPoint32(text).cx + text.size());
        INT width = 0;
        ASSERT_TRUE(bold->GetCharWidth32(u'中', u'中', &width));
        EXPECT_EQ(width, b[0]);
        const MAT2 id = IdentityMat2();
        GLYPHMETRICS gm{};
        ASSERT_NE(bold->GetGlyphOutline(u'中', GGO_METRICS, &gm, 0, nullptr, &id), GDI_ERROR);
        EXPECT_EQ(gm.gmCellIncX, b[0]);
        EXPECT_EQ(bold->textMetrics().tmMaxCharWidth, regular->textMetrics().tmMaxCharWidth + 1);
    }
}

TEST(GdiFont, SimulatedBoldOutlinesGrowByTheOffsetOnEverySide)
{
    const auto regular = font(QStringLiteral("新細明體"), -120, FW_NORMAL);
    const auto bold = font(QStringLiteral("新細明體"), -120, FW_BOLD);
    const double offset = bold->boldOffset();
    // The left edge stays, the right edge moves by two offsets, top and bottom by one
    // each (to within the rounding of the stroke ends' small curves).
    const QRectF r = outlineBox(*regular, QStringLiteral("中"));
    const QRectF b = outlineBox(*bold, QStringLiteral("中"));
    const double tolerance = 0.1 * 2 * offset;
    EXPECT_NEAR(b.left(), r.left(), tolerance);
    EXPECT_NEAR(b.right(), r.right() + 2 * offset, tolerance);
    EXPECT_NEAR(b.top(), r.top() - offset, tolerance);
    EXPECT_NEAR(b.bottom(), r.bottom() + offset, tolerance);

    // The native outline and the ABC widths say the same.
    const MAT2 id = IdentityMat2();
    GLYPHMETRICS gr{}, gb{};
    ASSERT_NE(regular->GetGlyphOutline(u'中', GGO_NATIVE, &gr, 0, nullptr, &id), GDI_ERROR);
    ASSERT_NE(bold->GetGlyphOutline(u'中', GGO_NATIVE, &gb, 0, nullptr, &id), GDI_ERROR);
    EXPECT_EQ(gb.gmptGlyphOrigin.x, gr.gmptGlyphOrigin.x);
    EXPECT_NEAR(double(gb.gmBlackBoxX), gr.gmBlackBoxX + 2 * offset, 1.0);
    EXPECT_NEAR(double(gb.gmBlackBoxY), gr.gmBlackBoxY + 2 * offset, 1.0);
    ABC ar{}, ab{};
    regular->GetCharABCWidths(u'中', u'中', &ar);
    bold->GetCharABCWidths(u'中', u'中', &ab);
    EXPECT_EQ(ab.abcA, ar.abcA);
    EXPECT_NEAR(double(ab.abcB), ar.abcB + 2 * offset, 1.0);
    EXPECT_EQ(ab.abcA + int(ab.abcB) + ab.abcC, bold->charAdvance(u'中'));

    // Strokes get thicker, not just the box bigger: the filled area grows by about the
    // outline's length times the thickening.
    auto area = [](const QPainterPath& path) {
        QImage mask(400, 200, QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(path, Qt::white);
        p.end();
        int n = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                n += qGray(mask.pixel(x, y)) > 0;
        return n;
    };
    const int ra = area(regular->textPath(QPointF(20, 140), QStringLiteral("中")));
    const int ba = area(bold->textPath(QPointF(20, 140), QStringLiteral("中")));
    EXPECT_GT(ba, ra * 13 / 10);
}

TEST(GdiFont, SimulatedBoldDrawsWhatTheOutlineShows)
{
    for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體")}) {
        const auto regular = font(face, -64, FW_NORMAL);
        const auto bold = font(face, -64, FW_BOLD);
        QImage boldImage;
        const Ink r = inkOf(*regular, QStringLiteral("中"));
        const Ink b = inkOf(*bold, QStringLiteral("中"), &boldImage);
        EXPECT_GT(b.pixels, r.pixels * 13 / 10) << face.toStdString() << ": clearly more ink";
        // The drawn ink lies on the emboldened outline's box.
        const QRectF box = outlineBox(*bold, QStringLiteral("中"));
        EXPECT_NEAR(b.box.left(), box.left(), 1.0) << face.toStdString();
        EXPECT_NEAR(b.box.right() + 1, box.right(), 1.0) << face.toStdString();
        EXPECT_NEAR(b.box.top(), box.top(), 1.0) << face.toStdString();
        EXPECT_NEAR(b.box.bottom() + 1, box.bottom(), 1.0) << face.toStdString();
        if (HasFailure())
            boldImage.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/font-bold-failed.png"));
    }
    // Latin text borrowed from the face draws bold too, and a real bold face is left to
    // its own glyphs.
    const Ink latinRegular = inkOf(*font(QStringLiteral("新細明體"), -40, FW_NORMAL), QStringLiteral("Bold"));
    const Ink latinBold = inkOf(*font(QStringLiteral("新細明體"), -40, FW_BOLD), QStringLiteral("Bold"));
    EXPECT_GT(latinBold.pixels, latinRegular.pixels * 12 / 10);
}

// Kept as text (a printed page), an emboldened glyph is the face's glyph with its outline
// stroked as wide as the emboldening: the same ink as the emboldened outline filled.
TEST(GdiFont, SimulatedBoldKeptAsTextLooksAsFilled)
{
    for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體")}) {
        for (LONG height : {-24, -64}) {
            SCOPED_TRACE(face.toStdString() + " " + std::to_string(height));
            const auto bold = font(face, height, FW_BOLD);
            QImage filledImage, textImage;
            const Ink filled = inkOf(*bold, QStringLiteral("中國快樂"), &filledImage);
            const Ink text = inkOf(*bold, QStringLiteral("中國快樂"), &textImage, GdiFont::BoldGlyphs::Text);
            EXPECT_NEAR(text.pixels, filled.pixels, filled.pixels * 0.06);
            EXPECT_LE(std::abs(text.box.left() - filled.box.left()), 1);
            EXPECT_LE(std::abs(text.box.right() - filled.box.right()), 1);
            EXPECT_LE(std::abs(text.box.top() - filled.box.top()), 1);
            EXPECT_LE(std::abs(text.box.bottom() - filled.box.bottom()), 1);
            // Pixel for pixel alike but along the strokes' edges.
            int apart = 0;
            for (int y = 0; y < filledImage.height(); ++y)
                for (int x = 0; x < filledImage.width(); ++x)
                    apart += std::abs(qGray(filledImage.pixel(x, y)) - qGray(textImage.pixel(x, y))) > 160 ? 1 : 0;
            EXPECT_LE(apart, filled.pixels / 50);
            if (HasFailure())
                textImage.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/font-bold-as-text-failed.png"));
        }
    }
}

TEST(GdiFont, SimulatedBoldPicture)
{
    // Regular and emboldened Ming and Kai at several sizes, each over its outline box.
    QImage image(1120, 330, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    int y = 40;
    for (LONG height : {-16, -32, -64}) {
        int x = 10;
        for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體")})
            for (LONG weight : {FW_NORMAL, FW_BOLD}) {
                const auto f = font(face, height, weight);
                const QString text = QStringLiteral("粗體中文 Bold");
                p.setPen(QColor(180, 200, 255));
                p.drawRect(f->textPath(QPointF(x, y), text).boundingRect());
                f->drawText(p, QPointF(x, y), text, Qt::black);
                x += f->GetTextExtentPoint32(text).cx + 16;
            }
        y += -height + 50;
    }
    // Emboldened outlines filled and stroked, turned by the escapement.
    LOGFONTW lf = boldLogFont(QStringLiteral("新細明體"), -60, FW_BOLD);
    lf.lfEscapement = 150;
    const auto turned = GdiFont::create(lf);
    const QPainterPath path = turned->textPath(QPointF(420, 300), QStringLiteral("明體粗"));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, QColor(230, 120, 40));
    p.strokePath(path, QPen(Qt::black, 1));
    p.end();
    EXPECT_TRUE(image.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/font-bold.png")));
}
