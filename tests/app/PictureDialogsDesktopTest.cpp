// The picture dialogs in the real program on an X server of its own, driven with xdotool as a
// user would: a two-colour picture inserted on a blank poster, then Object > 圖像 > 明暗/對比調整,
// 濾鏡 and 圖片裁切/遮罩 each change it on the page, and Edit > 復原 after each brings the picture
// back. Screenshots go to build/test-output/picture-dialogs/.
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
