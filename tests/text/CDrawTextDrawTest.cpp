// Drawing the text box: turned and in colouring-book mode (saved as PNG), the placeholder of an
// empty box on screen and not on paper, a fit-failed text drawing nothing, thumbnails, the
// content bounds, and the "[TXT]" web-print section against a stored text.
#include "settings/CurrentDocumentKind.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/file/CMemFile.h"
#include "resources/ProgramBitmaps.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;

// Pixels of image inside r (clipped) whose colour satisfies pred.
template <class Pred>
int Count(const QImage& image, const QRect& r, Pred pred)
{
    // The intersection clips r to the image, so pixel() stays in range and a rectangle wholly
    // outside gives 0. The bottom() and right() of a QRect are its last row and column, hence the
    // <= in both loops.
    int n = 0;
    const QRect c = r.intersected(image.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (pred(QColor(image.pixel(x, y))))
                ++n;
    return n;
}

// Takes the letters' RGB(220, 20, 20) but not a half-covered edge pixel: blended with white it is
// about (238, 138, 138), and its green is over the limit. Counts therefore cover mostly solid ink.
bool Reddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
// Black passes. The border colour of MakeText, (40, 40, 160), does not because of its blue, so a
// dark count comes from recoloured ink.
bool Dark(const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool NotWhite(const QColor& c) { return c != QColor(Qt::white); }

// Returns an object the caller has to take over: the tests put it in a unique_ptr or hand it to a
// page. The three paragraphs are short enough to give three lines in the boxes used here, and
// Reformat still has to run before there are lines to draw.
CDrawText* MakeText(const CRect& r, CDtpDocument* pDoc, int angle)
{
    auto* text = new CDrawText(r);
    text->m_pDocument = pDoc;
    text->m_strText = CString(u"文字 Text\r\nline two\r\n第三行");
    text->m_crText = RGB(220, 20, 20);
    text->m_nAlign = 0;
    text->m_nVAlign = 0;
    text->m_logFont.lfHeight = -14;
    text->m_nAngle = angle;
    text->m_ptCenter = CPoint(r.CenterPoint());
    // Pen style 0 is a solid line; tests that want letters alone change it to 5, the null pen.
    text->m_border.pen = LOGPEN{0, {2, 2}, RGB(40, 40, 160)};
    return text;
}

}  // namespace

TEST(CDrawTextDraw, TurnedAndColouringBookGallery)
{
    // Four cells: the columns are upright and turned by 30 degrees, the rows normal and
    // colouring-book mode.
    constexpr int kCell = 260;
    QImage gallery(2 * kCell, 2 * kCell, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    CDtpDocument normal, coloring;
    coloring.m_bColoringMode = TRUE;
    {
        CDC dc(&gallery);
        for (int block = 0; block < 4; ++block) {
            const int x = (block % 2) * kCell, y = (block / 2) * kCell;
            // Block 1, for example, starts at x 260, y 0 and gets the box (300, 80, 480, 180).
            // Turned by 30 degrees it reaches about 103 pixels sideways and 88 up or down from its
            // centre, so it stays in its 260-pixel cell and cannot disturb the counts of a
            // neighbour.
            std::unique_ptr<CDrawText> text(MakeText(CRect(x + 40, y + 80, x + kCell - 40, y + kCell - 80),
                                                     block / 2 ? &coloring : &normal, block % 2 ? 30 : 0));
            text->Reformat(&dc);
            // Draw works from the lines Reformat leaves, so a wrong line count ends the test
            // before anything is judged by its pixels.
            ASSERT_EQ(text->m_lines.size(), 3u);
            text->Draw(&dc, nullptr, 0);
        }
    }
    const QString dir = outputDir(QStringLiteral("text"));
    QDir().mkpath(dir);
    EXPECT_TRUE(gallery.save(dir + QStringLiteral("/text-turned-and-colouring.png")));

    // Normal: red letters in both the upright and the turned box; colouring-book: none, black instead.
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block);
        const QRect cell((block % 2) * kCell, (block / 2) * kCell, kCell, kCell);
        const int red = Count(gallery, cell, Reddish);
        if (block / 2 == 0) {
            EXPECT_GT(red, 60);
        } else {
            // The count must be exactly 0: one letter drawn in its own colour is enough to fail,
            // while the dark count proves that the text was drawn at all.
            EXPECT_EQ(red, 0);
            EXPECT_GT(Count(gallery, cell, Dark), 60);
        }
    }
    // The turned text leaves the upright box: ink above the box's top edge on the right side
    // (turned counter-clockwise about the centre) where the upright text has none.
    const QRect aboveRight(kCell + kCell / 2, 0, kCell / 2, 78);
    // Both strips end at row 77, just above the box top at 80, which leaves room for the two-pixel
    // border. The turned box has its upper right corner near (443, 42), well inside the first
    // strip.
    const QRect aboveRightUpright(kCell / 2, 0, kCell / 2, 78);
    EXPECT_GT(Count(gallery, aboveRight, NotWhite), 0);
    EXPECT_EQ(Count(gallery, aboveRightUpright, NotWhite), 0);
}

