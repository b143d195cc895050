// The dialogs of an object on the page in the real program on an X server of its own, driven
// with xdotool as a user would: a picture's 圖像效果 (turned grey on the page), 動畫設定 and
// 超連結 (both kept in the saved file); a rectangle's 物件屬性 given a pattern from its list
// and the pattern's colour from the colour button's palette (the page shows both); and
// 頁面 > 刪除目前頁面 on the second page answered 是, which leaves the first alone; a month
// grid's 月曆屬性, opened again by a double click, turning its lunar dates over.
// Screenshots go to build/test-output/object-dialogs/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "resources/AnimationDialogs.h"
#include "resources/CalendarDialogs.h"
#include "resources/ColourEffectDialogs.h"
#include "resources/DocumentDialogs.h"
#include "resources/PreviewDialogs.h"
#include "framework/dialog/DialogTemplate.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

bool Picture(QRgb c) { return DesktopEditor::Navy(c) || DesktopEditor::Red(c); }

// Grey or black: the three channels within a few steps of one another, darker than the page.
bool Grey(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
    const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo < 12 && hi < 235;
}

// The page tab 第 2 頁 on the screen, right of 第 1 頁 under the view.
constexpr QPoint kSecondPageTab(128, 984);

bool PureBlue(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) > 215; }

class ObjectDialogsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("object-dialogs")); }

    // Object > 圖像 (third item from the end, reached upwards) > the item of letter; the dialog
    // whose name matches pattern, once it has settled.
    std::optional<QString> PictureDialog(const QString& main, const char* letter, const QString& pattern)
    {
        std::optional<QString> dialog = MenuDialog(main, "alt+o", {"Up", "Up", "Up", "Right", letter}, pattern);
        if (dialog) {
            ActivateWindow(*dialog);
            Settle();
        }
        return dialog;
    }

    const QRect m_view{100, 100, 1080, 850};
};

} // namespace

