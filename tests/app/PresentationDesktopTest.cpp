// The presentation in the real program on an X server of its own: a three-page poster (each page
// a box of its own colour) played full screen from the main toolbar's 簡報播放 button, the next
// and the previous page shown by key, a pen stroke drawn after choosing the pen in the bar's
// tool menu, a pointer chosen in the pointer picker, and Esc back to a main window that takes
// commands again. Screenshots go to build/test-output/presentation/.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The pages' box colours as the screen shows them (0xRRGGBB); none of them is the pen's red,
// the star pointer's yellow or a colour of the bar's buttons.
constexpr QRgb kNavy = 0x3050C0, kGreen = 0x40B040, kOrange = 0xFF8000;
constexpr QRgb kPenRed = 0xFF0000, kStarYellow = 0xFFDC28;
// The picture buttons' faces: enabled and disabled.
constexpr QRgb kButtonFace = 0x586EA0, kButtonFaceDisabled = 0x505056;

bool SaveThreePages(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    doc.m_nPageWidth = 827;
    doc.m_nPageHeight = 1169;
    for (const QRgb colour : {kNavy, kGreen, kOrange}) {
        auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
        const CRect rc(100, 100, 727, 1069);
        auto* pShape = new CDrawRect(rc);
        pShape->m_fill = FillBlock{0, RGB(qRed(colour), qGreen(colour), qBlue(colour)), 0, 0, 1110};
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
    }
    return doc.OnSaveDocument(CString(path));
}

class PresentationDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("presentation")); }

    // The screen once a box of colour fills most of the letterboxed page.
    bool WaitPage(QRgb colour, const QString& name, QImage* pShot = nullptr)
    {
        QImage shot;
        const bool shown = WaitFor([&] {
            shot = SettledShot(name);
            const QRect box = ColourBox(shot, colour, kScreen);
            // A page of 1024 pixels' height: the box is some 830 pixels high.
            return box.height() > 700 && box.width() > 450;
        });
        if (pShot)
            *pShot = shot;
        return shown;
    }

    const QRect kScreen{0, 0, 1280, 1024};
    const QRect kBar{0, 1024 - 45, 1280, 45};
};

} // namespace

TEST_F(PresentationDesktop, PlaysThePosterFullScreenWithPenPointerAndEsc)
{
    const QString file = m_root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SaveThreePages(file));
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the poster";
    RestPointer();

    // 簡報播放, the main toolbar's last button: the first page fills the screen's height on black.
    ClickIn(*main, ToolbarButton(21));
    QImage first;
    ASSERT_TRUE(WaitPage(kNavy, QStringLiteral("1-first-page"), &first)) << "the presentation did not show page 1";
    const QRect navy = ColourBox(first, kNavy, kScreen);
    EXPECT_EQ(first.pixel(5, 400) & 0xFFFFFF, 0u) << "the letterbox's sides are not black";
    EXPECT_NEAR(navy.center().x(), 640, 4) << "the page is not in the middle of the screen";
    Keep(first, QStringLiteral("presentation-page"));

    // Next by key, then back: the pictures differ as the pages do.
    SendKeys(QStringLiteral("Right"));
    QImage second;
    ASSERT_TRUE(WaitPage(kGreen, QStringLiteral("2-second-page"), &second)) << "Right did not show page 2";
    EXPECT_TRUE(ColourBox(second, kNavy, kScreen).isEmpty());
    EXPECT_FALSE(Changed(first, second, kScreen).isEmpty());
    SendKeys(QStringLiteral("Left"));
    ASSERT_TRUE(WaitPage(kNavy, QStringLiteral("3-back-to-first")));

    // The bar: on page 1 "previous" is greyed. The dialog units of the bar follow from where its
    // left edge lies (template x 20, the picture's face 2 pixels in).
    QImage bar = SettledShot(QStringLiteral("4-bar"));
    const QRect prev = ColourBox(bar, kButtonFaceDisabled, kBar);
    ASSERT_FALSE(prev.isEmpty()) << "no greyed previous button on the bar";
    EXPECT_FALSE(ColourBox(bar, kButtonFace, kBar).isEmpty()) << "no enabled next button on the bar";
    const double unit = double(prev.left() - 2) / 20.0;
    ASSERT_GT(unit, 0.5);
    auto barPoint = [&](int du) { return QPoint(int(du * unit), kBar.top() + 16); };

    // The tool menu (template x 160 to 204) opens above its button; its second item is the pen.
    const QImage beforeMenu = SettledShot(QStringLiteral("4-before-tool-menu"));
    MoveTo(barPoint(182));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QRect aboveBar(0, 0, 1280, kBar.top());
    const QImage menu = ShotChangedFrom(beforeMenu, QStringLiteral("5-tool-menu"), aboveBar);
    ASSERT_FALSE(Changed(beforeMenu, menu, aboveBar).isEmpty()) << "the tool menu did not open above the bar";
    SendKeys(QStringLiteral("Down"));
    SendKeys(QStringLiteral("Down"));
    SendKeys(QStringLiteral("Return"));
    // The menu closes: the page shows whole again.
    ASSERT_TRUE(WaitFor([&] { return Changed(beforeMenu, SettledShot(QStringLiteral("5-menu-closed")), aboveBar).isEmpty(); }))
        << "the tool menu did not close";
    // A stroke across the page.
    const QPoint from(navy.left() + 60, navy.top() + 100), to(navy.right() - 60, navy.top() + 300);
    Drag(from, to);
    RestPointer();
    QImage stroke;
    EXPECT_TRUE(WaitFor([&] {
        stroke = SettledShot(QStringLiteral("6-pen-stroke"));
        return ColourBox(stroke, kPenRed, navy).width() > (to.x() - from.x()) / 2;
    })) << "the pen stroke does not show";
    Keep(stroke, QStringLiteral("presentation-pen"));

    // The pointer picker (template x 250 to 284) opens above its button with the program's
    // pointers in rows of five; the star is taken and shows on the pointer button.
    MoveTo(barPoint(267));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QImage picker = ShotChangedFrom(stroke, QStringLiteral("7-pointer-picker"), aboveBar);
    const QRect star = ColourBox(picker, kStarYellow, aboveBar);
    ASSERT_GT(star.width(), 20) << "the pointer picker did not open with the whole star";
    Keep(picker, QStringLiteral("presentation-pointer-picker"));
    MoveTo(star.center());
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        const QImage after = SettledShot(QStringLiteral("8-pointer-chosen"));
        // The popup is gone and the pointer button carries the star.
        return !ColourBox(after, kStarYellow, kBar).isEmpty() && ColourBox(after, kStarYellow, aboveBar).isEmpty();
    })) << "the chosen pointer does not show on its button";

    // Esc: the main window is back and takes commands (Insert > Text opens its dialog).
    SendKeys(QStringLiteral("Escape"));
    // The letterbox's black sides give way to the main window.
    EXPECT_TRUE(WaitFor([&] { return (SettledShot(QStringLiteral("9-after-esc")).pixel(5, 400) & 0xFFFFFF) != 0u; }))
        << "Esc did not end the presentation";
    const std::optional<QString> text = OpenTextDialog(*main);
    ASSERT_TRUE(text) << "the main window takes no commands after the presentation";
    Key(*text, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^文字$")));
}
