// The export commands in the real program on an X server of its own, each reached through
// File > 匯出 as a user would and the file named in the save dialog: a presentation as PDF, EPUB
// and all pages as JPG, a GIF banner as an animated GIF; a poster as a web site through File >
// 匯出 Html. Every written file is waited for and checked with the tools that read it (pdfinfo
// and qpdf, epubcheck, gifsicle, the pictures read back, headless Chromium's picture of the
// site); a poster's print options and page preview and a card's name-list editor reached from the
// same menu. Screenshots go to
// build/test-output/export-commands/.
#include "document/CDtpDocument.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr int kPresentation = 24;
// The pages' box colours (0xRRGGBB).
constexpr QRgb kColours[] = {0x3050C0, 0x40B040};

class ExportCommandsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("export-commands"), {"pdfinfo", "qpdf", "java", "gifsicle"}); }

    // The program started on a document of kind of two pages saved as name (w by h); its main
    // window, pictured as shot, or nullopt with a test failure saying why.
    std::optional<QString> StartOnTwoPages(const QString& name, int kind, int w, int h, const QString& shot)
    {
        const QString file = m_root.filePath(name);
        if (!SaveBoxPages(file, kind, w, h, {kColours[0], kColours[1]})) {
            ADD_FAILURE() << "could not save " << name.toStdString();
            return std::nullopt;
        }
        return StartOnPictured(file, shot);
    }
};

} // namespace

TEST_F(ExportCommandsDesktop, APresentationExportsAsPdfEpubAndPictures)
{
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("show.kvsx"), kPresentation, 1024, 768, QStringLiteral("0-presentation"));
    ASSERT_TRUE(main);
    const QString out = m_root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));

    // 匯出 > 全部頁面輸出JPG: a folder named after the file, a picture a page.
    const QString jpg = out + QStringLiteral("/pages.jpg");
    ASSERT_EQ(ExportThroughMenu(*main, 0, jpg, QStringLiteral("1-jpg-dialog")), QString());
    const QString pages = out + QStringLiteral("/pages");
    for (int i = 0; i < 2; ++i) {
        const QString picture = pages + QStringLiteral("/page%1.jpg").arg(i + 1);
        ASSERT_TRUE(WaitForFile(picture, m_waitMs)) << picture.toStdString();
        const QImage image(picture);
        ASSERT_FALSE(image.isNull()) << picture.toStdString();
        const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
        EXPECT_NEAR(qRed(middle), qRed(kColours[i]), 24) << picture.toStdString();
        EXPECT_NEAR(qGreen(middle), qGreen(kColours[i]), 24) << picture.toStdString();
        EXPECT_NEAR(qBlue(middle), qBlue(kColours[i]), 24) << picture.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pages + QStringLiteral("/page3.jpg")));

    // 匯出 > PDF (the animated GIF between them is greyed for a presentation).
    const QString pdf = out + QStringLiteral("/show.pdf");
    ASSERT_EQ(ExportThroughMenu(*main, 1, pdf, QStringLiteral("2-pdf-dialog")), QString());
    ASSERT_TRUE(WaitForFile(pdf, Scaled(120000))) << "no PDF was written";
    std::optional<QString> info;
    ASSERT_TRUE(WaitFor([&] { return PdfWritten(pdf) && (info = RunTool(QStringLiteral("pdfinfo"), {pdf})).has_value(); }));
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
    ASSERT_TRUE(count.hasMatch()) << info->toStdString();
    EXPECT_EQ(count.captured(1).toInt(), 2);
    const ToolRun check = Tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.ok()) << check.out.toStdString();

    // 匯出 > EPub: a book epubcheck finds no fault in.
    const QString epub = out + QStringLiteral("/show.epub");
    ASSERT_EQ(ExportThroughMenu(*main, 2, epub, QStringLiteral("3-epub-dialog")), QString());
    ASSERT_TRUE(WaitForFile(epub, Scaled(120000))) << "no EPUB was written";
    const QString checker = QStringLiteral("/usr/share/java/epubcheck.jar");
    if (QFileInfo::exists(checker)) {
        m_toolMs = 120000;
        const ToolRun book = Tool(QStringLiteral("java"), {QStringLiteral("-jar"), checker, epub});
        EXPECT_TRUE(book.ok()) << book.out.toStdString();
    }
    SettledShot(QStringLiteral("4-after-exports"));
}

