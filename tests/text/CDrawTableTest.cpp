// The table object: its defaults, the timetable header, the record at every level and file
// version (built field by field), refused and cut records, resizing both kinds, the cell under
// a point, copies and clones.
#include "../document/DocumentTestSupport.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CFont.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CInvalidArgException.h"
#include "framework/file/CMemFile.h"
#include "resources/StringResources.h"
#include "text/CDrawTable.h"
#include "text/LogFontConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using doctest::load;
using doctest::readsWhole;
using doctest::store;

// The rectangle is 700 wide and 400 high, so a grid of 7 columns and 8 rows has cells of exactly
// 100 x 50. The CellFromPoint test depends on these numbers.
const CRect kPos(10, 20, 710, 420);

// Runs write against a storing archive over a memory file and returns what it wrote. Tests use it
// both to build expected records and to measure how many bytes a string takes at a given level.
QByteArray Bytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive buffers its output, so it has to be closed, and go out of scope, before
        // Detach takes the bytes from the file.
        ar.Close();
    }
    return file.Detach();
}

LOGFONTW Font(const char16_t* face, LONG height, LONG weight = 400)
{
    // Zero-filled first, so the fields not set here have fixed values when the whole structure is
    // written to a record.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 136;
    CFont::SetFaceName(lf, QString::fromUtf16(face));
    return lf;
}

// Sets cell (r, c) of a table whose arrays exist.
void SetCell(CDrawTable& t, int r, int c, const CString& text, const TableCellStyle& style)
{
    // Cells lie row after row: in a table of 4 columns, (2, 3) is 2 * 4 + 3 = 11.
    const int i = r * t.m_nCols + c;
    t.CellText(i) = text;
    // CellStyle gives access to the slot itself, which holds a raw pointer. The old record is
    // freed before the slot is overwritten; an empty slot is null, and deleting null does nothing.
    delete t.CellStyle(i);
    t.CellStyle(i) = new TableCellStyle(style);
}

CString Cell(CDrawTable& t, int r, int c) { return t.CellText(r * t.m_nCols + c); }

// A 3 x 4 table with texts in (0, 1), (1, 0) and (2, 3).
std::unique_ptr<CDrawTable> MakeTable(CDtpDocument* pDoc)
{
    // The constructor takes columns before rows: 4 columns, 3 rows. Resize takes them the other
    // way round.
    auto t = std::make_unique<CDrawTable>(&kPos, 4, 3);
    t->m_pDocument = pDoc;
    t->SetTableKind(TABLE_KIND_TABLE);
    t->m_strWork = CString(u"工作");
    t->m_crText = RGB(1, 2, 3);
    t->m_nGridStyle = 4;
    // The arrays must exist before SetCell writes into them.
    t->CreateCellArrays();
    // The three filled cells get indexes 1, 4 and 11. Each has its own colour, alignment and font,
    // so a mixed-up record shows in the comparisons.
    SetCell(*t, 0, 1, CString(u"國語"), TableCellStyle{RGB(200, 0, 0), 2, 0, Font(u"標楷體", -14, 700)});
    SetCell(*t, 1, 0, CString(u"x"), TableCellStyle{RGB(0, 0, 200), 0, 2, Font(u"Arial", -9)});
    SetCell(*t, 2, 3, CString(u"自然科學"), TableCellStyle{RGB(0, 90, 0), 1, 1, Font(u"新細明體", -12)});
    return t;
}

// The record after the CGraphObj part, built field by field.
QByteArray ExpectedTail(CDrawTable& t, int level)
{
    // Level 0 stores the wide font structure of 92 bytes; the higher levels store the ANSI one of
    // 60 bytes.
    const bool wide = level <= 0;
    return Bytes([&](CArchive& ar) {
        ar << WORD(1);
        SerializeDocString(ar, level, t.m_strWork);
        if (wide) {
            ar.Write(&t.m_lfFont, sizeof(LOGFONTW));
        } else {
            // Cleared before the conversion, so bytes that the conversion leaves alone are zero
            // and not whatever was on the stack.
            LOGFONTA a{};
            LogFontWToA(&t.m_lfFont, &a);
            ar.Write(&a, sizeof a);
        }
        // After the 4-byte colour come six 16-bit values, with the column count ahead of the row
        // count. DamagedRecordsAreRefused patches the counts by these offsets.
        ar << unsigned(t.m_crText) << short(t.m_nHAlign) << short(t.m_nVAlign) << short(t.m_nCols)
           << short(t.m_nRows) << short(t.m_nGridStyle) << short(t.m_nKind);
        // One 32-bit mask for each row, in which bit c says that column c has a text. (0, 1) gives
        // 0x2, (1, 0) gives 0x1 and (2, 3) gives 0x8.
        ar << unsigned(0x2) << unsigned(0x1) << unsigned(0x8);
        // Text and style follow only for the cells named in the masks, in index order.
        for (int i : {1, 4, 11}) {
            SerializeDocString(ar, level, t.CellText(i));
            WriteTableCellStyle(ar, *t.CellStyle(i), !wide);
        }
    });
}

