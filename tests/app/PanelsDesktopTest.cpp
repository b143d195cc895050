// The page and object panels in the real program on an X server of its own: a poster of three
// pages, each with one shape of its own colour, opened from the command line; View > 頁面控制項
// shows the page panel, whose tree is walked with the arrow keys to show the second and third
// page and back; View > 物件控制項 shows the object panel, and a click on its first row selects
// the shape in the view (its handles appear). Screenshots go to build/test-output/panels/.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The pages' fill colours as the screen shows them (0xRRGGBB).
constexpr QRgb kOrange = 0xFF8000, kGreen = 0x40B040, kBlue = 0x40A0E0;

bool SaveThreePages(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    const struct {
        UINT shape;
        COLORREF fill;
    } shapes[] = {{SHAPE_STAR, RGB(0xFF, 0x80, 0x00)}, {SHAPE_ELLIPSE, RGB(0x40, 0xB0, 0x40)},
                  {SHAPE_RECTANGLE, RGB(0x40, 0xA0, 0xE0)}};
    for (const auto& s : shapes) {
        auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
        const CRect rc(260, 260, 560, 560);
        auto* pShape = new CDrawRect(rc, s.shape, 16, 16, 0.25f);
        pShape->m_fill = FillBlock{0, s.fill, 0, 0, 1110};
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
    }
    return doc.OnSaveDocument(CString(path));
}

class PanelsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("panels")); }

    // True once the view shows the colour and none of the others.
    bool Shows(QRgb colour, const QString& shot)
    {
        const QRect view(100, 100, 1080, 850);
        return WaitFor([&] {
            const QImage screen = SettledShot(shot);
            for (QRgb c : {kOrange, kGreen, kBlue}) {
                if (ColourBox(screen, c, view).isEmpty() == (c == colour))
                    return false;
            }
            return true;
        });
    }
};

} // namespace

TEST_F(PanelsDesktop, PagePanelTurnsPagesAndObjectPanelSelects)
{
    const QString file = m_root.filePath(QStringLiteral("pages.kvsx"));
    ASSERT_TRUE(SaveThreePages(file));
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the document";
    RestPointer();
    ASSERT_TRUE(Shows(kOrange, QStringLiteral("1-first-page"))) << "the first page does not show its star";

    // View > 頁面控制項 shows the page panel.
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("p"));
    const std::optional<QString> pages = WaitWindow(QStringLiteral("^頁面控制項$"));
    ASSERT_TRUE(pages) << "View > 頁面控制項 showed no page panel";
    RestPointer();
    SettledShot(QStringLiteral("2-page-panel"));

    // Down in the tree shows the second page, again the third; Up Up goes back to the first.
    Key(*pages, "Down");
    EXPECT_TRUE(Shows(kGreen, QStringLiteral("3-second-page"))) << "the page panel did not show the second page";
    Key(*pages, "Down");
    EXPECT_TRUE(Shows(kBlue, QStringLiteral("4-third-page"))) << "the page panel did not show the third page";
    Key(*pages, "Up");
    Key(*pages, "Up");
    ASSERT_TRUE(Shows(kOrange, QStringLiteral("5-back-to-first"))) << "the page panel did not go back to the first page";

    // View > 物件控制項 shows the object panel; a click on its first row selects the star.
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("o"));
    const std::optional<QString> objects = WaitWindow(QStringLiteral("^物件控制$"));
    ASSERT_TRUE(objects) << "View > 物件控制項 showed no object panel";
    RestPointer();
    const QImage before = SettledShot(QStringLiteral("6-object-panel"));
    const QRect star = ColourBox(before, kOrange, QRect(100, 100, 1080, 850));
    ASSERT_FALSE(star.isEmpty());
    ClickIn(*objects, QPoint(90, 46));
    RestPointer();
    const QImage after = SettledShot(QStringLiteral("7-row-selected"));
    EXPECT_FALSE(Changed(before, after, star.adjusted(-40, -40, 40, 40)).isEmpty())
        << "a click on the panel's row did not select the star in the view";
}
