// Opening a text box: its dialog, and the values the user changed written to every selected
// text as one undo step.
#include "text/CDrawText.h"

#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/strings/CString.h"
#include "framework/wnd/WinApi.h"
#include "text/CCalendarStyleDlg.h"
#include "text/CMonthStyle.h"
#include "text/CTextDlg.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "document/NestCommand.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr UINT IDS_TEXT_ATTRIBUTES = 33180; // "文字屬性"
constexpr UINT IDS_CALENDAR_ATTRIBUTES = 33179; // "月曆屬性"
constexpr UINT IDS_PLANNER_ATTRIBUTES = 33178;  // "行程表屬性"
constexpr int kPenSolid = 0;
constexpr int kPenNone = 5;
constexpr int kNestedHistoryRecords = 120;

// The dialog's values, as it starts and as it ends.
struct TextValues {
    CString strText;
    int nHAlign = 0;
    int nVAlign = 0;
    COLORREF crText = 0;
    LOGFONTW logFont{};
    int nCalendarRole = 0;
    WORD wCalendarFlags = 0;
    WORD wYear = 0;
    WORD wMonth = 0;
    // Holds the opposite of the text's m_bWordWrap as exactly 0 or 1, so that the comparison in
    // OnOpen sees a change of the choice and not two different non-zero values.
    int bFit = 0;

    // OnOpen calls this twice, before and after DoModal, and compares the results. Both snapshots
    // read the dialog through the same lines, so a field differs only if its value in the dialog
    // changed in between.
    static TextValues Of(const CTextDlg& dlg)
    {
        TextValues v;
        v.strText = dlg.m_strText;
        v.nHAlign = dlg.m_nHAlign;
        v.nVAlign = dlg.m_nVAlign;
        v.crText = dlg.m_btnColor.GetColor();
        v.logFont = dlg.m_logFont;
        v.nCalendarRole = dlg.m_nCalendarRole;
        v.wCalendarFlags = dlg.m_wCalendarFlags;
        v.wYear = dlg.m_wCalendarYear;
        v.wMonth = dlg.m_wCalendarMonth;
        v.bFit = dlg.m_bFit ? 1 : 0;
        return v;
    }
};

// The calendar properties dialog's values, as it starts and as it ends.
struct CalendarValues {
    int nYear = 0;
    int nMonth = 0;
    COLORREF crText = 0;
    COLORREF crHoliday = 0;
    COLORREF crSaturday = 0;
    LOGFONTW logFont{};
    WORD wFlags = 0;
    int nGridStyle = 0;
    int nWeekdayLabelStyle = 0;
    // Indexed by the day of the month; the code that fills and applies it uses 1 to 31. The memcpy
    // in Of takes its length from this array, so the dialog's array must be at least as large.
    COLORREF crDayNumbers[CCalendarStyleDlg::kDayCells] = {};

    // The flag word comes from GetFlags and not from m_dwFlags, which is why
    // OpenCalendarStyleDialog puts the grid's own word into its first snapshot.
    static CalendarValues Of(const CCalendarStyleDlg& dlg)
    {
        CalendarValues v;
        v.nYear = dlg.m_nYear;
        v.nMonth = dlg.m_nMonth;
        v.crText = dlg.m_crText;
        v.crHoliday = dlg.m_colors.GetHolidayColor();
        v.crSaturday = dlg.m_colors.GetSaturdayColor();
        v.logFont = dlg.m_logFont;
        v.wFlags = dlg.GetFlags();
        v.nGridStyle = dlg.m_nGridStyle;
        v.nWeekdayLabelStyle = dlg.m_nWeekdayLabelStyle;
        std::memcpy(v.crDayNumbers, dlg.m_crDayNumbers, sizeof(v.crDayNumbers));
        return v;
    }
};

