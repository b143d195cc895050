/*
 * Keeps a grid of text cells, stores and copies it, resizes it, and draws it on a device context
 * or writes it out for web printing. Texts and styles sit in two parallel arrays indexed by row *
 * columns + column, and a null style means the table's own font, colour and alignment. The arrays
 * are made only when needed and can differ in size from the grid, so readers check both. When
 * storing, a bit mask per row tells which cells have text, and only those are written. Resize
 * moves the cells first and changes the counts afterwards, then fills the timetable's headings.
 */
#include "text/CDrawTable.h"

#include "document/CDtpDocument.h"
#include "document/WebPrintValues.h"
#include "document/Geometry.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CInvalidArgException.h"
#include "settings/TextFileHelpers.h"
#include "text/CDrawText.h"
#include "text/LogFontConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

IMPLEMENT_SERIAL(CDrawTable, CGraphObj, 0)

namespace {

constexpr int kNoFill = 1;
constexpr int kPenSolid = 0;
constexpr int kPenNone = 5;
// The face of new tables and of the timetable header (string 33240).
constexpr UINT IDS_TABLE_FACE = 33240;
// "日"; "一" to "六" follow it (strings 32980 to 32986).
constexpr UINT IDS_WEEKDAY_SUNDAY = 32980;
constexpr BYTE kChineseCharset = 136;
// A negative height is a character height. Drawing scales it by 100/72, so -22 becomes -31 on the
// page.
constexpr LONG kNewTableFontHeight = -22;
// A cell's text keeps this far inside its cell, in page units.
constexpr int kCellInset = 4;

CString LoadTableString(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

void ReadExactly(CArchive& ar, void* p, UINT n)
{
    // A short read throws, so a truncated record never leaves a half-filled font structure in use.
    if (ar.Read(p, n) != n)
        throw CArchiveException(CArchiveException::endOfFile);
}

// A value inside a comma-separated web-print field: on one line and without commas.
CString FieldValue(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR ch = text[i];
        if (ch == u',')
            continue;
        // Control characters become blanks and commas vanish: "A,B", a tab and "C" come out as "AB
        // C".
        out += (ch < 0x20 || ch == 0x7F) ? QChar(u' ') : QChar(ch);
    }
    return out;
}

} // namespace

UINT TableBorderFlags(int nGridStyle)
{
    // Indexed by grid style, each entry is a sum of line bits: style 4 gives 3, the bits 1 and 2.
    // Negative styles draw no lines and styles above 7 draw all of them.
    static constexpr UINT kFlags[8] = {0, 7, 2, 1, 3, 5, 6, 4};
    if (nGridStyle < 0)
        return 0;
    return nGridStyle > 7 ? 7u : kFlags[nGridStyle];
}

// ---- construction --------------------------------------------------------------------------------

CDrawTable::CDrawTable() { InitDefaults(kDefaultCols, kDefaultRows); }

// A null position gives an empty rectangle.
CDrawTable::CDrawTable(const CRect* pPosition, int nCols, int nRows) : CGraphObj(pPosition ? *pPosition : CRect())
{
    InitDefaults(nCols, nRows);
}

void CDrawTable::InitDefaults(int nCols, int nRows)
{
    // At least one row and one column are kept because the layout code divides by both counts. The
    // cell arrays are not made here, so a new table holds none until a cell is needed.
    m_nCols = std::clamp(nCols, 1, kMaxCols);
    m_nRows = std::clamp(nRows, 1, kMaxRows);
    m_lfFont = LOGFONTW{};
    m_lfFont.lfHeight = kNewTableFontHeight;
    m_lfFont.lfCharSet = kChineseCharset;
    CFont::SetFaceName(m_lfFont, LoadTableString(IDS_TABLE_FACE));
    m_fill.nKind = kNoFill;
    m_border.pen.lopnStyle = kPenSolid;
}

CDrawTable::~CDrawTable()
{
    // Whatever arrays the pointers hold now are deleted with the table, so arrays lent to it must
    // be detached first.
    FreeCellTexts();
    FreeCellStyles();
}

CString CDrawTable::WeekdayHeader(int nCol)
{
    // Column 7 is Sunday, whose string comes first in the resource range. Columns 1 to 6 add their
    // number to it: column 3 loads string 32983. Any other column gives an empty text.
    if (nCol == 7)
        return LoadTableString(IDS_WEEKDAY_SUNDAY);
    if (nCol < 1 || nCol > 6)
        return CString();
    return LoadTableString(IDS_WEEKDAY_SUNDAY + UINT(nCol));
}

