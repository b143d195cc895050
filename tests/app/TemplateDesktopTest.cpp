// From a kind of the start screen to a template's document, as a user goes, in the real program
// on an X server of its own: a click on a kind of the ring opens the template browser; its first
// cell is the blank document, the second the kind's first shipped template (the month calendar
// asks its year and first month on the way, taken as offered). The blank
// document's page and the template's are compared on the screen (the template's page carries
// far more colour), the browser is pictured in its grid and in its page preview, and one
// template's document is saved with Ctrl+S and read back: it holds the template's pages.
// Screenshots go to build/test-output/template-desktop/; with VELMET_WRITE_GOLDEN=1 the
// browser's pictures also go to docs/screens/template-browser-*.png.
#include "document/CDtpDocument.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// In the browser's client area: the grid's cells are 105 x 121 from (281, 109), filled a column
// at a time, so the second cell lies under the first; the open button and the preview button.
constexpr QPoint kFirstCell(281 + 52, 109 + 60);
constexpr QPoint kSecondCell(281 + 52, 109 + 121 + 60);
constexpr QPoint kOpenButton(284, 30);
constexpr QPoint kPreviewButton(727, 490);
// Where the main window shows the page.
constexpr QRect kView(100, 100, 1080, 850);

struct KindCase {
    const char* name;
    // The middle of the kind's button in the chooser's client area.
    QPoint button;
    // The first template of the kind's first group.
    const char* firstTemplate;
    // The dialog a template of the kind asks its settings in before the page is made (the month
    // calendar's year and first month), taken as offered; none when null.
    const char* settingsDialog;
    bool save;
    bool pictureBrowser;
};

// The shipped ring's first four places: poster, card, calendar, business card.
const KindCase kKinds[] = {
    {"Poster", DesktopEditor::kPosterKind, "S101.KVSX", nullptr, false, true},
    {"Card", DesktopEditor::kCardKind, "G101.KVGX", nullptr, true, false},
    {"Calendar", DesktopEditor::kCalendarKind, "C101.KVCX", "^月曆$", false, false},
    {"BusinessCard", DesktopEditor::kBusinessCardKind, "B101.KVBX", nullptr, false, false},
};

// A case names itself by its kind in test names and messages.
void PrintTo(const KindCase& kind, std::ostream* os)
{
    *os << kind.name;
}

int NonWhitePixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) < 235 || qGreen(c) < 235 || qBlue(c) < 235)
                ++n;
        }
    return n;
}

class TemplateDesktop : public ::testing::TestWithParam<KindCase>, protected DesktopEditor {
protected:
    void SetUp() override
    {
        if (GetParam().save)
            SetUpDesktop(QStringLiteral("template-desktop"), {"xclip"});
        else
            SetUpDesktop(QStringLiteral("template-desktop"));
    }

    QString Name(const char* step) const { return QString::fromLatin1(GetParam().name) + u'-' + QLatin1String(step); }

    // The template browser from the kind at place (the chooser's client area), given a moment
    // to fill its grid.
    std::optional<QString> OpenBrowser(QPoint place)
    {
        const std::optional<QString> browser = OpenTemplateBrowser(place);
        if (browser)
            Settle();
        return browser;
    }

