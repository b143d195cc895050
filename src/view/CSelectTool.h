#pragma once
// The select tool (id 0): a click selects, Shift or Ctrl adds and removes, a press on empty
// page area drags a rubber band, a press on an object moves the selection once past the drag
// threshold, a press on a handle of the single selected object resizes it (Shift keeps the
// aspect ratio). Every move and resize is one undo step.
#include "view/CDtpTool.h"

class CSelectTool : public CDtpTool {
public:
    CSelectTool();

    void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point) override;
};