// ---- the cell arrays -----------------------------------------------------------------------------

void CDrawTable::FreeCellTexts()
{
    delete m_pCellTexts;
    m_pCellTexts = nullptr;
}

void CDrawTable::FreeCellStyles()
{
    if (!m_pCellStyles)
        return;
    // The style array holds plain pointers, so each record is deleted before the array itself. The
    // texts are held by value and need no such loop.
    for (TableCellStyle* p : *m_pCellStyles)
        delete p;
    delete m_pCellStyles;
    m_pCellStyles = nullptr;
}

void CDrawTable::CreateCellArrays()
{
    // Makes only what is missing. An array that exists keeps its size and contents, even when the
    // grid now has another cell count.
    const std::size_t n = std::size_t(GetCellCount());
    if (!m_pCellTexts)
        m_pCellTexts = new TableCellTexts(n);
    if (!m_pCellStyles)
        m_pCellStyles = new TableCellStyles(n, nullptr);
}

CString& CDrawTable::CellText(int nCell)
{
    // A bad index, or a table without arrays, throws instead of growing the array; call
    // CreateCellArrays first.
    if (!m_pCellTexts || nCell < 0 || std::size_t(nCell) >= m_pCellTexts->size())
        throw CInvalidArgException();
    return (*m_pCellTexts)[std::size_t(nCell)];
}

TableCellStyle*& CDrawTable::CellStyle(int nCell)
{
    if (!m_pCellStyles || nCell < 0 || std::size_t(nCell) >= m_pCellStyles->size())
        throw CInvalidArgException();
    // The reference is to the pointer itself, so a caller can put in a new record. The table owns
    // that record from then on, and a former one has to be deleted by whoever replaces it.
    return (*m_pCellStyles)[std::size_t(nCell)];
}

void CDrawTable::ComputeRowMasks()
{
    // Every mask is cleared first, so a row whose texts were removed does not keep old bits.
    std::fill(std::begin(m_adwRowMasks), std::end(m_adwRowMasks), 0);
    if (!m_pCellTexts)
        return;
    const int nCount = std::min(GetCellCount(), int(m_pCellTexts->size()));
    for (int i = 0; i < nCount; ++i) {
        // In a table of 7 columns, cell 9 is row 1, column 2, and sets bit 0x4 in the mask of row
        // 1.
        const int r = i / m_nCols, c = i % m_nCols;
        if (r < kMaxRows && c < kMaxCols && !(*m_pCellTexts)[std::size_t(i)].IsEmpty())
            m_adwRowMasks[r] |= DWORD(1) << c;
    }
}

void CDrawTable::CopyCellsFrom(const CDrawTable* pFrom)
{
    // The own cells go first, so pFrom must be another table. The row and column counts must
    // already be set, because CreateCellArrays takes its size from them.
    FreeCellTexts();
    FreeCellStyles();
    if (!pFrom->m_pCellTexts)
        return;
    CreateCellArrays();
    const std::size_t n = std::min({m_pCellTexts->size(), pFrom->m_pCellTexts->size()});
    for (std::size_t i = 0; i < n; ++i) {
        const CString& text = (*pFrom->m_pCellTexts)[i];
        // Empty cells are skipped together with their style, so a style survives copying only
        // where there is text.
        if (text.IsEmpty())
            continue;
        (*m_pCellTexts)[i] = text;
        const TableCellStyle* pStyle =
            pFrom->m_pCellStyles && i < pFrom->m_pCellStyles->size() ? (*pFrom->m_pCellStyles)[i] : nullptr;
        TableCellStyle style;
        if (pStyle) {
            style = *pStyle;
        } else {
            // A cell without a record gets one made from the source table's settings, so it looks
            // the same even if the copy's own font or colour is changed later.
            style = TableCellStyle{pFrom->m_crText, pFrom->m_nVAlign, pFrom->m_nHAlign, pFrom->m_lfFont};
        }
        (*m_pCellStyles)[i] = new TableCellStyle(style);
    }
}

// ---- stream record -------------------------------------------------------------------------------

