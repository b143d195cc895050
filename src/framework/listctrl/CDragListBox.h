#pragma once
// A list box whose items the user drags to a new place: a press on an item starts the drag
// (BeginDrag), moving shows where the item would go as a line between items (Dragging), the
// release moves it there (Dropped), Escape or a lost capture cancels (CancelDrag). Points
// handed to the virtuals are in screen coordinates.
#include "framework/listctrl/CListBox.h"

class CDragListBox : public CListBox {
    DECLARE_DYNAMIC(CDragListBox)
public:
    CDragListBox();
    ~CDragListBox() override;

    // Default: draws the insert line at the item under pt and allows the drag.
    virtual BOOL BeginDrag(CPoint pt);
    // Default: removes the insert line.
    virtual void CancelDrag(CPoint pt);
    // Default: moves the line; DL_MOVECURSOR over an item, DL_STOPCURSOR elsewhere. An
    // override that sets the cursor itself returns DL_CURSORSET.
    virtual UINT Dragging(CPoint pt);
    // Default: moves item nSrcIndex (text and data) in front of the item at pt and selects it.
    virtual void Dropped(int nSrcIndex, CPoint pt);

    // The insert line at the top of item nItem (the count: below the last item; -1: none).
    virtual void DrawInsert(int nItem);
    // The insert position under a screen point: an item index, the count below the last item,
    // -1 outside the list. With bAutoScroll the list scrolls when pt is just above or below it.
    int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;

    bool IsDragging() const { return m_bDragging; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void drawSingle(int nItem);
    void endDrag(bool bDrop, CPoint screenPt);

    int m_nLast = -1;
    int m_nSrc = -1;
    bool m_bDragging = false;
};