TEST(CDrawTextDraw, EmptyBoxShowsItsPlaceholderOnScreenOnly)
{
    ProgramBitmaps::Install();
    CDtpDocument doc;
    // Of the four combinations only role 0 on screen may show the mark; each of the others changes
    // at least one of the two conditions.
    for (bool printing : {false, true}) {
        for (int role : {0, 5}) {
            SCOPED_TRACE(testing::Message() << "printing " << printing << " role " << role);
            QImage image(200, 120, QImage::Format_RGB32);
            image.fill(Qt::white);
            CDrawText text(CRect(20, 20, 180, 100));
            text.m_pDocument = &doc;
            text.m_ptCenter = CPoint(100, 60);
            text.m_nCalendarRole = role;
            {
                CDC dc(&image);
                // Set before both Reformat and Draw, so layout and drawing see the same kind of
                // output.
                dc.m_bPrinting = printing;
                text.Reformat(&dc);
                text.Draw(&dc, nullptr, 0);
            }
            // The square is 32 pixels wide around the box centre (100, 60). The colour is compared
            // exactly, so blended edge pixels and the shading are not counted.
            const int marked = Count(image, QRect(84, 44, 32, 32), [](const QColor& c) { return c == QColor(0, 0, 128); });
            if (!printing && role == 0) {
                EXPECT_GT(marked, 40);   // the mark's T, centred on the box
                EXPECT_GT(Count(image, QRect(20, 20, 20, 20), NotWhite), 0);   // the shaded box
                image.save(outputDir(QStringLiteral("text")) + QStringLiteral("/text-placeholder.png"));
            } else {
                EXPECT_EQ(marked, 0);
            }
            // Only role 0 has to leave the paper blank. For role 5 the test claims no more than
            // that the mark is absent.
            if (printing && role == 0)
                EXPECT_EQ(Count(image, image.rect(), NotWhite), 0);
        }
    }
}

TEST(CDrawTextDraw, FitFailedTextDrawsNothingNotEvenItsBorder)
{
    CDtpDocument doc;
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDrawText> text(MakeText(CRect(20, 20, 180, 100), &doc, 0));
    {
        CDC dc(&image);
        // The layout is made before the flags are set by hand, so there are lines ready to draw
        // and the flag alone decides whether they appear. The second Draw below uses the same
        // layout.
        text->Reformat(&dc);
        text->m_bWordWrap = FALSE;
        text->m_bFitFailed = 1;
        text->Draw(&dc, nullptr, 0);
    }
    // The whole image is searched, not just the box, so border ink on or outside the edge would
    // show up too.
    EXPECT_EQ(Count(image, image.rect(), NotWhite), 0);
    // In word-wrap mode the flag means nothing.
    {
        CDC dc(&image);
        text->m_bWordWrap = TRUE;
        text->Draw(&dc, nullptr, 0);
    }
    EXPECT_GT(Count(image, image.rect(), NotWhite), 0);
}

