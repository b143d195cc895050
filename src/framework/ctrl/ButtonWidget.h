#pragma once
// The Qt widget under a CButton: one button class for every button style (push, check box,
// radio button, group box), drawn with the application style from the button's Windows style,
// check state and image. Clicking and the pressed look are QAbstractButton's; what a click
// does to the check state is the CButton's business.
#include "framework/core/WinTypes.h"

#include <QAbstractButton>
#include <QImage>

class ButtonWidget : public QAbstractButton {
public:
    explicit ButtonWidget(QWidget* pParent);

    DWORD m_style = 0;  // the window's style (BS_* bits)
    UINT m_check = 0;   // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    QImage m_image;     // BS_BITMAP / BS_ICON picture (null: the text)

    // Follows the style: focus policy, mouse transparency of group boxes.
    void ApplyStyle(DWORD style);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void PaintPush(class QPainter& p, bool bChecked);
    void PaintCheck(QPainter& p, bool bRadio);
    void PaintGroup(QPainter& p);
    void PaintImageCentred(QPainter& p, const QRect& r);
};
