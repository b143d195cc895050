#pragma once
// The banner frame panel under the editing view: a strip of frame thumbnails (CGifListBox) with
// eleven picture buttons under it (play, stop, first, previous, next, last, new, duplicate,
// delete, reverse order and frame length) for the animated-banner kind. The client frame owns
// it (child id 4), gives it its height and passes the main window's frame-list requests to
// UpdateFrames. Playing steps the view through the frames on timer 102, each frame shown for
// its own length, with the rest of the main window disabled until stop (or Esc).
#include "controls/CDtpButton2.h"
#include "framework/wnd/CWnd.h"
#include "view/CGifListBox.h"

#include <array>

class CDtpDocument;
class CDtpView;

class CGIFFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CGIFFrameWnd)
public:
    // The modes of UpdateFrames.
    enum { modeRebuild = 0, modeRedraw = 1, modeFollowView = 2, modeClear = 3 };
    // The buttons, in their row from the left.
    static constexpr UINT ID_PLAY = 1721;
    static constexpr UINT ID_STOP = 1722;
    static constexpr UINT ID_FIRST = 1723;
    static constexpr UINT ID_PREVIOUS = 1724;
    static constexpr UINT ID_NEXT = 1725;
    static constexpr UINT ID_LAST = 1726;
    static constexpr UINT ID_NEW = 1727;
    static constexpr UINT ID_DUPLICATE = 1728;
    static constexpr UINT ID_DELETE = 1729;
    static constexpr UINT ID_REVERSE = 1730;
    static constexpr UINT ID_LENGTH = 1731;
    static constexpr int kButtons = 11;
    static constexpr UINT IDC_FRAME_LIST = 33981;
    static constexpr UINT_PTR kPlayTimer = 102;
    static constexpr int kListHeight = 170;
    static constexpr int kButtonSize = 24;
    static constexpr int kButtonLeft = 20;
    static constexpr int kButtonStep = 44;
    static constexpr UINT IDS_FIRST_PAGE = 32906;
    static constexpr UINT IDS_DELETE_PAGE = 32909;
    // The shortest and longest time a frame is shown while playing, in milliseconds.
    static constexpr UINT kMinInterval = 10;
    static constexpr UINT kMaxInterval = 86400000;

    CGIFFrameWnd();
    ~CGIFFrameWnd() override;

    // Registers the window class "GifFrame" once and creates the panel; TRUE when it exists.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // 0 rebuilds the frame list, 1 redraws the current frame, 2 follows the view's page,
    // 3 empties the list; other modes do nothing.
    void UpdateFrames(int nMode);

    // The frames the panel lists and the one it shows as current (-1: none).
    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_list.m_nCurItem; }
    // Whether the buttons are enabled for editing (the play button is).
    BOOL IsEditingEnabled() const;
    CGifListBox& GetList() { return m_list; }
    CDtpButton2& GetButton(UINT nID) { return m_buttons[nID - ID_PLAY]; }
    // The milliseconds the play timer was last started with.
    UINT GetLastInterval() const { return m_nLastInterval; }

    // The view of the client frame the panel sits in, or none.
    CDtpView* GetView() const;

    // The play timer's period for a frame length in seconds, kept within a sane range.
    static UINT FrameInterval(float fSeconds);
    // The seconds a length text of the frame-length dialog gives: the number before its last
    // "s" (a decimal point whatever the language), 0 without one.
    static float ParseFrameLength(const CString& text);

    int m_bPlayStarted = 0;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    DECLARE_MESSAGE_MAP()

private:
    // The buttons for editing (1) or for playing (0).
    void EnableButtons(int nValue);
    // Disables (0) or enables (1) the main window's menus, bars and panels while playing.
    void EnableMainWindow(int nValue);
    void StartTimer(float fSeconds);
    // Shows frame nFrame: current in the strip and in the view, no selection, views updated.
    void GoToFrame(int nFrame);

    void OnPlay();
    void StopPlaying();
    void OnNavigate(UINT nID);
    void OnNewFrame(BOOL bCopy);
    void OnDeleteFrame();
    void OnReverse();
    void OnFrameLength();

    CGifListBox m_list;
    std::array<CDtpButton2, kButtons> m_buttons;
    UINT m_nLastInterval = 0;
};
