#pragma once
// The common ground of the picture buttons that lay their faces over the parent's background:
// up, down and hover faces painted by the derived class over the hit rectangle, the press
// tracked in a program-wide variable the derived class names (so a press that leaves the
// button and comes back still counts), and the command sent to the parent when the press is
// released over the button.
#include "controls/KitBitmap.h"
#include "framework/core/CRect.h"
#include "framework/ctrl/CButton.h"
#include "framework/strings/CString.h"

class CDC;
class CToolTipCtrl;

class CFaceButton : public CButton {
    DECLARE_DYNAMIC(CFaceButton)
public:
    // Face states.
    enum { StateUp = 1, StateDown = 2, StateHover = 3 };

    ~CFaceButton() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    const CRect& GetHitRect() const { return m_rcHit; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
    BOOL IsArmed() const { return m_bArmed; }

protected:
    // rPressedId: the control id of the button of this family that got the last left press
    // and is not released (0).
    explicit CFaceButton(int& rPressedId);

    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    virtual void DrawState(CDC* pDC, int nState) = 0;
    void DrawState(int nState);
    // The point lies in the hit rectangle and on a visible pixel of the button.
    bool IsOver(CPoint point);
    // A tool tip over the hit rectangle with the text of string nToolTipId; none when it fails.
    void CreateToolTip(UINT nToolTipId);
    void CreateToolTip(const CString& text);

    // Lays pFace over the crop of pBackground into slot; false, with slot as it was, when either
    // picture is missing or the blend fails.
    static bool ComposeFace(KitBitmap& slot, const KitBitmap* pBackground, const CRect& crop, const KitBitmap* pFace);

    // The pointer is over the button and no other button of the family is held.
    virtual void ShowHover() { DrawState(StateHover); }
    // The pointer left the button.
    virtual void OnPointerLeft() {}
    // A left press began, before the button control's own handling.
    virtual void OnPressBegan() {}
    // The left button went up (after the command, if any).
    virtual void OnPressEnded() {}

    int& m_rPressedId;
    CRect m_rcHit;
    BOOL m_bArmed = FALSE;
    CToolTipCtrl* m_pToolTip = nullptr;
};
