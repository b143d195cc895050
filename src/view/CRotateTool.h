#pragma once
// The rotate tool (id 1): dragging a handle of the single selected object turns it (Shift snaps
// to quarter turns) and the turn is one undo step; lines and polygons get the turn baked into
// their points. A press elsewhere on an object moves the selection like the select tool; a
// press on empty page area hands over to the select tool.
#include "view/CDtpTool.h"

class CRotateTool : public CDtpTool {
public:
    CRotateTool();

    void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point) override;
};
