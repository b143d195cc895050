// The clip-art picker in the real program on an X server of its own, driven with xdotool as a
// user would: Insert > 插畫 opens the picker on the shipped library, a thumbnail is clicked and
// OK pressed; the clip art appears on the page, and the saved document holds it as a library
// picture. Screenshots go to build/test-output/clip-art-picker/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "resources/StringResources.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

#ifdef VELMET_EXECUTABLE

namespace {

constexpr int kWait = 60000;

class ClipArtPickerDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        if (const QString tool = MissingEditingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        StringResources::Install();
        const QString failed = StartDesktop(QStringLiteral("clip-art-picker"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void TearDown() override { Stop(m_program); }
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
    Key(*main, "alt+i");
    QThread::msleep(800);
    SendKeys(QStringLiteral("i"));
    QThread::msleep(300);
    Shot(QStringLiteral("2-insert-menu"));
    SendKeys(QStringLiteral("Return"));
    const std::optional<QString> picker = WaitWindow(QStringLiteral("^插畫$"));
    ASSERT_TRUE(picker) << "Insert > 插畫 showed no clip-art picker";
    QThread::msleep(800);
    const QImage shown = SettledShot(QStringLiteral("3-picker"));
    ASSERT_FALSE(shown.isNull());

    // The second thumbnail (first column, second row), then OK.
    ClickIn(*picker, QPoint(38 + 57, 38 + 115 + 50));
    QThread::msleep(500);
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
    Key(*main, "ctrl+s");
    const std::optional<QString> saveDialog = WaitWindow(QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(saveDialog) << "Ctrl+S showed no save dialog";
    QThread::msleep(500);
    ActivateWindow(*saveDialog);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), saved});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() > 0; })) << "the document was not saved";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^clipart\\.kvsx - "))) << "the title does not name the saved file";
    Key(*main, "alt+f");
    QThread::msleep(500);
    SendKeys(QStringLiteral("x"));
    EXPECT_TRUE(m_program.waitForFinished(kWait)) << "File > Exit did not end the program";
    Stop(m_program);

    // The file: one clip-art picture of the shipped library's first category.
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(CString(saved)));
    ASSERT_EQ(doc.GetPageCount(), 1);
    CDtpPage* page = doc.GetPage(0);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pPicture, nullptr) << "the page does not hold a picture";
    EXPECT_EQ(pPicture->m_nSourceKind, 0);
    EXPECT_EQ(QString(pPicture->m_strFileName), QStringLiteral("ANIMAL02.WMF"));
    EXPECT_EQ(QString(pPicture->m_strCategory), QStringLiteral("CTGY_010"));
}

#endif
