#pragma once
// The base of the frame's bars (toolbar, status bar, dialog bar): a child window of the frame
// that the frame places in one of its bar areas (a dock area, or the status area at the
// bottom), docked at a side or floating in a small window of its own.
//
// The CBRS_* bits of the style given to Create are kept in m_dwStyle, not in the window
// style. At idle the frame asks every visible bar to update its items through the command
// update handlers (OnUpdateCmdUI with the frame as the target). Commands and notifications of
// the bar's controls that the bar's own map does not take go on to its owner, the frame.
//
// Fly-by help (CBRS_FLYBY): while the mouse rests on an item with a command id, the frame's
// message pane shows the first line of that id's string; a timer (ID_TIMER_CHECK) ticks on the
// bar while the mouse is over it and puts the idle message back once the mouse has left.
// Tool tips (CBRS_TOOLTIPS): the bar is asked first with WM_NOTIFY TTN_GETDISPINFO (its own
// map, then its owner's); without an answer, the text after the "\n" of the id's string.
#include "framework/core/CRect.h"
#include "framework/core/CSize.h"
#include "framework/frame/BarConst.h"
#include "framework/wnd/CWndT.h"

#include <QPointer>

class CDC;
class CFrameWnd;

class CControlBar : public CWndT<QWidget> {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    DWORD m_dwStyle = 0;     // CBRS_* bits
    DWORD m_dwDockStyle = 0; // CBRS_ALIGN_* sides the bar may dock at (0: it does not dock)
    BOOL m_bAutoDelete = FALSE;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;

    DWORD GetBarStyle() const { return m_dwStyle; }
    // Sets the CBRS_* bits and lays the bar out again.
    void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    // Lets the bar dock at the sides named by CBRS_ALIGN_* bits (the frame must allow them too).
    void EnableDocking(DWORD dwDockStyle);

    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    // Lies along a top or bottom edge (or floats with that alignment).
    BOOL IsHorizontal() const;
    // Shown in its frame (its own show state and its place's; the frame may still be hidden).
    BOOL IsVisible() const;
    // The frame the bar belongs to (null when its parent is no frame or is gone).
    CFrameWnd* GetDockingFrame() const;
    // The window the bar's commands and notifications go to.
    CWnd* GetCommandTarget() const;

    // The size the bar needs: docked along an edge (bHorz) or not; bStretch: across the whole edge.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // nMode: LM_* bits; the default asks CalcFixedLayout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // Updates the bar's items through pTarget's update handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual int GetCount() const { return 0; }

    // Gives the bar's widget the size CalcDynamicLayout asks for in its present place and
    // repaints it. The frame calls it in RecalcLayout.
    void UpdateBarSize();

    // The widget that holds the bar in its frame (a dock widget or the status area), or null.
    QWidget* GetHostWidget() const { return m_pHost.data(); }

    // The command id of the item at a client point (0: none); used for fly-by help and tips.
    virtual UINT HitTestCommand(CPoint point) const;

protected:
    // Creates the bar window as a child of pParentWnd (WS_* and CBRS_* bits mixed in dwStyle)
    // and hands it to its frame, which places and shows it.
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszWindowName = nullptr);

    // The client rectangle less the borders and the gripper.
    void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Paints the bar: the default draws the borders and the gripper.
    virtual void DoPaint(CDC* pDC);
    void DrawBorders(CDC* pDC, CRect& rect);
    void DrawGripper(CDC* pDC, const CRect& rect);

    // The fly-by and tip state for the item under the mouse (0: none); hTool is the control
    // window under it (a dialog bar's child), or null for an item the bar draws itself.
    void SetHitItem(UINT nID, HWND hTool = HWND());
    // The tip of an item: asked with TTN_GETDISPINFO, else from the string table.
    CString GetTipText(UINT nID, HWND hTool);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseLeave() override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend class CFrameWnd;
    // The frame that placed the bar and the widget holding it there (a dock widget or the
    // frame's status area).
    CFrameWnd* m_pDockSite = nullptr;
    HWND m_hWndDockSite;
    QPointer<QWidget> m_pHost;
    UINT m_nHitID = 0;
    bool m_bFlyByTimer = false;
};

// The colours bars are drawn in.
namespace barcolors {
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(105, 105, 105);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
} // namespace barcolors
