// A mail merge as a user makes one, in the real program on an X server of its own: the start
// screen's business-card kind and the template browser's blank document, the card sheet offered
// by Page > 設定紙張樣式 (A4 名片 2x5, ten cards a sheet), a text box holding the
// name column's placeholder <姓名> (pasted, as an input method would commit it), a CSV list of
// twelve names loaded from File > 載入欄位代換檔 (the path pasted into the file dialog), and
// File > Print taken as offered into a PDF file. The card on the screen shows the first name;
// the printed sheets carry twelve cards, each with its own name: twelve separate ink areas, no
// two alike. Screenshots go to build/test-output/mail-merge-desktop/.
#include "resources/StringResources.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#ifdef VELMET_EXECUTABLE

namespace {

constexpr int kNames = 12;
// The text dialog (300 x 256 dialog units): the middle of the size field's edit part.
constexpr QPoint kSizeField(150, 95);
constexpr QSize kTextDialogUnits(300, 256);
// The business-card kind on the start screen (800 x 600 in the middle of the 1280 x 1024
// screen): the fourth button of the ring, the middle of {68, 71, 184, 198}.
constexpr QPoint kBusinessCardKind(240 + 126, 212 + 134);

// The areas of ink on a printed sheet: dark pixels joined when they lie within a few pixels of
// each other (the letters of one name), each area's box.
std::vector<QRect> InkAreas(const QImage& page)
{
    constexpr int kCell = 6; // pixels of the page in a cell of the search grid
    const int cols = (page.width() + kCell - 1) / kCell, rows = (page.height() + kCell - 1) / kCell;
    std::vector<char> ink(size_t(cols) * size_t(rows), 0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (DesktopEditor::Dark(page.pixel(x, y)))
                ink[size_t(y / kCell) * size_t(cols) + size_t(x / kCell)] = 1;
    std::vector<QRect> areas;
    std::vector<int> stack;
    for (int start = 0; start < cols * rows; ++start) {
        if (ink[size_t(start)] != 1)
            continue;
        QRect box;
        stack.push_back(start);
        ink[size_t(start)] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int cx = at % cols, cy = at / cols;
            box |= QRect(cx * kCell, cy * kCell, kCell, kCell);
            // Neighbours up to two cells away: the gap between two letters is no break.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cols || ny >= rows)
                        continue;
                    const size_t n = size_t(ny) * size_t(cols) + size_t(nx);
                    if (ink[n] == 1) {
                        ink[n] = 2;
                        stack.push_back(int(n));
                    }
                }
        }
        areas.push_back(box & page.rect());
    }
    return areas;
}

class MailMergeDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        if (const QString tool = MissingEditingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        if (const QString tool = MissingTool({"xclip", "pdfinfo", "pdftoppm"}); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        StringResources::Install();
        const QString failed = StartDesktop(QStringLiteral("mail-merge-desktop"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        m_pdf = m_root.filePath(QStringLiteral("printed/cards.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        m_childEnv.insert(QStringLiteral("VELMET_PRINT_FILE"), m_pdf);
    }
    void TearDown() override { Stop(m_program); }

    // The list file: a caption line and one name a row, UTF-8 with its mark, CR LF lines.
    QString WriteNameList(QStringList& names)
    {
        const QString csv = m_root.filePath(QStringLiteral("lists/class.csv"));
        QDir().mkpath(QFileInfo(csv).path());
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF");
        file.write(QStringLiteral("姓名,班級\r\n").toUtf8());
        for (int i = 1; i <= kNames; ++i) {
            names << QStringLiteral("Pupil%1").arg(i, 2, 10, QLatin1Char('0'));
            file.write((names.back() + QStringLiteral(",Class 3\r\n")).toUtf8());
        }
        return csv;
    }

    // A point of the text dialog given in dialog units, in the dialog window's pixels.
    QPoint InTextDialog(const QString& dialog, QPoint units) const
    {
        auto g = WindowGeometry(dialog);
        const int w = g.count(QStringLiteral("WIDTH")) ? g[QStringLiteral("WIDTH")] : 450;
        const int h = g.count(QStringLiteral("HEIGHT")) ? g[QStringLiteral("HEIGHT")] : 416;
        return QPoint(units.x() * w / kTextDialogUnits.width(), units.y() * h / kTextDialogUnits.height());
    }

    // Starts the program and makes a blank business card from the start screen; the main window.
    std::optional<QString> NewBusinessCard()
    {
        EXPECT_TRUE(StartProgram(m_program, {}, m_childEnv));
        if (!WaitProgramWindow())
            return std::nullopt;
        QStringList browsers;
        // The start screen may take a while to take clicks on a busy machine: the kind is clicked
        // again until the template browser shows.
        for (int i = 0; i < 5 && browsers.isEmpty(); ++i) {
            QThread::msleep(i == 0 ? 3000 : 1000);
            if (i == 0)
                Shot(QStringLiteral("0-start-screen"));
            Xdo({QStringLiteral("mousemove"), QString::number(kBusinessCardKind.x()), QString::number(kBusinessCardKind.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
            WaitFor([&] { return !(browsers = SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")})).isEmpty(); },
                    8000);
        }
        if (browsers.isEmpty())
            return std::nullopt;
        Shot(QStringLiteral("1-browser"));
        QThread::msleep(500);
        Key(browsers.front(), "Return");
        return WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    }

    QString m_pdf;
};

} // namespace

TEST_F(MailMergeDesktop, TwelveNamesFromACsvFilePrintOnTwelveCards)
{
    QStringList names;
    const QString csv = WriteNameList(names);
    const std::optional<QString> main = NewBusinessCard();
    ASSERT_TRUE(main) << "the business-card kind gave no main window";
    // Page > 設定紙張樣式: the card sheet offered first (A4 名片 2x5) makes the page one card.
    std::optional<QString> sheet;
    for (int attempt = 1; attempt <= 3 && !sheet; ++attempt) {
        Key(*main, "alt+p");
        QThread::msleep(500 * attempt);
        SendKeys(QStringLiteral("l"));
        sheet = WaitWindow(QStringLiteral("^設定紙張樣式$"));
        if (!sheet) {
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    ASSERT_TRUE(sheet) << "Page > 設定紙張樣式 showed no dialog";
    ActivateWindow(*sheet);
    QThread::msleep(1500);
    Shot(QStringLiteral("2-card-sheet"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^設定紙張樣式$"))) << "OK did not close the sheet dialog";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("3-blank-card"));

    // Insert > Text: the placeholder pasted into the text field, a size of 28 points.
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
    ASSERT_TRUE(SetClipboard(QStringLiteral("<姓名>")));
    ActivateWindow(*dialog);
    QThread::msleep(300);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    ClickIn(*dialog, InTextDialog(*dialog, kSizeField));
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Type(QStringLiteral("28"));
    Shot(QStringLiteral("4-text-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$"))) << "OK did not close the text dialog";
    RestPointer();
    const QImage placeholder = SettledShot(QStringLiteral("5-placeholder"));
    const QRect textBox = Changed(blank, placeholder, view);
    ASSERT_FALSE(textBox.isEmpty()) << "the text box is not on the card";

    // File > 載入欄位代換檔: the list's path pasted into the file dialog's name field.
    ASSERT_TRUE(SetClipboard(csv));
    std::optional<QString> chooser;
    for (int attempt = 1; attempt <= 3 && !chooser; ++attempt) {
        Key(*main, "alt+f");
        QThread::msleep(500 * attempt);
        SendKeys(QStringLiteral("l"));
        chooser = WaitWindow(QStringLiteral("^開啟欄位代換檔案$"));
        if (!chooser) {
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    ASSERT_TRUE(chooser) << "File > 載入欄位代換檔 showed no file dialog";
    ActivateWindow(*chooser);
    QThread::msleep(500);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")});
    Shot(QStringLiteral("6-file-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟欄位代換檔案$"))) << "the file dialog stayed";
    RestPointer();
    // The card now shows the first name where the placeholder stood.
    QImage merged;
    EXPECT_TRUE(WaitFor([&] {
        merged = SettledShot(QStringLiteral("7-first-name"));
        return !Changed(placeholder, merged, textBox.adjusted(-40, -10, 40, 10)).isEmpty();
    })) << "loading the list did not change the text on the card";

    // File > Print: the print dialog taken as offered (its output file is the one the program
    // was given); the sheets then print under the progress window.
    std::optional<QString> printDialog;
    for (int attempt = 1; attempt <= 3 && !printDialog; ++attempt) {
        Key(*main, "alt+f");
        QThread::msleep(500 * attempt);
        SendKeys(QStringLiteral("p"));
        printDialog = WaitWindow(QStringLiteral("^列印$"));
        if (!printDialog) {
            SendKeys(QStringLiteral("Escape"));
            SendKeys(QStringLiteral("Escape"));
        }
    }
    ASSERT_TRUE(printDialog) << "File > Print showed no print dialog";
    ActivateWindow(*printDialog);
    QThread::msleep(500);
    Shot(QStringLiteral("8-print-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    std::optional<QString> info;
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(m_pdf).size() > 0 && (info = RunTool(QStringLiteral("pdfinfo"), {m_pdf})).has_value(); },
                        240000))
        << "nothing was printed to " << m_pdf.toStdString();
    const QRegularExpressionMatch pagesLine = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(*info);
    ASSERT_TRUE(pagesLine.hasMatch()) << info->toStdString();
    const int sheets = pagesLine.captured(1).toInt();
    Shot(QStringLiteral("9-after-print"));

    // Every printed sheet as a picture; the ink areas of all sheets are the cards' names.
    const QString prefix = m_shots + QStringLiteral("/10-printed");
    for (const QString& old : QDir(m_shots).entryList({QStringLiteral("10-printed*.png")}))
        QFile::remove(m_shots + u'/' + old);
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), m_pdf, prefix}));
    std::vector<QImage> cards;
    std::vector<int> perSheet;
    for (const QString& file : QDir(m_shots).entryList({QStringLiteral("10-printed*.png")}, QDir::Files, QDir::Name)) {
        const QImage page = QImage(m_shots + u'/' + file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull()) << file.toStdString();
        int n = 0;
        for (const QRect& area : InkAreas(page)) {
            // The cut lines round the cards form one area as wide as the sheet's columns: a
            // name is far smaller than its card (90 x 50.8 mm, 354 x 200 pixels).
            if (area.width() > 250 || area.height() > 120)
                continue;
            if (DarkPixels(page, area) < 20)
                continue; // a speck, not a name
            cards.push_back(page.copy(area));
            ++n;
        }
        perSheet.push_back(n);
    }
    ASSERT_EQ(int(perSheet.size()), sheets);
    // The blank card's sheet holds ten cards (two columns of five): twelve names fill the
    // first sheet and two cards of the second.
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(perSheet, (std::vector<int>{10, 2}));
    ASSERT_EQ(int(cards.size()), kNames) << "one name a card";
    for (int a = 0; a < kNames; ++a)
        for (int b = a + 1; b < kNames; ++b)
            EXPECT_NE(cards[size_t(a)], cards[size_t(b)]) << "cards " << a + 1 << " and " << b + 1 << " print alike";
}

#endif
