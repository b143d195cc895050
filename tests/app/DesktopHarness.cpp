/*
 * Runs the real program for tests on a private X display and gives the means to drive and watch
 * it: child processes, screen pictures, xdotool and xprop runs, the clipboard, and small documents
 * written and read in the test's own process. Nearly all waiting goes through one polling loop
 * whose deadlines are stretched by the machine's timeout factor. The program folder is made before
 * the program is started, and the display comes before the window manager, the clipboard and any
 * tool run against them, since those are its clients. Screen waits compare successive pictures
 * until two agree, and the display's processes are ended with the object.
 */
#include "DesktopHarness.h"

#include "app/CDtpApp.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "framework/settings/CSettingsStore.h"
#include "support/BlankPage.h"
#include "support/TestPaths.h"
#include "support/TimeoutFactor.h"
#include "AppTestSupport.h"
#include "ScreenGrab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <memory>
#include <climits>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The request numbers that SendOpen and SendClose put to the running program; they have to agree
// with the ones it answers to.
constexpr DWORD kOpenFile = 3027;
constexpr DWORD kClose = 3400;

} // namespace

DesktopHarness::~DesktopHarness()
{
    StopDisplay();
}

double DesktopHarness::TimeoutFactor()
{
    return velmet::test::TimeoutFactor();
}

int DesktopHarness::Scaled(int ms)
{
    // Multiplied as a double and capped before the cast, because a large timeout times a large
    // factor would not fit an int.
    return int(std::min<double>(ms * TimeoutFactor(), INT_MAX));
}

// Polls done about every 100 ms. The deadline is looked at only between calls, so a slow done can
// overrun it, and done may keep state from one call to the next.
bool DesktopHarness::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    const qint64 limit = Scaled(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limit) {
        if (done())
            return true;
        QThread::msleep(100);
    }
    // One last look after the deadline: a condition that came true during the final pause still
    // counts, and done is asked at least once even with a timeout of 0.
    return done();
}

// True only when the process ended by itself, or was not running at all; false means it had to be
// killed. The second wait lets the killed process be collected before its QProcess is used again.
bool DesktopHarness::Finish(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning || process.waitForFinished(Scaled(timeoutMs)))
        return true;
    process.kill();
    process.waitForFinished(5000);
    return false;
}

// Takes a file as written once two looks in a row find the same size above zero. For sizes 0,
// 4096, 9000, 9000 the fourth look succeeds. A missing file has size 0 and simply keeps the wait
// going.
bool DesktopHarness::WaitForFile(const QString& path, int timeoutMs)
{
    // No file has this size, so the first look can never succeed by itself.
    qint64 last = -1;
    return WaitFor(
        [&] {
            const qint64 size = QFileInfo(path).size();
            const bool steady = size > 0 && size == last;
            last = size;
            return steady;
        },
        timeoutMs);
}

// Looks for the end marker in the last 16 bytes, allowing for line ends after it, and only then
// runs pdfinfo. The cheap check comes first because a PDF still being written usually lacks its
// end, and this can be polled.
bool DesktopHarness::PdfWritten(const QString& path) const
{
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 16 || !pdf.seek(pdf.size() - 16))
        return false;
    return pdf.read(16).trimmed().endsWith("%%EOF") && RunTool(QStringLiteral("pdfinfo"), {path}).has_value();
}

// Asks the process to end and kills it if it has not done so in time. Does nothing for a process
// that is not running, so it can be called before a first start and again after an end.
void DesktopHarness::Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    Finish(process, 5000);
}

QString DesktopHarness::MissingTool(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return QString();
}

// The smallest box around all differing pixels within area, empty when there are none. Pictures of
// different sizes also give an empty box, so a caller that must tell them apart compares the sizes
// first, as Moved does. The fast path reads whole 32-bit pixels and therefore needs equal formats
// of that depth; other pictures of equal size go pixel by pixel.
QRect DesktopHarness::Changed(const QImage& a, const QImage& b, const QRect& area)
{
    QRect box;
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32)
        return a.size() == b.size() ? ChangedPixelByPixel(a, b, area) : box;
    const QRect r = area.intersected(a.rect());
    if (r.isEmpty())
        return box;
    const size_t rowBytes = size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* pa = reinterpret_cast<const quint32*>(a.constScanLine(y)) + r.left();
        const auto* pb = reinterpret_cast<const quint32*>(b.constScanLine(y)) + r.left();
        // Most rows of two pictures of a screen agree whole.
        if (std::memcmp(pa, pb, rowBytes) == 0)
            continue;
        // Neither this loop nor the one below needs a bound: memcmp has just found a difference in
        // this row, so both stop at a differing pixel at the latest. With r.left() 100, first 5
        // and last 9, the row adds x 105 to 109, a box 5 wide.
        int first = 0;
        while (pa[first] == pb[first])
            ++first;
        int last = r.width() - 1;
        while (pa[last] == pb[last])
            --last;
        box |= QRect(r.left() + first, y, last - first + 1, 1);
    }
    return box;
}

