/*
 * Builds template documents in memory, saves them and proves that each can be read back. A caller
 * names the sub-kind, may set a paper style or page size for the next document, calls Begin, puts
 * objects on its pages and calls Finish. Begin turns the pending settings into a page size; Finish
 * saves the document, reopens the file, draws its thumbnail and records a listing entry. Failures
 * are printed and counted rather than thrown, so a run carries on with the next template.
 */
#include "TemplateWriter.h"

#include "settings/CurrentDocumentKind.h"
#include "document/CDrawLine.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"

#include <QDir>
#include <QImage>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

// Small cards are printed a sheet at a time, like sticker sheets: the page is the whole paper.
constexpr int kKindSmallCard = 20;

// Millimetres to page units (hundredths of an inch), rounded.
int MmToPageUnits(float mm) { return int(std::lround(double(mm) * 100.0 / 25.4)); }

// Lays out the texts of every page, as the program does before it draws a page.
void ReformatPages(CDtpDocument* pDoc)
{
    // A memory device context is enough to measure text, so no window is needed.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
        pDoc->GetPage(i)->ReformatTexts(&measure);
}

void Report(const QString& message) { std::fprintf(stderr, "velmet-make-templates: %s\n", qPrintable(message)); }

} // namespace

// The path is made absolute and ends in a slash, so file names can simply be appended to it.
TemplateWriter::TemplateWriter(const QString& outDir) : m_outDir(QDir(outDir).absolutePath() + u'/') {}

// Defined here, where CDtpDocument is a complete type and the document still held can be deleted.
TemplateWriter::~TemplateWriter() = default;

void TemplateWriter::BeginSubKind(const QString& section, const QString& code, const QString& name,
                                  const QString& prefix)
{
    // The file and display name stay empty here; Finish fills them in on a copy for each template.
    m_subKind = TemplateEntry{section, code, name, QString(), QString()};
    m_prefix = prefix;
    m_nNumber = 0;
}

void TemplateWriter::SetPaperStyle(int nCategory, const QString& name, float fPaperHeight, float fPaperWidth,
                                   float fTop, float fLeft, int nRows, int nColumns, float fCellHeight,
                                   float fCellWidth, float fRowGap, float fColumnGap, int nShape)
{
    // Only stored until the next Begin, since the document it belongs to does not exist yet. The
    // values must stay in the order of the fields, height before width.
    m_style = PaperStyleFields{nCategory, name,    fPaperHeight, fPaperWidth, fTop,       fLeft, nRows,
                               nColumns,  fCellHeight, fCellWidth, fRowGap,   fColumnGap, nShape};
    m_bPaperStyle = true;
}

