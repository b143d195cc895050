/*
 * Describes a sheet of equal label cells in millimetres and turns a cell number into boxes on the
 * paper. The geometry goes through GetRowCount, GetColumnCount and GetHorzStep rather than the raw
 * fields, so a zero count or the CD-label meaning of the cell width is dealt with in one place.
 * The one-argument Serialize settles the save level from the owner document or the archive and
 * hands over to the two-argument form, which holds the record's layout. The category is not in
 * that record, so whoever reads a style has to set it before asking for boxes.
 */
#include "document/CPaperStyle.h"

#include "document/CDtpDocument.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"

#include <QByteArray>

#include <algorithm>


CPaperStyle::CPaperStyle() = default;

CPaperStyle::~CPaperStyle() = default;

void CPaperStyle::CopyFrom(const CPaperStyle& other)
{
    if (&other == this)
        return;
    // m_pDocument is left out on purpose of ownership: the target keeps its own document and so
    // its own save level when it is stored.
    m_nCategory = other.m_nCategory;
    m_strName = other.m_strName;
    m_nReserved = other.m_nReserved;
    m_nRows = other.m_nRows;
    m_nColumns = other.m_nColumns;
    m_nShape = other.m_nShape;
    m_nPortrait = other.m_nPortrait;
    m_fPaperWidth = other.m_fPaperWidth;
    m_fPaperHeight = other.m_fPaperHeight;
    m_fTopMargin = other.m_fTopMargin;
    m_fLeftMargin = other.m_fLeftMargin;
    m_fCellWidth = other.m_fCellWidth;
    m_fCellHeight = other.m_fCellHeight;
    m_fRowGap = other.m_fRowGap;
    m_fColumnGap = other.m_fColumnGap;
}

int CPaperStyle::Differs(const CPaperStyle& other) const
{
    // Plain == on floats: exact, and false for NaN.
    const bool same = m_strName == other.m_strName && m_nRows == other.m_nRows &&
                      m_nColumns == other.m_nColumns && m_nShape == other.m_nShape &&
                      m_fPaperWidth == other.m_fPaperWidth && m_fPaperHeight == other.m_fPaperHeight &&
                      m_fTopMargin == other.m_fTopMargin && m_fLeftMargin == other.m_fLeftMargin &&
                      m_fCellWidth == other.m_fCellWidth && m_fCellHeight == other.m_fCellHeight &&
                      m_fRowGap == other.m_fRowGap && m_fColumnGap == other.m_fColumnGap;
    return same ? 0 : 1;
}

void CPaperStyle::Serialize(CArchive& ar)
{
    // The owner's save level decides the name's form; without an owner, the archive's form.
    int level = ar.GetStringForm() == CArchive::ansiStrings ? 1 : 0;
    // The owner's level wins over the archive's string form; clamping keeps a value outside 0 to 3
    // from reaching the name's serialiser.
    if (m_pDocument)
        level = std::clamp(m_pDocument->m_nSaveLevel, 0, 3);
    Serialize(ar, level);
}

void CPaperStyle::Serialize(CArchive& ar, int nSaveLevel)
{
    if (ar.IsStoring()) {
        ar << m_fPaperWidth << m_fPaperHeight << m_fTopMargin << m_fLeftMargin << m_fCellWidth << m_fCellHeight
           << m_fRowGap << m_fColumnGap;
        // The order must match the reading below. Eight floats and four 32-bit integers make 8 * 4
        // + 4 * 4 = 48 bytes, which is kRecordFixedSize; m_nReserved itself is not stored.
        ar << qint32(m_nRows) << qint32(m_nColumns) << qint32(m_nShape) << qint32(0);
        SerializeDocString(ar, nSaveLevel, m_strName);
        return;
    }

    // Read everything first, so that a short record changes nothing.
    float measures[8];
    for (float& f : measures)
        ar >> f;
    qint32 rows = 0, columns = 0, shape = 0, reserved = 0;
    ar >> rows >> columns >> shape >> reserved;
    CString name = SerializeDocString(ar, nSaveLevel, CString());

    // Nothing below reads the archive any more, so an exception raised above has left the fields
    // untouched. The indices follow the order of writing.
    m_fPaperWidth = measures[0];
    m_fPaperHeight = measures[1];
    m_fTopMargin = measures[2];
    m_fLeftMargin = measures[3];
    m_fCellWidth = measures[4];
    m_fCellHeight = measures[5];
    m_fRowGap = measures[6];
    m_fColumnGap = measures[7];
    m_nRows = rows;
    m_nColumns = columns;
    m_nShape = shape;
    m_strName = name;
}

