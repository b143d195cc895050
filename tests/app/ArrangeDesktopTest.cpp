// The arrange commands in the real program on an X server of its own, driven with xdotool as a
// user would: two rectangles from the shape tool box dragged apart, both taken with the rubber
// band, lined up on their left edges through Object > 對齊 and its dialog, grouped with Ctrl+G, the
// document saved, the program left and started again on the file. The file holds one group of
// the two rectangles, one above the other with equal left edges. Screenshots go to
// build/test-output/arrange/.
#include "document/CDrawGroup.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kRectangleButton = 0; // in the shape tool box
// The alignment dialog's "靠左" picture button, in its client area.
const QPoint kAlignLeftButton(89, 74);

class ArrangeDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("arrange")); }
};

} // namespace

TEST_F(ArrangeDesktop, RubberBandAlignGroupSaveAndReopen)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not show";
    RestPointer();
    const std::optional<QString> shapes = OpenShapeBox(*box);
    ASSERT_TRUE(shapes) << "the shape tool box did not show";
    const QRect view(100, 100, 1080, 850);

    // The first rectangle, dragged up and left.
    const QImage blank = SettledShot(QStringLiteral("1-blank"));
    ClickIn(*shapes, BoxButton(kRectangleButton));
    RestPointer();
    const QRect made = Changed(blank, SettledShot(QStringLiteral("2-first")), view);
    ASSERT_FALSE(made.isEmpty()) << "the rectangle button put nothing on the page";
    const QPoint centre = made.center();
    const QPoint up(-220, -170), down(90, 60);
    Drag(centre, centre + up);
    RestPointer();
    // The second one, dragged down and right.
    ClickIn(*shapes, BoxButton(kRectangleButton));
    RestPointer();
    SettledShot(QStringLiteral("3-second"));
    Drag(centre, centre + down);
    RestPointer();
    const QImage apart = SettledShot(QStringLiteral("4-apart"));
    const QRect first = made.translated(up), second = made.translated(down);
    EXPECT_GT(DarkPixels(apart, first), 100) << "the first rectangle is not where it was dragged";
    EXPECT_GT(DarkPixels(apart, second), 100) << "the second rectangle is not where it was dragged";

    // The rubber band from the empty page above and left of both to below and right of both.
    Drag(first.topLeft() - QPoint(30, 30), second.bottomRight() + QPoint(30, 30));
    RestPointer();
    const QImage both = SettledShot(QStringLiteral("5-both-selected"));
    EXPECT_FALSE(Changed(apart, both, view).isEmpty()) << "the rubber band selected nothing";

    // Object > 對齊(&A)... opens the alignment dialog; 靠左 and OK line the second up with the first.
    KeyAndWaitChange(*main, "alt+o");
    Shot(QStringLiteral("6-object-menu"));
    SendKeys(QStringLiteral("a"));
    const std::optional<QString> dialog = WaitWindow(QStringLiteral("^物件對齊$"));
    ASSERT_TRUE(dialog) << "Object > 對齊 showed no alignment dialog";
    Settle();
    ClickIn(*dialog, kAlignLeftButton);
    Settle();
    Shot(QStringLiteral("7-align-dialog"));
    Key(*dialog, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^物件對齊$"))) << "the alignment dialog did not close";
    RestPointer();
    const QRect lined = second.translated(first.left() - second.left(), 0);
    QImage aligned;
    EXPECT_TRUE(WaitFor([&] {
        aligned = SettledShot(QStringLiteral("8-aligned"));
        return DarkPixels(aligned, lined) > 100 && DarkPixels(aligned, second.adjusted(second.width() / 2, 0, 0, 0)) < 10;
    })) << "the second rectangle was not moved under the first";

    // Ctrl+G makes one group of the two.
    Key(*main, "ctrl+g");
    Settle();
    RestPointer();
    SettledShot(QStringLiteral("9-grouped"));

    const QString saved = m_root.filePath(QStringLiteral("arranged.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";

    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";

    // Started again on the file, the rectangles stand one above the other.
    ASSERT_TRUE(StartOn(saved)) << "the program did not open the saved file";
    RestPointer();
    QImage again;
    EXPECT_TRUE(WaitFor([&] {
        again = SettledShot(QStringLiteral("10-reopened"));
        return DarkPixels(again, first) > 100 && DarkPixels(again, lined) > 100;
    })) << "the reopened window does not show both rectangles lined up";
    Stop(m_program);

    // The file: one group of two rectangles with equal left edges, the second lower.
    CDtpDocument doc;
    CDtpPage* page = ReadOnePage(doc, saved);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pGroup = dynamic_cast<CDrawGroup*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pGroup, nullptr) << "the page does not hold a group";
    ASSERT_EQ(pGroup->m_members.GetCount(), 2);
    auto* a = dynamic_cast<CDrawRect*>(static_cast<CDtpObj*>(pGroup->m_members.GetHead()));
    auto* b = dynamic_cast<CDrawRect*>(static_cast<CDtpObj*>(pGroup->m_members.GetTail()));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CRect ra = a->m_position, rb = b->m_position;
    ra.NormalizeRect();
    rb.NormalizeRect();
    EXPECT_EQ(ra.left, rb.left) << "the left edges are not lined up";
    EXPECT_GT(rb.top, ra.bottom) << "the second rectangle is not below the first";
    EXPECT_EQ(ra.Width(), 150);
    EXPECT_EQ(rb.Width(), 150);
    CRect bounds = ra;
    bounds.UnionRect(ra, rb);
    EXPECT_EQ(pGroup->m_position, bounds) << "the group's box is not its members' box";
}
