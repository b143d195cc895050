/*
 * Lays out child windows from a flat map of nested rows and columns, where a group's members
 * follow it up to an end-of-group entry. The constructor links siblings in place, and every later
 * step reads or writes the rc of the map's entries. GetMinMax gathers size limits from the
 * innermost members outwards, while LayoutGroup divides a group's rc inwards, so the outer group's
 * rc must be set first. The windows follow only when MoveWindows is called; ReadWindowRects copies
 * the other way, from windows to map.
 */
#include "mainframe/CWinMgr.h"

#include "settings/RegisteredIds.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxSize = 32767;

// Links the entries from pFirst up to the end of their group; returns the entry that ended
// it (an end-of-group or the end of the map).
WinMgrEntry* LinkSiblings(WinMgrEntry* pFirst)
{
    // The first sibling keeps a null prev and the last a null next: GetParentGroup walks back to
    // the one, and the member loops stop at the other.
    WinMgrEntry* pPrev = nullptr;
    WinMgrEntry* p = pFirst;
    while (!p->IsEndOfMap() && !p->IsEndOfGroup()) {
        p->prev = pPrev;
        p->next = nullptr;
        if (pPrev)
            pPrev->next = p;
        pPrev = p;
        if (p->IsGroup()) {
            // The recursion keeps links on one level: for row, A, B, end, C, the row's next is C,
            // while A and B are linked only to each other.
            WinMgrEntry* pEnd = LinkSiblings(p + 1);
            if (pEnd->IsEndOfMap())
                return pEnd; // a group left open runs to the end of the map
            p = pEnd + 1;
        } else {
            ++p;
        }
    }
    return p;
}

// The first member of a group, or null for an empty group.
WinMgrEntry* FirstMember(WinMgrEntry* pGroup)
{
    WinMgrEntry* p = pGroup + 1;
    return (p->IsEndOfMap() || p->IsEndOfGroup()) ? nullptr : p;
}

int SatAdd(int a, int b)
{
    const long long s = (long long)a + b;
    return int(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
}

// Sizes compare as unsigned numbers: a negative size is larger than any maximum.
LONG ClampUnsigned(LONG desired, LONG lo, LONG hi)
{
    // A desired size of -1 with limits 0 and 32767 becomes 32767. If the limits cross, the lower
    // one wins: 10 with limits 50 and 30 gives 50.
    const uint32_t d = uint32_t(desired), l = uint32_t(lo), h = uint32_t(hi);
    return LONG(std::max(l, std::min(d, h)));
}

} // namespace

// The map is not copied: its links and rectangles are written into the caller's array, which must
// outlive the manager.
CWinMgr::CWinMgr(WinMgrEntry* pMap) : m_pMap(pMap)
{
    if (m_pMap)
        LinkSiblings(m_pMap);
}

CWinMgr::~CWinMgr() = default;

WinMgrEntry* CWinMgr::FindEntry(int nID) const
{
    if (!m_pMap)
        return nullptr;
    for (WinMgrEntry* p = m_pMap; !p->IsEndOfMap(); ++p) {
        if (p->id == nID)
            return p;
    }
    return nullptr;
}

WinMgrEntry* CWinMgr::GetParentGroup(const WinMgrEntry* pEntry) const
{
    if (!pEntry || !m_pMap)
        return nullptr;
    const WinMgrEntry* p = pEntry;
    // The first sibling stands right after its group's own entry. In row, A, B the walk from B
    // stops at A, and the entry before A is the row. Top-level entries give null.
    while (p->prev)
        p = p->prev;
    return p > m_pMap ? const_cast<WinMgrEntry*>(p - 1) : nullptr;
}

BOOL CWinMgr::AskWindow(WinMgrSizeInfo& info, CWnd* pWnd, int nID)
{
    if (!pWnd || !g_uWinMgrMsg)
        return FALSE;
    WinMgrNotice notice{};
    notice.code = WINMGR_SIZEINFO;
    notice.id = nID;
    notice.sizeInfo = info;
    // The owner window is asked first, and the child itself only when the owner answers 0.
    LRESULT answered = pWnd->SendMessage(g_uWinMgrMsg, WPARAM(nID), LPARAM(&notice));
    if (!answered) {
        if (CWnd* pChild = pWnd->GetDlgItem(nID))
            answered = pChild->SendMessage(g_uWinMgrMsg, WPARAM(nID), LPARAM(&notice));
    }
    if (!answered)
        return FALSE;
    // Copied back only after an answer, so on FALSE the caller's figures stand.
    info = notice.sizeInfo;
    return TRUE;
}

