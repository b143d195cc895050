#pragma once
// A push button of the message box (window class "MessageBoxButton"): a click sends
// WM_COMMAND(id, BN_CLICKED) to the parent; WM_GETDLGCODE says whether it is the default.
#include "framework/wnd/CWndT.h"

#include <QPushButton>

class MessageBoxButton : public CWndT<QPushButton> {
public:
    static constexpr const char16_t* kClassName = u"MessageBoxButton";
    // Registers the window class (once).
    static void RegisterClass();

    void SetDefault(bool bDefault);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    UINT OnGetDlgCode() override;
    void PostNcDestroy() override;

private:
    bool m_bDefault = false;
};
