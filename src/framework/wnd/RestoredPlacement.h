#pragma once
// Where a top-level window goes when it leaves the maximised state. A window manager gives back
// the geometry the window had before; for a window shown maximised from the start that is the
// whole work area (or whatever an earlier run left), so its title bar can end up above the
// screen or its frame beyond the edges. Such a geometry is brought back: a window whose frame
// is larger than the work area takes three quarters of it, centred; one that sticks out is
// moved inside. A geometry that already fits is kept.
#include <QMargins>
#include <QRect>

class QWidget;

class RestoredPlacement {
public:
    // The client rectangle for a window whose client area would be client, framed by frame
    // (the window manager's title bar and borders), in a work area.
    static QRect Fit(const QRect& client, const QMargins& frame, const QRect& workArea);
    // Applies Fit to a top-level widget that is not maximised, full-screen or minimised.
    static void KeepOnScreen(QWidget* window);
    // The window has just left the maximised or full-screen state: its geometry is fitted now
    // and on each change the window manager makes in the moment that follows (it may send the
    // restored geometry after the new state, and after a request of ours).
    static void BeginRestore(QWidget* window);
    // A top-level window moved or was resized: fitted again while it is being restored.
    static void GeometryChanged(QWidget* window);
};