// The weekday names and the table face come from the string table.
class TableObject : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the strings are there when any of its
    // tables is built.
    static void SetUpTestSuite() { StringResources::Install(); }
};

// The graphic part of a table's record: a table has no fill and a solid border.
QByteArray GraphPart(CDtpDocument* pDoc)
{
    // The fill and border are set to the values NewTableDefaults expects of a table. The bytes
    // match the start of a table's record only while the table's other graphic fields keep their
    // defaults.
    CGraphObj base(kPos);
    base.m_fill.nKind = 1;
    base.m_border.pen.lopnStyle = 0;
    return store(base, pDoc);
}

} // namespace

// A default table is a timetable of 8 rows and 7 columns whose two cell arrays do not exist yet;
// code that touches cells has to create them first.
TEST_F(TableObject, NewTableDefaults)
{
    CDrawTable t;
    EXPECT_EQ(t.m_nRows, 8);
    EXPECT_EQ(t.m_nCols, 7);
    EXPECT_EQ(t.m_nKind, TABLE_KIND_TIMETABLE);
    EXPECT_TRUE(t.IsTimetable());
    EXPECT_EQ(t.m_nGridStyle, 1);
    EXPECT_EQ(t.m_pCellTexts, nullptr);
    EXPECT_EQ(t.m_pCellStyles, nullptr);
    EXPECT_EQ(t.m_lfFont.lfHeight, -22);
    EXPECT_EQ(t.m_lfFont.lfCharSet, 136);
    EXPECT_EQ(CFont::FaceName(t.m_lfFont), CString(u"標楷體"));
    EXPECT_EQ(t.m_crText, 0u);
    EXPECT_EQ(t.m_nHAlign, 1);
    EXPECT_EQ(t.m_nVAlign, 1);
    EXPECT_EQ(t.m_wReserved, 1);
    EXPECT_EQ(t.m_fill.nKind, 1);
    EXPECT_EQ(t.m_border.pen.lopnStyle, 0u);
    // CreateObject returns an object that the caller owns. The unique_ptr keeps it, and pMade only
    // looks at it.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CDrawTable)->CreateObject());
    auto* pMade = dynamic_cast<CDrawTable*>(made.get());
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetCellCount(), 56);
    EXPECT_NE(CRuntimeClass::FromName("CDrawTable"), nullptr);
}

TEST_F(TableObject, BorderFlagsOfEveryGridStyle)
{
    // The index is the grid style. Styles 0 to 7 give each combination of three flag bits once; 8
    // and 9 both give all three, as style 1 does.
    const UINT expected[] = {0, 7, 2, 1, 3, 5, 6, 4, 7, 7};
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(TableBorderFlags(s), expected[s]) << s;
}