QRect DesktopHarness::ChangedPixelByPixel(const QImage& a, const QImage& b, const QRect& area)
{
    QRect box;
    const QRect r = area.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A change at most 3 pixels wide counts as standing still, whatever its height, which lets a
// blinking caret pass: changes from x 50 to 52 are ignored, from 50 to 53 they count. The width is
// that of the box around all changes, so two narrow ones far apart do count. Pictures that are
// null or differ in size count as moved.
bool DesktopHarness::Moved(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return true;
    return Changed(a, b, area).width() > 3;
}

QImage DesktopHarness::ScreenPicture() const
{
    return ScreenGrab(m_display).Picture();
}

bool DesktopHarness::SavePicture(const QImage& picture, const QString& file)
{
    return picture.save(file, "PNG");
}

// Compares each picture with the one just before it, not with the first, so an animation that ends
// is waited out. The last picture is returned on a timeout too, and may be null; the caller cannot
// tell from it whether the screen settled.
QImage DesktopHarness::StillPicture(const std::function<bool(const QImage&, const QImage&)>& same) const
{
    QImage last = ScreenPicture();
    const bool still = WaitFor([&] {
        // Two pictures taken too close together could both miss a repaint about to come: half
        // a second apart (with the wait's own pause), about what the screen-dump program the
        // pictures once came from took.
        QThread::msleep(400);
        const QImage now = ScreenPicture();
        const bool agree = !now.isNull() && !last.isNull() && same(last, now);
        last = now;
        return agree;
    });
    // A screen that never settles (something on it keeps moving) makes every settle wait out
    // its whole deadline: said, so that the test's log shows where its time went.
    if (!still)
        std::fprintf(stderr, "The screen did not settle within %d s.\n", Scaled(m_waitMs) / 1000);
    return last;
}

void DesktopHarness::SettleScreen() const
{
    StillPicture([](const QImage& a, const QImage& b) { return !Moved(a, b, b.rect()); });
}

// The picture before has to be taken ahead of the action, or a quick change is already in it and
// is never seen. Changes are judged by Moved, so one of 3 pixels' width or less does not count.
// The screen is left to settle in either case, also when nothing changed.
bool DesktopHarness::WaitScreenChange(const QImage& before, const QRect& area) const
{
    // An empty area stands for the whole screen.
    const QRect within = area.isEmpty() ? before.rect() : area;
    const bool changed = WaitFor([&] { return Moved(before, ScreenPicture(), within); });
    SettleScreen();
    return changed;
}

bool DesktopHarness::SaveDocument(CDtpDocument& doc, const QString& path)
{
    // Answers the save prompt in the user's place with path and level 0, so that DoSave, given no
    // name, needs no dialog.
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int& level, BOOL&) {
        p = CString(path);
        level = 0;
        return TRUE;
    });
    const BOOL ok = doc.DoSave(CString(), TRUE);
    // The handler holds a reference to path and must not outlive this call; it would also answer
    // the prompts of later saves.
    Seam<CDtpDocument::SaveAsPrompt>::Set({});
    // The document's own word is not enough: the file must be there as well.
    return ok && QFileInfo(path).isFile();
}

CDtpPage* DesktopHarness::NewOnePageDocument(CDtpDocument& doc, int kind)
{
    // The document belongs to the caller, often as a local variable, so it must not delete itself.
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        return nullptr;
    // Set once OnNewDocument has set the document up, and before the page is added.
    doc.m_nDocKind = kind;
    return velmet::test::AddBlankPage(doc, doc.m_nPageWidth, doc.m_nPageHeight);
}