// Every text of the view's selection, or the given one alone without a view.
std::vector<CDrawText*> SelectedTexts(CDtpView* pView, CDrawText* pSelf)
{
    std::vector<CDrawText*> texts;
    if (pView) {
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            // GetNext also advances pos, so it has to run once per round whether or not the object
            // turns out to be a text. The failed cast skips objects of other types.
            if (auto* pText = dynamic_cast<CDrawText*>(pView->m_selection.GetNext(pos)))
                texts.push_back(pText);
        }
    }
    // This also covers a selection that holds objects but no text among them, so the result has at
    // least one entry. When the selection does hold texts, pSelf is not added: it is then changed
    // only if it is selected too.
    if (texts.empty())
        texts.push_back(pSelf);
    return texts;
}

// The history the steps of one change go to: the document's, or with several objects selected
// a nested one submitted to it first; none when the change keeps no undo step.
CCommandProcessor* StepHistory(CDtpDocument* pDoc, CDtpView* pView, int nFlag, const CString& name)
{
    // A non-zero nFlag or a missing document gives null, and the callers then write their values
    // without submitting any command.
    CCommandProcessor* pHistory = (pDoc && !nFlag) ? pDoc->GetCommandProcessor() : nullptr;
    // The count takes in selected objects of every kind, so one text and one other object already
    // get a nested history. It is submitted before it has any steps; the callers add theirs
    // afterwards, and the document's history holds them as a single entry. Without it, three
    // selected texts would leave three entries.
    if (pHistory && pView && pView->m_selection.GetCount() > 1) {
        auto* pNested = new CCommandProcessor(kNestedHistoryRecords);
        pHistory->Submit(new NestCommand(name, pNested), TRUE);
        pHistory = pNested;
    }
    return pHistory;
}

// The document's name-list field tokens while its list has at least one row; none otherwise.
std::vector<CString> NameListFieldTokens(const CDtpDocument* pDoc)
{
    // pDoc is used without a null test, so a caller must have a document; OnOpen calls this only
    // inside such a test.
    if (pDoc->m_nameList.GetRowCount() < 1)
        return {};
    return pDoc->m_nameList.m_columnTokens;
}

// The day of the grid under the mouse: the cursor in page units, turned back about the
// grid's centre; 0 when it is on no day or there is no view window.
int DayUnderCursor(const CDrawText& grid, CDtpView* pView)
{
    if (!pView || !pView->GetSafeHwnd())
        return 0;
    POINT cursor{};
    if (!GetCursorPos(&cursor))
        return 0;
    pView->ScreenToClient(&cursor);
    CPoint point(cursor);
    pView->ClientToDoc(point);
    // The point is turned the opposite way in place of the grid. For a grid turned by 90 degrees
    // the cursor is turned by -90 about m_ptCenter, which puts it over the same cell of the
    // unturned grid that HitTestDay is asked about. Whole turns, such as 0 or 360, need no step.
    if (grid.m_nAngle % 360 != 0) {
        POINT p = point;
        RotatePoints(&p, 1, grid.m_ptCenter, -grid.m_nAngle);
        point = CPoint(p);
    }
    return grid.HitTestDay(point.x, point.y);
}

} // namespace

