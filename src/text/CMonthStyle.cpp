/*
 * Edits a planner month one day at a time. The working font, colour and alignments, together with
 * the edit box and the background button, hold the current day; StoreDay writes them into the day
 * arrays and SelectDay loads another day from them. The dialog receives the clicks on the preview,
 * lets the preview work out the day and then moves to it. The text and style arrays may be absent
 * until a text is first stored, so code that reads them tests for that. Changes to the month or
 * the grid go to the preview through RefreshPreview.
 */
#include "text/CMonthStyle.h"

#include "document/Geometry.h"
#include "framework/dc/CFont.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/CalendarDialogs.h"
#include "text/CCalendarStyleDlg.h"
#include "text/CDrawText.h"
#include "text/CDtpCalendarDlg.h"

#include <algorithm>
#include <optional>

IMPLEMENT_DYNAMIC(CMonthStyle, CBaseDlg)

BEGIN_MESSAGE_MAP(CMonthStyle, CBaseDlg)
    ON_BN_CLICKED(IDC_PLANNER_LEFT, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_HCENTER, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_RIGHT, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_TOP, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_VCENTER, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_BOTTOM, &CMonthStyle::OnAlign)
    ON_BN_CLICKED(IDC_PLANNER_BOLD, &CMonthStyle::OnBold)
    ON_BN_CLICKED(IDC_PLANNER_ITALIC, &CMonthStyle::OnItalic)
    ON_BN_CLICKED(IDC_PLANNER_UNDERLINE, &CMonthStyle::OnUnderline)
    ON_BN_CLICKED(IDC_PLANNER_STRIKEOUT, &CMonthStyle::OnStrikeOut)
    ON_CBN_SELCHANGE(IDC_PLANNER_FACE, &CMonthStyle::OnFaceChange)
    ON_CBN_SELCHANGE(IDC_PLANNER_SIZE, &CMonthStyle::OnSizeChange)
    ON_CBN_EDITCHANGE(IDC_PLANNER_SIZE, &CMonthStyle::OnSizeEditChange)
    ON_BN_CLICKED(IDC_PLANNER_CLEAR_DAY, &CMonthStyle::OnClearDay)
    ON_BN_CLICKED(IDC_PLANNER_CLEAR_MONTH, &CMonthStyle::OnClearMonth)
    ON_BN_CLICKED(IDC_PLANNER_YEAR_MONTH, &CMonthStyle::OnYearMonth)
    ON_BN_CLICKED(IDC_PLANNER_CALENDAR, &CMonthStyle::OnCalendarProperties)
    ON_MESSAGE(WM_COLORBTN_CHOSEN, &CMonthStyle::OnColorChosen)
    ON_MESSAGE(WM_COLORBTN_NONE, &CMonthStyle::OnColorNone)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Negative, as the working font keeps its size as minus the point size.
constexpr int kDefaultHeight = -14;
// The middle of the three choices 0 to 2, so one constant serves both the horizontal and the
// vertical alignment.
constexpr int kDefaultAlign = 1;

LOGFONTW DefaultFont()
{
    LOGFONTW lf{};
    lf.lfHeight = kDefaultHeight;
    lf.lfWeight = 400;
    CFont::SetFaceName(lf, QStringLiteral("Arial"));
    return lf;
}

} // namespace

CMonthStyle::CMonthStyle(CWnd* pParent) : CBaseDlg(IDD_PLANNER, pParent)
{
    // The calendar templates are registered on first need; a later dialog finds the planner
    // template and skips this.
    if (!DialogTemplate::Find(IDD_PLANNER))
        RegisterCalendarDialogs();
    // Zero is a real colour, black, so an unset day needs the explicit no-colour value in both
    // arrays.
    std::fill(std::begin(m_crDayBacks), std::end(m_crDayBacks), kNoColourValue);
    std::fill(std::begin(m_crDayNumbers), std::end(m_crDayNumbers), kNoColourValue);
    m_logFont = DefaultFont();
}

CMonthStyle::~CMonthStyle() = default;

