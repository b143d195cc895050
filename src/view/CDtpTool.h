#pragma once
// A mouse tool of the editing view. The tools are program-wide singletons (AppGlobals) that
// register themselves in g_toolList when constructed and are found by tool id.
#include "framework/core/CPoint.h"
#include "framework/core/WinTypes.h"

#include <vector>

class CDtpView;

// Tool ids; 7 is stamp mode, which the view handles itself (no tool object).
enum DtpToolId : UINT {
    kToolSelect = 0,
    kToolRotate = 1,
    kToolLine = 2,
    kToolPolygon = 3,
    kToolPolyline = 4,
    kToolCurve = 5,
    kToolFill = 6,
    kToolStamp = 7,
};

class CDtpTool {
public:
    // Stores the id and appends the tool to the end of g_toolList.
    explicit CDtpTool(UINT nToolId);
    virtual ~CDtpTool() = default;
    CDtpTool(const CDtpTool&) = delete;
    CDtpTool& operator=(const CDtpTool&) = delete;

    // Each gets the view, the mouse flags of the message and the point in window pixels.
    virtual void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point);
    virtual void OnLButtonDblClk(CDtpView* pView, UINT nFlags, const CPoint& point);
    virtual void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point);
    virtual void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point);
    virtual void OnCancel(CDtpView* pView, UINT nFlags, const CPoint& point);

    // The first registered tool with the id, or null (stamp mode finds none).
    static CDtpTool* FindTool(UINT nToolId);

    UINT m_nToolId;

    // The registry (the same list as g_toolList) and the program-wide current tool id.
    static std::vector<CDtpTool*>& s_toolList;
    static UINT s_nCurrentTool;
};
