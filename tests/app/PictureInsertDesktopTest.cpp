// Inserting a picture file in the real program on an X server of its own, driven with xdotool as
// a user would: Insert > 影像檔 and the picture-file dialog put a picture on a blank poster, the
// picture is dragged elsewhere, the document saved, the program left and started again on the
// file. The reopened window shows the picture where it was dragged, and the file holds it as a
// picture file. Screenshots go to build/test-output/picture-insert/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every pixel of the navy picture counts as dark, the page around it does not.
int NavyPixels(const QImage& image, const QRect& area) { return DesktopEditor::MatchingPixels(image, area, DesktopEditor::Navy); }

QRect NavyBox(const QImage& image, const QRect& area) { return DesktopEditor::MatchingBox(image, area, DesktopEditor::Navy); }

class PictureInsertDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("picture-insert")); }

    // A blank poster with the file inserted through Insert > 影像檔, waited for on the page (navy
    // pixels); shots named from prefix. The main window's id, the shot and the picture's box.
    void InsertOnBlankPoster(const QString& file, const QString& prefix, QString* pMain, QImage* pShot, QRect* pPlaced)
    {
        const std::optional<QString> main = NewBlankDocument();
        ASSERT_TRUE(main) << "no main window with a blank document";
        *pMain = *main;
        RestPointer();
        const QRect view(100, 100, 1080, 850);
        const QImage blank = SettledShot(prefix + QStringLiteral("1-blank"));
        ASSERT_EQ(NavyPixels(blank, view), 0);
        ASSERT_NO_FATAL_FAILURE(InsertPictureFile(*main, file, prefix + QStringLiteral("2-insert-menu"),
                                                  prefix + QStringLiteral("3-file-dialog")));
        ASSERT_TRUE(WaitFor([&] {
            *pShot = SettledShot(prefix + QStringLiteral("4-inserted"));
            *pPlaced = NavyBox(*pShot, view);
            return NavyPixels(*pShot, view) > 2000;
        })) << "no picture appeared on the page";
    }

    // The one picture of the saved document's one page; null (with a failure) when it is not so.
    static CDrawImage* OnlyPicture(CDtpDocument& doc, const QString& saved)
    {
        CDtpPage* page = ReadOnePage(doc, saved);
        EXPECT_NE(page, nullptr);
        if (!page || page->m_objects.GetCount() != 1) {
            ADD_FAILURE() << "the page does not hold one object";
            return nullptr;
        }
        auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
        EXPECT_NE(pPicture, nullptr) << "the page does not hold a picture";
        return pPicture;
    }

    // Insert > 影像檔(&I)... (the second item with the letter I in the pop-up), the file typed into
    // the picture-file dialog and taken; the menu and the dialog shot under the names given.
    void InsertPictureFile(const QString& main, const QString& file, const QString& menuShot, const QString& dialogShot)
    {
        KeyAndWaitChange(main, "alt+i");
        SendKeys(QStringLiteral("i"));
        Settle();
        SendKeys(QStringLiteral("i"));
        Settle();
        Shot(menuShot);
        SendKeys(QStringLiteral("Return"));
        const std::optional<QString> dialog = WaitWindow(QStringLiteral("^開啟舊檔$"));
        ASSERT_TRUE(dialog) << "Insert > 影像檔 showed no picture-file dialog";
        Settle();
        ActivateWindow(*dialog);
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), file});
        Shot(dialogShot);
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$"))) << "the picture-file dialog did not close";
        RestPointer();
    }
};

} // namespace