TEST_F(ExportCommandsDesktop, ABannerExportsAsAnAnimatedGif)
{
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("banner.kvsx"), CDtpDocument::kindGifBanner, 400, 200, QStringLiteral("5-banner"));
    ASSERT_TRUE(main);

    // 匯出 > 動畫GIF, the first item a banner has (the pictures of all pages are a presentation's).
    const QString gif = m_root.filePath(QStringLiteral("banner.gif"));
    ASSERT_EQ(ExportThroughMenu(*main, 0, gif, QStringLiteral("6-gif-dialog")), QString());
    ASSERT_TRUE(WaitForFile(gif, Scaled(60000))) << "no GIF was written";
    const ToolRun info = Tool(QStringLiteral("gifsicle"), {QStringLiteral("--info"), gif});
    ASSERT_TRUE(info.ok()) << info.out.toStdString();
    const QRegularExpressionMatch frames = QRegularExpression(QStringLiteral("(\\d+) images")).match(info.out);
    ASSERT_TRUE(frames.hasMatch()) << info.out.toStdString();
    EXPECT_EQ(frames.captured(1).toInt(), 2) << info.out.toStdString();
}
TEST_F(ExportCommandsDesktop, APosterExportsAsAWebSiteThatABrowserShows)
{
    // The program opens the site with xdg-open: a stand-in on the PATH notes what it was given.
    const QString bin = m_root.filePath(QStringLiteral("bin"));
    const QString opened = m_root.filePath(QStringLiteral("opened.txt"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(opened).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    m_childEnv.insert(QStringLiteral("PATH"), bin + u':' + m_childEnv.value(QStringLiteral("PATH")));

    const std::optional<QString> main =
        StartOnTwoPages(QStringLiteral("poster.kvsx"), CDtpDocument::kindPoster, 827, 1169, QStringLiteral("6-poster"));
    ASSERT_TRUE(main);
    const QString site = m_root.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));

    // File > 匯出 Html.
    const std::optional<QString> dialog = OpenHtmlSettings(*main);
    ASSERT_TRUE(dialog) << "File > 匯出 Html showed no settings";
    ASSERT_TRUE(FillHtmlSettings(*dialog, site, QStringLiteral("7-html-settings"))) << "OK did not close the settings";

    const QString page1 = site + QStringLiteral("/page1.htm");
    ASSERT_TRUE(WaitForFile(page1, Scaled(60000))) << "no page was written";
    EXPECT_TRUE(WaitForFile(site + QStringLiteral("/page2.htm"), m_waitMs));
    EXPECT_TRUE(WaitForFile(site + QStringLiteral("/resource/page_1.gif"), m_waitMs));
    ASSERT_TRUE(WaitForFile(opened, m_waitMs)) << "the site was not opened";
    QFile note(opened);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(note.readAll()).trimmed(), QFileInfo(page1).absoluteFilePath());

    // What a browser shows of the first page: the first box's colour, drawn from page_1.gif.
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        return;
    const QString shot = QDir(m_shots).filePath(QStringLiteral("8-html-in-browser.png"));
    QFile::remove(shot);
    m_toolMs = 120000;
    Tool(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--window-size=900,1000"), QStringLiteral("--screenshot=") + shot,
                   QUrl::fromLocalFile(page1).toString()});
    const QImage seen(shot);
    ASSERT_FALSE(seen.isNull()) << "the browser took no picture";
    int box = 0;
    for (int y = 0; y < seen.height(); y += 4)
        for (int x = 0; x < seen.width(); x += 4) {
            const QRgb p = seen.pixel(x, y);
            box += std::abs(qRed(p) - qRed(kColours[0])) < 24 && std::abs(qGreen(p) - qGreen(kColours[0])) < 24 &&
                   std::abs(qBlue(p) - qBlue(kColours[0])) < 24;
        }
    EXPECT_GT(box, 1000) << "the browser does not show the first page's box";
}

// The poster's print options (the tile hint picture beside its note) and page preview from the
// File menu, and back from the preview.
TEST_F(ExportCommandsDesktop, APostersPrintOptionsAndPagePreviewFromTheFileMenu)
{
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("poster.kvsx"), CDtpDocument::kindPoster, 827, 1169, QStringLiteral("9-poster"));
    ASSERT_TRUE(main);

    // File > 列印選項(&O), the second item marked O.
    const std::optional<QString> options = MenuDialog(*main, "alt+f", {"o", "o", "Return"}, QStringLiteral("^列印選項$"));
    ASSERT_TRUE(options) << "File > 列印選項 showed no print options";
    ActivateWindow(*options);
    SettledShot(QStringLiteral("10-print-options"));
    Key(*options, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^列印選項$")));

    // File > 列印預視(&V): the preview takes the main window's place; its 關閉(&C) button brings
    // the page back.
    Settle();
    const QImage before = ScreenPicture();
    Key(*main, "alt+f");
    Settle();
    SendKeys(QStringLiteral("v"));
    const QImage preview = ShotChangedFrom(before, QStringLiteral("11-page-preview"));
    EXPECT_TRUE(Moved(before, preview, QRect(0, 90, 1280, 850))) << "the page preview did not show";
    Key(*main, "alt+c");
    const QImage back = ShotChangedFrom(preview, QStringLiteral("12-back-from-preview"));
    EXPECT_TRUE(Moved(preview, back, QRect(0, 90, 1280, 850))) << "關閉 did not leave the page preview";
}

// A greeting card's name-list editor from the File menu (the command is a card's, a business
// card's and an invitation's).
TEST_F(ExportCommandsDesktop, ACardsNameListEditorFromTheFileMenu)
{
    const std::optional<QString> main = StartOnTwoPages(QStringLiteral("card.kvsx"), CDtpDocument::kindGreetingCard,
                                                        827, 1169, QStringLiteral("13-card"));
    ASSERT_TRUE(main);
    // File > 編輯欄位代換檔(&E), the first item marked E.
    const std::optional<QString> names = MenuDialog(*main, "alt+f", {"e", "Return"}, QStringLiteral("^欄位編輯$"));
    ASSERT_TRUE(names) << "File > 編輯欄位代換檔 showed no name-list editor";
    ActivateWindow(*names);
    SettledShot(QStringLiteral("14-name-list-editor"));
    Key(*names, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^欄位編輯$")));
}