void CWinMgr::GetMinMax(WinMgrSizeInfo& info, WinMgrEntry* pEntry, CWnd* pWnd)
{
    if (!pEntry)
        return;
    WinMgrEntry* pGroup = GetParentGroup(pEntry);
    const RECT& rcGroup = pGroup ? pGroup->rc : pEntry->rc;
    // A top-level entry has no parent group, so its own rectangle serves as the group size.
    info.szGroup = SIZE{rcGroup.right - rcGroup.left, rcGroup.bottom - rcGroup.top};
    info.szMin = SIZE{0, 0};
    info.szMax = SIZE{kMaxSize, kMaxSize};
    info.szDesired = SIZE{pEntry->Width(), pEntry->Height()};

    if (pEntry->IsGroup()) {
        const bool bColumn = pEntry->IsColumn();
        info.szDesired = SIZE{0, 0};
        // Along the group's direction sizes add up; across it the largest minimum and the smallest
        // maximum count. A column of members with minimums 50 x 20 and 80 x 30 needs at least 80 x
        // 50.
        for (WinMgrEntry* p = FirstMember(pEntry); p; p = p->next) {
            WinMgrSizeInfo m{};
            GetMinMax(m, p, pWnd);
            if (bColumn) {
                info.szMin.cy = SatAdd(info.szMin.cy, m.szMin.cy);
                info.szDesired.cy = SatAdd(info.szDesired.cy, m.szDesired.cy);
                info.szMin.cx = std::max(info.szMin.cx, m.szMin.cx);
                info.szDesired.cx = std::max(info.szDesired.cx, m.szDesired.cx);
                info.szMax.cx = std::min(info.szMax.cx, m.szMax.cx);
            } else {
                info.szMin.cx = SatAdd(info.szMin.cx, m.szMin.cx);
                info.szDesired.cx = SatAdd(info.szDesired.cx, m.szDesired.cx);
                info.szMin.cy = std::max(info.szMin.cy, m.szMin.cy);
                info.szDesired.cy = std::max(info.szDesired.cy, m.szDesired.cy);
                info.szMax.cy = std::min(info.szMax.cy, m.szMax.cy);
            }
        }
        // The low word is the horizontal margin, the high word the vertical one, both signed. A
        // margin of 4 adds 8 to minimum and desired size; -4 adds 8 to the desired size only.
        const int mh = int16_t(LOWORD(DWORD(pEntry->param)));
        const int mv = int16_t(HIWORD(DWORD(pEntry->param)));
        if (mh >= 0)
            info.szMin.cx = SatAdd(info.szMin.cx, 2 * mh);
        if (mv >= 0)
            info.szMin.cy = SatAdd(info.szMin.cy, 2 * mv);
        info.szDesired.cx = SatAdd(info.szDesired.cx, 2 * std::abs(mh));
        info.szDesired.cy = SatAdd(info.szDesired.cy, 2 * std::abs(mv));
        return;
    }

    if (pGroup) {
        const bool bColumn = pGroup->IsColumn();
        LONG& desiredAlong = bColumn ? info.szDesired.cy : info.szDesired.cx;
        LONG& minAlong = bColumn ? info.szMin.cy : info.szMin.cx;
        LONG& maxAlong = bColumn ? info.szMax.cy : info.szMax.cx;
        switch (pEntry->SizeType()) {
        case WINMGR_FIXED: {
            // A negative param may be squeezed away: -40 wants 40 but has minimum 0, while 40 is
            // minimum, maximum and desired size at once.
            const int c = int(std::min<long long>(std::llabs(pEntry->param), INT32_MAX));
            desiredAlong = c;
            maxAlong = c;
            minAlong = pEntry->param < 0 ? 0 : c;
            break;
        }
        case WINMGR_PERCENT: {
            // The share is taken of the whole group, margins included: 25 in a row 400 wide wants
            // 100.
            const long long along = bColumn ? info.szGroup.cy : info.szGroup.cx;
            desiredAlong = LONG(std::clamp<long long>((long long)pEntry->param * along / 100, INT32_MIN, INT32_MAX));
            if (bColumn)
                info.szDesired.cx = info.szGroup.cx;
            else
                info.szDesired.cy = info.szGroup.cy;
            break;
        }
        case WINMGR_TOFIT:
            if (pEntry->param != 0)
                info.szDesired = SIZE{LOWORD(DWORD(pEntry->param)), HIWORD(DWORD(pEntry->param))};
            break;
        default: break;
        }
    }

    if (pEntry->id != 0 && pWnd) {
        if (CWnd* pChild = pWnd->GetDlgItem(pEntry->id)) {
            // Children of a hidden owner do not count as visible either, so they are still asked;
            // only a child hidden inside a visible owner wants no space.
            if (pChild->IsWindowVisible() || !pWnd->IsWindowVisible())
                AskWindow(info, pWnd, pEntry->id);
            else
                info.szDesired = SIZE{0, 0};
        }
    }

    info.szDesired.cx = ClampUnsigned(info.szDesired.cx, info.szMin.cx, info.szMax.cx);
    info.szDesired.cy = ClampUnsigned(info.szDesired.cy, info.szMin.cy, info.szMax.cy);
}

