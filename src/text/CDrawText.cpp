/*
 * Draws, stores, copies and exports a text box that can also serve as a calendar's month grid. The
 * calendar role picks the path: the grid role hands Draw and WriteWebPrint over to the month-grid
 * routines, while other texts are drawn and exported from the ranges in m_lines, so these must be
 * laid out first, as DrawInRect does with Reformat on its copy. Texts, styles and colours per day
 * sit in separate heap arrays owned by the object; days count from 1, and an array may be null
 * until it is created. The day text mask is derived from the texts and tells the stream reader
 * which days follow.
 */
#include "text/CDrawText.h"

#include "settings/CurrentDocumentKind.h"
#include "text/DefaultCalendarColors.h"
#include "document/CDrawGroup.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CInvalidArgException.h"
#include "document/TextConversion.h"
#include "document/WebPrintValues.h"
#include "framework/file/CFile.h"
#include "text/LogFontConversion.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CDrawText, CGraphObj, 0)

namespace {

constexpr int kNoFill = 1;
// The mark an empty text box shows in its centre.
constexpr UINT kPlaceholderBitmap = 162;

// Follows the order of the stream: colour, vertical before horizontal alignment, font. Files below
// version 0x200 hold the alignments as 16-bit values, so they go through shorts; reading them at
// the width of the fields would shift everything after them.
void ReadStyle(CArchive& ar, WORD wVersion, TableCellStyle* pStyle)
{
    unsigned cr = 0;
    ar >> cr;
    pStyle->crText = cr;
    if (wVersion < 0x200) {
        short v = 0, h = 0;
        ar >> v >> h;
        pStyle->nVAlign = v;
        pStyle->nHAlign = h;
    } else {
        ar >> pStyle->nVAlign >> pStyle->nHAlign;
    }
    ReadLogFontRecord(ar, wVersion, &pStyle->logFont);
}

// Entry 0 stays null because days count from 1; each day gets its own heap colour, set to the "no
// colour" value. FreeColorArray is the counterpart that releases both levels.
COLORREF** NewColorArray()
{
    auto** p = new COLORREF*[kDayArraySize]();
    for (int d = 1; d < kDayArraySize; ++d)
        p[d] = new COLORREF(kNoDayColor);
    return p;
}

// A deep copy, so that both objects can free their arrays independently. A null day entry in the
// source becomes a real entry holding kNoDayColor, so the copy has no null days.
COLORREF** CopyColorArray(COLORREF* const* pFrom)
{
    auto** p = new COLORREF*[kDayArraySize]();
    for (int d = 1; d < kDayArraySize; ++d)
        p[d] = new COLORREF(pFrom[d] ? *pFrom[d] : kNoDayColor);
    return p;
}

// Takes the pointer by reference to null the caller's member, which lets the Create functions
// build a new array later and makes a second call do nothing. Entry 0 is null, and deleting null
// has no effect.
void FreeColorArray(COLORREF**& p)
{
    if (!p)
        return;
    for (int d = 0; d < kDayArraySize; ++d)
        delete p[d];
    delete[] p;
    p = nullptr;
}

// Index 0 passes although no day uses it: the check guards the array bounds, not the calendar.
void CheckDay(int nDay)
{
    if (nDay < 0 || nDay >= kDayArraySize)
        throw CInvalidArgException();
}

}  // namespace

// ---- construction --------------------------------------------------------------------------------

CDrawText::CDrawText() { InitDefaults(); }

CDrawText::CDrawText(const CRect& position) : CGraphObj(position) { InitDefaults(); }

// A null position gives an empty rectangle. The calendar flags count only with bMonthGrid set;
// otherwise they are ignored and the object stays a plain text.
CDrawText::CDrawText(const CRect* pPosition, BOOL bMonthGrid, UINT nCalendarFlags)
    : CGraphObj(pPosition ? *pPosition : CRect())
{
    InitDefaults();
    if (bMonthGrid)
        InitCalendar(nCalendarFlags);
}

// Creates the two colour arrays but not the day texts and styles: until CreateDayTextArrays runs,
// DayText and DayStyle throw.
void CDrawText::InitDefaults()
{
    m_fill.nKind = kNoFill;
    m_logFont = LOGFONTW{};
    m_logFont.lfHeight = kDefaultFontHeight;
    CFont::SetFaceName(m_logFont, QStringLiteral("Arial"));
    ResetCalendarColors();
    CreateDayColorArrays();
}

