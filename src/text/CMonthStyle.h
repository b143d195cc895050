#pragma once
// The planner dialog (1546 "計畫型月曆"): a short text per day with its own font, colour and
// alignments, a background colour per day and the grid's day number colours, edited day after
// day by clicking days in the month preview. The opener fills the values, runs it and after OK
// reads them back. The dialog owns its day arrays.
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
#include "text/TableCellStyle.h"

#include <functional>
#include <memory>

class CMonthStyle : public CBaseDlg {
    DECLARE_DYNAMIC(CMonthStyle)
public:
    static constexpr int kDayCells = 32;       // indexed by day, 1..31
    static constexpr int kMaxTextLength = 254; // of a day's text, as read from the edit box
    static constexpr int kMaxFontSize = FontFaceSizeCombos::kMaxFontSize;
    static constexpr UINT IDS_CHANGE_YEAR_MONTH = 33845;
    static constexpr UINT IDS_CALENDAR_PROPERTIES = 33860;

    explicit CMonthStyle(CWnd* pParent = nullptr);
    ~CMonthStyle() override;

    // ---- the values the opener sets and reads back --------------------------------------------
    int m_nYear = 1997;
    int m_nMonth = 1;
    DWORD m_dwFlags = 0;
    LOGFONTW m_logFontGrid{};          // the grid's font and text colour
    COLORREF m_crGrid = 0;
    CCalendarColors m_colors;          // holiday and Saturday colours; the day colour is m_crGrid
    int m_nGridStyle = 0;
    int m_nWeekdayLabelStyle = 0;
    int m_nDay = 1;                    // the current day
    CString m_strText;                 // the current day's text as the edit box starts
    LOGFONTW m_logFont{};              // working day font, lfHeight = -points
    COLORREF m_crText = 0;             // working day text colour
    int m_nHAlign = 1;                 // 0 left, 1 centre, 2 right
    int m_nVAlign = 1;                 // 0 top, 1 middle, 2 bottom
    COLORREF m_crDayBacks[kDayCells];      // kNoColourValue: none
    COLORREF m_crDayNumbers[kDayCells];
    // The day texts and styles, or none while the grid has no planner texts (null records:
    // days without a style).
    std::unique_ptr<CString[]> m_pDayTexts;
    std::unique_ptr<std::unique_ptr<TableCellStyle>[]> m_pDayStyles;

    // The built-in style of a cleared day: "Arial" 14 points, centred both ways, colour 0.
    static TableCellStyle DefaultStyle();
    // The day arrays from a grid's texts and styles (either may be null); a day without a style
    // gets one from the working alignments and font with colour 0.
    void LoadDayArrays(const CString* pTexts, TableCellStyle* const* pStyles);
    // Empty day arrays: empty texts and the built-in style for every day.
    void CreateEmptyDayArrays();

    // The preview's click on a day: the current day is stored and nDay shown.
    void SelectDay(int nDay);
    void OnClearDay();
    void OnClearMonth();
    void OnYearMonth();
    void OnCalendarProperties();

    // ---- controls ------------------------------------------------------------------------------
    CPreviewMonth m_preview;
    COVFontComboBox m_comboFace;
    CComboBox m_comboSize;
    CColorBtn m_btnTextColor, m_btnBackColor;
    CButton m_chkBold, m_chkItalic, m_chkUnderline, m_chkStrikeOut;
    CGroupBox m_groupH, m_groupV, m_groupEffects, m_groupFace, m_groupColor;
    CDtpButton1 m_btnYearMonth, m_btnCalendar;
    // Hidden carriers: the current day's number and the palette indexes of its text colour, its
    // background and the grid's text colour.
    CComboBox m_comboPalette, m_comboPalette2, m_comboPalette3;
    FontFaceSizeCombos m_fontCombos{m_comboFace, m_comboSize};

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnAlign();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnStrikeOut();
    void OnFaceChange();
    void OnSizeChange();
    void OnSizeEditChange();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorNone(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The current day's text, background and (unless left empty and untouched) style into the
    // day arrays.
    void StoreDay();
    // The working font, colour and alignments onto the controls.
    void ShowWorkingStyle();
    void TakeSize(int size);
    void RefreshPreview();
    // The current day and its colours into the hidden carriers.
    void ShowCarriers();
    CString EditText() const;

    CString m_strLoaded;   // the text the current day had when it was shown
};
