// The editing view of the real program on an X server of its own with a window manager, driven
// with xdotool as a user would: a blank poster from the start screen, a rectangle from the shape
// tool box and a line drawn with the line tool, the rectangle dragged away with the select tool
// and the drag undone, the document saved through the save dialog, the program left through its
// File menu and started again on the saved file; the file read back holds both objects where they
// were drawn. Screenshots (build/test-output/editing-view/) show the view with rulers and a
// selected turned shape, a rubber band while the mouse is held down, a folded card's fold lines
// and a CD label with its mask.
#include "document/CDrawLine.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/BlankPage.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

constexpr int kLineToolButton = 2;  // in the tool box
constexpr int kRectangleButton = 0; // in the shape tool box

// A poster of one A4 page: a star turned by 30 degrees filled orange, a blue rectangle and a
// green ellipse.
bool SaveShapesPoster(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
    auto add = [&](const CRect& rc, UINT nShape, COLORREF fill, int nAngle) {
        auto* pShape = new CDrawRect(rc, nShape, 16, 16, 0.25f);
        pShape->m_fill = FillBlock{0, fill, 0, 0, 1110};
        pShape->m_nAngle = nAngle;
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
    };
    add(CRect(120, 760, 380, 960), SHAPE_RECTANGLE, 0xE0A040, 0);
    add(CRect(480, 820, 720, 1000), SHAPE_ELLIPSE, 0x40B040, 0);
    add(CRect(260, 260, 560, 560), SHAPE_STAR, 0x0080FF, 30);
    return doc.OnSaveDocument(CString(path));
}

// A story book of two pages (the first with the solid fold line, the second with the dotted one).
bool SaveStoryBook(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = 18;
    for (int i = 0; i < 2; ++i) {
        auto* page = velmet::test::AddBlankPage(doc, 827, 583);
        auto* pShape = new CDrawRect(CRect(80 + 300 * i, 80, 330 + 300 * i, 230), SHAPE_HEART, 16, 16, 0.25f);
        pShape->m_fill = FillBlock{0, 0x4040E0, 0, 0, 1110};
        page->AddObject(pShape);
    }
    return doc.OnSaveDocument(CString(path));
}

// A CD label of a 120 mm disc with a 41 mm hole and a picture of stripes across the disc.
bool SaveCdLabel(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    doc.m_bPaperStyleInUse = TRUE;
    doc.m_paperStyle.m_fCellHeight = 120.0f;
    doc.m_paperStyle.m_fCellWidth = 41.0f;
    auto* page = velmet::test::AddBlankPage(doc, 472, 472);
    const COLORREF colours[] = {0x2040E0, 0x20B0F0, 0x40C040, 0xC08020};
    for (int i = 0; i < 4; ++i) {
        auto* pBand = new CDrawRect(CRect(0, 118 * i, 472, 118 * (i + 1)), SHAPE_RECTANGLE, 16, 16, 0.25f);
        pBand->m_fill = FillBlock{0, colours[i], 0, 0, 1110};
        pBand->m_border.pen.lopnStyle = 5;
        page->AddObject(pBand);
    }
    return doc.OnSaveDocument(CString(path));
}

class EditingViewDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("editing-view")); }
};

} // namespace

