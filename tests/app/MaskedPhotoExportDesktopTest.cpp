// A photo whose background was removed, on a poster page in the real program, exported as a
// user would: as an HTML e-card through File > 匯出 Html (its page pictured as a GIF) and as a
// PNG picture through File > 另存新檔. The removed part shows the page's white in both, as on the
// screen, not black, and the two pictures agree on the photo. Screenshots and both pictures go to
// build/test-output/masked-photo-export/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "adapters/imaging/KitBitmap.h"
#include "pictures/CImage.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The poster's page and where the photo lies on it, in page units; the photo is the halves
// picture (navy left, red right), its navy half removed by its mask.
constexpr QSize kPage(827, 1169);
const QRect kPhoto(QPoint(100, 100), QPoint(699, 399));
const QRect kRemoved(QPoint(130, 130), QPoint(370, 370));
const QRect kKept(QPoint(430, 130), QPoint(670, 370));

bool White(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }

// area (page units) on a picture of the whole page.
QRect OnPicture(const QImage& picture, const QRect& area)
{
    const auto x = [&](int units) { return picture.width() * units / kPage.width(); };
    const auto y = [&](int units) { return picture.height() * units / kPage.height(); };
    return QRect(QPoint(x(area.left()), y(area.top())), QPoint(x(area.right()), y(area.bottom())));
}

// The largest difference of any channel between two pictures of the whole page over a grid of
// points of area (page units), each picture read at its own scale.
int LargestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int v = area.top(); v <= area.bottom(); v += 8)
        for (int u = area.left(); u <= area.right(); u += 8) {
            const QRgb p = a.pixel(a.width() * u / kPage.width(), a.height() * v / kPage.height());
            const QRgb q = b.pixel(b.width() * u / kPage.width(), b.height() * v / kPage.height());
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class MaskedPhotoExportDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("masked-photo-export")); }

    // Saves at path a poster holding the halves picture at kPhoto, its navy half removed.
    bool SavePosterWithMaskedPhoto(const QString& path)
    {
        const QString photo = WriteHalves();
        if (photo.isEmpty())
            return false;
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindPoster;
        auto* page = velmet::test::AddBlankPage(doc, kPage.width(), kPage.height());
        auto* image = new CDrawImage(CRect(kPhoto.left(), kPhoto.top(), kPhoto.right() + 1, kPhoto.bottom() + 1), FALSE, 0);
        image->m_pDocument = &doc;
        image->m_strFileName = CString(photo);
        image->m_nSourceKind = 3;
        image->m_strCategory = CString(u"IMPORT");
        page->AddObject(image);
        // A second page, as an e-card has; the HTML export writes a picture of each.
        velmet::test::AddBlankPage(doc, kPage.width(), kPage.height());
        // The first page starts the document's one entry, which the HTML export takes.
        page->SetDiaryEntryStart(TRUE);
        if (!image->ReloadSource() || !image->GetSource())
            return false;
        // What 去背 leaves: the mask keeps the red half and takes the navy half away.
        KitBitmap mask;
        mask.image = QImage(240, 120, QImage::Format_ARGB32);
        mask.image.fill(Qt::transparent);
        for (int y = 0; y < 120; ++y)
            for (int x = 120; x < 240; ++x)
                mask.image.setPixel(x, y, qRgba(255, 255, 255, 255));
        mask.nBitsPerPixel = 32;
        mask.bAlpha = true;
        image->GetSource()->SetMask(&mask);
        return doc.OnSaveDocument(CString(path));
    }

    // A picture written at path once it reads whole, kept beside the screenshots; null with a
    // failure when none comes.
    QImage WrittenPicture(const QString& path)
    {
        QImage picture;
        if (!WaitFor([&] { return !(picture = QImage(path)).isNull(); }, Scaled(120000))) {
            ADD_FAILURE() << "no picture was written to " << path.toStdString();
            return QImage();
        }
        const QString kept = QDir(m_shots).filePath(QFileInfo(path).fileName());
        QFile::remove(kept);
        QFile::copy(path, kept);
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    // Checks a picture of the whole page: the removed half white, the kept half red.
    static void ExpectRemovedWhiteKeptRed(const QImage& picture, const char* what)
    {
        SCOPED_TRACE(what);
        const QRect removed = OnPicture(picture, kRemoved);
        const QRect kept = OnPicture(picture, kKept);
        ASSERT_FALSE(removed.isEmpty());
        const int area = removed.width() * removed.height();
        EXPECT_GE(MatchingPixels(picture, removed, White), area * 98 / 100)
            << "the removed part is not the page's white (" << what << ")";
        EXPECT_EQ(MatchingPixels(picture, removed, Dark), 0) << "the removed part shows dark pixels (" << what << ")";
        EXPECT_GE(MatchingPixels(picture, kept, Red), kept.width() * kept.height() * 95 / 100)
            << "the kept part is not the photo's red (" << what << ")";
    }
};

} // namespace

