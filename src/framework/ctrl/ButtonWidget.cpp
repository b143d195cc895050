/*
 * Draws push buttons, check boxes, radio buttons and group boxes in one Qt widget. ApplyStyle
 * stores the style bits, and paintEvent picks a painter from their type part at each repaint. The
 * painters combine that style with m_check, m_image and Qt's own pressed and focus state, and
 * leave the look to the application style. Nothing here changes m_check or m_image: the owning
 * control writes them directly and must ask for the repaint, since assigning the fields schedules
 * none.
 */
#include "framework/ctrl/ButtonWidget.h"

#include "framework/ctrl/CtrlConst.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

ButtonWidget::ButtonWidget(QWidget* pParent) : QAbstractButton(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void ButtonWidget::ApplyStyle(DWORD style)
{
    m_style = style;
    const DWORD type = style & BS_TYPEMASK;
    // A group box is only a frame: clicks go through to what lies beneath, as on Windows.
    setAttribute(Qt::WA_TransparentForMouseEvents, type == BS_GROUPBOX);
    // Both branches are needed because the type can change on a live button: one that stops being
    // a group box must be able to take the focus again.
    setFocusPolicy(type == BS_GROUPBOX ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

bool ButtonWidget::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    switch (m_style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        // A push-like box has no third look: BST_INDETERMINATE is drawn sunken just like
        // BST_CHECKED.
        if (m_style & BS_PUSHLIKE)
            PaintPush(p, m_check != BST_UNCHECKED);
        else
            PaintCheck(p, false);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (m_style & BS_PUSHLIKE)
            PaintPush(p, m_check != BST_UNCHECKED);
        else
            PaintCheck(p, true);
        break;
    case BS_GROUPBOX: PaintGroup(p); break;
    case BS_OWNERDRAW: break; // the owner draws through the window's surface
    default: PaintPush(p, false); break;
    }
}

void ButtonWidget::PaintImageCentred(QPainter& p, const QRect& r)
{
    // The image keeps its own size and may reach outside r. A 16x16 image in a 100x30 rectangle at
    // 0,0 has the centre 49,14 and is drawn at 41,6, or at 42,7 while the button is held down.
    QPoint at = r.center() - QPoint(m_image.width() / 2, m_image.height() / 2);
    if (isDown())
        at += QPoint(1, 1);
    p.drawImage(at, m_image);
}

void ButtonWidget::PaintPush(QPainter& p, bool bChecked)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= (isDown() || bChecked) ? QStyle::State_Sunken : QStyle::State_Raised;
    if (bChecked)
        opt.state |= QStyle::State_On;
    if ((m_style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        opt.features |= QStyleOptionButton::DefaultButton;
    if (m_style & BS_FLAT)
        opt.features |= QStyleOptionButton::Flat;
    opt.text = text();
    // The bevel and the label are drawn separately, so that an image can take the place of the
    // text on the same bevel.
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // An image counts only when the style also has BS_BITMAP or BS_ICON; otherwise the text is
    // drawn even though m_image is set.
    if (!m_image.isNull() && (m_style & (BS_BITMAP | BS_ICON))) {
        PaintImageCentred(p, contents);
    } else {
        QStyleOptionButton label = opt;
        label.rect = contents;
        style()->drawControl(QStyle::CE_PushButtonLabel, &label, &p, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

void ButtonWidget::PaintCheck(QPainter& p, bool bRadio)
{
    QStyleOptionButton opt;
    opt.initFrom(this);
    if (isDown())
        opt.state |= QStyle::State_Sunken;
    opt.state |= m_check == BST_CHECKED         ? QStyle::State_On
                 : m_check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                : QStyle::State_Off;
    opt.text = text();
    if (m_style & BS_LEFTTEXT)
        opt.direction = Qt::RightToLeft; // the box on the right of the text
    if (!m_image.isNull() && (m_style & (BS_BITMAP | BS_ICON))) {
        // The text is cleared so that the style draws only the box or circle; the image then goes
        // where the text would have been.
        opt.text.clear();
        style()->drawControl(bRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &p, this);
        const QRect label =
            style()->subElementRect(bRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, this);
        PaintImageCentred(p, label);
        return;
    }
    style()->drawControl(bRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &p, this);
}

void ButtonWidget::PaintGroup(QPainter& p)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(this);
    opt.text = text();
    opt.subControls = QStyle::SC_GroupBoxFrame | (text().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so it is compared as a whole and before
    // BS_RIGHT; tested the other way round, a centred title would be taken for a right-aligned
    // one.
    opt.textAlignment = (m_style & BS_CENTER) == BS_CENTER ? Qt::AlignHCenter
                        : (m_style & BS_RIGHT)              ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    opt.textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    opt.lineWidth = 1;
    opt.features = QStyleOptionFrame::None;
    style()->drawComplexControl(QStyle::CC_GroupBox, &opt, &p, this);
}