TEST_F(EditingViewDesktop, DrawMoveUndoSaveQuitAndReopen)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not show";
    RestPointer();

    // The shape tool box, then its rectangle: a rectangle in the middle of the view, selected.
    const std::optional<QString> shapes = OpenShapeBox(*box);
    ASSERT_TRUE(shapes) << "the tool box's button did not show the shape tool box";
    // The page area between the two tool boxes, under the toolbar and above the page tabs.
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("1-blank"));
    ClickIn(*shapes, BoxButton(kRectangleButton));
    RestPointer();
    const QImage withRect = SettledShot(QStringLiteral("2-rectangle"));
    const QRect rect = Changed(blank, withRect, view);
    ASSERT_FALSE(rect.isEmpty()) << "the rectangle button put nothing on the page";
    EXPECT_NEAR(rect.center().x(), 640, 60) << "the rectangle is not in the middle of the view";
    EXPECT_GT(rect.width(), 40);
    EXPECT_NEAR(rect.width(), rect.height(), 3) << "the new rectangle is not square";
    const QPoint centre = rect.center();

    // The line tool, then a drag above and left of the rectangle draws a line.
    ClickIn(*box, BoxButton(kLineToolButton));
    const QPoint lineFrom = centre + QPoint(-230, -280), lineTo = centre + QPoint(-90, -190);
    Drag(lineFrom, lineTo);
    RestPointer();
    const QImage withLine = SettledShot(QStringLiteral("3-line"));
    const QRect lineBox(lineFrom, lineTo);
    EXPECT_GT(DarkPixels(withLine, lineBox.adjusted(2, 2, -2, -2)), 60) << "the line tool drew no line";

    // The select tool (back after the line) drags the rectangle down and right.
    const QPoint by(100, 90);
    Drag(centre, centre + by);
    RestPointer();
    const QImage moved = SettledShot(QStringLiteral("4-moved"));
    // Beyond the rectangle's old box, down and right: the moved rectangle's right and bottom
    // edges pass through it.
    const QRect newCorner(QPoint(rect.right() + 6, rect.bottom() + 6), rect.bottomRight() + by + QPoint(4, 4));
    EXPECT_GT(DarkPixels(moved, newCorner), 20) << "the select tool did not move the rectangle";

    // Ctrl+Z takes the move back: the rectangle stands where it was, the line stays.
    Key(*main, "ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return DarkPixels(Shot(QStringLiteral("5-undone")), newCorner) == 0; }))
        << "Ctrl+Z did not undo the move";
    RestPointer();
    const QImage undone = SettledShot(QStringLiteral("5-undone"));
    EXPECT_GT(DarkPixels(undone, rect), 200) << "the rectangle is not back";
    EXPECT_GT(DarkPixels(undone, lineBox.adjusted(2, 2, -2, -2)), 60) << "the undo took the line too";

    // Ctrl+S on the untitled document asks for a name in the save dialog; typed and entered.
    const QString saved = m_root.filePath(QStringLiteral("drawing.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved, QStringLiteral("6-save-dialog"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    EXPECT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";

    // File > Exit ends the program; nothing is left to ask about.
    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);

    // Started again on the saved file, the program shows the rectangle where it was drawn and
    // the line.
    const std::optional<QString> reopened = StartOn(saved);
    ASSERT_TRUE(reopened) << "the program did not open the saved file";
    RestPointer();
    QImage again;
    EXPECT_TRUE(WaitFor([&] {
        again = SettledShot(QStringLiteral("7-reopened"));
        return DarkPixels(again, rect) > 200;
    })) << "the reopened window does not show the rectangle";
    EXPECT_GT(DarkPixels(again, lineBox.adjusted(2, 2, -2, -2)), 60) << "the reopened window does not show the line";
    EXPECT_EQ(DarkPixels(again, newCorner), 0) << "the rectangle was saved where it was dragged to";
    Stop(m_program);

    // The file read by the document classes: one page holding the rectangle and the line, the
    // rectangle where it was made (the drag undone), the line up and left of it as drawn.
    CDtpDocument doc;
    CDtpPage* page = ReadOnePage(doc, saved);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_objects.GetCount(), 2);
    auto* pRect = dynamic_cast<CDrawRect*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    auto* pLine = dynamic_cast<CDrawLine*>(static_cast<CDtpObj*>(page->m_objects.GetTail()));
    ASSERT_NE(pRect, nullptr) << "the first object is not the rectangle";
    ASSERT_NE(pLine, nullptr) << "the second object is not the line";
    EXPECT_EQ(pRect->m_nShape, UINT(SHAPE_RECTANGLE));
    CRect r = pRect->m_position;
    r.NormalizeRect();
    EXPECT_EQ(r.Width(), 150);
    EXPECT_EQ(r.Height(), 150);
    // Page units per screen pixel from the rectangle's size on the screen (its outline and handles).
    const double units = 150.0 / std::max(1, rect.width() - 6);
    CRect l = pLine->m_position;
    l.NormalizeRect();
    const CPoint c = r.CenterPoint();
    EXPECT_NEAR(l.left - c.x, -230 * units, 20);
    EXPECT_NEAR(l.top - c.y, -280 * units, 20);
    EXPECT_NEAR(l.right - c.x, -90 * units, 20);
    EXPECT_NEAR(l.bottom - c.y, -190 * units, 20);
}

