#pragma once
// Where a top-level window goes when it leaves the maximised state. A window manager gives back
// the geometry the window had before; for a window shown maximised from the start that is the
// whole work area (or whatever an earlier run left), so its title bar can end up above the
// screen or its frame beyond the edges. Each top-level window therefore keeps its own normal
// place: the geometry it was given before it was first shown maximised, then wherever it was
// last put while not maximised. Leaving the maximised state, the window goes to that place
// fitted onto the work area: a frame larger than the work area takes three quarters of it,
// centred; one that sticks out is moved inside; one that fits is kept. The place depends only on
// what was kept and the work area, not on the order or timing of the window manager's replies,
// so every restore of an unmoved window lands on the same rectangle.
#include <QMargins>
#include <QRect>

class QWidget;

class RestoredPlacement {
public:
    // The client rectangle for a window whose client area would be client, framed by frame
    // (the window manager's title bar and borders), in a work area.
    static QRect Fit(const QRect& client, const QMargins& frame, const QRect& workArea);
    // Whether a client rectangle framed by frame reaches across the whole work area both ways:
    // what a window manager gives a window it maximises, which is no normal place.
    static bool CoversWorkArea(const QRect& client, const QMargins& frame, const QRect& workArea);

    // The window's normal place from now on (client rectangle): the place it comes back to
    // when it leaves the maximised state.
    static void Remember(QWidget* window, const QRect& client);
    // The normal place kept for the window; null when none was kept.
    static QRect Remembered(const QWidget* window);
    // Where the window goes when it leaves the maximised state now: its normal place (its
    // geometry when none was kept) fitted onto the work area with the frame it has.
    static QRect Target(const QWidget* window);

    // Applies Fit to a top-level widget that is not maximised, full-screen or minimised.
    static void KeepOnScreen(QWidget* window);
    // The window has just left the maximised or full-screen state: it is sent to Target now and
    // again on each geometry the window manager reports until it lies there.
    static void BeginRestore(QWidget* window);
    // A top-level window moved or was resized: while it is being restored it is sent to its
    // target; otherwise a normal, shown window keeps the geometry as its normal place.
    static void GeometryChanged(QWidget* window);
};