CDrawText::~CDrawText()
{
    ClearLines();
    FreeDayTexts();
    FreeDayStyles();
    FreeDayBackColors();
    FreeDayNumberColors();
}

// ---- per-day arrays ------------------------------------------------------------------------------

void CDrawText::CreateDayColorArrays()
{
    // An existing array is kept with its colours, so the call can be repeated at no loss.
    if (!m_pDayBackColors)
        m_pDayBackColors = NewColorArray();
    if (!m_pDayNumberColors)
        m_pDayNumberColors = NewColorArray();
}

// Texts start empty and style pointers null, and each array is created only if it is the missing
// one. A day may therefore have a text but no style record, which readers of m_pDayStyles have to
// allow for.
void CDrawText::CreateDayTextArrays()
{
    if (!m_pDayTexts)
        m_pDayTexts = new CString[kDayArraySize];
    if (!m_pDayStyles)
        m_pDayStyles = new TableCellStyle*[kDayArraySize]();
}

void CDrawText::FreeDayTexts()
{
    delete[] m_pDayTexts;
    m_pDayTexts = nullptr;
}

// The records belong to the array, so they are deleted before the pointers to them are.
void CDrawText::FreeDayStyles()
{
    if (!m_pDayStyles)
        return;
    for (int d = 0; d < kDayArraySize; ++d)
        delete m_pDayStyles[d];
    delete[] m_pDayStyles;
    m_pDayStyles = nullptr;
}

void CDrawText::FreeDayBackColors() { FreeColorArray(m_pDayBackColors); }
void CDrawText::FreeDayNumberColors() { FreeColorArray(m_pDayNumberColors); }

// Throws for a day outside the array and also when the array has not been created, so call
// CreateDayTextArrays before using it on a new object.
CString& CDrawText::DayText(int nDay)
{
    CheckDay(nDay);
    if (!m_pDayTexts)
        throw CInvalidArgException();
    return m_pDayTexts[nDay];
}

// Returns the slot itself, so a caller can put in a new record. The array then owns it and deletes
// it in FreeDayStyles; a record that is replaced must be deleted by the caller. The slot may hold
// null.
TableCellStyle*& CDrawText::DayStyle(int nDay)
{
    CheckDay(nDay);
    if (!m_pDayStyles)
        throw CInvalidArgException();
    return m_pDayStyles[nDay];
}

COLORREF*& CDrawText::DayBackColor(int nDay)
{
    CheckDay(nDay);
    if (!m_pDayBackColors)
        throw CInvalidArgException();
    return m_pDayBackColors[nDay];
}

COLORREF*& CDrawText::DayNumberColor(int nDay)
{
    CheckDay(nDay);
    if (!m_pDayNumberColors)
        throw CInvalidArgException();
    return m_pDayNumberColors[nDay];
}

// Bit d stands for day d and bit 0 is never set. Texts on days 1 and 5 give 2 + 32 = 34. The mask
// does not follow edits of the texts by itself, so it is rebuilt before it is stored.
void CDrawText::UpdateDayTextMask()
{
    m_dwDayTextMask = 0;
    if (!m_pDayTexts)
        return;
    for (int d = 1; d < kDayArraySize; ++d)
        if (!m_pDayTexts[d].IsEmpty())
            m_dwDayTextMask |= DWORD(1) << d;
}

// ---- calendar colours ----------------------------------------------------------------------------

void CDrawText::ResetCalendarColors() { m_calendarColors = g_defaultCalendarColors; }

// In colouring mode the four getters report black (0) while the stored colours stay as they are,
// so they show again once the mode is off.
COLORREF CDrawText::GetHolidayColor() const { return IsColoringMode() ? 0 : m_calendarColors.GetHolidayColor(); }
COLORREF CDrawText::GetSaturdayColor() const { return IsColoringMode() ? 0 : m_calendarColors.GetSaturdayColor(); }
COLORREF CDrawText::GetDayColor() const { return IsColoringMode() ? 0 : m_calendarColors.GetDayColor(); }
COLORREF CDrawText::GetMonthColor() const { return IsColoringMode() ? 0 : m_calendarColors.GetMonthColor(); }
void CDrawText::SetHolidayColor(COLORREF cr) { m_calendarColors.SetHolidayColor(cr); }
void CDrawText::SetSaturdayColor(COLORREF cr) { m_calendarColors.SetSaturdayColor(cr); }
void CDrawText::SetDayColor(COLORREF cr) { m_calendarColors.SetDayColor(cr); }
void CDrawText::SetMonthColor(COLORREF cr) { m_calendarColors.m_crMonth = cr; }

