#pragma once
// The presentation player's control bar (template 457) along the bottom of the screen. Its
// buttons' commands go to the player; the colour button's choice (WM_USER + 2, lParam the
// colour) is passed on to the player unchanged.
#include "framework/frame/CDialogBar.h"

class CControlSetBar : public CDialogBar {
    DECLARE_DYNAMIC(CControlSetBar)
public:
    CControlSetBar();
    ~CControlSetBar() override;

    // The bar from template nIDTemplate at size (the player's width, the bar's height) rather
    // than the template's own size.
    BOOL CreateAtSize(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, CSize size);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CSize m_sizeBar{0, 0};
};