CDtpDocument* TemplateWriter::Begin(int nKind, int nVariant, int nPages)
{
    // Replaces a document that was begun but never finished; pointers to its pages and objects are
    // then invalid.
    m_pDoc = std::make_unique<CDtpDocument>();
    CDtpDocument* pDoc = m_pDoc.get();
    // m_pDoc owns the document, so it must not delete itself.
    pDoc->m_bAutoDelete = FALSE;
    if (!pDoc->OnNewDocument()) {
        Fail(QStringLiteral("a new document could not be made"));
        return pDoc;
    }
    // Kind and variant are held both in globals and in the document; the two are set together,
    // before the pages are built.
    g_nDocType = nKind;
    g_nLayoutVariant = nVariant;
    pDoc->m_nDocKind = nKind;
    pDoc->m_nLayoutVariant = nVariant;

    if (nKind == CDtpDocument::kindBusinessCard && !m_bPaperStyle)
        pDoc->SetDefaultCardSheet();
    if (m_bPaperStyle) {
        CPaperStyle& s = pDoc->m_paperStyle;
        s.m_nCategory = m_style.nCategory;
        s.m_strName = m_style.name;
        s.m_fPaperHeight = m_style.fPaperHeight;
        s.m_fPaperWidth = m_style.fPaperWidth;
        s.m_fTopMargin = m_style.fTop;
        s.m_fLeftMargin = m_style.fLeft;
        s.m_nRows = m_style.nRows;
        s.m_nColumns = m_style.nColumns;
        s.m_fCellHeight = m_style.fCellHeight;
        s.m_fCellWidth = m_style.fCellWidth;
        s.m_fRowGap = m_style.fRowGap;
        s.m_fColumnGap = m_style.fColumnGap;
        s.m_nShape = m_style.nShape;
        // The page is what the paper-style command makes of the style for the kind.
        if (nKind == CDtpDocument::kindCdLabel) {
            // A label's page is a square round its disc: 117 mm becomes 461 units.
            pDoc->m_nPageWidth = pDoc->m_nPageHeight = MmToPageUnits(s.m_fCellHeight);
        } else if (nKind == CDtpDocument::kindSticker || nKind == kKindSmallCard) {
            // Here the page is the sheet and not one cell: A4 becomes 827 by 1169 units.
            pDoc->m_nPageWidth = MmToPageUnits(s.m_fPaperWidth);
            pDoc->m_nPageHeight = MmToPageUnits(s.m_fPaperHeight);
        } else {
            // For the other kinds the page is a single cell: a bookmark of 45 by 180 mm becomes
            // 177 by 709 units.
            pDoc->m_nPageWidth = MmToPageUnits(s.m_fCellWidth);
            pDoc->m_nPageHeight = MmToPageUnits(s.m_fCellHeight);
        }
        // A style serves one document; without a new SetPaperStyle the next one gets none.
        m_bPaperStyle = false;
    }
    // A size from SetPageSize wins over the one worked out from the style. It is in page units,
    // counts only if both sides are positive, and is cleared after one use.
    if (m_pageSize.cx > 0 && m_pageSize.cy > 0) {
        pDoc->m_nPageWidth = m_pageSize.cx;
        pDoc->m_nPageHeight = m_pageSize.cy;
        pDoc->m_nMarginX = pDoc->m_nMarginY = 0;
        m_pageSize = CSize();
    }
    if (pDoc->IsSheetKind() || nKind == CDtpDocument::kindBusinessCard) {
        pDoc->m_bPaperStyleInUse = TRUE;
        pDoc->m_nMarginX = pDoc->m_nMarginY = 0;
    }
    // Pages are built only now that size, margins and style are settled.
    pDoc->BuildInitialPages(FALSE, nPages);
    pDoc->UpdateCdLabelCircles();
    return pDoc;
}

void TemplateWriter::SetPageSize(int nWidth, int nHeight) { m_pageSize = CSize(nWidth, nHeight); }

// Null before the first Begin and again after Finish, which lets the document go.
CDtpPage* TemplateWriter::Page(int nIndex) const { return m_pDoc ? m_pDoc->GetPage(nIndex) : nullptr; }

CDrawRect* TemplateWriter::AddShape(CDtpPage* pPage, const CRect& rect, UINT nShape, COLORREF crFill, COLORREF crPen,
                                    int nPen)
{
    // Corners are rounded by a sixth of the shorter side: a label of 378 by 138 units gets 23.
    const int nCorner = std::min(rect.Width(), rect.Height()) / 6;
    auto* pShape = new CDrawRect(rect, nShape, nCorner, nCorner, 0.25f);
    pShape->m_pDocument = m_pDoc.get();
    pShape->m_ptCenter = rect.CenterPoint();
    if (crFill != kNone)
        pShape->m_fill = FillBlock{0, crFill, 0, 0, 1110};
    else
        pShape->m_fill.nKind = 1;
    // Without a pen width or colour the border gets style 5, which is PS_NULL, so no outline is
    // drawn.
    if (nPen > 0 && crPen != kNone)
        pShape->m_border.pen = LOGPEN{PS_SOLID, {nPen, nPen}, crPen};
    else
        pShape->m_border.pen.lopnStyle = 5;
    pPage->AddObject(pShape);
    return pShape;
}

