#pragma once
// A button of two skin pictures, up and down, with the caption as its tooltip.
#include "controls/DibHelpers.h"
#include "framework/ctrl/CButton.h"

class CToolTipCtrl;

class CDtpButton : public CButton {
    DECLARE_DYNAMIC(CDtpButton)
public:
    // Both loaded with LoadSkinBitmap (empty category); an empty name gives no picture.
    explicit CDtpButton(const CString& up = CString(), const CString& down = CString());
    ~CDtpButton() override;

    // Creates the button and a tooltip with the caption over the client area (tool id = nID).
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }
    HDIB GetUpPicture() const { return m_hDibUp; }
    HDIB GetDownPicture() const { return m_hDibDown; }

private:
    HDIB m_hDibUp = nullptr;
    HDIB m_hDibDown = nullptr;
    CToolTipCtrl* m_pToolTip = nullptr;

    DECLARE_MESSAGE_MAP()
};
