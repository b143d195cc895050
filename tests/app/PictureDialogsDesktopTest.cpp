// The picture dialogs in the real program on an X server of its own, driven with xdotool as a
// user would: a two-colour picture inserted on a blank poster, then Object > 圖像 > 明暗/對比調整,
// 濾鏡 and 圖片裁切/遮罩 each change it on the page, and Edit > 復原 after each brings the picture
// back. A heart chosen in 圖片裁切/遮罩 on a wide crop keeps its shape in the dialog and on the
// page, and after that dialog and 去背 close the page keeps no frame or handle of the picture's
// earlier place; Edit > 復原 after 去背 brings the heart back. Screenshots go to build/test-output/picture-dialogs/.
#include "support/MaskProportion.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

bool Picture(QRgb c) { return DesktopEditor::Navy(c) || DesktopEditor::Red(c); }

// The mean of the three channels over area, 0 to 255.
double MeanLevel(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            sum += qRed(c) + qGreen(c) + qBlue(c);
        }
    return r.isEmpty() ? 0 : sum / (3.0 * r.width() * r.height());
}

// The dialogs' sizes in dialog units and the places the user types into or clicks. The skinned
// OK buttons are 22 pixels high from their template's top.
constexpr QSize kBrightnessUnits(240, 114);
constexpr QRect kBrightnessPreview(7, 7, 100, 100);
constexpr QPoint kBrightnessEdit(208, 14);
constexpr QPoint kBrightnessOk(152, 93);
constexpr QSize kFilterUnits(391, 222);
constexpr QPoint kFilterList(7, 7);
constexpr int kFilterListSide = 185;
constexpr QPoint kFilterOk(301, 200);
constexpr QSize kCropUnits(316, 286);
constexpr QRect kCropDisplay(7, 7, 144, 122);
constexpr QRect kCropResult(165, 7, 144, 122);
constexpr QPoint kCropMaskList(7, 136);
// The mask list's cells are 49 pixels square, filled down its columns: the heart is the third.
constexpr int kMaskCell = 49;
constexpr int kHeartRow = 2;
constexpr QSize kTouchUnits(318, 238);
constexpr QPoint kTouchLeftHalf(64, 100);
constexpr QPoint kTouchErase(262, 25);
constexpr QPoint kTouchOk(229, 220);
constexpr QPoint kCropOk(224, 266);
constexpr QPoint kButtonMiddle(0, 11);

class PictureDialogsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("picture-dialogs")); }

    // Object > 圖像 (third item from the end, reached upwards) > the item of letter; the dialog
    // whose name matches pattern.
    std::optional<QString> PictureDialog(const QString& main, const char* letter, const QString& pattern)
    {
        std::optional<QString> dialog = MenuDialog(main, "alt+o", {"Up", "Up", "Up", "Right", letter}, pattern);
        if (!dialog)
            dialog = MenuDialog(main, "alt+o", {"Up", "Up", "Right", letter}, pattern);
        if (dialog)
            Settle();
        return dialog;
    }

    // The page once the dialog named pattern has closed and done() holds of the settled
    // screen, pictured as shot.
    QImage PageOnceClosed(const QString& pattern, const QString& shot, const std::function<bool(const QImage&)>& done)
    {
        EXPECT_TRUE(WaitWindowGone(pattern)) << "OK did not close " << pattern.toStdString();
        RestPointer();
        QImage page;
        EXPECT_TRUE(WaitFor([&] { return done(page = SettledShot(shot)); })) << shot.toStdString();
        return page;
    }

    // Edit > 復原 on window main; true once the page shows the inserted picture's colours as
    // they were (pictured as shot). The picture is then taken with a click again.
    bool UndoFromMenu(const QString& main, const QString& shot)
    {
        KeyAndWaitChange(main, "alt+e");
        SendKeys(QStringLiteral("u"));
        RestPointer();
        const bool back = WaitFor([&] {
            const QImage page = SettledShot(shot);
            return std::abs(MatchingPixels(page, m_view, Navy) - m_navy) < m_navy / 10
                   && std::abs(MatchingPixels(page, m_view, Red) - m_red) < m_red / 10;
        });
        MoveTo(m_placed.center());
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        RestPointer();
        return back;
    }

    // A part of dialog given in dialog units, on the screen.
    QRect OnScreen(const QString& dialog, const QRect& part, QSize units) const
    {
        auto g = WindowGeometry(dialog);
        const QPoint origin(g[QStringLiteral("X")], g[QStringLiteral("Y")]);
        return QRect(origin + InDialog(dialog, part.topLeft(), units),
                     origin + InDialog(dialog, part.bottomRight() + QPoint(1, 1), units) - QPoint(1, 1));
    }

    // The page's own white within the view, less its outline.
    QRect PageBox(const QImage& shot) const
    {
        return ColourBox(shot, 0xFFFFFF, m_view).adjusted(2, 2, -2, -2);
    }
    // The pixels of the page that are neither white nor within keep: what the page shows
    // besides the picture.
    static int MarksOutside(const QImage& shot, const QRect& page, const QRect& keep)
    {
        int n = 0;
        for (int y = page.top(); y <= page.bottom(); ++y)
            for (int x = page.left(); x <= page.right(); ++x)
                if (!keep.contains(x, y) && (shot.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                    ++n;
        return n;
    }
    static double Proportion(const QRect& r) { return r.height() > 0 ? double(r.width()) / r.height() : 0; }

    const QRect m_view{100, 100, 1080, 850};
    QRect m_placed;
    int m_navy = 0;
    int m_red = 0;
};

} // namespace

