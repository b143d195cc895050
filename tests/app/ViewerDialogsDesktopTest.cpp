// The dialogs that show rather than edit, and the QR card, in the real program on an X server of
// its own, driven with xdotool as a user would: Help > 關於 with the product's name; View >
// 預覽頁面 showing the page's picture (and the preview files written); a business card's
// Insert > 名片 MeCard, whose preview draws the code and whose 確定 saves it as a PNG that is put
// on the page; and a document holding an OLE object without its picture, whose placeholder is
// drawn and whose double click says the object cannot be opened here. Screenshots go to
// build/test-output/viewer-dialogs/.
#include "document/CDtpDocument.h"
#include "framework/dialog/DialogTemplate.h"
#include "resources/AppDialogs.h"
#include "resources/PreviewDialogs.h"
#include "resources/QrCardDialogs.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// The page's box colour (0xRRGGBB), and a pixel of it as a picture of fewer colours shows it.
constexpr QRgb kBox = 0x3050C0;
bool NearBox(QRgb c)
{
    return std::abs(qRed(c) - qRed(kBox)) < 24 && std::abs(qGreen(c) - qGreen(kBox)) < 24 && std::abs(qBlue(c) - qBlue(kBox)) < 24;
}
// An OLE item without its picture is drawn as a framed placeholder of this grey.
constexpr QRgb kPlaceholder = 0xECECEC;
const QString kMessageBox = QStringLiteral("^彩箋坊 Vellumetry$");

class ViewerDialogsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("viewer-dialogs")); }

    const QRect m_view{100, 100, 1080, 850};
};

} // namespace

TEST_F(ViewerDialogsDesktop, TheAboutBoxAndThePagePreview)
{
    const QString file = m_root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SaveBoxPages(file, CDtpDocument::kindPoster, 827, 1169, {kBox}));
    const std::optional<QString> main = StartOnPictured(file, QStringLiteral("1-poster"));
    ASSERT_TRUE(main);

    // 輔助說明 > 關於彩箋坊(&A)...: the product and its notice, closed with 確定.
    std::optional<QString> dialog = MenuDialog(*main, "alt+h", {"a"}, QStringLiteral("^關於$"));
    ASSERT_TRUE(dialog) << "Help > 關於 showed no about box";
    ActivateWindow(*dialog);
    const QImage about = SettledShot(QStringLiteral("2-about"));
    const QRect aboutArea = WindowArea(*dialog);
    EXPECT_GT(DarkPixels(about, aboutArea), 500) << "the about box shows no text";
    ClickIn(*dialog, SkinnedButtonMiddle(AboutDialogTemplate(), QRect(92, 82, 52, 14)));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^關於$"))) << "確定 did not close the about box";

    // 顯示 > 預覽頁面(&V)...: the page's picture in the preview, from the files it wrote.
    dialog = MenuDialog(*main, "alt+v", {"v"}, QStringLiteral("^預覽頁面$"));
    ASSERT_TRUE(dialog) << "View > 預覽頁面 showed no preview";
    ActivateWindow(*dialog);
    // The page area, less a margin: nothing of the main window's page behind the dialog.
    const QRect previewArea = ControlOnScreen(*dialog, PagePreviewDialogTemplate(), QRect(7, 7, 306, 226)).adjusted(10, 10, -10, -10);
    QImage preview;
    EXPECT_TRUE(WaitFor([&] {
        preview = SettledShot(QStringLiteral("3-page-preview"));
        return MatchingBox(preview, previewArea, NearBox).height() > 200;
    })) << "the preview does not show the page's box";
    const QRect box = MatchingBox(preview, previewArea, NearBox);
    // The portrait page keeps its proportions (the box is the page less a tenth all round).
    EXPECT_NEAR(double(box.width()) / box.height(), 827.0 / 1169.0, 0.05) << box.width() << " x " << box.height();
    EXPECT_FALSE(FindWrittenFile(QStringLiteral("page1.htm")).isEmpty()) << "no preview page was written";
    EXPECT_FALSE(FindWrittenFile(QStringLiteral("page_1.gif")).isEmpty()) << "no preview picture was written";
    // A double click in the page closes the preview.
    MoveTo(box.center());
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^預覽頁面$"))) << "a double click did not close the preview";
}

