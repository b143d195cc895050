#pragma once
// What the tests that edit a document in the real program share: the program started on a
// display of its own with a window manager, driven with xdotool as a user would (mouse, keys,
// waits for windows by name), pictures of the screen, and a blank poster made from the start
// screen. A fixture derives from it next to ::testing::Test and calls StartDesktop() in SetUp.
#include "DesktopHarness.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopEditor : public DesktopHarness {
public:
    // The tools the editing tests need, for a skip message when one is missing.
    static QString MissingEditingTool() { return MissingTool({"Xvfb", "openbox", "xdotool", "xprop", "import"}); }

    // Pixels a drawn outline or text leaves: all three channels dark.
    static bool Dark(QRgb c) { return qRed(c) < 96 && qGreen(c) < 96 && qBlue(c) < 96; }
    static int DarkPixels(const QImage& image, const QRect& area);
    // The box around the pixels that differ between two pictures of the screen within area.
    static QRect Changed(const QImage& a, const QImage& b, const QRect& area);

protected:
    ~DesktopEditor() = default;

    // The program folder, a 1280 x 1024 display with a window manager and the program's
    // environment on it; screenshots go to the test-output folder shotsFolder. An empty string
    // when all is up, else what failed.
    QString StartDesktop(const QString& shotsFolder);

    // xdotool with args (a failed run is a test failure).
    void Xdo(const QStringList& args) const;
    void MoveTo(QPoint p) const;
    // A click of the left button at p relative to window.
    void ClickIn(const QString& window, QPoint p) const;
    void Press() const;
    void Release() const;
    // The left button pressed at from, moved to to in a few steps (so the view sees a drag),
    // and released there unless hold.
    void Drag(QPoint from, QPoint to, bool hold = false) const;
    // Keys to the window (activated first), as typed.
    void Key(const QString& window, const char* keys) const;
    // Latin text typed into the window with the keyboard focus.
    void Type(const QString& text) const;
    // The pointer rests below the page, where it lights up nothing.
    void RestPointer() const;

    // The first visible window whose name matches pattern, once there is one.
    std::optional<QString> WaitWindow(const QString& pattern) const;
    // True once no visible window's name matches pattern.
    bool WaitWindowGone(const QString& pattern) const;
    // Any visible window of the program (the start screen carries its title only where the
    // window manager reads it).
    bool WaitProgramWindow() const;

    // The screen as a picture; also kept as name.png in the test-output folder.
    QImage Shot(const QString& name) const;
    // The screen once two pictures in a row agree (the windows have finished painting).
    QImage SettledShot(const QString& name) const;

    // Starts the program without a document and makes a blank poster the way a user does: the
    // first kind on the start screen, then the template browser's blank document. The main
    // window's id.
    std::optional<QString> NewBlankDocument();

    QProcessEnvironment m_childEnv;
    QProcess m_program;
    QString m_shots;
};
