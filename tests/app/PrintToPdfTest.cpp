// The real program prints under a virtual X display with a window manager, driven by keys as a
// user would: on a machine with no printer at all the print dialog offers the PDF file printer
// and the document lands in the proposed PDF file or one the user types; with a CUPS PDF queue
// the same document prints through that queue. Screenshots of the print dialog and of the print
// preview are kept in build/test-output/print-e2e/.
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopHarness.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace {

// The page count and page size pdfinfo reports for a file.
struct PdfInfo {
    int pages = 0;
    QString size;
};

// The folder the CUPS PDF backend writes the current user's jobs into.
QString CupsPdfOutputFolder()
{
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : conf.readAll().split('\n')) {
            const QString l = QString::fromLocal8Bit(line).trimmed();
            if (l.startsWith(QLatin1String("Out ")))
                out = l.mid(4).trimmed();
        }
    }
    const passwd* pw = getpwuid(getuid());
    out.replace(QLatin1String("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath());
    out.replace(QLatin1String("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
    return out;
}

// A CUPS queue printing into PDF files, or empty when the machine has none.
QString FindCupsPdfQueue()
{
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        if (info.makeAndModel().contains(QLatin1String("PDF"), Qt::CaseInsensitive))
            return info.printerName();
    }
    return QString();
}

// The newest PDF file under folder written after since, or empty.
QString NewestPdfSince(const QString& folder, const QDateTime& since)
{
    QString best;
    QDateTime bestTime = since;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QDateTime t = it.fileInfo().lastModified();
        if (t >= bestTime && it.fileInfo().size() > 0) {
            bestTime = t;
            best = path;
        }
    }
    return best;
}

class PrintToPdf : public ::testing::Test, protected DesktopHarness {
protected:
    void SetUp() override
    {
        if (!MissingTool({"Xvfb", "openbox", "xdotool", "pdfinfo", "xclip"}).isEmpty())
            GTEST_SKIP() << "Xvfb, openbox, xdotool, pdfinfo, import or xclip missing (scripts/install-deps)";
        StringResources::Install();
        // The program runs under the sanitizers, often beside other tests on two cores: a page
        // can take a while to reach its PDF.
        m_waitMs = 90000;
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(MakeProgramFolder());
        m_home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home + QStringLiteral("/Documents"));
        m_shots = velmet::test::outputDir(QStringLiteral("print-e2e"));
        // Xvfb on a display number it finds free itself, then openbox on it; the X tools, the
        // window manager and the program reach it through DISPLAY.
        ASSERT_TRUE(StartDisplay(QStringLiteral("1280x1024x24"))) << "Xvfb did not start";
        m_env.Set("DISPLAY", m_display.toLatin1());
        ASSERT_TRUE(StartWindowManager(QProcessEnvironment::systemEnvironment())) << "openbox did not start";
    }

    void TearDown() override { Stop(m_program); }

    // The program on the display with doc open, in the private folders.
    void StartProgram(const QString& doc)
    {
        m_env.Set("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(DesktopHarness::StartProgram(m_program, {doc}, QProcessEnvironment::systemEnvironment()));
        const std::optional<LRESULT> ready = WaitUntilOpen(m_program, doc);
        ASSERT_TRUE(ready && *ready == 1)
            << (m_program.state() == QProcess::Running ? "the program never took its document" : "the program ended early");
    }

    // The page count and page size pdfinfo reports for file.
    std::optional<PdfInfo> ReadPdfInfo(const QString& file) const
    {
        const std::optional<QString> out = RunTool(QStringLiteral("pdfinfo"), {file});
        if (!out)
            return std::nullopt;
        PdfInfo info;
        const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
        const QRegularExpression size(QStringLiteral("^Page size:\\s+(.*)$"), QRegularExpression::MultilineOption);
        if (const auto m = pages.match(*out); m.hasMatch())
            info.pages = m.captured(1).toInt();
        if (const auto m = size.match(*out); m.hasMatch())
            info.size = m.captured(1).trimmed();
        return info;
    }

    // The program's visible top-level windows.
    QStringList ProgramWindows() const { return SearchWindows({QStringLiteral("--pid"), QString::number(m_program.processId())}); }

    // Waits for a window of the program other than those in before to be active; its id.
    QString WaitForNewActiveWindow(const QStringList& before)
    {
        QString found;
        WaitFor([&] {
            const QString active = ActiveWindow();
            if (!active.isEmpty() && !before.contains(active) && ProgramWindows().contains(active))
                found = active;
            return !found.isEmpty();
        });
        return found;
    }

    // Keys to the window with the keyboard focus, as typed.
    void Key(const QString& keys) { ASSERT_TRUE(SendKeys(keys)) << keys.toStdString(); }

    // A command of the File menu, by its key.
    void FileMenu(const QString& key)
    {
        SettleScreen();
        const QImage closed = ScreenPicture();
        Key(QStringLiteral("alt+f"));
        EXPECT_TRUE(WaitScreenChange(closed)) << "Alt+F opened no menu";
        Key(key);
    }

    // The main window, raised and with the keyboard focus.
    QString ActivateMainWindow()
    {
        QString main;
        WaitFor([&] {
            const QStringList windows = ProgramWindows();
            if (windows.isEmpty())
                return false;
            // The main window is the program's largest window (tool boxes never take the focus).
            main = windows.last();
            qint64 largest = -1;
            for (const QString& id : windows) {
                std::map<QString, int> geometry = WindowGeometry(id);
                if (geometry.empty())
                    continue;
                const qint64 area = qint64(geometry[QStringLiteral("WIDTH")]) * geometry[QStringLiteral("HEIGHT")];
                if (area > largest) {
                    largest = area;
                    main = id;
                }
            }
            ActivateWindow(main);
            return ActiveWindow() == main;
        });
        return main;
    }

    void Screenshot(const QString& name)
    {
        SettleScreen();
        const QString file = m_shots + u'/' + name + QStringLiteral(".png");
        QFile::remove(file);
        const QImage shot = ScreenPicture();
        EXPECT_TRUE(!shot.isNull() && SavePicture(shot, file)) << name.toStdString();
    }

    // File > Print on the main window, a screenshot of the print dialog, then Enter in it.
    void PrintWithDialog(const QString& shot)
    {
        const QString main = ActivateMainWindow();
        ASSERT_FALSE(main.isEmpty()) << "no main window";
        const QStringList before = ProgramWindows();
        FileMenu(QStringLiteral("p"));
        const QString dialog = WaitForNewActiveWindow(before);
        ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
        Screenshot(shot);
        Key(QStringLiteral("Return"));
        EXPECT_TRUE(WaitFor([&] { return !ProgramWindows().contains(dialog); })) << "the print dialog stayed";
    }

    // No CUPS server: the program's printer is the PDF file printer.
    void UseThePdfFilePrinter()
    {
        ASSERT_TRUE(RememberPrinter(QStringLiteral("system")));
        m_env.Set("CUPS_SERVER", m_root.filePath(QStringLiteral("no-cups-here")).toUtf8());
    }

    // The one-page PDF the document stem printed to in the documents folder, drawn at 50 dpi
    // (kept as shot.png); null when it does not come.
    QImage PrintedPage(const QString& stem, const QString& shot)
    {
        const QString pdf = m_home + QStringLiteral("/Documents/") + stem + QStringLiteral(".pdf");
        if (!WaitFor([&] { return QFileInfo(pdf).size() > 0 && ReadPdfInfo(pdf).has_value(); })) {
            ADD_FAILURE() << "no PDF at " << pdf.toStdString();
            return QImage();
        }
        EXPECT_EQ(ReadPdfInfo(pdf)->pages, 1);
        const QString png = m_shots + u'/' + shot;
        if (!RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, png}))
            return QImage();
        return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    QString m_home;
    QString m_shots;
    QProcess m_program;
};

} // namespace

