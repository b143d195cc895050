#pragma once
// A mouse tool of the editing view. The tools are program-wide singletons (MouseTools) that
// register themselves in g_toolList when constructed and are found by tool id. The drag state
// is program-wide as well and shared by all tools: the line and polygon tools hand their drags
// to the select tool's mouse moves.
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

// Select states.
enum SelectState : int {
    kSelectIdle = 0,
    kSelectNet = 1,          // rubber band
    kSelectPressed = 2,      // pressed on an object
    kSelectMoving = 3,
    kSelectHandle = 4,       // pressed on a handle
    kSelectResizing = 5,
};

// Rotate states.
enum RotateState : int {
    kRotateIdle = 0,
    kRotatePressed = 1,
    kRotateMoving = 2,
    kRotateHandle = 3,
    kRotateTurning = 4,
};

class CDtpTool {
public:
    // Stores the id and appends the tool to the end of g_toolList.
    explicit CDtpTool(UINT nToolId);
    virtual ~CDtpTool() = default;
    CDtpTool(const CDtpTool&) = delete;
    CDtpTool& operator=(const CDtpTool&) = delete;

    // Each gets the view, the mouse flags of the message and the point in window pixels.
    // Base press: captures the mouse, stores the down and last points.
    virtual void OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point);
    // With Shift or Ctrl the object under the point leaves the selection; otherwise a selected
    // group opens, any other selection opens through the open-object command.
    virtual void OnLButtonDblClk(CDtpView* pView, UINT nFlags, const CPoint& point);
    // Releases the capture.
    virtual void OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point);
    // Stores the last point and shows the arrow.
    virtual void OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point);
    // Makes the select tool current.
    virtual void OnCancel(CDtpView* pView, UINT nFlags, const CPoint& point);

    // The first registered tool with the id, or null (stamp mode finds none).
    static CDtpTool* FindTool(UINT nToolId);
    // The tool of s_nCurrentTool, or null in stamp mode.
    static CDtpTool* CurrentTool() { return FindTool(s_nCurrentTool); }

    // A press becomes a move once the pointer is more than this many pixels away in x or y.
    static constexpr int kDragThreshold = 2;
    // Cursors of the program: over a selected object, over a rotation handle and while
    // rotating, pressed on or moving objects.
    static constexpr UINT kCursorOverSelection = 163;
    static constexpr UINT kCursorRotate = 173;
    static constexpr UINT kCursorMove = 174;
    // Shows the program cursor nId (a system cursor of the same meaning when the program has
    // none under that id), or a system cursor by IDC_* id.
    static void ShowProgramCursor(UINT nId);
    static void ShowSystemCursor(UINT nIdc);

    UINT m_nToolId;

    // The registry (the same list as g_toolList) and the program-wide current tool id.
    static std::vector<CDtpTool*>& s_toolList;
    static UINT s_nCurrentTool;

    // The shared drag state: down and last point in window pixels, the last point in page
    // units, the handle under the press (0 none, 1 to 8 box handles, higher the points of lines
    // and polygons), the select and rotate states, the rotation centre in page units and the
    // object's angle when the rotation began.
    static CPoint c_down;
    static CPoint c_last;
    static CPoint c_lastPage;
    static int c_nDragHandle;
    static int c_selectState;
    static int c_rotateState;
    static CPoint c_rotateCenter;
    static int c_nStartAngle;
};
