#pragma once
// A picture of an X display's screen (or of one of its windows) read straight from the X server
// (into shared memory where the server can reach it, else with GetImage): no screen-dump program
// is started and no picture file is written and decoded again, so that a test that waits for the
// screen to settle looks at it many times a second. The connection and the shared memory are kept
// for the next picture of the same display.
#include <QImage>
#include <QString>

class ScreenGrab {
public:
    // The display by name (":N"); window 0 is its root window, otherwise an X window id (as
    // xdotool prints it).
    explicit ScreenGrab(const QString& display, quint32 window = 0);

    // The window's pixels as an opaque RGB32 picture, or a null picture when the display cannot
    // be reached, the window is not shown or its pixels are not 8-bit channels in 32-bit units.
    QImage Picture() const;

private:
    QString m_display;
    quint32 m_window;
};