// No CUPS server at all: the program's printer is the PDF file printer, its print dialog opens on
// the PDF file and the page lands, A4, in the file proposed in the documents folder, or in the
// file the user types. The print preview opens on the same printer.
TEST_F(PrintToPdf, WithoutAnyPrinterPrintsToPdfFiles)
{
    AfxMessageBoxHook boxes(IDOK);
    UseThePdfFilePrinter();
    const QString doc = m_root.filePath(QStringLiteral("海報.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(doc));
    StartProgram(doc);

    PrintWithDialog(QStringLiteral("print-dialog-pdf"));
    const QString pdf = m_home + QStringLiteral("/Documents/海報.pdf");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(pdf).size() > 0 && ReadPdfInfo(pdf).has_value(); }))
        << "no PDF at " << pdf.toStdString();
    const std::optional<PdfInfo> info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_TRUE(info->size.contains(QLatin1String("(A4)"))) << info->size.toStdString();

    // Printing again, the user puts another file into the dialog's output file field.
    const QString chosen = m_root.filePath(QStringLiteral("chosen/poster-copy.pdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    {
        ASSERT_FALSE(ActivateMainWindow().isEmpty());
        const QStringList before = ProgramWindows();
        FileMenu(QStringLiteral("p"));
        const QString dialog = WaitForNewActiveWindow(before);
        ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
        // The path is pasted: typed key by key, the field's file-name completer opens its list
        // after the first "/" and takes the keys that follow.
        ASSERT_TRUE(SetClipboard(chosen));
        Key(QStringLiteral("alt+f")); // the output file field
        Key(QStringLiteral("ctrl+a"));
        Key(QStringLiteral("ctrl+v"));
        Screenshot(QStringLiteral("print-dialog-chosen-file"));
        Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitFor([&] { return QFileInfo(chosen).size() > 0 && ReadPdfInfo(chosen).has_value(); }))
            << "no PDF at " << chosen.toStdString();
        EXPECT_EQ(ReadPdfInfo(chosen)->pages, 1);
    }

    // The print preview from the File menu opens in the main window, with no message.
    const QString main = ActivateMainWindow();
    ASSERT_FALSE(main.isEmpty());
    const QStringList before = ProgramWindows();
    FileMenu(QStringLiteral("v"));
    // The preview is drawn once the tool boxes have left the screen.
    WaitFor([&] { return ProgramWindows().size() < before.size(); });
    Screenshot(QStringLiteral("print-preview-pdf"));
    EXPECT_EQ(m_program.state(), QProcess::Running);
    // No window of its own: the preview shows in the main window, which the floating tool boxes
    // leave while it shows.
    const QStringList during = ProgramWindows();
    EXPECT_TRUE(during.contains(main));
    for (const QString& id : during)
        EXPECT_TRUE(before.contains(id)) << "a new window " << id.toStdString();
    EXPECT_EQ(ActiveWindow(), main);
}