TEST_F(TableObject, TimetableHeaderFillsOnlyEmptyCells)
{
    CDrawTable t(&kPos, 7, 8);
    // CreateCellArrays is not called here: FillTimetableHeader has to make the arrays itself.
    t.FillTimetableHeader();
    const char16_t* days[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
    // The corner cell belongs to neither the weekdays nor the row numbers and stays empty.
    EXPECT_TRUE(Cell(t, 0, 0).IsEmpty());
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(Cell(t, 0, c), CString(days[c - 1]));
        ASSERT_NE(t.CellStyle(c), nullptr);
        EXPECT_EQ(t.CellStyle(c)->logFont.lfCharSet, 136);
    }
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(Cell(t, r, 0), CString(QString::number(r)));
        // Index r * 7 is column 0 of row r. The row numbers use character set 0 where the weekday
        // names use 136, though the face is the same.
        EXPECT_EQ(t.CellStyle(r * 7)->logFont.lfCharSet, 0);
        EXPECT_EQ(CFont::FaceName(t.CellStyle(r * 7)->logFont), CString(u"標楷體"));
    }
    // Eight columns add Sunday; filled cells keep their texts and records, and later empty
    // cells take the style of the first filled one.
    CDrawTable wide(&kPos, 8, 3);
    wide.CreateCellArrays();
    // This is the first filled cell of the header row. Its colour and its height of -30 must turn
    // up in the cells that are filled later, columns 2 and 7.
    SetCell(wide, 0, 1, CString(u"Mon"), TableCellStyle{RGB(9, 9, 9), 2, 2, Font(u"Arial", -30)});
    SetCell(wide, 0, 3, CString(u"Wed"), TableCellStyle{});
    wide.FillTimetableHeader();
    EXPECT_EQ(Cell(wide, 0, 1), CString(u"Mon"));
    EXPECT_EQ(Cell(wide, 0, 2), CString(u"二"));
    EXPECT_EQ(Cell(wide, 0, 3), CString(u"Wed"));
    // Column 3 was filled beforehand with a default record, so its colour stays 0 and does not
    // become that of column 1.
    EXPECT_EQ(wide.CellStyle(3)->crText, 0u);
    EXPECT_EQ(Cell(wide, 0, 7), CString(u"日"));
    EXPECT_EQ(wide.CellStyle(2)->crText, RGB(9, 9, 9));
    EXPECT_EQ(wide.CellStyle(7)->logFont.lfHeight, -30);
    // A table of kind 1 only gets its arrays.
    CDrawTable plain(&kPos, 7, 8);
    plain.SetTableKind(TABLE_KIND_TABLE);
    plain.FillTimetableHeader();
    ASSERT_NE(plain.m_pCellTexts, nullptr);
    for (int i = 0; i < 56; ++i)
        EXPECT_TRUE(plain.CellText(i).IsEmpty());
}

TEST_F(TableObject, EmptyTableWritesZeroMasksAndReadsBackWithoutArrays)
{
    CDtpDocument doc;
    CDrawTable t(&kPos, 5, 4);
    t.m_pDocument = &doc;
    t.SetTableKind(TABLE_KIND_TABLE);
    t.CreateCellArrays();
    t.CellStyle(3) = new TableCellStyle{};   // a record on an empty cell is not stored
    const QByteArray bytes = store(t, &doc);
    // Everything ahead of the masks: graphic part, leading word, the string, 92 bytes of font, 4
    // of colour and six 2-byte values.
    const int head = GraphPart(&doc).size() + 2 + (int)Bytes([&](CArchive& ar) {
                         SerializeDocString(ar, 0, t.m_strWork);
                     }).size() + 92 + 4 + 6 * 2;
    // Four rows with a 4-byte mask each leave 16 bytes, and nothing follows them because no cell
    // has a text.
    ASSERT_EQ(bytes.size(), head + 4 * 4);
    EXPECT_EQ(bytes.mid(head), QByteArray(16, '\0'));

    CDrawTable back;
    back.m_pDocument = &doc;
    ASSERT_TRUE(readsWhole(back, bytes, &doc));
    EXPECT_EQ(back.m_nRows, 4);
    EXPECT_EQ(back.m_nCols, 5);
    // With all masks zero the reader creates no arrays. Arrays that hold only empty cells
    // therefore come back as null pointers, and callers must expect that after loading.
    EXPECT_EQ(back.m_pCellTexts, nullptr);
    EXPECT_EQ(back.m_pCellStyles, nullptr);
    // A table that never had arrays writes the same.
    CDrawTable bare(&kPos, 5, 4);
    bare.m_pDocument = &doc;
    bare.SetTableKind(TABLE_KIND_TABLE);
    EXPECT_EQ(store(bare, &doc), bytes);
}

