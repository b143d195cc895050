#pragma once
// The object-properties dialog (192 "物件屬性"): shading (fill pattern, pattern and background
// colours, gradient direction and middle), border (colour and width) and, for lines, the line
// type and the round-ends choice, with a live sample. It only edits its members: the view
// fills them in before DoModal and reads them back after OK.
#include "controls/CArrowListBox.h"
#include "controls/CColorBtn.h"
#include "controls/CDtpButton1.h"
#include "controls/CGroupBox.h"
#include "controls/CPatternListBox.h"
#include "framework/core/CRect.h"
#include "framework/ctrl/CStatic.h"
#include "framework/dialog/CDialog.h"
#include "framework/listctrl/CComboBox.h"

class CDC;

class CGraphPropertyDlg : public CDialog {
    DECLARE_DYNAMIC(CGraphPropertyDlg)
public:
    static constexpr UINT IDC_PATTERN_LIST = 1108;
    static constexpr UINT IDC_LINE_TYPE_LIST = 1079;
    static constexpr UINT IDC_SHADING_FRAME = 1073;
    static constexpr UINT IDC_BORDER_FRAME = 1069;
    static constexpr UINT IDC_LINE_ENDS_FRAME = 1074;
    static constexpr UINT IDC_SAMPLE_FRAME = 1072;
    static constexpr UINT IDC_BORDER_COLOR = 1304;
    static constexpr UINT IDC_PATTERN_COLOR = 1305;
    static constexpr UINT IDC_BACK_COLOR = 1306;
    static constexpr UINT IDC_PATTERN_LABEL = 1296;
    static constexpr UINT IDC_BACK_LABEL = 1297;
    static constexpr UINT IDC_WIDTH_LIST = 1351;
    static constexpr UINT IDC_SAMPLE = 1457;
    static constexpr UINT IDC_ROUND_ENDS = 1117;
    static constexpr UINT IDC_NO_PRINT_LINES = 1118;
    static constexpr UINT IDC_GRADIENT_MIDDLE = 1247;
    static constexpr UINT IDC_GRADIENT = 1248;
    static constexpr UINT IDC_HELP = 1059;
    static constexpr UINT IDS_TRANSPARENT = 33218;
    static constexpr int kPatternCount = 39;
    static constexpr int kLineTypeCount = 17;
    static constexpr int kWidthCount = 41;
    static constexpr int kMinMiddle = 13;
    static constexpr int kMaxMiddle = 87;

    explicit CGraphPropertyDlg(CWnd* pParent = nullptr);
    ~CGraphPropertyDlg() override;

    // The entries of the width list (millimetres) and of the gradient combo, in order.
    static CString WidthEntry(int nIndex);
    static CString GradientEntry(int nIndex);

    CPatternListBox m_listPattern;
    CArrowListBox m_listLineType;
    CGroupBox m_groupShading, m_groupBorder, m_groupLineEnds, m_groupSample;
    CRect m_rectOK, m_rectCancel, m_rectHelp, m_rectSample;
    CDtpButton1 m_btnOK, m_btnCancel, m_btnHelp;
    COLORREF m_crBorder = 0;
    COLORREF m_crPattern = 0;
    COLORREF m_crBack = 0;
    CColorBtn m_btnBorderColor, m_btnPatternColor, m_btnBackColor;
    CComboBox m_comboWidth;
    CStatic m_staticSample;
    int m_nPattern = -1;        // 0 no fill, 1..38 a pattern of g_FillPatterns
    int m_nLineType = -1;       // 0..16; negative when the selection holds no line
    int m_bRoundEnds = 0;
    int m_nGradientMiddle = 50; // per cent, 13..87
    int m_nGradient = -1;       // 0 none, 1 top to bottom, 2 left to right, 3 outside in
    int m_bNoPrintLines = 0;    // passes through: its check box stays hidden
    int m_nWidthIndex = 0;
    int m_bLineMode = 0;

    // Paints the sample into control 1457 from the current members.
    void PaintSample();
    // The sample drawn into pDC over rect (the control's client rectangle).
    void DrawSample(CDC* pDC, const CRect& rect);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The framework's OK (data exchange with the range check); the colours of the three
    // buttons are then in the colour members too.
    void OnOK() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    void OnPatternChange();
    void OnWidthChange();
    void OnLineTypeChange();
    void OnGradientChange();
    void OnRoundEnds();
    void OnGradientMiddleChange();
    void OnHelpButton();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Repaints the sample's rectangle.
    void RefreshSample();
    // Reads the values back from the controls without the range check (the gradient middle
    // keeps its last accepted value).
    void ReadControls();
};