TableCellStyle CMonthStyle::DefaultStyle()
{
    TableCellStyle style;
    style.crText = 0;
    style.nHAlign = kDefaultAlign;
    style.nVAlign = kDefaultAlign;
    style.logFont = DefaultFont();
    return style;
}

// Makes deep copies, so later edits leave the caller's texts and styles alone until they are read
// back. Both source arrays, when given, must hold kDayCells entries, as index 0 is copied too. Set
// the working font and alignments before the call, because days without a style take theirs from
// them.
void CMonthStyle::LoadDayArrays(const CString* pTexts, TableCellStyle* const* pStyles)
{
    m_pDayTexts = std::make_unique<CString[]>(kDayCells);
    m_pDayStyles = std::make_unique<std::unique_ptr<TableCellStyle>[]>(kDayCells);
    for (int d = 0; d < kDayCells; ++d) {
        if (pTexts)
            m_pDayTexts[d] = pTexts[d];
        if (pStyles && pStyles[d]) {
            m_pDayStyles[d] = std::make_unique<TableCellStyle>(*pStyles[d]);
        } else {
            auto pStyle = std::make_unique<TableCellStyle>();
            pStyle->crText = 0;
            pStyle->nHAlign = m_nHAlign;
            pStyle->nVAlign = m_nVAlign;
            pStyle->logFont = m_logFont;
            m_pDayStyles[d] = std::move(pStyle);
        }
    }
}

void CMonthStyle::CreateEmptyDayArrays()
{
    m_pDayTexts = std::make_unique<CString[]>(kDayCells);
    m_pDayStyles = std::make_unique<std::unique_ptr<TableCellStyle>[]>(kDayCells);
    for (int d = 0; d < kDayCells; ++d)
        m_pDayStyles[d] = std::make_unique<TableCellStyle>(DefaultStyle());
}

// DDX_Radio turns each group of three buttons into an index counted from the group's first button.
// A checked centre button thus gives m_nHAlign 1. The buttons of a group must stay consecutive in
// the template for this to hold.
void CMonthStyle::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Radio(pDX, int(IDC_PLANNER_LEFT), m_nHAlign);
    DDX_Radio(pDX, int(IDC_PLANNER_TOP), m_nVAlign);
}

