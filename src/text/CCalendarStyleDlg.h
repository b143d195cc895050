#pragma once
// The calendar properties dialog (1545 "月曆屬性") of an ordinary month grid: rows, lunar names,
// grid lines, weekday labels, the font, and the text, holiday, Saturday and single-day number
// colours, with a month preview that follows every change. The opener copies its values in,
// runs it and after OK reads them back; Cancel gives the day colours back as they came in.
#include "controls/CBaseDlg.h"
#include "controls/CColorBtn.h"
#include "controls/CGroupBox.h"
#include "controls/COVFontComboBox.h"
#include "controls/FontFaceSizeCombos.h"
#include "text/CPreviewMonth.h"
#include "framework/core/GdiRecords.h"
#include "framework/ctrl/CButton.h"
#include "framework/listctrl/CComboBox.h"
#include "text/CCalendarColors.h"

#include <functional>

class CCalendarStyleDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CCalendarStyleDlg)
public:
    // What the colour button stands for (the colour target list, in its order).
    enum ColorTarget { kTargetDay = 0, kTargetText = 1, kTargetHoliday = 2, kTargetSaturday = 3 };
    static constexpr int kDayCells = 32;       // indexed by day, 1..31
    static constexpr UINT IDS_CHANGE_YEAR_MONTH = 33845;

    explicit CCalendarStyleDlg(CWnd* pParent = nullptr);
    ~CCalendarStyleDlg() override;

    // ---- the values the opener sets and reads back --------------------------------------------
    int m_nYear = 1997;
    int m_nMonth = 1;                 // 1..12
    DWORD m_dwFlags = 0;              // working CalendarFlags
    LOGFONTW m_logFont{};
    COLORREF m_crText = 0;
    CCalendarColors m_colors;         // its day colour is the text colour
    int m_bDynamicRow = FALSE, m_bWeek = FALSE, m_bMonth = FALSE, m_bLunar = FALSE, m_bPlanner = FALSE;
    int m_nLunarSize = 0;             // 0 normal, 1 smaller (flag 0x0020)
    int m_nGridStyle = 0;             // 0..4
    int m_nWeekdayLabelStyle = 0;     // 0..2
    int m_nPaletteIndex = 0;          // of the text colour
    int m_nSelectedDay = 1;
    BOOL m_bHideYearMonth = FALSE;    // hides "更改年月" and disables "自動"
    COLORREF m_crDayNumbers[kDayCells];   // by day; kNoColourValue: the grid's own colouring

    // The flag word of the ticked boxes: DynamicRow, Planner, Week, Month, Lunar String and
    // the smaller lunar names; every other bit is dropped.
    WORD GetFlags() const;

    // The preview's click on a day: the colour shown for the old day is kept in its cell
    // (colour target "指定日期") and the new day's colour is shown.
    void SelectDay(int nDay);
    // The colour target list's choice: the button shows that target's colour.
    void SelectTarget(int nTarget);
    int GetTarget() const { return m_nTarget; }

    // ---- controls ------------------------------------------------------------------------------
    CPreviewMonth m_preview;
    COVFontComboBox m_comboFace;
    CComboBox m_comboSize, m_comboWeekday, m_comboTarget, m_comboPalette;
    CColorBtn m_btnColor;
    CButton m_chkBold, m_chkItalic, m_chkUnderline;
    CGroupBox m_groupGrid, m_groupFace, m_groupEffects, m_groupColor;
    CDtpButton1 m_btnYearMonth;
    FontFaceSizeCombos m_fontCombos{m_comboFace, m_comboSize};

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void OnRowOption();
    void OnLunarOption();
    void OnGridStyle();
    void OnWeekdayLabels();
    void OnFaceChange();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnTargetChange();
    void OnYearMonth();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The working values into the preview, and a repaint (with the strip below it when asked).
    void RefreshPreview(BOOL bWithStrip = FALSE);
    // The colour of a target as it stands now.
    COLORREF TargetColor(int nTarget) const;

    int m_nTarget = kTargetDay;
    COLORREF m_crBackup[kDayCells];
};
