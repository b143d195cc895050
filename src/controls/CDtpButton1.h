#pragma once
// The skinned push button of the dialogs: a face of three slices (left cap, tiled middle,
// right cap) in the normal, pressed or focused look, taken from the application's button
// pictures, and the caption with a shadow and a highlight.
#include "framework/ctrl/CButton.h"

class CToolTipCtrl;

class CDtpButton1 : public CButton {
    DECLARE_DYNAMIC(CDtpButton1)
public:
    CDtpButton1();
    ~CDtpButton1() override;

    // Creates the button (the style carries BS_OWNERDRAW) with the caption and a tooltip of
    // string nToolTipId (-1: none). 0 when the window cannot be made.
    int CreateButton(const CString& caption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID,
                     int nToolTipId);
    // The tooltip from a string id (-1: nothing).
    void SetToolTipId(int nStringId, UINT nToolId);
    // The tooltip over the client area; only the first call per button makes it.
    void SetToolTip(const CString& text, UINT nToolId);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    const CString& GetCaption() const { return m_strCaption; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }

private:
    CString m_strCaption;
    CToolTipCtrl* m_pToolTip = nullptr;
};
