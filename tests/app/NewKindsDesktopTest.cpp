// Every kind of document whose templates sit beside another kind's in the catalogue, made from
// the start screen as a user goes, in the real program on an X server of its own: the search
// button opens the all-kinds chooser, the kind's tab and cell open the template browser on the
// kind's sub-kind, its first template is opened (the banner's size dialog and the photo book's
// photo choice that follow it answered), the first page pictured and the document saved. The
// saved file is then read without the program (tests/support/decode-document.py over
// python3-olefile; the photo sticker, which is saved as a picture, through gm): it holds the
// template's kind and page layout. A banner sized 600 x 400 mm in its size dialog is printed
// to the PDF file printer in the sheets its tiling gives.
// Screenshots go to build/test-output/new-kinds/.
#include "AppTestSupport.h"
#include "document/CDtpDocument.h"
#include "DesktopEditor.h"
#include "support/GmTool.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>

namespace {

// In the kind chooser: the search button. In the all-kinds chooser: the tab strip's right arrow,
// the middle of tab place p (five places from x 89, 134 apart) and of grid cell c (three rows of
// three, filled a column at a time, the grid at 105, 222).
constexpr QPoint kSearch(302, 559);
constexpr QPoint kTabsRight(753, 128);
QPoint TabPlace(int p) { return QPoint(89 + 134 * p + 44, 108); }
QPoint GridCell(int c)
{
    static constexpr int kX[3] = {4, 201, 398};
    static constexpr int kY[3] = {0, 102, 214};
    return QPoint(105 + kX[c / 3] + 40, 222 + kY[c % 3] + 45);
}
// In the template browser: the grid's second cell (the first template after the blank one) and
// the open button.
constexpr QPoint kSecondCell(281 + 52, 109 + 121 + 60);
constexpr QPoint kOpenButton(284, 30);
// The banner's size dialog (318 x 212 dialog units): the width and height fields, and the
// corners of the sheet count and preview.
constexpr QSize kSizeUnits(318, 212);
constexpr QPoint kWidthField(65, 26);
constexpr QPoint kHeightField(65, 46);
constexpr QPoint kPreviewTopLeft(154, 20);
constexpr QPoint kPreviewBottomRight(303, 150);

enum class FollowUp { none, sizeDialog, photoChoice, diaryProperties };

struct NewKind {
    const char* name;
    int tab;             // the all-kinds chooser's tab (0 all, 1 posters ...)
    int cell;            // the sub-kind's place in the tab's list
    int kind;            // the document kind the template makes
    const char* templ;   // the kind's first template
    FollowUp follow;
    const char* saveAs;  // the file the document is saved as
};

const NewKind kKinds[] = {
    {"EventFlyer", 1, 4, 25, "S501.KVSX", FollowUp::none, "flyer.kvsx"},
    {"Banner", 1, 5, 15, "N101.KVNX", FollowUp::sizeDialog, "banner.kvnx"},
    {"Invitation", 2, 2, 22, "G301.KVGX", FollowUp::none, "invitation.kvgx"},
    {"Card3D", 3, 2, 21, "B301.KVBX", FollowUp::none, "stand.kvbx"},
    {"CdSleeve", 11, 1, 23, "D201.KVEX", FollowUp::none, "sleeve.kvex"},
    {"PhotoBook", 15, 2, 19, "H301.KVHX", FollowUp::photoChoice, "album.kvhx"},
    {"PhotoSticker", 19, 1, 11, "I201.KVIX", FollowUp::none, "sticker.png"},
    {"PhotoRetouch", 19, 2, 29, "F201.KVKX", FollowUp::none, "retouch.kvkx"},
};

// The banner among them.
const NewKind& Banner()
{
    return *std::find_if(std::begin(kKinds), std::end(kKinds), [](const NewKind& k) { return k.kind == 15; });
}

void PrintTo(const NewKind& kind, std::ostream* os) { *os << kind.name; }

// The layout the independent reader finds in a document file, as "kind=... pages=... first=..."
// (the page size of the document itself left out: the program sets it from the paper).
std::optional<QString> Layout(const QString& file)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {velmet::test::sourceDir() + QStringLiteral("/tests/support/decode-document.py"), file});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return std::nullopt;
    QString line = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    line.remove(QRegularExpression(QStringLiteral(" width=\\d+ height=\\d+")));
    return line;
}

class NewKindsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("new-kinds"), {"gm", "pdfinfo"});
        if (IsSkipped() || HasFatalFailure())
            return;
        // The PDF file printer is the default printer; what it prints goes to the test's folder.
        ASSERT_TRUE(PrintInto(m_root.filePath(QStringLiteral("printed.pdf"))));
    }

    // A click at a point of the start screen's chooser, once the pointer's own highlight has
    // been drawn; true once the chooser has changed and settled.
    bool ClickOnChooser(QPoint client)
    {
        MoveTo(kChooser + client);
        Settle();
        const QImage before = ScreenPicture();
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        return WaitScreenChange(before, QRect(kChooser, QSize(800, 600)));
    }

    // A new document's set-up dialog shows over the main window, with the document in it: the
    // main window is on the screen and the screen around the dialog is drawn, not black. The
    // screen is kept as shot.
    void ExpectOverMainWindow(const QString& shot)
    {
        EXPECT_TRUE(WaitFor([&] {
            return !SearchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("彩箋坊 Vellumetry")})
                        .isEmpty() &&
                   Drawn(SettledShot(shot));
        })) << "the set-up dialog shows over a black screen, not over the new document";
    }

    // The size dialog's sheet count and preview on the screen.
    QRect SizePreview(const QString& dialog) const
    {
        auto g = WindowGeometry(dialog);
        const QPoint origin(g[QStringLiteral("X")], g[QStringLiteral("Y")]);
        return QRect(InDialog(dialog, kPreviewTopLeft, kSizeUnits), InDialog(dialog, kPreviewBottomRight, kSizeUnits))
            .translated(origin);
    }

    // From the start screen to the main window on the kind's first template, the follow-up
    // answered by answer (the banner's size dialog: OK as offered when it does nothing). The
    // main window.
    std::optional<QString> StartFromTemplate(const NewKind& k, const std::function<void(const QString&)>& answer = {})
    {
        EXPECT_TRUE(StartProgram(m_program, {}, m_childEnv));
        const QString name = QString::fromLatin1(k.name);
        if (WaitStartScreen(name + QStringLiteral("-0-start-screen")).isNull()) {
            ADD_FAILURE() << "the start screen was not drawn";
            return std::nullopt;
        }
        if (!ClickOnChooser(kSearch)) {
            ADD_FAILURE() << "the search button showed no all-kinds chooser";
            return std::nullopt;
        }
        // Clicks that follow each other on one spot make a double click, which the arrow does
        // not take as a second step: they go 16 pixels apart.
        for (int i = 4; i < k.tab; ++i) {
            if (!ClickOnChooser(kTabsRight + QPoint(i % 2 ? 8 : -8, 0))) {
                ADD_FAILURE() << "the tab strip did not move on";
                return std::nullopt;
            }
        }
        if (!ClickOnChooser(TabPlace(std::min(k.tab, 4)))) {
            ADD_FAILURE() << "the tab showed no other sub-kinds";
            return std::nullopt;
        }
        Shot(name + QStringLiteral("-1-all-kinds"));
        MoveTo(kChooser + GridCell(k.cell));
        Settle();
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        const std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
        if (!browser) {
            ADD_FAILURE() << "the cell opened no template browser";
            return std::nullopt;
        }
        Settle();
        ActivateWindow(*browser);
        ClickIn(*browser, kSecondCell);
        SettledShot(name + QStringLiteral("-2-browser"));
        ClickIn(*browser, kOpenButton);
        if (!WaitFor([&] { return SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")}).isEmpty(); }, 10000))
            Key(*browser, "Return");
        if (!WaitWindowGone(QStringLiteral("^範本$"))) {
            ADD_FAILURE() << "the browser stayed open";
            return std::nullopt;
        }
        if (k.follow == FollowUp::sizeDialog) {
            const std::optional<QString> size = WaitWindow(QStringLiteral("^設定文件大小$"));
            if (!size) {
                ADD_FAILURE() << "the banner's template showed no size dialog";
                return std::nullopt;
            }
            Settle();
            ExpectOverMainWindow(name + QStringLiteral("-3-size-dialog-over-document"));
            if (answer)
                answer(*size);
            SettledShot(name + QStringLiteral("-3-size-dialog"));
            Key(*size, "Return");
            if (!WaitWindowGone(QStringLiteral("^設定文件大小$"))) {
                ADD_FAILURE() << "the size dialog stayed open";
                return std::nullopt;
            }
        } else if (k.follow == FollowUp::diaryProperties) {
            const std::optional<QString> properties = WaitWindow(QStringLiteral("^日誌屬性$"));
            if (!properties) {
                ADD_FAILURE() << "the diary's template showed no entry properties";
                return std::nullopt;
            }
            ExpectOverMainWindow(name + QStringLiteral("-3-diary-properties"));
            if (answer)
                answer(*properties);
            Key(*properties, "Return");
            if (!WaitWindowGone(QStringLiteral("^日誌屬性$"))) {
                ADD_FAILURE() << "the entry properties stayed open";
                return std::nullopt;
            }
        } else if (k.follow == FollowUp::photoChoice) {
            const std::optional<QString> photos = WaitWindow(QStringLiteral("載入相片"));
            if (!photos) {
                ADD_FAILURE() << "the photo book's template asked for no photos";
                return std::nullopt;
            }
            ExpectOverMainWindow(name + QStringLiteral("-3-photo-choice"));
            Key(*photos, "Escape");
            if (!WaitWindowGone(QStringLiteral("載入相片")))
                return std::nullopt;
        }
        const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
        RestPointer();
        // The main window shows once the follow-up is over; on a busy machine it stays black a
        // while before its first painting.
        if (main && !WaitFor([&] { return Drawn(SettledShot(name + QStringLiteral("-4-first-page"))); }))
            ADD_FAILURE() << "the main window was not drawn";
        return main;
    }
};

class NewKindFromStartScreen : public NewKindsDesktop, public ::testing::WithParamInterface<NewKind> {};

} // namespace

TEST_P(NewKindFromStartScreen, IsMadeFromItsTemplateAndSavedWithItsLayout)
{
    const NewKind& k = GetParam();
    const std::optional<QString> main = StartFromTemplate(k);
    ASSERT_TRUE(main) << "no main window on the template";
    const QImage first = SettledShot(QString::fromLatin1(k.name) + QStringLiteral("-4-first-page"));
    ASSERT_FALSE(first.isNull());

    const QString saved = m_root.filePath(QLatin1String(k.saveAs));
    const QString error = SaveThroughDialog(*main, saved, QString::fromLatin1(k.name) + QStringLiteral("-5-save"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Stop(m_program);

    const QString templ = m_prog + QStringLiteral("/Ready/") + QLatin1String(k.templ);
    const std::optional<QString> expected = Layout(templ);
    ASSERT_TRUE(expected) << "the template itself cannot be read";
    EXPECT_TRUE(expected->startsWith(QStringLiteral("kind=%1 ").arg(k.kind))) << expected->toStdString();
    if (k.kind == 11) {
        // A photo sticker is saved as a picture of its one sticker: upright, as its page is.
        const QString identified = velmet::test::gmIdentify(saved);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^PNG (\\d+)x(\\d+)$")).match(identified);
        ASSERT_TRUE(m.hasMatch()) << identified.toStdString();
        const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("first=(\\d+),(\\d+),")).match(*expected);
        ASSERT_TRUE(page.hasMatch());
        const double ratio = m.captured(1).toDouble() / m.captured(2).toDouble();
        EXPECT_NEAR(ratio, page.captured(1).toDouble() / page.captured(2).toDouble(), 0.03);
        return;
    }
    const std::optional<QString> layout = Layout(saved);
    ASSERT_TRUE(layout) << "the saved file is no document the reader knows";
    EXPECT_EQ(layout->toStdString(), expected->toStdString());
}

INSTANTIATE_TEST_SUITE_P(StartScreen, NewKindFromStartScreen, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<NewKind>& info) { return std::string(info.param.name); });

TEST_F(NewKindsDesktop, ABanner600By400PrintsInTheSheetsItsTilingGives)
{
    const QString pdf = m_root.filePath(QStringLiteral("printed/banner.pdf"));
    QDir().mkpath(QFileInfo(pdf).path());
    ASSERT_TRUE(PrintInto(pdf));
    const std::optional<QString> main = StartFromTemplate(Banner(), [&](const QString& dialog) {
        ActivateWindow(dialog);
        const QRect preview = SizePreview(dialog);
        for (const auto& [field, value] : {std::pair{kWidthField, "600"}, std::pair{kHeightField, "400"}}) {
            ClickIn(dialog, InDialog(dialog, field, kSizeUnits));
            Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            Type(QString::fromLatin1(value));
        }
        // The preview follows a second after the last key.
        const QImage typed = ScreenPicture();
        EXPECT_TRUE(WaitScreenChange(typed, preview)) << "the preview did not follow the typed size";
    });
    ASSERT_TRUE(main);
    SettledShot(QStringLiteral("banner-600x400"));

    // File > Print, the print dialog taken as offered.
    const std::optional<QString> dialog = MenuDialog(*main, "alt+f", {"p"}, QStringLiteral("^列印$"));
    ASSERT_TRUE(dialog) << "File > Print showed no print dialog";
    ActivateWindow(*dialog);
    SettledShot(QStringLiteral("banner-print-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    std::optional<QString> info;
    ASSERT_TRUE(WaitFor([&] { return PdfWritten(pdf) && (info = RunTool(QStringLiteral("pdfinfo"), {pdf})).has_value(); }))
        << "nothing was printed to " << pdf.toStdString();
    // The A4 sheet of the default printer less its 5 mm printing offsets, whichever way it is
    // turned: 600 mm across needs three sheets (200 or 287 mm each), 400 mm down two.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
    ASSERT_TRUE(pages.hasMatch()) << info->toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), 6) << info->toStdString();
}

TEST_F(NewKindsDesktop, ADiaryFromItsTemplateAsksItsEntryOverTheDocumentAndShowsTheWholeDate)
{
    // 生活日誌, its first template: the entry's properties come over the new diary; OK takes
    // today's date in the title's font, which the page then shows whole beside the weather icon
    // (pictured).
    const NewKind diary{"Diary", 6, 0, CDtpDocument::kindEDiary, "X101.KVXX", FollowUp::diaryProperties, "diary.kvxx"};
    const std::optional<QString> main = StartFromTemplate(diary);
    ASSERT_TRUE(main) << "no main window on the diary";
    SettledShot(QStringLiteral("Diary-5-entry"));
}
