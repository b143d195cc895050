#pragma once
// The background-removal dialog (5155 "去背") on a raster picture source: the picture is shown
// in a CTouchPreview where parts are selected by rectangle, ellipse, free-hand outline or colour
// range and erased, with its own undo and redo. On OK the result bitmap holds the picture with
// the erased parts transparent (empty when nothing is erased), which the caller makes the
// picture's mask; Cancel changes nothing.
#include "adapters/imaging/KitBitmap.h"
#include "controls/CBaseDlg.h"
#include "controls/CDtpButton1.h"
#include "controls/COlvenarButton.h"
#include "controls/CRadioGroup.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CComboBox.h"
#include "pictures/CMySliderControl.h"
#include "pictures/CTouchPreview.h"

#include <array>

class CLeadTool;

class CDlgImageTouch : public CBaseDlg, public CMySliderControl::Owner {
    DECLARE_DYNAMIC(CDlgImageTouch)
public:
    static constexpr UINT IDD = 5155;
    // "圖片裁切/遮罩與去背無法同時並存，\n如要恢復原遮罩效果請選擇圖像重置。"
    static constexpr UINT IDS_TOUCH_NOTICE = 62718;
    // The notice is drawn in this blue.
    static constexpr COLORREF kNoticeColour = RGB(30, 100, 200);

    CDlgImageTouch(CWnd* pParent, CLeadTool* pSource);
    ~CDlgImageTouch() override;

    CLeadTool* GetSource() const { return m_pSource; }

    // Sets the tool (1 rectangle, 2 ellipse, 3 free-hand outline, 4 colour) as its button does.
    void SetTool(int nTool);
    // The slider's position became the tolerance shown and the selection's tolerance.
    void OnSliderMoved();
    // The skinned slider reports each time it is drawn.
    void OnSliderDrawn(CMySliderControl* pSlider) override;
    // The keys the dialog handles itself: Shift (add mode while held), Delete (erase), Ctrl+Z
    // (undo), Ctrl+R (redo); other keys go nowhere, except in the tolerance edit and Esc.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nTool = 4;         // 1 rectangle, 2 ellipse, 3 free-hand outline, 4 colour
    int m_nTolerance = 25;   // 0 to 255
    KitBitmap m_result;      // empty until OK

    CTouchPreview m_preview;
    std::array<COlvenarButton, 4> m_btnTools;   // rectangle, ellipse, free-hand, colour
    COlvenarButton m_btnClean, m_btnErase, m_btnUndo, m_btnRedo;
    CDtpButton1 m_btnReset;
    CRadioGroup m_radio;
    CMySliderControl m_slider;
    CComboBox m_comboMode;
    CFont m_fontNotice;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    void OnRectangle() { SetTool(TouchState::kToolRectangle); }
    void OnEllipse() { SetTool(TouchState::kToolEllipse); }
    void OnFreeHand() { SetTool(TouchState::kToolFreeHand); }
    void OnColour() { SetTool(TouchState::kToolColour); }
    void OnClean();
    void OnErase();
    void OnUndo();
    void OnRedo();
    void OnReset();
    void OnModeChange();
    void OnToleranceEdited();

    DECLARE_MESSAGE_MAP()

private:
    // The tool buttons, the tolerance controls and the preview follow m_nTool.
    void ShowTool();
    int ModeFromCombo() const;

    CLeadTool* m_pSource;    // not owned
    int m_nShownTolerance = -1;
    bool m_bSettingEdit = false;
};
