// The label-sheet paper style: defaults, copying and comparing, the stored record at the current
// and the older levels, damaged records, and the cell geometry.
#include "document/CPaperStyle.h"

#include "document/CDtpDocument.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in an expected
// record gives shorter or shifted bytes rather than an error here.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Writes one record at the given level into a memory file and returns its bytes. The style is
// passed non-const because the same Serialize both reads and writes.
QByteArray store(CPaperStyle& style, int level)
{
    CMemFile file;
    {
        // The archive is closed and destroyed inside this block, before the file's bytes are
        // taken, so no write can still be pending.
        CArchive ar(&file, CArchive::store);
        style.Serialize(ar, level);
        ar.Close();
    }
    return file.GetBytes();
}

// Reads bytes into style; returns the archive exception's cause, or -1 when none was raised.
int load(CPaperStyle& style, const QByteArray& bytes, bool* allRead = nullptr)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
        // No level is passed: the callers feed records with either name form through this one
        // call, so the reader has to recognise the form from the bytes. Only a CArchiveException
        // becomes a return value; another exception type would escape and fail the test.
        style.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    // Reached only after a complete read, so on an exception the caller's flag keeps the value it
    // had.
    if (allRead)
        *allRead = ar.GetBytesLeft() == 0;
    return -1;
}

// A style of exactly representable measures, so its bytes can be written out by hand.
void makeSample(CPaperStyle& s)
{
    // Changing a value here means changing kSampleFixed too, and the figures worked out in the
    // cell box test. Each fraction is a sum of powers of two (12.5 = 8 + 4 + 0.5), so neither the
    // stored floats nor the later double arithmetic rounds.
    s.m_fPaperWidth = 210;
    s.m_fPaperHeight = 297;
    s.m_fTopMargin = 12.5f;
    s.m_fLeftMargin = 6.25f;
    s.m_fCellWidth = 60;
    s.m_fCellHeight = 40;
    s.m_fRowGap = 2.5f;
    s.m_fColumnGap = 5;
    s.m_nRows = 4;
    s.m_nColumns = 3;
    s.m_nShape = CPaperStyle::shapeRoundRect;
    s.m_strName = QString::fromUtf8("目前");
}

// The 48 fixed bytes of makeSample's record.
const char* const kSampleFixed = "00005243"
                                 "00809443"
                                 "00004841"
                                 "0000c840"
                                 "00007042"
                                 "00002042"
                                 "00002040"
                                 "0000a040"
                                 "04000000"
                                 "03000000"
                                 "01000000"
                                 "00000000";

} // namespace

TEST(CPaperStyle, NewStyleIsOneA4PortraitCell)
{
    CPaperStyle s;
    EXPECT_EQ(s.m_nCategory, 0);
    EXPECT_TRUE(s.m_strName.isEmpty());
    EXPECT_EQ(s.m_nReserved, 0);
    EXPECT_EQ(s.m_nRows, 1);
    EXPECT_EQ(s.m_nColumns, 1);
    EXPECT_EQ(s.m_nShape, CPaperStyle::shapeRectangle);
    EXPECT_EQ(s.m_nPortrait, 1);
    EXPECT_EQ(s.m_fRowGap, 0.0f);
    EXPECT_EQ(s.m_fColumnGap, 0.0f);
    EXPECT_EQ(s.m_pDocument, nullptr);
    // The measures exactly as single-precision values, through the stored bytes.
    EXPECT_EQ(store(s, 0).toHex(), QByteArray("00005243"
                                              "00809443"
                                              "33334b41"
                                              "3333cb40"
                                              "cd4c4543"
                                              "cdcc8743"
                                              "00000000"
                                              "00000000"
                                              "01000000"
                                              "01000000"
                                              "00000000"
                                              "00000000"
                                              "fffeff00"));
    // The default cell fills the sheet between equal margins: 210 - 2 x 6.35 = 197.3 wide and 297
    // - 2 x 12.7 = 271.6 high. The results are narrowed to float because the members hold these
    // decimals only to single precision.
    const CPaperStyle::MmBox cell = s.GetCellBox(0);
    EXPECT_FLOAT_EQ(float(cell.left), 6.35f);
    EXPECT_FLOAT_EQ(float(cell.top), 12.7f);
    EXPECT_FLOAT_EQ(float(cell.right - cell.left), 197.3f);
    EXPECT_FLOAT_EQ(float(cell.bottom - cell.top), 271.6f);
}

