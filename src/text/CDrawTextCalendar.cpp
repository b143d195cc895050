// The calendar side of the text box: year and month formats, the display text built from the
// stored text (calendar placeholders or name-list fields), year and month labels following the
// calendar, and the day backgrounds of a planner grid.
#include "settings/PrintState.h"
#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "text/CDrawText.h"
#include "text/SexagenaryYearName.h"

#include <QDate>

#include <vector>

namespace {

// The index is the number itself, from 0 to 12. Years look up 0 to 10, one figure at a time, and
// months look up 1 to 12.
const char16_t* const kNumerals[13] = {u"○", u"一", u"二", u"三", u"四", u"五", u"六",
                                       u"七", u"八", u"九", u"十", u"十一", u"十二"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Each decimal digit as its Chinese numeral.
CString ChineseDigits(int v)
{
    // A minus sign is dropped and zeros are kept, so 2024 gives 二○二四 and -5 gives 五.
    const CString digits = CString::number(v);
    CString out;
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] >= u'0' && digits[i] <= u'9')
            out += CString(kNumerals[digits[i] - u'0']);
    return out;
}

// Replaces every occurrence of token, leftmost first, without searching inserted text again.
void ReplaceAll(CString& text, const CString& token, const CString& value)
{
    // An empty token takes up no text, so if Find matched it the loop would go on inserting value
    // without end.
    if (token.IsEmpty())
        return;
    int from = 0;
    for (;;) {
        const int at = text.Find(token, from);
        if (at < 0)
            return;
        text = text.Left(at) + value + text.Mid(at + token.GetLength());
        from = at + value.GetLength();
    }
}

bool IsLineBreakOrBlank(char16_t c) { return c == u'\r' || c == u'\n' || c == u' '; }

}  // namespace

// A year above 9999 gives nullopt and an unknown style gives an empty string; the callers here
// turn both into empty text with value_or.
std::optional<CString> FormatCalendarYear(int nYear, int nStyle)
{
    if (nYear > 9999)
        return std::nullopt;
    switch (nStyle) {
    case 0:
        return CString(CString::number(nYear));
    case 1:
        return ChineseDigits(nYear);
    case 2: {
        CString out;
        // The count has no year 0: 1912 gives 1, written 一, while 1911 gives 0 here and is counted
        // backwards as 1912 - 1911 = 1, written 前一.
        int v = nYear - 1911;
        if (v <= 0) {
            out += CString(u"前");
            v = 1912 - nYear;
        }
        // From 100 on the count is written digit by digit, below that as a number with 十: 113
        // gives 一一三, 94 gives 九十四, 90 gives 九十 and 11 gives 十一.
        if (v >= 100)
            out += ChineseDigits(v);
        else if (v <= 10)
            out += CString(kNumerals[v]);
        else if (v < 20)
            out += CString(u"十") + CString(kNumerals[v - 10]);
        else {
            out += CString(kNumerals[v / 10]) + CString(u"十");
            if (v % 10 != 0)
                out += CString(kNumerals[v % 10]);
        }
        return out;
    }
    case 3:
        return SexagenaryYearName(nYear);
    default:
        return CString();
    }
}

std::optional<CString> FormatCalendarMonth(int nMonth, int nStyle)
{
    // This check also keeps the lookups below in range. The English tables hold January at index
    // 0, while kNumerals holds month 1 at index 1.
    if (nMonth < 1 || nMonth > 12)
        return std::nullopt;
    switch (nStyle) {
    case 0:
        return CString(CString::number(nMonth));
    case 1:
        return CString(kShortMonths[nMonth - 1]);
    case 2:
        return CString(kMonthNames[nMonth - 1]);
    case 3:
        return CString(kNumerals[nMonth]);
    default:
        return CString();
    }
}

