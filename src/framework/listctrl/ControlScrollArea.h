#pragma once
// The scroll area a drawn list control lives in: its bars only report their moves (the control
// draws every row itself from its first visible row), and its frame follows the window styles.
#include "framework/core/WinTypes.h"

#include <QAbstractScrollArea>

#include <functional>

class ControlScrollArea : public QAbstractScrollArea {
public:
    // No frame, no horizontal bar, the vertical bar as given; the viewport is never filled by Qt.
    ControlScrollArea(QWidget* pParent, Qt::ScrollBarPolicy vertical);

    // Called whenever a bar's value changes.
    std::function<void()> onScrolled;

    // A sunken two-pixel frame for WS_EX_CLIENTEDGE, else a one-pixel box for WS_BORDER.
    void SetBorderFromStyle(DWORD dwStyle, DWORD dwExStyle);

protected:
    void scrollContentsBy(int, int) override;
};