// A timetable document opens in the program and prints: its header, period numbers and the
// subjects filled in land on the PDF page.
TEST_F(PrintToPdf, ATimetablePrintsWithItsSubjects)
{
    AfxMessageBoxHook boxes(IDOK);
    UseThePdfFilePrinter();
    const QString doc = m_root.filePath(QStringLiteral("課表.kvtx"));
    {
        CDtpDocument timetable;
        timetable.m_bAutoDelete = FALSE;
        ASSERT_TRUE(timetable.OnNewDocument());
        timetable.m_nDocKind = CDtpDocument::kindTimetable;
        auto* page = new CDtpPage(timetable.m_nPageWidth, timetable.m_nPageHeight, 0, 0, FALSE);
        page->m_pDocument = &timetable;
        timetable.m_pages.AddTail(page);
        const CRect box(60, 80, timetable.m_nPageWidth - 60, timetable.m_nPageHeight * 2 / 3);
        auto* table = new CDrawTable(&box, 7, 8);
        table->m_ptCenter = box.CenterPoint();
        table->FillTimetableHeader();
        for (int cell : {8 + 1, 3 * 7 + 4}) {
            table->CellText(cell) = CString(u"自然");
            table->CellStyle(cell) = new TableCellStyle{RGB(220, 0, 0), 1, 1, table->m_lfFont};
        }
        page->AddObject(table);
        ASSERT_TRUE(SaveDocument(timetable, doc));
    }
    StartProgram(doc);
    Screenshot(QStringLiteral("timetable-window"));

    PrintWithDialog(QStringLiteral("print-dialog-timetable"));
    // The page as a picture: black grid and header, red subjects.
    const QImage page = PrintedPage(QStringLiteral("課表"), QStringLiteral("timetable-printed"));
    ASSERT_FALSE(page.isNull());
    int red = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++red;
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                ++dark;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(dark, 300);

    // The page is drawing and text, not a picture: the subjects and the weekday header come
    // back from the file as text in its embedded fonts.
    const QString pdf = m_home + QStringLiteral("/Documents/課表.pdf");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(printed.count(QStringLiteral("自然")), 2) << printed.toStdString();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 2) << "no font in the file";
    for (int i = 2; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].contains(QLatin1String(" yes "))) << "not embedded: " << rows[i].toStdString();
}

