#pragma once
// Lays out the child windows of one parent window from a map of nested rows and columns
// (WinMgrTypes.h). Sizes are computed bottom-up (GetMinMax), groups are laid out top-down
// inside their rectangles (LayoutGroup), and MoveWindows puts the windows where the map says.
// The parent window, then each child, may adjust an entry's sizes by answering "WM_WINMGR".
#include "framework/object/CObject.h"
#include "mainframe/WinMgrTypes.h"

class CWnd;

class CWinMgr : public CObject {
public:
    // Links the siblings of every group of the map (the rectangles are left alone).
    explicit CWinMgr(WinMgrEntry* pMap);
    ~CWinMgr() override;
    CWinMgr(const CWinMgr&) = delete;
    CWinMgr& operator=(const CWinMgr&) = delete;

    WinMgrEntry* GetMap() const { return m_pMap; }

    // Each entry with a child window takes that window's rectangle in pWnd's client coordinates.
    virtual void ReadWindowRects(CWnd* pWnd);
    // Moves every child window to its entry's rectangle and repaints the empty areas.
    virtual void MoveWindows(CWnd* pWnd);
    // The minimum, maximum and desired sizes of an entry.
    virtual void GetMinMax(WinMgrSizeInfo& info, WinMgrEntry* pEntry, CWnd* pWnd);
    // Lays the members of a group out inside the group's rectangle (nested groups too).
    virtual void LayoutGroup(WinMgrEntry* pGroup, CWnd* pWnd);
    // Grows one member's extent towards its target, taking from nLeft.
    virtual void GrowMember(WinMgrEntry* pEntry, const WinMgrSizeInfo& info, bool bColumn, int& nExtent, int& nLeft);
    // Gives the members their rectangles one after the other inside rcWork.
    virtual void PlaceMembers(WinMgrEntry* pGroup, const RECT& rcWork, const int* pExtents);

    // The first entry with the id, up to the end of the map; null when there is none.
    WinMgrEntry* FindEntry(int nID) const;
    // The group an entry belongs to; null for an entry at the top of the map.
    WinMgrEntry* GetParentGroup(const WinMgrEntry* pEntry) const;
    // Moves the boundaries around a sizer entry by (dx, dy) and lays out neighbouring groups.
    void MoveSizer(WinMgrEntry* pSizer, int dx, int dy, CWnd* pWnd);
    // Offers the size information to pWnd, then to its child nID; TRUE when one answered.
    BOOL AskWindow(WinMgrSizeInfo& info, CWnd* pWnd, int nID);

private:
    WinMgrEntry* m_pMap;
};
