#pragma once
// A push button showing a colour swatch beside a drop arrow. A click opens the palette popup
// below it; the parent hears of a chosen colour (WM_USER+2, lParam = colour) or of the
// no-colour cell (WM_USER+3, lParam = 0), wParam being the button's control id.
#include "controls/CColorBtnDlg.h"
#include "framework/ctrl/CButton.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"

class CArchive;

constexpr UINT WM_COLORBTN_CHOSEN = WM_USER + 2;
constexpr UINT WM_COLORBTN_NONE = WM_USER + 3;
// The program's no-colour value for text and calendar colours.
constexpr COLORREF kNoColourValue = 0x1FFFFFF;

class CColorBtn : public CButton {
    DECLARE_DYNAMIC(CColorBtn)
public:
    CColorBtn();
    ~CColorBtn() override;

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF clr) { m_color = clr; }

    // The shared palette: 54 colours (216 bytes) then the 54 order bytes.
    void Serialize(CArchive& ar) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The popup, for owners and tests that look at it.
    CColorBtnDlg& GetPopup() { return m_dlg; }

    COLORREF m_color = RGB(255, 255, 255);
    // 1: the value kNoColourValue shows as a white swatch crossed by a red line.
    BOOL m_bNoColorDisplay = FALSE;

protected:
    void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    CPen m_penGrey;
    CBrush m_brFace;
    CColorBtnDlg m_dlg;
};
