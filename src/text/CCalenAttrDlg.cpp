/*
 * Runs the calendar attribute dialog. The caller's flag word is unpacked by SetFlags into an
 * array, DoDataExchange moves that array and the role to and from the controls, and GetFlags packs
 * it again. kFlagBits and kFlagIds must keep the same order, since one index serves both.
 */
#include "text/CCalenAttrDlg.h"

#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/TextDialogs.h"
#include "text/CDtpCalendarDlg.h"

IMPLEMENT_DYNAMIC(CCalenAttrDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CCalenAttrDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_CALATTR_YEARMONTH, &CCalenAttrDlg::OnYearMonth)
END_MESSAGE_MAP()

namespace {
// The boxes' ids in kFlagBits order.
constexpr UINT kFlagIds[7] = {IDC_CALATTR_DYNAMICROW, IDC_CALATTR_WEEK,     IDC_CALATTR_LUNAR,  IDC_CALATTR_MONTH,
                              IDC_CALATTR_HIDEMONTH,  IDC_CALATTR_HIDEWEEK, IDC_CALATTR_PLANNER};
} // namespace

CCalenAttrDlg::CCalenAttrDlg(CWnd* pParent) : CBaseDlg(IDD_CALENDAR_ATTRIBUTE, pParent)
{
    // The template must be registered before the dialog is created; the lookup avoids registering
    // it again.
    if (!DialogTemplate::Find(IDD_CALENDAR_ATTRIBUTE))
        RegisterTextDialogs();
}

CCalenAttrDlg::~CCalenAttrDlg() = default;

// Bits outside kFlagBits are not kept, so GetFlags cannot return them.
void CCalenAttrDlg::SetFlags(WORD wFlags)
{
    for (int i = 0; i < 7; ++i)
        m_bFlags[i] = (wFlags & kFlagBits[i]) ? TRUE : FALSE;
}

WORD CCalenAttrDlg::GetFlags() const
{
    WORD w = 0;
    for (int i = 0; i < 7; ++i)
        if (m_bFlags[i])
            w |= kFlagBits[i];
    return w;
}

void CCalenAttrDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Radio(pDX, int(IDC_CALATTR_ROLES[0]), m_nRole);
    for (int i = 0; i < 7; ++i)
        DDX_Check(pDX, int(kFlagIds[i]), m_bFlags[i]);
}

BOOL CCalenAttrDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Must follow the base call, which creates the controls that are subclassed and looked up
    // here.
    m_group.SubclassDlgItem(IDC_CALATTR_GROUP, this);
    if (CWnd* pButton = GetDlgItem(int(IDC_CALATTR_YEARMONTH))) {
        pButton->EnableWindow(TRUE);
        pButton->ShowWindow(SW_SHOW);
    }
    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    CenterWindow();
    return TRUE;
}

void CCalenAttrDlg::OnYearMonth()
{
    CDtpCalendarDlg dlg(0, this);
    dlg.m_nRequestedYear = m_wYear;
    // Months are 1 to 12 here but count from 0 in the calendar dialog: 3 is passed as 2, and an
    // out-of-range month as -1.
    dlg.m_nRequestedMonth = m_wMonth >= 1 && m_wMonth <= 12 ? m_wMonth - 1 : -1;
    if (dlg.DoModal() != IDOK)
        return;
    m_wYear = WORD(dlg.m_nYear);
    m_wMonth = WORD(dlg.m_nStartMonth + 1);
}
