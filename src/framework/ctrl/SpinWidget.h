#pragma once
// The Qt widget under a CSpinButtonCtrl: two arrow buttons (up and down, or left and right),
// either shown pressed. The control handles the mouse.
#include <QWidget>

class SpinWidget : public QWidget {
public:
    explicit SpinWidget(QWidget* pParent);

    enum Part { None, Up, Down }; // Up: the arrow toward the maximum (right when horizontal)
    Part m_pressed = None;
    bool m_horizontal = false;

    Part PartAt(QPoint pt) const;
    QRect PartRect(Part part) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
