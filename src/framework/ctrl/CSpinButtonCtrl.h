#pragma once
// An up-down control ("msctls_updown32"): two arrows that step a position through a range
// (100..0 at first, so the up arrow lowers it; the up arrow always moves toward the maximum).
// A step first asks the parent with WM_NOTIFY UDN_DELTAPOS (NMUPDOWN with the position and
// the step; a non-zero answer refuses it, and the parent may change the step), then moves
// the position (kept in the range, or wrapped round with UDS_WRAP), writes it into the buddy
// window with UDS_SETBUDDYINT (with thousands separators unless UDS_NOTHOUSANDS), and sends
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION in any case; SB_ENDSCROLL follows
// when the mouse button is released. Holding an arrow repeats the step.
//
// The buddy: SetBuddy, or with UDS_AUTOBUDDY the sibling created just before. UDS_ALIGNRIGHT
// / UDS_ALIGNLEFT put the control inside the buddy's right or left edge, at its height, and
// narrow the buddy. With UDS_SETBUDDYINT GetPos reads the buddy's number first. With
// UDS_ARROWKEYS the up and down keys in the buddy step too.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

#include <QObject>
#include <QPointer>

class SpinWidget;

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The position in the low word; a non-zero high word when the buddy's text is no number.
    int GetPos() const;
    int SetPos(int nPos);
    int GetPos32(LPBOOL lpbError = nullptr) const;
    int SetPos32(int nPos);
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    void GetRange32(int& nLower, int& nUpper) const;
    // Returns the previous buddy.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    int SetBase(int nBase);
    UINT GetBase() const;

    SpinWidget* GetSpinWidget() const;

    // One step as the user makes it (the up arrow when bUp).
    void Step(bool bUp);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsHorz() const;
    int ClampPos(qint64 pos, bool bWrap) const;
    void SetBuddyInt();
    // Reads the buddy's number into the position; false when it is no number.
    bool ReadBuddyInt();
    void AttachBuddy(HWND hBuddy);
    void Release();

    int m_nLower = 100;
    int m_nUpper = 0;
    int m_nPos = 0;
    int m_nBase = 10;
    HWND m_hBuddy;
    QPointer<QObject> m_pBuddyFilter;
    bool m_bStepped = false;
};
