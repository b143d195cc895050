#pragma once
// A CWnd attached to one Qt widget class: CWndT<QWidget> for plain windows drawn through the
// surface, CWndT<QMainWindow> for frames, CWndT<QDialog> for dialogs, CWndT<QLineEdit> and
// the like for controls. Create makes a QtBase; GetQtWidget gives it back typed.
//
// Plain widgets, dialogs, frames and QFrame are drawn by the window (surface mode); every
// other Qt class paints itself (native mode). A derived class may change that with
// SetPaintMode before or after Create.
#include "framework/wnd/CWnd.h"

#include <QDialog>
#include <QFrame>
#include <QMainWindow>
#include <QWidget>

#include <type_traits>

template <class QtBase>
class CWndT : public CWnd {
    static_assert(std::is_base_of_v<QWidget, QtBase>, "CWndT attaches a QWidget class");

public:
    CWndT()
    {
        if constexpr (!kDrawnByWindow)
            SetPaintMode(PaintMode::Native);
    }

    QtBase* GetQtWidget() const { return static_cast<QtBase*>(GetWidget()); }

protected:
    static constexpr bool kDrawnByWindow = std::is_same_v<QtBase, QWidget> || std::is_same_v<QtBase, QDialog> ||
                                           std::is_same_v<QtBase, QMainWindow> || std::is_same_v<QtBase, QFrame>;

    QWidget* CreateWidget(QWidget* pParent) override { return new QtBase(pParent); }
};
