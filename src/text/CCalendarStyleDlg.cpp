/*
 * Edits the look of a month grid on working copies and shows the result in a preview. The option
 * handlers first pull the controls into the members, and RefreshPreview then builds the flag word
 * and hands the values to the preview. One colour button serves four targets, so its colour is
 * written to the member that m_nTarget selects. The single-day colours are the exception to
 * copying: the preview works on the dialog's own array through a pointer. OnInitDialog keeps a
 * backup of that array for OnCancel.
 */
#include "text/CCalendarStyleDlg.h"

#include "document/Geometry.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/CalendarDialogs.h"
#include "text/CDrawText.h"
#include "text/CDtpCalendarDlg.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCalendarStyleDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CCalendarStyleDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_CALSTYLE_DYNAMICROW, &CCalendarStyleDlg::OnRowOption)
    ON_BN_CLICKED(IDC_CALSTYLE_WEEK, &CCalendarStyleDlg::OnRowOption)
    ON_BN_CLICKED(IDC_CALSTYLE_MONTH, &CCalendarStyleDlg::OnRowOption)
    ON_BN_CLICKED(IDC_CALSTYLE_PLANNER, &CCalendarStyleDlg::OnRowOption)
    ON_BN_CLICKED(IDC_CALSTYLE_LUNAR, &CCalendarStyleDlg::OnLunarOption)
    ON_BN_CLICKED(IDC_CALSTYLE_LUNAR_NORMAL, &CCalendarStyleDlg::OnLunarOption)
    ON_BN_CLICKED(IDC_CALSTYLE_LUNAR_SMALL, &CCalendarStyleDlg::OnLunarOption)
    ON_BN_CLICKED(IDC_CALSTYLE_GRID_NONE, &CCalendarStyleDlg::OnGridStyle)
    ON_BN_CLICKED(IDC_CALSTYLE_GRID_ALL, &CCalendarStyleDlg::OnGridStyle)
    ON_BN_CLICKED(IDC_CALSTYLE_GRID_VERTICAL, &CCalendarStyleDlg::OnGridStyle)
    ON_BN_CLICKED(IDC_CALSTYLE_GRID_HORIZONTAL, &CCalendarStyleDlg::OnGridStyle)
    ON_BN_CLICKED(IDC_CALSTYLE_GRID_BOTH, &CCalendarStyleDlg::OnGridStyle)
    ON_CBN_SELCHANGE(IDC_CALSTYLE_WEEKDAY_LABELS, &CCalendarStyleDlg::OnWeekdayLabels)
    ON_CBN_SELCHANGE(IDC_CALSTYLE_FACE, &CCalendarStyleDlg::OnFaceChange)
    ON_BN_CLICKED(IDC_CALSTYLE_BOLD, &CCalendarStyleDlg::OnBold)
    ON_BN_CLICKED(IDC_CALSTYLE_ITALIC, &CCalendarStyleDlg::OnItalic)
    ON_BN_CLICKED(IDC_CALSTYLE_UNDERLINE, &CCalendarStyleDlg::OnUnderline)
    ON_CBN_SELCHANGE(IDC_CALSTYLE_COLOR_TARGET, &CCalendarStyleDlg::OnTargetChange)
    ON_BN_CLICKED(IDC_CALSTYLE_YEAR_MONTH, &CCalendarStyleDlg::OnYearMonth)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CCalendarStyleDlg::OnColorChosen)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The strip under the preview where the lunar names of the last row may reach, in dialog units.
constexpr int kLunarStripHeight = 10;

// An entry's index is the value DDX_CBIndex moves to and from m_nWeekdayLabelStyle, so reordering
// the labels changes what a given value means.
const char16_t* const kWeekdayLabels[3] = {u"S M T W T F S", u"SUN MON...", u"日一二三四五六"};
const char16_t* const kTargets[4] = {u"指定日期", u"星期一至五", u"星期例假日", u"星期六"};

} // namespace

CCalendarStyleDlg::CCalendarStyleDlg(CWnd* pParent) : CBaseDlg(IDD_CALENDAR_STYLE, pParent)
{
    // The template is registered on first use, before DoModal needs it; later dialogs find it in
    // place.
    if (!DialogTemplate::Find(IDD_CALENDAR_STYLE))
        RegisterCalendarDialogs();
    // Cell 0 is filled as well, although days index the array from 1.
    std::fill(std::begin(m_crDayNumbers), std::end(m_crDayNumbers), kNoColourValue);
    std::fill(std::begin(m_crBackup), std::end(m_crBackup), kNoColourValue);
}