// Fills the dialog from this text, snapshots it, runs it and snapshots it again; only the fields
// that differ between the snapshots are written to the selected texts. Returns FALSE on cancel
// with no text changed, and TRUE after OK even if nothing differs.
BOOL CDrawText::OnOpen(CDtpView* pView, int nFlag)
{
    // A month grid opens the calendar dialogs.
    if (m_nCalendarRole == CAL_ROLE_NEWBODY) {
        if (m_wCalendarFlags & CAL_FLAG_PLANNER)
            return OpenPlannerDialog(pView, nFlag);
        return OpenCalendarStyleDialog(pView, nFlag);
    }
    // Without a view the text's own document is used. It can be null, so the later uses test pDoc
    // before touching it.
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;

    CTextDlg dlg(pView);
    dlg.m_strText = m_strText;
    dlg.m_nHAlign = m_nAlign;
    dlg.m_nVAlign = m_nVAlign;
    dlg.m_btnColor.SetColor(m_crText);
    dlg.m_nCalendarRole = m_nCalendarRole;
    dlg.m_logFont = m_logFont;
    dlg.m_wCalendarFlags = m_wCalendarFlags;
    dlg.m_wCalendarYear = m_wYear;
    dlg.m_wCalendarMonth = m_wMonth;
    dlg.m_bFit = m_bWordWrap ? FALSE : TRUE;
    if (pDoc) {
        dlg.m_nDocKind = pDoc->m_nDocKind;
        dlg.m_fieldTokens = NameListFieldTokens(pDoc);
    }
    const TextValues before = TextValues::Of(dlg);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const TextValues after = TextValues::Of(dlg);

    CString name;
    name.LoadString(IDS_TEXT_ATTRIBUTES);
    CCommandProcessor* pHistory = StepHistory(pDoc, pView, nFlag, name);
    for (CDrawText* pText : SelectedTexts(pView, this)) {
        // The command is made while pText still holds its old values; submitted after the writes
        // below, it would be given a text that has already changed.
        if (pHistory)
            pHistory->Submit(new CloneCommand(name, pText), TRUE);
        // Comparing with the snapshot, and not with pText, lets the selected texts keep their
        // differences. If a red and a blue text are selected and the user changes only the
        // alignment, both take the alignment and stay red and blue.
        if (after.strText != before.strText)
            pText->m_strText = after.strText;
        if (after.nHAlign != before.nHAlign)
            pText->m_nAlign = after.nHAlign;
        if (after.nVAlign != before.nVAlign)
            pText->m_nVAlign = after.nVAlign;
        if (after.crText != before.crText)
            pText->m_crText = after.crText;
        // The comparison covers the whole structure byte by byte, including the characters behind
        // the end of the face name, so a difference there also counts as a new font.
        if (std::memcmp(&after.logFont, &before.logFont, sizeof(LOGFONTW)) != 0)
            pText->m_logFont = after.logFont;
        if (after.nCalendarRole != before.nCalendarRole)
            pText->m_nCalendarRole = after.nCalendarRole;
        if (after.wCalendarFlags != before.wCalendarFlags) {
            pText->m_wCalendarFlags = after.wCalendarFlags;
            // A text that becomes a planner gets a solid border, the same style value as
            // kPenSolid. This happens only when the flag word changed, so a border chosen
            // otherwise is left alone.
            if (after.wCalendarFlags & CAL_FLAG_PLANNER)
                pText->m_border.pen.lopnStyle = 0;
        }
        if (after.wYear != before.wYear)
            pText->m_wYear = after.wYear;
        if (after.wMonth != before.wMonth)
            pText->m_wMonth = after.wMonth;
        if (after.bFit != before.bFit)
            pText->m_bWordWrap = after.bFit ? FALSE : TRUE;
        pText->UpdateAllViews();
    }

    if (pDoc)
        pDoc->SetModifiedFlag();
    // Called once after the loop, when every text has its new values, and not once per text.
    if (pView)
        pView->RemeasureTexts();
    return TRUE;
}

