// The real program on an X server of its own (Xvfb, started with -displayfd so that parallel runs
// never share a display) with a window manager (openbox), driven with xdotool as a user would:
// every key the menus show does what it says on the running program (the keys of commands this
// program does not carry out yet are shown reaching their commands in MainFrameKeysTest; here
// they must leave the page alone), and the floating tool box
// stays above the main window after a document is made, after a second start hands over a file,
// and comes back above it after the print preview, which it does not cover.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "resources/StringResources.h"
#include "support/BlankPage.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"
#include "WindowPing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// ms for a window to come or go: the program runs under the sanitizers, often on two busy cores
constexpr int kWait = 60000;

// A poster of three pages that look different: a blue bar on the first, a red one lower on the
// second, a green one on the third; saved at path through the document's own save.
bool SaveThreePageDocument(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        return false;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    const COLORREF colours[3] = {0xFF0000, 0x0000FF, 0x00C000};
    for (int i = 0; i < 3; ++i) {
        auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
        auto* bar = new CDrawRect(CRect(100, 100 + 150 * i, 500, 250 + 150 * i));
        bar->m_fill = FillBlock{0, colours[i], 0, 0, 1110};
        page->AddObject(bar);
    }
    return DesktopHarness::SaveDocument(doc, path);
}

class DesktopSession : public ::testing::Test, protected DesktopHarness {
protected:
    void SetUp() override
    {
        if (const QString tool = MissingTool({"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"}); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/install-deps installs it)";
        StringResources::Install();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(MakeProgramFolder());
        m_waitMs = kWait;
        m_toolMs = 15000;

        ASSERT_TRUE(StartDisplay(QStringLiteral("1280x1024x24"))) << "the X server gave no display number";
        m_childEnv = ProgramEnvironment();
        m_toolEnv = m_childEnv;

        if (UseWindowManager()) {
            ASSERT_TRUE(StartWindowManager(m_childEnv)) << "the window manager did not come up";
        }

        m_doc = m_root.filePath(QStringLiteral("三頁.kvsx"));
        ASSERT_TRUE(SaveThreePageDocument(m_doc));
    }

    virtual bool UseWindowManager() const { return true; }

    void TearDown() override
    {
        Stop(m_second);
        Stop(m_program);
    }

    // Runs an X tool on our display; its output, trimmed.
    QString Run(const char* tool, const QStringList& args) { return Tool(QString::fromLatin1(tool), args).out.trimmed(); }
    QString Run(const char* tool, std::initializer_list<const char*> args)
    {
        QStringList list;
        for (const char* a : args)
            list << QString::fromUtf8(a);
        return Run(tool, list);
    }

    void StartProgram(QProcess& p, const QStringList& args) { ASSERT_TRUE(DesktopHarness::StartProgram(p, args, m_childEnv)); }

    // The mapped windows whose title matches the pattern (top-level client windows).
    QStringList Windows(const QString& pattern) { return SearchWindows({QStringLiteral("--name"), pattern}); }
    std::optional<QString> WaitWindow(const QString& pattern)
    {
        QStringList found;
        if (!WaitFor([&] { return !(found = Windows(pattern)).isEmpty(); }))
            return std::nullopt;
        return found.front();
    }
    bool WaitGone(const QString& pattern)
    {
        return WaitFor([&] { return Windows(pattern).isEmpty(); });
    }

