#pragma once
// The slider action a key stands for in scroll bars and trackbars (arrows a line, Page Up/Down
// a page, Home/End the ends); SliderNoAction for any other key.
#include "framework/core/WinTypes.h"
#include "framework/wnd/WinMessages.h"

#include <QAbstractSlider>

inline QAbstractSlider::SliderAction SliderKeyAction(WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_LEFT: return QAbstractSlider::SliderSingleStepSub;
    case VK_DOWN:
    case VK_RIGHT: return QAbstractSlider::SliderSingleStepAdd;
    case VK_PRIOR: return QAbstractSlider::SliderPageStepSub;
    case VK_NEXT: return QAbstractSlider::SliderPageStepAdd;
    case VK_HOME: return QAbstractSlider::SliderToMinimum;
    case VK_END: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
    }
}