TEST_F(MaskedPhotoExportDesktop, TheRemovedBackgroundIsWhiteInTheHtmlPagePictureAsInThePngExport)
{
    // The program opens the written site with xdg-open: a stand-in on the PATH that does nothing.
    const QString bin = m_root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    m_childEnv.insert(QStringLiteral("PATH"), bin + u':' + m_childEnv.value(QStringLiteral("PATH")));
    const QString poster = m_root.filePath(QStringLiteral("docs/photo.kvsx"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(poster).absolutePath()));
    ASSERT_TRUE(SavePosterWithMaskedPhoto(poster));
    const std::optional<QString> main = StartOnPictured(poster, QStringLiteral("0-poster"));
    ASSERT_TRUE(main) << "the program did not open the poster";

    // The screen: the red half on the white page, no navy.
    RestPointer();
    const QImage screen = SettledShot(QStringLiteral("1-screen"));
    const QRect view(100, 100, screen.width() - 140, screen.height() - 160);
    EXPECT_GT(MatchingPixels(screen, view, Red), 5000);
    EXPECT_EQ(MatchingPixels(screen, view, Navy), 0);

    // File > 匯出 Html into a folder of the test's.
    const QString site = m_root.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    const std::optional<QString> dialog = OpenHtmlSettings(*main);
    ASSERT_TRUE(dialog) << "File > 匯出 Html showed no settings";
    ASSERT_TRUE(FillHtmlSettings(*dialog, site, QStringLiteral("2-html-settings"))) << "OK did not close the settings";
    ASSERT_TRUE(WaitForFile(site + QStringLiteral("/page1.htm"), Scaled(60000))) << "no page was written";
    const QString gifFile = site + QStringLiteral("/resource/page_1.gif");
    const QImage gif = WrittenPicture(gifFile);
    ASSERT_FALSE(gif.isNull());
    EXPECT_NEAR(gif.width() * kPage.height() / kPage.width(), gif.height(), 2) << "the page picture is not the whole page";
    // Every frame of the page picture (the page's animations play in it), each kept for a look.
    QList<QImage> frames;
    {
        QImageReader reader(gifFile);
        for (QImage frame; reader.read(&frame);) {
            frames << frame.convertToFormat(QImage::Format_RGB32);
            KeepShot(frames.back(), QStringLiteral("page_1-frame%1").arg(frames.size()));
        }
    }
    ASSERT_FALSE(frames.isEmpty());

    // File > 另存新檔 (the first item of letter A) as a PNG picture of the page.
    RestPointer();
    Settle();
    const QString png = m_root.filePath(QStringLiteral("out/photo.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(png).absolutePath()));
    const std::optional<QString> save = MenuDialog(*main, "alt+f", {"a", "Return"}, QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(save) << "File > 另存新檔 showed no save dialog";
    ActivateWindow(*save);
    Settle();
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(png);
    Shot(QStringLiteral("3-save-as-png"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    const QImage picture = WrittenPicture(png);
    ASSERT_FALSE(picture.isNull());

    ExpectRemovedWhiteKeptRed(picture, "the PNG export");
    for (const QImage& frame : frames) {
        SCOPED_TRACE(frames.indexOf(frame) + 1);
        ExpectRemovedWhiteKeptRed(frame, "the HTML page's GIF");
        // The two pictures agree on the photo, the GIF's palette allowed for.
        EXPECT_LE(LargestDifference(frame, picture, kRemoved), 24)
            << "the GIF and the PNG differ where the background was removed";
        EXPECT_LE(LargestDifference(frame, picture, kKept), 48) << "the GIF and the PNG differ on the photo";
    }
    RestPointer();
    SettledShot(QStringLiteral("4-after-exports"));
}
