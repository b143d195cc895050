/*
 * Draws the two arrow buttons of an up-down control and tells which one a point falls on. PartRect
 * is the single source of the layout, used for both painting and hit testing, so the two cannot
 * drift apart.
 */
#include "framework/ctrl/SpinWidget.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

SpinWidget::SpinWidget(QWidget* pParent) : QWidget(pParent) { setFocusPolicy(Qt::NoFocus); }

// The second half takes the odd pixel, leaving no gap: at width 15, Down covers x 0 to 6 and Up 7
// to 14.
QRect SpinWidget::PartRect(Part part) const
{
    const QRect r = rect();
    if (m_horizontal) {
        const int half = r.width() / 2;
        return part == Up ? QRect(half, 0, r.width() - half, r.height()) : QRect(0, 0, half, r.height());
    }
    const int half = r.height() / 2;
    return part == Up ? QRect(0, 0, r.width(), half) : QRect(0, half, r.width(), r.height() - half);
}

SpinWidget::Part SpinWidget::PartAt(QPoint pt) const
{
    if (!rect().contains(pt))
        return None;
    // The parts fill the whole rectangle, so a point inside it but not in Up must be in Down.
    return PartRect(Up).contains(pt) ? Up : Down;
}

void SpinWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const Part part : {Up, Down}) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = PartRect(part);
        opt.state |= m_pressed == part ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        QStyleOption arrow = opt;
        arrow.rect = opt.rect.adjusted(2, 2, -2, -2);
        if (m_pressed == part)
            arrow.rect.translate(1, 1);
        QStyle::PrimitiveElement pe;
        if (m_horizontal)
            pe = part == Up ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft;
        else
            pe = part == Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
        style()->drawPrimitive(pe, &arrow, &p, this);
    }
}
