#pragma once
// The polygon tool (ids 3 polygon, 4 polyline, 5 curve): every click adds a point, the pointer
// drags the following point through the select tool, a double click or a click on the first
// point finishes the object as one undo step. A curve keeps whole segments (a start point and
// three points per segment). Esc leaves the points placed so far on the page, unrecorded.
#include "view/CDtpTool.h"

class CDrawPoly;

class CPolyTool : public CDtpTool {
public:
    explicit CPolyTool(UINT nToolId);

    void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonDblClk(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point) override;
    void OnCancel(CDtpView* pView, UINT nFlags, const CPoint& point) override;

    // The polygon under construction, null when idle.
    CDrawPoly* m_pDrawObj = nullptr;

private:
    // Ends the polygon: drops a repeated last point, cuts a curve to whole segments, and keeps
    // it with an undo record, or deletes it when too short.
    void Finish(CDtpView* pView);
    // Takes the polygon off the page and deletes it.
    void Discard(CDtpView* pView);
};
