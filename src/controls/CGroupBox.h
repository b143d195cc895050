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
    // The shape is taken before the first paint, so the box never covers what it surrounds.
    void PreSubclassWindow() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // Makes the window the frame band and the title's strip.
    void UpdateShape(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};
