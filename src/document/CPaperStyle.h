#pragma once
// A label-sheet paper style: the paper size, the two margins, a grid of equal cells (rows by
// columns) with the gaps between them and the outline of a cell. Every measure is in
// millimetres. The document keeps one for the kinds printed several to a sheet, business cards
// and GIF banners, and stores it in its stream; the label-sheet dialog keeps named styles.
//
// In the CD-label family the cell width is the diameter of the centre hole and the cell height
// the diameter of the disc, and a cell is a square as wide as the disc.
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CArchive;
class CDtpDocument;

class CPaperStyle : public CObject {
public:
    // The family of sheets a style belongs to.
    enum Category {
        categorySticker = 0, // sticker sheets, comic books, small cards
        categoryCdLabel = 1,
        categoryPhotoSticker = 2,
        categoryBookmark = 3,
        categoryBusinessCard = 4,
        categoryPhotoStoryBook = 5,
        categoryStickerOption = 6, // sticker documents whose kind option is 1
        categoryCartoonFigure = 7,
        categoryGifBanner = 8,
    };
    // The outline of a cell.
    enum Shape {
        shapeRectangle = 0,
        shapeRoundRect = 1, // corner ellipse a third of the cell's width and height
        shapeEllipse = 2,
    };

    // A box in millimetres from the paper's top-left corner.
    struct MmBox {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // Bytes of the stored record before the name.
    static constexpr int kRecordFixedSize = 48;
    // Largest ANSI name, terminator included, that the older format levels store; a longer
    // name is stored empty.
    static constexpr int kAnsiNameBufferSize = 260;

    // A4 portrait with one cell filling the paper inside the margins.
    CPaperStyle();
    ~CPaperStyle() override;
    CPaperStyle(const CPaperStyle&) = delete;
    CPaperStyle& operator=(const CPaperStyle&) = delete;

    // Copies every field but the document.
    void CopyFrom(const CPaperStyle& other);
    // 0 when name, rows, columns, shape and the eight measures are exactly equal (a measure that
    // is not a number never equals), else 1. Category, reserved and portrait are not compared.
    int Differs(const CPaperStyle& other) const;

    // Writes or reads the record: eight floats, rows, columns, shape, a reserved int32 (written
    // 0, skipped when read), then the name. The name is written in the Unicode string form at
    // save level 0 and in the ANSI form at levels 1 to 3; reading takes either form. Category,
    // reserved and portrait are left as they are when reading. A damaged or short record raises
    // the archive exception and leaves the style unchanged.
    void Serialize(CArchive& ar, int nSaveLevel);
    // As above at the owner document's save level; without an owner, at the level of the
    // archive's string form (ANSI: an older level).
    void Serialize(CArchive& ar) override;

    // The category for a document kind (sticker documents look at their kind option); -1 for
    // kinds that have no paper style.
    static int CategoryForDocKind(int nKind, int nKindOption);

    bool IsCdLabel() const { return m_nCategory == categoryCdLabel; }
    // Rows and columns as the geometry uses them: at least 1 each, whatever the fields hold.
    int GetRowCount() const;
    int GetColumnCount() const;
    long long GetCellCount() const;

    // Width of a cell: the cell width, in the CD-label family the disc diameter.
    double GetHorzStep() const;
    // Cell nCell counted from 0 row by row.
    MmBox GetCellBox(int nCell) const;
    // The centre hole of a CD-label cell: the disc's box inset by half the difference of the
    // two diameters on every side.
    MmBox GetHoleBox(int nCell) const;
    // Extent of the whole grid from the paper's top-left corner, margins included.
    double GetGridWidth() const;
    double GetGridHeight() const;

    // Millimetres to page units (hundredths of an inch).
    static double MmToPageUnits(double mm) { return mm * 1000.0 / 254.0; }

    int m_nCategory = categorySticker;
    CString m_strName;
    int m_nReserved = 0;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_nShape = shapeRectangle;
    int m_nPortrait = 1;
    float m_fPaperWidth = 210.0f;
    float m_fPaperHeight = 297.0f;
    float m_fTopMargin = 12.7f;
    float m_fLeftMargin = 6.35f;
    float m_fCellWidth = 197.3f;
    float m_fCellHeight = 271.6f;
    float m_fRowGap = 0.0f;
    float m_fColumnGap = 0.0f;
    // The owner whose save level the record uses; set by the document before serialising.
    CDtpDocument* m_pDocument = nullptr;
};