// Writes one page for each colour, in the order given, with a filled rectangle inset by a tenth on
// every side. It saves straight to path, without the prompt that SaveDocument answers.
bool DesktopHarness::SaveBoxPages(const QString& path, int kind, int w, int h, std::initializer_list<QRgb> colours)
{
    // Without a page there would be no head of the list to mark below.
    if (colours.size() == 0)
        return false;
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = kind;
    doc.m_nPageWidth = w;
    doc.m_nPageHeight = h;
    for (const QRgb colour : colours) {
        auto* page = velmet::test::AddBlankPage(doc, w, h);
        page->m_fFrameDelay = 0.5f;
        // Integer division, so the inset is rounded down: a width of 200 gives a box from 20 to
        // 180, a width of 105 one from 10 to 95.
        const CRect rc(w / 10, h / 10, w - w / 10, h - h / 10);
        auto* pShape = new CDrawRect(rc);
        // Taken apart and put together again because QRgb keeps red in the high byte of its three
        // colours while RGB puts it in the lowest.
        pShape->m_fill = FillBlock{0, RGB(qRed(colour), qGreen(colour), qBlue(colour)), 0, 0, 1110};
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
    }
    static_cast<CDtpPage*>(doc.m_pages.GetHead())->SetDiaryEntryStart(TRUE);
    doc.RebuildPageIndex();
    return doc.OnSaveDocument(CString(path));
}

bool DesktopHarness::SaveOnePagePoster(const QString& path)
{
    // The save does not have to find the folder there: it is made first, with any parents it
    // lacks.
    QDir().mkpath(QFileInfo(path).path());
    CDtpDocument doc;
    return NewOnePageDocument(doc, CDtpDocument::kindPoster) && SaveDocument(doc, path);
}

// The page returned belongs to doc and is good only as long as doc lives. A file that does not
// read, or has other than one page, gives a test failure and null, so callers need only stop on
// null.
CDtpPage* DesktopHarness::ReadOnePage(CDtpDocument& doc, const QString& path)
{
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnOpenDocument(CString(path))) {
        ADD_FAILURE() << path.toStdString() << " does not read";
        return nullptr;
    }
    EXPECT_EQ(doc.GetPageCount(), 1) << path.toStdString();
    return doc.GetPageCount() == 1 ? doc.GetPage(0) : nullptr;
}

std::optional<LRESULT> DesktopHarness::SendOpen(const QString& doc, int timeoutMs)
{
    return RequestClient::Send(CDtpApp::kInstanceName, kOpenFile, CopyDataText::Encode(doc), timeoutMs);
}

std::optional<LRESULT> DesktopHarness::SendClose(INT value)
{
    // The value travels as its four bytes as they lie in memory, not as text like the path in
    // SendOpen.
    return RequestClient::Send(CDtpApp::kInstanceName, kClose, QByteArray(reinterpret_cast<const char*>(&value), 4), 5000);
}

bool DesktopHarness::MakeProgramFolder()
{
    if (!m_root.isValid())
        return false;
    m_prog = m_root.filePath(QStringLiteral("prog"));
    // The data comes first because it brings the folder that the executable is then linked into.
    apptest::CopyTree(velmet::test::sourceDir() + QStringLiteral("/data"), m_prog);
    // The program folder is the executable's folder: the program runs from a hard link to the
    // built executable (nothing writes to it, and the sanitizer build's is large to copy), or
    // from a copy where the two folders lie on different file systems.
    m_exe = m_prog + QStringLiteral("/velmet");
    const QString built = velmet::test::programExecutable();
    // The copy is tried only when the link fails. QFile::copy does not overwrite, so a second call
    // on the same folder finds the name taken both times and returns false.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(m_exe).constData()) != 0 &&
        !QFile::copy(built, m_exe))
        return false;
    apptest::UseHomeFoldersIn(m_env, m_root);
    return RememberPrinter(QStringLiteral("model:a4"));
}

namespace {
// The program's settings in the private config folder: its maker's key and its name.
std::unique_ptr<CSettingsStore> ProgramSettings(const QTemporaryDir& root)
{
    return std::make_unique<CSettingsStore>(QStringLiteral("Vellumetry9"), QStringLiteral("velmet"),
                                            root.filePath(QStringLiteral("config")));
}
} // namespace

bool DesktopHarness::RememberPrinter(const QString& setting)
{
    return ProgramSettings(m_root)->WriteProfileString(QStringLiteral("Printer"), QStringLiteral("Device"), setting);
}

// Sets the file beside the device that RememberPrinter writes, in the same settings section;
// MakeProgramFolder has already chosen a printer by then.
bool DesktopHarness::PrintInto(const QString& pdf)
{
    return ProgramSettings(m_root)->WriteProfileString(QStringLiteral("Printer"), QStringLiteral("File"), pdf);
}

