#pragma once
// The year-and-month dialog (142 "月曆"): a year (1 to 9999) with its spin bar, the start month
// out of the twelve, and the program-wide Saturday mode. The caller sets the requested year and
// month index (-1: the current ones), runs it and after OK reads m_nYear and m_nStartMonth.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"
#include "framework/listctrl/CListBox.h"

class CDtpCalendarDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CDtpCalendarDlg)
public:
    static constexpr UINT IDS_FIRST_MONTH = 32961;   // "一月" .. 32972 "十二月"
    static constexpr int kMinYear = 1;
    static constexpr int kMaxYear = 9999;

    // nMode names the caller (1: inserting a month grid); it is kept for the caller only.
    explicit CDtpCalendarDlg(int nMode, CWnd* pParent = nullptr);
    ~CDtpCalendarDlg() override;

    // A year forced into 1 .. 9999.
    static int ClampYear(int nYear);

    int m_nMode;
    int m_nYear = 0;              // the year shown in the year box
    int m_nStartMonth = 0;        // index 0..11 of the month list
    BOOL m_bYearly = FALSE;       // disables the month list; its box stays hidden
    int m_nSaturdayMode = 0;      // 0 normal, 1 every other Saturday off, 2 Saturdays off
    int m_nRequestedYear = -1;    // -1: the current year
    int m_nRequestedMonth = -1;   // index 0..11, -1: the current month

    CListBox m_listMonths;
    CGroupBox m_groupYear, m_groupMonth, m_groupSaturday;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // Reads the year box back and shows it forced into range.
    void OnYearChange();
    void SetYear(int nYear);

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bSettingYear = FALSE;
};
