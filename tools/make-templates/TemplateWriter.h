#pragma once
// Builds the program's shipped templates one document at a time with the document classes
// themselves: a document of a kind and layout variant gets its pages the way a new document
// of that kind gets them, the template's texts, titles, shapes and pictures are added, and the
// document is saved with the document writer, read back, and its first page drawn into the
// thumbnail the template browser shows. Every template made is listed with its sub-kind, so
// that the catalogue entries can be written from the list.
#include "document/CDrawRect.h"
#include "framework/core/WinTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDtpDocument;
class CDtpPage;
class CDrawImage;
class CDrawText;
class CDrawTitle;

// One template as the catalogue lists it.
struct TemplateEntry {
    QString section;      // the kind's section, "RDMG"
    QString subKind;      // the sub-kind code, "rdmg_001"
    QString subKindName;  // its display name
    QString file;         // the template file name, "G101.KVGX"
    QString name;         // the template's display name
};

class TemplateWriter {
public:
    // Faces the templates use: the program maps them to the installed fonts.
    static constexpr const char16_t* kBodyFace = u"新細明體";
    static constexpr const char16_t* kBrushFace = u"標楷體";

    explicit TemplateWriter(const QString& outDir);
    ~TemplateWriter();
    TemplateWriter(const TemplateWriter&) = delete;
    TemplateWriter& operator=(const TemplateWriter&) = delete;

    // ---- the sub-kind the next templates belong to -------------------------------------------
    // section "RDMG", code "rdmg_001", display name; the files are named prefix + two digits.
    void BeginSubKind(const QString& section, const QString& code, const QString& name, const QString& prefix);

    // ---- one template ------------------------------------------------------------------------
    // A new document of the kind and layout variant with nPages pages, laid out as the program
    // lays out a new document of that kind. The page size of the sheet kinds and business cards
    // follows their paper style (SetPaperStyle before Begin for those).
    CDtpDocument* Begin(int nKind, int nVariant, int nPages);
    // The label-sheet style of the next document: the fields of one line of paper.lst.
    void SetPaperStyle(int nCategory, const QString& name, float fPaperHeight, float fPaperWidth, float fTop,
                       float fLeft, int nRows, int nColumns, float fCellHeight, float fCellWidth, float fRowGap,
                       float fColumnGap, int nShape);
    // The label cells of a label-sheet style, in page units, row by row.
    static std::vector<CRect> LabelCells(const class CPaperStyle& s);
    // The page size (page units, upright) of the next document of a kind without a paper style.
    void SetPageSize(int nWidth, int nHeight);
    CDtpPage* Page(int nIndex) const;
    CDtpDocument* Document() const { return m_pDoc.get(); }

    // A shape with a solid fill (or none with crFill = kNone) and a border (none with nPen 0).
    static constexpr COLORREF kNone = 0xFFFFFFFF;
    CDrawRect* AddShape(CDtpPage* pPage, const CRect& rect, UINT nShape, COLORREF crFill, COLORREF crPen = kNone,
                        int nPen = 0);
    // A shape filled with a gradient from crFrom (top) to crTo.
    CDrawRect* AddGradient(CDtpPage* pPage, const CRect& rect, UINT nShape, COLORREF crFrom, COLORREF crTo);
    // A straight line from (x1, y1) to (x2, y2); nDash 0 solid, 1 dashed, 2 dotted.
    void AddLine(CDtpPage* pPage, int x1, int y1, int x2, int y2, COLORREF crPen, int nPen, int nDash = 0);
    // A text box: face, size in points, colour, horizontal alignment, bold, vertical alignment.
    CDrawText* AddText(CDtpPage* pPage, const CRect& rect, const QString& text, const char16_t* face, int nPoints,
                       COLORREF crText, int nAlign, bool bBold = false, int nVAlign = 1);
    // A word-art title with one of the named effects and its face colour.
    CDrawTitle* AddTitle(CDtpPage* pPage, const CRect& rect, const QString& text, const char16_t* face, int nPreset,
                         COLORREF crFace);
    // A clip-art picture of the library, fitted into rect keeping its proportions (centred).
    CDrawImage* AddClipArt(CDtpPage* pPage, const CRect& rect, const QString& name, const QString& category);
    // A backdrop of the library over the whole page (or rect), stretched, under everything else.
    CDrawImage* AddBackdrop(CDtpPage* pPage, const QString& name, const CRect* pRect = nullptr);
    // An empty picture frame for a photo of the user's: shaded on the screen until a picture is
    // put in, not printed. bFixed makes it a frame fixed in place (a sticker cell, a comic panel)
    // of the frame shape (0 rectangle, 1 rounded, 2 ellipse) with a border of nPen in crPen.
    CDrawImage* AddPictureFrame(CDtpPage* pPage, const CRect& rect, bool bFixed = false, int nFrameShape = 0,
                                COLORREF crPen = 0, int nPen = 1);

    // Saves the document as prefix + number + the kind's extension, reads it back, and writes its
    // thumbnail; the template joins the list. False (with the reason on the error output) when
    // any step fails.
    bool Finish(const QString& displayName);

    // Every page of every template is also drawn into a PNG picture in the folder (for looking
    // at the templates while designing them).
    void SetPreviewFolder(const QString& folder);

    const std::vector<TemplateEntry>& Entries() const { return m_entries; }
    // The list as lines "section TAB code TAB sub-kind name TAB file TAB display name".
    QStringList ListingLines() const;
    int Failures() const { return m_nFailures; }

private:
    bool Fail(const QString& message);
    void WritePreviews(CDtpDocument* pDoc, const QString& base);

    QString m_outDir;
    QString m_previewDir;
    std::unique_ptr<CDtpDocument> m_pDoc;
    TemplateEntry m_subKind;
    QString m_prefix;
    int m_nNumber = 0;
    bool m_bPaperStyle = false;
    CSize m_pageSize;
    struct PaperStyleFields {
        int nCategory = 0;
        QString name;
        float fPaperHeight = 0, fPaperWidth = 0, fTop = 0, fLeft = 0;
        int nRows = 1, nColumns = 1;
        float fCellHeight = 0, fCellWidth = 0, fRowGap = 0, fColumnGap = 0;
        int nShape = 0;
    } m_style;
    std::vector<TemplateEntry> m_entries;
    int m_nFailures = 0;
};
