// The commands that hand the document to programs outside it, in the real program on an X server
// of its own, driven with xdotool as a user would: File > 匯出 > 幻燈片 starts the slideshow
// player from the program folder on the first page's picture, File > 儲存為手機圖片 saves the
// page at the size chosen in its save dialog, and the 播放 button of the HTML settings plays a
// MIDI tune through the synthesiser on the PATH. Stand-ins for the player and the synthesiser
// note what they were given. Screenshots go to build/test-output/companion-programs/.
#include "document/CDtpDocument.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"
#include "ScreenGrab.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The two pages' box colours (0xRRGGBB).
constexpr QRgb kColours[] = {0x3050C0, 0x40B040};

// The HTML settings of a document other than an e-diary (229 x 176 dialog units once the
// template column has gone): the music path field and the 播放 button (22 pixels high from its
// top).
constexpr QSize kHtmlUnits(229, 176);
constexpr QPoint kMusicPath(87, 25);
constexpr QPoint kPlayButton(191, 38);

// The smallest MIDI file: its header and one empty track.
const QByteArray kTune = QByteArray::fromHex("4d546864000000060000000100604d54726b0000000400ff2f00");

class CompanionProgramsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("companion-programs")); }

    // An executable shell script at path that writes its arguments, one a line, to note.
    static bool WriteRecorder(const QString& path, const QString& note)
    {
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\nmv '%1.part' '%1'\n").arg(note).toUtf8());
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // The lines of a text file (a recorder's, or the program's list in CR LF lines).
    static QStringList Lines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    }

    // The program started on a poster of two pages (827 x 1169); its main window.
    std::optional<QString> StartOnTwoPages(const QString& shot)
    {
        const QString file = m_root.filePath(QStringLiteral("poster.kvsx"));
        if (!SaveBoxPages(file, CDtpDocument::kindPoster, 827, 1169, {kColours[0], kColours[1]})) {
            ADD_FAILURE() << "could not save the poster";
            return std::nullopt;
        }
        return StartOnPictured(file, shot);
    }
};

} // namespace

TEST_F(CompanionProgramsDesktop, TheSlideshowStartsThePlayerOnTheFirstPagesPicture)
{
    const QString noted = m_root.filePath(QStringLiteral("slideshow-argument.txt"));
    ASSERT_TRUE(WriteRecorder(m_prog + QStringLiteral("/SlideRun.exe"), noted));
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("1-poster"));
    ASSERT_TRUE(main);

    // File > 匯出, counted up from the menu's bottom as ExportThroughMenu counts (結束, 分享到,
    // 設成螢幕保護程式, 匯出, and one more where the menu style counts the recent-files line),
    // then 幻燈片(&W) in its submenu. A count that lands elsewhere opens no submenu: W then
    // chooses nothing in the next menu, and Escape closes it.
    for (const int ups : {4, 5}) {
        if (!KeyAndWaitChange(*main, "alt+f"))
            continue;
        for (int i = 0; i < ups; ++i)
            SendKeys(QStringLiteral("Up"));
        SendKeys(QStringLiteral("Right"));
        Settle();
        Shot(QStringLiteral("2-export-menu-%1").arg(ups));
        SendKeys(QStringLiteral("w"));
        if (WaitFor([&] { return QFileInfo::exists(noted); }, 10000))
            break;
        SendKeys(QStringLiteral("Escape"));
        SendKeys(QStringLiteral("Escape"));
    }
    ASSERT_TRUE(WaitForFile(noted, m_waitMs)) << "the slideshow player was not started";
    SettledShot(QStringLiteral("3-after-slideshow"));

    // The player was given one argument: the first page's picture, a JPEG of its box colour.
    const QStringList arguments = Lines(noted);
    ASSERT_EQ(arguments.size(), 1) << arguments.join(u' ').toStdString();
    const QFileInfo first(arguments.first());
    EXPECT_TRUE(first.isAbsolute());
    EXPECT_EQ(first.fileName(), QStringLiteral("VM80001.jpg"));
    EXPECT_EQ(first.dir().dirName(), QStringLiteral("MySlideShow"));
    const QImage picture(first.filePath());
    ASSERT_FALSE(picture.isNull()) << first.filePath().toStdString();
    const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
    EXPECT_NEAR(qRed(middle), qRed(kColours[0]), 24);
    EXPECT_NEAR(qGreen(middle), qGreen(kColours[0]), 24);
    EXPECT_NEAR(qBlue(middle), qBlue(kColours[0]), 24);
    EXPECT_TRUE(QFileInfo::exists(first.dir().filePath(QStringLiteral("VM80002.jpg"))));

    // The list beside it names both pictures in page order.
    const QStringList list = Lines(FindWrittenFile(QStringLiteral("SlideRun.lst")));
    ASSERT_GE(list.size(), 3) << "no picture list";
    EXPECT_EQ(list.first(), QStringLiteral("~Olvenar"));
    EXPECT_EQ(list.at(1), u'!' + first.filePath());
    EXPECT_EQ(list.filter(QStringLiteral("!")).size(), 2) << list.join(u'|').toStdString();
}