TEST(CPaperStyle, RecordBytesAtEachLevel)
{
    CPaperStyle s;
    makeSample(s);
    s.m_nReserved = 7; // never stored: always written as 0
    // Current level: the name in the Unicode form, UTF-16 units counted.
    EXPECT_EQ(store(s, 0).toHex().toStdString(), (hex(kSampleFixed) + hex("fffeff02" "ee76" "4d52")).toHex().toStdString());
    // Older levels: the same fixed part, the name as ANSI bytes of the code page.
    for (int level : {1, 2, 3})
        EXPECT_EQ(store(s, level).toHex().toStdString(), (hex(kSampleFixed) + hex("04" "a5d8" "ab65")).toHex().toStdString()) << level;
}

// A style without an owning document takes the name form from the archive when no level is passed,
// so an archive set to ANSI strings must give the same bytes as an explicit level 1.
TEST(CPaperStyle, SingleArgumentSerializeFollowsArchiveStringForm)
{
    CPaperStyle s;
    makeSample(s);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetStringForm(CArchive::ansiStrings);
        s.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(file.GetBytes(), store(s, 1));
}

TEST(CPaperStyle, ReadingBackKeepsUnstoredFields)
{
    CPaperStyle written;
    makeSample(written);
    written.m_nCategory = 3;
    written.m_nPortrait = 0;
    for (int level : {0, 3}) {
        CPaperStyle read;
        // The target starts with values that differ from both the written style and the defaults,
        // so a read that overwrote or reset them would show. The reserved field does have a place
        // in the record, written as 0, yet reading must leave the 9 alone.
        read.m_nCategory = CPaperStyle::categoryCdLabel;
        read.m_nPortrait = 5;
        read.m_nReserved = 9;
        bool allRead = false;
        ASSERT_EQ(load(read, store(written, level), &allRead), -1) << level;
        EXPECT_TRUE(allRead);
        // Differs ignores category and orientation, which is why it returns 0 although both are
        // unequal here; the fields it skips are checked one by one below.
        EXPECT_EQ(read.Differs(written), 0) << level;
        EXPECT_EQ(read.m_strName, written.m_strName);
        EXPECT_EQ(read.m_nCategory, CPaperStyle::categoryCdLabel);
        EXPECT_EQ(read.m_nPortrait, 5);
        EXPECT_EQ(read.m_nReserved, 9);
    }
}

// The limit counts encoded bytes, not characters: 129 two-byte characters make 258 bytes and are
// stored, while 130 make 260, leave no room for the terminator and are stored as an empty name.
// The name is dropped whole, never cut, so no character is split.
TEST(CPaperStyle, OlderLevelStoresOverlongNameEmpty)
{
    struct Case {
        QString name;
        QByteArray expectedTail;
    };
    const QString han = QString::fromUtf8("目");
    // Lengths of 255 and more do not fit the one-byte count, so an ff byte comes first and a
    // 16-bit little-endian count follows: 259 is 0x0103, written 03 01, and 258 is 0x0102, written
    // 02 01.
    const Case cases[] = {
        // 259 bytes and the terminator fill the buffer exactly.
        {QString(259, QLatin1Char('a')), hex("ff0301") + QByteArray(259, 'a')},
        {QString(260, QLatin1Char('a')), hex("00")},
        {han.repeated(129), hex("ff0201") + hex("a5d8").repeated(129)},
        {han.repeated(130), hex("00")},
    };
    for (const Case& c : cases) {
        CPaperStyle s;
        s.m_strName = c.name;
        const QByteArray bytes = store(s, 1);
        // Skipping the fixed part leaves just the count and the name to compare.
        EXPECT_EQ(bytes.mid(CPaperStyle::kRecordFixedSize).toHex(), c.expectedTail.toHex()) << c.name.size();
    }
    // The current level stores the long name whole.
    CPaperStyle s, read;
    s.m_strName = han.repeated(300);
    ASSERT_EQ(load(read, store(s, 0)), -1);
    EXPECT_EQ(read.m_strName, s.m_strName);
}