// Starts at the current month of the system clock. The flags are stored in 16 bits, so higher bits
// are dropped. A planner also gets a solid border pen and grid style 1.
void CDrawText::InitCalendar(UINT nFlags)
{
    const QDate today = QDate::currentDate();
    m_nCalendarRole = CAL_ROLE_NEWBODY;
    m_wYear = WORD(today.year());
    m_wMonth = WORD(today.month());
    m_wCalendarFlags = WORD(nFlags);
    m_nAlign = TEXT_HALIGN_CENTER;
    m_nVAlign = TEXT_VALIGN_MIDDLE;
    if (nFlags & CAL_FLAG_PLANNER) {
        m_border.pen.lopnStyle = 0;
        m_nGridStyle = 1;
    }
}

// ---- stream record -------------------------------------------------------------------------------

void CDrawText::Serialize(CArchive& ar)
{
    // The base part comes first in the stream. Everything below must keep the same order and
    // widths in the storing and the loading half.
    CGraphObj::Serialize(ar);
    const CDtpDocument* pDoc = dynamic_cast<const CDtpDocument*>(ar.m_pDocument);
    // An archive without a document of its own falls back on the object's document; with neither,
    // the save level is 0.
    if (!pDoc)
        pDoc = m_pDocument;
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;
    // The e-diary's own fields; never on the clipboard, which any kind of document reads.
    const bool bDiary = pDoc && pDoc->m_nDocKind == 13 && !IsClipboardRecord(ar);

    if (ar.IsStoring()) {
        const bool bCalendar = m_nCalendarRole >= CAL_ROLE_NEWYEAR && m_nCalendarRole <= CAL_ROLE_NEWBODY;
        // Only calendar roles store the newer record. A plain text writes version 1, which ends
        // after the word wrap flag, so day texts and day colours it may hold are not saved.
        const WORD wRecord = bCalendar ? m_wRecordVersion : WORD(1);
        ar << wRecord;
        SerializeDocString(ar, nLevel, m_strText);
        // Level 0 writes the wide font structure as it lies in memory; higher levels convert it to
        // the narrow one, as older formats expect, and the two differ in size.
        if (nLevel <= 0) {
            ar.Write(&m_logFont, sizeof m_logFont);
        } else {
            LOGFONTA narrow{};
            LogFontWToA(&m_logFont, &narrow);
            ar.Write(&narrow, sizeof narrow);
        }
        ar << unsigned(m_crText) << short(m_nAlign) << short(m_nVAlign) << short(m_nCalendarRole)
           << short(m_bWordWrap);
        if (wRecord >= 2) {
            ar << m_wYear << m_wMonth << m_wCalendarFlags;
            ar << unsigned(m_calendarColors.m_crHoliday) << unsigned(m_calendarColors.m_crSaturday)
               << unsigned(m_calendarColors.m_crDay) << unsigned(m_calendarColors.m_crMonth);
            ar << m_nReserved << m_nWeekdayLabelStyle << m_nGridStyle;
            // Must run before the mask is written: the reader takes one text and one style for
            // each set bit, so a stale mask would put it out of step with the stream. A style on a
            // day without text is not stored.
            UpdateDayTextMask();
            ar << unsigned(m_dwDayTextMask) << short(0);
            for (int d = 1; d < kDayArraySize; ++d) {
                if (!(m_dwDayTextMask & (DWORD(1) << d)))
                    continue;
                SerializeDocString(ar, nLevel, m_pDayTexts[d]);
                // Each marked day needs a style in the stream, so a missing record is written as a
                // default one.
                const TableCellStyle style = m_pDayStyles && m_pDayStyles[d] ? *m_pDayStyles[d] : TableCellStyle{};
                if (nLevel <= 0)
                    ar.Write(&style, sizeof style);
                else
                    WriteTableCellStyle(ar, style, true);
            }
        }
        if (wRecord >= 5) {
            // Two presence flags, then the arrays that exist: number colours before background
            // colours, days from 1 on, entry 0 left out. Loading goes through them in the same
            // order.
            ar << unsigned(m_pDayNumberColors ? 1 : 0) << unsigned(m_pDayBackColors ? 1 : 0);
            for (COLORREF** pArray : {m_pDayNumberColors, m_pDayBackColors}) {
                if (!pArray)
                    continue;
                for (int d = 1; d < kDayArraySize; ++d)
                    ar << unsigned(pArray[d] ? *pArray[d] : kNoDayColor);
            }
        }
        if (bDiary)
            ar << unsigned(m_bFixed) << m_nHeaderRole;
        return;
    }

    // Without a document the data is read as file version 0x901.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);
    WORD wRecord = 0;
    ar >> wRecord;
    m_strText = SerializeDocString(ar, nLevel, CString());
    ReadLogFontRecord(ar, wVersion, &m_logFont);
    unsigned cr = 0;
    // The 16-bit fields widen without their sign.
    WORD nHAlign = 0, nVAlign = 0, nRole = 0;
    ar >> cr >> nHAlign >> nVAlign >> nRole;
    m_crText = cr;
    m_nAlign = nHAlign;
    m_nVAlign = nVAlign;
    m_nCalendarRole = nRole;
    // Record version 0 has no word wrap field; the object then keeps the value it had.
    if (wRecord >= 1) {
        WORD nWrap = 0;
        ar >> nWrap;
        m_bWordWrap = nWrap;
    }
    // Old day data goes first, so a record that brings none leaves the object without any.
    FreeDayTexts();
    FreeDayStyles();
    m_dwDayTextMask = 0;
    if (wRecord >= 2) {
        ar >> m_wYear >> m_wMonth >> m_wCalendarFlags;
        unsigned c[4] = {};
        ar >> c[0] >> c[1] >> c[2] >> c[3];
        m_calendarColors.m_crHoliday = c[0];
        m_calendarColors.m_crSaturday = c[1];
        m_calendarColors.m_crDay = c[2];
        m_calendarColors.m_crMonth = c[3];
        ar >> m_nReserved >> m_nWeekdayLabelStyle >> m_nGridStyle;
        unsigned mask = 0;
        short nZero = 0;
        ar >> mask >> nZero;
        m_dwDayTextMask = mask;
        // An empty mask leaves both arrays null, which the code elsewhere treats as no day texts.
        if (mask != 0) {
            CreateDayTextArrays();
            for (int d = 1; d < kDayArraySize; ++d) {
                if (!(mask & (DWORD(1) << d)))
                    continue;
                m_pDayTexts[d] = SerializeDocString(ar, nLevel, CString());
                auto* pStyle = new TableCellStyle;
                // Put into the array before it is filled: if reading throws on a short stream, the
                // record already has an owner and is freed with the others.
                m_pDayStyles[d] = pStyle;
                ReadStyle(ar, wVersion, pStyle);
            }
        }
    } else {
        // Records below version 2 carry no calendar fields, so fixed values are set rather than
        // leaving those of an earlier use. The colours become black in a document in colouring
        // mode, else the defaults.
        m_wYear = 1997;
        m_wMonth = 5;
        m_wCalendarFlags = 3;
        m_nReserved = m_nWeekdayLabelStyle = m_nGridStyle = 0;
        const bool bColoring = m_pDocument && m_pDocument->m_bColoringMode;
        m_calendarColors.m_crHoliday = bColoring ? 0 : g_defaultCalendarColors.m_crHoliday;
        m_calendarColors.m_crSaturday = bColoring ? 0 : g_defaultCalendarColors.m_crSaturday;
        m_calendarColors.m_crDay = bColoring ? 0 : g_defaultCalendarColors.m_crDay;
        m_calendarColors.m_crMonth = bColoring ? 0 : g_defaultCalendarColors.m_crMonth;
    }
    if (wRecord >= 5) {
        unsigned bNumbers = 0, bBacks = 0;
        ar >> bNumbers >> bBacks;
        for (auto [present, ppArray] : {std::pair{bNumbers, &m_pDayNumberColors}, std::pair{bBacks, &m_pDayBackColors}}) {
            if (!present)
                continue;
            // The constructor has already made colour arrays, so the old one is freed before it is
            // replaced. The new one starts with null entries and can be freed even if reading
            // stops halfway. Without a presence flag the existing array stays.
            FreeColorArray(*ppArray);
            *ppArray = new COLORREF*[kDayArraySize]();
            for (int d = 1; d < kDayArraySize; ++d) {
                unsigned v = 0;
                ar >> v;
                (*ppArray)[d] = new COLORREF(v);
            }
        }
    }
    // Storing writes these fields for any diary, but files below version 0x600 do not have them,
    // so the loading side also checks the version.
    if (bDiary && wVersion >= 0x600) {
        unsigned nFixed = 0;
        int nDiaryRole = 0;
        ar >> nFixed >> nDiaryRole;
        m_bFixed = nFixed;
        m_nHeaderRole = nDiaryRole;
    }
}