CDrawRect* TemplateWriter::AddGradient(CDtpPage* pPage, const CRect& rect, UINT nShape, COLORREF crFrom, COLORREF crTo)
{
    CDrawRect* pShape = AddShape(pPage, rect, nShape, crFrom);
    // The shape is already on the page, but the page holds this same object, so its plain fill can
    // still be exchanged for the two-colour one.
    pShape->m_fill = FillBlock{100, crFrom, crTo, 0, 1110};
    return pShape;
}

void TemplateWriter::AddLine(CDtpPage* pPage, int x1, int y1, int x2, int y2, COLORREF crPen, int nPen, int nDash)
{
    // The rectangle only carries the two end points, so a level line has a height of zero.
    auto* pLine = new CDrawLine(CRect(x1, y1, x2, y2));
    pLine->m_pDocument = m_pDoc.get();
    pLine->m_nLineType = 4 * nDash;
    pLine->m_border.pen = LOGPEN{PS_SOLID, {nPen, nPen}, crPen};
    pPage->AddObject(pLine);
}

CDrawText* TemplateWriter::AddText(CDtpPage* pPage, const CRect& rect, const QString& text, const char16_t* face,
                                   int nPoints, COLORREF crText, int nAlign, bool bBold, int nVAlign)
{
    auto* pText = new CDrawText(rect);
    pText->m_pDocument = m_pDoc.get();
    QString stored = text;
    // Line ends are first reduced to a bare newline and then all widened, so text that already has
    // both characters does not end up with a doubled carriage return.
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    pText->m_strText = CString(stored);
    // A negative height asks for the character height rather than the line cell, as in any
    // LOGFONT.
    pText->m_logFont.lfHeight = -nPoints;
    pText->m_logFont.lfWeight = bBold ? 700 : 400;
    CFont::SetFaceName(pText->m_logFont, QString::fromUtf16(face));
    pText->m_crText = crText;
    pText->m_nAlign = nAlign;
    pText->m_nVAlign = nVAlign;
    pPage->AddObject(pText);
    return pText;
}

// nPreset indexes the preset table directly, so it must be a valid entry.
CDrawTitle* TemplateWriter::AddTitle(CDtpPage* pPage, const CRect& rect, const QString& text, const char16_t* face,
                                     int nPreset, COLORREF crFace)
{
    auto* pTitle = new CDrawTitle(rect);
    pTitle->m_pDocument = m_pDoc.get();
    pTitle->m_strText = CString(text);
    pTitle->m_nPreset = nPreset;
    pTitle->m_effect = kTitleEffectPresets[nPreset];
    if (pTitle->m_effect.nGradientMode != 0) {
        // The named effect's gradient in the template's own colour: from the face colour to a
        // lighter one, which makes it the custom effect.
        auto lighter = [](COLORREF c, int k) { return int(c) + (255 - int(c)) * k / 100; };
        // Red is the lowest byte. Each channel moves 55 percent of the way to 255: 21 becomes 149,
        // while 255 stays as it is, so a white title gets a white gradient.
        const COLORREF r = crFace & 0xFF, g = (crFace >> 8) & 0xFF, b = (crFace >> 16) & 0xFF;
        pTitle->m_effect.crGradient1 = lighter(r, 55) | (lighter(g, 55) << 8) | (lighter(b, 55) << 16);
        pTitle->m_effect.crGradient2 = int(crFace);
        pTitle->m_effect.nThreeColour = 0;
        pTitle->m_nPreset = kCustomTitleEffect;
    }
    // The step count the title dialog gives an applied effect (and reading gives every title).
    pTitle->m_effect.nSteps = CDrawTitle::ScreenStepCount();
    pTitle->m_crFill = crFace;
    // Font, text and effect must all be set before the outline is built from them.
    pTitle->m_logFont.lfWeight = 700;
    CFont::SetFaceName(pTitle->m_logFont, QString::fromUtf16(face));
    // The outline as the title dialog builds it when the settings are applied.
    pTitle->BuildOutline();
    pPage->AddObject(pTitle);
    return pTitle;
}

