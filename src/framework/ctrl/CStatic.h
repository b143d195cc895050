#pragma once
// A static control ("Static"): text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP,
// SS_SIMPLE, "&" mnemonics unless SS_NOPREFIX, end or path ellipsis), a bitmap or icon
// (SS_BITMAP, SS_ICON: the control takes the picture's size unless SS_CENTERIMAGE or
// SS_REALSIZECONTROL), rectangles, frames and etched lines, or an owner-drawn area
// (SS_OWNERDRAW: WM_DRAWITEM with ODT_STATIC to the parent). Before painting text it asks the
// parent for colours with WM_CTLCOLORSTATIC. With SS_NOTIFY it sends STN_CLICKED on a press
// and STN_DBLCLK on a double click; without it the mouse goes through to the parent.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

class StaticWidget;

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();

    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;

    // Draws an owner-drawn static (the parent passes its WM_DRAWITEM here). Does nothing here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    StaticWidget* GetStaticWidget() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void SyncWidget();
    void AskColours();
    void FitToImage();

    HBITMAP m_hBitmap = nullptr;
    HICON m_hIcon = nullptr;
};
