#pragma once
// A button of four skin pictures: normal, pressed, hover (painted over the normal one while
// the mouse rests on the button) and disabled, with the caption as its tooltip.
#include "controls/DibHelpers.h"
#include "framework/ctrl/CButton.h"

class CToolTipCtrl;

class CDtpButton2 : public CButton {
    DECLARE_DYNAMIC(CDtpButton2)
public:
    // Each name given is loaded with LoadSkinBitmap (empty category); an empty name leaves
    // that picture empty.
    explicit CDtpButton2(const CString& normal = CString(), const CString& pressed = CString(),
                         const CString& hover = CString(), const CString& disabled = CString());
    ~CDtpButton2() override;

    void SetBitmaps(const CString& normal, const CString& pressed, const CString& hover, const CString& disabled);
    // Creates the button and a tooltip with the caption over the whole client area (tool id 0).
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    BOOL IsHovering() const { return m_bHover; }
    BOOL IsTracking() const { return m_bTracking; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
    HDIB GetPicture(int nIndex) const { return nIndex >= 0 && nIndex < 4 ? m_hDibs[nIndex] : nullptr; }

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    enum { Normal, Pressed, Hover, Disabled };
    HDIB m_hDibs[4] = {nullptr, nullptr, nullptr, nullptr};
    CToolTipCtrl* m_pToolTip = nullptr;
    BOOL m_bHover = FALSE;
    BOOL m_bTracking = FALSE;

    DECLARE_MESSAGE_MAP()
};