TEST(CDrawTextDraw, ThumbnailStaysInsideItsRectangle)
{
    CDtpDocument doc;
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The box is far larger than the target and turned by 45 degrees, and Reformat is never called
    // on it: DrawInRect has to cope without a layout.
    std::unique_ptr<CDrawText> text(MakeText(CRect(0, 0, 900, 600), &doc, 45));
    text->m_strText = CString("abcdefg\r\nxy\r\n12345\r\nlast");
    {
        CDC dc(&image);
        text->DrawInRect(&dc, CRect(100, 50, 220, 150), TRUE);
        text->DrawInRect(&dc, CRect(10, 10, 11, 60), TRUE);   // too narrow: nothing
    }
    image.save(outputDir(QStringLiteral("text")) + QStringLiteral("/text-thumbnail.png"));
    const int inside = Count(image, QRect(100, 50, 120, 100), NotWhite);
    EXPECT_GT(inside, 0);
    // Equal counts mean that no ink lies outside the target. This also covers the one-pixel-wide
    // call, whose rectangle is elsewhere at (10, 10). A CRect excludes its right and bottom edges,
    // so (100, 50, 220, 150) matches the QRect of 120 by 100.
    EXPECT_EQ(Count(image, image.rect(), NotWhite), inside);
    // The object itself is unchanged.
    EXPECT_EQ(text->m_nAngle, 45);
    EXPECT_EQ(text->m_strText, CString("abcdefg\r\nxy\r\n12345\r\nlast"));
    // Any lines made for the thumbnail must not be left in the object, or a later Draw would use a
    // layout meant for another size.
    EXPECT_TRUE(text->m_lines.empty());
}

TEST(CDrawTextDraw, ContentBoundsFromTheDrawnLines)
{
    CDrawText text(CRect(0, 0, 300, 200));
    // Without lines the bounds are an empty rectangle at the origin, not the box itself.
    EXPECT_EQ(text.GetContentBounds(), CRect(0, 0, 0, 0));
    text.m_nInternalLeading = 3;
    const RECT drawn[3] = {{50, 10, 150, 30}, {20, 30, 250, 50}, {60, 50, 120, 70}};
    for (const RECT& r : drawn) {
        text.m_lines.emplace_back(&text);
        text.m_lines.back().m_rectDrawn = r;
    }
    text.m_bKeepDrawing = TRUE;
    // The union of the three lines is (20, 10, 250, 70). Left and top move in by the leading of 3,
    // the right edge by 3 less 1 and the bottom by 3 plus 1, giving (23, 13, 248, 66).
    EXPECT_EQ(text.GetContentBounds(), CRect(20 + 3, 10 + 3, 250 - 3 + 1, 70 - 3 - 1));
    // A drawing stopped by an overflow takes the first line's left and the last line's right.
    text.m_bKeepDrawing = FALSE;
    // Now (53, 13, 118, 66): the wide middle line, from 20 to 250, no longer has a say.
    EXPECT_EQ(text.GetContentBounds(), CRect(50 + 3, 13, 120 - 3 + 1, 66));
}