TEST_F(PictureDialogsDesktop, EachDialogChangesThePictureAndUndoBringsItBack)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage inserted = InsertHalves(*main, m_view);
    ASSERT_FALSE(inserted.isNull());
    m_navy = MatchingPixels(inserted, m_view, Navy);
    m_red = MatchingPixels(inserted, m_view, Red);
    m_placed = MatchingBox(inserted, m_view, Picture);
    // Inside the picture, away from its selection handles.
    const QRect inner = m_placed.adjusted(8, 8, -8, -8);

    // (a) 明暗/對比調整: 60 typed into the brightness box brightens the dialog's preview a
    // moment later and, with OK, the page's picture.
    std::optional<QString> dialog = PictureDialog(*main, "b", QStringLiteral("^明暗/對比調整$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 明暗/對比調整 showed no dialog";
    const QImage plain = SettledShot(QStringLiteral("2-brightness"));
    const QRect preview = MatchingBox(plain, OnScreen(*dialog, kBrightnessPreview, kBrightnessUnits), Picture);
    ASSERT_GT(preview.width(), 20) << "no picture in the dialog's preview";
    ClickIn(*dialog, InDialog(*dialog, kBrightnessEdit, kBrightnessUnits));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("60"));
    const double previewLevel = MeanLevel(plain, preview);
    EXPECT_TRUE(WaitFor([&] { return MeanLevel(Shot(QStringLiteral("3-brightness-typed")), preview) > previewLevel + 30; }))
        << "the preview did not brighten";
    ClickIn(*dialog, InDialog(*dialog, kBrightnessOk, kBrightnessUnits) + kButtonMiddle);
    const double level = MeanLevel(inserted, inner);
    PageOnceClosed(QStringLiteral("^明暗/對比調整$"), QStringLiteral("4-brighter"),
                   [&](const QImage& page) { return MeanLevel(page, inner) > level + 30; });
    ASSERT_TRUE(UndoFromMenu(*main, QStringLiteral("5-brightness-undone"))) << "Undo did not bring the picture back";

    // (b) 濾鏡: the gallery's third thumbnail, 點畫, dabs the picture with other colours.
    dialog = PictureDialog(*main, "s", QStringLiteral("^濾鏡$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 濾鏡 showed no dialog";
    Shot(QStringLiteral("6-filters"));
    const QPoint cell = kFilterList + QPoint(kFilterListSide * 5 / 6, kFilterListSide / 6);
    ClickIn(*dialog, InDialog(*dialog, cell, kFilterUnits));
    SettledShot(QStringLiteral("7-filter-chosen"));
    ClickIn(*dialog, InDialog(*dialog, kFilterOk, kFilterUnits) + kButtonMiddle);
    const int plainPixels = MatchingPixels(inserted, inner, Picture);
    PageOnceClosed(QStringLiteral("^濾鏡$"), QStringLiteral("8-filtered"), [&](const QImage& page) {
        return MatchingPixels(page, inner, Picture) < plainPixels * 9 / 10;
    });
    ASSERT_TRUE(UndoFromMenu(*main, QStringLiteral("9-filter-undone"))) << "Undo did not bring the picture back";

    // (c) 圖片裁切/遮罩: the crop rectangle's bottom-right corner dragged to the picture's
    // middle; the page shows the navy half alone.
    dialog = PictureDialog(*main, "m", QStringLiteral("^圖片裁切與遮罩設定$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 圖片裁切/遮罩 showed no dialog";
    const QImage crop = SettledShot(QStringLiteral("10-crop"));
    const QRect display = OnScreen(*dialog, kCropDisplay, kCropUnits);
    const QRect whole = MatchingBox(crop, display, Picture);
    ASSERT_GT(whole.width(), 40) << "no picture in the crop box";
    Drag(whole.bottomRight(), QPoint(whole.center().x(), whole.bottom()));
    RestPointer();
    Shot(QStringLiteral("11-cropped"));
    ClickIn(*dialog, InDialog(*dialog, kCropOk, kCropUnits) + kButtonMiddle);
    PageOnceClosed(QStringLiteral("^圖片裁切與遮罩設定$"), QStringLiteral("12-cropped-page"), [&](const QImage& page) {
        return MatchingPixels(page, m_view, Red) < m_red / 20 && MatchingPixels(page, m_view, Navy) > m_navy / 2;
    });

    // (d) Edit > 復原 brings the whole picture back.
    EXPECT_TRUE(UndoFromMenu(*main, QStringLiteral("13-crop-undone"))) << "Undo did not bring the picture back";
    Stop(m_program);
}

TEST_F(PictureDialogsDesktop, AHeartOnAWideCropKeepsItsShapeAndNoFrameIsLeftBehind)
{
    const double heart = velmet::test::MaskProportion(m_prog + QStringLiteral("/FRAME/HEART.MSK"));
    ASSERT_GT(heart, 0.5) << "no heart mask in the program folder";
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage inserted = InsertHalves(*main, m_view);
    ASSERT_FALSE(inserted.isNull());
    m_placed = MatchingBox(inserted, m_view, Picture);
    m_navy = MatchingPixels(inserted, m_view, Navy);

    // 圖片裁切/遮罩: the heart from the mask list, then the crop's top-left corner dragged down
    // to a third of the picture's height: a band three times as wide as it is high.
    std::optional<QString> dialog = PictureDialog(*main, "m", QStringLiteral("^圖片裁切與遮罩設定$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 圖片裁切/遮罩 showed no dialog";
    const QImage opened = SettledShot(QStringLiteral("heart-1-dialog"));
    const QRect display = OnScreen(*dialog, kCropDisplay, kCropUnits);
    const QRect whole = MatchingBox(opened, display, Picture);
    ASSERT_GT(whole.width(), 40) << "no picture in the crop box";
    const QPoint list = InDialog(*dialog, kCropMaskList, kCropUnits);
    ClickIn(*dialog, list + QPoint(1 + kMaskCell / 2, 1 + kHeartRow * kMaskCell + kMaskCell / 2));
    Settle();
    Drag(whole.topLeft(), QPoint(whole.left(), whole.top() + whole.height() / 3));
    RestPointer();
    const QImage wide = SettledShot(QStringLiteral("heart-2-wide-crop"));
    const QRect result = MatchingBox(wide, OnScreen(*dialog, kCropResult, kCropUnits), Picture);
    ASSERT_GT(result.height(), 20) << "no picture in the result box";
    EXPECT_NEAR(Proportion(result), heart, 0.2)
        << "the heart in the result box is " << result.width() << " x " << result.height();

    // OK: the page shows the same heart; once the picture is no longer selected, nothing of its
    // earlier place (its handles, its frame, its picture) is left on the page.
    ClickIn(*dialog, InDialog(*dialog, kCropOk, kCropUnits) + kButtonMiddle);
    QRect shown;
    const QImage cropped = PageOnceClosed(QStringLiteral("^圖片裁切與遮罩設定$"), QStringLiteral("heart-3-page"),
                                          [&](const QImage& page) {
                                              shown = MatchingBox(page, m_view, Picture);
                                              return shown.height() > 20 && shown.height() < m_placed.height();
                                          });
    EXPECT_NEAR(Proportion(shown), heart, 0.2) << "the heart on the page is " << shown.width() << " x " << shown.height();
    const QRect page = PageBox(cropped);
    ASSERT_TRUE(page.contains(m_placed.adjusted(-10, -10, 10, 10))) << "the picture is not on the page's white";
    const QPoint empty(page.left() + 20, page.bottom() - 20);
    MoveTo(empty);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    const QImage deselected = SettledShot(QStringLiteral("heart-4-deselected"));
    // The heart's soft edge blends into the white around it.
    EXPECT_EQ(MarksOutside(deselected, page, shown.adjusted(-4, -4, 4, 4)), 0)
        << "the page keeps marks beside the cropped heart";

    // 去背 on the cropped picture: a click on its navy part with the colour tool, the erase
    // button and OK; the page again keeps nothing beside the picture.
    MoveTo(shown.center());
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    dialog = PictureDialog(*main, "t", QStringLiteral("^去背$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 去背 showed no dialog";
    Shot(QStringLiteral("heart-5-removal"));
    // The selection's outline runs until the erase ends it: the screen settles only after it.
    EXPECT_TRUE(ClickInUntilChanged(*dialog, InDialog(*dialog, kTouchLeftHalf, kTouchUnits))) << "the click selected nothing";
    ClickIn(*dialog, InDialog(*dialog, kTouchErase, kTouchUnits) + QPoint(9, 9));
    Settle();
    Shot(QStringLiteral("heart-6-erased"));
    ClickIn(*dialog, InDialog(*dialog, kTouchOk, kTouchUnits) + QPoint(0, 11));
    const int navyBefore = MatchingPixels(deselected, m_view, Navy);
    const QImage removed = PageOnceClosed(QStringLiteral("^去背$"), QStringLiteral("heart-7-removed"), [&](const QImage& p) {
        return MatchingPixels(p, m_view, Navy) < navyBefore / 2;
    });
    // 去背 takes the place of the crop and the mask: what is left of the picture shows.
    const QRect left = shown | MatchingBox(removed, m_view, Picture);
    MoveTo(empty);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    RestPointer();
    const QImage clean = SettledShot(QStringLiteral("heart-8-deselected"));
    EXPECT_EQ(MarksOutside(clean, page, left.adjusted(-4, -4, 4, 4)), 0)
        << "the page keeps marks beside the picture after 去背";

    // Edit > 復原 brings back the whole heart, navy half and all, in its place.
    KeyAndWaitChange(*main, "alt+e");
    SendKeys(QStringLiteral("u"));
    RestPointer();
    QImage undone;
    EXPECT_TRUE(WaitFor([&] {
        undone = SettledShot(QStringLiteral("heart-9-undone"));
        return std::abs(MatchingPixels(undone, m_view, Navy) - navyBefore) < navyBefore / 10 + 10;
    })) << "Undo did not bring the heart's navy half back";
    const QRect back = MatchingBox(undone, m_view, Picture);
    EXPECT_TRUE(shown.adjusted(-4, -4, 4, 4).contains(back)) << "after Undo the picture shows beyond its heart";
    EXPECT_NEAR(Proportion(back), heart, 0.2) << "after Undo the heart is " << back.width() << " x " << back.height();
    Stop(m_program);
}