TEST_F(TableObject, RecordAtEveryLevelAndVersion)
{
    struct Case {
        int level;        // save level of the writer; the reader has the level's file version
        int fontSize;
        int styleSize;
    };
    // A style record is its font plus 12 bytes: 92 + 12 = 104 at level 0, and 60 + 12 = 72 at the
    // others.
    const Case cases[] = {{0, 92, 104}, {1, 60, 72}, {2, 60, 72}, {3, 60, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CDtpDocument doc;
        doc.m_nSaveLevel = c.level;
        std::unique_ptr<CDrawTable> t = MakeTable(&doc);
        const QByteArray bytes = store(*t, &doc);
        const QByteArray graph = GraphPart(&doc);
        // Checked on its own first, so a difference in the graphic part is not reported as one in
        // the table's part.
        ASSERT_EQ(bytes.left(graph.size()), graph);
        EXPECT_EQ(bytes.mid(graph.size()), ExpectedTail(*t, c.level));
        const int strings = Bytes([&](CArchive& ar) {
                                for (const CString& s : {t->m_strWork, t->CellText(1), t->CellText(4), t->CellText(11)})
                                    SerializeDocString(ar, c.level, s);
                            }).size();
        // The total is counted from plain numbers as well, because ExpectedTail uses sizeof and
        // would follow a change in a structure's size without failing.
        EXPECT_EQ(bytes.size(), graph.size() + 2 + strings + c.fontSize + 4 + 12 + 3 * 4 + 3 * c.styleSize);

        CDtpDocument reader;
        // The reader goes by the file version, so it gets the one that belongs to the writer's
        // level.
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[c.level];
        reader.m_nSaveLevel = c.level;
        CDrawTable back;
        back.m_pDocument = &reader;
        ASSERT_TRUE(readsWhole(back, bytes, &reader));
        EXPECT_EQ(back.m_nRows, 3);
        EXPECT_EQ(back.m_nCols, 4);
        EXPECT_EQ(back.m_nGridStyle, 4);
        EXPECT_EQ(back.m_nKind, TABLE_KIND_TABLE);
        EXPECT_EQ(back.m_crText, RGB(1, 2, 3));
        EXPECT_EQ(back.m_strWork, CString(u"工作"));
        EXPECT_EQ(CFont::FaceName(back.m_lfFont), CString(u"標楷體"));
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back.CellText(i), t->CellText(i));
            // A cell without a text has no record in the file, so its style must be null after
            // loading.
            if (t->CellText(i).IsEmpty()) {
                EXPECT_EQ(back.CellStyle(i), nullptr);
                continue;
            }
            ASSERT_NE(back.CellStyle(i), nullptr);
            EXPECT_EQ(back.CellStyle(i)->crText, t->CellStyle(i)->crText);
            EXPECT_EQ(back.CellStyle(i)->nHAlign, t->CellStyle(i)->nHAlign);
            EXPECT_EQ(back.CellStyle(i)->nVAlign, t->CellStyle(i)->nVAlign);
            EXPECT_EQ(back.CellStyle(i)->logFont.lfHeight, t->CellStyle(i)->logFont.lfHeight);
            EXPECT_EQ(back.CellStyle(i)->logFont.lfWeight, t->CellStyle(i)->logFont.lfWeight);
            EXPECT_EQ(CFont::FaceName(back.CellStyle(i)->logFont), CFont::FaceName(t->CellStyle(i)->logFont));
        }
        // A second save at the same level gives the same bytes.
        EXPECT_EQ(store(back, &doc), bytes);
    }
}

