/*
 * Draws a disabled, checkable menu item from a copy of its style option with the check fields
 * cleared, and passes everything else to QProxyStyle unchanged.
 */
#include "framework/menu/MenuItemStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionMenuItem>

MenuItemStyle::MenuItemStyle() : QProxyStyle(nullptr) {}

MenuItemStyle* MenuItemStyle::Instance()
{
    static QPointer<MenuItemStyle> instance;
    // The QPointer goes null when the application deletes the style, so the next call under a new
    // application makes another.
    if (!instance && qApp) {
        instance = new MenuItemStyle;
        instance->setParent(qApp);
    }
    return instance;
}

void MenuItemStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && !(item->state & State_Enabled) && item->checkType != QStyleOptionMenuItem::NotCheckable) {
            // The option is const and belongs to the caller, so a copy is altered.
            QStyleOptionMenuItem plain(*item);
            plain.checked = false;
            plain.checkType = QStyleOptionMenuItem::NotCheckable;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