void CWinMgr::LayoutGroup(WinMgrEntry* pGroup, CWnd* pWnd)
{
    if (!pGroup || !pGroup->IsGroup())
        return;
    const bool bColumn = pGroup->IsColumn();
    RECT rc = pGroup->rc;
    const int w = std::max(0, pGroup->Width()), h = std::max(0, pGroup->Height());
    // Half the size is the most a margin may take, so the work area cannot turn inside out.
    const int mh = std::min(std::abs(int(int16_t(LOWORD(DWORD(pGroup->param))))), w / 2);
    const int mv = std::min(std::abs(int(int16_t(HIWORD(DWORD(pGroup->param))))), h / 2);
    rc.left += mh;
    rc.right -= mh;
    rc.top += mv;
    rc.bottom -= mv;

    std::vector<WinMgrEntry*> members;
    for (WinMgrEntry* p = FirstMember(pGroup); p; p = p->next)
        members.push_back(p);
    if (members.empty())
        return;

    int nLeft = std::max(0, int(bColumn ? rc.bottom - rc.top : rc.right - rc.left));
    std::vector<WinMgrSizeInfo> infos(members.size());
    std::vector<int> extents(members.size(), 0);
    // Minimums are granted in map order, so earlier members win when space is short: two minimums
    // of 60 in 100 pixels get 60 and 40.
    for (size_t i = 0; i < members.size(); ++i) {
        GetMinMax(infos[i], members[i], pWnd);
        const int minAlong = bColumn ? infos[i].szMin.cy : infos[i].szMin.cx;
        extents[i] = std::clamp(minAlong, 0, nLeft);
        nLeft -= extents[i];
    }
    // A REST member takes all that is left, so it must grow after the others. With several of them
    // only the last grows; the rest keep their minimum.
    size_t lastRest = members.size();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i]->SizeType() == WINMGR_REST)
            lastRest = i;
        else
            GrowMember(members[i], infos[i], bColumn, extents[i], nLeft);
    }
    if (lastRest < members.size())
        GrowMember(members[lastRest], infos[lastRest], bColumn, extents[lastRest], nLeft);

    // Members need their rectangles before the recursion below, which divides each nested group's
    // rc.
    PlaceMembers(pGroup, rc, extents.data());
    for (WinMgrEntry* p : members) {
        if (p->IsGroup())
            LayoutGroup(p, pWnd);
    }
}

void CWinMgr::GrowMember(WinMgrEntry* pEntry, const WinMgrSizeInfo& info, bool bColumn, int& nExtent, int& nLeft)
{
    const long long target = pEntry->SizeType() == WINMGR_REST
                                 ? (long long)nExtent + nLeft
                                 : (long long)(bColumn ? info.szDesired.cy : info.szDesired.cx);
    // Growth never shrinks a member or exceeds what is left: extent 20, desired 100 and 50 left
    // give 70 and 0 left.
    long long grow = target - nExtent;
    if (grow < 1)
        grow = 0;
    grow = std::min<long long>(grow, nLeft);
    nExtent += int(grow);
    nLeft -= int(grow);
}