// ---- copying -------------------------------------------------------------------------------------

void CDrawText::CopyFrom(CDtpObj* pOther)
{
    auto* pText = dynamic_cast<CDrawText*>(pOther);
    // Another kind of object gives only its base part. Copying onto itself has to stop here too,
    // since the code below frees this object's day arrays before it reads those of the source.
    if (!pText || pText == this) {
        CGraphObj::CopyFrom(pOther);
        return;
    }
    CGraphObj::CopyFrom(pOther);
    // The turning centre is set to the middle of this object's box, not taken from the source;
    // Clone puts the source's centre back afterwards.
    m_ptCenter = RectCenter(m_position);
    m_strText = pText->m_strText;
    m_crText = pText->m_crText;
    m_logFont = pText->m_logFont;
    m_nAlign = pText->m_nAlign;
    m_nVAlign = pText->m_nVAlign;
    m_nCalendarRole = pText->m_nCalendarRole;
    m_bWordWrap = pText->m_bWordWrap;
    m_wYear = pText->m_wYear;
    m_wMonth = pText->m_wMonth;
    m_wCalendarFlags = pText->m_wCalendarFlags;
    m_calendarColors = pText->m_calendarColors;
    m_nReserved = pText->m_nReserved;
    m_nWeekdayLabelStyle = pText->m_nWeekdayLabelStyle;
    m_nGridStyle = pText->m_nGridStyle;
    m_bFixed = pText->m_bFixed;
    m_nHeaderRole = pText->m_nHeaderRole;

    FreeDayTexts();
    FreeDayStyles();
    FreeDayBackColors();
    FreeDayNumberColors();
    // An array the source lacks stays null here as well, so DayNumberColor and DayBackColor throw
    // on the copy until CreateDayColorArrays is called.
    if (pText->m_pDayNumberColors)
        m_pDayNumberColors = CopyColorArray(pText->m_pDayNumberColors);
    if (pText->m_pDayBackColors)
        m_pDayBackColors = CopyColorArray(pText->m_pDayBackColors);
    if (pText->m_pDayTexts) {
        CreateDayTextArrays();
        for (int d = 1; d < kDayArraySize; ++d) {
            // Only days with text are copied. A style on an empty day is dropped, which matches
            // what Serialize stores.
            if (pText->m_pDayTexts[d].IsEmpty())
                continue;
            m_pDayTexts[d] = pText->m_pDayTexts[d];
            const TableCellStyle* pStyle = pText->m_pDayStyles ? pText->m_pDayStyles[d] : nullptr;
            m_pDayStyles[d] = new TableCellStyle(pStyle ? *pStyle : TableCellStyle{});
        }
    }
}