BOOL CMonthStyle::OnInitDialog()
{
    // The day indexes the colour and text arrays from here on, so a value such as 0 or 40 falls
    // back to 1.
    if (m_nDay < 1 || m_nDay > 31)
        m_nDay = 1;
    // The alignments are brought into range before the base class call below, which moves them to
    // the radio buttons through DoDataExchange. An index of 5, say, has no button and becomes 1,
    // centred.
    m_nHAlign = (m_nHAlign >= 0 && m_nHAlign <= 2) ? m_nHAlign : kDefaultAlign;
    m_nVAlign = (m_nVAlign >= 0 && m_nVAlign <= 2) ? m_nVAlign : kDefaultAlign;
    m_comboFace.SubclassDlgItem(IDC_PLANNER_FACE, this);
    m_comboSize.SubclassDlgItem(IDC_PLANNER_SIZE, this);
    m_btnTextColor.SubclassDlgItem(IDC_PLANNER_TEXT_COLOR, this);
    m_btnBackColor.SubclassDlgItem(IDC_PLANNER_BACK_COLOR, this);
    m_chkBold.SubclassDlgItem(IDC_PLANNER_BOLD, this);
    m_chkItalic.SubclassDlgItem(IDC_PLANNER_ITALIC, this);
    m_chkUnderline.SubclassDlgItem(IDC_PLANNER_UNDERLINE, this);
    m_chkStrikeOut.SubclassDlgItem(IDC_PLANNER_STRIKEOUT, this);
    m_comboPalette.SubclassDlgItem(IDC_PLANNER_PALETTE, this);
    m_comboPalette2.SubclassDlgItem(IDC_PLANNER_PALETTE2, this);
    m_comboPalette3.SubclassDlgItem(IDC_PLANNER_PALETTE3, this);
    // The entries 0 to 16 must exist before ShowCarriers can select a palette index in these
    // lists.
    for (CComboBox* pCombo : {&m_comboPalette, &m_comboPalette2, &m_comboPalette3})
        for (int i = 0; i < 17; ++i)
            pCombo->AddString(CString(QString::number(i)));
    CBaseDlg::OnInitDialog();

    m_groupH.SubclassDlgItem(IDC_PLANNER_HGROUP, this);
    m_groupV.SubclassDlgItem(IDC_PLANNER_VGROUP, this);
    m_groupEffects.SubclassDlgItem(IDC_PLANNER_EFFECT_GROUP, this);
    m_groupFace.SubclassDlgItem(IDC_PLANNER_FACE_GROUP, this);
    m_groupColor.SubclassDlgItem(IDC_PLANNER_COLOR_GROUP, this);
    MakeSkinButton(GetDlgItem(int(IDC_PLANNER_YEAR_MONTH)), m_btnYearMonth, IDS_CHANGE_YEAR_MONTH);
    MakeSkinButton(GetDlgItem(int(IDC_PLANNER_CALENDAR)), m_btnCalendar, IDS_CALENDAR_PROPERTIES);

    m_fontCombos.FillFaces(this);
    m_btnTextColor.m_bNoColorDisplay = TRUE;
    m_btnBackColor.m_bNoColorDisplay = TRUE;
    // The background button is set before ShowWorkingStyle, because the carriers filled there read
    // the background from the button.
    m_btnBackColor.SetColor(m_crDayBacks[m_nDay]);
    ShowWorkingStyle();
    SetDlgItemText(IDC_PLANNER_TEXT, m_strText);
    m_strLoaded = m_strText;

    m_preview.SubclassDlgItem(IDC_PLANNER_PREVIEW, this);
    CRect rectPreview;
    m_preview.GetWindowRect(&rectPreview);
    ScreenToClient(&rectPreview);
    // Clicks arrive in the dialog's client coordinates, so the preview is told where it lies in
    // them and can subtract that position.
    m_preview.m_nOffsetX = rectPreview.left;
    m_preview.m_nOffsetY = rectPreview.top;
    // Turns off the vertical click shift that the preview applies for its other owners.
    m_preview.m_bPlanner = 1;
    // The preview keeps a pointer to this array, not a copy. New day number colours therefore show
    // at the next paint without being handed over again, and the array has to live as long as the
    // preview paints.
    m_preview.m_pDayNumberColors = m_crDayNumbers;
    RefreshPreview();

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    CenterWindow();
    return TRUE;
}

// Gives an empty text when the edit box does not exist, and cuts longer input to kMaxTextLength
// characters, so what is stored stays within that limit.
CString CMonthStyle::EditText() const
{
    CString text;
    if (const CWnd* pEdit = GetDlgItem(int(IDC_PLANNER_TEXT)))
        text = pEdit->GetWindowText();
    return text.Left(kMaxTextLength);
}

// Pushes the working values outward only; it stores nothing in the day arrays. UpdateData(FALSE)
// overwrites the radio buttons from the members, so call this after the members have been set.
void CMonthStyle::ShowWorkingStyle()
{
    if (!GetSafeHwnd())
        return;
    UpdateData(FALSE);
    m_btnTextColor.SetColor(m_crText);
    m_btnTextColor.Invalidate();
    // The size list is rebuilt for the face only when SelectFace reports success; the size itself
    // is shown either way.
    if (m_fontCombos.SelectFace(m_logFont))
        m_fontCombos.ListSizesOf(m_logFont);
    m_fontCombos.ShowSize(m_logFont.lfHeight);
    // Any weight above 500 counts as bold: 400 leaves the box clear, 700 checks it.
    m_chkBold.SetCheck(m_logFont.lfWeight > 500 ? BST_CHECKED : BST_UNCHECKED);
    m_chkItalic.SetCheck(m_logFont.lfItalic ? BST_CHECKED : BST_UNCHECKED);
    m_chkUnderline.SetCheck(m_logFont.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    m_chkStrikeOut.SetCheck(m_logFont.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    ShowCarriers();
}

void CMonthStyle::ShowCarriers()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_PLANNER_DAY_NUMBER, CString(QString::number(m_nDay)));
    if (m_comboPalette.GetSafeHwnd())
        m_comboPalette.SetCurSel(PaletteIndexOfColor(g_BasicColorTable, m_crText));
    // Reads the button and not m_crDayBacks, since a newly chosen background stays in the button
    // until StoreDay runs.
    if (m_comboPalette2.GetSafeHwnd())
        m_comboPalette2.SetCurSel(PaletteIndexOfColor(g_BasicColorTable, m_btnBackColor.GetColor()));
    if (m_comboPalette3.GetSafeHwnd())
        m_comboPalette3.SetCurSel(PaletteIndexOfColor(g_BasicColorTable, m_crGrid));
}

