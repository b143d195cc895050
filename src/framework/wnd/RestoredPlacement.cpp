#include "framework/wnd/RestoredPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Properties of a top-level window: its normal place, while it is being restored the number of
// times it has been sent to its target, and the number of restores begun (so that an earlier
// restore's backstop leaves a later restore running).
constexpr char kNormalPlace[] = "velmetNormalPlace";
constexpr char kRestoring[] = "velmetRestoring";
constexpr char kRestoreSerial[] = "velmetRestoreSerial";
// A window manager that keeps giving another geometry than the one asked for has the last
// word after this many requests.
constexpr int kRestoreRequests = 4;
// Should the window manager never report the requested geometry, the restore ends after this
// long (a backstop only: a restore ends as soon as the window lies at its target).
constexpr int kRestoreBackstopMs = 10000;

QMargins FrameOf(const QWidget* window)
{
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

QRect WorkAreaOf(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool Normal(const QWidget* window)
{
    return !window->isMaximized() && !window->isFullScreen() && !window->isMinimized();
}

void EndRestore(QWidget* window)
{
    window->setProperty(kRestoring, QVariant());
}

} // namespace

QRect RestoredPlacement::Fit(const QRect& client, const QMargins& frame, const QRect& workArea)
{
    if (workArea.isEmpty() || client.isEmpty())
        return client;
    const QRect outer = client.marginsAdded(frame);
    if (workArea.contains(outer))
        return client;
    QSize size = client.size();
    const QSize room = workArea.size().shrunkBy(frame);
    if (outer.width() > workArea.width() || outer.height() > workArea.height())
        size = QSize(std::max(1, room.width() * 3 / 4), std::max(1, room.height() * 3 / 4)).boundedTo(size);
    // The frame moved inside the work area, its title bar first when the height does not fit.
    QRect placed(client.topLeft(), size);
    QRect framed = placed.marginsAdded(frame);
    const int dx = framed.right() > workArea.right() ? workArea.right() - framed.right() : 0;
    const int dy = framed.bottom() > workArea.bottom() ? workArea.bottom() - framed.bottom() : 0;
    framed.translate(dx, dy);
    framed.moveLeft(std::max(framed.left(), workArea.left()));
    framed.moveTop(std::max(framed.top(), workArea.top()));
    if (size != client.size())
        framed.moveCenter(workArea.center());
    return framed.marginsRemoved(frame);
}

bool RestoredPlacement::CoversWorkArea(const QRect& client, const QMargins& frame, const QRect& workArea)
{
    if (workArea.isEmpty())
        return false;
    const QSize outer = client.marginsAdded(frame).size();
    return outer.width() >= workArea.width() && outer.height() >= workArea.height();
}

void RestoredPlacement::Remember(QWidget* window, const QRect& client)
{
    if (window && window->isWindow() && !client.isEmpty())
        window->setProperty(kNormalPlace, client);
}

QRect RestoredPlacement::Remembered(const QWidget* window)
{
    return window ? window->property(kNormalPlace).toRect() : QRect();
}

QRect RestoredPlacement::Target(const QWidget* window)
{
    if (!window)
        return QRect();
    const QRect kept = Remembered(window);
    return Fit(kept.isEmpty() ? window->geometry() : kept, FrameOf(window), WorkAreaOf(window));
}

void RestoredPlacement::KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow() || !Normal(window))
        return;
    const QRect client = window->geometry();
    const QRect fitted = Fit(client, FrameOf(window), WorkAreaOf(window));
    if (fitted != client)
        window->setGeometry(fitted);
}

void RestoredPlacement::BeginRestore(QWidget* window)
{
    if (!window || !window->isWindow() || !Normal(window))
        return;
    const int serial = window->property(kRestoreSerial).toInt() + 1;
    window->setProperty(kRestoreSerial, serial);
    window->setProperty(kRestoring, 0);
    GeometryChanged(window);
    QPointer<QWidget> guard(window);
    QTimer::singleShot(kRestoreBackstopMs, window, [guard, serial] {
        if (guard && guard->property(kRestoreSerial).toInt() == serial)
            EndRestore(guard);
    });
}

void RestoredPlacement::GeometryChanged(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QVariant restoring = window->property(kRestoring);
    if (!restoring.isValid()) {
        // A place the window was put in while it is normal and shown is its normal place; a
        // geometry across the whole work area is a maximise reported before the new state.
        if (window->isVisible() && Normal(window) &&
            !CoversWorkArea(window->geometry(), FrameOf(window), WorkAreaOf(window)))
            Remember(window, window->geometry());
        return;
    }
    if (!Normal(window))
        return;
    // The target is worked out again each time: the frame's extents may change with the state.
    const QRect target = Target(window);
    if (window->geometry() == target) {
        Remember(window, target);
        EndRestore(window);
        return;
    }
    const int requests = restoring.toInt();
    if (requests >= kRestoreRequests) {
        EndRestore(window);
        return;
    }
    window->setProperty(kRestoring, requests + 1);
    window->setGeometry(target);
    // Without a window manager the geometry is the one asked for at once.
    if (window->geometry() == target && window->property(kRestoring).isValid()) {
        Remember(window, target);
        EndRestore(window);
    }
}