CDrawImage* TemplateWriter::AddClipArt(CDtpPage* pPage, const CRect& rect, const QString& name, const QString& category)
{
    auto* pPicture = new CDrawImage(rect, FALSE, 0);
    pPicture->m_pDocument = m_pDoc.get();
    pPicture->m_nSourceKind = 0;
    pPicture->m_strFileName = CString(name);
    pPicture->m_strCategory = CString(category);
    pPicture->m_strDetailCategory = CString(category);
    // The name and categories must be set before loading. A picture that fails to load is reported
    // and counted but still goes on the page.
    if (!pPicture->ReloadSource())
        Fail(QStringLiteral("the clip art %1 could not be read").arg(name));
    pPicture->FitToFrame();
    pPage->AddObject(pPicture);
    return pPicture;
}

CDrawImage* TemplateWriter::AddBackdrop(CDtpPage* pPage, const QString& name, const CRect* pRect)
{
    const CRect rect = pRect ? *pRect : CRect(0, 0, pPage->m_nWidth - 1, pPage->m_nHeight - 1);
    auto* pPicture = new CDrawImage(rect, FALSE, 0);
    pPicture->m_pDocument = m_pDoc.get();
    pPicture->m_nSourceKind = 1;
    // The backdrop is stretched over its rectangle, so unlike clip art it is not fitted
    // afterwards.
    pPicture->m_bKeepRatio = 0;
    pPicture->m_strFileName = CString(name);
    pPicture->m_strCategory = CString(u"CTGY_001");
    pPicture->m_strDetailCategory = CString(u"CTGY_001");
    if (!pPicture->ReloadSource())
        Fail(QStringLiteral("the backdrop %1 could not be read").arg(name));
    pPage->AddObject(pPicture);
    // Under everything the page holds.
    pPage->m_objects.RemoveAt(pPage->m_objects.Find(pPicture));
    // The head of the list is the bottom of the page. A second backdrop would therefore go under
    // the first.
    pPage->m_objects.AddHead(pPicture);
    return pPicture;
}

CDrawImage* TemplateWriter::AddPictureFrame(CDtpPage* pPage, const CRect& rect, bool bFixed, int nFrameShape,
                                            COLORREF crPen, int nPen)
{
    auto* pFrame = new CDrawImage(rect, FALSE, 0);
    pFrame->m_pDocument = m_pDoc.get();
    // A file of the user's goes in (the double-click opens the picture-file chooser).
    pFrame->m_nSourceKind = 3;
    // nFrameShape counts only for a fixed frame and is otherwise ignored.
    if (bFixed)
        pFrame->SetFixedFrame(nFrameShape);
    pFrame->m_border.pen = LOGPEN{PS_SOLID, {nPen, nPen}, crPen};
    pPage->AddObject(pFrame);
    return pFrame;
}