void CDrawTable::Serialize(CArchive& ar)
{
    // Reads or writes the record in one fixed order: base part, reserved word, working text, font,
    // colour and counts, all row masks, then text and style of each marked cell. Both branches
    // must keep that order, since no field is labelled in the stream.
    CGraphObj::Serialize(ar);
    // The archive's document decides the save level; the object's own is the substitute, and
    // without either the level is 0.
    const CDtpDocument* pDoc = dynamic_cast<const CDtpDocument*>(ar.m_pDocument);
    if (!pDoc)
        pDoc = m_pDocument;
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;

    if (ar.IsStoring()) {
        // Any save level above 0 writes the font and the cell styles in their 8-bit form.
        const bool bNarrow = nLevel > 0;
        ar << m_wReserved;
        SerializeDocString(ar, nLevel, m_strWork);
        if (bNarrow) {
            LOGFONTA narrow{};
            LogFontWToA(&m_lfFont, &narrow);
            ar.Write(&narrow, sizeof narrow);
        } else {
            ar.Write(&m_lfFont, sizeof m_lfFont);
        }
        ar << unsigned(m_crText) << short(m_nHAlign) << short(m_nVAlign) << short(m_nCols) << short(m_nRows)
           << short(m_nGridStyle) << short(m_nKind);
        // The masks are refreshed at this moment because they may be stale after edits, and the
        // reader relies on them to know which cells follow.
        ComputeRowMasks();
        const int nRows = std::clamp(m_nRows, 0, kMaxRows);
        for (int r = 0; r < nRows; ++r)
            ar << unsigned(m_adwRowMasks[r]);
        for (int r = 0; r < nRows; ++r) {
            for (int c = 0; c < m_nCols && c < kMaxCols; ++c) {
                if (!(m_adwRowMasks[r] & (DWORD(1) << c)))
                    continue;
                const int i = r * m_nCols + c;
                SerializeDocString(ar, nLevel, CellText(i));
                const TableCellStyle* pStyle = CellStyle(i);
                // A style is written for every cell with text, made from the table's settings if
                // the cell has none. The reader can then expect a style after each text.
                const TableCellStyle style =
                    pStyle ? *pStyle : TableCellStyle{m_crText, m_nVAlign, m_nHAlign, m_lfFont};
                WriteTableCellStyle(ar, style, bNarrow);
            }
        }
        return;
    }

    // The file version, not the save level, tells the font form on reading: below 0x900 it is the
    // 8-bit one. An object without a document counts as 0x901 and reads the wide form.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);
    const bool bNarrow = wVersion < 0x900;
    WORD wReserved = 0;
    ar >> wReserved;
    m_strWork = SerializeDocString(ar, nLevel, CString());
    if (bNarrow) {
        LOGFONTA narrow{};
        ReadExactly(ar, &narrow, sizeof narrow);
        LogFontAToW(&narrow, &m_lfFont);
    } else {
        ReadExactly(ar, &m_lfFont, sizeof m_lfFont);
    }
    unsigned cr = 0;
    // The 16-bit fields widen without their sign.
    WORD nHAlign = 0, nVAlign = 0, nCols = 0, nRows = 0, nGrid = 0, nKind = 0;
    // The counts are read into unsigned variables, so a stored column count of -1 arrives as 65535
    // and fails the upper limit.
    ar >> cr >> nHAlign >> nVAlign >> nCols >> nRows >> nGrid >> nKind;
    // A grid the masks cannot describe is no table record.
    if (nRows < 1 || nRows > kMaxRows || nCols < 1 || nCols > kMaxCols)
        throw CArchiveException(CArchiveException::badSchema);
    m_crText = cr;
    m_nHAlign = nHAlign;
    m_nVAlign = nVAlign;
    m_nCols = nCols;
    m_nRows = nRows;
    m_nGridStyle = nGrid;
    m_nKind = nKind;
    // The old cells are freed before the new ones are read, so cells from an earlier state cannot
    // mix with the record.
    FreeCellTexts();
    FreeCellStyles();
    std::fill(std::begin(m_adwRowMasks), std::end(m_adwRowMasks), 0);
    bool bAny = false;
    for (int r = 0; r < m_nRows; ++r) {
        unsigned mask = 0;
        // With 5 columns, 0x1F is the fullest mask a row can have; 0x21 has bit 5 set and is
        // refused.
        ar >> mask;
        // A bit past the last column would name a cell of the next row or none.
        if (m_nCols < kMaxCols && (mask >> m_nCols) != 0)
            throw CArchiveException(CArchiveException::badSchema);
        m_adwRowMasks[r] = mask;
        bAny = bAny || mask != 0;
    }
    // A table without any text ends here, with both arrays still null.
    if (!bAny)
        return;
    // The array size is reported to the archive before the memory is taken, and each style
    // likewise inside the loop.
    ar.ChargeLoad(ULONGLONG(GetCellCount()) * (sizeof(CString) + sizeof(TableCellStyle*)));
    CreateCellArrays();
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nCols; ++c) {
            if (!(m_adwRowMasks[r] & (DWORD(1) << c)))
                continue;
            const int i = r * m_nCols + c;
            CellText(i) = SerializeDocString(ar, nLevel, CString());
            ar.ChargeLoad(sizeof(TableCellStyle));
            // The smart pointer owns the record until it is read in full; if the read throws, the
            // record is freed and the cell keeps its null style.
            auto pStyle = std::make_unique<TableCellStyle>();
            ReadTableCellStyle(ar, pStyle.get(), bNarrow);
            CellStyle(i) = pStyle.release();
        }
    }
}

