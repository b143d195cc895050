// Text boxes in the real program on an X server of its own, driven with xdotool as a user would:
// a blank poster, a text box from the menu (Alt+I, then its item) and another from the main
// toolbar's text button, each with Latin text and digits typed into the dialog, a size typed
// into the size field and centred alignment; a double click on the second text opens its dialog
// again and Cancel changes nothing; Ctrl+Z takes the second box away; the document saved,
// the program left and started again on the file shows the text, and the file read back holds
// it with its size and alignment. Screenshots go to build/test-output/text-box/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "resources/StringResources.h"
#include "text/CDrawText.h"
#include "DesktopEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

#ifdef VELMET_EXECUTABLE

namespace {

constexpr int kWait = 60000;

// The text dialog's layout in dialog units (300 x 256): the middle of the size field's edit
// part and of the centre alignment button.
constexpr QPoint kSizeField(150, 95);
constexpr QPoint kCentreButton(90, 187);
constexpr QSize kDialogUnits(300, 256);

// The main toolbar's text button: the 14th of 38-pixel buttons from x 3, 5 pixels under the
// bar's top.
constexpr int kTextButton = 13;
// The bar's top in the main window, under the menu bar.
constexpr int kBarTop = 25;
QPoint ToolbarButton(int i, int barTop)
{
    return QPoint(3 + 38 * i + 19, barTop + 5 + 19);
}

class TextBoxDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        if (const QString tool = MissingEditingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        StringResources::Install();
        const QString failed = StartDesktop(QStringLiteral("text-box"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    void TearDown() override { Stop(m_program); }

    // A point of the text dialog given in dialog units, in the dialog window's pixels.
    QPoint InDialog(const QString& dialog, QPoint units) const
    {
        auto g = WindowGeometry(dialog);
        const int w = g.count(QStringLiteral("WIDTH")) ? g[QStringLiteral("WIDTH")] : 450;
        const int h = g.count(QStringLiteral("HEIGHT")) ? g[QStringLiteral("HEIGHT")] : 416;
        return QPoint(units.x() * w / kDialogUnits.width(), units.y() * h / kDialogUnits.height());
    }

    // Fills the open text dialog: text typed into the text field (it has the keyboard when the
    // dialog opens), size typed into the size field, centre alignment, then OK with Return.
    void FillTextDialog(const QString& dialog, const QString& text, int size)
    {
        ActivateWindow(dialog);
        QThread::msleep(300);
        Type(text);
        ClickIn(dialog, InDialog(dialog, kSizeField));
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Type(QString::number(size));
        ClickIn(dialog, InDialog(dialog, kCentreButton));
        Shot(QStringLiteral("dialog-filled"));
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    }
};

} // namespace

TEST_F(TextBoxDesktop, AddFromMenuAndToolbarUndoSaveQuitAndReopen)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^工具盒$"))) << "the tool box did not show";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("1-blank"));

    // Insert > Text from the keyboard: Alt+I opens the menu on its first item, the text item,
    // and Return chooses it (T would only move among the items marked T: text, table and
    // timetable).
    // On a busy machine the menu may not be open yet when Return arrives; the user would then
    // simply open it again, and so does the test, waiting longer each time.
    std::optional<QString> dialog;
    for (int attempt = 1; attempt <= 3 && !dialog; ++attempt) {
        Key(*main, "alt+i");
        QThread::msleep(500 * attempt);
        SendKeys(QStringLiteral("Return"));
        dialog = WaitWindow(QStringLiteral("^文字$"));
        if (!dialog) {
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    FillTextDialog(*dialog, QStringLiteral("Hello 2026"), 36);
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$"))) << "OK did not close the text dialog";
    RestPointer();
    const QImage first = SettledShot(QStringLiteral("2-first-text"));
    const QRect firstBox = Changed(blank, first, view);
    ASSERT_FALSE(firstBox.isEmpty()) << "the first text box is not on the page";
    EXPECT_GT(DarkPixels(first, firstBox), 100) << "the first text box shows no text";

    // The main toolbar's text button: a second text box.
    ClickIn(*main, ToolbarButton(kTextButton, kBarTop));
    dialog = WaitWindow(QStringLiteral("^文字$"));
    ASSERT_TRUE(dialog) << "the toolbar's text button showed no text dialog";
    FillTextDialog(*dialog, QStringLiteral("Second 42"), 20);
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$"))) << "OK did not close the second text dialog";
    RestPointer();
    const QImage second = SettledShot(QStringLiteral("3-second-text"));
    const QRect secondBox = Changed(first, second, view);
    ASSERT_FALSE(secondBox.isEmpty()) << "the second text box is not on the page";

    // A double click on the second text opens its dialog; Cancel leaves the page as it was.
    const QImage beforeOpen = second;
    MoveTo(secondBox.center());
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")});
    dialog = WaitWindow(QStringLiteral("^文字$"));
    ASSERT_TRUE(dialog) << "a double click on the text opened no dialog";
    QThread::msleep(300);
    Shot(QStringLiteral("4-reopened-dialog"));
    Key(*dialog, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$"))) << "Escape did not close the text dialog";
    RestPointer();
    const QImage cancelled = SettledShot(QStringLiteral("5-cancelled"));
    EXPECT_TRUE(Changed(beforeOpen, cancelled, view).isEmpty()) << "Cancel changed the page";

    // Ctrl+Z takes the second box away; the first stays. Both boxes stand on the same spot, so
    // inside the first box's frame and handles the page looks again as it did with the first
    // text alone.
    const QRect inside = firstBox.adjusted(8, 8, -8, -8);
    ASSERT_FALSE(Changed(first, second, inside).isEmpty()) << "the second text does not show over the first";
    Key(*main, "ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return Changed(first, Shot(QStringLiteral("6-undone")), inside).isEmpty(); }))
        << "Ctrl+Z did not take the second text box away";

    // Ctrl+S, a name typed into the save dialog.
    const QString saved = m_root.filePath(QStringLiteral("texts.kvsx"));
    Key(*main, "ctrl+s");
    const std::optional<QString> save = WaitWindow(QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(save) << "Ctrl+S showed no save dialog";
    QThread::msleep(500);
    ActivateWindow(*save);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(saved);
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() > 0; })) << "the document was not saved";
    EXPECT_TRUE(WaitWindow(QStringLiteral("^texts\\.kvsx - "))) << "the title does not name the saved file";

    // File > Exit, then the program started again on the file shows the first text.
    Key(*main, "alt+f");
    QThread::msleep(500);
    SendKeys(QStringLiteral("x"));
    ASSERT_TRUE(m_program.waitForFinished(kWait)) << "File > Exit did not end the program";
    EXPECT_EQ(m_program.exitCode(), 0);
    ASSERT_TRUE(StartProgram(m_program, {saved}, m_childEnv));
    ASSERT_TRUE(WaitWindow(QStringLiteral("^texts\\.kvsx - "))) << "the program did not open the saved file";
    RestPointer();
    QImage again;
    EXPECT_TRUE(WaitFor([&] {
        again = SettledShot(QStringLiteral("text-box-reopened"));
        return DarkPixels(again, firstBox) > 100;
    })) << "the reopened window does not show the text";
    Stop(m_program);

    // The file read back: one page with one text, as typed, 36 points, centred.
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(CString(saved)));
    ASSERT_EQ(doc.GetPageCount(), 1);
    CDtpPage* page = doc.GetPage(0);
    ASSERT_EQ(page->m_objects.GetCount(), 1) << "the undone second box was saved";
    auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pText, nullptr) << "the object is not a text";
    EXPECT_EQ(pText->m_strText, CString(u"Hello 2026"));
    EXPECT_EQ(pText->m_logFont.lfHeight, -36);
    EXPECT_EQ(pText->m_nAlign, int(TEXT_HALIGN_CENTER));
}

#endif