// Pictures of the view for the reader: rulers with a selected turned shape, a rubber band while
// the mouse button is held, a story book's fold lines on both pages, a CD label's mask.
TEST_F(EditingViewDesktop, ScreensOfTheView)
{
    const QString poster = m_root.filePath(QStringLiteral("shapes.kvsx"));
    const QString book = m_root.filePath(QStringLiteral("storybook.kvsx"));
    const QString cd = m_root.filePath(QStringLiteral("cdlabel.kvsx"));
    ASSERT_TRUE(SaveShapesPoster(poster));
    ASSERT_TRUE(SaveStoryBook(book));
    ASSERT_TRUE(SaveCdLabel(cd));

    const std::optional<QString> main = StartOn(poster);
    ASSERT_TRUE(main) << "the program did not open the poster";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^工具盒$")));
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage plain = SettledShot(QStringLiteral("screen-plain"));

    // View > Show rulers (the item has no key of its own: the menu is opened with the mouse).
    KeyAndWaitChange(*main, "alt+v");
    Shot(QStringLiteral("screen-view-menu"));
    Xdo({QStringLiteral("mousemove"), QStringLiteral("160"), QStringLiteral("313"), QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    const QImage rulers = SettledShot(QStringLiteral("screen-rulers"));
    EXPECT_FALSE(Changed(plain, rulers, view).isEmpty()) << "the rulers did not show";

    // A click on the star selects it: its handles stand around the turned box.
    QRect star;
    for (int y = view.top(); y <= view.bottom(); ++y) {
        for (int x = view.left(); x <= view.right(); ++x) {
            if ((rulers.pixel(x, y) & 0xFFFFFF) == 0xFF8000)
                star |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(star.isEmpty()) << "the orange star is not on the screen";
    MoveTo(star.center());
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    const QImage selected = SettledShot(QStringLiteral("view-rulers-turned-shape-selected"));
    EXPECT_FALSE(Changed(rulers, selected, star.adjusted(-40, -40, 40, 40)).isEmpty()) << "the star shows no handles";

    // The rubber band while the button is held: from the empty page above the star to the
    // middle of the rectangle.
    const QPoint from = star.topLeft() - QPoint(20, 60);
    const QPoint to = star.bottomRight() + QPoint(20, 40);
    Drag(from, to, true);
    const QImage band = SettledShot(QStringLiteral("view-rubber-band"));
    Release();
    EXPECT_FALSE(Changed(selected, band, QRect(from, to).adjusted(-2, -2, 2, 2)).isEmpty()) << "no rubber band";
    RestPointer();

    // The story book: a solid fold line across the first page, a dotted dark red one on the second.
    const std::optional<LRESULT> took = SendOpen(book, 20000);
    EXPECT_TRUE(took && *took == 1);
    const std::optional<QString> bookWindow = WaitWindow(QStringLiteral("^storybook\\.kvsx - "));
    ASSERT_TRUE(bookWindow) << "the program did not open the story book";
    RestPointer();
    SettledShot(QStringLiteral("view-storybook-fold-page1"));
    Key(*bookWindow, "Next");
    QImage second;
    EXPECT_TRUE(WaitFor([&] {
        second = SettledShot(QStringLiteral("view-storybook-fold-page2"));
        int red = 0;
        for (int y = view.top(); y <= view.bottom(); ++y) {
            for (int x = view.left(); x <= view.right(); ++x)
                red += (second.pixel(x, y) & 0xFFFFFF) == 0xC00000;
        }
        return red > 100;
    })) << "the second page shows no dotted fold line";

    // The CD label: the workspace shows outside the disc and in its hole.
    const std::optional<LRESULT> tookCd = SendOpen(cd, 20000);
    EXPECT_TRUE(tookCd && *tookCd == 1);
    ASSERT_TRUE(WaitWindow(QStringLiteral("^cdlabel\\.kvsx - "))) << "the program did not open the CD label";
    RestPointer();
    // The disc: the box of the bands' colours that show, once the view has drawn the label (the
    // title may name it while the story book still shows).
    const QRgb bands[] = {0xE04020, 0xF0B020, 0x40C040, 0x2080C0};
    auto isBand = [&](QRgb c) { return std::find(std::begin(bands), std::end(bands), c & 0xFFFFFF) != std::end(bands); };
    QImage label;
    QRect disc;
    const bool shown = WaitFor([&] {
        label = SettledShot(QStringLiteral("view-cdlabel-mask"));
        disc = QRect();
        for (int y = view.top(); y <= view.bottom(); ++y) {
            for (int x = view.left(); x <= view.right(); ++x) {
                if (isBand(label.pixel(x, y)))
                    disc |= QRect(x, y, 1, 1);
            }
        }
        return !disc.isEmpty();
    });
    ASSERT_TRUE(shown) << "the label's bands are not on the screen";
    EXPECT_NEAR(disc.width(), disc.height(), 4) << "the bands show beyond a disc";
    EXPECT_FALSE(isBand(label.pixel(disc.center()))) << "the hole is not masked";
    EXPECT_FALSE(isBand(label.pixel(disc.topLeft() + QPoint(8, 8)))) << "the corner outside the disc is not masked";
    EXPECT_TRUE(isBand(label.pixel(disc.center() - QPoint(0, disc.height() * 3 / 8)))) << "the ring does not show the picture";
}