TEST(CPaperStyle, DamagedRecordRaisesAndChangesNothing)
{
    CPaperStyle sample;
    makeSample(sample);
    const QByteArray whole = store(sample, 0);
    // Every truncation, including one inside the name.
    for (int n = 0; n < whole.size(); ++n) {
        CPaperStyle s;
        // The sample record is 56 bytes: 48 fixed, 4 for the name's mark and count, and 4 for its
        // two characters. From n = 48 on all the measures are present and only the name is short,
        // and the style must still be untouched, so Serialize may not assign a member until the
        // name has been read.
        EXPECT_EQ(load(s, whole.left(n)), CArchiveException::endOfFile) << n;
        EXPECT_EQ(s.Differs(CPaperStyle()), 0) << n;
    }
    // Name lengths far beyond the data left, in both forms and every length width.
    for (const char* tail : {"fffeffffffffffffff7f", "fffeffff1000", "ff1000", "40"}) {
        // The first two tails announce a Unicode name with a 32-bit and a 16-bit count, the last
        // two an ANSI name with a 16-bit and an 8-bit count. With no characters following, each
        // must end as a short read, whatever size it claims.
        CPaperStyle s;
        EXPECT_EQ(load(s, hex(kSampleFixed) + hex(tail)), CArchiveException::endOfFile) << tail;
        EXPECT_EQ(s.Differs(CPaperStyle()), 0) << tail;
    }
    // Two Unicode marks.
    CPaperStyle s;
    // A repeated mark is reported as a malformed record, not as a short one, hence the different
    // cause.
    EXPECT_EQ(load(s, hex(kSampleFixed) + hex("fffefffffeff00")), CArchiveException::badIndex);
}

TEST(CPaperStyle, DiffersComparesNameGridAndMeasuresExactly)
{
    using Change = std::function<void(CPaperStyle&)>;
    struct Case {
        const char* what;
        Change change;
        int expected;
    };
    // The first five changes must go unnoticed; every later one alters a single compared field and
    // must be reported. A new compared member needs its own row here.
    const Case cases[] = {
        {"nothing", [](CPaperStyle&) {}, 0},
        {"category", [](CPaperStyle& s) { s.m_nCategory = 4; }, 0},
        {"portrait", [](CPaperStyle& s) { s.m_nPortrait = 0; }, 0},
        {"reserved", [](CPaperStyle& s) { s.m_nReserved = 1; }, 0},
        {"document", [](CPaperStyle& s) { s.m_pDocument = reinterpret_cast<CDtpDocument*>(&s); }, 0},
        {"name", [](CPaperStyle& s) { s.m_strName = "Label"; }, 1},
        {"rows", [](CPaperStyle& s) { s.m_nRows = 5; }, 1},
        {"columns", [](CPaperStyle& s) { s.m_nColumns = 2; }, 1},
        {"shape", [](CPaperStyle& s) { s.m_nShape = CPaperStyle::shapeEllipse; }, 1},
        {"paper width", [](CPaperStyle& s) { s.m_fPaperWidth += 0.1f; }, 1},
        {"paper height", [](CPaperStyle& s) { s.m_fPaperHeight += 0.1f; }, 1},
        {"top margin", [](CPaperStyle& s) { s.m_fTopMargin += 0.1f; }, 1},
        {"left margin", [](CPaperStyle& s) { s.m_fLeftMargin += 0.1f; }, 1},
        {"cell width", [](CPaperStyle& s) { s.m_fCellWidth += 0.1f; }, 1},
        {"cell height", [](CPaperStyle& s) { s.m_fCellHeight += 0.1f; }, 1},
        {"row gap", [](CPaperStyle& s) { s.m_fRowGap += 0.1f; }, 1},
        {"column gap", [](CPaperStyle& s) { s.m_fColumnGap += 0.1f; }, 1},
    };
    for (const Case& c : cases) {
        CPaperStyle a, b;
        makeSample(a);
        makeSample(b);
        // Only one of two equal samples is changed, and the comparison is then made in both
        // directions to show that it is symmetric.
        c.change(b);
        EXPECT_EQ(a.Differs(b), c.expected) << c.what;
        EXPECT_EQ(b.Differs(a), c.expected) << c.what;
    }
    // Case matters in the name.
    CPaperStyle upper, lower;
    upper.m_strName = "Card";
    lower.m_strName = "card";
    EXPECT_EQ(upper.Differs(lower), 1);
    // A measure that is not a number never matches, not even itself.
    CPaperStyle nan;
    nan.m_fRowGap = std::numeric_limits<float>::quiet_NaN();
    // Comparing an object with itself must still compare the fields; a shortcut on equal addresses
    // would return 0 here.
    EXPECT_EQ(nan.Differs(nan), 1);
}