// Copies the current settings into the preview and asks for a repaint. The fields are set even
// without a window, so the first paint already finds them.
void CMonthStyle::RefreshPreview()
{
    m_preview.m_nYear = m_nYear;
    m_preview.m_nMonth = m_nMonth;
    m_preview.m_dwCalendarFlags = m_dwFlags;
    m_preview.m_logFont = m_logFontGrid;
    m_preview.m_crText = m_crGrid;
    m_preview.m_colors = m_colors;
    m_preview.m_nGridStyle = m_nGridStyle;
    m_preview.m_nWeekdayLabelStyle = m_nWeekdayLabelStyle;
    m_preview.m_nSelectedDay = m_nDay;
    if (m_preview.GetSafeHwnd())
        m_preview.Invalidate();
}

// Call this while m_nDay still names the day on show. The background is saved first because it is
// kept even when the early return skips text and style. A text that was emptied by the user
// differs from m_strLoaded, so it passes the test and replaces the old one.
void CMonthStyle::StoreDay()
{
    m_crDayBacks[m_nDay] = m_btnBackColor.GetColor();
    const CString text = EditText();
    if (text == m_strLoaded && text.IsEmpty())
        return;   // left empty and untouched: only the background is kept
    // The chosen colour, for the first text of a planner without texts as for the others.
    const COLORREF crText = m_crText;
    // The first stored text creates the arrays for the whole month, giving the other days empty
    // texts and the built-in style.
    if (!m_pDayTexts)
        CreateEmptyDayArrays();
    // Fetches the alignments from the radio buttons before they are copied into the style.
    if (GetSafeHwnd())
        UpdateData(TRUE);
    m_pDayTexts[m_nDay] = text;
    // A day without a style record gets one here, and its text colour, alignments and font are
    // filled in below.
    if (!m_pDayStyles[m_nDay])
        m_pDayStyles[m_nDay] = std::make_unique<TableCellStyle>();
    TableCellStyle& style = *m_pDayStyles[m_nDay];
    style.crText = crText;
    style.nVAlign = m_nVAlign;
    style.nHAlign = m_nHAlign;
    style.logFont = m_logFont;
}

// Days outside 1 to 31 and the day already shown are ignored. The order matters: StoreDay must run
// before m_nDay changes, or the old day's input would land in the new day's cells.
void CMonthStyle::SelectDay(int nDay)
{
    if (nDay < 1 || nDay > 31 || nDay == m_nDay)
        return;
    StoreDay();
    m_nDay = nDay;
    m_btnBackColor.SetColor(m_crDayBacks[nDay]);
    if (m_btnBackColor.GetSafeHwnd())
        m_btnBackColor.Invalidate();
    // When the arrays are still absent here, StoreDay found an empty, untouched box, so there is
    // no text to replace. The working font, colour and alignments then carry over to the new day,
    // as they do for a day without a style record.
    if (m_pDayTexts) {
        SetDlgItemText(IDC_PLANNER_TEXT, m_pDayTexts[nDay]);
        if (const TableCellStyle* pStyle = m_pDayStyles[nDay].get()) {
            m_crText = pStyle->crText;
            // Stored alignments are clamped to the three radio positions, so a stored 7 shows as
            // 2.
            m_nHAlign = std::clamp(pStyle->nHAlign, 0, 2);
            m_nVAlign = std::clamp(pStyle->nVAlign, 0, 2);
            m_logFont = pStyle->logFont;
            ShowWorkingStyle();
        }
    }
    // Read back from the box, so that the later comparison in StoreDay sees the text in the same
    // shortened form.
    m_strLoaded = EditText();
    ShowCarriers();
    RefreshPreview();
}