TEST_F(CompanionProgramsDesktop, APhonePictureIsSavedAtTheSizeChosenInItsDialog)
{
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("4-poster"));
    ASSERT_TRUE(main);

    // File > 儲存為手機圖片(&M)...: the save dialog with the screen sizes below its file list.
    const std::optional<QString> dialog = MenuDialog(*main, "alt+f", {"m"}, QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(dialog) << "File > 儲存為手機圖片 showed no save dialog";
    ActivateWindow(*dialog);
    SettledShot(QStringLiteral("5-phone-dialog"));
    const QString path = m_root.filePath(QStringLiteral("phone.png"));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(path);
    Shot(QStringLiteral("6-phone-named"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^另存新檔$"))) << "the save dialog did not close";
    ASSERT_TRUE(WaitForFile(path, m_waitMs)) << "no phone picture was written";

    // The first size, 176 x 220: the portrait page fitted into it keeping its proportions.
    QImage picture;
    ASSERT_TRUE(WaitFor([&] { return !(picture = QImage(path)).isNull(); })) << "the picture does not read";
    EXPECT_EQ(picture.size(), QSize(156, 220));
    const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
    EXPECT_NEAR(qBlue(middle), qBlue(kColours[0]), 24);
    EXPECT_NEAR(qRed(middle), qRed(kColours[0]), 24);
}

TEST_F(CompanionProgramsDesktop, ThePlayButtonPlaysAMidiTuneThroughTheSynthesiser)
{
    // The synthesisers the program looks for on the PATH: stand-ins that note their arguments.
    const QString bin = m_root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString noted = m_root.filePath(QStringLiteral("synthesiser-arguments.txt"));
    for (const char* synthesiser : {"timidity", "fluidsynth"})
        ASSERT_TRUE(WriteRecorder(bin + u'/' + QLatin1String(synthesiser), noted));
    m_childEnv.insert(QStringLiteral("PATH"), bin + u':' + m_childEnv.value(QStringLiteral("PATH")));
    const QString tune = m_root.filePath(QStringLiteral("tune.mid"));
    {
        QFile file(tune);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTune);
    }
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("7-poster"));
    ASSERT_TRUE(main);

    // File > 匯出 Html: from the menu's bottom 結束, 分享到, 設成螢幕保護程式, 匯出, 匯出 Html
    // (one more where the recent-files line is counted).
    std::optional<QString> dialog = MenuDialog(*main, "alt+f", {"Up", "Up", "Up", "Up", "Up", "Return"}, QStringLiteral("^Html 設定$"));
    if (!dialog)
        dialog = MenuDialog(*main, "alt+f", {"Up", "Up", "Up", "Up", "Up", "Up", "Return"}, QStringLiteral("^Html 設定$"));
    ASSERT_TRUE(dialog) << "File > 匯出 Html showed no settings";
    ActivateWindow(*dialog);
    const QImage opened = SettledShot(QStringLiteral("8-html-settings"));

    // The tune's path typed into the music field lights the play button; a click plays it.
    ClickIn(*dialog, InDialog(*dialog, kMusicPath, kHtmlUnits));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(tune);
    ShotChangedFrom(opened, QStringLiteral("9-tune-typed"));
    // The play button in a picture of the dialog window alone.
    const QRect button(InDialog(*dialog, kPlayButton - QPoint(24, 0), kHtmlUnits) + QPoint(6, 3),
                       InDialog(*dialog, kPlayButton + QPoint(24, 0), kHtmlUnits) + QPoint(-6, 19));
    const auto windowPicture = [&] { return ScreenGrab(m_display, dialog->toUInt()).Picture(); };
    const QImage before = windowPicture();
    ClickIn(*dialog, InDialog(*dialog, kPlayButton, kHtmlUnits) + QPoint(0, 11));
    ASSERT_TRUE(WaitForFile(noted, m_waitMs)) << "播放 started no synthesiser";
    const QStringList arguments = Lines(noted);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.last(), tune) << arguments.join(u' ').toStdString();
    // The button now reads 停止: its caption differs from 播放 before the click.
    EXPECT_TRUE(WaitFor([&] { return Moved(before, windowPicture(), button); })) << "the play button did not change";
    SettledShot(QStringLiteral("10-playing"));
    Key(*dialog, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^Html 設定$"))) << "Escape did not close the settings";
}