TEST(CPaperStyle, CopyFromCopiesAllButTheDocument)
{
    CPaperStyle source, target;
    makeSample(source);
    source.m_nCategory = 5;
    source.m_nReserved = 2;
    source.m_nPortrait = 0;
    source.m_pDocument = reinterpret_cast<CDtpDocument*>(&source);
    target.CopyFrom(source);
    EXPECT_EQ(target.Differs(source), 0);
    EXPECT_EQ(target.m_nCategory, 5);
    // Unlike the stored record, which always holds 0 in this place, a copy in memory carries the
    // reserved value along.
    EXPECT_EQ(target.m_nReserved, 2);
    EXPECT_EQ(target.m_nPortrait, 0);
    EXPECT_EQ(target.m_pDocument, nullptr);
    // Copying a style onto itself must leave it as it was.
    target.CopyFrom(target);
    EXPECT_EQ(target.Differs(source), 0);
}

TEST(CPaperStyle, CellBoxesRunRowByRow)
{
    CPaperStyle s;
    makeSample(s); // 4 rows of 3 cells 60 x 40, gaps 2.5 down and 5 across, margins 12.5 and 6.25
    struct Case {
        int cell;
        double left, top;
    };
    // The column is the cell number modulo 3 and the row is the number divided by 3. Cell 11 is
    // therefore row 3, column 2: left = 6.25 + 2 x (60 + 5) = 136.25 and top = 12.5 + 3 x (40 +
    // 2.5) = 140.
    const Case cases[] = {{0, 6.25, 12.5}, {1, 71.25, 12.5}, {2, 136.25, 12.5}, {3, 6.25, 55}, {11, 136.25, 140}};
    for (const Case& c : cases) {
        const CPaperStyle::MmBox box = s.GetCellBox(c.cell);
        EXPECT_DOUBLE_EQ(box.left, c.left) << c.cell;
        EXPECT_DOUBLE_EQ(box.top, c.top) << c.cell;
        EXPECT_DOUBLE_EQ(box.right, c.left + 60) << c.cell;
        EXPECT_DOUBLE_EQ(box.bottom, c.top + 40) << c.cell;
    }
    EXPECT_EQ(s.GetCellCount(), 12);
    // The grid size counts the leading margin once, and gaps only between cells: 180 + 10 + 6.25 =
    // 196.25 wide and 160 + 7.5 + 12.5 = 180 high.
    EXPECT_DOUBLE_EQ(s.GetGridWidth(), 3 * 60 + 2 * 5 + 6.25);
    EXPECT_DOUBLE_EQ(s.GetGridHeight(), 4 * 40 + 3 * 2.5 + 12.5);
    // Page units are hundredths of an inch, so one inch of 25.4 mm gives 100.
    EXPECT_DOUBLE_EQ(CPaperStyle::MmToPageUnits(25.4), 100.0);
    EXPECT_DOUBLE_EQ(CPaperStyle::MmToPageUnits(210), 210 * 1000.0 / 254);
}

// In this category the cell width holds the hole's diameter and the cell height the disc's, so the
// height serves as the size in both directions.
TEST(CPaperStyle, CdLabelCellIsASquareDiscWithCentredHole)
{
    CPaperStyle s;
    s.m_nCategory = CPaperStyle::categoryCdLabel;
    s.m_fLeftMargin = 10;
    s.m_fTopMargin = 20;
    s.m_fCellWidth = 15;   // hole
    s.m_fCellHeight = 120; // disc
    s.m_fColumnGap = 8;
    s.m_fRowGap = 4;
    s.m_nRows = 2;
    s.m_nColumns = 2;
    ASSERT_TRUE(s.IsCdLabel());
    // The step is the disc's 120, not the 15 in the width field, and leaves out the column gap,
    // which is added separately when a cell is placed.
    EXPECT_DOUBLE_EQ(s.GetHorzStep(), 120);
    const CPaperStyle::MmBox disc = s.GetCellBox(0);
    EXPECT_DOUBLE_EQ(disc.right - disc.left, 120);
    const CPaperStyle::MmBox hole = s.GetHoleBox(0);
    // The hole is centred in the disc: (120 - 15) / 2 = 52.5 from each edge.
    EXPECT_DOUBLE_EQ(hole.left - disc.left, 52.5);
    EXPECT_DOUBLE_EQ(hole.top - disc.top, 52.5);
    EXPECT_DOUBLE_EQ(hole.right - hole.left, 15);
    EXPECT_DOUBLE_EQ(hole.bottom - hole.top, 15);
    EXPECT_DOUBLE_EQ(s.GetCellBox(1).left, disc.left + 120 + 8);
    EXPECT_DOUBLE_EQ(s.GetCellBox(2).top, disc.top + 120 + 4);
    // Cell 3 of this 2 x 2 grid is in the second column, so its disc starts at 10 + 120 + 8 = 138
    // and its hole at 190.5.
    EXPECT_DOUBLE_EQ(s.GetHoleBox(3).left, 10 + 128 + 52.5);
    EXPECT_DOUBLE_EQ(s.GetGridWidth(), 2 * 120 + 8 + 10);
    // Outside the family the same fields give a 15 mm wide cell.
    s.m_nCategory = CPaperStyle::categorySticker;
    EXPECT_DOUBLE_EQ(s.GetCellBox(1).left, 10 + 15 + 8);
}

