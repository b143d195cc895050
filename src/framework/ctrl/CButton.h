#pragma once
// A button control ("Button"): push buttons, check boxes, three-state boxes, radio buttons,
// group boxes and owner-drawn buttons, chosen by the BS_* type in the style.
//
// A click (mouse release inside, Space released, BM_CLICK) first changes the check state of
// the automatic kinds (an automatic radio button unchecks the other radio buttons of its group:
// the siblings from the nearest WS_GROUP control before it up to the next one, in creation
// order), then sends BN_CLICKED to the parent. Enter on a focused push button clicks it when
// no dialog took the key first. A double click gives BN_DOUBLECLICKED for radio and
// owner-drawn buttons and with BS_NOTIFY; other buttons take it as a second press.
//
// An owner-drawn button sends WM_DRAWITEM (ODT_BUTTON) to its parent with a DC on its own
// surface whenever it must be painted, and at once when it is pressed, released, or gains or
// loses the focus (ODA_SELECT, ODA_FOCUS). The parent's OnDrawItem passes it back to DrawItem.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

class ButtonWidget;
class CDC;

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton();

    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // BST_* check state plus BST_PUSHED while held down and BST_FOCUS with the focus.
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;

    // Draws an owner-drawn button (the parent passes its WM_DRAWITEM here). Does nothing here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    ButtonWidget* GetButtonWidget() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    bool IsOwnerDraw() const;
    void SyncWidget();
    void OnQtClicked();
    // Sends WM_DRAWITEM now (owner-drawn buttons only).
    void DrawOwnerNow(UINT nAction);
    void DrawOwner(UINT nAction, CDC* pDC);
    void UncheckGroup();
    void SetCheckState(UINT nCheck);

    HBITMAP m_hBitmap = nullptr;
    HICON m_hIcon = nullptr;
};