namespace {

// A text of three laid-out lines, set by hand so that the section does not depend on the layout.
std::unique_ptr<CDrawText> ThreeLineText(CDtpDocument* pDoc)
{
    auto text = std::make_unique<CDrawText>(CRect(100, 200, 400, 320));
    text->m_pDocument = pDoc;
    text->m_strText = CString(u"第一行\r\nSecond, line\r\n三 3");
    // The web print takes its characters from the display text, which Reformat would normally
    // fill. As no layout runs here, it has to be set along with the lines.
    text->m_strDisplay = text->m_strText;
    // Offsets count UTF-16 units including each CR LF: 3 characters and 2 give 5, then 12 and 2
    // more give 19. Change the text and both arrays must follow.
    const int starts[3] = {0, 5, 19};
    const int lengths[3] = {3, 12, 3};
    for (int i = 0; i < 3; ++i) {
        text->m_lines.emplace_back(text.get());
        text->m_lines.back().m_nStart = starts[i];
        text->m_lines.back().m_nLength = lengths[i];
    }
    text->m_nAngle = 15;
    text->m_crText = RGB(12, 34, 56);
    text->m_logFont.lfHeight = -18;
    text->m_logFont.lfWeight = 700;
    text->m_logFont.lfUnderline = 1;
    CFont::SetFaceName(text->m_logFont, QString::fromUtf16(u"標楷體"));
    text->m_nAlign = 1;
    text->m_nVAlign = 2;
    text->m_nInternalLeading = 4;
    text->m_bWordWrap = FALSE;
    text->m_border.pen = LOGPEN{0, {3, 3}, RGB(0, 0, 128)};
    return text;
}

// Runs the writer against a memory file and hands back its bytes; dx and dy are the offset added
// to the position.
QByteArray WebPrintOf(CDrawText& text, int dx, int dy)
{
    CMemFile file;
    text.WriteWebPrint(&file, dx, dy);
    return file.Detach();
}

}  // namespace

TEST(CDrawTextWebPrint, ThreeLineSectionMatchesTheStoredText)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawText> text = ThreeLineText(&doc);
    const QByteArray bytes = WebPrintOf(*text, 10, -20);
    const QString out = outputDir(QStringLiteral("text"));
    QDir().mkpath(out);
    // Written before the comparison, so the new output is there to look at when the comparison
    // fails. Failing to open it does not fail the test.
    QFile copy(out + QStringLiteral("/text-three-lines.txt"));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(bytes);
    const QString golden = fixturePath(QStringLiteral("documents/webprint/text-three-lines.txt"));
    // With this variable set the run rewrites the stored text and returns without comparing, so
    // such a run proves nothing about the output.
    if (qEnvironmentVariableIsSet("VELMET_WRITE_GOLDEN")) {
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
        return;
    }
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString());
    // Every line ends in CR LF; the CHA and FTN lines are in the ANSI code page.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.contains(QByteArray("CHA=\xb2\xc4\xa4\x40\xa6\xe6\r\n")));   // 第一行
    EXPECT_TRUE(bytes.contains(QByteArray("FTN=\xbc\xd0\xb7\xa2\xc5\xe9\r\n")));   // 標楷體
}

TEST(CDrawTextWebPrint, ControlCharactersInAValueBecomeSpaces)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawText> text = ThreeLineText(&doc);
    // The literal is split before the e because a hex escape takes every hex digit that follows:
    // "\x01e" would be one character, 0x1E. The text is 9 characters long.
    text->m_strDisplay = CString("a\rb\nc\td\x01" "e");
    text->m_lines.erase(text->m_lines.begin() + 1, text->m_lines.end());
    text->m_lines[0].m_nStart = 0;
    text->m_lines[0].m_nLength = text->m_strDisplay.GetLength();
    const QByteArray bytes = WebPrintOf(*text, 0, 0);
    EXPECT_TRUE(bytes.contains("LCT=1\r\nCHA=a b c d e\r\nPOS="));
    // A line range beyond the display text is cut to it.
    text->m_lines[0].m_nStart = 8;
    // From 8 with length 50 the range would end at 58, but the text ends at 9, so one character is
    // left.
    text->m_lines[0].m_nLength = 50;
    EXPECT_TRUE(WebPrintOf(*text, 0, 0).contains("CHA=e\r\n"));
}