// ---- copying -------------------------------------------------------------------------------------

void CDrawTable::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    auto* pTable = dynamic_cast<CDrawTable*>(pOther);
    // Another kind of object gives only its base part. Copying a table onto itself stops here,
    // because CopyCellsFrom would free the very cells it is to read.
    if (!pTable || pTable == this)
        return;
    m_ptCenter = RectCenter(m_position);
    m_strWork = pTable->m_strWork;
    m_crText = pTable->m_crText;
    m_lfFont = pTable->m_lfFont;
    m_nHAlign = pTable->m_nHAlign;
    m_nVAlign = pTable->m_nVAlign;
    // The counts must be in place before CopyCellsFrom, which sizes the new arrays by them.
    m_nRows = pTable->m_nRows;
    m_nCols = pTable->m_nCols;
    m_nGridStyle = pTable->m_nGridStyle;
    m_nKind = pTable->m_nKind;
    CopyCellsFrom(pTable);
}

CDtpObj* CDrawTable::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawTable(&m_position, kDefaultCols, kDefaultRows);
    pClone->CopyFrom(this);
    // CopyFrom has set the centre to the middle of the box. The original's own centre is put back
    // because the grid lines and rotated cells turn about it.
    pClone->m_ptCenter = m_ptCenter;
    pClone->m_pDocument = m_pDocument;
    return FinishClone(pClone, pPage);
}

void CDrawTable::Refresh(CDtpView* pView, BOOL bCommit)
{
    if (bCommit)
        CommitTrackRect();
    CGraphObj::Refresh(pView, bCommit);
}

// ---- the grid ------------------------------------------------------------------------------------

int CDrawTable::CellFromPoint(int x, int y) const
{
    // Finds the cell by dividing the distance from the box's corner by the cell size, against the
    // box as it lies unrotated. In a box of 700 by 300 with 7 columns and 3 rows, the point 250
    // right and 150 down is column 2, row 1, so cell 9. Points left of or above the box give cell
    // 0, the same answer as a hit on the first cell.
    const float colW = float(m_position.Width()) / float(m_nCols);
    const float rowH = float(m_position.Height()) / float(m_nRows);
    // A box too small to divide has no cells to hit.
    if (!(colW > 0.0f) || !(rowH > 0.0f))
        return 0;
    if (y < m_position.top)
        return 0;
    const float fc = float(x - m_position.left) / colW;
    const float fr = float(y - m_position.top) / rowH;
    if (fc < 0.0f || fr < 0.0f)
        return 0;
    // Points on or past the right or bottom edge count as the last column or row, so the index
    // stays inside the grid.
    const int col = fc >= float(m_nCols) ? m_nCols - 1 : int(fc);
    const int row = fr >= float(m_nRows) ? m_nRows - 1 : int(fr);
    return row * m_nCols + col;
}

int CDrawTable::ShortLabelHeight() const
{
    const int w = m_position.Width(), h = m_position.Height();
    // The label fills about half of the cell's smaller side after a margin of 6. A cell 100 wide
    // and 60 high gives 54, half is 27, and -27 * 72 / 100 rounds to -19. The 72/100 undoes the
    // 100/72 that drawing applies.
    const int m = std::min(h / m_nRows - 6, w / m_nCols - 6);
    return MulDiv(-(m / 2), 72, 100);
}

