#pragma once
// The banner frame panel under the editing view: a strip of frame thumbnails with play and
// edit buttons for the animated-banner kind. The client frame owns it (child id 4), gives it
// its height and passes the main window's frame-list requests to UpdateFrames.
#include "framework/wnd/CWnd.h"

class CDtpView;
class CFolderFrame;

class CGIFFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CGIFFrameWnd)
public:
    // The modes of UpdateFrames.
    enum { modeRebuild = 0, modeRedraw = 1, modeFollowView = 2, modeClear = 3 };
    // The button that stops playing.
    static constexpr UINT ID_STOP = 1722;

    CGIFFrameWnd();
    ~CGIFFrameWnd() override;

    // Registers the window class "GifFrame" once and creates the panel; TRUE when it exists.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // 0 rebuilds the frame list, 1 redraws the current frame, 2 follows the view's page,
    // 3 empties the list; other modes do nothing.
    void UpdateFrames(int nMode);

    // The frames the panel lists and the one it shows as current (-1: none).
    int GetFrameCount() const { return m_nFrames; }
    int GetCurrentFrame() const { return m_nCurItem; }
    // Whether the play buttons are enabled for editing (FALSE after a clear).
    BOOL IsEditingEnabled() const { return m_bEditing; }
    int m_bPlayStarted = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()

private:
    CDtpView* GetView() const;
    void StopPlaying();

    int m_nFrames = 0;
    int m_nCurItem = -1;
    BOOL m_bEditing = FALSE;
};