TEST(CDrawTextWebPrint, NumbersOfTheSection)
{
    CDtpDocument doc;
    doc.m_bColoringMode = TRUE;
    doc.m_dWebPrintScaleX = 0.5;
    doc.m_dWebPrintScaleY = 2.0;
    std::unique_ptr<CDrawText> text = ThreeLineText(&doc);
    text->m_nAngle = 0;
    text->m_logFont.lfWeight = 400;
    text->m_logFont.lfItalic = 1;
    text->m_logFont.lfStrikeOut = 1;
    text->m_bWordWrap = TRUE;
    // The document kind is a global, so the old value is put back as soon as both sections are
    // written and later tests are not affected.
    const int savedKind = g_nDocType;
    g_nDocType = 2;
    const QByteArray card = WebPrintOf(*text, 1, 2);
    g_nDocType = 22;
    const QByteArray wedding = WebPrintOf(*text, 1, 2);
    g_nDocType = savedKind;
    // Scaled first and then shifted: 100 * 0.5 + 1 = 51, 200 * 2 + 2 = 402, 400 * 0.5 + 1 = 201
    // and 320 * 2 + 2 = 642. With kind 22 below the scale is left out, giving 100 + 1 = 101 and so
    // on.
    EXPECT_TRUE(card.contains("\r\nPOS=51,402,201,642\r\n"));
    // Colouring-book mode writes black although the text colour is RGB(12, 34, 56).
    EXPECT_TRUE(card.contains("\r\nFTC=0,0,0\r\n"));
    EXPECT_TRUE(card.contains("\r\nFTS=18\r\n"));
    // The 0 belongs to the weight of 400; italic, underline and strike-out are all set, the
    // underline by ThreeLineText.
    EXPECT_TRUE(card.contains("\r\nFTA=0111\r\n"));
    EXPECT_TRUE(card.contains("\r\nWED=0\r\n"));
    EXPECT_TRUE(card.contains("\r\nFIT=0\r\n"));
    EXPECT_TRUE(wedding.contains("\r\nPOS=101,202,401,322\r\n"));
    EXPECT_TRUE(wedding.contains("\r\nWED=1\r\n"));
    // A month grid writes its grid section instead of a text section.
    text->m_nCalendarRole = 9;
    EXPECT_TRUE(WebPrintOf(*text, 0, 0).startsWith("[TBL]\r\n"));
}

TEST(CDrawTextDraw, PrintedTextShowsItsLettersAndNoPlaceholder)
{
    CDtpDocument doc;
    QImage image(260, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDrawText> text(MakeText(CRect(20, 20, 240, 180), &doc, 0));
    text->m_border.pen.lopnStyle = 5;   // no border: only letters
    {
        CDC dc(&image);
        dc.m_bPrinting = TRUE;
        text->Reformat(&dc);
        text->Draw(&dc, nullptr, 0);
    }
    EXPECT_GT(Count(image, image.rect(), Reddish), 60);
    // An animation frame shows the same pixels.
    QImage frame(260, 200, QImage::Format_RGB32);
    frame.fill(Qt::white);
    {
        CDC dc(&frame);
        dc.m_bPrinting = TRUE;
        // No Reformat precedes this call: it draws from the layout made for the first image, which
        // is why the two images can be compared pixel for pixel.
        text->DrawFrame(&dc, 1234);
    }
    EXPECT_EQ(frame, image);
    // The drawn lines leave their rectangles for the content bounds, inside the box.
    const CRect bounds = text->GetContentBounds();
    EXPECT_FALSE(bounds.IsRectEmpty());
    EXPECT_GE(bounds.left, 20);
    EXPECT_GE(bounds.top, 20);
    EXPECT_LE(bounds.bottom, 180);
}

TEST(CDrawTextDraw, DocumentReformatLaysOutTheTextsOfEveryPage)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    for (int p = 0; p < 2; ++p) {
        auto* page = new CDtpPage(500, 500, 0, 0, FALSE);
        page->m_pDocument = &doc;
        doc.m_pages.AddTail(page);
        page->AddObject(MakeText(CRect(10, 10, 400, 200), &doc, 0));
    }
    // There is no device context to measure with, yet every text must come out with its display
    // text and three lines.
    doc.ReformatTexts(nullptr);
    for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;) {
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetNext(pos));
        auto* text = static_cast<CDrawText*>(page->m_objects.GetHead());
        EXPECT_EQ(text->m_strDisplay, text->m_strText);
        EXPECT_EQ(text->m_lines.size(), 3u);
    }
}

