#pragma once
// The full-screen presentation: the document one page at a time from the view's current page,
// each page scaled to fit the screen and played with its animations from time 0, a control bar
// along the bottom (previous, next, page label, tool menu, pen colour, pointer, end, hide bar),
// and a pen and a highlighter to write on the page.
//
// A render thread draws each frame (at most one every 33 ms) into an image of its own and posts
// it; the player copies it into the letterbox. Strokes are taken on the user-interface thread and
// drawn by the render thread; one lock guards them. The view keeps one player for all its
// presentations.
#include "framework/core/CRect.h"
#include "framework/ctrl/CBitmapButton.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/wnd/CWnd.h"
#include "view/CControlSetBar.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CColorBtn;
class CCursorBtn;
class CDtpDocument;
class CDtpPage;
class CDtpView;
class CObjTrace;

class CPlayWnd : public CWnd {
    DECLARE_DYNAMIC(CPlayWnd)
public:
    static constexpr UINT WM_PLAY_STOPPED = 3525;
    static constexpr UINT WM_PLAY_NEXTPAGE = 3526;
    static constexpr UINT WM_PLAY_PREVPAGE = 3527;
    static constexpr UINT WM_PLAY_START = 3528;
    // A frame of the render thread is waiting to be shown.
    static constexpr UINT WM_PLAY_FRAME = 3531;
    static constexpr int kBarHeight = 45;
    static constexpr int kFrameMs = 33;
    // Tools.
    enum { toolArrow = 0, toolPen = 1, toolMarker = 2 };

    CPlayWnd();
    ~CPlayWnd() override;

    // Opens the presentation of pView's document on pView's current page over the primary
    // screen, the main window disabled until it ends. FALSE when the window cannot be made.
    BOOL Play(CDtpView* pView);

    // The fit of a page of (w, h) page units in a client area of (W, H) pixels: the scale and,
    // in pLetterbox, the page's rectangle centred on the client area. 0 for a page with no area.
    static float FitPage(CSize client, CSize page, CRect* pLetterbox);
    // A client point in frame pixels for the scale and letterbox.
    static CPoint ClientToFrame(CPoint point, float fScale, const CRect& letterbox);

    // State, for the view and for tests.
    int GetPageIndex() const { return m_nPage; }
    int GetTool() const { return m_nTool; }
    COLORREF GetPenColor() const { return m_crPen; }
    BOOL IsBarVisible() const { return m_bBarVisible; }
    float GetScale() const { return m_fScale; }
    CRect GetLetterbox() const { return m_rcLetterbox; }
    HCURSOR GetCustomCursor() const { return m_hCustomCursor; }
    int GetTraceCount();
    // The frames shown since the window was made.
    int GetFramesShown() const { return m_nFramesShown; }
    // Whether a render thread is running now.
    BOOL IsRendering() const { return m_thread.joinable(); }
    CControlSetBar& GetBar() { return m_wndBar; }
    CBitmapButton& GetPrevButton() { return m_btnPrev; }
    CBitmapButton& GetNextButton() { return m_btnNext; }
    CBitmapButton& GetShowBarButton() { return m_btnShowBar; }
    CCursorBtn* GetCursorButton() { return m_pCursorBtn; }
    CColorBtn* GetColorButton() { return m_pColorBtn; }

    // Page steps (also posted by the previous and next buttons).
    void NextPage();
    void PrevPage();
    // Asks the render thread to end and has the end handled (its strokes freed) in turn.
    void StopRendering();
    // Ends the presentation: stops rendering and closes the window.
    void EndPlay();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    LRESULT OnPlayStopped(WPARAM, LPARAM);
    LRESULT OnPlayNextPage(WPARAM, LPARAM);
    LRESULT OnPlayPrevPage(WPARAM, LPARAM);
    LRESULT OnPlayStart(WPARAM, LPARAM);
    LRESULT OnPlayFrame(WPARAM, LPARAM);
    LRESULT OnColorChosen(WPARAM, LPARAM lParam);
    void OnPrevButton();
    void OnNextButton();
    void OnEndButton();
    void OnToggleBar();
    void OnToolMenu();
    void OnCursorButton();
    void OnToolArrow() { m_nTool = toolArrow; }
    void OnToolPen() { m_nTool = toolPen; }
    void OnToolMarker() { m_nTool = toolMarker; }
    DECLARE_MESSAGE_MAP()

private:
    // What one render thread works on, fixed when it starts.
    struct RenderJob {
        CDtpDocument* pDoc = nullptr;
        CDtpPage* pPage = nullptr;
        HWND hWnd = HWND();
        float fScale = 1.0f;
        CRect letterbox;
    };

    void StartRendering();
    // Waits (handling sent messages) until the render thread has ended.
    void WaitForRenderThread();
    void DeleteTraces();
    void UpdatePageLabel(UINT nFormatId, const char16_t* pszFormat);
    void UpdateStepButtons();
    // The bar's rectangle while it shows, else the show-bar button's (client pixels).
    CRect CoveredRect() const;
    void RenderLoop(RenderJob job);
    void DrawTraces(CDC* pDC);

    CDtpView* m_pView = nullptr;
    CDtpDocument* m_pDoc = nullptr;
    CDtpPage* m_pPage = nullptr;
    int m_nPage = 0;
    float m_fScale = 1.0f;
    CRect m_rcLetterbox;

    // The render thread's events: end, and the covered area changed.
    std::atomic<bool> m_evStop{false};
    std::atomic<bool> m_evRedraw{false};
    std::thread m_thread;
    int m_bThreadStarted = 0;

    CControlSetBar m_wndBar;
    CBitmapButton m_btnPrev;
    CBitmapButton m_btnNext;
    CBitmapButton m_btnHideBar;
    CBitmapButton m_btnShowBar;   // a child of the player, where the hide-bar button is
    CColorBtn* m_pColorBtn = nullptr;
    CCursorBtn* m_pCursorBtn = nullptr;
    int m_bBarVisible = 1;
    CRect m_rcBar;
    CRect m_rcShowBar;

    int m_nTool = toolArrow;
    COLORREF m_crPen = RGB(255, 0, 0);
    BOOL m_bDrawing = FALSE;
    CObjTrace* m_pCurTrace = nullptr;
    std::vector<CObjTrace*> m_arrTraces;
    std::mutex m_traceLock;

    HCURSOR m_hCustomCursor = nullptr;
    HCURSOR m_hPenCursor = nullptr;
    HCURSOR m_hMarkerCursor = nullptr;

    // The last frame the render thread made, waiting for the user-interface thread.
    std::mutex m_frameLock;
    QImage m_frame;
    bool m_bFramePosted = false;
    // The frame shown last, kept for repainting.
    QImage m_shown;
    int m_nFramesShown = 0;
};
