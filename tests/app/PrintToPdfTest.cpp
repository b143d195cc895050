// The real program prints under a virtual X display with a window manager, driven by keys as a
// user would: on a machine with no printer at all the print dialog offers the PDF file printer
// and the document lands in the proposed PDF file or one the user types; with a CUPS PDF queue
// the same document prints through that queue. Screenshots of the print dialog and of the print
// preview are kept in build/test-output/print-e2e/.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "EnvGuard.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace {

#ifdef VELMET_EXECUTABLE

constexpr DWORD kOpenFile = 3027;
constexpr int kWaitMs = 30000;

bool SaveOnePageDocument(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        return false;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = new CDtpPage(doc.m_nPageWidth, doc.m_nPageHeight, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    CDtpDocument::SetSaveAsPromptForTesting([&](CString& p, int& level, BOOL&) {
        p = CString(path);
        level = 0;
        return TRUE;
    });
    const BOOL ok = doc.DoSave(CString(), TRUE);
    CDtpDocument::SetSaveAsPromptForTesting({});
    return ok && QFileInfo(path).isFile();
}

// Runs a tool to its end; its standard output, or nullopt when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(2000);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void Stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Polls until done() holds or timeoutMs passes.
template <typename F> bool WaitFor(F done, int timeoutMs = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (done())
            return true;
        QThread::msleep(100);
    }
    return done();
}

// The page count and page size pdfinfo reports for file.
struct PdfInfo {
    int pages = 0;
    QString size;
};

std::optional<PdfInfo> ReadPdfInfo(const QString& file)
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

class PrintToPdf : public ::testing::Test {
protected:
    static bool ToolsPresent()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "pdfinfo", "import"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        }
        return true;
    }

    void SetUp() override
    {
        if (!ToolsPresent())
            GTEST_SKIP() << "Xvfb, openbox, xdotool, pdfinfo or import missing (scripts/install-deps)";
        StringResources::Install();
        ASSERT_TRUE(m_root.isValid());
        m_prog = m_root.filePath(QStringLiteral("prog"));
        apptest::CopyTree(velmet::test::sourceDir() + QStringLiteral("/data"), m_prog);
        m_exe = m_prog + QStringLiteral("/velmet");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMET_EXECUTABLE), m_exe));
        apptest::UseHomeFoldersIn(m_env, m_root);
        m_home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(m_home + QStringLiteral("/Documents"));
        m_shots = velmet::test::outputDir(QStringLiteral("print-e2e"));
        StartDisplay();
    }

    void TearDown() override
    {
        Stop(m_program);
        Stop(m_wm);
        Stop(m_x);
    }

    // Xvfb on a display number it finds free itself, then openbox on it.
    void StartDisplay()
    {
        const QString numberFile = m_root.filePath(QStringLiteral("display"));
        m_x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_x.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                         QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "
                                                        "3>\"$0\" 2>/dev/null"),
                                         numberFile});
        ASSERT_TRUE(m_x.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] {
            QFile f(numberFile);
            return f.open(QIODevice::ReadOnly) && f.readAll().endsWith('\n');
        })) << "Xvfb did not start";
        QFile f(numberFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m_display = QStringLiteral(":") + QString::fromLatin1(f.readAll().trimmed());
        m_env.Set("DISPLAY", m_display.toLatin1());

        m_wm.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_wm.waitForStarted(10000));
        // The window manager is ready when it names itself on the root window.
        ASSERT_TRUE(WaitFor([&] {
            const auto out = RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return out && out->contains(QLatin1String("window id"));
        })) << "openbox did not start";
    }

    // The program on the display with doc open, in the private folders.
    void StartProgram(const QString& doc)
    {
        m_env.Set("QT_QPA_PLATFORM", "xcb");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VELMET_PRINT_FILE"));
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(m_root.path());
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(m_exe, {doc});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        std::optional<LRESULT> ready;
        ASSERT_TRUE(WaitFor([&] {
            if (m_program.state() != QProcess::Running)
                return true;
            ready = RequestClient::Send(CDtpApp::kInstanceName, kOpenFile, CopyDataText::Encode(doc), 2000);
            return ready && *ready == 1;
        })) << "the program never took its document";
        ASSERT_TRUE(ready && *ready == 1) << "the program ended early";
    }

    // The program's visible top-level windows.
    QStringList ProgramWindows()
    {
        const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--pid"), QString::number(m_program.processId())});
        return out ? out->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    QString WindowName(const QString& id)
    {
        const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
        return out ? out->trimmed() : QString();
    }

    QString ActiveWindow()
    {
        const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return out ? out->trimmed() : QString();
    }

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
    void Key(const QString& keys)
    {
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}))
            << keys.toStdString();
    }

    // A command of the File menu, by its key.
    void FileMenu(const QString& key)
    {
        Key(QStringLiteral("alt+f"));
        QThread::msleep(700);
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
                const auto geometry = RunTool(QStringLiteral("xdotool"),
                                              {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
                if (!geometry)
                    continue;
                qint64 width = 0, height = 0;
                for (const QString& line : geometry->split(u'\n')) {
                    if (line.startsWith(QLatin1String("WIDTH=")))
                        width = line.mid(6).toLongLong();
                    else if (line.startsWith(QLatin1String("HEIGHT=")))
                        height = line.mid(7).toLongLong();
                }
                if (width * height > largest) {
                    largest = width * height;
                    main = id;
                }
            }
            RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
            return ActiveWindow() == main;
        });
        return main;
    }

    void Screenshot(const QString& name)
    {
        QThread::msleep(500); // let the window paint
        const QString file = m_shots + u'/' + name + QStringLiteral(".png");
        QFile::remove(file);
        EXPECT_TRUE(RunTool(QStringLiteral("import"),
                        {QStringLiteral("-display"), m_display, QStringLiteral("-window"), QStringLiteral("root"), file}))
            << name.toStdString();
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

    QTemporaryDir m_root;
    EnvGuard m_env;
    QString m_prog;
    QString m_exe;
    QString m_home;
    QString m_shots;
    QString m_display;
    QProcess m_x;
    QProcess m_wm;
    QProcess m_program;
};