int CDrawTable::Resize(int nRows, int nCols)
{
    // The result is 1 only when the grid has really changed; an unchanged, nested or out-of-range
    // request gives 0 and touches nothing.
    if (nRows == m_nRows && nCols == m_nCols)
        return 0;
    if (m_bResizing || nRows < 1 || nRows > kMaxRows || nCols < 1 || nCols > kMaxCols)
        return 0;
    m_bResizing = true;
    CreateCellArrays();
    TableCellTexts& texts = *m_pCellTexts;
    TableCellStyles& styles = *m_pCellStyles;
    const int oldCols = m_nCols;
    // The arrays may be borrowed ones of another size: the old grid is what they hold.
    const int oldCount = std::min(GetCellCount(), int(std::min(texts.size(), styles.size())));
    const int newCount = nRows * nCols;
    // Both arrays first grow to the larger of the two cell counts, so source and target indexes
    // are valid while cells are moved in place.
    const std::size_t size = std::size_t(std::max(oldCount, newCount));
    if (texts.size() < size)
        texts.resize(size);
    if (styles.size() < size)
        styles.resize(size, nullptr);

    // Moves one cell within the arrays. The target's old style is deleted before it is replaced,
    // and the source pointer is cleared so that no record has two owners. With bStyleWithText set,
    // a cell without text takes no style along.
    auto moveCell = [&](int from, int to, bool bStyleWithText) {
        texts[std::size_t(to)] = texts[std::size_t(from)];
        texts[std::size_t(from)].Empty();
        if (bStyleWithText && texts[std::size_t(to)].IsEmpty())
            return;
        delete styles[std::size_t(to)];
        styles[std::size_t(to)] = styles[std::size_t(from)];
        styles[std::size_t(from)] = nullptr;
    };
    if (nCols < oldCols) {
        // When narrowing, each source lies at or after its target, so going forward never
        // overwrites a cell still to be moved. From 7 to 5 columns, cell 6 (row 1, column 1) is
        // filled from cell 1 + 7 = 8.
        for (int j = 0; j < newCount; ++j) {
            const int s = (j % nCols) + (j / nCols) * oldCols;
            if (s != j && s < oldCount)
                moveCell(s, j, true);
        }
    } else if (nCols > oldCols) {
        // When widening, targets lie at or after their sources, so the walk runs backwards. From 5
        // to 7 columns, cell 6 (row 1, column 1) goes to 1 + 7 = 8; going forward would overwrite
        // cell 8 before it had moved.
        for (int i = oldCount - 1; i >= 0; --i) {
            const int d = (i % oldCols) + nCols * (i / oldCols);
            if (d != i && d < newCount)
                moveCell(i, d, false);
        }
    }
    if (std::size_t(newCount) < texts.size())
        texts.resize(std::size_t(newCount));
    if (std::size_t(newCount) < styles.size()) {
        // Shrinking the array drops only the pointers, so the styles past the new end are deleted
        // first.
        for (std::size_t i = std::size_t(newCount); i < styles.size(); ++i)
            delete styles[i];
        styles.resize(std::size_t(newCount));
    }
    // The new counts are set only after the moves, which work from the old layout, and before the
    // headings, which are placed by the new one.
    m_nRows = nRows;
    m_nCols = nCols;
    FillTimetableHeader();
    m_bResizing = false;
    return 1;
}

