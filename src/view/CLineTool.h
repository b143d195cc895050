#pragma once
// The line tool (id 2): a press puts a new line of zero length on the page and the drag moves
// its end through the select tool (Shift keeps the aspect ratio); the release records the
// added line as one undo step. A click without a drag keeps no line and acts as a select-tool
// click. Either way the select tool becomes current.
#include "view/CDtpTool.h"

class CLineTool : public CDtpTool {
public:
    CLineTool();

    void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonDblClk(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point) override;
};
