#pragma once
// The text box. The same class carries the pieces of calendar pages (year and month labels,
// weekday rows, day numbers, day notes, month grids and planners) and the date and title texts
// of an e-diary entry. The stored text is what the user typed; Reformat builds the display text
// from it (name-list fields and calendar placeholders substituted) and lays it out into lines
// that Draw paints. Drawing never lays out.
#include "document/CGraphObj.h"
#include "framework/core/GdiRecords.h"
#include "text/CCalendarColors.h"
#include "text/CLineRange.h"
#include "text/CLunarMonth.h"
#include "text/TableCellStyle.h"

#include <optional>
#include <vector>

class CDC;
class CFile;

// TextHAlign
enum TextHAlign : int { TEXT_HALIGN_LEFT = 0, TEXT_HALIGN_CENTER = 1, TEXT_HALIGN_RIGHT = 2, TEXT_HALIGN_JUSTIFY = 3 };
// TextVAlign
enum TextVAlign : int { TEXT_VALIGN_TOP = 0, TEXT_VALIGN_MIDDLE = 1, TEXT_VALIGN_BOTTOM = 2, TEXT_VALIGN_DISTRIBUTE = 3 };
// CalendarRole
enum CalendarRole : int {
    CAL_ROLE_NONE = 0,
    CAL_ROLE_YEAR = 1,
    CAL_ROLE_MONTH = 2,
    CAL_ROLE_WEEK = 3,
    CAL_ROLE_NUMBER = 4,
    CAL_ROLE_DATE = 5,
    CAL_ROLE_BOX = 6,
    CAL_ROLE_NEWYEAR = 7,
    CAL_ROLE_NEWMONTH = 8,
    CAL_ROLE_NEWBODY = 9,
};
// CalendarFlags
enum CalendarFlags : UINT {
    CAL_FLAG_DYNAMIC_ROW = 0x0001,
    CAL_FLAG_WEEK = 0x0002,
    CAL_FLAG_LUNAR = 0x0004,
    CAL_FLAG_MONTH = 0x0008,
    CAL_FLAG_SMALL_LUNAR = 0x0020,
    CAL_FLAG_HIDE_MONTH = 0x0100,
    CAL_FLAG_HIDE_WEEK = 0x0200,
    CAL_FLAG_PLANNER = 0x1000,
};
// DiaryTextRole
enum DiaryTextRole : int { DIARY_TEXT_NONE = 0, DIARY_TEXT_DATE = 1, DIARY_TEXT_TITLE = 2 };

// "No colour" of the per-day colour arrays.
constexpr COLORREF kNoDayColor = 0x1FFFFFF;
// The font height of a new text box, in points (negative: character height).
constexpr LONG kDefaultFontHeight = -16;
// Days 0 to 31 of the per-day arrays (index 0 stays empty).
constexpr int kDayArraySize = 32;

// The year in style 0 digits, 1 Chinese digits, 2 the era counted from 1912, 3 the sexagenary
// name; none above 9999, empty for a style above 3.
std::optional<CString> FormatCalendarYear(int nYear, int nStyle);
// The month in style 0 digits, 1 short name, 2 English name, 3 Chinese numeral; none outside
// 1 to 12, empty for a style above 3.
std::optional<CString> FormatCalendarMonth(int nMonth, int nStyle);