// Rebuilds m_strDisplay from m_strText and lays it out again; the stored text is never changed
// here. The result is TRUE only when a value of a name-list record was put in, so filled calendar
// placeholders alone still return FALSE. A CAL_ROLE_NEWBODY box returns before its lines are
// touched.
BOOL CDrawText::Reformat(CDC* pDC)
{
    if (m_nCalendarRole == CAL_ROLE_NEWBODY)
        return FALSE;
    // Layout appends to m_lines and leaves earlier lines alone, so without this the old lines
    // would stay beside the new ones.
    ClearLines();
    m_strDisplay = m_strText;
    if (m_strText.IsEmpty())
        return FALSE;
    BOOL bReplaced = FALSE;
    // A year or month box without any < falls through to the name-list branch below.
    const bool bPlaceholders = m_strDisplay.Find(u'<') >= 0;
    if (m_nCalendarRole == CAL_ROLE_NEWYEAR && bPlaceholders) {
        // The position of a token is the style number passed to FormatCalendarYear, so the order
        // must match its switch.
        const char* const tokens[4] = {"<#>", "<C>", "<M>", "<N>"};
        for (int style = 0; style < 4; ++style)
            ReplaceAll(m_strDisplay, CString(tokens[style]), FormatCalendarYear(m_wYear, style).value_or(CString()));
    } else if (m_nCalendarRole == CAL_ROLE_NEWMONTH && bPlaceholders) {
        // The order follows FormatCalendarMonth, where <C> is style 3, not 1 as for years. For
        // March the four give 3, MAR, March and 三.
        const char* const tokens[4] = {"<#>", "<j>", "<J>", "<C>"};
        for (int style = 0; style < 4; ++style)
            ReplaceAll(m_strDisplay, CString(tokens[style]), FormatCalendarMonth(m_wMonth, style).value_or(CString()));
    } else if (m_pDocument) {
        const NameList& list = m_pDocument->m_nameList;
        // A chosen row outside the list counts as no record: the fields are removed.
        int nRecord = -1;
        // g_nNameListRow counts within the chosen rows, and m_pChosenRows turns it into a row of
        // the list; both numbers are checked before use.
        if (g_nNameListRow >= 0 && g_nNameListRow < m_pDocument->m_nChosenRowCount && m_pDocument->m_pChosenRows) {
            const int row = m_pDocument->m_pChosenRows[g_nNameListRow];
            if (row >= 0 && row < list.GetRowCount())
                nRecord = row;
        }
        // Values are inserted as they are: no token is looked for in text a value brought in.
        struct Piece {
            CString text;
            bool inserted;
        };
        std::vector<Piece> pieces{{m_strDisplay, false}};
        // Columns are taken in order, so where two tokens overlap in the text the one of the
        // earlier column wins.
        for (size_t k = 0; k < list.m_columnTokens.size() && k < size_t(NameList::kTextColumns); ++k) {
            const CString& token = list.m_columnTokens[k];
            if (token.IsEmpty())
                continue;
            const CString value = nRecord >= 0 ? list.GetValue(nRecord, int(k)) : CString();
            std::vector<Piece> next;
            for (const Piece& piece : pieces) {
                if (piece.inserted) {
                    next.push_back(piece);
                    continue;
                }
                int from = 0;
                // Each match splits off the text before it, which may be empty and stays open to
                // later tokens, and then the value, which is closed to them.
                for (int at; (at = piece.text.Find(token, from)) >= 0; from = at + token.GetLength()) {
                    next.push_back({piece.text.Mid(from, at - from), false});
                    next.push_back({value, true});
                    if (nRecord >= 0)
                        bReplaced = TRUE;
                }
                next.push_back({piece.text.Mid(from), false});
            }
            pieces = std::move(next);
        }
        m_strDisplay.Empty();
        for (const Piece& piece : pieces)
            m_strDisplay += piece.text;
    }
    // Fitting scales the stored size: a size that is not negative could never be fitted and the
    // text would stay invisible, so fitting starts again from the default size.
    if (!m_bWordWrap && m_logFont.lfHeight >= 0)
        m_logFont.lfHeight = kDefaultFontHeight;
    Layout(pDC);
    return bReplaced;
}

// Rewrites the stored text itself for m_wYear, choosing the new form from the look of the old
// text.
void CDrawText::SetCalendarYear()
{
    CString& t = m_strText;
    // Text with a < is left for Reformat, which fills its placeholders from m_wYear each time.
    if (t.Find(u'<') >= 0)
        return;
    const CString Y = CString::number(m_wYear);
    // Line breaks and blanks sort below '9', so digits set apart, as in "2 0 2 3", still count as
    // digits. Empty text does too and ends up as the plain year.
    const bool bDigits = t.IsEmpty() || (t[0] >= u'0' && (t.GetLength() < 2 || t[1] <= u'9'));
    if (bDigits) {
        if (t.GetLength() == Y.GetLength()) {
            t = Y;
            return;
        }
        int n = 0;
        for (int i = 0; i < t.GetLength(); ++i)
            if (!IsLineBreakOrBlank(t[i]))
                ++n;
        if (n != Y.GetLength()) {
            t = Y;
            return;
        }
        // The new digits go over the old ones and the breaks stay: "2 0 2 3" becomes "2 0 2 4".
        // The count above equals the length of Y, so k cannot run past its end.
        int k = 0;
        for (int i = 0; i < t.GetLength(); ++i)
            if (!IsLineBreakOrBlank(t[i]))
                t.SetAt(i, Y[k++]);
        return;
    }
    // For other text the length alone picks the form. For 2024 the era form 中華民國一一三年 has 8
    // characters, so the next call finds 5 to 9 and keeps it; from 10 on the 農曆 part is added as
    // well.
    const int len = t.GetLength();
    if (len <= 3) {
        t = Y;
    } else if (len == 4) {
        t = FormatCalendarYear(m_wYear, 1).value_or(CString());
    } else {
        CString era = CString(u"中華民國") + FormatCalendarYear(m_wYear, 2).value_or(CString()) + CString(u"年");
        if (len >= 10)
            era += CString(u"農曆") + FormatCalendarYear(m_wYear, 3).value_or(CString()) + CString(u"年");
        t = era;
    }
}