TEST(CDrawTextDraw, DayBackgroundsFillTheirCellsOnly)
{
    CDtpDocument doc;
    const CRect frame(0, 0, 280, 240);
    CDrawText grid(&frame, TRUE, 0x1003);
    grid.m_pDocument = &doc;
    *grid.DayBackColor(1) = RGB(0, 200, 0);    // row 0, column 3
    *grid.DayBackColor(5) = RGB(0, 0, 200);    // row 1, column 0
    *grid.DayBackColor(30) = RGB(200, 0, 0);   // row 4, column 4
    QImage image(280, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    int x = 0;
    {
        CDC dc(&image);
        // Rows of 40 from y 40, cells 40 wide, the 1st on a Wednesday, 30 days.
        x = grid.FillDayBackgrounds(&dc, frame, 5, 40, 40, 0, 3, 30, 40);
    }
    // The 1st in column 3 of row 0 covers x 120 to 159 and y 40 to 79, so this is its middle. The
    // mask drops the alpha byte; QImage keeps red in the high byte, unlike a COLORREF.
    EXPECT_EQ(image.pixel(140, 60) & 0xFFFFFF, 0x00C800u);
    // Day 5 has cell index 3 + 5 - 1 = 7, which is row 1, column 0.
    EXPECT_EQ(image.pixel(20, 100) & 0xFFFFFF, 0x0000C8u);
    // Day 30 has index 32, row 4 and column 4; that cell ends at x 200, the value returned.
    EXPECT_EQ(image.pixel(180, 220) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(image.pixel(100, 60) & 0xFFFFFF, 0xFFFFFFu);   // before the 1st
    EXPECT_EQ(image.pixel(140, 20) & 0xFFFFFF, 0xFFFFFFu);   // the rows start at 40
    EXPECT_EQ(x, 200);                                        // after the 30th
    // Colouring-book mode fills with white.
    doc.m_bColoringMode = TRUE;
    QImage coloring(280, 240, QImage::Format_RGB32);
    // Starts black, because a white fill would not show on a white image.
    coloring.fill(Qt::black);
    {
        CDC dc(&coloring);
        grid.FillDayBackgrounds(&dc, frame, 5, 40, 40, 0, 3, 30, 40);
    }
    EXPECT_EQ(coloring.pixel(140, 60) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CDrawTextDraw, ZoomedDrawingScalesTheLetters)
{
    // The same text at 100 and at 200 per cent: the inked box doubles.
    CDtpDocument doc;
    // Starts as empty rectangles, which add nothing when united with the first inked pixel.
    QRect inked[2];
    for (int zoom = 1; zoom <= 2; ++zoom) {
        QImage image(520, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        std::unique_ptr<CDrawText> text(MakeText(CRect(20, 20, 240, 180), &doc, 0));
        text->m_border.pen.lopnStyle = 5;
        {
            // The layout is made at normal scale for both passes, so the line breaks are the same
            // and only the drawing is zoomed.
            CDC measure(&image);
            text->Reformat(&measure);
        }
        {
            CDC dc(&image);
            // The mapping mode comes first: in the fixed modes GDI ignores the extents. At zoom 2,
            // 100 logical units then cover 200 pixels and the box ends at (480, 360), still inside
            // the image.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(100, 100);
            dc.SetViewportExt(100 * zoom, 100 * zoom);
            text->Draw(&dc, nullptr, 0);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Reddish(QColor(image.pixel(x, y))))
                    inked[zoom - 1] |= QRect(x, y, 1, 1);
        image.save(outputDir(QStringLiteral("text")) + QStringLiteral("/text-zoom-%1.png").arg(zoom * 100));
    }
    // An empty first box would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(inked[0].isEmpty());
    EXPECT_NEAR(inked[1].width(), 2 * inked[0].width(), 6);
    EXPECT_NEAR(inked[1].height(), 2 * inked[0].height(), 6);
    EXPECT_NEAR(inked[1].left(), 2 * inked[0].left(), 4);
}