TEST_F(ObjectDialogsDesktop, APicturesEffectsAnimationAndLinkTakeHoldAndAreSaved)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage inserted = InsertHalves(*main, m_view);
    ASSERT_FALSE(inserted.isNull());
    const QRect placed = MatchingBox(inserted, m_view, Picture);
    const QRect inner = placed.adjusted(8, 8, -8, -8);

    // (a) 圖像效果: 轉成單色 and 確定 turn the picture grey on the page.
    std::optional<QString> dialog = PictureDialog(*main, "n", QStringLiteral("^圖像效果$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 圖像效果 showed no dialog";
    const DialogTemplate& effects = ImageEffectsDialogTemplate();
    const QImage opened = SettledShot(QStringLiteral("2-effects"));
    ClickIn(*dialog, ControlMiddle(effects, QRect(149, 8, 20, 10)));
    const QImage ticked = ShotChangedFrom(opened, QStringLiteral("3-effects-monochrome"), WindowArea(*dialog));
    EXPECT_TRUE(Moved(opened, ticked, WindowArea(*dialog))) << "轉成單色 changed nothing in the dialog";
    ClickIn(*dialog, SkinnedButtonMiddle(effects, QRect(208, 174, 50, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^圖像效果$"))) << "確定 did not close 圖像效果";
    RestPointer();
    QImage grey;
    EXPECT_TRUE(WaitFor([&] {
        grey = SettledShot(QStringLiteral("4-grey-picture"));
        return MatchingPixels(grey, inner, Picture) < 50 && MatchingPixels(grey, inner, Grey) > inner.width() * inner.height() / 2;
    })) << "the picture on the page did not turn grey";

    // (b) 動畫設定: the kind list's next item, 上下位移, and 確定; the preview plays it.
    dialog = PictureDialog(*main, "a", QStringLiteral("^動畫設定$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 動畫設定 showed no dialog";
    const DialogTemplate& animation = ImageEffectDialogTemplate();
    const QImage still = SettledShot(QStringLiteral("5-animation"));
    ClickIn(*dialog, ControlMiddle(animation, QRect(140, 20, 110, 12)));
    Settle();
    Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    const QRect preview = ControlOnScreen(*dialog, animation, QRect(7, 7, 124, 128));
    // The preview moves the picture up and down: two pictures of it differ.
    QImage before = Shot(QStringLiteral("6-animation-chosen"));
    EXPECT_TRUE(WaitFor([&] {
        const QImage now = ScreenPicture();
        const bool moved = Moved(before, now, preview);
        before = now;
        return moved;
    })) << "the preview does not play the chosen animation";
    EXPECT_TRUE(Moved(still, before, preview));
    ClickIn(*dialog, SkinnedButtonMiddle(animation, QRect(140, 120, 50, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^動畫設定$"))) << "確定 did not close 動畫設定";

    // (c) 超連結 (Object > 超連結(&W)): an address typed over "http://" and 確定.
    dialog = MenuDialog(*main, "alt+o", {"w"}, QStringLiteral("^設定超連結$"));
    ASSERT_TRUE(dialog) << "Object > 超連結 showed no dialog";
    ActivateWindow(*dialog);
    Settle();
    const QString address = QStringLiteral("http://example.org/velmet/card.html");
    ClickIn(*dialog, ControlMiddle(HyperlinkDialogTemplate(), QRect(38, 10, 180, 12)));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(address);
    SettledShot(QStringLiteral("7-hyperlink"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^設定超連結$"))) << "確定 did not close 設定超連結";

    // The saved file keeps the animation and the link with the picture.
    const QString saved = m_root.filePath(QStringLiteral("effects.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";
    Stop(m_program);
    CDtpDocument doc;
    CDtpPage* page = ReadOnePage(doc, saved);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* picture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(picture, nullptr) << "the page holds no picture";
    EXPECT_EQ(picture->m_effect.m_nKind, 1) << "the animation kind was not kept";
    EXPECT_EQ(picture->m_effect.m_fSeconds, 1.f);
    EXPECT_EQ(picture->m_effect.m_nRepeat, -1);
    EXPECT_EQ(QString(picture->m_strHyperlink), address);
}

TEST_F(ObjectDialogsDesktop, AShapeTakesAPatternAndItsColourFromThePickers)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not show";
    RestPointer();
    const std::optional<QString> shapes = OpenShapeBox(*box);
    ASSERT_TRUE(shapes) << "the shape tool box did not show";
    const QImage blank = SettledShot(QStringLiteral("1-blank"));
    ClickIn(*shapes, BoxButton(0));
    RestPointer();
    const QImage drawn = SettledShot(QStringLiteral("2-rectangle"));
    const QRect made = Changed(blank, drawn, m_view);
    ASSERT_FALSE(made.isEmpty()) << "the rectangle button put nothing on the page";
    const QRect inside = made.adjusted(12, 12, -12, -12);
    ASSERT_EQ(MatchingPixels(drawn, inside, PureBlue), 0);

    // Object > 網底/邊線(&P) on the selected rectangle: 物件屬性.
    std::optional<QString> dialog = MenuDialog(*main, "alt+o", {"p"}, QStringLiteral("^物件屬性$"));
    ASSERT_TRUE(dialog) << "Object > 網底/邊線 showed no 物件屬性";
    ActivateWindow(*dialog);
    const QRect area = WindowArea(*dialog);
    const QImage opened = SettledShot(QStringLiteral("3-properties"));
    const DialogTemplate& t = GraphPropertyDialogTemplate();

    // The pattern list (44-pixel columns of 30-pixel rows, filled down the columns): the
    // second column's second cell, a dense pattern.
    const CRect list = t.MapRect(CRect(14, 18, 150, 102));
    ClickIn(*dialog, QPoint(list.left + 44 + 22, list.top + 30 + 15));
    const QImage patterned = ShotChangedFrom(opened, QStringLiteral("4-pattern-chosen"), area);
    EXPECT_TRUE(Moved(opened, patterned, area)) << "the pattern list took no click";

    // 網色: the colour button opens its palette right below it; its pure blue cell.
    const QRect button = ControlOnScreen(*dialog, t, QRect(42, 107, 36, 14));
    ClickIn(*dialog, button.center() - area.topLeft());
    const QImage palette = ShotChangedFrom(patterned, QStringLiteral("5-palette"));
    const QRect below(button.left() - 40, button.top(), 400, 300);
    const QRect blue = MatchingBox(palette, below, PureBlue);
    ASSERT_GT(blue.width(), 4) << "no palette with a blue cell below the colour button";
    MoveTo(blue.center());
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QImage chosen = ShotChangedFrom(palette, QStringLiteral("6-blue-chosen"));
    const QRect sampleOnScreen = ControlOnScreen(*dialog, t, QRect(174, 76, 115, 82));
    EXPECT_GT(MatchingPixels(chosen, sampleOnScreen, PureBlue), 100) << "the sample does not show the blue pattern";

    // 確定: the rectangle on the page shows the blue pattern.
    ClickIn(*dialog, SkinnedButtonMiddle(t, QRect(108, 174, 40, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^物件屬性$"))) << "確定 did not close 物件屬性";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        return MatchingPixels(SettledShot(QStringLiteral("7-blue-pattern")), inside, PureBlue) > inside.width() * inside.height() / 50;
    })) << "the rectangle did not take the blue pattern";
}

TEST_F(ObjectDialogsDesktop, DeletingThePresentationsSecondPageLeavesTheFirst)
{
    const QRgb colours[] = {0x3050C0, 0x40B040};
    const QString file = m_root.filePath(QStringLiteral("show.kvsx"));
    ASSERT_TRUE(SaveBoxPages(file, 24, 1024, 768, {colours[0], colours[1]}));
    const std::optional<QString> main = StartOnPictured(file, QStringLiteral("8-presentation"));
    ASSERT_TRUE(main);
    QImage first;
    ASSERT_TRUE(WaitFor([&] {
        first = SettledShot(QStringLiteral("8-first-page"));
        return ColourBox(first, colours[0], m_view).width() > 100;
    })) << "the first page's box does not show";

    // The first page starts the page index and stays; the tab 第 2 頁 below the view shows the
    // second.
    MoveTo(kSecondPageTab);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    EXPECT_TRUE(WaitFor([&] { return ColourBox(SettledShot(QStringLiteral("9-second-page")), colours[1], m_view).width() > 100; }))
        << "the second page's tab did not show it";

    // 頁面 > 刪除目前頁面(&D) asks first; 是 deletes the page shown.
    KeyAndWaitChange(*main, "alt+p");
    SendKeys(QStringLiteral("d"));
    const std::optional<QString> ask = WaitWindow(QStringLiteral("^彩箋坊 Vellumetry$"));
    ASSERT_TRUE(ask) << "頁面 > 刪除目前頁面 asked nothing";
    ActivateWindow(*ask);
    SettledShot(QStringLiteral("10-delete-asked"));
    SendKeys(QStringLiteral("y"));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^彩箋坊 Vellumetry$"))) << "是 did not close the question";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        const QImage after = SettledShot(QStringLiteral("11-page-deleted"));
        return ColourBox(after, colours[1], m_view).isEmpty() && ColourBox(after, colours[0], m_view).width() > 100;
    })) << "the first page does not show in the deleted one's place";

    // Saved, the document holds the first page alone.
    Key(*main, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        return doc.OnOpenDocument(CString(file)) && doc.GetPageCount() == 1;
    })) << "the saved document does not hold one page";
}

TEST_F(ObjectDialogsDesktop, AMonthGridsPropertiesTurnItsLunarDatesOver)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("11-blank"));

    // 加入 > 一般月曆(&C), the fourth item marked C: the year and month as offered, then the
    // new grid's 月曆屬性 as it stands.
    const std::optional<QString> offered = MenuDialog(*main, "alt+i", {"c", "c", "c", "c", "Return"}, QStringLiteral("^月曆$"));
    ASSERT_TRUE(offered) << "Insert > 一般月曆 asked for no year and month";
    ActivateWindow(*offered);
    Settle();
    ClickIn(*offered, SkinnedButtonMiddle(CalendarYearMonthDialogTemplate(), QRect(75, 148, 50, 14)));
    const DialogTemplate& t = CalendarStyleDialogTemplate();
    std::optional<QString> style = WaitWindow(QStringLiteral("^月曆屬性$"));
    ASSERT_TRUE(style) << "the new month grid opened no 月曆屬性";
    ActivateWindow(*style);
    SettledShot(QStringLiteral("12-calendar-properties"));
    ClickIn(*style, SkinnedButtonMiddle(t, QRect(215, 192, 50, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^月曆屬性$"))) << "確定 did not close 月曆屬性";
    RestPointer();
    const QImage first = SettledShot(QStringLiteral("13-month-grid"));
    const QRect grid = Changed(blank, first, m_view);
    ASSERT_GT(grid.width(), 100) << "no month grid on the page";

    // A double click on the grid opens 月曆屬性 again; 農曆 turned over shows in its preview
    // and, with 確定, on the page.
    MoveTo(grid.center());
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    style = WaitWindow(QStringLiteral("^月曆屬性$"));
    ASSERT_TRUE(style) << "a double click on the grid opened no 月曆屬性";
    ActivateWindow(*style);
    const QImage opened = SettledShot(QStringLiteral("14-calendar-properties-again"));
    const QRect preview = ControlOnScreen(*style, t, QRect(7, 7, 180, 138));
    ClickIn(*style, ControlMiddle(t, QRect(144, 160, 40, 10)));
    const QImage turned = ShotChangedFrom(opened, QStringLiteral("15-lunar-turned"), preview);
    EXPECT_TRUE(Moved(opened, turned, preview)) << "the preview did not change with 農曆";
    ClickIn(*style, SkinnedButtonMiddle(t, QRect(215, 192, 50, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^月曆屬性$"))) << "確定 did not close 月曆屬性";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] { return Moved(first, SettledShot(QStringLiteral("16-lunar-on-page")), grid); }))
        << "the grid on the page did not change with 農曆";
}