CDtpObj* CDrawText::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawText(m_position);
    pClone->CopyFrom(this);
    // CopyFrom has just set the centre to the middle of the box; an object whose centre lies
    // elsewhere would turn about the wrong point without this.
    pClone->m_ptCenter = m_ptCenter;
    pClone->m_pDocument = m_pDocument;
    // A page refers to its diary title and date through pointers of its own, so these must be set
    // to the clones. Without a page the clone stands alone, as for thumbnails.
    if (pPage) {
        if (m_nHeaderRole == DIARY_TEXT_TITLE)
            pPage->m_pHeaderText2 = pClone;
        else if (m_nHeaderRole == DIARY_TEXT_DATE)
            pPage->m_pHeaderText1 = pClone;
    }
    return FinishClone(pClone, pPage);
}

// ---- the rest ------------------------------------------------------------------------------------

void CDrawText::ScaleFont(double fFactor)
{
    // The sign, which marks a character height, survives, and the fraction is cut: -25 times 0.5
    // gives -12. A result that is not finite or reaches a million leaves the font unchanged, which
    // also keeps the cast to LONG in range.
    const double h = double(m_logFont.lfHeight) * fFactor;
    if (std::isfinite(h) && std::fabs(h) < 1e6)
        m_logFont.lfHeight = LONG(h);
}