bool TemplateWriter::Finish(const QString& displayName)
{
    if (!m_pDoc)
        return Fail(QStringLiteral("no document to save"));
    // Counted before saving, so a failed template still uses up its number and later files keep
    // their names. The first template of prefix O1 is O101.
    ++m_nNumber;
    const QString base = m_prefix + QStringLiteral("%1").arg(m_nNumber, 2, 10, QLatin1Char('0'));
    const QString file = base + u'.' + QString(CDtpDocument::ExtensionForKind(m_pDoc->m_nDocKind));
    const QString path = m_outDir + file;
    // Answers message boxes with OK so that the run never waits for a user. The lambda below
    // prints and clears them, and a single box makes its step fail.
    AfxMessageBoxHook boxes(IDOK);
    auto reportBoxes = [&]() {
        for (const AfxMessageBoxHook::Call& call : boxes.Calls())
            Report(file + QStringLiteral(": ") + QString(call.text));
        const bool bQuiet = boxes.Calls().empty();
        boxes.Clear();
        return bQuiet;
    };

    // Every page drawn once, as the program has drawn a document it saves: titles keep the
    // outline they were drawn with, and the file is what a later save of it writes again.
    for (int i = 0; i < m_pDoc->GetPageCount(); ++i) {
        CDtpPage* pPage = m_pDoc->GetPage(i);
        // The picture is thrown away; only the drawing matters, so a third of the size will do. At
        // least one pixel keeps the image valid.
        QImage image(std::max(1, pPage->m_nWidth / 3), std::max(1, pPage->m_nHeight / 3), QImage::Format_RGB32);
        m_pDoc->DrawPagePicture(pPage, &image);
    }
    ReformatPages(m_pDoc.get());
    // If saving then fails, no file from an earlier run is left to pass for the new one.
    QFile::remove(path);
    const bool bSaved = m_pDoc->OnSaveDocument(CString(path));
    // The count is taken before the document goes, for comparison with the copy read back.
    const int nPages = m_pDoc->GetPageCount();
    m_pDoc.reset();
    if (!bSaved || !reportBoxes())
        return Fail(file + QStringLiteral(" could not be saved"));

    // Read back as the template browser reads it, and its first page drawn into the thumbnail.
    CDtpDocument check;
    // This document lives on the stack, so it must never delete itself.
    check.m_bAutoDelete = FALSE;
    if (!check.OnOpenDocument(CString(path)) || !reportBoxes())
        return Fail(file + QStringLiteral(" could not be read back"));
    if (check.GetPageCount() != nPages)
        return Fail(file + QStringLiteral(" was read back with %1 pages instead of %2").arg(check.GetPageCount()).arg(nPages));
    ReformatPages(&check);
    const QString thumbnail = m_outDir + base + QStringLiteral(".BMP");
    if (!check.SaveThumbnail(CString(thumbnail)) || !reportBoxes())
        return Fail(file + QStringLiteral(": its thumbnail could not be drawn"));

    if (!m_previewDir.isEmpty())
        WritePreviews(&check, m_previewDir + u'/' + base);

    // Reached only after every check has passed, so the listing names no template that failed.
    TemplateEntry entry = m_subKind;
    entry.file = file;
    entry.name = displayName;
    m_entries.push_back(entry);
    return true;
}

QStringList TemplateWriter::ListingLines() const
{
    QStringList lines;
    // Fields are separated by tabs, so none of them may contain one.
    for (const TemplateEntry& e : m_entries)
        lines << QStringList{e.section, e.subKind, e.subKindName, e.file, e.name}.join(u'\t');
    return lines;
}

void TemplateWriter::SetPreviewFolder(const QString& folder) { m_previewDir = folder; }

void TemplateWriter::WritePreviews(CDtpDocument* pDoc, const QString& base)
{
    constexpr int kDpi = 60;
    for (int i = 0; i < pDoc->GetPageCount(); ++i) {
        CDtpPage* pPage = pDoc->GetPage(i);
        // Rounds up, so no part of a unit is cut off: 827 by 1169 units give 497 by 702 pixels.
        QImage image((pPage->m_nWidth * kDpi + 99) / 100, (pPage->m_nHeight * kDpi + 99) / 100, QImage::Format_RGB32);
        pDoc->DrawPagePicture(pPage, &image);
        image.save(base + QStringLiteral("-%1.png").arg(i + 1));
    }
}

bool TemplateWriter::Fail(const QString& message)
{
    Report(message);
    ++m_nFailures;
    // Always false, so that Finish can report and return in one statement.
    return false;
}

std::vector<CRect> TemplateWriter::LabelCells(const CPaperStyle& s)
{
    std::vector<CRect> cells;
    for (int r = 0; r < s.GetRowCount(); ++r)
        for (int c = 0; c < s.GetColumnCount(); ++c) {
            // Each edge is worked out from the sheet's corner in millimetres and rounded once, so
            // errors do not add up across the sheet. Widths can differ by a unit for that reason:
            // 40 mm stickers span 69 to 226 in the first column and 246 to 404 in the second.
            const double left = s.m_fLeftMargin + c * (double(s.m_fCellWidth) + s.m_fColumnGap);
            const double top = s.m_fTopMargin + r * (double(s.m_fCellHeight) + s.m_fRowGap);
            const auto units = [](double mm) { return int(std::lround(mm * 100.0 / 25.4)); };
            cells.emplace_back(units(left), units(top), units(left + s.m_fCellWidth), units(top + s.m_fCellHeight));
        }
    return cells;
}
