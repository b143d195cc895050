#pragma once
// The Qt widget under a CStatic: draws the text (the window text, "&" marking a mnemonic
// unless SS_NOPREFIX), the picture, or the rectangle, frame or etched line the SS_* type asks
// for. Without SS_NOTIFY the mouse goes through it to the parent, as on Windows.
#include "framework/core/WinTypes.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class StaticWidget : public QWidget {
public:
    explicit StaticWidget(QWidget* pParent);

    DWORD m_style = 0;
    // WS_EX_DLGMODALFRAME draws a raised edge, WS_EX_CLIENTEDGE a sunken one inside it; the
    // content starts inside the edges.
    DWORD m_exStyle = 0;
    QImage m_image;
    // Colours the parent chose through WM_CTLCOLORSTATIC (invalid: the palette's).
    QColor m_textColor;
    QColor m_backColor;

    void ApplyStyle(DWORD style);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void PaintText(class QPainter& p);
};