    // The managed windows from bottom to top, as decimal ids.
    QStringList Stacking()
    {
        const QString out = Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QStringList ids;
        const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(out); it.hasNext();)
            ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
        return ids;
    }
    // Whether window `over` stands above window `under` in the window manager's stacking order.
    bool Above(const QString& over, const QString& under)
    {
        const QStringList s = Stacking();
        return s.indexOf(over) > s.indexOf(under) && s.indexOf(under) >= 0;
    }
    // The topmost managed window titled exactly name (also a window that has its title only in
    // the window manager's property, which xdotool's name search does not see).
    std::optional<QString> WaitTopWindowTitled(const QString& name)
    {
        std::optional<QString> found;
        WaitFor([&] {
            const QStringList s = Stacking();
            for (auto it = s.rbegin(); it != s.rend(); ++it) {
                if (WindowName(*it) == name && Mapped(*it)) {
                    found = *it;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    // Without a window manager: whether window `over` stands above `under` among the root's
    // children (xwininfo lists them top first).
    bool AboveOnBareServer(const QString& over, const QString& under)
    {
        const QString out = Run("xwininfo", {"-root", "-children"});
        QStringList ids;
        const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "), QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(out); it.hasNext();)
            ids << QString::number(it.next().captured(1).toULongLong(nullptr, 16));
        return ids.indexOf(over) >= 0 && ids.indexOf(over) < ids.indexOf(under);
    }
    bool Mapped(const QString& id)
    {
        return Run("xwininfo", {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable"));
    }

    // Keys to the window id (activated first), or to whatever has the focus when id is empty.
    void Key(const QString& id, const char* keys)
    {
        if (!id.isEmpty())
            ActivateWindow(id);
        SendKeys(QString::fromLatin1(keys));
    }

    // The screen as the X server shows it (ScreenGrab).
    QImage Screen() const { return ScreenPicture(); }
    // The pixels of the editing view's middle rows, away from the bars, the tabs and the
    // floating tool box: columns 150 to 1200, rows from 160 to 120 above the bottom.
    QByteArray ViewArea(QImage* pKeep = nullptr)
    {
        const QImage shot = Screen();
        if (pKeep)
            *pKeep = shot;
        if (shot.isNull() || shot.height() < 400 || shot.width() < 1200)
            return {};
        const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
        QByteArray area;
        const int from = 150, to = 1200;
        for (int y = 160; y < rgb.height() - 120; ++y)
            area += QByteArray(reinterpret_cast<const char*>(rgb.constScanLine(y)) + 4 * from, 4 * (to - from));
        return area;
    }
    // The view once two pictures in a row, half a second apart (with the wait's own pause),
    // agree: the window has finished painting.
    QByteArray SettledView(QImage* pKeep = nullptr)
    {
        QByteArray last = ViewArea(pKeep);
        WaitFor([&] {
            QThread::msleep(400);
            const QByteArray now = ViewArea(pKeep);
            const bool same = now == last;
            last = now;
            return same;
        });
        return last;
    }
    // The settled view after it has changed from `from` (or `from` when it never changes).
    QByteArray ViewAfterChange(const QByteArray& from, QImage* pKeep = nullptr)
    {
        WaitFor([&] { return ViewArea() != from; });
        return SettledView(pKeep);
    }
    bool ViewBecomes(const QByteArray& target)
    {
        return WaitFor([&] { return ViewArea() == target; });
    }
    // Whether the screen shows a good patch of exactly this colour (the bar of a page).
    static bool Shows(const QImage& shot, QRgb colour)
    {
        const QImage image = shot.convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                count += (row[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
        return count > 2000;
    }
    // A picture of the screen for the reader of the test output.
    void Keep(const QImage& shot, const QString& name)
    {
        if (!shot.isNull())
            shot.save(velmet::test::outputDir(QStringLiteral("desktop")) + u'/' + name + QStringLiteral(".png"));
    }

    // Starts the program on the document and waits for its main window; its id.
    QString StartOnDocument()
    {
        StartProgram(m_program, {m_doc});
        const std::optional<QString> main = WaitWindow(QStringLiteral("三頁\\.kvsx"));
        EXPECT_TRUE(main) << "the main window did not show";
        if (!main)
            return {};
        EXPECT_TRUE(WaitWindow(QStringLiteral("^工具盒$"))) << "the tool box did not show";
        // The pointer rests where no button lights up under it.
        Run("xdotool", {"mousemove", "1270", "600"});
        SettleScreen();
        return *main;
    }

    QString m_doc;
    QProcessEnvironment m_childEnv;
    QProcess m_program;
    QProcess m_second;
};

} // namespace

TEST_F(DesktopSession, KeysOfTheMenusWorkOnTheRunningProgram)
{
    const QString main = StartOnDocument();
    ASSERT_FALSE(main.isEmpty());
    // Page Down and Page Up turn the pages, as the status line says: the blue bar of the first
    // page, the red one of the second, the green one of the third.
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), green = qRgb(0, 192, 0);
    QImage shot;
    QByteArray first;
    // A busy machine may show the window before its first paint: wait for the first page.
    EXPECT_TRUE(WaitFor([&] {
        first = SettledView(&shot);
        return Shows(shot, blue);
    })) << "the first page never showed";
    ASSERT_FALSE(first.isEmpty()) << "no picture of the screen";
    Keep(shot, QStringLiteral("page1"));
    Key(main, "Next");
    const QByteArray second = ViewAfterChange(first, &shot);
    Keep(shot, QStringLiteral("page2"));
    EXPECT_TRUE(Shows(shot, red) && !Shows(shot, blue)) << "Page Down did not turn to the second page";
    Key(main, "Next");
    ViewAfterChange(second, &shot);
    EXPECT_TRUE(Shows(shot, green) && !Shows(shot, red)) << "Page Down did not turn to the third page";
    Key(main, "Prior");
    Key(main, "Prior");
    EXPECT_TRUE(ViewBecomes(first)) << "Page Up did not come back to the first page";

    // Ctrl+A selects the bar, Shift+Right moves it; Ctrl+Z takes the move back, Shift+Ctrl+Z
    // and Ctrl+Y do it again.
    Key(main, "ctrl+a");
    const QByteArray selected = ViewAfterChange(first, &shot);
    Keep(shot, QStringLiteral("selected"));
    EXPECT_TRUE(selected != first) << "Ctrl+A selected nothing";
    Key(main, "shift+Right");
    const QByteArray moved = ViewAfterChange(selected, &shot);
    Keep(shot, QStringLiteral("moved"));
    EXPECT_TRUE(moved != selected) << "Shift+Right did not move the bar";
    Key(main, "ctrl+z");
    EXPECT_TRUE(ViewBecomes(first)) << "Ctrl+Z did not put the bar back";
    Key(main, "ctrl+shift+z");
    const QByteArray redone = ViewAfterChange(first, &shot);
    Keep(shot, QStringLiteral("redone"));
    EXPECT_TRUE(redone != first) << "Shift+Ctrl+Z did not move the bar again";
    Key(main, "ctrl+z");
    EXPECT_TRUE(ViewBecomes(first));
    Key(main, "ctrl+y");
    EXPECT_TRUE(ViewBecomes(redone)) << "Ctrl+Y did not move the bar again";

    // Keys whose commands change nothing on this page leave it as it was and the program running.
    for (const char* keys : {"Escape", "ctrl+g", "ctrl+u", "ctrl+l", "minus", "plus", "ctrl+KP_Add", "ctrl+KP_Subtract",
                             "Delete", "ctrl+c", "ctrl+x", "ctrl+v", "Return", "alt+Return"})
        Key(main, keys);
    EXPECT_TRUE(SettledView() == redone);
    EXPECT_EQ(m_program.state(), QProcess::Running);

    // Ctrl+S saves the moved bar into the file.
    const QByteArray saved = apptest::ReadFile(m_doc);
    Key(main, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return apptest::ReadFile(m_doc) != saved; })) << "Ctrl+S did not save";

    // Ctrl+O, Ctrl+R and Ctrl+P open their dialogs; Escape closes each.
    struct Dialog {
        const char* keys;
        QString title;
    };
    const Dialog dialogs[] = {
        {"ctrl+o", QStringLiteral("^開啟舊檔$")},
        {"ctrl+r", QStringLiteral("^範本$")},
        {"ctrl+p", QStringLiteral("^(Print|列印)$")},
    };
    for (const Dialog& d : dialogs) {
        Key(main, d.keys);
        const std::optional<QString> dlg = WaitWindow(d.title);
        EXPECT_TRUE(dlg) << d.keys << " opened no dialog";
        if (!dlg)
            continue;
        SettleScreen();
        Keep(Screen(), QStringLiteral("dialog-") + QString::fromLatin1(d.keys));
        Key(*dlg, "Escape");
        EXPECT_TRUE(WaitGone(d.title)) << d.keys;
    }

    // Ctrl+N goes back to the start screen in place of the main window; leaving the start
    // screen ends the program.
    Key(main, "ctrl+n");
    EXPECT_TRUE(WaitFor([&] { return !Mapped(main); })) << "Ctrl+N did not bring the start screen";
    Keep(Screen(), QStringLiteral("start-screen"));
    ASSERT_TRUE(WaitTopWindowTitled(QStringLiteral("velmet"))) << "no start screen";
    ASSERT_TRUE(WaitFor([&] { return DesktopEditor::ShowsStartScreen(ScreenPicture()); })) << "the start screen was not drawn";
    // The start screen takes the keyboard a moment after it is drawn: Escape is given again
    // while the program runs.
    for (int i = 0; i < 3 && m_program.state() != QProcess::NotRunning; ++i) {
        Key(QString(), "Escape");
        m_program.waitForFinished(Scaled(kWait / 3));
    }
    ASSERT_TRUE(Finish(m_program, kWait)) << "leaving the start screen did not end the program";
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(DesktopSession, ToolBoxStaysAboveTheMainWindow)
{
    QString main = StartOnDocument();
    ASSERT_FALSE(main.isEmpty());
    std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(Above(*box, main)) << "at start";
    Keep(Screen(), QStringLiteral("start"));

    // Clicking into the main window does not bury the tool box.
    Run("xdotool", {"mousemove", "640", "500", "click", "1"});
    SettleScreen();
    EXPECT_TRUE(Above(*box, main)) << "after a click into the main window";

    // Using the tool box leaves the main window active: its keys still work, and the tool box's
    // button shows the shape tool box, also above the main window.
    Run("xdotool", {QStringLiteral("mousemove"), QStringLiteral("--window"), *box, QStringLiteral("30"),
                    QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("1")});
    SettleScreen();
    Key(QString(), "ctrl+o");
    const std::optional<QString> open = WaitWindow(QStringLiteral("^開啟舊檔$"));
    EXPECT_TRUE(open) << "Ctrl+O after a click on the tool box opened nothing";
    if (open) {
        Key(*open, "Escape");
        EXPECT_TRUE(WaitGone(QStringLiteral("^開啟舊檔$")));
    }
    Run("xdotool", {QStringLiteral("mousemove"), QStringLiteral("--window"), *box, QStringLiteral("55"),
                    QStringLiteral("74"), QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<QString> shapes = WaitWindow(QStringLiteral("^圖形工具$"));
    EXPECT_TRUE(shapes) << "the tool box's button did not show the shape tool box";
    if (shapes) {
        EXPECT_TRUE(Above(*shapes, main));
    }
    Keep(Screen(), QStringLiteral("shape-tool-box"));

    // A second start hands its file over and ends; the tool box stays in front.
    const QString other = m_root.filePath(QStringLiteral("另一份.kvsx"));
    ASSERT_TRUE(QFile::copy(m_doc, other));
    StartProgram(m_second, {other});
    ASSERT_TRUE(Finish(m_second, kWait));
    EXPECT_EQ(m_second.exitCode(), 0);
    const std::optional<QString> handed = WaitWindow(QStringLiteral("另一份\\.kvsx"));
    ASSERT_TRUE(handed) << "the running program did not open the handed-over file";
    main = *handed;
    SettleScreen();
    EXPECT_TRUE(Above(*box, main)) << "after a hand-over";
    Keep(Screen(), QStringLiteral("handed-over"));

    // The print preview's toolbar is not covered: the tool box goes while the preview shows and
    // comes back above the main window after it.
    SettleScreen();
    const QImage closed = ScreenPicture();
    Key(main, "alt+f");
    EXPECT_TRUE(WaitScreenChange(closed)) << "Alt+F opened no menu";
    Run("xdotool", {"key", "v"});
    EXPECT_TRUE(WaitFor([&] { return !Mapped(*box); })) << "the tool box covers the preview";
    SettleScreen();
    Keep(Screen(), QStringLiteral("preview"));
    Key(main, "alt+c"); // the preview's close button
    EXPECT_TRUE(WaitFor([&] { return Mapped(*box); })) << "the tool box did not come back after the preview";
    EXPECT_TRUE(WaitFor([&] { return Above(*box, main); })) << "after the preview";

    // New: the start screen, the first kind, an empty document; the main window comes back
    // with the tool box above it.
    Key(main, "ctrl+n");
    ASSERT_TRUE(WaitFor([&] { return !Mapped(main); }));
    const std::optional<QString> start = WaitTopWindowTitled(QStringLiteral("velmet"));
    ASSERT_TRUE(start) << "no start screen";
    ASSERT_TRUE(WaitFor([&] { return DesktopEditor::ShowsStartScreen(ScreenPicture()); })) << "the start screen was not drawn";
    // The key goes to the start screen itself, whichever window the window manager focused; a
    // key that arrives before the start screen has taken the focus is given again, but only once
    // the program has read it and got back to its events (two pings answered) with the start
    // screen still up: a busy program still making the browser would take a second Return there.
    std::optional<QString> browser;
    QStringList found;
    const auto shown = [&] { return !(found = Windows(QStringLiteral("^範本$"))).isEmpty(); };
    for (int i = 0; i < 3 && !browser; ++i) {
        Key(*start, "Return");
        if (WaitFor(shown, 8000)) {
            browser = found.front();
            break;
        }
        WindowPing ping(m_display);
        const bool lost = ping.Answered(*start, Scaled(30000)) && ping.Answered(*start, Scaled(30000)) && Mapped(*start);
        if (shown() || (!lost && WaitFor(shown))) {
            browser = found.front();
            break;
        }
        if (!lost)
            break;
    }
    ASSERT_TRUE(browser) << "no template browser after the kind";
    Key(*browser, "Return");
    const std::optional<QString> fresh = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    ASSERT_TRUE(fresh);
    box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(WaitFor([&] { return Above(*box, *fresh); })) << "after New";
    Keep(Screen(), QStringLiteral("after-new"));
}

// The same without a window manager: nothing keeps the tool box up but the program itself.
class DesktopSessionWithoutWindowManager : public DesktopSession {
protected:
    bool UseWindowManager() const override { return false; }
};

TEST_F(DesktopSessionWithoutWindowManager, ToolBoxStaysAboveTheMainWindow)
{
    const QString main = StartOnDocument();
    ASSERT_FALSE(main.isEmpty());
    const std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(AboveOnBareServer(*box, main)) << "at start";

    // Someone raises the main window over the tool box; a second start hands over its file and
    // the program brings itself forward with the tool box above it.
    Run("xdotool", {QStringLiteral("windowraise"), main});
    ASSERT_TRUE(WaitFor([&] { return AboveOnBareServer(main, *box); }));
    const QString other = m_root.filePath(QStringLiteral("另一份.kvsx"));
    ASSERT_TRUE(QFile::copy(m_doc, other));
    StartProgram(m_second, {other});
    ASSERT_TRUE(Finish(m_second, kWait));
    EXPECT_EQ(m_second.exitCode(), 0);
    ASSERT_TRUE(WaitWindow(QStringLiteral("另一份\\.kvsx")));
    EXPECT_TRUE(WaitFor([&] { return AboveOnBareServer(*box, main); })) << "after a hand-over";
    Keep(Screen(), QStringLiteral("bare-handed-over"));
}
