#pragma once
// Windows that record the messages reaching their procedure, for the window-layer tests.
#include "framework/cursor/CursorApi.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "support/WinTestKit.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace wndtest {

struct Logged {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Class names with and without double clicks, registered once.
inline LPCTSTR dblClass()
{
    static const bool once = [] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = u"WndTestDbl";
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
    return u"WndTestDbl";
}

inline LPCTSTR plainClass()
{
    static const bool once = [] {
        WNDCLASS wc;
        wc.style = 0;
        wc.lpszClassName = u"WndTestPlain";
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
    return u"WndTestPlain";
}

template <class Base = CWnd>
class LogWndT : public Base {
public:
    std::vector<Logged> log;
    // Handles a message before the class does when it returns true (with *pResult).
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> hook;
    std::function<BOOL(MSG*)> preTranslate;

    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        log.push_back({m, w, l});
        LRESULT r = 0;
        if (hook && hook(m, w, l, &r))
            return r;
        return Base::WindowProc(m, w, l);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override { return preTranslate ? preTranslate(pMsg) : FALSE; }

    // The logged messages that satisfy keep, in order.
    std::vector<Logged> only(std::initializer_list<UINT> messages) const
    {
        std::vector<Logged> out;
        for (const Logged& e : log)
            if (std::find(messages.begin(), messages.end(), e.message) != messages.end())
                out.push_back(e);
        return out;
    }
    std::vector<UINT> ids(std::initializer_list<UINT> messages) const
    {
        std::vector<UINT> out;
        for (const Logged& e : only(messages))
            out.push_back(e.message);
        return out;
    }
    int count(UINT message) const
    {
        return int(std::count_if(log.begin(), log.end(), [&](const Logged& e) { return e.message == message; }));
    }

    // A shown top-level window (popup style, no frame) at a screen rectangle.
    BOOL CreateTop(const CRect& rc, LPCTSTR cls = nullptr, DWORD style = WS_POPUP | WS_VISIBLE, LPCTSTR title = nullptr)
    {
        return this->CreateEx(0, cls, title, style, rc.left, rc.top, rc.Width(), rc.Height(), HWND(), 0);
    }
    BOOL CreateChild(CWnd* pParent, int nID, const CRect& rc, LPCTSTR cls = nullptr, DWORD style = WS_VISIBLE)
    {
        return this->Create(cls, nullptr, WS_CHILD | style, rc, pParent, UINT(nID));
    }
};

using LogWnd = LogWndT<CWnd>;

// Makes a top-level window active, so focus and keys behave.
inline void activate(CWnd* pWnd)
{
    QWidget* top = pWnd->GetWidget()->window();
    QApplication::setActiveWindow(top);
}

} // namespace wndtest