// Works like OnOpen, with the flag word also spread over the dialog's separate switches. Year and
// month are int in the dialog and are narrowed to WORD when they are written back.
BOOL CDrawText::OpenCalendarStyleDialog(CDtpView* pView, int nFlag)
{
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;

    CCalendarStyleDlg dlg(pView);
    dlg.m_nYear = m_wYear;
    dlg.m_nMonth = m_wMonth;
    dlg.m_dwFlags = m_wCalendarFlags;
    dlg.m_bDynamicRow = (m_wCalendarFlags & CAL_FLAG_DYNAMIC_ROW) ? TRUE : FALSE;
    dlg.m_bWeek = (m_wCalendarFlags & CAL_FLAG_WEEK) ? TRUE : FALSE;
    dlg.m_bMonth = (m_wCalendarFlags & CAL_FLAG_MONTH) ? TRUE : FALSE;
    dlg.m_bLunar = (m_wCalendarFlags & CAL_FLAG_LUNAR) ? TRUE : FALSE;
    dlg.m_bPlanner = (m_wCalendarFlags & CAL_FLAG_PLANNER) ? TRUE : FALSE;
    dlg.m_nLunarSize = (m_wCalendarFlags & CAL_FLAG_SMALL_LUNAR) ? 1 : 0;
    dlg.m_logFont = m_logFont;
    dlg.m_crText = m_crText;
    dlg.m_colors.SetHolidayColor(GetHolidayColor());
    dlg.m_colors.SetSaturdayColor(GetSaturdayColor());
    dlg.m_colors.SetDayColor(m_crText);
    dlg.m_nGridStyle = m_nGridStyle;
    dlg.m_nWeekdayLabelStyle = m_nWeekdayLabelStyle;
    // A day without a colour of its own leaves the dialog's starting value in place, and so does
    // the whole month when the grid has no colour array.
    if (m_pDayNumberColors) {
        for (int day = 1; day <= 31; ++day)
            if (const COLORREF* pColor = DayNumberColor(day))
                dlg.m_crDayNumbers[day] = *pColor;
    }
    dlg.m_nSelectedDay = 1;
    CalendarValues before = CalendarValues::Of(dlg);
    // The dialog starts from the grid's whole flag word; the bits it has no box for are dropped
    // on OK, so a grid that had any of them always takes the new word.
    before.wFlags = m_wCalendarFlags;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    const CalendarValues after = CalendarValues::Of(dlg);

    CString name;
    name.LoadString(IDS_CALENDAR_ATTRIBUTES);
    CCommandProcessor* pHistory = StepHistory(pDoc, pView, nFlag, name);
    const bool bDayColorsChanged = std::memcmp(after.crDayNumbers, before.crDayNumbers, sizeof(after.crDayNumbers)) != 0;
    for (CDrawText* pText : SelectedTexts(pView, this)) {
        if (pHistory)
            pHistory->Submit(new CloneCommand(name, pText), TRUE);
        if (after.nYear != before.nYear)
            pText->m_wYear = WORD(after.nYear);
        if (after.nMonth != before.nMonth)
            pText->m_wMonth = WORD(after.nMonth);
        if (after.crText != before.crText)
            pText->m_crText = after.crText;
        if (after.crSaturday != before.crSaturday)
            pText->SetSaturdayColor(after.crSaturday);
        if (after.crHoliday != before.crHoliday)
            pText->SetHolidayColor(after.crHoliday);
        if (std::memcmp(&after.logFont, &before.logFont, sizeof(LOGFONTW)) != 0)
            pText->m_logFont = after.logFont;
        if (after.wFlags != before.wFlags)
            pText->m_wCalendarFlags = after.wFlags;
        // Border and grid style change together: style 1 gets a solid border and any other style
        // none.
        if (after.nGridStyle != before.nGridStyle) {
            pText->m_nGridStyle = SHORT(after.nGridStyle);
            pText->m_border.pen.lopnStyle = after.nGridStyle == 1 ? kPenSolid : kPenNone;
        }
        if (after.nWeekdayLabelStyle != before.nWeekdayLabelStyle)
            pText->m_nWeekdayLabelStyle = SHORT(after.nWeekdayLabelStyle);
        // One changed day is enough to write the whole month. If the user recolours day 5, each
        // selected grid that has a colour array takes all 31 colours from the dialog, not just
        // that of day 5.
        if (bDayColorsChanged && pText->m_pDayNumberColors) {
            for (int day = 1; day <= 31; ++day) {
                // A reference to the array's own pointer. With a plain copy of it, the colour
                // allocated below would not be stored in the grid.
                COLORREF*& pCell = pText->DayNumberColor(day);
                if (pCell)
                    *pCell = after.crDayNumbers[day];
                else
                    pCell = new COLORREF(after.crDayNumbers[day]);
            }
        }
        pText->UpdateAllViews();
    }

    if (pDoc)
        pDoc->SetModifiedFlag();
    return TRUE;
}

