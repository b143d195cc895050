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
#include "resources/StringResources.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"
#include "DesktopEditor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

#ifdef VELMET_EXECUTABLE

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGrey = 0x808080;

// The title dialog's size in dialog units, the middle of its "立體" radio button and of the
// second shape of its shape list (the list runs down its columns: the second shape stands
// under the first).
constexpr QSize kDialogUnits(360, 258);
constexpr QPoint kExtrusionButton(286, 133);
constexpr QPoint kSecondShape(26, 199);

// The main toolbar's title button: the 13th of 38-pixel buttons from x 3, 5 pixels under the
// bar's top, which lies under the menu bar.
constexpr int kTitleButton = 12;
constexpr int kBarTop = 25;
QPoint ToolbarButton(int i, int barTop)
{
    return QPoint(3 + 38 * i + 19, barTop + 5 + 19);
}

bool SaveTitlePoster(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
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

// The box and number of the pixels of one colour within area.
QRect ColourBox(const QImage& image, QRgb colour, const QRect& area, int* pCount = nullptr)
{
    QRect box;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    if (pCount)
        *pCount = count;
    return box;
}

class TitleDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        if (const QString tool = MissingEditingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        StringResources::Install();
        const QString failed = StartDesktop(QStringLiteral("title"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void TearDown() override { Stop(m_program); }

    // A point of the dialog given in dialog units, in the dialog window's pixels.
    QPoint InDialog(const QString& dialog, QPoint units) const
    {
        auto g = WindowGeometry(dialog);
        const int w = g.count(QStringLiteral("WIDTH")) ? g[QStringLiteral("WIDTH")] : 540;
        const int h = g.count(QStringLiteral("HEIGHT")) ? g[QStringLiteral("HEIGHT")] : 419;
        return QPoint(units.x() * w / kDialogUnits.width(), units.y() * h / kDialogUnits.height());
    }
};

} // namespace

TEST_F(TitleDesktop, DoubleClickEditInTheDialogSeeItDrawnSaveAndUndo)
{
    const QString file = m_root.filePath(QStringLiteral("title.kvsx"));
    ASSERT_TRUE(SaveTitlePoster(file));
    ASSERT_TRUE(StartProgram(m_program, {file}, m_childEnv));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^title\\.kvsx - "));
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
    QThread::msleep(500);
    Shot(QStringLiteral("2-dialog"));
    // The text field has the keyboard: its text replaced; then the 3-D effect and the upper arch.
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Velmet"));
    ClickIn(*dialog, InDialog(*dialog, kExtrusionButton));
    ClickIn(*dialog, InDialog(*dialog, kSecondShape));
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
    QThread::msleep(1100);
    Key(*main, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] {
        const QFileInfo info(file);
        return info.lastModified() != before || info.size() != sizeBefore;
    })) << "Ctrl+S did not save the poster";
    QThread::msleep(500);
    {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc.OnOpenDocument(CString(file)));
        ASSERT_EQ(doc.GetPageCount(), 1);
        CDtpPage* page = doc.GetPage(0);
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
    std::optional<QString> dialog;
    for (int attempt = 1; attempt <= 3 && !dialog; ++attempt) {
        Key(*main, "alt+i");
        QThread::msleep(500 * attempt);
        SendKeys(QStringLiteral("Down"));
        SendKeys(QStringLiteral("Return"));
        dialog = WaitWindow(QStringLiteral("^標題$"));
        if (!dialog) {
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    ASSERT_TRUE(dialog) << "Insert > Title showed no title dialog";
    ActivateWindow(*dialog);
    QThread::msleep(500);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("Happy"));
    Shot(QStringLiteral("m2-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^標題$"))) << "OK did not close the title dialog";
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
    ClickIn(*main, ToolbarButton(kTitleButton, kBarTop));
    dialog = WaitWindow(QStringLiteral("^標題$"));
    ASSERT_TRUE(dialog) << "the toolbar's title button showed no title dialog";
    ActivateWindow(*dialog);
    QThread::msleep(500);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("2027"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^標題$"))) << "OK did not close the second title dialog";
    RestPointer();
    EXPECT_TRUE(WaitFor([&] {
        const QImage second = SettledShot(QStringLiteral("m4-second-title"));
        return !Changed(first, second, view).isEmpty();
    })) << "the title from the toolbar is not on the page";
}

#endif