TEST_F(TableObject, DamagedRecordsAreRefused)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawTable> t = MakeTable(&doc);
    const QByteArray good = store(*t, &doc);
    // Offset of the column count: past the leading word, the string, the font, the colour and the
    // two alignments. Rows are at +2, grid style at +4, kind at +6 and the first mask at +8.
    const int countsAt = GraphPart(&doc).size() + 2
        + Bytes([&](CArchive& ar) { SerializeDocString(ar, 0, t->m_strWork); }).size() + 92 + 4 + 4;
    // Returns a copy of the good record with one 16-bit value replaced, low byte first as the
    // archive stores it.
    auto withWord = [&](int at, WORD v) {
        QByteArray b = good;
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray badMask = good;
    // 0x12 sets bits 1 and 4. Bit 1 is the real cell (0, 1); bit 4 is out of range because the
    // columns run from 0 to 3.
    badMask[countsAt + 8] = char(0x12);   // row 0 names column 4 of 4
    const Case cases[] = {
        {"33 rows", withWord(countsAt + 2, 33)},
        {"no rows", withWord(countsAt + 2, 0)},
        {"33 columns", withWord(countsAt, 33)},
        {"no columns", withWord(countsAt, 0)},
        {"65535 rows", withWord(countsAt + 2, 0xFFFF)},
        {"a mask bit past the last column", badMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawTable back;
        back.m_pDocument = &doc;
        EXPECT_EQ(load(back, c.bytes, &doc), CArchiveException::badSchema);
    }
    // Every cut short raises the archive's error and leaks nothing.
    for (int n = 0; n < good.size(); ++n) {
        CDrawTable back;
        back.m_pDocument = &doc;
        EXPECT_NE(load(back, good.left(n), &doc), -1) << n;
    }
    // 32 rows and 32 columns are the largest grid read.
    CDrawTable big(&kPos, 32, 32);
    big.m_pDocument = &doc;
    big.CreateCellArrays();
    SetCell(big, 31, 31, CString(u"末"), TableCellStyle{});
    CDrawTable back;
    back.m_pDocument = &doc;
    ASSERT_TRUE(readsWhole(back, store(big, &doc), &doc));
    EXPECT_EQ(back.CellText(32 * 32 - 1), CString(u"末"));
    // The last valid index is 1023. Both accessors throw for an index outside the grid and do not
    // read past the arrays.
    EXPECT_THROW(back.CellText(32 * 32), CInvalidArgException);
    EXPECT_THROW(back.CellStyle(-1), CInvalidArgException);
}

TEST_F(TableObject, ResizeKeepsCellsAtTheirRowAndColumn)
{
    for (int kind : {TABLE_KIND_TABLE, TABLE_KIND_TIMETABLE}) {
        SCOPED_TRACE(kind);
        CDrawTable t(&kPos, 7, 8);
        t.SetTableKind(kind);
        t.CreateCellArrays();
        // Text and colour both carry the row and column, so after a resize each can be traced to
        // the cell it came from.
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 7; ++c)
                SetCell(t, r, c, CString(QString("%1.%2").arg(r).arg(c)), TableCellStyle{RGB(r, c, 0), 0, 0, {}});
        // For the plain table this adds nothing; for the timetable it fills row 0 and column 0,
        // which the loop above left empty.
        t.FillTimetableHeader();

        // Resize takes rows first and returns 1 when the grid changed. From 7 to 5 columns, cell
        // (1, 1) moves from index 8 to index 6, so cells have to be moved and not merely cut off.
        EXPECT_EQ(t.Resize(8, 5), 1);
        EXPECT_EQ(t.m_nCols, 5);
        EXPECT_EQ(t.m_pCellTexts->size(), 40u);
        EXPECT_EQ(t.m_pCellStyles->size(), 40u);
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 5; ++c) {
                EXPECT_EQ(Cell(t, r, c), CString(QString("%1.%2").arg(r).arg(c)));
                ASSERT_NE(t.CellStyle(r * 5 + c), nullptr);
                EXPECT_EQ(t.CellStyle(r * 5 + c)->crText, RGB(r, c, 0));
            }

        EXPECT_EQ(t.Resize(8, 7), 1);
        EXPECT_EQ(t.m_pCellTexts->size(), 56u);
        for (int r = 1; r < 8; ++r) {
            for (int c = 1; c < 5; ++c)
                EXPECT_EQ(Cell(t, r, c), CString(QString("%1.%2").arg(r).arg(c)));
            // Columns 5 and 6 were dropped by the first resize, and widening the table does not
            // bring their texts back.
            for (int c = 5; c < 7; ++c)
                EXPECT_TRUE(Cell(t, r, c).IsEmpty()) << r << "," << c;
        }
        // Only a timetable gets header texts in the new columns; a plain table leaves them empty.
        if (kind == TABLE_KIND_TIMETABLE) {
            EXPECT_EQ(Cell(t, 0, 5), CString(u"五"));
            EXPECT_EQ(Cell(t, 0, 6), CString(u"六"));
        } else {
            EXPECT_TRUE(Cell(t, 0, 5).IsEmpty());
            EXPECT_TRUE(Cell(t, 0, 6).IsEmpty());
        }
        // An unchanged size, more than 32 rows and no columns all return 0 and leave the table as
        // it was.
        EXPECT_EQ(t.Resize(8, 7), 0);
        EXPECT_EQ(t.Resize(33, 7), 0);
        EXPECT_EQ(t.Resize(8, 0), 0);
        EXPECT_EQ(t.m_nRows, 8);
    }
    // Fewer rows drop the last rows' records; more rows add empty ones.
    CDrawTable t(&kPos, 3, 4);
    t.SetTableKind(TABLE_KIND_TABLE);
    t.CreateCellArrays();
    SetCell(t, 3, 2, CString(u"z"), TableCellStyle{});
    SetCell(t, 1, 1, CString(u"y"), TableCellStyle{});
    EXPECT_EQ(t.Resize(2, 3), 1);
    EXPECT_EQ(Cell(t, 1, 1), CString(u"y"));
    EXPECT_EQ(t.Resize(5, 3), 1);
    EXPECT_TRUE(Cell(t, 3, 2).IsEmpty());
    // Index 11 is (3, 2) again, whose record went with the dropped rows. The slot must be null,
    // not a pointer to the freed record.
    EXPECT_EQ(t.CellStyle(11), nullptr);
}

