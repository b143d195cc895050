#pragma once
// The top-level windows of the whole desktop, other programs' too, as the window manager lists
// them (the X11 client list): one found by its exact title, raised to the top of the stacking
// order without activating it, and kept above another window (marked transient for it, so the
// window manager stacks it over that one) or let go again. Windows are X11 window ids (a
// QWidget's winId()). Without an X11 display, or with no window manager that lists its
// clients, nothing is found and every request answers false.
#include <QString>

#include <optional>

class DesktopWindowList {
public:
    using WindowId = quint32;

    // Whether the desktop's window manager lists its clients.
    static bool IsAvailable();
    // The first listed window whose title is exactly title; none for an empty title.
    static std::optional<WindowId> FindByTitle(const QString& title);
    // To the top of the stacking order; the focus stays where it is.
    static bool Raise(WindowId window);
    // Stacks window above owner from now on; false when window already has an owner of its own.
    static bool KeepAbove(WindowId window, WindowId owner);
    // Ends KeepAbove: only a window kept above owner is let go.
    static bool StopKeepingAbove(WindowId window, WindowId owner);
};