class CDrawText : public CGraphObj {
    DECLARE_SERIAL(CDrawText)
public:
    CDrawText();
    explicit CDrawText(const CRect& position);
    // With bMonthGrid the text becomes a month grid of the current month with the calendar flags.
    CDrawText(const CRect* pPosition, BOOL bMonthGrid, UINT nCalendarFlags);
    ~CDrawText() override;
    CDrawText(const CDrawText&) = delete;
    CDrawText& operator=(const CDrawText&) = delete;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    // Paints the cached lines (or the month grid, or the placeholder of an empty box).
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Texts do not animate: every frame shows the text as drawn.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    // The text dialog (or the calendar dialogs of a month grid); 1 when applied.
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    // ---- the calendar dialogs of a month grid (src/text/CDrawTextOpen.cpp) ----
    // The calendar properties dialog on this grid; on OK every selected text takes the values
    // the user changed, as one undo step unless nFlag is set. TRUE on OK.
    BOOL OpenCalendarStyleDialog(CDtpView* pView, int nFlag);
    // The planner dialog on this planner grid at its selected day (day 1 when none); on OK
    // every selected text takes the values the user changed, as one undo step unless nFlag is
    // set. TRUE on OK.
    BOOL OpenPlannerDialog(CDtpView* pView, int nFlag);
    // Everything stored but the position; the display text and the lines are not copied.
    void CopyFrom(CDtpObj* pOther) override;
    int GetCalendarRole() const override { return m_nCalendarRole; }
    void SetCalendarRole(int nRole) override { m_nCalendarRole = nRole; }
    // A new text on the same position; on a page, an e-diary header text becomes the page's.
    CDtpObj* Clone(CDtpPage* pPage) override;
    void Refresh(CDtpView* pView, BOOL bCommit) override;
    BOOL IsFixedInPlace() override { return m_bFixed; }
    // A summary of the text fitted into rect (thumbnails).
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bInset) override;
    // Web-print checks: cut margin and font; 0 fine, 2 a problem was recorded.
    int PreflightCheck(int nPage) override;
    // The problems the text and title checks record: too near the cut line, a font the printing
    // service lacks.
    static constexpr UINT kCutLineMessage = 62500;
    static constexpr UINT kWebPrintFontMessage = 62501;
    void RotateBy(CPoint center, int nAngle) override;
    void DrawPlaceholder(CDC* pDC) override;
    // The "[TXT]" section, shifted by (dx, dy).
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;

    // ---- layout ------------------------------------------------------------------------------
    // Rebuilds the display text from the stored text and lays it out on pDC; TRUE when at least
    // one name-list field was replaced by a record value. A month grid is left alone.
    BOOL Reformat(CDC* pDC);
    // Lays the display text out on pDC and appends the lines; the caller clears them first.
    void Layout(CDC* pDC);
    // Drops the laid-out lines.
    void ClearLines();
    // 0 at or past the end, 3 a CR followed by LF, 1 any other character below 0x80, 2 wide.
    static int CharClass(const CString& text, int nIndex);
    // Whether a line may break after the character at nIndex.
    static BOOL IsNoLineStart(const CString& text, int nIndex);
    // The rectangle covered by the drawn lines; all zero without lines.
    CRect GetContentBounds() const;
    // The stored text a thumbnail shows: the first three paragraphs cut after four characters
    // ("..." where more follow), and "..." on a fourth line when there are more paragraphs.
    static CString ThumbnailSummary(const CString& text);
    // lfHeight times the factor, truncated toward zero.
    void ScaleFont(double fFactor);

    // ---- calendar ----------------------------------------------------------------------------
    // Makes the text a month grid of the current local month with the flags.
    void InitCalendar(UINT nFlags);
    // Copies the program-wide calendar colours.
    void ResetCalendarColors();
    // The four calendar colours; black while the document is in colouring-book mode.
    COLORREF GetHolidayColor() const;
    COLORREF GetSaturdayColor() const;
    COLORREF GetDayColor() const;
    COLORREF GetMonthColor() const;
    void SetHolidayColor(COLORREF cr);
    void SetSaturdayColor(COLORREF cr);
    void SetDayColor(COLORREF cr);
    void SetMonthColor(COLORREF cr);
    // Rewrites a year label's stored text for its calendar year (labels without placeholders).
    void SetCalendarYear();
    // Rewrites a month label's stored text for its calendar month (labels without placeholders).
    void SetCalendarMonth();
    // Draws the whole month (role 9) in page units; nHighlightDay 1..31 marks a day in white on
    // its colour (the month preview), 0 none. Restores the context's font, colours and alignment.
    void DrawMonthGrid(CDC* pDC, CDtpView* pView, int nFlag, int nHighlightDay = 0);
    // The same with the lunar names and days off of an already filled month model.
    void DrawMonthGrid(CDC* pDC, CDtpView* pView, int nFlag, int nHighlightDay, const CLunarMonth& month);
    // The day (1..31) whose cell holds the unrotated page point, 0 outside the days.
    int HitTestDay(int x, int y) const;
    // The "[TBL]" section of a month grid, with the lunar names of the filled month model.
    void WriteMonthGridWebPrint(CFile* pFile, int dx, int dy, const CLunarMonth& month);
    // The month model of the grid's year and month, with its lunar names and days off.
    CLunarMonth MakeLunarMonth() const;
    // Colour of a day number (bNumber) or of a lunar name or unstyled planner text in day row
    // nRow and column nColumn under the Saturday mode; black in colouring-book mode.
    COLORREF GridDayColor(int nDay, int nRow, int nColumn, const CLunarMonth& month, bool bNumber,
                          int nSaturdayMode) const;
    // Paints the day background colours of the grid's day cells; returns the x where it stopped.
    int FillDayBackgrounds(CDC* pDC, const CRect& frame, int nRows, int nCellWidth, int nRowHeight, int nIgnored,
                           int nFirstColumn, int nDaysInMonth, int nDayRowsTop);
    // Bit d set when day d has a non-empty planner text.
    void UpdateDayTextMask();
    // Free one per-day array with everything it holds; the pointer becomes null.
    void FreeDayTexts();
    void FreeDayStyles();
    void FreeDayBackColors();
    void FreeDayNumberColors();
    // Per-day access; a day outside 0 to 31 raises the invalid-argument exception.
    CString& DayText(int nDay);
    TableCellStyle*& DayStyle(int nDay);
    COLORREF*& DayBackColor(int nDay);
    COLORREF*& DayNumberColor(int nDay);
    // Creates the four per-day arrays as needed: the two colour arrays with every day "none",
    // the text and style arrays empty.
    void CreateDayColorArrays();
    void CreateDayTextArrays();

    // ---- members, in declaration order -------------------------------------------------------
    WORD m_wRecordVersion = 5;
    std::vector<CLineRange> m_lines;   // the laid-out lines of the display text
    BYTE m_bFitFailed = 0;             // fit mode: the text cannot be shown at any size
    BOOL m_bKeepDrawing = TRUE;        // cleared by a line that overflows its width
    CString m_strText;                 // stored text; CR LF separates paragraphs
    CString m_strDisplay;              // display text built by Reformat
    LOGFONTW m_logFont{};              // lfHeight: points, negative
    COLORREF m_crText = 0;
    int m_nAlign = TEXT_HALIGN_JUSTIFY;   // TextHAlign
    int m_nVAlign = TEXT_VALIGN_DISTRIBUTE;  // TextVAlign
    int m_nCalendarRole = CAL_ROLE_NONE;  // CalendarRole
    BOOL m_bWordWrap = TRUE;           // 1 word wrap, 0 fit to box
    BOOL m_bFixed = FALSE;             // fixed in place (e-diary header texts)
    int m_nHeaderRole = DIARY_TEXT_NONE;  // DiaryTextRole
    WORD m_wYear = 1997;
    WORD m_wMonth = 5;
    WORD m_wCalendarFlags = 3;         // CalendarFlags
    SHORT m_nSelectedDay = 0;          // working value of the planner dialog; not stored
    SHORT m_nReserved = 0;             // stored and copied only
    CString* m_pDayTexts = nullptr;            // 32 entries or null
    TableCellStyle** m_pDayStyles = nullptr;   // 32 entries or null
    COLORREF** m_pDayBackColors = nullptr;     // 32 entries or null
    COLORREF** m_pDayNumberColors = nullptr;   // 32 entries or null
    CCalendarColors m_calendarColors;
    DWORD m_dwDayTextMask = 0;
    SHORT m_nWeekdayLabelStyle = 0;    // 0 one letter, 1 three capitals, 2 Chinese
    SHORT m_nGridStyle = 0;            // TableGridStyle
    int m_nInternalLeading = 0;        // tmInternalLeading of the font, set by Layout
    int m_nLunarTextHeight = 1;        // font heights last used by DrawMonthGrid (page units)
    int m_nMonthCaptionHeight = 1;
    int m_nDayNumberHeight = 1;

    BOOL m_bCellDrawing = FALSE;  // set on the scratch text a table draws its cells with; not stored

    // The web-print form of a rectangle: scaled for a card, offset by (dx, dy).
    CRect WebPrintPosition(const CRect& rect, int dx, int dy) const;

private:
    void InitDefaults();
};
