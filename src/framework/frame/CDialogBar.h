#pragma once
// A bar made from a dialog template: its controls laid out as the template places them, at the
// template's size. The controls' commands and notifications that the bar's own map does not
// take go to the frame, which routes them as commands.
//
// At idle each control with an id is updated through the command update handlers with the
// control itself as the item (CCmdUI::m_pOther): the base CCmdUI enables, checks and titles
// it. A control whose id has no handler anywhere is disabled only when it is a push button
// (not a check box, radio button or group box that checks itself).
#include "framework/frame/CControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // The template registered as nIDTemplate (DialogTemplate::Find); FALSE when there is
    // none or the window cannot be made. nStyle: WS_* and CBRS_* bits.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    CSize m_sizeDefault; // the template's size in pixels

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void DoPaint(CDC* pDC) override;
};
