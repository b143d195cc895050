#pragma once
// The template designer's calendar attribute dialog (176): a text's or title's calendar role,
// the seven calendar flag boxes and the calendar year and month. The caller sets the values,
// runs it and reads them back after OK. The year-and-month button changes the year and month
// through the year-and-month dialog.
#include "controls/CBaseDlg.h"
#include "controls/CGroupBox.h"

class CCalenAttrDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CCalenAttrDlg)
public:
    // The boxes in the dialog's order: DynamicRow, Week, Lunar String, Month, Hide Month,
    // Hide Week, Planner; each stands for the flag bit of its name.
    static constexpr WORD kFlagBits[7] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0100, 0x0200, 0x1000};

    explicit CCalenAttrDlg(CWnd* pParent = nullptr);
    ~CCalenAttrDlg() override;

    int m_nRole = -1;           // CalendarRole 0 to 9, -1 none
    int m_bFlags[7] = {};       // the boxes, in kFlagBits order
    WORD m_wYear = 1997;
    WORD m_wMonth = 5;

    // The boxes from a flag word, and the flag word of the ticked boxes alone.
    void SetFlags(WORD wFlags);
    WORD GetFlags() const;

    CGroupBox m_group;

    // Button "Year/Month...": the year-and-month dialog on the year and month; its OK takes them.
    void OnYearMonth();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
