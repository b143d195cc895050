#pragma once
// A scrolling view that sits in a client frame (CFolderFrame): it scrolls with the frame's
// scroll bars instead of its own and is told when the user picks a page tab. Under any other
// parent it is a plain scroll view.
#include "framework/docview/CScrollView.h"

class CFolderFrame;
class CScrollBar;
struct NMHDR;

class CFolderView : public CScrollView {
    DECLARE_DYNAMIC(CFolderView)
public:
    CFolderView();
    ~CFolderView() override;

    // The user picked the tab of page nPage. Nothing here.
    virtual void OnPageTabChanged(int nPage);
    // The parent window when it is a client frame, else null.
    CFolderFrame* GetFolderFrame() const;
    // SB_HORZ and SB_VERT: the client frame's scroll bars; null otherwise or outside one.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

protected:
    // Inside a client frame the view's own bars stay hidden and the frame's show their state.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The tab strip's pick, offered to the view by the client frame.
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // Copies range, page and position of the view's own bar nBar to the frame's control.
    void MirrorBar(int nBar);
};
