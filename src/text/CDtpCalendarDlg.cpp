/*
 * Runs the year and month dialog: OnInitDialog turns the requested values into a valid year, month
 * and Saturday mode and shows them, and OnOK reads them back and stores the Saturday mode in the
 * program settings. The year box is handled apart from the other controls: typing, the spin bar
 * and the final read all pass through ClampYear, so m_nYear stays within range while the dialog
 * runs. SetYear writes the box under a flag that keeps its own change message from being handled
 * as typing.
 */
#include "text/CDtpCalendarDlg.h"

#include "settings/CProgramSettings.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/CalendarDialogs.h"

#include <QDate>

IMPLEMENT_DYNAMIC(CDtpCalendarDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CDtpCalendarDlg, CBaseDlg)
    ON_WM_VSCROLL()
    ON_EN_CHANGE(IDC_CALYM_YEAR, &CDtpCalendarDlg::OnYearChange)
END_MESSAGE_MAP()

CDtpCalendarDlg::CDtpCalendarDlg(int nMode, CWnd* pParent)
    : CBaseDlg(IDD_CALENDAR_YEAR_MONTH, pParent), m_nMode(nMode)
{
    // Registers the templates just once: later dialogs find them already there.
    if (!DialogTemplate::Find(IDD_CALENDAR_YEAR_MONTH))
        RegisterCalendarDialogs();
}

CDtpCalendarDlg::~CDtpCalendarDlg() = default;

int CDtpCalendarDlg::ClampYear(int nYear)
{
    return nYear > kMaxYear ? kMaxYear : nYear < kMinYear ? kMinYear : nYear;
}

void CDtpCalendarDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, int(IDC_CALYM_MONTHS), m_listMonths);
    DDX_LBIndex(pDX, int(IDC_CALYM_MONTHS), m_nStartMonth);
    DDX_Check(pDX, int(IDC_CALYM_YEARLY), m_bYearly);
    DDX_Radio(pDX, int(IDC_CALYM_SATURDAY_NORMAL), m_nSaturdayMode);
    // The year has no DDX entry because bad input must not stop the exchange. Text that is no
    // number keeps the last good year, and 12000 becomes 9999.
    if (pDX->m_bSaveAndValidate) {
        CString text;
        if (CWnd* pYear = GetDlgItem(int(IDC_CALYM_YEAR)))
            text = pYear->GetWindowText();
        bool ok = false;
        const int nYear = text.trimmed().toInt(&ok);
        m_nYear = ClampYear(ok ? nYear : m_nYear);
    }
}

void CDtpCalendarDlg::SetYear(int nYear)
{
    m_nYear = ClampYear(nYear);
    if (CWnd* pYear = GetDlgItem(int(IDC_CALYM_YEAR))) {
        CString text;
        text.Format(CString(u"%d"), m_nYear);
        // Equal text is not written again. Otherwise SetWindowText raises EN_CHANGE, and the flag
        // makes OnYearChange return at once instead of reading the box in the middle of the
        // update.
        if (pYear->GetWindowText() != text) {
            m_bSettingYear = TRUE;
            pYear->SetWindowText(text);
            m_bSettingYear = FALSE;
        }
    }
}

BOOL CDtpCalendarDlg::OnInitDialog()
{
    const QDate today = QDate::currentDate();
    m_nYear = ClampYear(m_nRequestedYear == -1 ? today.year() : m_nRequestedYear);
    m_nStartMonth = m_nRequestedMonth == -1 ? today.month() - 1 : m_nRequestedMonth;
    if (m_nStartMonth < 0 || m_nStartMonth > 11)
        m_nStartMonth = 0;
    // The stored setting replaces whatever mode the caller put into the member; a value outside 0
    // to 2 falls back to 0.
    if (CProgramSettings* pSettings = CProgramSettings::Get())
        m_nSaturdayMode = pSettings->GetSaturdayOff();
    if (m_nSaturdayMode < 0 || m_nSaturdayMode > 2)
        m_nSaturdayMode = 0;

    CBaseDlg::OnInitDialog();   // binds the month list; the values go in below
    m_groupYear.SubclassDlgItem(IDC_CALYM_YEAR_GROUP, this);
    m_groupMonth.SubclassDlgItem(IDC_CALYM_MONTH_GROUP, this);
    m_groupSaturday.SubclassDlgItem(IDC_CALYM_SATURDAY_GROUP, this);
    m_listMonths.ResetContent();
    for (UINT id = IDS_FIRST_MONTH; id < IDS_FIRST_MONTH + 12; ++id) {
        CString name;
        name.LoadString(id);
        m_listMonths.AddString(name);
    }
    // Has to follow the filling of the list, since a month index can only be selected once its row
    // exists. The year is not part of the exchange, so SetYear shows it separately.
    UpdateData(FALSE);
    SetYear(m_nYear);
    m_listMonths.EnableWindow(!m_bYearly);
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    CenterWindow();
    return TRUE;
}

void CDtpCalendarDlg::OnYearChange()
{
    if (m_bSettingYear)
        return;
    CWnd* pYear = GetDlgItem(int(IDC_CALYM_YEAR));
    if (!pYear)
        return;
    const CString text = pYear->GetWindowText();
    bool ok = false;
    const int nYear = text.trimmed().toInt(&ok);
    if (!ok)
        return;   // an empty or half-typed box is read again at the next change or at OK
    // A year out of range is replaced in the box at once: 0 turns into 1 and 10000 into 9999. A
    // valid one is only stored, so the box is not rewritten under the user's typing.
    if (nYear != ClampYear(nYear))
        SetYear(nYear);
    else
        m_nYear = nYear;
}

void CDtpCalendarDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Line up means a later year. SetYear clamps, so the arrows stop at 1 and 9999.
    if (nSBCode == SB_LINEUP)
        SetYear(m_nYear + 1);
    else if (nSBCode == SB_LINEDOWN)
        SetYear(m_nYear - 1);
    CBaseDlg::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CDtpCalendarDlg::OnOK()
{
    // A failed exchange keeps the dialog open and leaves the program setting as it was.
    if (!UpdateData(TRUE))
        return;
    if (CProgramSettings* pSettings = CProgramSettings::Get())
        pSettings->SetSaturdayOff(m_nSaturdayMode);
    EndDialog(IDOK);
}