TEST_F(ViewerDialogsDesktop, ABusinessCardTakesAQrCodeOfItsOwner)
{
    const std::optional<QString> main = NewBlankDocument(kBusinessCardKind);
    ASSERT_TRUE(main) << "no main window with a blank business card";
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("4-card"));

    // 加入 > 名片 MeCard(&M): the form with its preview.
    const std::optional<QString> dialog = MenuDialog(*main, "alt+i", {"m"}, QStringLiteral("^建立 QR Code 條碼$"));
    ASSERT_TRUE(dialog) << "Insert > 名片 MeCard showed no QR card dialog";
    ActivateWindow(*dialog);
    const QImage opened = SettledShot(QStringLiteral("5-qr-dialog"));
    const DialogTemplate& t = CreateQrCodeDialogTemplate();
    ClickIn(*dialog, ControlMiddle(t, QRect(60, 25, 120, 12)));
    Type(QStringLiteral("Mei"));
    ClickIn(*dialog, ControlMiddle(t, QRect(60, 41, 120, 12)));
    Type(QStringLiteral("0912345678"));
    // 預覽 QR Code 條碼 draws the code in the frame above it.
    ClickIn(*dialog, SkinnedButtonMiddle(t, QRect(200, 140, 115, 14)));
    const QRect code = ControlOnScreen(*dialog, t, QRect(200, 18, 115, 115));
    QImage previewed;
    EXPECT_TRUE(WaitFor([&] {
        previewed = SettledShot(QStringLiteral("6-qr-preview"));
        return DarkPixels(previewed, code) > DarkPixels(opened, code) + 1000;
    })) << "the preview drew no code";

    // 確定 asks where to save the code's picture; the picture is put on the card.
    // 確定 is 60 pixels wide from the placeholder's left.
    const CRect ok = t.MapRect(CRect(213, 172, 263, 186));
    ClickIn(*dialog, QPoint(ok.left + 30, ok.top + 11));
    const std::optional<QString> save = WaitWindow(QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(save) << "確定 asked for no file name";
    ActivateWindow(*save);
    SettledShot(QStringLiteral("7-qr-save"));
    const QString png = m_root.filePath(QStringLiteral("card-code.png"));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(png);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^建立 QR Code 條碼$"))) << "the QR card dialog did not close";
    ASSERT_TRUE(WaitForFile(png, m_waitMs)) << "no code picture was saved";
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), picture.height());
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        return DarkPixels(SettledShot(QStringLiteral("8-qr-on-card")), m_view) > DarkPixels(blank, m_view) + 1000;
    })) << "the code was not put on the card";
}

TEST_F(ViewerDialogsDesktop, AnOleObjectShowsItsPlaceholderAndCannotBeOpened)
{
    // A poster whose first OLE item has lost its picture (the second keeps its green one).
    const QString file = m_root.filePath(QStringLiteral("ole.kvsx"));
    ASSERT_TRUE(QFile::copy(velmet::test::fixturePath(QStringLiteral("documents/ole/ole-damaged.KVSX")), file));
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    const std::optional<QString> main = StartOnPictured(file, QStringLiteral("9-ole-document"));
    ASSERT_TRUE(main);
    QImage page;
    int grey = 0;
    EXPECT_TRUE(WaitFor([&] {
        page = SettledShot(QStringLiteral("10-ole-placeholder"));
        ColourBox(page, kPlaceholder, m_view, &grey);
        return grey > 1000;
    })) << "no placeholder was drawn";
    const QRect placeholder = ColourBox(page, kPlaceholder, m_view);

    // A double click on the first: the program says it cannot open the object.
    MoveTo(QPoint(placeholder.left() + 30, placeholder.center().y()));
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    const std::optional<QString> box = WaitWindow(kMessageBox);
    ASSERT_TRUE(box) << "a double click on the object said nothing";
    ActivateWindow(*box);
    const QImage said = SettledShot(QStringLiteral("11-ole-message"));
    EXPECT_GT(DarkPixels(said, WindowArea(*box)), 200) << "the message box shows no text";
    Key(*box, "Return");
    EXPECT_TRUE(WaitWindowGone(kMessageBox)) << "the message did not close";
}