// An empty text box and an empty title show their editing placeholders in the window, and the
// page printed to the PDF file printer is plain white.
TEST_F(PrintToPdf, EmptyTextAndTitlePrintNoPlaceholder)
{
    AfxMessageBoxHook boxes(IDOK);
    UseThePdfFilePrinter();
    const QString doc = m_root.filePath(QStringLiteral("空白.kvsx"));
    {
        CDtpDocument poster;
        poster.m_bAutoDelete = FALSE;
        CDtpPage* page = NewOnePageDocument(poster, CDtpDocument::kindPoster);
        ASSERT_NE(page, nullptr);
        page->AddObject(new CDrawText(CRect(100, 100, 500, 300)));
        page->AddObject(new CDrawTitle(CRect(100, 400, 700, 600)));
        ASSERT_TRUE(SaveDocument(poster, doc));
    }
    StartProgram(doc);
    Screenshot(QStringLiteral("empty-text-and-title-window"));

    PrintWithDialog(QStringLiteral("print-dialog-empty-text-and-title"));
    const QImage page = PrintedPage(QStringLiteral("空白"), QStringLiteral("empty-text-and-title-printed"));
    ASSERT_FALSE(page.isNull());
    // Every pixel is the paper's, in whatever white the PDF renderer gives it.
    const QRgb paper = page.pixel(0, 0);
    EXPECT_GT(qGray(paper), 250);
    int marked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            marked += page.pixel(x, y) != paper;
    EXPECT_EQ(marked, 0);
}

// Only when even the PDF file printer is ruled out (the printer setting "none") does Print say that no
// printer is installed; nothing is written and the program goes on.
TEST_F(PrintToPdf, WithPrintingRuledOutSaysNoPrinter)
{
    ASSERT_TRUE(RememberPrinter(QStringLiteral("none")));
    const QString doc = m_root.filePath(QStringLiteral("none.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(doc));
    StartProgram(doc);
    const QString main = ActivateMainWindow();
    ASSERT_FALSE(main.isEmpty());
    const QStringList before = ProgramWindows();
    FileMenu(QStringLiteral("p"));
    const QString box = WaitForNewActiveWindow(before);
    ASSERT_FALSE(box.isEmpty()) << "no message";
    Screenshot(QStringLiteral("no-printer-message"));
    Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitFor([&] { return !ProgramWindows().contains(box); }));
    EXPECT_EQ(m_program.state(), QProcess::Running);
    EXPECT_TRUE(QDir(m_home + QStringLiteral("/Documents")).entryList(QDir::Files).isEmpty());
}

// A CUPS queue printing into PDF files, when the machine has one: the program prints on it as
// its printer and the queue's PDF has the page at the queue's paper.
TEST_F(PrintToPdf, ThroughACupsPdfQueue)
{
    const QString queue = FindCupsPdfQueue();
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS PDF queue on this machine";
    AfxMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(RememberPrinter(QStringLiteral("printer:") + queue));
    const QString doc = m_root.filePath(QStringLiteral("queue.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(doc));
    const QString outFolder = CupsPdfOutputFolder();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    StartProgram(doc);

    PrintWithDialog(QStringLiteral("print-dialog-cups"));
    QString pdf;
    ASSERT_TRUE(WaitFor([&] {
        pdf = NewestPdfSince(outFolder, start);
        return !pdf.isEmpty() && ReadPdfInfo(pdf).has_value();
    }, 60000)) << "no PDF from queue " << queue.toStdString() << " in " << outFolder.toStdString();
    const std::optional<PdfInfo> info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_FALSE(info->size.isEmpty());
    std::printf("CUPS queue %s wrote %s: %s\n", qPrintable(queue), qPrintable(pdf), qPrintable(info->size));
}
