#pragma once
// What the tests that run the real program share: a private program folder (a copy of the
// executable beside the data) with private home, data, config and runtime folders, starting the
// program there and waiting until it takes its document, and, for the tests that drive it as a
// user would, an X server of its own (Xvfb with -displayfd, so that parallel runs never share a
// display), a window manager (openbox) and the X tools that look at and type into its windows.
// A fixture derives from it next to ::testing::Test; the display and the window manager end with
// the harness, after the fixture's own processes.
#include "framework/core/WinTypes.h"
#include "EnvGuard.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

class CDtpDocument;
class CDtpPage;

class DesktopHarness {
public:
    DesktopHarness() = default;
    DesktopHarness(const DesktopHarness&) = delete;
    DesktopHarness& operator=(const DesktopHarness&) = delete;
    ~DesktopHarness();

    // Every deadline of the harness is given for the sanitizer tree (ASan + UBSan) on an
    // ordinary machine and scaled by this factor: 2 under ThreadSanitizer, times
    // VELMET_TEST_TIMEOUT_FACTOR (a number, 1 when unset) for a slower or busier machine.
    static double TimeoutFactor();
    // ms scaled by TimeoutFactor().
    static int Scaled(int ms);

    // Polls until done() holds or timeoutMs (scaled) passes (done() is asked once more at the end).
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    // Waits for the process to end; false (after killing it) when it does not within timeoutMs
    // (scaled).
    static bool Finish(QProcess& process, int timeoutMs);
    // True once the file at path exists, is not empty and keeps its size between two looks
    // (its writer has finished), within timeoutMs (scaled).
    static bool WaitForFile(const QString& path, int timeoutMs);
    // Whether the PDF file at path is whole: it ends with its end-of-file mark and pdfinfo reads it
    // (a reader finds the pages of a file still being written too).
    bool PdfWritten(const QString& path) const;
    // Ends a running process: asked to end first, killed when it does not within 5 s.
    static void Stop(QProcess& process);
    // The box around the pixels that differ between two pictures of the screen within area.
    static QRect Changed(const QImage& a, const QImage& b, const QRect& area);
    // The same, asking every pixel in turn (pictures of other formats).
    static QRect ChangedPixelByPixel(const QImage& a, const QImage& b, const QRect& area);
    // Whether two pictures of the screen differ within area by more than a blinking text caret
    // (a change at most 3 pixels wide); pictures of different sizes or none differ.
    static bool Moved(const QImage& a, const QImage& b, const QRect& area);

    // The first of tools that is not on the PATH, or empty when all are there.
    static QString MissingTool(std::initializer_list<const char*> tools);

    // Saves doc at path through the document's own save (the save-as prompt answered with path).
    static bool SaveDocument(CDtpDocument& doc, const QString& path);
    // Makes doc a new document of kind with one blank page of the new document's size; the
    // page, or null when the new document could not be made.
    static CDtpPage* NewOnePageDocument(CDtpDocument& doc, int kind);
    // Saves at path a document of kind with a page (w by h) for each of colours, each a box of
    // its colour (0xRRGGBB) filling the page but a margin of a tenth, shown half a second as a
    // banner's frame; the first page starts the one entry of the page index a book is exported
    // from, as in a document the program makes.
    static bool SaveBoxPages(const QString& path, int kind, int w, int h, std::initializer_list<QRgb> colours);
    // Saves a poster of one blank page at path, making its folder first.
    static bool SaveOnePagePoster(const QString& path);
    // Reads the file at path into doc: its one page, or null (a test failure saying why) when
    // the file does not read or holds another number of pages.
    static CDtpPage* ReadOnePage(CDtpDocument& doc, const QString& path);

    // The program's instance requests: open doc (1 when the program took it), close (value 1
    // closes, 2 is ignored).
    static std::optional<LRESULT> SendOpen(const QString& doc, int timeoutMs);
    static std::optional<LRESULT> SendClose(INT value);

