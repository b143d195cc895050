// Text boxes in the real program on an X server of its own, driven with xdotool as a user would:
// a blank poster, a text box from the menu (Alt+I, then its item) and another from the main
// toolbar's text button, each with Latin text and digits typed into the dialog, a size typed
// into the size field and centred alignment; a double click on the second text opens its dialog
// again and Cancel changes nothing; Ctrl+Z takes the second box away; the document saved,
// the program left and started again on the file shows the text, and the file read back holds
// it with its size and alignment. A click on a check box that comes right after typing in the
// dialog is taken. Screenshots go to build/test-output/text-box/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"
#include "DesktopEditor.h"
#include "ScreenGrab.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The main toolbar's text button, the 14th.
constexpr int kTextButton = 13;

class TextBoxDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("text-box")); }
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

    // Insert > Text from the keyboard.
    std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    ASSERT_TRUE(WriteTextDialog(*dialog, QStringLiteral("Hello 2026"), 36, true, QStringLiteral("dialog-filled")))
        << "OK did not close the text dialog";
    RestPointer();
    const QImage first = SettledShot(QStringLiteral("2-first-text"));
    const QRect firstBox = Changed(blank, first, view);
    ASSERT_FALSE(firstBox.isEmpty()) << "the first text box is not on the page";
    EXPECT_GT(DarkPixels(first, firstBox), 100) << "the first text box shows no text";

    // The main toolbar's text button: a second text box.
    ClickIn(*main, ToolbarButton(kTextButton));
    dialog = WaitWindow(QStringLiteral("^文字$"));
    ASSERT_TRUE(dialog) << "the toolbar's text button showed no text dialog";
    ASSERT_TRUE(WriteTextDialog(*dialog, QStringLiteral("Second 42"), 20, true, QStringLiteral("dialog-filled")))
        << "OK did not close the second text dialog";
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
    Settle();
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
    const QString failed = SaveThroughDialog(*main, saved);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    EXPECT_TRUE(WaitWindow(TitleOf(saved))) << "the title does not name the saved file";

    // File > Exit, then the program started again on the file shows the first text.
    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";
    EXPECT_EQ(m_program.exitCode(), 0);
    ASSERT_TRUE(StartOn(saved)) << "the program did not open the saved file";
    RestPointer();
    QImage again;
    EXPECT_TRUE(WaitFor([&] {
        again = SettledShot(QStringLiteral("text-box-reopened"));
        return DarkPixels(again, firstBox) > 100;
    })) << "the reopened window does not show the text";
    Stop(m_program);

    // The file read back: one page with one text, as typed, 36 points, centred.
    CDtpDocument doc;
    CDtpPage* page = ReadOnePage(doc, saved);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_objects.GetCount(), 1) << "the undone second box was saved";
    auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pText, nullptr) << "the object is not a text";
    EXPECT_EQ(pText->m_strText, CString(u"Hello 2026"));
    EXPECT_EQ(pText->m_logFont.lfHeight, -36);
    EXPECT_EQ(pText->m_nAlign, int(TEXT_HALIGN_CENTER));
}

TEST_F(TextBoxDesktop, AClickRightAfterTypingIsTaken)
{
    // In the text dialog (300 x 256 dialog units): a word typed into the text field and, 50 ms
    // after its last key, a click on the 粗體 check box (188, 119, 48 x 10). The check box
    // changes each time: checked, then cleared again.
    constexpr QSize kUnits(300, 256);
    constexpr QPoint kTextField(150, 40);
    constexpr QRect kBold(188, 119, 48, 10);
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > 文字 showed no text dialog";
    ActivateWindow(*dialog);
    Settle();
    // The check box within the dialog's own picture.
    const QRect bold(InDialog(*dialog, kBold.topLeft(), kUnits), InDialog(*dialog, kBold.bottomRight(), kUnits));
    const auto dialogPicture = [&] { return ScreenGrab(m_display, dialog->toUInt()).Picture(); };
    const QPoint box = InDialog(*dialog, QPoint(kBold.left() + 5, kBold.center().y()), kUnits);
    for (const char* word : {"one", "two"}) {
        SCOPED_TRACE(word);
        ClickIn(*dialog, InDialog(*dialog, kTextField, kUnits));
        SettledShot(QStringLiteral("click-after-typing-%1-0").arg(QString::fromLatin1(word)));
        const QImage before = dialogPicture();
        ASSERT_FALSE(before.isNull());
        // (xdotool's type takes every word after it as text: the click is a second xdotool.)
        const ToolRun typed = Tool(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), QStringLiteral("xdotool type --delay 30 %1 && sleep 0.05 && "
                                                                         "xdotool mousemove --window %2 %3 %4 click 1")
                                                              .arg(QString::fromLatin1(word), *dialog)
                                                              .arg(box.x())
                                                              .arg(box.y())});
        ASSERT_TRUE(typed.ok()) << typed.out.toStdString();
        EXPECT_TRUE(WaitFor([&] { return Moved(before, dialogPicture(), bold); }))
            << "the click 50 ms after the last key did not change the check box";
        SettledShot(QStringLiteral("click-after-typing-%1-1").arg(QString::fromLatin1(word)));
    }
    Key(*dialog, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^文字$")));
}
