/*
 * Keeps the single drag in one static state and shows its picture in a top-level label. The window
 * pointer doubles as the running flag: Begin creates the label hidden, moving and showing work
 * only while it exists, and End destroys it.
 */
#include "framework/listctrl/DragImage.h"

#include <QLabel>
#include <QPixmap>

#include <memory>

namespace {

struct DragState {
    std::unique_ptr<QLabel> window;
    QImage picture;
    QPoint hotSpot;
    QPoint at; // the hot spot's screen position
};

DragState& State()
{
    static DragState state;
    return state;
}

} // namespace

bool DragImage::Begin(const QImage& picture, QPoint hotSpot)
{
    // Comes before the null check, so a call with an empty picture still ends the running drag.
    End();
    if (picture.isNull())
        return false;
    DragState& s = State();
    s.picture = picture;
    s.hotSpot = hotSpot;
    // A tool-tip window: no frame, no focus, never activated; input goes through it.
    s.window = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                                     | Qt::WindowTransparentForInput);
    s.window->setAttribute(Qt::WA_ShowWithoutActivating);
    s.window->setAttribute(Qt::WA_TransparentForMouseEvents);
    s.window->setPixmap(QPixmap::fromImage(picture));
    s.window->setFixedSize(picture.size());
    s.window->setWindowOpacity(0.75);
    return true;
}

bool DragImage::ShowAt(QPoint screenPoint)
{
    // Moves before showing, so the picture does not appear first at its old place.
    if (!MoveTo(screenPoint))
        return false;
    return Show(true);
}

bool DragImage::MoveTo(QPoint screenPoint)
{
    DragState& s = State();
    if (!s.window)
        return false;
    s.at = screenPoint;
    // With the pointer at (500, 300) and a hot spot of (8, 4), the window's corner goes to (492,
    // 296).
    s.window->move(screenPoint - s.hotSpot);
    return true;
}

bool DragImage::Show(bool bShow)
{
    DragState& s = State();
    if (!s.window)
        return false;
    if (bShow) {
        s.window->show();
        s.window->raise();
    } else {
        s.window->hide();
    }
    return true;
}

void DragImage::End()
{
    DragState& s = State();
    s.window.reset();
    s.picture = QImage();
    s.hotSpot = QPoint();
}

bool DragImage::IsDragging() { return State().window != nullptr; }

bool DragImage::IsShown() { return State().window && State().window->isVisible(); }

QImage DragImage::Picture() { return State().picture; }

QPoint DragImage::TopLeft()
{
    const DragState& s = State();
    return s.window ? s.window->pos() : QPoint();
}