    // How a tool ended and what it wrote to its standard output.
    struct ToolRun {
        bool ended = false;
        int exitCode = -1;
        QString out;
        bool ok() const { return ended && exitCode == 0; }
    };

protected:
    // The program folder m_prog in m_root: the data and a copy of the executable (m_exe), the
    // program's own folder; private home folders in m_root while the harness lives, in whose
    // settings the A4 model printer is remembered as the program's printer.
    bool MakeProgramFolder();
    // The printer remembered in the program's private settings, as Print Setup remembers one (a
    // printer setting: "model:a4", "system", "none", "printer:<queue>", ...); the program takes
    // it when it starts.
    bool RememberPrinter(const QString& setting);
    // The PDF file the program's model and PDF printers write to, named in its private settings
    // (empty: none named).
    bool PrintInto(const QString& pdf);

    // Starts the program from m_exe with args in env, working in m_root.
    bool StartProgram(QProcess& process, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    // Asks the started program to open doc until it takes it (the main window is up), it ends or
    // 30 s (scaled) pass; the last answer.
    static std::optional<LRESULT> WaitUntilOpen(QProcess& process, const QString& doc);

    // Xvfb with a screen of size ("WxHxD") on a display number it finds free itself; m_display
    // holds its name (":N").
    bool StartDisplay(const QString& size);
    // The environment the program and the X tools run in on the display: the test's own with
    // the display, the xcb platform and no X authority file.
    QProcessEnvironment ProgramEnvironment() const;
    // openbox on the display, in env; true once it names itself on the root window.
    bool StartWindowManager(const QProcessEnvironment& env);
    // Ends the window manager, then the X server.
    void StopDisplay();

    // Runs an X tool to its end in m_toolEnv (the environment of the moment when there is none), for at
    // most m_toolMs (scaled).
    ToolRun Tool(const QString& program, const QStringList& args) const;
    // Its standard output when it ended well, else nullopt.
    std::optional<QString> RunTool(const QString& program, const QStringList& args) const;

    // The visible top-level windows that xdotool's search finds by the criteria given
    // (e.g. --pid N, --name pattern).
    QStringList SearchWindows(const QStringList& criteria) const;
    // What `xdotool getwindowgeometry --shell` says of window id (X, Y, WIDTH, HEIGHT, ...);
    // empty when it could not say.
    std::map<QString, int> WindowGeometry(const QString& id) const;
    QString WindowName(const QString& id) const;
    QString ActiveWindow() const;
    // Raises window id and gives it the keyboard focus.
    bool ActivateWindow(const QString& id) const;
    // Keys to the window with the keyboard focus, as typed (xdotool key names).
    bool SendKeys(const QString& keys) const;
    // Puts text on the display's clipboard, where xclip keeps it until the display ends (a path
    // pasted into a file field, text outside Latin letters pasted into an edit).
    bool SetClipboard(const QString& text);

    // The display's screen as a picture read from the X server (ScreenGrab); a null picture
    // when it could not be taken.
    QImage ScreenPicture() const;
    // A picture of the screen kept as a PNG file for people to look at.
    static bool SavePicture(const QImage& picture, const QString& file);
    // Waits until two pictures of the screen in a row, half a second apart, agree by
    // same(before, now); the last picture.
    QImage StillPicture(const std::function<bool(const QImage&, const QImage&)>& same) const;
    // Waits until the screen stays still apart from a blinking caret (StillPicture): what an
    // action started has been drawn. Use it after an action in place of a pause.
    void SettleScreen() const;
    // Waits until the screen differs from before within area (all of it when area is empty),
    // then until it settles; true when it changed.
    bool WaitScreenChange(const QImage& before, const QRect& area = QRect()) const;

    // Polls for at most m_waitMs (scaled).
    bool WaitFor(const std::function<bool()>& done) const { return WaitFor(done, m_waitMs); }

    QTemporaryDir m_root;
    EnvGuard m_env;
    QString m_prog;
    QString m_exe;
    QString m_display;
    // The X tools' environment (none: the test's environment at the time of the call), how long
    // one may take, and how long a window may take to come or go (both scaled when used).
    std::optional<QProcessEnvironment> m_toolEnv;
    int m_toolMs = 10000;
    int m_waitMs = 30000;

private:
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_xclip;
};