namespace {

// The planner dialog's values, as it starts and as it ends.
struct PlannerValues {
    int nYear = 0;
    int nMonth = 0;
    LOGFONTW logFont{};
    COLORREF crText = 0;
    COLORREF crHoliday = 0;
    COLORREF crSaturday = 0;
    WORD wFlags = 0;
    int nGridStyle = 0;
    int nWeekdayLabelStyle = 0;
    COLORREF crDayBacks[CMonthStyle::kDayCells] = {};
    COLORREF crDayNumbers[CMonthStyle::kDayCells] = {};

    // Font and text colour are read from m_logFontGrid and m_crGrid, which belong to the grid. The
    // dialog's m_logFont and m_crText hold the style of the day being edited and are not part of
    // this snapshot.
    static PlannerValues Of(const CMonthStyle& dlg)
    {
        PlannerValues v;
        v.nYear = dlg.m_nYear;
        v.nMonth = dlg.m_nMonth;
        v.logFont = dlg.m_logFontGrid;
        v.crText = dlg.m_crGrid;
        v.crHoliday = dlg.m_colors.GetHolidayColor();
        v.crSaturday = dlg.m_colors.GetSaturdayColor();
        v.wFlags = WORD(dlg.m_dwFlags);
        v.nGridStyle = dlg.m_nGridStyle;
        v.nWeekdayLabelStyle = dlg.m_nWeekdayLabelStyle;
        std::memcpy(v.crDayBacks, dlg.m_crDayBacks, sizeof(v.crDayBacks));
        std::memcpy(v.crDayNumbers, dlg.m_crDayNumbers, sizeof(v.crDayNumbers));
        return v;
    }
};

// A grid's day colour cells set from the dialog's colours (cells made where missing).
void SetDayColors(COLORREF** pCells, const COLORREF* pColors)
{
    // Cell 0 is left untouched. pCells itself must not be null; both calls test the array first.
    for (int day = 1; day <= 31; ++day) {
        if (pCells[day])
            *pCells[day] = pColors[day];
        else
            pCells[day] = new COLORREF(pColors[day]);
    }
}

} // namespace

