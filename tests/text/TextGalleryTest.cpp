// Pictures of laid-out text boxes compared with stored golden pictures: every alignment, word
// wrap and fit to box, turned by 30 degrees, vertical columns, Chinese and Latin, and one page
// drawn at several zooms.
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "support/GoldenImage.h"
#include "text/CDrawText.h"
#include "text/CLineRange.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace {

const QString kMing = QStringLiteral("新細明體");
const QString kLatin = QStringLiteral("Arial");
const QString kChinese = QStringLiteral("春眠不覺曉，處處聞啼鳥。夜來風雨聲，花落知多少。");
const QString kMixed = QStringLiteral("Text layout 文字排版 wraps words, 中文逐字換行。");

struct Box {
    CRect frame;
    QString text;
    QString face;
    LONG points = -16;
    bool wrap = true;
    int hAlign = 0;
    int vAlign = 0;
    int angle = 0;
};

// Lays the boxes out on a measuring DC of one pixel per page unit, then draws them onto a white
// picture of the page mapped at the zoom (in per cent of 96 pixels per inch).
class TextGallery : public ::testing::Test {
protected:
    // allDrawn (when given) is cleared when a line of any box was not drawn.
    static QImage Render(const std::vector<Box>& boxes, int pageW, int pageH, int zoom, bool* allDrawn = nullptr)
    {
        QImage measure(8, 8, QImage::Format_RGB32);
        CDC measureDC(&measure);
        measureDC.SetMapMode(MM_ANISOTROPIC);

        const int w = MulDiv(pageW, 96 * zoom, 10000), h = MulDiv(pageH, 96 * zoom, 10000);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(96 * zoom / 100, 96 * zoom / 100);
        CPen frame(PS_DOT, 0, RGB(160, 160, 160));
        std::vector<std::unique_ptr<CDrawText>> texts;
        for (const Box& b : boxes) {
            auto text = std::make_unique<CDrawText>(b.frame);
            text->m_strText = b.text;
            text->m_strDisplay = b.text;
            text->m_logFont.lfHeight = b.points;
            CFont::SetFaceName(text->m_logFont, b.face);
            text->m_bWordWrap = b.wrap ? 1 : 0;
            text->m_nAlign = b.hAlign;
            text->m_nVAlign = b.vAlign;
            text->m_crText = RGB(20, 20, 120);
            text->m_nAngle = b.angle;
            text->m_ptCenter = text->m_position.CenterPoint();
            text->Layout(&measureDC);
            CPen* pOld = dc.SelectObject(&frame);
            RECT r = b.frame;
            POINT c = text->m_ptCenter;
            DrawRotatedRect(&dc, r, &c, b.angle);
            dc.SelectObject(pOld);
            text->Draw(&dc, nullptr, 0);
            if (allDrawn && !text->m_bKeepDrawing)
                *allDrawn = false;
            texts.push_back(std::move(text));
        }
        return image;
    }
};

} // namespace

TEST_F(TextGallery, EveryAlignmentWrapped)
{
    std::vector<Box> boxes;
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) {
            const CRect frame(10 + h * 160, 10 + v * 150, 160 + h * 160, 150 + v * 150);
            boxes.push_back({frame, (h + v) % 2 ? kChinese : kMixed, (h + v) % 2 ? kMing : kLatin, -11, true, h, v});
        }
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(Render(boxes, 660, 620, 100), QStringLiteral("text"),
                                                    QStringLiteral("alignments-wrapped")));
}

TEST_F(TextGallery, FittedBoxes)
{
    const QString lines = QStringLiteral("標題") + QChar(0x0D) + QChar(0x0A) + QStringLiteral("Fit to box");
    const std::vector<Box> boxes = {
        {CRect(10, 10, 310, 90), QStringLiteral("放大到框內"), kMing, -16, false, 1, 1},
        {CRect(320, 10, 400, 200), QStringLiteral("窄框"), kMing, -16, false, 0, 0},
        {CRect(10, 100, 310, 200), lines, kMing, -16, false, 2, 2},
        {CRect(10, 210, 400, 260), QStringLiteral("A long Latin line fitted small"), kLatin, -40, false, 3, 3},
        {CRect(10, 270, 60, 290), QStringLiteral("很多很多很多很多很多很多很多很多的字"), kMing, -16, false, 1, 1},
    };
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(Render(boxes, 420, 300, 100), QStringLiteral("text"),
                                                    QStringLiteral("fitted")));
}

TEST_F(TextGallery, TurnedThirtyDegrees)
{
    const std::vector<Box> boxes = {
        {CRect(60, 60, 300, 200), kMixed, kLatin, -14, true, 0, 0, 30},
        {CRect(330, 60, 570, 200), kChinese, kMing, -14, true, 1, 1, 30},
        {CRect(60, 260, 300, 360), QStringLiteral("斜三十度 Fit"), kMing, -16, false, 1, 1, 30},
        {CRect(330, 260, 570, 360), QStringLiteral("a b c d e f g h"), kLatin, -14, true, 3, 2, 330},
    };
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(Render(boxes, 640, 420, 100), QStringLiteral("text"),
                                                    QStringLiteral("turned-30")));
}

TEST_F(TextGallery, VerticalColumns)
{
    // One character a line: a box one character wide shows the text as a column.
    const std::vector<Box> boxes = {
        {CRect(10, 10, 36, 300), QStringLiteral("直排文字"), kMing, -16, true, 1, 0},
        {CRect(50, 10, 76, 300), QStringLiteral("直排文字"), kMing, -16, true, 1, 1},
        {CRect(90, 10, 116, 300), QStringLiteral("直排文字"), kMing, -16, true, 1, 2},
        {CRect(130, 10, 156, 300), QStringLiteral("直排文字"), kMing, -16, true, 1, 3},
        {CRect(170, 10, 196, 300), QStringLiteral("春夏秋冬，四季。"), kMing, -16, true, 1, 3},
    };
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(Render(boxes, 210, 310, 100), QStringLiteral("text"),
                                                    QStringLiteral("vertical")));
}

TEST_F(TextGallery, OnePageAtSeveralZooms)
{
    // The layout is made once at page units; every zoom draws every line (none is taken for
    // overflowing by the rounding of a smaller or larger device).
    const std::vector<Box> boxes = {
        {CRect(10, 10, 310, 150), kMixed + kMixed, kLatin, -12, true, 0, 0},
        {CRect(10, 160, 310, 300), kChinese + kChinese, kMing, -12, true, 3, 3},
    };
    for (int zoom : {25, 50, 75, 150, 200}) {
        SCOPED_TRACE(zoom);
        bool allDrawn = true;
        const QImage image = Render(boxes, 320, 310, zoom, &allDrawn);
        EXPECT_TRUE(allDrawn);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(image, QStringLiteral("text"), QStringLiteral("zoom-%1").arg(zoom)));
    }
}
