#pragma once
// A group box that draws its own etched frame and black title and leaves the background alone,
// so that it sits on the tiled skin of the dialogs: the window takes the shape of its frame band
// and title, and what lies inside shows through. A dialog subclasses its BS_GROUPBOX control.
#include "framework/ctrl/CButton.h"

class CGroupBox : public CButton {
    DECLARE_DYNAMIC(CGroupBox)
public:
    CGroupBox() = default;

protected:
    void OnPaint() override;

    DECLARE_MESSAGE_MAP()
};
