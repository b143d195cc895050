/*
 * Draws a dock widget's title beside a close button and keeps both in step with the dock. The text
 * is read from the dock on each use, so nothing is cached; an event filter notices a new title and
 * asks for a new layout and a repaint. Painting and resizing share the same margins, which keeps
 * text and button apart.
 */
#include "framework/frame/MiniFrameCaption.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

MiniFrameCaption::MiniFrameCaption(QDockWidget* pDock) : QWidget(pDock), m_pDock(pDock), m_pClose(new QToolButton(this))
{
    setObjectName(QStringLiteral("miniFrameCaption"));
    m_pClose->setObjectName(QStringLiteral("miniFrameClose"));
    m_pClose->setAutoRaise(true);
    m_pClose->setFocusPolicy(Qt::NoFocus);
    m_pClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    m_pClose->setIconSize(QSize(kButtonSide - 4, kButtonSide - 4));
    m_pClose->setFixedSize(kButtonSide, kButtonSide);
    QObject::connect(m_pClose, &QToolButton::clicked, pDock, &QDockWidget::close);
    // Title changes are sent to the dock, not to this widget, so they have to be watched there.
    pDock->installEventFilter(this);
}

QFont MiniFrameCaption::CaptionFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(kFontPixels);
    return font;
}

QString MiniFrameCaption::Caption() const { return m_pDock ? m_pDock->windowTitle() : QString(); }

QSize MiniFrameCaption::sizeHint() const
{
    const QFontMetrics fm(CaptionFont());
    // A font 15 high gives 15 + 6 - 2 = 19.
    const int height = std::max(fm.height(), kButtonSide) + 2 * kMargin - 2;
    return QSize(kMargin + fm.horizontalAdvance(Caption()) + kMargin + kButtonSide + kMargin, height);
}

QSize MiniFrameCaption::minimumSizeHint() const
{
    // Never the reason the window is wider than its bar: a long caption is cut short instead.
    return QSize(2 * kMargin + kButtonSide, sizeHint().height());
}

void MiniFrameCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window).darker(108));
    p.setFont(CaptionFont());
    p.setPen(pal.color(QPalette::WindowText));
    // At a width of 100 the text gets 77 pixels, from 3 to 80, and the button starts at 83.
    const QRect text(kMargin, 0, width() - 3 * kMargin - kButtonSide, height());
    const QString shown = QFontMetrics(CaptionFont()).elidedText(Caption(), Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void MiniFrameCaption::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    m_pClose->move(width() - kMargin - kButtonSide, (height() - kButtonSide) / 2);
}

bool MiniFrameCaption::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pDock && pEvent->type() == QEvent::WindowTitleChange) {
        updateGeometry();
        update();
    }
    // The event is only observed; the dock still receives it.
    return QWidget::eventFilter(pWatched, pEvent);
}