    // Takes the browser's cell with a click and opens it with the open button (Return when the
    // click did not reach it); the main window.
    std::optional<QString> OpenCell(const QString& browser, QPoint cell, const char* settingsDialog = nullptr)
    {
        ActivateWindow(browser);
        ClickIn(browser, cell);
        Settle();
        ClickIn(browser, kOpenButton);
        if (!WaitFor([&] { return SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")}).isEmpty(); }, 10000))
            Key(browser, "Return");
        if (!WaitWindowGone(QStringLiteral("^範本$"))) {
            Shot(Name("browser-stayed"));
            return std::nullopt;
        }
        if (settingsDialog) {
            const std::optional<QString> settings = WaitWindow(QString::fromUtf8(settingsDialog));
            if (!settings) {
                Shot(Name("no-settings-dialog"));
                return std::nullopt;
            }
            Settle();
            Key(*settings, "Return");
            if (!WaitWindowGone(QString::fromUtf8(settingsDialog)))
                return std::nullopt;
        }
        const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
        if (!main)
            Shot(Name("no-main-window"));
        if (main)
            Settle();
        RestPointer();
        return main;
    }

    // The page of a document made from the kind's cell, as the screen shows it.
    QImage PageFromCell(QPoint cell, const char* step, std::optional<QString>* main = nullptr)
    {
        const std::optional<QString> browser = OpenBrowser(GetParam().button);
        EXPECT_TRUE(browser) << "a click on the kind did not open the template browser";
        if (!browser)
            return QImage();
        const std::optional<QString> window = OpenCell(*browser, cell);
        EXPECT_TRUE(window) << "opening the browser's cell gave no main window";
        if (!window)
            return QImage();
        if (main)
            *main = window;
        return SettledShot(Name(step));
    }
};

} // namespace

TEST_P(TemplateDesktop, TheFirstTemplateOfTheKindFillsThePage)
{
    const KindCase& kind = GetParam();
    const QImage blank = PageFromCell(kFirstCell, "1-blank");
    ASSERT_FALSE(blank.isNull());
    Stop(m_program);

    // The kind last chosen leads the ring from then on: the second start finds it first.
    std::optional<QString> browser = OpenBrowser(DesktopEditor::kPosterKind);
    ASSERT_TRUE(browser) << "a click on the kind did not open the template browser";
    if (kind.pictureBrowser) {
        // The grid with the first template taken, then its page in the preview.
        ActivateWindow(*browser);
        ClickIn(*browser, kSecondCell);
        MoveTo(QPoint(5, 1000));
        const QImage grid = SettledShot(Name("2-browser-grid"));
        Keep(grid, QStringLiteral("template-browser-grid"));
        ClickIn(*browser, kPreviewButton);
        MoveTo(QPoint(5, 1000));
        Settle();
        const QImage preview = SettledShot(Name("3-browser-preview"));
        Keep(preview, QStringLiteral("template-browser-preview"));
        auto g = WindowGeometry(*browser);
        ASSERT_TRUE(g.count(QStringLiteral("X")) && g.count(QStringLiteral("Y")));
        const QPoint origin(g[QStringLiteral("X")], g[QStringLiteral("Y")]);
        // The preview takes the grid's right three quarters.
        const QRect previewArea(origin + QPoint(281 + 105, 109), QSize(701 - 281 - 105 - 2, 472 - 109));
        EXPECT_FALSE(Changed(grid, preview, previewArea).isEmpty()) << "the preview button showed no page";
        EXPECT_GT(NonWhitePixels(preview, previewArea), NonWhitePixels(grid, previewArea) / 2)
            << "the preview shows no template page";
        // Back to the grid before the template is opened.
        ClickIn(*browser, kPreviewButton);
        Settle();
    }
    std::optional<QString> main = OpenCell(*browser, kSecondCell, kind.settingsDialog);
    ASSERT_TRUE(main) << "opening the first template gave no main window";
    const QImage filled = SettledShot(Name("4-template"));
    const int blankInk = NonWhitePixels(blank, kView), templateInk = NonWhitePixels(filled, kView);
    EXPECT_GT(templateInk, blankInk + 8000) << "the template's page looks like the blank one (" << templateInk << " against "
                                             << blankInk << " coloured pixels)";

    if (!kind.save)
        return;
    // Ctrl+S: the path pasted into the save dialog; the file holds as many pages as the template.
    const QString saved = m_root.filePath(QStringLiteral("from-template.kvgx"));
    ASSERT_TRUE(SetClipboard(saved));
    std::optional<QString> saveDialog;
    for (int attempt = 1; attempt <= 3 && !saveDialog; ++attempt) {
        Key(*main, "ctrl+s");
        saveDialog = WaitWindow(QStringLiteral("^另存新檔$"));
    }
    ASSERT_TRUE(saveDialog) << "Ctrl+S showed no save dialog";
    Settle();
    ActivateWindow(*saveDialog);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    Shot(Name("5-save-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(saved).size() > 0; })) << "the document was not saved";
    ASSERT_TRUE(WaitWindow(QStringLiteral("^from-template\\.kvgx - "))) << "the title does not name the saved file";
    Stop(m_program);

    CDtpDocument templ;
    templ.m_bAutoDelete = FALSE;
    ASSERT_TRUE(templ.OnOpenDocument(CString(m_prog + QStringLiteral("/Ready/") + QLatin1String(kind.firstTemplate))));
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(CString(saved)));
    EXPECT_GT(templ.GetPageCount(), 0);
    EXPECT_EQ(doc.GetPageCount(), templ.GetPageCount()) << "the saved document does not hold the template's pages";
}

INSTANTIATE_TEST_SUITE_P(RingKinds, TemplateDesktop, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });
