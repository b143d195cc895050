#pragma once
// The print preview's toolbar: a row of push buttons with the preview command ids
// (AFX_ID_PREVIEW_PRINT, _NEXT, _PREV, _NUMPAGE, _ZOOMIN, _ZOOMOUT, _CLOSE). A click sends
// WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), the button's handle) to the bar's owner, the preview.
// The owner enables the buttons and sets the one-page/two-page caption after every change.
#include "framework/wnd/CWndT.h"

#include <QWidget>

#include <vector>

class CPreviewBar : public CWndT<QWidget> {
    DECLARE_DYNAMIC(CPreviewBar)
public:
    CPreviewBar();
    ~CPreviewBar() override;

    // Creates the bar as a child of pParent (id AFX_IDW_PREVIEW_BAR) with its buttons, sending
    // their commands to pOwner.
    BOOL CreateBar(CWnd* pParent, CWnd* pOwner);
    // The bar's height in pixels.
    int GetBarHeight() const;
    // The button with the command id, or null.
    CWnd* GetButton(UINT nID) const;
    void EnableButton(UINT nID, BOOL bEnable);
    void SetButtonText(UINT nID, const CString& strText);

private:
    void layoutButtons();

    CWnd* m_pOwner = nullptr;
    std::vector<CWnd*> m_buttons; // owned
};