// Uses the preview as a hit test: it overwrites its selected day when the point lies on a day of
// the month. The old value is put back at once, so that SelectDay alone decides on the change and
// updates the preview through RefreshPreview.
void CMonthStyle::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nBefore = m_nDay;
    m_preview.m_nSelectedDay = nBefore;
    m_preview.OnLButtonDown(nFlags, point);
    const int nDay = m_preview.m_nSelectedDay;
    m_preview.m_nSelectedDay = nBefore;
    if (nDay != nBefore)
        SelectDay(nDay);
    CBaseDlg::OnLButtonDown(nFlags, point);
}

// Fetches both alignments at once, so one handler serves the six buttons.
void CMonthStyle::OnAlign() { UpdateData(TRUE); }

void CMonthStyle::OnBold() { m_logFont.lfWeight = m_chkBold.GetCheck() == BST_CHECKED ? 700 : 400; }

void CMonthStyle::OnItalic() { m_logFont.lfItalic = m_chkItalic.GetCheck() == BST_CHECKED ? 1 : 0; }

void CMonthStyle::OnUnderline() { m_logFont.lfUnderline = m_chkUnderline.GetCheck() == BST_CHECKED ? 1 : 0; }

void CMonthStyle::OnStrikeOut() { m_logFont.lfStrikeOut = m_chkStrikeOut.GetCheck() == BST_CHECKED ? 1 : 0; }

// The size is shown again after the face change, from the height the working font then has.
void CMonthStyle::OnFaceChange()
{
    m_fontCombos.TakeFace(&m_logFont);
    m_fontCombos.ShowSize(m_logFont.lfHeight);
}

// Turns a point size into the negative font height, 12 into -12. Sizes below 1 leave the font as
// it was, so an unusable entry does no harm to it.
void CMonthStyle::TakeSize(int size)
{
    if (size >= 1)
        m_logFont.lfHeight = -size;
}

void CMonthStyle::OnSizeChange()
{
    // Without a chosen size the working font stays unchanged.
    if (const std::optional<int> size = m_fontCombos.ChosenSize())
        TakeSize(*size);
}

void CMonthStyle::OnSizeEditChange() { TakeSize(m_fontCombos.TypedSize()); }

// The first parameter is the button's control id and the second the colour. The choice stays in
// the working values until StoreDay saves it for the day.
LRESULT CMonthStyle::OnColorChosen(WPARAM wParam, LPARAM lParam)
{
    const auto cr = COLORREF(lParam);
    if (UINT(wParam) == IDC_PLANNER_TEXT_COLOR) {
        m_crText = cr;
        m_btnTextColor.SetColor(cr);
    } else if (UINT(wParam) == IDC_PLANNER_BACK_COLOR) {
        m_btnBackColor.SetColor(cr);
    }
    ShowCarriers();
    return 0;
}

LRESULT CMonthStyle::OnColorNone(WPARAM wParam, LPARAM)
{
    // Only the background can be set to none here. It is written to the day's entry at once, as
    // well as to the button.
    if (UINT(wParam) == IDC_PLANNER_BACK_COLOR) {
        m_btnBackColor.SetColor(kNoColourValue);
        m_crDayBacks[m_nDay] = kNoColourValue;
        m_btnBackColor.Invalidate();
    }
    return 0;
}

// Resets the working values and controls; the day's stored text and style are left until StoreDay
// runs. The text colour becomes the no-colour value, unlike the 0 of DefaultStyle. m_strLoaded is
// kept, so StoreDay sees that an earlier text was removed.
void CMonthStyle::OnClearDay()
{
    m_nHAlign = kDefaultAlign;
    m_nVAlign = kDefaultAlign;
    m_crText = kNoColourValue;
    m_logFont = DefaultFont();
    m_btnBackColor.SetColor(kNoColourValue);
    if (m_btnBackColor.GetSafeHwnd())
        m_btnBackColor.Invalidate();
    ShowWorkingStyle();
    SetDlgItemText(IDC_PLANNER_TEXT, CString());
}