void CDrawTable::FillTimetableHeader()
{
    // The arrays are made even for a table that is no timetable; only the headings depend on the
    // kind.
    CreateCellArrays();
    if (!IsTimetable())
        return;
    const int nCount = std::min(GetCellCount(), int(std::min(m_pCellTexts->size(), m_pCellStyles->size())));
    // An index past the arrays counts as not filled, and fill ignores it too, so the loops below
    // need no range checks of their own.
    auto filled = [&](int i) { return i < nCount && !(*m_pCellTexts)[std::size_t(i)].IsEmpty(); };
    auto fill = [&](int i, const CString& text, const TableCellStyle& style) {
        if (i >= nCount)
            return;
        (*m_pCellTexts)[std::size_t(i)] = text;
        delete (*m_pCellStyles)[std::size_t(i)];
        (*m_pCellStyles)[std::size_t(i)] = new TableCellStyle(style);
    };
    auto recordOf = [&](int i, const TableCellStyle& fallback) {
        const TableCellStyle* p = (*m_pCellStyles)[std::size_t(i)];
        return p ? *p : fallback;
    };

    TableCellStyle style{m_crText, m_nVAlign, m_nHAlign, m_lfFont};
    style.logFont.lfCharSet = 0;
    CFont::SetFaceName(style.logFont, LoadTableString(IDS_TABLE_FACE));
    // The cell at index m_nCols is the first row's label. If it has text, its style serves for the
    // new numbers, so added rows match the existing ones.
    if (m_nRows >= 2 && filled(m_nCols))
        style = recordOf(m_nCols, style);
    // Rows are numbered from 1 below the heading row: with 6 columns, the empty cells 6, 12 and 18
    // get "1", "2" and "3". Labels already typed in are left alone.
    for (int r = 1; r < m_nRows; ++r) {
        const int i = r * m_nCols;
        if (!filled(i))
            fill(i, CString(QString::number(r)), style);
    }

    // The weekday headings start again from the table's font. If cell 1 already has text, its
    // whole style is taken instead.
    style.logFont = m_lfFont;
    CFont::SetFaceName(style.logFont, LoadTableString(IDS_TABLE_FACE));
    style.logFont.lfCharSet = kChineseCharset;
    if (m_nCols >= 2 && filled(1))
        style = recordOf(1, style);
    // Columns 1 to 6 are Monday to Saturday. A table of 6 columns ends with Friday in column 5,
    // and Sunday needs an eighth column.
    for (int c = 1; c <= std::min(m_nCols - 1, 6); ++c) {
        if (!filled(c))
            fill(c, WeekdayHeader(c), style);
    }
    if (m_nCols >= 8 && !filled(7))
        fill(7, WeekdayHeader(7), style);
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawTable::Draw(CDC* pDC, CDtpView* pView, int nFlag) { DrawCells(pDC, pView, nFlag, -1); }

void CDrawTable::DrawFrame(CDC* pDC, UINT) { Draw(pDC, nullptr, 0); }

// Draws the base object, then the texts, then the inner grid lines. nHighlight is the cell to show
// inverted; Draw passes -1, which matches no cell.
void CDrawTable::DrawCells(CDC* pDC, CDtpView* pView, int nFlag, int nHighlight)
{
    if (!pDC)
        return;
    CGraphObj::Draw(pDC, pView, nFlag);

    const int left = m_position.left, top = m_position.top;
    const int w = m_position.Width(), h = m_position.Height();
    const float colW = float(w) / float(m_nCols);
    const float rowH = float(h) / float(m_nRows);
    const int colWi = w / m_nCols;

    LOGFONTW lfTable = m_lfFont;
    // Stored font heights are in 1/72 inch while the page counts 1/100, hence the factor 100/72.
    lfTable.lfHeight = MulDiv(m_lfFont.lfHeight, 100, 72);
    // Escapement counts tenths of a degree: 15 degrees are 150.
    lfTable.lfEscapement = m_nAngle * 10;
    CFont tableFont;
    tableFont.CreateFontIndirect(&lfTable);
    CFont* pOldFont = pDC->SelectObject(&tableFont);
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    const COLORREF crOldText = pDC->SetTextColor(m_crText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    if (m_pCellTexts) {
        const int nCount = std::min(GetCellCount(), int(m_pCellTexts->size()));
        for (int i = 0; i < m_nRows; ++i) {
            for (int j = 0; j < m_nCols; ++j) {
                const int nCell = i * m_nCols + j;
                if (nCell >= nCount)
                    break;
                // Each corner is computed from the exact cell size and cut to a whole number only
                // at the end, so rounding does not add up. At 200 wide with 3 columns, column 2
                // starts at 133, where whole cells of 66 would put it at 132.
                const int x = int(float(j) * colW + float(left));
                const int y = int(float(i) * rowH + float(top));
                m_strWork = (*m_pCellTexts)[std::size_t(nCell)];
                if (m_strWork.IsEmpty())
                    continue;
                COLORREF cr = m_crText;
                LOGFONTW lf = m_lfFont;
                const TableCellStyle* pStyle =
                    m_pCellStyles && std::size_t(nCell) < m_pCellStyles->size() ? (*m_pCellStyles)[std::size_t(nCell)]
                                                                             : nullptr;
                if (pStyle) {
                    cr = pStyle->crText;
                    lf = pStyle->logFont;
                    m_nVAlign = pStyle->nVAlign;
                    m_nHAlign = pStyle->nHAlign;
                }
                // In colouring mode the text is black, whatever the cell's style says.
                if (IsColoringMode())
                    cr = 0;
                // A short label ignores the font height of its style and is sized by the cell.
                if (IsShortLabel(m_strWork))
                    lf.lfHeight = ShortLabelHeight();
                CRect cell(x + kCellInset, y + kCellInset, x + colWi - kCellInset,
                           int(float(i + 1) * rowH + float(top) - 4.0f));

                const bool bHighlight = nCell == nHighlight;
                COLORREF crOldBk = 0;
                int nModeBefore = 0;
                // The highlighted cell swaps colours: its text colour becomes the background and
                // the letters are white. OPAQUE is needed for the background to be painted at all;
                // both settings are put back after the cell.
                if (bHighlight) {
                    crOldBk = pDC->SetBkColor(cr);
                    nModeBefore = pDC->SetBkMode(OPAQUE);
                }
                if (m_nAngle != 0) {
                    // A rotated cell is drawn by a temporary text object. It gets the upright cell
                    // rectangle but the table's centre, so the cells turn together about one
                    // point. It has no border pen, and its font height is passed unscaled, unlike
                    // in the other branch.
                    auto pText = std::make_unique<CDrawText>(cell);
                    pText->m_pDocument = m_pDocument;
                    pText->m_bCellDrawing = TRUE;
                    pText->m_border.pen.lopnStyle = kPenNone;
                    pText->m_logFont = lf;
                    pText->m_nAngle = m_nAngle;
                    pText->m_ptCenter = m_ptCenter;
                    pText->m_strText = m_strWork;
                    pText->m_strDisplay = m_strWork;
                    pText->m_nAlign = m_nHAlign;
                    pText->m_nVAlign = m_nVAlign;
                    pText->m_crText = bHighlight ? RGB(255, 255, 255) : cr;
                    pText->m_bWordWrap = TRUE;
                    pText->Layout(pDC);
                    pText->Draw(pDC, pView, nFlag);
                } else {
                    LOGFONTW lfCell = lf;
                    lfCell.lfHeight = MulDiv(lf.lfHeight, 100, 72);
                    CFont cellFont;
                    cellFont.CreateFontIndirect(&lfCell);
                    CFont* pTableFont = pDC->SelectObject(&cellFont);
                    pDC->SetTextColor(bHighlight ? RGB(255, 255, 255) : cr);
                    const UINT nFormat =
                        DT_WORDBREAK | (m_nHAlign == 1 ? DT_CENTER : m_nHAlign == 2 ? DT_RIGHT : DT_LEFT);
                    CRect target = cell;
                    // DrawText places only single-line text vertically by itself, and this text
                    // wraps, so its height is measured first. In a cell 60 high, text of 20 gives
                    // v = 20: middle starts 20 below the top, bottom starts 40 below. Text too
                    // tall for the cell stays at the top.
                    if (m_nVAlign != 0) {
                        CRect measure = cell;
                        pDC->DrawText(m_strWork, &measure, nFormat | DT_CALCRECT);
                        const int v = (cell.Height() - measure.Height()) / 2;
                        if (v >= 0) {
                            if (m_nVAlign == 1)
                                target = CRect(cell.left, cell.top + v, cell.right, cell.bottom - v);
                            else if (m_nVAlign == 2)
                                target = CRect(cell.left, cell.top + 2 * v, cell.right, cell.bottom);
                        }
                    }
                    pDC->DrawText(m_strWork, &target, nFormat);
                    // The cell font is taken out of the context before it goes out of scope,
                    // because a selected font must not be destroyed.
                    pDC->SelectObject(pTableFont);
                }
                if (bHighlight) {
                    pDC->SetBkMode(nModeBefore);
                    pDC->SetBkColor(crOldBk);
                }
            }
        }
    }

    // The grid lines, in the context's pen; the frame is the object's border, drawn from the
    // next draw on.
    const UINT nLines = TableBorderFlags(m_nGridStyle);
    m_border.pen.lopnStyle = (nLines & TABLE_LINES_FRAME) ? kPenSolid : kPenNone;
    auto line = [&](POINT a, POINT b) {
        POINT pts[2] = {a, b};
        // Both ends are turned about the table's centre, so the lines stay with rotated cells.
        RotatePoints(pts, 2, m_ptCenter, m_nAngle);
        pDC->MoveTo(pts[0]);
        pDC->LineTo(pts[1]);
    };
    if (nLines & TABLE_LINES_HORZ) {
        float yy = float(top);
        // Only lines between rows are drawn here: 4 rows make 3 lines. The outer edge belongs to
        // the border.
        for (int k = 1; k < m_nRows; ++k) {
            yy += rowH;
            line(POINT{left, int(yy)}, POINT{m_position.right, int(yy)});
        }
    }
    if (nLines & TABLE_LINES_VERT) {
        float xx = float(left);
        for (int k = 1; k < m_nCols; ++k) {
            xx += colW;
            line(POINT{int(xx), top}, POINT{int(xx), m_position.bottom});
        }
    }

    // The context is returned as it came, and the table font is deselected before its destructor
    // runs.
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
    pDC->SetTextAlign(nOldAlign);
    pDC->SelectObject(pOldFont);
}

void CDrawTable::DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch)
{
    if (!pDC)
        return;
    // A copy is drawn, so the table's own position, centre and angle stay untouched; the copy is
    // deleted on leaving.
    std::unique_ptr<CDrawTable> pCopy(static_cast<CDrawTable*>(Clone(nullptr)));
    pCopy->m_pDocument = m_pDocument;
    pCopy->m_nAngle = 0;
    CRect target = rect;
    target.NormalizeRect();
    target.DeflateRect(1, 1);
    CRect box = target;
    if (!bStretch) {
        // Sides of 0 count as 1, which keeps the ratios below from dividing by zero.
        const double w = std::max(1, m_position.Width()), h = std::max(1, m_position.Height());
        const double tw = std::max(1, target.Width()), th = std::max(1, target.Height());
        const double ratio = w / h;
        // Without stretching, the table keeps its proportions and is centred. At 200 by 100 the
        // ratio is 2: a square target of 100 gives a height of 50 starting 25 down, while a target
        // of 300 by 100 gives a width of 200 starting 50 in.
        if (tw / th < ratio) {
            const int nh = int(tw / ratio + 0.5);
            const int y = target.top + (target.Height() - nh) / 2;
            box.SetRect(target.left, y, target.right, y + nh);
        } else {
            const int nw = int(ratio * th + 0.5);
            const int x = target.left + (target.Width() - nw) / 2;
            box.SetRect(x, target.top, x + nw, target.bottom);
        }
    }
    if (box.Width() <= 1 || box.Height() <= 1)
        return;
    pCopy->m_position = box;
    pCopy->m_rectTracking = box;
    pCopy->m_ptCenter = RectCenter(box);
    // Saving the context lets one RestoreDC undo both the mapping mode and the clipping to the
    // target.
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRect clip = target;
    clip.InflateRect(1, 1);
    pDC->IntersectClipRect(&clip);
    pCopy->Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// ---- web printing --------------------------------------------------------------------------------

void CDrawTable::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    if (!pFile)
        return;
    char line[160];
    // Writes the table as a block of lines: kind, position, rotation, counts and line style, then
    // one DAT line for each cell in row order, then the common part.
    WriteWebPrintLine(pFile, "[TBL]");
    WriteWebPrintLine(pFile, IsTimetable() ? "KND=3" : "KND=2");
    const CRect pos = WebPrintRect(this, m_position, dx, dy);
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", int(pos.left), int(pos.top), int(pos.right), int(pos.bottom));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROW=%d", m_nRows);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "COL=%d", m_nCols);
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "LST=%d", m_nGridStyle);
    WriteWebPrintLine(pFile, line);

    const int nCount = GetCellCount();
    for (int i = 0; i < nCount; ++i) {
        const CString text = m_pCellTexts && std::size_t(i) < m_pCellTexts->size() ? (*m_pCellTexts)[std::size_t(i)]
                                                                                   : CString();
        if (text.IsEmpty()) {
            // An empty cell still writes its line, since a cell is known only by its place in the
            // sequence.
            WriteWebPrintLine(pFile, "DAT=,,,,,,,,,,,,,,,,,");
            continue;
        }
        const TableCellStyle* pStyle =
            m_pCellStyles && std::size_t(i) < m_pCellStyles->size() ? (*m_pCellStyles)[std::size_t(i)] : nullptr;
        const TableCellStyle style = pStyle ? *pStyle : TableCellStyle{m_crText, m_nVAlign, m_nHAlign, m_lfFont};
        const LOGFONTW& lf = style.logFont;
        const CString escaped = EscapeWebPrintText(text);
        // Texts longer than 2 characters after escaping use the font's height, shorter ones the
        // label height worked out from the cell. The sign is dropped: -22 is written as 22.
        const long long size =
            std::llabs((long long)(escaped.GetLength() > 2 ? lf.lfHeight : ShortLabelHeight()));
        // The digits run together without separators: vertical and horizontal alignment, bold,
        // italic, underline, strikeout. Middle, centred and bold gives "111000". Bold means a
        // weight of exactly 700 here.
        std::snprintf(line, sizeof line, "%d%d%d%d%d%d", style.nVAlign, style.nHAlign, lf.lfWeight == 700 ? 1 : 0,
                      int(lf.lfItalic), int(lf.lfUnderline), int(lf.lfStrikeOut));
        // The fields are told apart by commas alone, so the face name passes through FieldValue to
        // lose any of its own.
        CString value = FieldValue(CFont::FaceName(lf)) + CString(",") + CString(line) + CString(",") + escaped;
        // Red text of size 22 adds ",255,0,0,22", followed by fields that stay empty.
        std::snprintf(line, sizeof line, ",%d,%d,%d,%lld,,,,,,,,,,,", GetRValue(style.crText),
                      GetGValue(style.crText), GetBValue(style.crText), size);
        value += CString(line);
        WriteWebPrintAnsiLine(pFile, "DAT=", value);
    }
    WriteWebPrintCommon(pFile);
}
