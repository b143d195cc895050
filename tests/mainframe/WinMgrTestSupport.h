#pragma once
// Windows for layout tests: a parent that answers "WM_WINMGR" size questions from a table and
// carries out sizer moves, and a child that can answer too.
#include "framework/wnd/CWnd.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CWinMgr.h"

#include <map>
#include <optional>
#include <vector>

namespace winmgrtest {

// One answer to a size question; unset desired sizes stay as asked.
struct Answer {
    int id = 0;
    int minW = 0, minH = 0;
    std::optional<int> desW, desH;
    int maxW = 32767, maxH = 32767;

    Answer MinW(int v) const { Answer a = *this; a.minW = v; return a; }
    Answer MinH(int v) const { Answer a = *this; a.minH = v; return a; }
    Answer DesW(int v) const { Answer a = *this; a.desW = v; return a; }
    Answer DesH(int v) const { Answer a = *this; a.desH = v; return a; }
    Answer MaxW(int v) const { Answer a = *this; a.maxW = v; return a; }
    Answer MaxH(int v) const { Answer a = *this; a.maxH = v; return a; }

    void Apply(WinMgrSizeInfo& info) const
    {
        info.szMin = SIZE{minW, minH};
        info.szMax = SIZE{maxW, maxH};
        if (desW)
            info.szDesired.cx = *desW;
        if (desH)
            info.szDesired.cy = *desH;
    }
};

inline Answer A(int id)
{
    Answer a;
    a.id = id;
    return a;
}

struct Received {
    WPARAM wParam;
    WinMgrNotice notice;
};

class AnsweringWnd : public CWnd {
public:
    std::map<int, Answer> answers;
    std::vector<Received> received;

    LRESULT OnWinMgr(WPARAM wParam, LPARAM lParam)
    {
        auto* n = reinterpret_cast<WinMgrNotice*>(lParam);
        received.push_back({wParam, *n});
        return Handle(*n);
    }

protected:
    virtual LRESULT Handle(WinMgrNotice& n)
    {
        if (n.code != WINMGR_SIZEINFO)
            return 0;
        auto it = answers.find(n.id);
        if (it == answers.end())
            return 0;
        it->second.Apply(n.sizeInfo);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

// A parent window: answers from its table, and moves the neighbours of a sizer bar by the
// offsets the bar reports.
class LayoutParent : public AnsweringWnd {
public:
    CWinMgr* mgr = nullptr;

    BOOL CreateTop(const CRect& rc, bool bVisible = true)
    {
        return CreateEx(0, nullptr, nullptr, WS_POPUP | (bVisible ? WS_VISIBLE : 0), rc.left, rc.top, rc.Width(),
                        rc.Height(), HWND(), 0);
    }
    std::vector<POINT> Moves() const
    {
        std::vector<POINT> v;
        for (const Received& r : received)
            if (r.notice.code == WINMGR_SIZERMOVED)
                v.push_back(r.notice.moved);
        return v;
    }

protected:
    LRESULT Handle(WinMgrNotice& n) override
    {
        if (n.code == WINMGR_SIZERMOVED && mgr) {
            mgr->MoveSizer(mgr->FindEntry(n.id), n.moved.x, n.moved.y, this);
            mgr->MoveWindows(this);
            return 1;
        }
        return AnsweringWnd::Handle(n);
    }
};

inline CRect RectOf(const WinMgrEntry* p) { return p ? CRect(p->rc) : CRect(-1, -1, -1, -1); }

inline CRect ChildRect(CWnd* pParent, int nID)
{
    CWnd* p = pParent->GetDlgItem(nID);
    if (!p)
        return CRect(-1, -1, -1, -1);
    CRect rc;
    p->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace winmgrtest
