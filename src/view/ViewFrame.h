#pragma once
// The client frame round the editing view, as the view and its panels see it: the page tabs,
// the row they share with the horizontal scroll bar, and the banner frame panel underneath.
// The main window's client frame implements it.
#include "framework/core/WinTypes.h"

class CGIFFrameWnd;
class CWnd;

class ViewFrame {
public:
    virtual ~ViewFrame() = default;

    // pChild's parent window as a client frame, or null.
    static ViewFrame* Of(const CWnd* pChild);

    // Brings the tabs in line with the document's pages; FALSE without window, view or document.
    virtual int RebuildPageTabs() = 0;
    // Tells the sizer bar whether the horizontal scroll bar needs room (TRUE) or the tabs may
    // take the row (FALSE), then lays the frame out again.
    virtual void SplitTabsAndScroll(BOOL bSplit) = 0;
    virtual CGIFFrameWnd& GetGIFFrameWnd() = 0;
    // The view (child AFX_IDW_PANE_FIRST), null before it is created.
    virtual CWnd* GetView() const = 0;
    // The top of the row of page tabs and horizontal scroll bar on the screen; INT_MAX when
    // neither shows.
    virtual int TabRowTop() const = 0;
};
