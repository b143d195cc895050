#pragma once
// The framework's colour dialog on Qt's own (non-native) colour dialog. The sixteen custom
// colours are kept for the whole run and shared by every colour dialog.
#include "framework/core/WinTypes.h"
#include "framework/wnd/WinMessages.h"

#include <cstdint>

class QColorDialog;
class QWidget;

using INT_PTR = std::intptr_t;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD Flags = 0;
    COLORREF rgbResult = 0;          // the initial colour (with CC_RGBINIT) in, the chosen one out
    COLORREF* lpCustColors = nullptr; // 16 entries, read before and written after the dialog
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, QWidget* parent = nullptr);
    virtual ~CColorDialog() = default;
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // IDOK with m_cc.rgbResult set, or IDCANCEL leaving it as it was.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr);

    // The run's custom colours (16 entries).
    static COLORREF* GetSavedCustomColors();

    // The Qt dialog while DoModal runs (null otherwise); tests drive it through this.
    QColorDialog* GetQtDialog() const { return m_dlg; }

    CHOOSECOLOR m_cc;

protected:
    virtual BOOL OnInitDialog() { return TRUE; }

private:
    QWidget* m_parent;
    QColorDialog* m_dlg = nullptr;
};
