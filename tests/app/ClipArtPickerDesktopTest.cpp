// The clip-art picker in the real program on an X server of its own, driven with xdotool as a
// user would: Insert > 插畫 opens the picker on the shipped library, a thumbnail is clicked and
// OK pressed; the clip art appears on the page, and the saved document holds it as a library
// picture. Screenshots go to build/test-output/clip-art-picker/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ClipArtPickerDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("clip-art-picker")); }
};

} // namespace

TEST_F(ClipArtPickerDesktop, PickAClipArtFromTheMenuAndItLandsOnThePage)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("1-blank"));

    // Insert > 插畫(&I)...: the first item with the letter I in the pop-up.
    KeyAndWaitChange(*main, "alt+i");
    SendKeys(QStringLiteral("i"));
    Settle();
    Shot(QStringLiteral("2-insert-menu"));
    SendKeys(QStringLiteral("Return"));
    const std::optional<QString> picker = WaitWindow(QStringLiteral("^插畫$"));
    ASSERT_TRUE(picker) << "Insert > 插畫 showed no clip-art picker";
    Settle();
    const QImage shown = SettledShot(QStringLiteral("3-picker"));
    ASSERT_FALSE(shown.isNull());

    // The second thumbnail (first column, second row), then OK.
    ClickIn(*picker, QPoint(38 + 57, 38 + 115 + 50));
    Settle();
    Shot(QStringLiteral("4-chosen"));
    ClickIn(*picker, QPoint(290, 431));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^插畫$"))) << "OK did not close the picker";
    RestPointer();

    QImage inserted;
    QRect changed;
    ASSERT_TRUE(WaitFor([&] {
        inserted = SettledShot(QStringLiteral("5-inserted"));
        changed = Changed(blank, inserted, view);
        return changed.width() > 60 && changed.height() > 60;
    })) << "no clip art appeared on the page";

    const QString saved = m_root.filePath(QStringLiteral("clipart.kvsx"));
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";
    EXPECT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";
    Stop(m_program);

    // The file: one clip-art picture of the shipped library's first category.
    CDtpDocument doc;
    CDtpPage* page = ReadOnePage(doc, saved);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pPicture, nullptr) << "the page does not hold a picture";
    EXPECT_EQ(pPicture->m_nSourceKind, 0);
    EXPECT_EQ(QString(pPicture->m_strFileName), QStringLiteral("ANIMAL02.WMF"));
    EXPECT_EQ(QString(pPicture->m_strCategory), QStringLiteral("CTGY_010"));
}