#endif

} // namespace

#ifdef VELMET_EXECUTABLE

// No CUPS server at all: the program's printer is the PDF file printer, its print dialog opens on
// the PDF file and the page lands, A4, in the file proposed in the documents folder, or in the
// file the user types. The print preview opens on the same printer.
TEST_F(PrintToPdf, WithoutAnyPrinterPrintsToPdfFiles)
{
    AfxMessageBoxHook boxes(IDOK);
    m_env.Set("VELMET_PRINTER", "system");
    m_env.Set("CUPS_SERVER", m_root.filePath(QStringLiteral("no-cups-here")).toUtf8());
    const QString doc = m_root.filePath(QStringLiteral("海報.kvsx"));
    ASSERT_TRUE(SaveOnePageDocument(doc));
    StartProgram(doc);

    PrintWithDialog(QStringLiteral("print-dialog-pdf"));
    const QString pdf = m_home + QStringLiteral("/Documents/海報.pdf");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(pdf).size() > 0 && ReadPdfInfo(pdf).has_value(); }))
        << "no PDF at " << pdf.toStdString();
    const std::optional<PdfInfo> info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_TRUE(info->size.contains(QLatin1String("(A4)"))) << info->size.toStdString();

    // Printing again, the user types another file into the dialog's output file field.
    const QString chosen = m_root.filePath(QStringLiteral("chosen/poster-copy.pdf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    {
        ASSERT_FALSE(ActivateMainWindow().isEmpty());
        const QStringList before = ProgramWindows();
        FileMenu(QStringLiteral("p"));
        const QString dialog = WaitForNewActiveWindow(before);
        ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
        Key(QStringLiteral("alt+f")); // the output file field
        Key(QStringLiteral("ctrl+a"));
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                        QStringLiteral("20"), chosen}));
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
    QThread::msleep(1500);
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

// Only when even the PDF file printer is ruled out (VELMET_PRINTER=none) does Print say that no
// printer is installed; nothing is written and the program goes on.
TEST_F(PrintToPdf, WithPrintingRuledOutSaysNoPrinter)
{
    m_env.Set("VELMET_PRINTER", "none");
    const QString doc = m_root.filePath(QStringLiteral("none.kvsx"));
    ASSERT_TRUE(SaveOnePageDocument(doc));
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
    m_env.Set("VELMET_PRINTER", QByteArray("printer:") + queue.toUtf8());
    const QString doc = m_root.filePath(QStringLiteral("queue.kvsx"));
    ASSERT_TRUE(SaveOnePageDocument(doc));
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

#else

TEST(PrintToPdf, NeedsTheProgram)
{
    GTEST_SKIP() << "the program is not built";
}

#endif