int CPaperStyle::CategoryForDocKind(int nKind, int nKindOption)
{
    // The kind option matters for kind 7 alone; kinds 17 and 20 are plain stickers whatever it
    // says. The -1 is no Category value, so callers have to test for it.
    switch (nKind) {
    case 7:
        return nKindOption == 1 ? categoryStickerOption : categorySticker;
    case 17:
    case 20:
        return categorySticker;
    case 10:
        return categoryCdLabel;
    case 11:
        return categoryPhotoSticker;
    case 12:
        return categoryBookmark;
    case 6:
        return categoryBusinessCard;
    case 18:
        return categoryPhotoStoryBook;
    case 16:
        return categoryCartoonFigure;
    case 26:
        return categoryGifBanner;
    default:
        return -1;
    }
}

int CPaperStyle::GetRowCount() const
{
    // GetCellBox divides by the column count, so these two must not return 0 even when a stored
    // record holds 0 or a negative number.
    return std::max(m_nRows, 1);
}

int CPaperStyle::GetColumnCount() const
{
    return std::max(m_nColumns, 1);
}

long long CPaperStyle::GetCellCount() const
{
    // One factor is widened before multiplying: 100000 rows by 100000 columns would overflow an
    // int.
    return (long long)GetRowCount() * GetColumnCount();
}

double CPaperStyle::GetHorzStep() const
{
    return IsCdLabel() ? m_fCellHeight : m_fCellWidth;
}

CPaperStyle::MmBox CPaperStyle::GetCellBox(int nCell) const
{
    // With 3 columns, cell 7 is in row 2, column 1. With a left margin of 10, a step of 60 and a
    // gap of 2, its left side is 10 + 1 * 62 = 72 and its right side 132. nCell is not checked
    // against the cell count.
    const int columns = GetColumnCount();
    const int row = nCell / columns;
    const int column = nCell % columns;
    const double step = GetHorzStep();
    MmBox box;
    box.left = m_fLeftMargin + column * (step + m_fColumnGap);
    box.top = m_fTopMargin + row * (double(m_fCellHeight) + m_fRowGap);
    box.right = box.left + step;
    box.bottom = box.top + m_fCellHeight;
    return box;
}

CPaperStyle::MmBox CPaperStyle::GetHoleBox(int nCell) const
{
    MmBox box = GetCellBox(nCell);
    // Valid for the CD-label family, where the box is a square as wide as the disc. A disc of 116
    // with a hole of 40 gives an inset of 38, and 116 - 2 * 38 = 40 remains.
    const double inset = (double(m_fCellHeight) - m_fCellWidth) / 2;
    box.left += inset;
    box.top += inset;
    box.right -= inset;
    box.bottom -= inset;
    return box;
}

double CPaperStyle::GetGridWidth() const
{
    // Gaps lie between the columns, one fewer than the columns, and the left margin counts once: 3
    // columns of 60 with gaps of 2 and a margin of 10 give 180 + 4 + 10 = 194, the right side of
    // the last column.
    const int columns = GetColumnCount();
    return columns * GetHorzStep() + (columns - 1) * double(m_fColumnGap) + m_fLeftMargin;
}

double CPaperStyle::GetGridHeight() const
{
    const int rows = GetRowCount();
    return rows * double(m_fCellHeight) + (rows - 1) * double(m_fRowGap) + m_fTopMargin;
}