TEST_F(PictureInsertDesktop, InsertPictureFileMoveSaveAndReopen)
{
    // A navy picture twice as wide as high, with a white cross to tell it is the file's.
    const QString picture = m_root.filePath(QStringLiteral("navy.png"));
    QImage navy(240, 120, QImage::Format_RGB32);
    navy.fill(QColor(0, 0, 128));
    for (int i = 0; i < 240; ++i)
        navy.setPixel(i, 60, qRgb(255, 255, 255));
    for (int i = 0; i < 120; ++i)
        navy.setPixel(120, i, qRgb(255, 255, 255));
    ASSERT_TRUE(navy.save(picture, "PNG"));

    QString mainId;
    QImage inserted;
    QRect placed;
    ASSERT_NO_FATAL_FAILURE(InsertOnBlankPoster(picture, QString(), &mainId, &inserted, &placed));
    const std::optional<QString> main = mainId;
    // In the file's proportions (the selection handles may add a few pixels).
    EXPECT_NEAR(double(placed.width()) / placed.height(), 2.0, 0.25);

    // Dragged down and right by its middle.
    const QPoint by(180, 140);
    Drag(placed.center() + QPoint(placed.width() / 4, placed.height() / 4),
         placed.center() + QPoint(placed.width() / 4, placed.height() / 4) + by);
    RestPointer();
    const QRect moved = placed.translated(by);
    QImage after;
    EXPECT_TRUE(WaitFor([&] {
        after = SettledShot(QStringLiteral("5-moved"));
        return NavyPixels(after, moved.adjusted(4, 4, -4, -4)) > 2000 &&
               NavyPixels(after, placed.adjusted(4, 4, -4, -4)) < NavyPixels(inserted, placed) / 2;
    })) << "the picture did not follow the drag";

    const QString saved = m_root.filePath(QStringLiteral("picture.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";

    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";

    // Started again on the file, the picture stands where it was dragged.
    ASSERT_TRUE(StartOn(saved)) << "the program did not open the saved file";
    RestPointer();
    QImage again;
    EXPECT_TRUE(WaitFor([&] {
        again = SettledShot(QStringLiteral("6-reopened"));
        return NavyPixels(again, moved.adjusted(4, 4, -4, -4)) > 2000;
    })) << "the reopened window does not show the picture where it was moved";
    EXPECT_LT(NavyPixels(again, placed.adjusted(4, 4, -4, -4)), NavyPixels(inserted, placed) / 2);
    Stop(m_program);

    // The file: one picture of the file, a picture file in the file's proportions.
    CDtpDocument doc;
    CDrawImage* pPicture = OnlyPicture(doc, saved);
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->m_nSourceKind, 3);
    EXPECT_EQ(QString(pPicture->m_strFileName), picture);
    EXPECT_NE(pPicture->GetSource(), nullptr);
    CRect r = pPicture->m_position;
    r.NormalizeRect();
    EXPECT_NEAR(double(r.Width()) / r.Height(), 2.0, 0.05);
}

// A 24-megapixel camera photo through Insert > 影像檔: the program decodes only what the page
// shows, so the photo is on the page as soon as the dialog closes, in its proportions, and the
// saved document keeps the photo's own size for it.
TEST_F(PictureInsertDesktop, InsertLargePhoto)
{
    // 6000 x 4000 navy with a white grid, as a JPEG the way a camera writes it.
    const QString photo = m_root.filePath(QStringLiteral("camera.jpg"));
    {
        QImage image(6000, 4000, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 128));
        for (int y = 0; y < 4000; y += 500)
            for (int x = 0; x < 6000; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
        for (int x = 0; x < 6000; x += 500)
            for (int y = 0; y < 4000; ++y)
                image.setPixel(x, y, qRgb(255, 255, 255));
        ASSERT_TRUE(image.save(photo, "JPEG", 90));
    }

    QString mainId;
    QImage inserted;
    QRect placed;
    ASSERT_NO_FATAL_FAILURE(InsertOnBlankPoster(photo, QStringLiteral("large-"), &mainId, &inserted, &placed));
    const std::optional<QString> main = mainId;
    EXPECT_NEAR(double(placed.width()) / placed.height(), 1.5, 0.2);

    const QString saved = m_root.filePath(QStringLiteral("photo.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";
    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";

    CDtpDocument doc;
    CDrawImage* pPicture = OnlyPicture(doc, saved);
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(QString(pPicture->m_strFileName), photo);
    ASSERT_NE(pPicture->GetSource(), nullptr);
    EXPECT_EQ(pPicture->GetSource()->GetWidth(), 6000);
    EXPECT_EQ(pPicture->GetSource()->GetHeight(), 4000);
}
