// A word-art title in the real program on an X server of its own, driven with xdotool as a user
// would: a poster holding one red title opened from the command line; a double click on the
// title opens the title dialog, where a new text is typed, the 3-D effect and the upper-arch
// shape are chosen and OK is pressed; the page shows the changed title with its grey extrusion;
// Ctrl+S saves and the file read back holds the changes; Ctrl+Z brings the first title back.
// A title is also inserted on a blank page from Insert > Title and from the main toolbar's title
// button, written in the dialog and seen on the page.
// Screenshots go to build/test-output/title/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"
#include "support/BlankPage.h"
#include "DesktopEditor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGrey = 0x808080;

// The title dialog's size in dialog units, the middle of its "立體" radio button and of the
// second shape of its shape list (the list runs down its columns: the second shape stands
// under the first).
constexpr QSize kDialogUnits(360, 258);
constexpr QPoint kExtrusionButton(286, 133);
constexpr QPoint kSecondShape(26, 199);

// The main toolbar's title button, the 13th.
constexpr int kTitleButton = 12;

bool SaveTitlePoster(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
    const CRect rc(200, 260, 620, 440);
    auto* pTitle = new CDrawTitle(rc);
    pTitle->m_strText = CString(u"Hello");
    CFont::SetFaceName(pTitle->m_logFont, QStringLiteral("Arial"));
    pTitle->m_logFont.lfWeight = 700;
    pTitle->m_crFill = RGB(255, 0, 0);
    pTitle->m_nPreset = 0;
    pTitle->m_effect = kTitleEffectPresets[0];
    pTitle->m_ptCenter = rc.CenterPoint();
    page->AddObject(pTitle);
    return DesktopHarness::SaveDocument(doc, path);
}

class TitleDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("title")); }

    // The title dialog's text replaced by text (its text field has the keyboard), the dialog
    // pictured as shot, then OK; true once the dialog has closed.
    bool WriteTitle(const QString& dialog, const QString& text, const QString& shot)
    {
        ActivateWindow(dialog);
        Settle();
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Type(text);
        Shot(shot);
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return WaitWindowGone(QStringLiteral("^標題$"));
    }
};

} // namespace

TEST_F(TitleDesktop, DoubleClickEditInTheDialogSeeItDrawnSaveAndUndo)
{
    const QString file = m_root.filePath(QStringLiteral("title.kvsx"));
    ASSERT_TRUE(SaveTitlePoster(file));
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the poster";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^工具盒$"))) << "the tool box did not show";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    QImage first;
    QRect title;
    ASSERT_TRUE(WaitFor([&] {
        first = SettledShot(QStringLiteral("1-red-title"));
        title = ColourBox(first, kRed, view);
        return title.width() > 60;
    })) << "the red title is not on the page";

    // A double click on the title opens the title dialog on it.
    MoveTo(title.center());
    Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")});
    const std::optional<QString> dialog = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(dialog) << "a double click on the title opened no title dialog";
    ActivateWindow(*dialog);
    Settle();
    Shot(QStringLiteral("2-dialog"));
    // The text field has the keyboard: its text replaced; then the 3-D effect and the upper arch.
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Velmet"));
    ClickIn(*dialog, InDialog(*dialog, kExtrusionButton, kDialogUnits));
    ClickIn(*dialog, InDialog(*dialog, kSecondShape, kDialogUnits));
    Shot(QStringLiteral("3-dialog-filled"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^標題$"))) << "OK did not close the title dialog";
    RestPointer();

    // The page shows the new title: red face over a grey extrusion, drawn where the old one was.
    const QRect around = title.adjusted(-120, -80, 120, 80);
    QImage edited;
    int grey = 0;
    EXPECT_TRUE(WaitFor([&] {
        edited = SettledShot(QStringLiteral("4-edited-title"));
        ColourBox(edited, kGrey, around, &grey);
        return grey > 200;
    })) << "the edited title shows no grey extrusion";
    int red = 0;
    const QRect face = ColourBox(edited, kRed, around, &red);
    EXPECT_GT(red, 500) << "the edited title shows no red face";
    EXPECT_TRUE(around.contains(face));
    EXPECT_FALSE(Changed(first, edited, around).isEmpty());

    // Ctrl+S saves to the same file; read back it holds the dialog's values.
    const QDateTime before = QFileInfo(file).lastModified();
    const qint64 sizeBefore = QFileInfo(file).size();
    Settle();
    Key(*main, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] {
        const QFileInfo info(file);
        return info.lastModified() != before || info.size() != sizeBefore;
    })) << "Ctrl+S did not save the poster";
    Settle();
    {
        CDtpDocument doc;
        CDtpPage* page = ReadOnePage(doc, file);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->m_objects.GetCount(), 1);
        auto* pTitle = dynamic_cast<CDrawTitle*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
        ASSERT_NE(pTitle, nullptr);
        EXPECT_EQ(QString(pTitle->m_strText), QStringLiteral("Velmet"));
        EXPECT_EQ(pTitle->m_nWarpStyle, 1);
        EXPECT_EQ(pTitle->m_nPreset, kCustomTitleEffect);
        EXPECT_EQ(pTitle->m_effect.nShadowKind, 2);
        EXPECT_EQ(pTitle->m_crFill, RGB(255, 0, 0));
    }

    // Ctrl+Z: the edit is one step, and the first title is back.
    Key(*main, "ctrl+z");
    RestPointer();
    // The title stays selected, so its handles show; its face is the first one again, without
    // the extrusion.
    int firstGrey = 0;
    ColourBox(first, kGrey, around, &firstGrey);
    EXPECT_TRUE(WaitFor([&] {
        const QImage undone = SettledShot(QStringLiteral("5-undone"));
        int undoneGrey = 0;
        ColourBox(undone, kGrey, around, &undoneGrey);
        return ColourBox(undone, kRed, around) == title && undoneGrey <= firstGrey + 20;
    })) << "Ctrl+Z did not bring the first title back";
}

TEST_F(TitleDesktop, InsertFromMenuAndToolbarAndSeeItOnThePage)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^工具盒$"))) << "the tool box did not show";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("m1-blank"));

    // Insert > Title from the keyboard: Alt+I opens the menu on its text item, Down moves to
    // the title item. The menu is opened again when a busy machine swallowed the keys.
    std::optional<QString> dialog = MenuDialog(*main, "alt+i", {"Down", "Return"}, QStringLiteral("^標題$"));
    ASSERT_TRUE(dialog) << "Insert > Title showed no title dialog";
    ASSERT_TRUE(WriteTitle(*dialog, QStringLiteral("Happy"), QStringLiteral("m2-dialog"))) << "OK did not close the title dialog";
    RestPointer();
    QImage first;
    QRect firstBox;
    EXPECT_TRUE(WaitFor([&] {
        first = SettledShot(QStringLiteral("m3-first-title"));
        firstBox = Changed(blank, first, view);
        return !firstBox.isEmpty();
    })) << "the title from the menu is not on the page";
    EXPECT_GT(firstBox.width(), 60) << "the inserted title is too small to be its text";

    // The toolbar's title button: a second title with other words shows on the page too.
    ClickIn(*main, ToolbarButton(kTitleButton));
    dialog = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(dialog) << "the toolbar's title button showed no title dialog";
    ASSERT_TRUE(WriteTitle(*dialog, QStringLiteral("2027"), QStringLiteral("m4-dialog")))
        << "OK did not close the second title dialog";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        const QImage second = SettledShot(QStringLiteral("m4-second-title"));
        return !Changed(first, second, view).isEmpty();
    })) << "the title from the toolbar is not on the page";
}