// True says only that the process has started, not that it has a window or answers requests;
// WaitUntilOpen waits for that. Its error output appears among the test's own. It runs in the
// test's folder rather than the program folder, so relative names resolve there.
bool DesktopHarness::StartProgram(QProcess& process, const QStringList& args, const QProcessEnvironment& env)
{
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_root.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_exe, args);
    return process.waitForStarted(Scaled(10000));
}

// Asks again until the program answers 1, since one still starting may not answer yet or may
// answer otherwise. What comes back is the last answer, which can be empty or another number after
// a timeout, so the caller has to check for 1 and not merely for a value.
std::optional<LRESULT> DesktopHarness::WaitUntilOpen(QProcess& process, const QString& doc)
{
    const qint64 limit = Scaled(30000);
    QElapsedTimer wait;
    wait.start();
    std::optional<LRESULT> ready;
    while (wait.elapsed() < limit && process.state() == QProcess::Running) {
        ready = SendOpen(doc, 2000);
        if (ready && *ready == 1)
            break;
        QThread::msleep(100);
    }
    return ready;
}

// The size is Xvfb's screen description, width x height x depth. Once true is returned, m_display
// names a display that a client has really opened.
bool DesktopHarness::StartDisplay(const QString& size)
{
    // The X server writes the display number it took to the descriptor given (its output). A
    // server of another test ending at that moment on the same number can remove the new one's
    // socket (clients then cannot open the display): the server is started again when a client
    // cannot reach it (three tries).
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Ends the server of the previous try, or of an earlier call, before its QProcess is used
        // again.
        Stop(m_xvfb);
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                             size, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Only the display number may arrive on the output that is read here, so the server's
        // messages are kept apart and dropped.
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(Scaled(10000)))
            continue;
        QByteArray number;
        if (!WaitFor([&] {
                // No event loop runs here, so this wait is also what lets the QProcess take in
                // output and notice the server's end.
                m_xvfb.waitForReadyRead(100);
                // The number may come in pieces, and only the line end shows it is whole: "9"
                // followed by "9" and a line end makes display :99, not :9.
                number += m_xvfb.readAllStandardOutput();
                // A server that has ended will write nothing more, so the wait stops early; the
                // check after it then tells this case from a number received.
                return number.contains('\n') || m_xvfb.state() == QProcess::NotRunning;
            }) || !number.contains('\n'))
            continue;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // An authority file named by the surrounding session belongs to another display; this
        // server is reached without one.
        env.remove(QStringLiteral("XAUTHORITY"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("1")});
        if (probe.waitForFinished(Scaled(m_toolMs)) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return true;
        qWarning("the X server on %s could not be reached; starting it again", qPrintable(m_display));
    }
    return false;
}

// Needs m_display, so it is called after StartDisplay. The platform is set outright because a
// value inherited from the session could send the program's windows somewhere other than this
// display.
QProcessEnvironment DesktopHarness::ProgramEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

// Readiness is asked through Tool, which uses m_toolEnv; that has to name this display before the
// call, or xprop looks at the session's own.
bool DesktopHarness::StartWindowManager(const QProcessEnvironment& env)
{
    // The window manager is ready when it names itself on the root window. On a loaded machine
    // it has been seen to end before it got there; it is started again then (three tries), its
    // messages kept beside the test's files.
    const QString log = m_root.filePath(QStringLiteral("openbox.log"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        Stop(m_wm);
        m_wm.setProcessEnvironment(env);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        // Appended, so that the messages of an earlier try are still there after a restart.
        m_wm.setStandardErrorFile(log, QIODevice::Append);
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(Scaled(10000)))
            continue;
        bool unreachable = false;
        const bool ready = WaitFor([&] {
            if (m_wm.state() == QProcess::NotRunning)
                return true;
            const ToolRun run = Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            // xprop that ends with a failure could not open the display: one no new client can
            // open (its socket taken by another server's end) will not come back, and the caller
            // starts a new X server. An xprop that did not end in time is asked again.
            unreachable = run.ended && run.exitCode != 0;
            // xprop also ends with success when the property is not set, so its exit code is not
            // enough and the text has to show a window id.
            return unreachable || (run.ok() && run.out.contains(QLatin1String("window id")));
        });
        // The wait also ends for a manager that stopped and for a display that is gone, so both
        // are ruled out before this counts as ready.
        if (ready && !unreachable && m_wm.state() != QProcess::NotRunning)
            return true;
        if (unreachable) {
            qWarning("the X server %s can no longer be opened", qPrintable(m_display));
            Stop(m_wm);
            return false;
        }
        QFile messages(log);
        if (messages.open(QIODevice::ReadOnly))
            qWarning("the window manager ended (exit code %d): %s", m_wm.exitCode(),
                     messages.readAll().right(2000).constData());
    }
    return false;
}