void CWinMgr::PlaceMembers(WinMgrEntry* pGroup, const RECT& rcWork, const int* pExtents)
{
    const bool bColumn = pGroup->IsColumn();
    LONG pos = bColumn ? rcWork.top : rcWork.left;
    int i = 0;
    // Members touch without gaps and fill the work area across the group. The extents must be in
    // the members' order, one for each.
    for (WinMgrEntry* p = FirstMember(pGroup); p; p = p->next, ++i) {
        if (bColumn)
            p->rc = RECT{rcWork.left, pos, rcWork.right, pos + pExtents[i]};
        else
            p->rc = RECT{pos, rcWork.top, pos + pExtents[i], rcWork.bottom};
        pos += pExtents[i];
    }
}

void CWinMgr::ReadWindowRects(CWnd* pWnd)
{
    if (!m_pMap || !pWnd)
        return;
    for (WinMgrEntry* p = m_pMap; !p->IsEndOfMap(); ++p) {
        if (p->id == 0 || p->IsEndOfGroup())
            continue;
        if (CWnd* pChild = pWnd->GetDlgItem(p->id)) {
            CRect rc;
            pChild->GetWindowRect(&rc);
            // The map's rectangles are in the owner's client coordinates, as MoveWindows needs
            // them.
            pWnd->ScreenToClient(&rc);
            p->rc = rc;
        }
    }
}

void CWinMgr::MoveWindows(CWnd* pWnd)
{
    if (!m_pMap || !pWnd)
        return;
    int nCount = 0;
    for (WinMgrEntry* p = m_pMap; !p->IsEndOfMap(); ++p) {
        if (p->id != 0)
            ++nCount;
    }
    if (nCount == 0)
        return;
    // The framework has no deferred batch of moves; the windows are moved one by one.
    for (WinMgrEntry* p = m_pMap; !p->IsEndOfMap(); ++p) {
        if (p->id == 0) {
            // An entry without an ID has no window to move, so its area is repainted by the owner,
            // which covers group margins.
            pWnd->InvalidateRect(&p->rc, TRUE);
        } else if (!p->IsEndOfGroup()) {
            if (CWnd* pChild = pWnd->GetDlgItem(p->id)) {
                pChild->SetWindowPos(nullptr, p->rc.left, p->rc.top, std::max(0, p->Width()),
                                     std::max(0, p->Height()), SWP_NOZORDER | SWP_NOACTIVATE);
                pChild->Invalidate(TRUE);
            }
        }
    }
}

// Shifts the shared boundary in the map alone, without checking limits; the caller has to keep the
// distance in range and call MoveWindows afterwards. In a column dx is ignored: dy = 5 turns a bar
// at 100 to 104 into 105 to 109, the previous bottom from 100 into 105 and the next top from 104
// into 109.
void CWinMgr::MoveSizer(WinMgrEntry* pSizer, int dx, int dy, CWnd* pWnd)
{
    WinMgrEntry* pGroup = GetParentGroup(pSizer);
    if (!pGroup)
        return;
    WinMgrEntry* pPrev = pSizer->prev;
    WinMgrEntry* pNext = pSizer->next;
    if (pGroup->IsColumn()) {
        if (pPrev)
            pPrev->rc.bottom += dy;
        if (pNext)
            pNext->rc.top += dy;
        pSizer->rc.top += dy;
        pSizer->rc.bottom += dy;
    } else {
        if (pPrev)
            pPrev->rc.right += dx;
        if (pNext)
            pNext->rc.left += dx;
        pSizer->rc.left += dx;
        pSizer->rc.right += dx;
    }
    // A neighbour that is a group has only its outer rectangle changed so far; its members must be
    // divided anew.
    if (pPrev && pPrev->IsGroup())
        LayoutGroup(pPrev, pWnd);
    if (pNext && pNext->IsGroup())
        LayoutGroup(pNext, pWnd);
}