void CDrawText::Refresh(CDtpView* pView, BOOL bCommit)
{
    if (bCommit)
        CommitTrackRect();
    CGraphObj::Refresh(pView, bCommit);
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawText::Draw(CDC* pDC, CDtpView* pView, int nFlag)
{
    if (!pDC)
        return;
    // The grid draws itself, so neither the empty-text test nor the line loop below applies to it.
    if (m_nCalendarRole == CAL_ROLE_NEWBODY) {
        DrawMonthGrid(pDC, pView, nFlag);
        return;
    }
    // An empty date text or diary header is not treated as an empty box: it goes on to the normal
    // drawing and never shows the placeholder.
    if (m_strText.IsEmpty() && m_nCalendarRole != CAL_ROLE_DATE && m_nHeaderRole == DIARY_TEXT_NONE) {
        // The editing placeholder shows on the screen only: not on paper, not in an export.
        if (!pDC->IsPrinting() && !(m_pDocument && m_pDocument->m_nExportFlag != 0))
            DrawPlaceholder(pDC);
        return;
    }
    // With wrapping off, a text marked as not fitting is left out altogether, and so is the base
    // drawing of the box.
    if (!m_bWordWrap && m_bFitFailed)
        return;
    CGraphObj::Draw(pDC, pView, nFlag);

    LOGFONTW lf = m_logFont;
    // Scales points to page units, 72 to 100, rounding to nearest: -72 becomes -100 and -12
    // becomes -17. The escapement below counts tenths of a degree, so 30 degrees become 300.
    lf.lfHeight = MulDiv(m_logFont.lfHeight, 100, 72);
    lf.lfEscapement = m_nAngle * 10;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&font);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(IsColoringMode() ? 0 : m_crText);
    const UINT nOldAlign = pDC->GetTextAlign();

    // Set again for each drawing, and the loop ends as soon as it is found cleared.
    // GetContentBounds reads it later to decide whether the boxes of all lines count.
    m_bKeepDrawing = TRUE;
    for (CLineRange& line : m_lines) {
        if (!m_bKeepDrawing)
            break;
        line.Draw(pDC);
    }

    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    // The font is a local object and must be out of the device context before it is destroyed.
    pDC->SelectObject(pOldFont);
}

void CDrawText::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }

void CDrawText::DrawPlaceholder(CDC* pDC)
{
    if (!pDC)
        return;
    CGraphObj::DrawPlaceholder(pDC);
    const QImage picture = BitmapResources::Lookup(kPlaceholderBitmap);
    if (picture.isNull())
        return;
    POINT c = m_ptCenter;
    // The centre is converted while the page mapping still holds. After that, MM_TEXT with zero
    // origins makes logical units equal device pixels, so the picture keeps its pixel size at any
    // zoom. A picture 32 pixels wide centred on 200 starts at 184.
    pDC->LPtoDP(&c, 1);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CBitmap bitmap;
    bitmap.CreateFromImage(picture);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    pDC->BitBlt(c.x - picture.width() / 2, c.y - picture.height() / 2, picture.width(), picture.height(), &memDC, 0, 0,
                SRCCOPY);
    memDC.SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

// Shortens the text to three paragraphs of four characters. Paragraphs "Monday", "Tue", "Friday"
// and "Sat" give "Mond...", "Tue", "Frid..." and a last line "...".
CString CDrawText::ThumbnailSummary(const CString& text)
{
    const CString crlf("\r\n");
    CString summary;
    int from = 0;
    for (int n = 0;; ++n) {
        const int end = text.Find(crlf, from);
        // Reached only if a line break followed the third paragraph, so there is more text, if
        // perhaps an empty paragraph, and a single "..." stands for it.
        if (n == 3) {
            summary += crlf + CString("...");
            break;
        }
        const CString paragraph = end < 0 ? text.Mid(from) : text.Mid(from, end - from);
        if (n > 0)
            summary += crlf;
        summary += paragraph.Left(4);
        if (paragraph.GetLength() > 4)
            summary += CString("...");
        if (end < 0)
            break;
        from = end + 2;
    }
    return summary;
}

void CDrawText::DrawInRect(CDC* pDC, const CRect& rect, BOOL bInset)
{
    if (!pDC)
        return;
    // All changes below are made on a copy, so the object keeps its text, font and position. The
    // copy is upright and starts from a height of 72 points, whatever the original uses.
    std::unique_ptr<CDrawText> pCopy(static_cast<CDrawText*>(Clone(nullptr)));
    pCopy->m_pDocument = m_pDocument;
    pCopy->m_nAngle = 0;
    pCopy->m_nVAlign = TEXT_VALIGN_MIDDLE;
    pCopy->m_logFont.lfHeight = -72;
    CDrawGroup::FitIntoRect(pCopy.get(), rect);
    CRect target = rect;
    target.NormalizeRect();
    if (bInset)
        target.DeflateRect(1, 1);
    else
        target.InflateRect(1, 1);
    // The fitted box is replaced by the full target, one unit smaller or larger than rect on each
    // side, and the centre must follow it.
    pCopy->m_position = target;
    pCopy->m_ptCenter = RectCenter(target);
    // An inset can use up a small box: a width of 3 becomes 1 and nothing is drawn.
    if (target.Width() < 2 || target.Height() < 2)
        return;
    pCopy->m_bWordWrap = FALSE;
    pCopy->m_strText = ThumbnailSummary(m_strText);
    // Comes after the box, wrapping and text are set, since the layout depends on them, and before
    // Draw, which goes through the finished lines.
    pCopy->Reformat(pDC);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRect clip = target;
    clip.InflateRect(1, 1);
    // Clips one unit outside the target. RestoreDC takes back both the clipping and the mapping
    // mode.
    pDC->IntersectClipRect(&clip);
    pCopy->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// Trims the internal leading from the boxes of the drawn lines. With leading 3, left 50, top 100,
// right 200 and bottom 160 the result is 53, 103, 198, 156. Without lines it is empty.
CRect CDrawText::GetContentBounds() const
{
    if (m_lines.empty())
        return CRect(0, 0, 0, 0);
    const RECT& first = m_lines.front().m_rectDrawn;
    const RECT& last = m_lines.back().m_rectDrawn;
    const int lead = m_nInternalLeading;
    const int top = first.top + lead;
    const int bottom = last.bottom - lead - 1;
    int left = first.left, right = last.right;
    // If drawing was cut short, left comes from the first line and right from the last; otherwise
    // the widest extent of all lines is used.
    if (m_bKeepDrawing) {
        for (const CLineRange& line : m_lines) {
            left = std::min<int>(left, line.m_rectDrawn.left);
            right = std::max<int>(right, line.m_rectDrawn.right);
        }
    }
    return CRect(left + lead, top, right - lead + 1, bottom);
}

void CDrawText::RotateBy(CPoint center, int nAngle)
{
    // One correction by 360 in each direction: 350 plus 20 gives 10, and 10 minus 30 gives 340.
    // The sum must therefore lie between -360 and 720. Exactly 360 is kept as it is.
    int a = m_nAngle + nAngle;
    if (a > 360)
        a -= 360;
    if (a < 0)
        a += 360;
    m_nAngle = a;
    // Turning about its own centre changes only the angle; the box is stored unturned and stays in
    // place.
    if (center == m_ptCenter)
        return;
    POINT c = m_ptCenter;
    // About another point the object's centre travels round it, and the box is shifted by the same
    // distance, not turned. The old box is kept in m_rectTracking, and the line boxes move along
    // so the layout still matches.
    RotatePoints(&c, 1, center, nAngle);
    const int dx = c.x - m_ptCenter.x, dy = c.y - m_ptCenter.y;
    m_ptCenter = c;
    m_rectTracking = m_position;
    m_position.OffsetRect(dx, dy);
    for (CLineRange& line : m_lines) {
        line.m_rect.left += dx;
        line.m_rect.right += dx;
        line.m_rect.top += dy;
        line.m_rect.bottom += dy;
    }
}

// The box of rect's corners turned by nAngle about center.
static CRect TurnedBounds(const CRect& rect, CPoint center, int nAngle)
{
    POINT c[4];
    RectToPoints(rect, c, 4);
    RotatePoints(c, 4, center, nAngle);
    return PointsBounds(c, 4);
}

// Returns 0 if nothing was found and 2 otherwise. Both checks run, so one text can add two issues
// for the page: one for the cut margin and one for the font. A month grid without text, or an
// object without a document, is not checked.
int CDrawText::PreflightCheck(int nPage)
{
    if (m_nCalendarRole == CAL_ROLE_NEWBODY && m_strText.IsEmpty())
        return 0;
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return 0;
    CRect r1 = m_position, r2 = GetContentBounds();
    // The margin test needs upright boxes, so for a turned text both the box and its content are
    // replaced by the bounds of their turned corners.
    if (m_nAngle != 0) {
        const CPoint center = RectCenter(m_position);
        r1 = TurnedBounds(r1, center, m_nAngle);
        r2 = TurnedBounds(r2, center, m_nAngle);
    }
    int nResult = 0;
    if (!pDoc->IsInsideCutMargin(r1, r2, nPage)) {
        pDoc->AddWebPrintIssue(nPage, this, kCutLineMessage);
        nResult = 2;
    }
    if (!pDoc->IsWebPrintFont(m_logFont)) {
        pDoc->AddWebPrintIssue(nPage, this, kWebPrintFontMessage);
        pDoc->m_bWebPrintFontsOk = FALSE;
        return 2;
    }
    return nResult;
}

CRect CDrawText::WebPrintPosition(const CRect& rect, int dx, int dy) const { return WebPrintRect(this, rect, dx, dy); }

void CDrawText::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    if (!pFile)
        return;
    if (m_nCalendarRole == CAL_ROLE_NEWBODY) {
        WriteMonthGridWebPrint(pFile, dx, dy, MakeLunarMonth());
        return;
    }
    char line[160];
    WriteWebPrintLine(pFile, "[TXT]");
    // The count announces how many CHA lines follow, so the loop writes one for each range, even
    // an empty one.
    std::snprintf(line, sizeof line, "LCT=%d", int(m_lines.size()));
    WriteWebPrintLine(pFile, line);
    for (const CLineRange& range : m_lines) {
        // Keeps each range inside the displayed text. With 10 characters, start 8 and length 5
        // become 8 and 2; start 12 becomes 10 with length 0.
        const int start = std::clamp(range.m_nStart, 0, int(m_strDisplay.GetLength()));
        const int length = std::clamp(range.m_nLength, 0, int(m_strDisplay.GetLength()) - start);
        WriteWebPrintAnsiLine(pFile, "CHA=", m_strDisplay.Mid(start, length));
    }
    const CRect pos = WebPrintPosition(m_position, dx, dy);
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", int(pos.left), int(pos.top), int(pos.right), int(pos.bottom));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintAnsiLine(pFile, "FTN=", CFont::FaceName(m_logFont));
    WriteWebPrintLine(pFile, "FTT=-1");
    const COLORREF cr = IsColoringMode() ? 0 : m_crText;
    std::snprintf(line, sizeof line, "FTC=%d,%d,%d", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    WriteWebPrintLine(pFile, line);
    // The height is written without its sign, -12 as 12. Widening first keeps the absolute value
    // in range for the smallest LONG.
    std::snprintf(line, sizeof line, "FTS=%lld", std::llabs((long long)m_logFont.lfHeight));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "THA=%d", m_nAlign);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "TVA=%d", m_nVAlign);
    WriteWebPrintLine(pFile, line);
    // Four digits in a row for bold, italic, underline and strikeout. Only weight 700 counts as
    // bold, so 600 gives 0.
    std::snprintf(line, sizeof line, "FTA=%d%d%d%d", m_logFont.lfWeight == 700 ? 1 : 0, int(m_logFont.lfItalic),
                  int(m_logFont.lfUnderline), int(m_logFont.lfStrikeOut));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "WED=%d", g_nDocType == 22 ? 1 : 0);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "LED=%d", m_nInternalLeading);
    WriteWebPrintLine(pFile, line);
    // The reverse of word wrap: a text that does not wrap is marked as fitted.
    std::snprintf(line, sizeof line, "FIT=%d", m_bWordWrap ? 0 : 1);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintCommon(pFile);
}