void CMonthStyle::OnClearMonth()
{
    // Resets the day on show first, so that a later StoreDay does not write its old text back.
    OnClearDay();
    if (!m_pDayTexts)
        return;
    for (int d = 0; d < kDayCells; ++d) {
        m_pDayTexts[d] = CString();
        m_crDayBacks[d] = kNoColourValue;
        if (TableCellStyle* pStyle = m_pDayStyles[d].get()) {
            *pStyle = DefaultStyle();
            // Gives the stored days the same text colour as OnClearDay gives the working day.
            pStyle->crText = kNoColourValue;
        }
    }
    RefreshPreview();
}

void CMonthStyle::OnYearMonth()
{
    CDtpCalendarDlg dlg(0, this);
    dlg.m_nRequestedYear = m_nYear;
    // The year and month dialog counts months from 0 and this one from 1: December goes in as 11
    // and comes back as 12.
    dlg.m_nRequestedMonth = m_nMonth - 1;
    if (dlg.DoModal() != IDOK)
        return;
    m_nYear = dlg.m_nYear;
    m_nMonth = dlg.m_nStartMonth + 1;
    RefreshPreview();
}

// The properties dialog works on copies, and cancelling it leaves the planner's settings as they
// were. The flags are handed over both as a word without the planner bit and as separate switches.
void CMonthStyle::OnCalendarProperties()
{
    CCalendarStyleDlg dlg(this);
    dlg.m_nYear = m_nYear;
    dlg.m_nMonth = m_nMonth;
    dlg.m_dwFlags = m_dwFlags & ~DWORD(CAL_FLAG_PLANNER);
    dlg.m_logFont = m_logFontGrid;
    dlg.m_crText = m_crGrid;
    dlg.m_colors = m_colors;
    // The grid's text colour doubles as the plain day colour, so it is set into the colour record
    // on the way in and again on the way out.
    dlg.m_colors.SetDayColor(m_crGrid);
    dlg.m_nGridStyle = m_nGridStyle;
    dlg.m_nWeekdayLabelStyle = m_nWeekdayLabelStyle;
    std::copy(std::begin(m_crDayNumbers), std::end(m_crDayNumbers), std::begin(dlg.m_crDayNumbers));
    dlg.m_bPlanner = TRUE;
    dlg.m_bDynamicRow = TRUE;
    dlg.m_bWeek = (m_dwFlags & CAL_FLAG_WEEK) ? TRUE : FALSE;
    dlg.m_bMonth = (m_dwFlags & CAL_FLAG_MONTH) ? TRUE : FALSE;
    dlg.m_bLunar = (m_dwFlags & CAL_FLAG_LUNAR) ? TRUE : FALSE;
    dlg.m_nLunarSize = (m_dwFlags & CAL_FLAG_SMALL_LUNAR) ? 1 : 0;
    dlg.m_bHideYearMonth = TRUE;
    dlg.m_nSelectedDay = m_nDay;
    if (dlg.DoModal() != IDOK)
        return;
    // The flags are built anew: the planner and dynamic row bits are forced on, four bits are
    // taken from the dialog, and other bits are dropped.
    m_dwFlags = CAL_FLAG_PLANNER | CAL_FLAG_DYNAMIC_ROW |
                (dlg.GetFlags() & (CAL_FLAG_WEEK | CAL_FLAG_MONTH | CAL_FLAG_LUNAR | CAL_FLAG_SMALL_LUNAR));
    std::copy(std::begin(dlg.m_crDayNumbers), std::end(dlg.m_crDayNumbers), std::begin(m_crDayNumbers));
    m_logFontGrid = dlg.m_logFont;
    m_crGrid = dlg.m_crText;
    m_colors = dlg.m_colors;
    m_colors.SetDayColor(m_crGrid);
    m_nGridStyle = dlg.m_nGridStyle;
    m_nWeekdayLabelStyle = dlg.m_nWeekdayLabelStyle;
    RefreshPreview();
}

// The day on show has not been stored by a day change yet, so it is saved before the dialog
// closes.
void CMonthStyle::OnOK()
{
    StoreDay();
    EndDialog(IDOK);
}