TEST_F(TableObject, CellFromPoint)
{
    CDrawTable t(&kPos, 7, 8);   // cells of 100 x 50
    EXPECT_EQ(t.CellFromPoint(15, 25), 0);
    // (215 - 10) / 100 = 2 and (125 - 20) / 50 = 2, so row 2, column 2.
    EXPECT_EQ(t.CellFromPoint(215, 125), 2 * 7 + 2);
    EXPECT_EQ(t.CellFromPoint(2000, 25), 6);           // right of the table: last column
    EXPECT_EQ(t.CellFromPoint(300, 5000), 7 * 7 + 2);   // below: last row
    // Points above or left of the table give cell 0 whatever the other coordinate is, while points
    // beyond the right or bottom edge are clamped to the last column or row.
    EXPECT_EQ(t.CellFromPoint(300, 10), 0);             // above the top edge
    EXPECT_EQ(t.CellFromPoint(-50, 125), 0);            // left of the table
    CRect flat(0, 0, 0, 100);
    // With a width of 0 the columns have no width to divide by; the answer is cell 0.
    CDrawTable empty(&flat, 7, 8);
    EXPECT_EQ(empty.CellFromPoint(0, 50), 0);
}

TEST_F(TableObject, CopyAndCloneTakeTheCells)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawTable> t = MakeTable(&doc);
    t->m_nAngle = 30;
    t->m_ptCenter = CPoint(100, 100);
    t->m_nLock = 1;
    t->CellText(5) = CString();   // empty cells stay empty
    // Clone returns a new object that the caller has to delete. It keeps the position, centre and
    // angle of its source, unlike CopyFrom below.
    std::unique_ptr<CDrawTable> clone(static_cast<CDrawTable*>(t->Clone(nullptr)));
    EXPECT_TRUE(clone->m_position.EqualRect(kPos));
    EXPECT_EQ(clone->m_ptCenter, CPoint(100, 100));
    EXPECT_EQ(clone->m_nAngle, 30);
    EXPECT_EQ(clone->m_nRows, 3);
    EXPECT_EQ(clone->m_nCols, 4);
    EXPECT_EQ(clone->m_nGridStyle, 4);
    EXPECT_EQ(clone->m_nKind, TABLE_KIND_TABLE);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(clone->CellText(i), t->CellText(i));
        if (!t->CellText(i).IsEmpty()) {
            ASSERT_NE(clone->CellStyle(i), nullptr);
            // The clone needs records of its own: with shared pointers, replacing a style in one
            // table would leave the other with a freed record.
            EXPECT_NE(clone->CellStyle(i), t->CellStyle(i));
            EXPECT_EQ(clone->CellStyle(i)->crText, t->CellStyle(i)->crText);
        }
    }
    CRect other(0, 0, 100, 60);
    CDrawTable copy(&other, 7, 8);
    copy.CopyFrom(t.get());
    EXPECT_TRUE(copy.m_position.EqualRect(other));
    // CopyFrom leaves the target's rectangle alone, and the centre is that of this rectangle, 100
    // / 2 and 60 / 2, not the source's (100, 100).
    EXPECT_EQ(copy.m_ptCenter, CPoint(50, 30));
    EXPECT_EQ(copy.m_nLock, 1);
    // The source's 3 x 4 grid replaces the target's own 56 cells.
    EXPECT_EQ(copy.GetCellCount(), 12);
    EXPECT_EQ(copy.CellText(11), CString(u"自然科學"));
    // A table without arrays copies none.
    CDrawTable bare(&kPos, 2, 2);
    // The target still holds 12 cells from the copy before, so it has to let go of them and end
    // with null arrays.
    copy.CopyFrom(&bare);
    EXPECT_EQ(copy.m_pCellTexts, nullptr);
    EXPECT_EQ(copy.m_pCellStyles, nullptr);
}
