/*
 * Paints a static control from the style bits, extended style, image and colours held in the
 * widget's public fields. ApplyStyle stores the style and sets whether the mouse passes through.
 * paintEvent works from the outside in: the edges of the extended style first, then the content
 * picked by the type bits, with PaintText as the fallback, and last the SS_SUNKEN border. The
 * rectangle left inside the edges shrinks as they are drawn and becomes the clip for what follows.
 */
#include "framework/ctrl/StaticWidget.h"

#include "framework/ctrl/CtrlConst.h"

#include <QPainter>

StaticWidget::StaticWidget(QWidget* pParent) : QWidget(pParent) { setAutoFillBackground(false); }

void StaticWidget::ApplyStyle(DWORD style)
{
    m_style = style;
    // Set again with each style, so adding or removing SS_NOTIFY later takes effect in both
    // directions.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
    update();
}

void StaticWidget::PaintText(QPainter& p)
{
    // The type is a number within the masked bits, not a set of flags, so it has to be compared
    // whole.
    const DWORD type = m_style & SS_TYPEMASK;
    int flags = Qt::AlignTop;
    switch (type) {
    case SS_CENTER: flags |= Qt::AlignHCenter | Qt::TextWordWrap; break;
    case SS_RIGHT: flags |= Qt::AlignRight | Qt::TextWordWrap; break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: flags |= Qt::AlignLeft | Qt::TextSingleLine; break;
    default: flags |= Qt::AlignLeft | Qt::TextWordWrap; break;
    }
    // Horizontal alignment survives; only the top alignment and word wrap are taken out, since
    // wrapping would contradict the single line.
    if (m_style & SS_CENTERIMAGE) {
        // One line in the middle of the control.
        flags = (flags & ~(Qt::AlignTop | Qt::TextWordWrap)) | Qt::AlignVCenter | Qt::TextSingleLine;
    }
    QString text = windowTitle();
    // TextShowMnemonic is set for either style, so a literal ampersand has to be doubled: "A&B"
    // becomes "A&&B" and is drawn as "A&B" with no underline.
    if (m_style & SS_NOPREFIX) {
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    flags |= Qt::TextShowMnemonic;
    const DWORD ellipsis = m_style & SS_ELLIPSISMASK;
    // Eliding needs one line, so word wrap goes. A path loses its middle, which keeps the file
    // name readable; the other ellipsis styles lose the end.
    if (ellipsis) {
        flags = (flags & ~Qt::TextWordWrap) | Qt::TextSingleLine;
        const Qt::TextElideMode mode = ellipsis == SS_PATHELLIPSIS ? Qt::ElideMiddle : Qt::ElideRight;
        text = fontMetrics().elidedText(text, mode, width(), Qt::TextShowMnemonic);
    }
    if (m_backColor.isValid())
        p.fillRect(rect(), m_backColor);
    // The disabled colour is chosen last and so wins even over a text colour set by the parent.
    QColor color = m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
    if (!isEnabled())
        color = palette().color(QPalette::Disabled, QPalette::WindowText);
    p.setPen(color);
    p.setFont(font());
    p.drawText(rect(), flags, text);
}

void StaticWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    QRect r = rect();
    // Edges of the extended style, outermost first: raised (modal frame), then sunken
    // (client edge), each two pixels wide.
    const auto edge = [&](const QColor& outerTL, const QColor& outerBR, const QColor& innerTL, const QColor& innerBR) {
        // Works on a copy of r and moves r in by two pixels at the end, so a second call draws
        // directly inside the first. Bottom and right are filled after top and left and therefore
        // own the corners they share.
        const QRect o = r;
        p.fillRect(QRect(o.left(), o.top(), o.width(), 1), outerTL);
        p.fillRect(QRect(o.left(), o.top(), 1, o.height()), outerTL);
        p.fillRect(QRect(o.left(), o.bottom(), o.width(), 1), outerBR);
        p.fillRect(QRect(o.right(), o.top(), 1, o.height()), outerBR);
        const QRect i = o.adjusted(1, 1, -1, -1);
        p.fillRect(QRect(i.left(), i.top(), i.width(), 1), innerTL);
        p.fillRect(QRect(i.left(), i.top(), 1, i.height()), innerTL);
        p.fillRect(QRect(i.left(), i.bottom(), i.width(), 1), innerBR);
        p.fillRect(QRect(i.right(), i.top(), 1, i.height()), innerBR);
        r = o.adjusted(2, 2, -2, -2);
    };
    if (m_exStyle & WS_EX_DLGMODALFRAME)
        edge(light, Qt::black, Qt::white, shadow);
    if (m_exStyle & WS_EX_CLIENTEDGE)
        edge(shadow, Qt::white, Qt::black, light);
    // Keeps oversized content, such as a picture larger than the control, from painting over the
    // edges.
    p.setClipRect(r);
    switch (m_style & SS_TYPEMASK) {
    case SS_ICON:
    case SS_BITMAP:
        if (!m_image.isNull()) {
            if (m_style & SS_REALSIZECONTROL) {
                p.drawImage(r, m_image);
            } else if (m_style & SS_CENTERIMAGE) {
                // Halves are whole numbers: in a 100 pixel wide area at 0 the centre is 49, so a
                // 32 pixel image starts at 33. A larger image starts outside and is clipped on
                // both sides.
                p.drawImage(r.center() - QPoint(m_image.width() / 2, m_image.height() / 2), m_image);
            } else {
                p.drawImage(r.topLeft(), m_image);
            }
        }
        break;
    case SS_BLACKRECT: p.fillRect(r, Qt::black); break;
    case SS_GRAYRECT: p.fillRect(r, shadow); break;
    case SS_WHITERECT: p.fillRect(r, Qt::white); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        const QColor c = (m_style & SS_TYPEMASK) == SS_BLACKFRAME  ? QColor(Qt::black)
                         : (m_style & SS_TYPEMASK) == SS_GRAYFRAME ? shadow
                                                                   : QColor(Qt::white);
        p.setPen(c);
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // reduction by one.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    case SS_ETCHEDHORZ:
        p.fillRect(QRect(0, 0, r.width(), 1), shadow);
        p.fillRect(QRect(0, 1, r.width(), 1), light);
        break;
    case SS_ETCHEDVERT:
        p.fillRect(QRect(0, 0, 1, r.height()), shadow);
        p.fillRect(QRect(1, 0, 1, r.height()), light);
        break;
    case SS_ETCHEDFRAME:
        // Light goes first, one pixel down and right; the shadow drawn after it wins where the two
        // outlines cross.
        p.setPen(light);
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.setPen(shadow);
        p.drawRect(r.adjusted(0, 0, -2, -2));
        break;
    // Nothing is drawn for these types beyond the edges and the sunken border.
    case SS_OWNERDRAW:
    case SS_USERITEM:
    case SS_ENHMETAFILE: break;
    default: PaintText(p); break;
    }
    if (m_style & SS_SUNKEN) {
        p.fillRect(QRect(0, 0, r.width(), 1), shadow);
        p.fillRect(QRect(0, 0, 1, r.height()), shadow);
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), light);
        p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), light);
    }
}
