#pragma once
// An arrow button of the page-tab strip: owner-drawn, and while held it repeats its command
// to the parent (first after 500 ms, then every 150 ms) until released or disabled.
#include "framework/ctrl/CButton.h"

class CFolderButton : public CButton {
    DECLARE_DYNAMIC(CFolderButton)
public:
    CFolderButton();
    ~CFolderButton() override;

    static constexpr UINT_PTR kRepeatTimer = 1;
    static constexpr UINT kFirstDelay = 500;
    static constexpr UINT kRepeatDelay = 150;

    // How many commands this press has sent.
    int GetRepeatCount() const { return m_nRepeat; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    DECLARE_MESSAGE_MAP()

private:
    int m_nRepeat = 0;
};
