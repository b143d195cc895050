#pragma once
// The main toolbar: a dialog bar of template 274 across the top of the screen with 22 picture
// buttons for the main commands. A button lights up (its "R" pictures) while the mouse rests on
// it; the STAMP button shows itself pressed while the stamp mode is on. The bar's background is
// the skin picture "bgSection.bmp", tiled.
//
// The bar is as wide as the screen, but only the main window's width of it shows. When that is
// too narrow for all the buttons, the buttons that do not fit wholly are hidden and an overflow
// button at the right end of the part that shows lists them; choosing one acts as its click.
#include "controls/DibHelpers.h"
#include "framework/ctrl/CBitmapButton.h"
#include "mainframe/CToolbarChevron.h"
#include "framework/frame/CDialogBar.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CMainToolbar : public CDialogBar {
    DECLARE_DYNAMIC(CMainToolbar)
public:
    static constexpr UINT kStampButton = 62491;
    static constexpr int kButtonCount = 22;
    // Placement of the bar: across the whole screen from (0, -1), this high.
    static constexpr int kBarHeight = 51;
    // The first button's rectangle and the step to the next one.
    static constexpr int kFirstLeft = 3, kButtonTop = 5, kButtonSize = 38, kButtonStep = 38;
    // The overflow button's control id (no command of the program uses it).
    static constexpr UINT kOverflowButton = 0x7FF0;

    // One button of the bar: where it is, whether it counts as enabled, its picture name, the
    // button and whether its hover pictures are shown.
    struct CButtonInfo {
        CRect rect;
        BYTE bEnabled = 1;
        CString name;
        CBitmapButton* pButton = nullptr; // not owned
        int bHover = 0;
    };

    // The buttons from the left: control id, picture name, tooltip string id.
    struct ButtonDef {
        UINT nID;
        const char16_t* name;
        UINT nTipID;
    };
    static const std::array<ButtonDef, kButtonCount> kButtons;

    CMainToolbar();
    ~CMainToolbar() override;

    // The framework's dialog-bar creation, then the bar places itself.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // Gives the STAMP button its stamp pictures (on) or its normal ones (off) and redraws it at
    // once; the redraw's result.
    BOOL SetStampState(BOOL bOn);
    BOOL GetStampState() const { return m_bStampOn; }

    // The first button whose rectangle, widened by one pixel on every side, holds the point
    // (bar coordinates); null for none.
    CButtonInfo* HitButton(int x, int y);
    // The enabled flag of the first button of that exact name; 1 when none has it.
    BOOL IsButtonEnabled(const CString& name) const;

    const std::vector<std::unique_ptr<CButtonInfo>>& Buttons() const { return m_buttonList; }
    CButtonInfo* GetHoverButton() const { return m_pHover; }
    CBitmapButton& GetButton(int i) { return m_buttons[size_t(i)]; }
    HDIB GetBackground() const { return m_hBackground; }
    int GetSizeCount() const { return m_nSizeCount; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // How much of the bar shows: docked, the width of the window that holds it from the bar's
    // left edge; floating, the bar's own width.
    int GetVisibleWidth() const;
    // How many buttons, from the left, show whole; the others wait behind the overflow button.
    int GetShownButtonCount() const { return m_nShown; }
    CToolbarChevron& GetOverflowButton() { return m_btnOverflow; }
    // Hides the buttons that do not fit the part of the bar that shows and puts the overflow
    // button at its end, or shows every button and hides the overflow button.
    void FitButtons();
    // Lists the hidden buttons under the overflow button (their tips, enabled as their
    // commands are); the one chosen is clicked.
    void ShowOverflowMenu();

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;
    // The tip of a control: the window text of the bar's child with the requested id.
    BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

    void OnUpdateFileOpen(CCmdUI* pCmdUI);
    void OnUpdatePrevious(CCmdUI* pCmdUI);
    void OnUpdateProportion(CCmdUI* pCmdUI);
    void OnUpdateHelp(CCmdUI* pCmdUI);
    void OnUpdateUpdate(CCmdUI* pCmdUI);
    void OnUpdateOverflow(CCmdUI* pCmdUI);
    void OnOverflow();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    DECLARE_MESSAGE_MAP()

private:
    // Moves the bar to (0, -1), the screen's width and kBarHeight high, when it is elsewhere.
    void PlaceBar();
    // Subclasses the template's buttons, loads their pictures and fills the list.
    void SetUpButtons();
    // Gives a button the pictures name+up, name+down, name+focus, name+disabled (a null
    // suffix: none) and redraws it at once; the redraw's result.
    BOOL SetPictures(CBitmapButton& button, const CString& name, const char16_t* up, const char16_t* down,
                     const char16_t* focus, const char16_t* disabled);
    // A bitmap resource by name (cached); null when it does not exist.
    const CBitmap* Picture(const QString& name);
    BOOL Redraw(CBitmapButton& button);
    void ShowUp(CButtonInfo* pInfo, BOOL bStampMode);
    void ShowHover(CButtonInfo* pInfo, BOOL bStampMode);

    std::vector<std::unique_ptr<CButtonInfo>> m_buttonList;
    CButtonInfo* m_pHover = nullptr;
    std::array<CBitmapButton, kButtonCount> m_buttons;
    HDIB m_hBackground = nullptr;
    int m_nSizeCount = 1;
    BOOL m_bStampOn = FALSE;
    CToolbarChevron m_btnOverflow;
    int m_nShown = kButtonCount;
    // Fits the buttons again whenever the window holding the bar changes its width.
    class HostWatch;
    HostWatch* m_pHostWatch = nullptr; // owned by the bar's widget
    std::map<QString, std::unique_ptr<CBitmap>> m_pictures;
};