// On X11 the clipboard's content is handed out by the process that owns it, so xclip has to keep
// running for as long as a test may paste. It is ended by the next call or by StopDisplay.
bool DesktopHarness::SetClipboard(const QString& text)
{
    const QString file = m_root.filePath(QStringLiteral("clipboard.txt"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return false;
    // Closed before xclip starts, so that it reads the whole text and not what was flushed so far.
    out.close();
    Stop(m_xclip);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_xclip.setProcessEnvironment(env);
    // With -quiet xclip stays in the foreground; otherwise it would go on in a background process
    // that Stop could not reach through m_xclip.
    m_xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                            QStringLiteral("-quiet"), QStringLiteral("-i"), file});
    if (!m_xclip.waitForStarted(Scaled(10000)))
        return false;
    // Ready once the display's clipboard gives the text back.
    return WaitFor(
        [&] {
            QProcess out;
            out.setProcessEnvironment(env);
            out.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
            return out.waitForFinished(Scaled(m_toolMs)) && out.exitCode() == 0 &&
                   QString::fromUtf8(out.readAllStandardOutput()) == text;
        },
        10000);
}

// The clients go before the server they are connected to. Processes that never started are passed
// over, so this also serves after a start that failed halfway.
void DesktopHarness::StopDisplay()
{
    Stop(m_xclip);
    Stop(m_wm);
    Stop(m_xvfb);
}

// Three outcomes can be told apart: a run that did not start, crashed or took too long has ended
// false, a tool that reported failure has ended true with its exit code, and a success has 0.
// Callers such as StartWindowManager depend on the difference.
DesktopHarness::ToolRun DesktopHarness::Tool(const QString& program, const QStringList& args) const
{
    QProcess p;
    p.setProcessEnvironment(m_toolEnv ? *m_toolEnv : QProcessEnvironment::systemEnvironment());
    p.start(program, args);
    ToolRun run;
    if (!p.waitForFinished(Scaled(m_toolMs))) {
        p.kill();
        p.waitForFinished(2000);
        return run;
    }
    run.ended = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.ended ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    return run;
}

// For callers to whom every failure is the same. A tool that succeeds without printing gives an
// empty string, not nullopt.
std::optional<QString> DesktopHarness::RunTool(const QString& program, const QStringList& args) const
{
    ToolRun run = Tool(program, args);
    if (!run.ok())
        return std::nullopt;
    return run.out;
}

// Uses Tool and not RunTool because finding nothing is an ordinary result here. The list is also
// empty when xdotool did not end properly, so an empty list alone does not prove that no window
// matches.
QStringList DesktopHarness::SearchWindows(const QStringList& criteria) const
{
    // xdotool ends with 1 when it finds none.
    const ToolRun run = Tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + criteria);
    QStringList ids;
    if (run.ended) {
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
            ids << line.trimmed();
    }
    return ids;
}

// Each line has the form NAME=number: "X=240" becomes values["X"] = 240, and lines without a name
// before the sign are passed over. The map is empty when the window cannot be asked, so look a key
// up with find; operator[] would quietly give 0.
std::map<QString, int> DesktopHarness::WindowGeometry(const QString& id) const
{
    std::map<QString, int> values;
    const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    if (!out)
        return values;
    for (const QString& line : out->split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    return values;
}

// Empty for a window without a name as well as for one that no longer exists.
QString DesktopHarness::WindowName(const QString& id) const
{
    const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
    return out ? out->trimmed() : QString();
}

QString DesktopHarness::ActiveWindow() const
{
    const auto out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    return out ? out->trimmed() : QString();
}

// With --sync xdotool returns only once the window is active, so keys sent next reach it. A window
// that never becomes active makes the run reach Tool's time limit, and the result is false.
bool DesktopHarness::ActivateWindow(const QString& id) const
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}).has_value();
}

// The keys go to whatever window has the focus, so ActivateWindow comes first. They are passed as
// a single argument, one key or combination such as ctrl+s; a sequence takes one call for each.
// Modifiers held down at that moment are lifted for the press so that they do not change it.
bool DesktopHarness::SendKeys(const QString& keys) const
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}).has_value();
}