TEST(CPaperStyle, GridFromADamagedFileHasAtLeastOneCell)
{
    // Rows and columns come from files; zero or negative values must not divide by zero.
    for (int bad : {0, -3}) {
        CPaperStyle s;
        s.m_nRows = bad;
        s.m_nColumns = bad;
        // A count below one is treated as one, so the default single cell remains: the same left
        // edge, and a height of one margin plus one cell with no gap.
        EXPECT_EQ(s.GetCellCount(), 1);
        const CPaperStyle::MmBox box = s.GetCellBox(0);
        EXPECT_FLOAT_EQ(float(box.left), 6.35f);
        EXPECT_FLOAT_EQ(float(s.GetGridHeight()), 12.7f + 271.6f);
    }
    CPaperStyle big;
    big.m_nRows = std::numeric_limits<int>::max();
    big.m_nColumns = std::numeric_limits<int>::max();
    // The product is close to 2 to the power 62, which fits in 64 bits but not in an int, so
    // GetCellCount has to widen before it multiplies. The cast here does the same for the expected
    // value.
    EXPECT_EQ(big.GetCellCount(), (long long)std::numeric_limits<int>::max() * std::numeric_limits<int>::max());
    EXPECT_TRUE(std::isfinite(big.GetGridWidth()));
}

TEST(CPaperStyle, CategoryFollowsTheDocumentKind)
{
    const struct {
        int kind, option, category;
    } cases[] = {
        {7, 0, 0}, {7, 1, 6}, {7, 2, 0}, {17, 1, 0}, {20, 0, 0}, {10, 0, 1}, {11, 0, 2},
        {12, 0, 3}, {6, 0, 4},  {18, 0, 5}, {16, 1, 7}, {26, 0, 8}, {1, 0, -1}, {13, 0, -1},
    };
    // The option matters for kind 7, where 1 gives category 6 while 0 and 2 give 0. Kinds 1 and 13
    // have no category and give -1, which callers must not use as a category.
    for (const auto& c : cases)
        EXPECT_EQ(CPaperStyle::CategoryForDocKind(c.kind, c.option), c.category) << c.kind << "/" << c.option;
}

// A save level of 0 gives the Unicode name and the tested nonzero levels give the ANSI one. The
// rows with an owner set the archive to the opposite form or the same one, to show that it has no
// say.
TEST(CPaperStyle, OwnerSaveLevelChoosesTheNameForm)
{
    // With an owner the document's save level wins over the archive's string form.
    const struct {
        bool owner;
        int saveLevel;
        CArchive::StringForm form;
        bool ansi;
    } cases[] = {
        {true, 0, CArchive::ansiStrings, false},
        {true, 2, CArchive::unicodeStrings, true},
        {true, 3, CArchive::ansiStrings, true},
        {false, 2, CArchive::unicodeStrings, false},
        {false, 0, CArchive::ansiStrings, true},
    };
    for (const auto& c : cases) {
        // The document is declared before the style so that it outlives the raw pointer the style
        // holds. It gets its save level in every row, so the rows without an owner also show that
        // a document not attached to the style has no effect.
        CDtpDocument doc;
        doc.m_nSaveLevel = c.saveLevel;
        CPaperStyle s;
        makeSample(s);
        s.m_pDocument = c.owner ? &doc : nullptr;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar.SetStringForm(c.form);
            s.Serialize(ar);
            ar.Close();
        }
        EXPECT_EQ(file.GetBytes(), store(s, c.ansi ? 1 : 0)) << c.owner << c.saveLevel;
    }
}
