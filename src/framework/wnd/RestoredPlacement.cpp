#include "framework/wnd/RestoredPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Set on a window while its restored geometry is being settled.
constexpr char kRestoring[] = "velmetRestoring";
// How long after leaving the maximised state the window manager's geometry is still fitted.
constexpr int kRestoreSettleMs = 1500;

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

void RestoredPlacement::KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                         outer.bottom() - client.bottom());
    const QRect fitted = Fit(client, frame, screen->availableGeometry());
    if (fitted != client)
        window->setGeometry(fitted);
}

void RestoredPlacement::BeginRestore(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    window->setProperty(kRestoring, true);
    KeepOnScreen(window);
    QPointer<QWidget> guard(window);
    QTimer::singleShot(0, window, [guard] { KeepOnScreen(guard); });
    QTimer::singleShot(kRestoreSettleMs, window, [guard] {
        if (guard)
            guard->setProperty(kRestoring, QVariant());
    });
}

void RestoredPlacement::GeometryChanged(QWidget* window)
{
    if (window && window->property(kRestoring).toBool())
        KeepOnScreen(window);
}
