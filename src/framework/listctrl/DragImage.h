#pragma once
// The picture that follows the pointer while something is dragged (the image lists' drag
// image): a small window of its own above every other, that lets the pointer's input through
// to the windows below it. One drag at a time in the whole program. Points are in screen
// pixels; the hot spot is the point of the picture that stays under the pointer.
#include <QImage>
#include <QPoint>

class DragImage {
public:
    // Starts a drag with the picture; a drag already running ends first. FALSE for an empty
    // picture.
    static bool Begin(const QImage& picture, QPoint hotSpot);
    // Shows the picture with its hot spot at the point; FALSE when no drag runs.
    static bool ShowAt(QPoint screenPoint);
    // Moves the picture (shown or not) so that its hot spot is at the point.
    static bool MoveTo(QPoint screenPoint);
    // Shows or hides the picture where it is.
    static bool Show(bool bShow);
    // Ends the drag: the picture goes.
    static void End();

    static bool IsDragging();
    static bool IsShown();
    static QImage Picture();
    // The screen position of the picture's top-left corner.
    static QPoint TopLeft();
};
