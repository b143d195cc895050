// A mail merge as a user makes one, in the real program on an X server of its own: the start
// screen's business-card kind and the template browser's blank document, the card sheet offered
// by Page > 設定紙張樣式 (A4 名片 2x5, ten cards a sheet), a text box holding the
// name column's placeholder <姓名> (pasted, as an input method would commit it), a CSV list of
// twelve names loaded from File > 載入欄位代換檔 (the path pasted into the file dialog), and
// File > Print taken as offered into a PDF file. The card on the screen shows the first name;
// the printed sheets carry twelve cards, each with its own name: twelve separate ink areas, no
// two alike, every name text in the file, in fonts embedded as subsets. Screenshots go to build/test-output/mail-merge-desktop/.
#include "AppTestSupport.h"
#include "support/PdfPages.h"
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

namespace {

constexpr int kNames = 12;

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
        SetUpDesktop(QStringLiteral("mail-merge-desktop"), {"xclip", "pdfinfo", "pdftoppm", "pdftotext", "pdffonts"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/cards.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        ASSERT_TRUE(PrintInto(m_pdf));
    }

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

    QString m_pdf;
};

} // namespace

TEST_F(MailMergeDesktop, TwelveNamesFromACsvFilePrintOnTwelveCards)
{
    QStringList names;
    const QString csv = WriteNameList(names);
    const std::optional<QString> main = NewBlankDocument(kBusinessCardKind);
    ASSERT_TRUE(main) << "the business-card kind gave no main window";
    // Page > 設定紙張樣式: the card sheet offered first (A4 名片 2x5) makes the page one card.
    const std::optional<QString> sheet = MenuDialog(*main, "alt+p", {"l"}, QStringLiteral("^設定紙張樣式$"));
    ASSERT_TRUE(sheet) << "Page > 設定紙張樣式 showed no dialog";
    ActivateWindow(*sheet);
    Settle();
    Shot(QStringLiteral("2-card-sheet"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^設定紙張樣式$"))) << "OK did not close the sheet dialog";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage blank = SettledShot(QStringLiteral("3-blank-card"));

    // Insert > Text: the placeholder pasted into the text field, a size of 28 points.
    const std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    ASSERT_TRUE(WriteTextDialog(*dialog, QStringLiteral("<姓名>"), 28, false, QStringLiteral("4-text-dialog")))
        << "OK did not close the text dialog";
    RestPointer();
    const QImage placeholder = SettledShot(QStringLiteral("5-placeholder"));
    const QRect textBox = Changed(blank, placeholder, view);
    ASSERT_FALSE(textBox.isEmpty()) << "the text box is not on the card";

    // File > 載入欄位代換檔: the list's path pasted into the file dialog's name field.
    ASSERT_TRUE(SetClipboard(csv));
    const std::optional<QString> chooser = MenuDialog(*main, "alt+f", {"l"}, QStringLiteral("^開啟欄位代換檔案$"));
    ASSERT_TRUE(chooser) << "File > 載入欄位代換檔 showed no file dialog";
    ActivateWindow(*chooser);
    Settle();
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
    const std::optional<QString> printDialog = MenuDialog(*main, "alt+f", {"p"}, QStringLiteral("^列印$"));
    ASSERT_TRUE(printDialog) << "File > Print showed no print dialog";
    ActivateWindow(*printDialog);
    Settle();
    Shot(QStringLiteral("8-print-dialog"));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    std::optional<QString> info;
    ASSERT_TRUE(WaitFor([&] { return PdfWritten(m_pdf) && (info = RunTool(QStringLiteral("pdfinfo"), {m_pdf})).has_value(); },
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
    // The merged names are text, in fonts embedded as subsets.
    const QString text = velmet::test::pdf::text(m_pdf);
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " is not text";
    const std::vector<velmet::test::pdf::Font> fonts = velmet::test::pdf::fonts(m_pdf);
    EXPECT_FALSE(fonts.empty());
    for (const velmet::test::pdf::Font& f : fonts)
        EXPECT_TRUE(f.embedded && f.subset && f.unicode) << f.name.toStdString();
}