CCalendarStyleDlg::~CCalendarStyleDlg() = default;

WORD CCalendarStyleDlg::GetFlags() const
{
    WORD w = 0;
    if (m_bDynamicRow)
        w |= CAL_FLAG_DYNAMIC_ROW;
    if (m_bPlanner)
        w |= CAL_FLAG_PLANNER;
    if (m_bWeek)
        w |= CAL_FLAG_WEEK;
    if (m_bMonth)
        w |= CAL_FLAG_MONTH;
    if (m_bLunar)
        w |= CAL_FLAG_LUNAR;
    // The size bit follows the radio alone, so it can be set while the lunar box is clear.
    if (m_nLunarSize == 1)
        w |= CAL_FLAG_SMALL_LUNAR;
    return w;
}

void CCalendarStyleDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Check(pDX, int(IDC_CALSTYLE_DYNAMICROW), m_bDynamicRow);
    DDX_Check(pDX, int(IDC_CALSTYLE_WEEK), m_bWeek);
    DDX_Check(pDX, int(IDC_CALSTYLE_MONTH), m_bMonth);
    DDX_Check(pDX, int(IDC_CALSTYLE_LUNAR), m_bLunar);
    DDX_Check(pDX, int(IDC_CALSTYLE_PLANNER), m_bPlanner);
    // DDX_Radio counts from the first button of the group: normal gives 0, smaller gives 1.
    DDX_Radio(pDX, int(IDC_CALSTYLE_LUNAR_NORMAL), m_nLunarSize);
    DDX_CBIndex(pDX, int(IDC_CALSTYLE_WEEKDAY_LABELS), m_nWeekdayLabelStyle);
    if (pDX->m_bSaveAndValidate) {
        // The grid radios are not in template order: read them one by one.
        const UINT ids[5] = {IDC_CALSTYLE_GRID_NONE, IDC_CALSTYLE_GRID_ALL, IDC_CALSTYLE_GRID_VERTICAL,
                             IDC_CALSTYLE_GRID_HORIZONTAL, IDC_CALSTYLE_GRID_BOTH};
        // The position in ids is the style number. If no radio is checked, m_nGridStyle keeps its
        // former value.
        for (int i = 0; i < 5; ++i)
            if (IsDlgButtonChecked(int(ids[i])))
                m_nGridStyle = i;
    } else {
        const UINT ids[5] = {IDC_CALSTYLE_GRID_NONE, IDC_CALSTYLE_GRID_ALL, IDC_CALSTYLE_GRID_VERTICAL,
                             IDC_CALSTYLE_GRID_HORIZONTAL, IDC_CALSTYLE_GRID_BOTH};
        for (int i = 0; i < 5; ++i)
            CheckDlgButton(int(ids[i]), i == m_nGridStyle ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Brings the incoming values into range and sets up the controls in an order that matters. The
// lists are subclassed and filled before the base call, because the exchange it runs selects
// entries by index and needs them present. The preview comes last, when the values it shows are
// settled.
BOOL CCalendarStyleDlg::OnInitDialog()
{
    std::copy(std::begin(m_crDayNumbers), std::end(m_crDayNumbers), std::begin(m_crBackup));
    // The day indexes m_crDayNumbers, so a value outside 1 to 31 falls back to 1 before anything
    // reads a cell.
    if (m_nSelectedDay < 1 || m_nSelectedDay > 31)
        m_nSelectedDay = 1;
    m_nPaletteIndex = PaletteIndexOfColor(g_BasicColorTable, m_crText);

    m_comboFace.SubclassDlgItem(IDC_CALSTYLE_FACE, this);
    m_comboSize.SubclassDlgItem(IDC_CALSTYLE_SIZE, this);
    m_comboWeekday.SubclassDlgItem(IDC_CALSTYLE_WEEKDAY_LABELS, this);
    m_comboTarget.SubclassDlgItem(IDC_CALSTYLE_COLOR_TARGET, this);
    m_comboPalette.SubclassDlgItem(IDC_CALSTYLE_PALETTE, this);
    m_btnColor.SubclassDlgItem(IDC_CALSTYLE_COLOR, this);
    m_chkBold.SubclassDlgItem(IDC_CALSTYLE_BOLD, this);
    m_chkItalic.SubclassDlgItem(IDC_CALSTYLE_ITALIC, this);
    m_chkUnderline.SubclassDlgItem(IDC_CALSTYLE_UNDERLINE, this);
    for (const char16_t* label : kWeekdayLabels)
        m_comboWeekday.AddString(CString(label));
    for (const char16_t* target : kTargets)
        m_comboTarget.AddString(CString(target));
    for (int i = 0; i < 17; ++i)
        m_comboPalette.AddString(CString(QString::number(i)));
    // These three go through the exchange in the base call, so they are limited first. A label
    // style of 5 becomes 2, a grid style of -1 becomes 0, and a lunar size of 3 becomes 1.
    m_nWeekdayLabelStyle = std::clamp(m_nWeekdayLabelStyle, 0, 2);
    m_nGridStyle = std::clamp(m_nGridStyle, 0, 4);
    m_nLunarSize = m_nLunarSize ? 1 : 0;
    CBaseDlg::OnInitDialog();

    m_groupGrid.SubclassDlgItem(IDC_CALSTYLE_GRID_GROUP, this);
    m_groupFace.SubclassDlgItem(IDC_CALSTYLE_FACE_GROUP, this);
    m_groupEffects.SubclassDlgItem(IDC_CALSTYLE_EFFECT_GROUP, this);
    m_groupColor.SubclassDlgItem(IDC_CALSTYLE_COLOR_GROUP, this);

    // The change-year-and-month button: a skinned button over the template's placeholder.
    if (!m_bHideYearMonth)
        MakeSkinButton(GetDlgItem(int(IDC_CALSTYLE_YEAR_MONTH)), m_btnYearMonth, IDS_CHANGE_YEAR_MONTH);
    if (m_bHideYearMonth) {
        if (CWnd* pAuto = GetDlgItem(int(IDC_CALSTYLE_DYNAMICROW)))
            pAuto->EnableWindow(FALSE);
    }

    m_fontCombos.FillFaces(this);
    m_fontCombos.SelectFace(m_logFont);
    // A weight of 600 ticks the box but stays 600 in m_logFont until the box is clicked; OnBold
    // then writes 700 or 400.
    m_chkBold.SetCheck(m_logFont.lfWeight > 500 ? BST_CHECKED : BST_UNCHECKED);
    m_chkItalic.SetCheck(m_logFont.lfItalic ? BST_CHECKED : BST_UNCHECKED);
    m_chkUnderline.SetCheck(m_logFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);

    m_btnColor.m_bNoColorDisplay = TRUE;
    m_comboTarget.SetCurSel(m_nTarget);
    SelectTarget(m_nTarget);

    m_preview.SubclassDlgItem(IDC_CALSTYLE_PREVIEW, this);
    CRect rectPreview;
    m_preview.GetWindowRect(&rectPreview);
    ScreenToClient(&rectPreview);
    // OnLButtonDown passes clicks to the preview in the dialog's client coordinates. The offsets
    // give the preview's top left corner in those same coordinates.
    m_preview.m_nOffsetX = rectPreview.left;
    m_preview.m_nOffsetY = rectPreview.top;
    // The preview gets the address of the array, not a copy, so RefreshPreview has no day colours
    // to hand over. The array must last as long as the preview uses it; both are members of this
    // dialog.
    m_preview.m_pDayNumberColors = m_crDayNumbers;
    RefreshPreview();

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    CenterWindow();
    return TRUE;
}

void CCalendarStyleDlg::RefreshPreview(BOOL bWithStrip)
{
    // Only the six bits this dialog edits are replaced; the others survive. With all boxes clear
    // and normal lunar names, 0x0120 becomes 0x0100: the small-lunar bit 0x0020 goes and 0x0100
    // stays.
    m_dwFlags = (m_dwFlags & ~DWORD(CAL_FLAG_DYNAMIC_ROW | CAL_FLAG_PLANNER | CAL_FLAG_WEEK | CAL_FLAG_MONTH |
                                    CAL_FLAG_LUNAR | CAL_FLAG_SMALL_LUNAR)) |
                GetFlags();
    m_preview.m_nYear = m_nYear;
    m_preview.m_nMonth = m_nMonth;
    m_preview.m_dwCalendarFlags = m_dwFlags;
    m_preview.m_logFont = m_logFont;
    m_preview.m_crText = m_crText;
    m_preview.m_colors = m_colors;
    m_preview.m_nGridStyle = m_nGridStyle;
    m_preview.m_nWeekdayLabelStyle = m_nWeekdayLabelStyle;
    m_preview.m_nSelectedDay = m_nSelectedDay;
    m_preview.m_bPlanner = BYTE(m_bPlanner ? 1 : 0);
    // The values are stored even without a window; only the repaint needs one.
    if (!m_preview.GetSafeHwnd())
        return;
    m_preview.Invalidate();
    if (bWithStrip) {
        CRect strip;
        m_preview.GetWindowRect(&strip);
        ScreenToClient(&strip);
        // MapDialogRect turns dialog units into pixels, so the strip grows with the dialog font:
        // at a base height of 16 pixels, 10 units make 10 * 16 / 8 = 20 pixels. The strip belongs
        // to the dialog's own surface, which the preview's Invalidate does not cover.
        CRect units(0, 0, 0, kLunarStripHeight);
        MapDialogRect(&units);
        strip.top = strip.bottom;
        strip.bottom += units.Height();
        InvalidateRect(&strip);
    }
}

COLORREF CCalendarStyleDlg::TargetColor(int nTarget) const
{
    switch (nTarget) {
    // This can be kNoColourValue, when the day has no colour of its own.
    case kTargetDay: return m_crDayNumbers[m_nSelectedDay];
    case kTargetText: return m_crText;
    case kTargetHoliday: return m_colors.GetHolidayColor();
    case kTargetSaturday: return m_colors.GetSaturdayColor();
    default: return m_crText;
    }
}

void CCalendarStyleDlg::SelectTarget(int nTarget)
{
    // An empty list selection arrives as -1 and is dropped here, leaving the present target and
    // button alone.
    if (nTarget < kTargetDay || nTarget > kTargetSaturday)
        return;
    m_nTarget = nTarget;
    const COLORREF cr = TargetColor(nTarget);
    m_btnColor.SetColor(cr);
    if (m_comboPalette.GetSafeHwnd())
        m_comboPalette.SetCurSel(PaletteIndexOfColor(g_BasicColorTable, cr));
    if (m_btnColor.GetSafeHwnd())
        m_btnColor.Invalidate();
}

void CCalendarStyleDlg::SelectDay(int nDay)
{
    if (nDay < 1 || nDay > 31 || nDay == m_nSelectedDay)
        return;
    if (m_nTarget == kTargetDay) {
        // The button's colour goes into the old day's cell before the index moves. Going from day
        // 5 to day 12 writes cell 5, then shows cell 12; in the other order day 12 would get day
        // 5's colour.
        m_crDayNumbers[m_nSelectedDay] = m_btnColor.GetColor();
        m_nSelectedDay = nDay;
        m_btnColor.SetColor(m_crDayNumbers[nDay]);
        if (m_btnColor.GetSafeHwnd())
            m_btnColor.Invalidate();
    } else {
        // With another target the button shows a colour that does not depend on the day, so only
        // the selection moves.
        m_nSelectedDay = nDay;
    }
    RefreshPreview();
}

void CCalendarStyleDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Uses the preview's own click handler as a hit test. The preview's day is set, the click is
    // passed on, the resulting day is read and the old one put back. The real change then goes
    // through SelectDay, which first saves the colour of the day being left and then repaints.
    const int nBefore = m_nSelectedDay;
    m_preview.m_nSelectedDay = nBefore;
    m_preview.OnLButtonDown(nFlags, point);
    const int nDay = m_preview.m_nSelectedDay;
    m_preview.m_nSelectedDay = nBefore;
    if (nDay != nBefore)
        SelectDay(nDay);
    CBaseDlg::OnLButtonDown(nFlags, point);
}

void CCalendarStyleDlg::OnRowOption()
{
    // The boxes must reach the members first, since RefreshPreview builds the flags from the
    // members and not from the controls.
    UpdateData(TRUE);
    RefreshPreview();
}

void CCalendarStyleDlg::OnLunarOption()
{
    UpdateData(TRUE);
    // Lunar names may reach below the preview, so the strip under it is repainted too; otherwise
    // old names could stay there.
    RefreshPreview(TRUE);
}

void CCalendarStyleDlg::OnGridStyle()
{
    UpdateData(TRUE);
    RefreshPreview();
}

void CCalendarStyleDlg::OnWeekdayLabels()
{
    UpdateData(TRUE);
    RefreshPreview();
}

void CCalendarStyleDlg::OnFaceChange()
{
    // A new face keeps the size.
    const LONG lfHeight = m_logFont.lfHeight;
    m_fontCombos.TakeFace(&m_logFont);
    m_logFont.lfHeight = lfHeight;
    RefreshPreview();
}

void CCalendarStyleDlg::OnBold()
{
    m_logFont.lfWeight = m_chkBold.GetCheck() == BST_CHECKED ? 700 : 400;
    RefreshPreview();
}

void CCalendarStyleDlg::OnItalic()
{
    m_logFont.lfItalic = m_chkItalic.GetCheck() == BST_CHECKED ? 1 : 0;
    RefreshPreview();
}

void CCalendarStyleDlg::OnUnderline()
{
    m_logFont.lfUnderline = m_chkUnderline.GetCheck() == BST_CHECKED ? 1 : 0;
    RefreshPreview();
}

void CCalendarStyleDlg::OnTargetChange() { SelectTarget(m_comboTarget.GetCurSel()); }

LRESULT CCalendarStyleDlg::OnColorChosen(WPARAM, LPARAM lParam)
{
    // The chosen colour comes in lParam and goes straight to the member behind the current target,
    // so the preview shows it without waiting for OK.
    const auto cr = COLORREF(lParam);
    m_btnColor.SetColor(cr);
    switch (m_nTarget) {
    case kTargetDay: m_crDayNumbers[m_nSelectedDay] = cr; break;
    case kTargetText:
        m_crText = cr;
        // The day colour is kept equal to the text colour, and the palette index describes the
        // text colour alone, so all three change together.
        m_colors.SetDayColor(cr);
        m_nPaletteIndex = PaletteIndexOfColor(g_BasicColorTable, cr);
        break;
    case kTargetHoliday: m_colors.SetHolidayColor(cr); break;
    case kTargetSaturday: m_colors.SetSaturdayColor(cr); break;
    default: break;
    }
    if (m_comboPalette.GetSafeHwnd())
        m_comboPalette.SetCurSel(PaletteIndexOfColor(g_BasicColorTable, cr));
    RefreshPreview();
    return 0;
}

void CCalendarStyleDlg::OnYearMonth()
{
    CDtpCalendarDlg dlg(0, this);
    dlg.m_nRequestedYear = m_nYear;
    // The year-and-month dialog counts months from 0, this one from 1: May goes in as 4 and comes
    // back as 4 + 1 = 5. Anything but OK leaves both values untouched.
    dlg.m_nRequestedMonth = m_nMonth - 1;
    if (dlg.DoModal() != IDOK)
        return;
    m_nYear = dlg.m_nYear;
    m_nMonth = dlg.m_nStartMonth + 1;
    RefreshPreview();
}

void CCalendarStyleDlg::OnOK()
{
    // The selected day's cell takes the button's colour, as it does when SelectDay leaves a day;
    // the last day has no such switch to save it.
    if (m_nTarget == kTargetDay)
        m_crDayNumbers[m_nSelectedDay] = m_btnColor.GetColor();
    // A failed exchange keeps the dialog open, before the flag word is rebuilt for the opener.
    if (!UpdateData(TRUE))
        return;
    m_dwFlags = (m_dwFlags & ~DWORD(CAL_FLAG_DYNAMIC_ROW | CAL_FLAG_PLANNER | CAL_FLAG_WEEK | CAL_FLAG_MONTH |
                                    CAL_FLAG_LUNAR | CAL_FLAG_SMALL_LUNAR)) |
                GetFlags();
    EndDialog(IDOK);
}

void CCalendarStyleDlg::OnCancel()
{
    // Only the day colours are restored. The other members keep their edited values, so the opener
    // may read them only after OK.
    std::copy(std::begin(m_crBackup), std::end(m_crBackup), std::begin(m_crDayNumbers));
    CBaseDlg::OnCancel();
}