void CDrawText::SetCalendarMonth()
{
    CString& t = m_strText;
    if (t.Find(u'<') >= 0)
        return;
    // A month label keeps its written form: a Chinese numeral with 月 (on two lines when it was),
    // digits (with the English name when it had one), else the English name (one letter per line
    // when it was written vertically).
    const CString english = FormatCalendarMonth(m_wMonth, 2).value_or(CString());
    // Both names are empty for a month outside 1 to 12; a numeral label then shrinks to 月, an
    // English one to nothing.
    const CString chinese = FormatCalendarMonth(m_wMonth, 3).value_or(CString());
    auto isBreakAt = [&t](int i) { return t.GetLength() > i + 1 && t[i] == u'\r' && t[i + 1] == u'\n'; };
    // Comparing first characters is enough, since 十一 and 十二 begin with 十.
    auto isNumeral = [](char16_t c) {
        for (const char16_t* p : kNumerals)
            if (p[0] == c)
                return true;
        return false;
    };
    if (!t.IsEmpty() && isNumeral(t[0]) && t.Find(u'月') >= 0) {
        const int at = t.Find(u'月');
        // In "三\r\n月" the 月 is at 3 with a line feed before it, so the break is kept; in "十一月" it
        // follows 一 directly.
        const bool bTwoLines = at >= 2 && t[at - 1] == u'\n';
        t = chinese + (bTwoLines ? CString("\r\n") : CString()) + CString(u"月");
        return;
    }
    if (!t.IsEmpty() && t[0] >= u'0' && t[0] <= u'9') {
        // A bare number has at most two digits, so a longer text such as "3 March" must carry the
        // name.
        const bool bWithName = t.GetLength() > 3;
        t = CString::number(m_wMonth);
        if (bWithName)
            t += CString(" ") + english;
        return;
    }
    if (isBreakAt(1)) {
        CString vertical;
        for (int i = 0; i < english.GetLength(); ++i) {
            if (i > 0)
                vertical += CString("\r\n");
            vertical += CString(QChar(english[i]));
        }
        t = vertical;
        return;
    }
    t = english;
}

// Paints the cells of days that have a colour, turned with the box, and returns the x just right
// of the last day's column, or the frame's left edge when nothing was walked.
int CDrawText::FillDayBackgrounds(CDC* pDC, const CRect& frame, int nRows, int nCellWidth, int nRowHeight, int,
                                  int nFirstColumn, int nDaysInMonth, int nDayRowsTop)
{
    int x = frame.left;
    if (!pDC)
        return x;
    const CPoint center = m_ptCenter;
    const bool bColoring = IsColoringMode();
    // Without the null pen, Polygon would draw an outline around each cell.
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    int nDay = 1;
    for (int r = 0; r < nRows && nDay <= nDaysInMonth; ++r) {
        const int y = nDayRowsTop + r * nRowHeight;
        int col = r == 0 ? nFirstColumn : 0;
        if (col >= 7)
            continue;
        x = frame.left + col * nCellWidth;
        while (nDay <= nDaysInMonth && col < 7) {
            // The outer columns follow the frame instead of the column width, one unit inside it.
            // With a width of 703 and columns of 100, the last cell ends at 702 rather than 700,
            // so the rest of the division is not left bare.
            CRect cell(x, y, x + nCellWidth, nDayRowsTop + (r + 1) * nRowHeight);
            if (col == 6)
                cell.right = frame.right - 1;
            if (col == 0)
                cell.left = frame.left + 1;
            const COLORREF* pColor = m_pDayBackColors && nDay < kDayArraySize ? m_pDayBackColors[nDay] : nullptr;
            if (pColor && *pColor != kNoDayColor) {
                CBrush brush;
                brush.CreateSolidBrush(bColoring ? RGB(255, 255, 255) : *pColor);
                CBrush* pOldBrush = pDC->SelectObject(&brush);
                POINT pts[4] = {{cell.left, cell.top}, {cell.right, cell.top}, {cell.right, cell.bottom},
                                {cell.left, cell.bottom}};
                RotatePoints(pts, 4, center, m_nAngle);
                pDC->Polygon(pts, 4);
                // The brush ends with this block and must be out of the context before it is
                // deleted.
                pDC->SelectObject(pOldBrush);
            }
            ++nDay;
            ++col;
            x += nCellWidth;
        }
    }
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    return x;
}
