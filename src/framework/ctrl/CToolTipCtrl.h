#pragma once
// A tooltip control ("tooltips_class32"): a small popup window with the tip of the tool the
// mouse rests on. Tools are windows (TTF_IDISHWND: uId is the window's handle and hwnd its
// parent) or rectangles in a window's client area, each with a text, a string id, or
// LPSTR_TEXTCALLBACK (then WM_NOTIFY TTN_GETDISPINFO asks the tool's hwnd when it shows).
//
// The owner passes its mouse messages to RelayEvent (from PreTranslateMessage). When the
// mouse rests on a tool for the initial delay (500 ms) the tip shows below the pointer; it
// goes after the auto-pop delay (5 s), when the mouse leaves the tool, or on a click (and
// stays away until the mouse leaves that tool). Moving from one tool's shown tip to another
// shows the next after the reshow delay (100 ms). Activate(FALSE) hides it and stops it.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

#include <vector>

class QLabel;

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // pWnd: the window with the tool; lpRectTool null and nIDTool 0: the whole window.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    void Activate(BOOL bActivate);
    void RelayEvent(LPMSG lpMsg);
    void Pop();
    // All three delays from the initial one (auto-pop 10 times, reshow a fifth of it).
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    int SetMaxTipWidth(int iWidth);

    // The tip as shown now (empty when none).
    CString GetShownText() const;
    QLabel* GetLabel() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tool {
        HWND hwnd;
        UINT_PTR id = 0;
        UINT flags = 0;
        CRect rect;
        QString text;
        UINT textId = 0;
        bool callback = false;
    };

    Tool* FindTool(HWND hwnd, UINT_PTR id);
    int ToolAt(HWND hwnd, POINT pt) const;
    void SetToolText(Tool& tool, LPCTSTR lpszText);
    QString TextOf(int index);
    void Show(int index);
    void Hide();

    std::vector<Tool> m_tools;
    bool m_bActive = true;
    int m_nCurrent = -1;     // the tool under the mouse
    int m_nShown = -1;       // the tool whose tip shows
    int m_nSuppressed = -1;  // clicked: no tip until the mouse leaves it
    int m_nInitial = 500;
    int m_nAutoPop = 5000;
    int m_nReshow = 100;
    int m_nMaxWidth = -1;
    POINT m_ptLast{0, 0}; // screen position of the last relayed message
};
