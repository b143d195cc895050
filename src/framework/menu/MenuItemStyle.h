#pragma once
// The look of the menu layer's popup items: the application's style, except that a greyed item
// shows no check mark or bullet, whatever its checked state (the state itself is kept and
// reported as set; it only is not drawn while the command cannot be chosen).
#include <QProxyStyle>

class MenuItemStyle : public QProxyStyle {
public:
    // The one instance, made on first use and owned by the application; null without one.
    static MenuItemStyle* Instance();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    MenuItemStyle();
};