// Adds two things to the pattern of the calendar dialog: a starting day taken from the mouse, and
// the days' texts and styles, which are replaced as a whole and not compared field by field.
BOOL CDrawText::OpenPlannerDialog(CDtpView* pView, int nFlag)
{
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;
    // Values outside 0 to 2 become 1 in the text itself, before the dialog runs and outside the
    // undo step, so this stays in place after a cancel.
    if (m_nAlign < 0 || m_nAlign > 2)
        m_nAlign = 1;
    if (m_nVAlign < 0 || m_nVAlign > 2)
        m_nVAlign = 1;

    CMonthStyle dlg(pView);
    dlg.m_nYear = m_wYear;
    dlg.m_nMonth = m_wMonth;
    // The planner bit is held back here and put in again after OK. The first snapshot therefore
    // lacks it and the second has it, so the flag words differ and every selected text takes the
    // new one.
    dlg.m_dwFlags = (m_wCalendarFlags & ~CAL_FLAG_PLANNER) | CAL_FLAG_DYNAMIC_ROW;
    dlg.m_logFontGrid = m_logFont;
    dlg.m_crGrid = m_crText;
    dlg.m_colors.SetDayColor(m_crText);
    dlg.m_colors.SetHolidayColor(GetHolidayColor());
    dlg.m_colors.SetSaturdayColor(GetSaturdayColor());
    dlg.m_nHAlign = m_nAlign;
    dlg.m_nVAlign = m_nVAlign;
    dlg.m_nGridStyle = m_nGridStyle;
    dlg.m_nWeekdayLabelStyle = m_nWeekdayLabelStyle;
    // The dialog opens at the day under the mouse (a double click on the grid), at least day 1.
    const int nDay = std::max(1, DayUnderCursor(*this, pView));
    m_nSelectedDay = SHORT(nDay);
    dlg.m_nDay = nDay;
    // The dialog already has the grid's alignment at this point. A style stored for the opened day
    // overrides it; a day without one keeps the grid's.
    if (m_pDayTexts) {
        dlg.m_strText = m_pDayTexts[nDay];
        dlg.LoadDayArrays(m_pDayTexts, m_pDayStyles);
        if (m_pDayStyles && m_pDayStyles[nDay]) {
            const TableCellStyle& style = *m_pDayStyles[nDay];
            dlg.m_crText = style.crText;
            dlg.m_nHAlign = style.nHAlign;
            dlg.m_nVAlign = style.nVAlign;
            dlg.m_logFont = style.logFont;
        }
    }
    for (int day = 1; day <= 31; ++day) {
        if (m_pDayBackColors && m_pDayBackColors[day])
            dlg.m_crDayBacks[day] = *m_pDayBackColors[day];
        if (m_pDayNumberColors && m_pDayNumberColors[day])
            dlg.m_crDayNumbers[day] = *m_pDayNumberColors[day];
    }
    const PlannerValues before = PlannerValues::Of(dlg);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    dlg.m_dwFlags |= CAL_FLAG_PLANNER | CAL_FLAG_DYNAMIC_ROW;
    const PlannerValues after = PlannerValues::Of(dlg);

    CString name;
    name.LoadString(IDS_PLANNER_ATTRIBUTES);
    CCommandProcessor* pHistory = StepHistory(pDoc, pView, nFlag, name);
    const bool bBacksChanged = std::memcmp(after.crDayBacks, before.crDayBacks, sizeof(after.crDayBacks)) != 0;
    const bool bNumbersChanged = std::memcmp(after.crDayNumbers, before.crDayNumbers, sizeof(after.crDayNumbers)) != 0;
    for (CDrawText* pText : SelectedTexts(pView, this)) {
        if (pHistory)
            pHistory->Submit(new CloneCommand(name, pText), TRUE);
        if (after.nYear != before.nYear)
            pText->m_wYear = WORD(after.nYear);
        if (after.nMonth != before.nMonth)
            pText->m_wMonth = WORD(after.nMonth);
        if (std::memcmp(&after.logFont, &before.logFont, sizeof(LOGFONTW)) != 0)
            pText->m_logFont = after.logFont;
        if (bBacksChanged && pText->m_pDayBackColors)
            SetDayColors(pText->m_pDayBackColors, after.crDayBacks);
        if (bNumbersChanged && pText->m_pDayNumberColors)
            SetDayColors(pText->m_pDayNumberColors, after.crDayNumbers);
        // The old texts and styles are freed before new arrays are made, so that nothing they own
        // is lost. The loop runs over every cell including 0, and the selected grids all end up
        // with the same day texts.
        if (dlg.m_pDayTexts) {
            pText->FreeDayTexts();
            pText->FreeDayStyles();
            pText->CreateDayTextArrays();
            for (int d = 0; d < CMonthStyle::kDayCells; ++d) {
                pText->m_pDayTexts[d] = dlg.m_pDayTexts[d];
                // The dialog keeps ownership of its styles and releases them when this method
                // returns, so each grid needs a copy of its own.
                if (const TableCellStyle* pStyle = dlg.m_pDayStyles[d].get())
                    pText->m_pDayStyles[d] = new TableCellStyle(*pStyle);
            }
        }
        if (after.wFlags != before.wFlags)
            pText->m_wCalendarFlags = after.wFlags;
        if (after.nWeekdayLabelStyle != before.nWeekdayLabelStyle)
            pText->m_nWeekdayLabelStyle = SHORT(after.nWeekdayLabelStyle);
        if (after.nGridStyle != before.nGridStyle) {
            pText->m_nGridStyle = SHORT(after.nGridStyle);
            pText->m_border.pen.lopnStyle = after.nGridStyle == 1 ? kPenSolid : kPenNone;
        }
        if (after.crText != before.crText)
            pText->m_crText = after.crText;
        if (after.crHoliday != before.crHoliday)
            pText->SetHolidayColor(after.crHoliday);
        if (after.crSaturday != before.crSaturday)
            pText->SetSaturdayColor(after.crSaturday);
        pText->UpdateAllViews();
    }

    if (pDoc)
        pDoc->SetModifiedFlag();
    return TRUE;
}
