/*
 * Prepares a scroll area whose viewport is left for the control to paint and turns bar moves into
 * a callback.
 */
#include "framework/listctrl/ControlScrollArea.h"

#include "framework/wnd/WinApi.h"

ControlScrollArea::ControlScrollArea(QWidget* pParent, Qt::ScrollBarPolicy vertical) : QAbstractScrollArea(pParent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

void ControlScrollArea::SetBorderFromStyle(DWORD dwStyle, DWORD dwExStyle)
{
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else if (dwStyle & WS_BORDER) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

// The distances are dropped and Qt's own version, which repaints the viewport, is not called, so
// the callback has to see to both.
void ControlScrollArea::scrollContentsBy(int, int)
{
    if (onScrolled)
        onScrolled();
}
