// The backdrop picker and the theme chooser in the real program on an X server of its own,
// opened from the menus as a user would: Insert > 背景 shows the shipped backdrops, a click on
// one and 確定 put it on the blank poster's page; View > 更換主畫面 lists both shipped skins,
// choosing 海洋 writes it as the current skin and the workspace behind the page takes its
// colour. Screenshots go to build/test-output/theme-pickers/; with VELMET_WRITE_GOLDEN=1 also to
// docs/screens/.
#include "framework/dialog/DialogTemplate.h"
#include "framework/profile/ProfileFile.h"
#include "resources/ThemeDialogs.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sand and sea of the beach backdrop, and any strongly coloured pixel.
bool Coloured(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
    const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo > 40;
}

int ColouredPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            n += Coloured(image.pixel(x, y)) ? 1 : 0;
    return n;
}

class ThemePickersDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("theme-pickers")); }

    // The user's skin settings file the program made (outside the program folder).
    QString UserSkinIni() const
    {
        QDirIterator it(m_root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().compare(QStringLiteral("skin.ini"), Qt::CaseInsensitive) == 0 &&
                !path.startsWith(m_prog) && QFileInfo(path).dir().dirName().compare(QStringLiteral("skin"), Qt::CaseInsensitive) != 0 &&
                !QFileInfo(path).dir().path().contains(QStringLiteral("/skin/"), Qt::CaseInsensitive))
                return path;
        }
        return QString();
    }
};

} // namespace

TEST_F(ThemePickersDesktop, BackdropFromTheInsertMenuAndThemeFromTheViewMenu)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("1-blank"));
    const int colouredBefore = ColouredPixels(blank, view);

    // 加入 > 背景(&B)...
    KeyAndWaitChange(*main, "alt+i");
    SendKeys(QStringLiteral("b"));
    Settle();
    SendKeys(QStringLiteral("Return"));
    const std::optional<QString> picker = WaitWindow(QStringLiteral("^背景$"));
    ASSERT_TRUE(picker) << "Insert > 背景 showed no backdrop picker";
    Settle();
    // Row 7 of the list: the third column's second row (columns of 114, rows of 115 pixels from
    // the list's corner at 38, 38).
    ClickIn(*picker, QPoint(38 + 2 * 114 + 57, 38 + 115 + 57));
    const QImage pickerShot = SettledShot(QStringLiteral("2-backdrop-picker"));
    Keep(pickerShot, QStringLiteral("backdrop-picker"));
    ClickIn(*picker, QPoint(290, 431));  // 確定
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^背景$"))) << "確定 did not close the picker";
    RestPointer();
    QImage placed;
    EXPECT_TRUE(WaitFor([&] {
        placed = SettledShot(QStringLiteral("3-backdrop-placed"));
        return ColouredPixels(placed, view) > colouredBefore + 20000;
    })) << "no backdrop appeared on the page";
    Keep(placed, QStringLiteral("backdrop-on-page"));

    // 顯示 > 更換主畫面(&C)...
    const QString ini = UserSkinIni();
    ASSERT_FALSE(ini.isEmpty()) << "no user skin.ini";
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(), ini, 255)
                  .toUpper(),
              QStringLiteral("CLASSIC"));
    KeyAndWaitChange(*main, "alt+v");
    SendKeys(QStringLiteral("c"));
    std::optional<QString> chooser = WaitWindow(QStringLiteral("^更換主畫面$"));
    ASSERT_TRUE(chooser) << "View > 更換主畫面 showed no theme chooser";
    Settle();
    // The second entry (海洋): list at 22, 19 dialog units, columns of 118 pixels.
    const CRect list = SkinSelectDialogTemplate().MapRect(CRect(22, 19, 22 + 206, 19 + 105));
    ClickIn(*chooser, QPoint(list.left + 118 + 59, list.top + 57));
    const QImage chooserShot = SettledShot(QStringLiteral("4-theme-chooser"));
    Keep(chooserShot, QStringLiteral("theme-chooser"));
    const CRect ok = SkinSelectDialogTemplate().MapRect(CRect(76, 142, 126, 156));
    ClickIn(*chooser, QPoint(ok.left + 30, ok.top + 11));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^更換主畫面$"))) << "確定 did not close the chooser";
    EXPECT_TRUE(WaitFor([&] {
        return GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(), ini, 255)
                   .toUpper() == QStringLiteral("OCEAN");
    })) << "the chosen theme was not written";
    RestPointer();
    // The workspace right of the page takes the new skin's tile.
    const QRect workspace(1000, 200, 200, 600);
    auto average = [&](const QImage& image) {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (int y = workspace.top(); y <= workspace.bottom(); y += 3)
            for (int x = workspace.left(); x <= workspace.right(); x += 3) {
                const QRgb c = image.pixel(x, y);
                r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
            }
        return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
    };
    const QColor before = average(placed);
    QImage after;
    EXPECT_TRUE(WaitFor([&] {
        after = SettledShot(QStringLiteral("5-ocean"));
        const QColor now = average(after);
        return std::abs(now.red() - before.red()) + std::abs(now.green() - before.green()) +
                   std::abs(now.blue() - before.blue()) >
               12;
    })) << "the workspace did not change with the theme";
    // The sea's workspace stays a cool blue-green, never brown.
    const QColor ocean = average(after);
    EXPECT_GT(ocean.blue(), ocean.red() + 10) << ocean.name().toStdString();
    EXPECT_GT(ocean.green(), ocean.red() + 10) << ocean.name().toStdString();
    Keep(after, QStringLiteral("theme-ocean-workspace"));
}
