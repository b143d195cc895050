// Page layout of new documents and the print geometry the document computes: printable size,
// the pages built by kind and layout variant, centring on a model printer, poster sheet counts,
// the printer orientation rule and the CD-label mask.
#include "view/ApplyPrintOrientation.h"
#include "settings/CurrentDocumentKind.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/PrinterModel.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "view/CDtpView.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Value snapshot of a page, so that a whole page list can be compared in one EXPECT_EQ. The tables
// fill it by position: width, height, x, y, then the flip. The defaulted comparison covers every
// field, so a field added here takes part in each comparison of page lists.
struct PageBox {
    int w, h, x, y;
    bool upsideDown;
    bool operator==(const PageBox&) const = default;
};

// Lives in the same namespace as PageBox, where GoogleTest finds it by argument-dependent lookup.
// A failed comparison then prints sizes and positions instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const PageBox& p)
{
    return os << "(" << p.w << ", " << p.h << ", " << p.x << ", " << p.y << (p.upsideDown ? ", upside down)" : ")");
}

// Copies the page list in list order, so comparisons made with the result also check the order of
// the pages. On the way it checks that every page points back to the document that holds it.
std::vector<PageBox> Pages(CDtpDocument& doc)
{
    std::vector<PageBox> out;
    for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;) {
        // GetNext returns the entry at pos and moves pos on. After the last entry pos is null,
        // which ends the loop; an empty list starts with null and gives an empty vector.
        const auto* p = static_cast<CDtpPage*>(doc.m_pages.GetNext(pos));
        EXPECT_EQ(p->m_pDocument, &doc);
        // Comparing with FALSE gives a real bool, which the braced PageBox takes without a
        // narrowing conversion.
        out.push_back({p->m_nWidth, p->m_nHeight, p->m_nX, p->m_nY, p->m_bUpsideDown != FALSE});
    }
    return out;
}

// n copies of one page at the origin.
std::vector<PageBox> Same(int n, int w, int h) { return std::vector<PageBox>(size_t(n), PageBox{w, h, 0, 0, false}); }

// An application object (the default printer settings come from it), the current printer and
// the program-wide kind and variant, all put back afterwards.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        // The current printer is program-wide, so it has to be saved before the model printer
        // replaces it; the other way round TearDown would put back the model.
        m_saved = PrinterModel::Current();
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
    }
    void TearDown() override
    {
        PrinterModel::SetCurrent(m_saved);
        // The kind and the variant are set to 0 rather than to a saved value, so tests of this
        // fixture leave the same state behind whatever they built.
        g_nDocType = 0;
        g_nLayoutVariant = 0;
    }

    // A document as a new one starts: A4, margins 25 and 50, no pages.
    static std::unique_ptr<CDtpDocument> NewDoc()
    {
        auto doc = std::make_unique<CDtpDocument>();
        // The unique_ptr owns the document, so the framework must not delete it as well.
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        EXPECT_EQ(doc->GetPageCount(), 0);
        // Sizes are in hundredths of an inch: 827 x 1169 is 210 x 297 mm. They are written after
        // OnNewDocument so that the numbers in the tests don't depend on what that call chose.
        doc->m_nPageWidth = 827;
        doc->m_nPageHeight = 1169;
        doc->m_nMarginX = 25;
        doc->m_nMarginY = 50;
        return doc;
    }

    CWinApp m_app{u"Layout test"};
    PrinterModel m_saved;
};

using CDtpDocumentLayout = LayoutTest;

} // namespace

// GetPrintableSize is more than a query: for some kinds it also rewrites the page size and clears
// the margins, so the test checks the document after the call as well as the returned size. Inside
// the margins A4 gives 827 - 2 * 25 = 777 by 1169 - 2 * 50 = 1069.
TEST_F(CDtpDocumentLayout, PrintableSizeByKind)
{
    struct Case {
        int kind;
        bool blank;
        CSize want;
        CSize wantPage;
        int wantMarginX, wantMarginY;
    };
    const Case cases[] = {
        // The small kinds, blank: their own size, which becomes the page; no margins.
        {CDtpDocument::kindCdLabel, true, {460, 460}, {460, 460}, 0, 0},
        {CDtpDocument::kindPhotoSticker, true, {79, 106}, {79, 106}, 0, 0},
        {CDtpDocument::kindBookmark, true, {591, 197}, {591, 197}, 0, 0},
        // From a template, and the folded cards: the whole paper, no margins.
        {CDtpDocument::kindCdLabel, false, {827, 1169}, {827, 1169}, 0, 0},
        {CDtpDocument::kindBookmark, false, {827, 1169}, {827, 1169}, 0, 0},
        {CDtpDocument::kindGreetingCard, true, {827, 1169}, {827, 1169}, 0, 0},
        {CDtpDocument::kindInvitation, false, {827, 1169}, {827, 1169}, 0, 0},
        // Everything else: inside the margins, which stay.
        {CDtpDocument::kindPoster, true, {777, 1069}, {827, 1169}, 25, 50},
        {CDtpDocument::kindBusinessCard, true, {777, 1069}, {827, 1169}, 25, 50},
        {CDtpDocument::kindCalendar, false, {777, 1069}, {827, 1169}, 25, 50},
        {CDtpDocument::kindEnvelope, false, {777, 1069}, {827, 1169}, 25, 50},
    };
    for (const Case& c : cases) {
        // A fresh document for every case, because the call may have changed the size and margins
        // of the one before.
        auto doc = NewDoc();
        doc->m_nDocKind = c.kind;
        EXPECT_EQ(doc->GetPrintableSize(c.blank), c.want) << "kind " << c.kind << " blank " << c.blank;
        EXPECT_EQ(CSize(doc->m_nPageWidth, doc->m_nPageHeight), c.wantPage) << "kind " << c.kind;
        EXPECT_EQ(doc->m_nMarginX, c.wantMarginX) << "kind " << c.kind;
        EXPECT_EQ(doc->m_nMarginY, c.wantMarginY) << "kind " << c.kind;
    }
}

// BuildInitialPages takes the kind and variant from the two globals, not from arguments, and
// leaves its result in several places: the page list, the document's kind and variant, and the
// orientation of the current printer. The folded cards halve the sheet in whole numbers, 827 / 2 =
// 413 and 1169 / 2 = 584, so their wide page is 2 * 413 = 826, one unit less than the paper.
TEST_F(CDtpDocumentLayout, BuildInitialPagesByKindAndVariant)
{
    constexpr short P = DMORIENT_PORTRAIT, L = DMORIENT_LANDSCAPE;
    struct Case {
        const char* what;
        int kind, variant;
        bool blank;
        // The page count asked for. Folded cards, envelopes and banners do not follow it: an
        // invitation built with 5 still has three pages, and an envelope built with 3 has one.
        int n;
        std::vector<PageBox> want;
        // The variant the document ends up with, which can differ from the one asked for: greeting
        // card 0 becomes 1 and 2 becomes 3, and a blank bookmark turns 0 into 1.
        int wantVariant;
        short wantOrientation;
    };
    // A4 with margins 25 and 50 unless the kind drops them: W = 777, H = 1069.
    const Case cases[] = {
        {"blank greeting card: three pages tile the portrait sheet, the top two upside down",
         CDtpDocument::kindGreetingCard, 0, true, 1,
         {{413, 584, 0, 0, true}, {826, 584, 0, 584, false}, {413, 584, 413, 0, true}}, 1, P},
        {"invitation, variant 1", CDtpDocument::kindInvitation, 1, false, 5,
         {{413, 584, 0, 0, true}, {826, 584, 0, 584, false}, {413, 584, 413, 0, true}}, 1, P},
        {"greeting card, variant 2 becomes 3: the sheet on its side", CDtpDocument::kindGreetingCard, 2, true, 1,
         {{584, 413, 0, 0, true}, {584, 826, 584, 0, false}, {584, 413, 0, 413, false}}, 3, L},
        {"invitation, variant 3", CDtpDocument::kindInvitation, 3, false, 1,
         {{584, 413, 0, 0, true}, {584, 826, 584, 0, false}, {584, 413, 0, 413, false}}, 3, L},
        {"envelope, variant 4: right-aligned in the printable height", CDtpDocument::kindEnvelope, 4, true, 3,
         {{950, 413, 119, 0, false}}, 4, L},
        {"envelope, variant 0: the printable area", CDtpDocument::kindEnvelope, 0, true, 3,
         {{777, 1069, 0, 0, false}}, 0, P},
        {"envelope, variant 11: no such envelope", CDtpDocument::kindEnvelope, 11, true, 1,
         {{777, 1069, 0, 0, false}}, 11, P},
        {"calendar, odd variant: landscape pages", CDtpDocument::kindCalendar, 1, false, 12, Same(12, 1069, 777), 1, L},
        {"calendar, variant 3", CDtpDocument::kindCalendar, 3, false, 2, Same(2, 1069, 777), 3, L},
        {"calendar, even variant: portrait pages", CDtpDocument::kindCalendar, 2, false, 3, Same(3, 777, 1069), 2, P},
        {"calendar, variant 0", CDtpDocument::kindCalendar, 0, true, 1, Same(1, 777, 1069), 0, P},
        {"business cards, variant 0", CDtpDocument::kindBusinessCard, 0, false, 2, Same(2, 777, 1069), 0, P},
        {"business cards, variant 1", CDtpDocument::kindBusinessCard, 1, false, 2, Same(2, 777, 1069), 1, L},
        {"blank CD label", CDtpDocument::kindCdLabel, 0, true, 1, Same(1, 460, 460), 0, P},
        {"CD labels from a template", CDtpDocument::kindCdLabel, 2, false, 2, Same(2, 827, 1169), 2, L},
        {"blank photo sticker, variant 1", CDtpDocument::kindPhotoSticker, 1, true, 1, Same(1, 79, 106), 1, L},
        {"blank bookmark: always variant 1", CDtpDocument::kindBookmark, 0, true, 1, Same(1, 591, 197), 1, L},
        {"bookmarks from a template keep the variant", CDtpDocument::kindBookmark, 0, false, 2, Same(2, 827, 1169), 0, P},
        {"cartoon figure, variant 2", CDtpDocument::kindCartoonFigure, 2, false, 1, Same(1, 777, 1069), 2, L},
        {"3-D business card, variant 0", CDtpDocument::kindCard3D, 0, true, 1, Same(1, 777, 1069), 0, P},
        {"banner, variant 1: one page whatever the count", CDtpDocument::kindBanner, 1, false, 4,
         Same(1, 777, 1069), 1, L},
        {"banner, variant 0", CDtpDocument::kindBanner, 0, true, 1, Same(1, 777, 1069), 0, P},
        {"poster, variant 1", CDtpDocument::kindPoster, 1, false, 2, Same(2, 1069, 777), 1, L},
        {"poster, variant 0", CDtpDocument::kindPoster, 0, true, 1, Same(1, 777, 1069), 0, P},
        {"timetable, variant 2", CDtpDocument::kindTimetable, 2, false, 3, Same(3, 777, 1069), 2, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build changes the orientation of the current printer, so every case starts again
        // from a new model.
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        // Start from the other orientation so that every case must set it.
        PrinterModel::Current().SetOrientation(c.wantOrientation == P ? L : P);
        auto doc = NewDoc();
        // Both fields get values other than the expected ones, so the checks below prove that the
        // build resets them.
        doc->m_strReserved = u"reserved";
        doc->m_bNoPassword = 0;
        g_nDocType = c.kind;
        g_nLayoutVariant = c.variant;
        doc->BuildInitialPages(c.blank, c.n);
        EXPECT_EQ(doc->m_nDocKind, c.kind);
        EXPECT_EQ(Pages(*doc), c.want);
        EXPECT_EQ(doc->m_nLayoutVariant, c.wantVariant);
        EXPECT_EQ(PrinterModel::Current().GetOrientation(), c.wantOrientation);
        EXPECT_TRUE(doc->m_strReserved.isEmpty());
        EXPECT_EQ(doc->m_bNoPassword, 1);
    }
}

// A blank bookmark writes its forced variant 1 back to the global as well as to the document, so
// code that reads g_nLayoutVariant after the build sees the changed value. The page also shrinks
// to the bookmark and loses its margins.
TEST_F(CDtpDocumentLayout, BlankBookmarkSetsTheProgramWideVariant)
{
    auto doc = NewDoc();
    g_nDocType = CDtpDocument::kindBookmark;
    g_nLayoutVariant = 0;
    doc->BuildInitialPages(TRUE, 1);
    EXPECT_EQ(g_nLayoutVariant, 1);
    EXPECT_EQ(doc->m_nLayoutVariant, 1);
    EXPECT_EQ(CSize(doc->m_nPageWidth, doc->m_nPageHeight), CSize(591, 197));
    EXPECT_EQ(doc->m_nMarginX, 0);
    EXPECT_EQ(doc->m_nMarginY, 0);
}

// Variants 1 to 10 have a size; the values tested on both sides of that range, 0, 11 and -1, give
// an empty size instead of failing.
TEST_F(CDtpDocumentLayout, EnvelopeSizes)
{
    // Entry 0 belongs to variant 1, hence the v - 1 in the lookups below.
    const CSize want[] = {{750, 388}, {650, 363}, {888, 388}, {950, 413}, {1038, 450},
                          {1100, 475}, {866, 433}, {902, 638}, {638, 449}, {902, 449}};
    EXPECT_EQ(CDtpDocument::EnvelopeSize(0), CSize(0, 0));
    EXPECT_EQ(CDtpDocument::EnvelopeSize(11), CSize(0, 0));
    EXPECT_EQ(CDtpDocument::EnvelopeSize(-1), CSize(0, 0));
    // The x position is 1069 minus the envelope's width: variant 1 gives 1069 - 750 = 319. Variant
    // 6 is wider than the printable height, so its x is negative: 1069 - 1100 = -31. The build
    // does not clamp it to 0.
    for (int v = 1; v <= 10; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(CDtpDocument::EnvelopeSize(v), want[v - 1]);
        auto doc = NewDoc();
        g_nDocType = CDtpDocument::kindEnvelope;
        g_nLayoutVariant = v;
        doc->BuildInitialPages(TRUE, 1);
        // The envelope lies at the far end of the printable height H = 1069.
        EXPECT_EQ(Pages(*doc), (std::vector<PageBox>{{want[v - 1].cx, want[v - 1].cy, 1069 - want[v - 1].cx, 0, false}}));
    }
}

// The offsets start with values other than zero so that clearing them shows. A direct call of
// CenterOnPrinterPage without a printer keeps the old offsets, as CenterOnPrinterPageFailsQuietly
// checks, so a caller that needs zeros can't rely on that method alone.
TEST_F(CDtpDocumentLayout, WithoutAPrinterTheOffsetsBecomeZero)
{
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    for (int kind : {CDtpDocument::kindPoster, CDtpDocument::kindBanner, CDtpDocument::kindEnvelope}) {
        SCOPED_TRACE(kind);
        auto doc = NewDoc();
        doc->m_fPrintOffsetLeft = 7.5f;
        doc->m_fPrintOffsetTop = 3.25f;
        g_nDocType = kind;
        g_nLayoutVariant = 1;
        doc->BuildInitialPages(FALSE, 1);
        EXPECT_EQ(doc->GetPageCount(), 1);
        EXPECT_EQ(doc->m_fPrintOffsetLeft, 0.0f);
        EXPECT_EQ(doc->m_fPrintOffsetTop, 0.0f);
    }
    // The application object gives no settings either.
    EXPECT_EQ(m_app.GetPrinterDeviceDefaults(), nullptr);
}

// Checks that the build itself runs the centring against the current printer. The numbers are
// those of the first case in CenterOnPrinterPage, since a poster on A4 has the same 777 x 1069
// area there.
TEST_F(CDtpDocumentLayout, BuildingCentresTheItemOnTheDefaultPrinter)
{
    auto doc = NewDoc();
    g_nDocType = CDtpDocument::kindPoster;
    g_nLayoutVariant = 0;
    doc->BuildInitialPages(TRUE, 1);
    EXPECT_FLOAT_EQ(doc->m_fPrintOffsetLeft, 5.0f);
    EXPECT_FLOAT_EQ(doc->m_fPrintOffsetTop, 10.93f);
}

// The item keeps its proportions and grows until one side fills the printable area; the other side
// is centred. Rounding traced for the poster: 129 pixels are 10.922 mm, or 1092.2 hundredths;
// adding 0.5 and rounding gives 1093, so 10.93 and not 10.92. In the same way 59 pixels, 4.995 mm,
// become 5.0, while the banner keeps the unrounded 4.995.
TEST_F(CDtpDocumentLayout, CenterOnPrinterPage)
{
    // Model A4 at 300 dpi: sheet 2480 x 3508, 59 pixels unprintable on every side, printable
    // 2362 x 3390. Offsets = ((sheet - 2 * 59 - scaled item) / 2 + 59) pixels in millimetres,
    // then to hundredths (+0.5, rounded); the banner takes the bare unprintable offsets.
    struct Case {
        const char* what;
        int kind;
        int pageW, pageH, marginX, marginY;
        short orientation;
        float wantLeft, wantTop;
    };
    const Case cases[] = {
        // 777 x 1069 scaled by 2362/777: 2362 x 3250 -> 59 and 129 pixels.
        {"poster inside the margins", CDtpDocument::kindPoster, 827, 1169, 25, 50, DMORIENT_PORTRAIT, 5.0f, 10.93f},
        // Turned: 1069 x 777 on 3390 x 2362 -> 3250 x 2362.
        {"poster on a landscape page", CDtpDocument::kindPoster, 827, 1169, 25, 50, DMORIENT_LANDSCAPE, 10.93f, 5.0f},
        // 827 x 1169 with no margins: 2362 x 3339 -> 59 and 84 pixels (7.112 mm).
        {"greeting card: the whole sheet", CDtpDocument::kindGreetingCard, 827, 1169, 25, 50, DMORIENT_PORTRAIT,
         5.0f, 7.12f},
        // A wide item fits the width: 1000 x 200 -> 2362 x 472; top (3390 - 472) / 2 + 59 = 1518.
        {"wide item", CDtpDocument::kindPoster, 1050, 300, 25, 50, DMORIENT_PORTRAIT, 5.0f, 128.53f},
        {"banner", CDtpDocument::kindBanner, 827, 1169, 25, 50, DMORIENT_PORTRAIT, 59 * 25.4f / 300, 59 * 25.4f / 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterModel printer = PrinterModel::ModelA4();
        // The orientation belongs to this local printer, which is passed in; the current printer
        // plays no part in what the test sets up. For the poster, landscape exchanges width and
        // height, so the two expected offsets swap.
        printer.SetOrientation(c.orientation);
        auto doc = NewDoc();
        doc->m_nDocKind = c.kind;
        doc->m_nPageWidth = c.pageW;
        doc->m_nPageHeight = c.pageH;
        doc->m_nMarginX = c.marginX;
        doc->m_nMarginY = c.marginY;
        ASSERT_TRUE(doc->CenterOnPrinterPage(printer));
        EXPECT_FLOAT_EQ(doc->m_fPrintOffsetLeft, c.wantLeft);
        EXPECT_FLOAT_EQ(doc->m_fPrintOffsetTop, c.wantTop);
    }
}

// On failure the method returns false and must leave both offsets as they were. The last case has
// positive page sides but nothing left inside the margins: 40 - 2 * 25 = -10 and 60 - 2 * 50 =
// -40.
TEST_F(CDtpDocumentLayout, CenterOnPrinterPageFailsQuietly)
{
    struct Case {
        const char* what;
        bool printer;
        int pageW, pageH;
    };
    const Case cases[] = {
        {"no printer", false, 827, 1169},
        {"zero width", true, 0, 1169},
        {"zero height", true, 827, 0},
        {"margins larger than the page", true, 40, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterModel printer = c.printer ? PrinterModel::ModelA4() : PrinterModel::NoPrinter();
        auto doc = NewDoc();
        doc->m_nDocKind = CDtpDocument::kindPoster;
        doc->m_nPageWidth = c.pageW;
        doc->m_nPageHeight = c.pageH;
        // Two different values, so that a cleared, swapped or recomputed offset would be noticed.
        doc->m_fPrintOffsetLeft = 1.5f;
        doc->m_fPrintOffsetTop = 2.5f;
        EXPECT_FALSE(doc->CenterOnPrinterPage(printer));
        EXPECT_EQ(doc->m_fPrintOffsetLeft, 1.5f);
        EXPECT_EQ(doc->m_fPrintOffsetTop, 2.5f);
    }
}

// Sizes become whole millimetres, rounded to nearest: 787 hundredths of an inch are 199.9 mm and
// count as 200. Sheets are the size divided by the printable size, rounded up: 508 / 200 gives 3
// and 762 / 287 gives 3. An exact fit of 200 on 200 stays at one sheet, and a zero size needs
// none.
TEST_F(CDtpDocumentLayout, UpdatePrinterMetrics)
{
    // Model A4: 209.97 x 297.01 mm with 4.995 mm unprintable on each side, whole 300 dpi dots:
    // 200 x 287 printable, as the size dialog counts it.
    struct Case {
        const char* what;
        bool printer;
        int pageW, pageH; // first page; -1: the document has no page
        int variant;
        // Stored offsets count when both flags are set; either one alone gives the printer's own
        // area. With offsets of 50 the sheet shrinks to 210 - 100 = 110 by 297 - 100 = 197, so 508
        // x 762 needs 5 x 4 sheets.
        bool keepOffsets, useStored;
        float offsetLeft, offsetTop;
        int wantMmW, wantMmH, wantAcross, wantDown;
    };
    const Case cases[] = {
        {"poster of 20 x 30 inches on A4", true, 2000, 3000, 0, false, false, 0, 0, 508, 762, 3, 3},
        {"fits one sheet", true, 780, 1126, 0, false, false, 0, 0, 198, 286, 1, 1},
        {"banner of 600 x 400 mm", true, 2362, 1575, 0, false, false, 0, 0, 600, 400, 3, 2},
        {"exactly the printable width", true, 787, 1130, 0, false, false, 0, 0, 200, 287, 1, 1},
        {"stored offsets used", true, 2000, 3000, 0, true, true, 50, 50, 508, 762, 5, 4},
        {"stored offsets not asked for", true, 2000, 3000, 0, true, false, 50, 50, 508, 762, 3, 3},
        {"stored offsets not kept", true, 2000, 3000, 0, false, true, 50, 50, 508, 762, 3, 3},
        // Offsets wider than half the sheet leave the whole sheet: 210 x 297.
        {"offsets beyond the sheet", true, 2000, 3000, 0, true, true, 150, 150, 508, 762, 3, 3},
        {"no printer, variant 0: 198 x 272", false, 780, 1071, 0, false, false, 0, 0, 198, 272, 1, 1},
        {"no printer, variant 1: 272 x 198", false, 780, 1071, 1, false, false, 0, 0, 198, 272, 1, 2},
        {"no printer, poster", false, 2000, 3000, 0, false, false, 0, 0, 508, 762, 3, 3},
        {"zero page", true, 0, 0, 0, false, false, 0, 0, 0, 0, 0, 0},
        {"no page: the document's size", true, -1, -1, 0, false, false, 0, 0, 210, 297, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterModel::SetCurrent(c.printer ? PrinterModel::ModelA4() : PrinterModel::NoPrinter());
        auto doc = NewDoc();
        doc->m_nLayoutVariant = c.variant;
        doc->m_bKeepPrintOffsets = c.keepOffsets;
        doc->m_fPrintOffsetLeft = c.offsetLeft;
        doc->m_fPrintOffsetTop = c.offsetTop;
        // With -1 the list stays empty and the document's own 827 x 1169 is measured: 210 x 297 mm
        // is just larger than 200 x 287, so it takes 2 x 2 sheets.
        if (c.pageW >= 0) {
            auto* page = new CDtpPage(c.pageW, c.pageH, 0, 0, FALSE);
            // The page goes straight into the list without the builder, so its link back to the
            // document is set by hand.
            page->m_pDocument = doc.get();
            doc->m_pages.AddTail(page);
        }
        doc->UpdatePrinterMetrics(c.useStored);
        EXPECT_EQ(doc->m_nPageWidthMm, c.wantMmW);
        EXPECT_EQ(doc->m_nPageHeightMm, c.wantMmH);
        EXPECT_EQ(doc->m_nSheetsAcross, c.wantAcross);
        EXPECT_EQ(doc->m_nSheetsDown, c.wantDown);
    }
}

// The sheet count is made during the build and uses the landscape sheet which that same build
// selects: 1016 / 287 gives 4 across and 254 / 200 gives 2 down. Counted on a portrait sheet it
// would be 6 x 1, so the orientation has to be settled before the sheets are counted.
TEST_F(CDtpDocumentLayout, NewBannerCountsItsSheets)
{
    auto doc = NewDoc();
    doc->m_nPageWidth = 4050; // 4000 x 1000 inside the margins: 1016 x 254 mm
    doc->m_nPageHeight = 1100;
    g_nDocType = CDtpDocument::kindBanner;
    g_nLayoutVariant = 1;
    doc->BuildInitialPages(FALSE, 1);
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);
    // Landscape A4: 297.01 x 209.97 mm, printable 287 x 200.
    EXPECT_EQ(doc->m_nPageWidthMm, 1016);
    EXPECT_EQ(doc->m_nPageHeightMm, 254);
    EXPECT_EQ(doc->m_nSheetsAcross, 4);
    EXPECT_EQ(doc->m_nSheetsDown, 2);
}

// SetDefaultCardSheet fills the paper style from the layout variant and makes the page one card.
// Upright, two columns of 90 mm and two margins of 15 fill the 210 mm width, and five rows of 54
// with margins of 13 take 296 of 297 mm. Variants 1 and 3 exchange rows with columns and every
// width with its height. A card of 90 x 54 mm becomes 354 x 213 hundredths of an inch, rounded to
// nearest.
TEST_F(CDtpDocumentLayout, DefaultCardSheet)
{
    struct Case {
        int variant;
        int rows, columns;
        float paperW, paperH, top, left, cellW, cellH;
        CSize page;
    };
    const Case cases[] = {
        {0, 5, 2, 210, 297, 13, 15, 90, 54, {354, 213}},
        {1, 2, 5, 297, 210, 15, 13, 54, 90, {213, 354}},
        {3, 2, 5, 297, 210, 15, 13, 54, 90, {213, 354}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        auto doc = NewDoc();
        doc->m_nDocKind = CDtpDocument::kindBusinessCard;
        doc->m_nLayoutVariant = c.variant;
        // Shape and gaps start with values the default sheet doesn't have, so leftovers of an
        // earlier paper style would show up in the checks.
        doc->m_paperStyle.m_nShape = CPaperStyle::shapeEllipse;
        doc->m_paperStyle.m_fRowGap = 3;
        doc->m_paperStyle.m_fColumnGap = 4;
        doc->SetDefaultCardSheet();
        const CPaperStyle& s = doc->m_paperStyle;
        EXPECT_EQ(s.m_strName, CString(u"DIY 名片"));
        EXPECT_EQ(s.m_nShape, CPaperStyle::shapeRectangle);
        EXPECT_EQ(s.m_fRowGap, 0.0f);
        EXPECT_EQ(s.m_fColumnGap, 0.0f);
        EXPECT_EQ(s.m_nRows, c.rows);
        EXPECT_EQ(s.m_nColumns, c.columns);
        EXPECT_EQ(s.m_fPaperWidth, c.paperW);
        EXPECT_EQ(s.m_fPaperHeight, c.paperH);
        EXPECT_EQ(s.m_fTopMargin, c.top);
        EXPECT_EQ(s.m_fLeftMargin, c.left);
        EXPECT_EQ(s.m_fCellWidth, c.cellW);
        EXPECT_EQ(s.m_fCellHeight, c.cellH);
        EXPECT_EQ(CSize(doc->m_nPageWidth, doc->m_nPageHeight), c.page);
    }
}

// The mask does two jobs: it paints white what lies outside the disc and inside the hole, and it
// leaves a clip region on the DC that keeps later drawing off the ring. After the shift by 50 the
// disc is (50,50)-(450,450) and the hole (190,190)-(310,310), both centred on (250,250).
TEST_F(CDtpDocumentLayout, PaintCdLabelMask)
{
    auto doc = NewDoc();
    doc->m_nDocKind = CDtpDocument::kindCdLabel;
    doc->CreateCdLabelCircles(400, 120); // disc (0,0)-(400,400), hole (140,140)-(260,260)
    for (CDrawRect* circle : {doc->GetCdOuterCircle(), doc->GetCdHoleCircle()})
        circle->m_position.OffsetRect(50, 50);

    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&image));
    CPen pen(PS_SOLID, 3, RGB(0, 0, 160));
    // The circle outlines are drawn with the pen selected in the DC, so it has to be in place
    // before the mask is painted.
    CPen* oldPen = dc.SelectObject(&pen);
    const CRect all(0, 0, 500, 500);
    doc->PaintCdLabelMask(&dc, all);
    // Later drawing reaches only the corners and the hole.
    CRect inner(0, 250, 500, 500);
    dc.FillSolidRect(&inner, RGB(0, 200, 0));
    // The old pen goes back before the local pen is destroyed; pen is declared after dc and
    // therefore dies first.
    dc.SelectObject(oldPen);
    dc.DetachImage();
    // The picture is there for looking at. The result of save is not checked, so a failed write
    // does not fail the test.
    image.save(QDir(velmet::test::outputDir(QStringLiteral("documents"))).filePath(QStringLiteral("cd-label-mask.png")));

    struct Probe {
        const char* what;
        int x, y;
        QRgb want;
    };
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), green = qRgb(0, 200, 0), pen_ = qRgb(0, 0, 160);
    const Probe probes[] = {
        {"corner, filled white", 5, 5, white},
        {"ring, untouched", 250, 100, red},
        {"ring below, kept off by the clip", 250, 400, red},
        {"hole centre, filled white", 250, 230, white},
        {"hole below the middle, drawn later", 250, 265, green},
        {"lower corner, drawn later", 10, 490, green},
        {"disc outline at the top", 250, 49, pen_},
        {"disc outline at the left", 49, 245, pen_},
        {"hole outline at the top", 250, 191, pen_},
    };
    // The mask drops the alpha byte, so colours alone are compared. The outline probes sit within
    // a pixel of the circles' edges, where the 3 pixel pen reaches, and above y = 250, out of the
    // way of the green fill.
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.want & 0xFFFFFF) << p.what;
}

// The mask goes by the document's present kind, not by whether circles exist. For another kind it
// must neither paint nor leave a clip behind, because a leftover clip would cut off whatever is
// drawn next.
TEST_F(CDtpDocumentLayout, PaintCdLabelMaskOnlyForCdLabels)
{
    auto doc = NewDoc();
    doc->m_nDocKind = CDtpDocument::kindCdLabel;
    doc->CreateCdLabelCircles(100, 30);
    doc->m_nDocKind = CDtpDocument::kindPoster; // circles left from a kind change
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&image));
    doc->PaintCdLabelMask(&dc, CRect(0, 0, 120, 120));
    // A null DC must be accepted and do nothing; reaching the next line is the check.
    doc->PaintCdLabelMask(nullptr, CRect(0, 0, 120, 120));
    CRgn rgn;
    // GetClipRgn returns 0 when the DC has no clip region, as in the Windows API.
    EXPECT_EQ(dc.GetClipRgn(&rgn), 0);
    dc.DetachImage();
    // The point (2,2) lies outside the 100 pixel disc, so it would have turned white had the mask
    // been painted.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    doc->m_nDocKind = CDtpDocument::kindCdLabel;
    doc->DeleteCdLabelCircles();
}

// ---- with an editing view in a frame ----------------------------------------------------------------

namespace {
// Adds to the frame, view and document of the base fixture the links through which the orientation
// rule finds its options: application object, main window, active view. ApplyPrintOrientation gets
// the printer alone as an argument, so without these links the view's options would not reach it.
class LayoutViewTest : public doctest::PageViewTest {
protected:
    void SetUp() override
    {
        StringResources::Install();
        PageViewTest::SetUp();
        m_saved = PrinterModel::Current();
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        // Needs the base SetUp to have run, since pFrame and pView come from there.
        m_app.m_pMainWnd = pFrame;
        pFrame->SetActiveView(pView, FALSE);
    }
    void TearDown() override
    {
        // The link is cut before the base class takes its windows down, so the application object
        // does not point to a frame that is gone.
        m_app.m_pMainWnd = nullptr;
        PrinterModel::SetCurrent(m_saved);
        g_nDocType = 0;
        g_nLayoutVariant = 0;
        PageViewTest::TearDown();
    }
    CWinApp m_app{u"Layout test"};
    PrinterModel m_saved;
};
using ApplyPrintOrientationTest = LayoutViewTest;
} // namespace

// The table shows which option counts for which kind. For posters, timetables and calendars the
// turn option reverses the choice made by the variant: poster 1 is landscape and becomes portrait
// when turned. For greeting cards and invitations the card option does this and the turn option is
// ignored: variants 2 and 3 are landscape, 0 and 1 portrait. Envelopes 1 to 10 are landscape
// whatever the options say.
TEST_F(ApplyPrintOrientationTest, ByKindVariantAndOptions)
{
    constexpr short P = DMORIENT_PORTRAIT, L = DMORIENT_LANDSCAPE;
    struct Case {
        int kind, variant, turn, card;
        short want;
    };
    const Case cases[] = {
        {CDtpDocument::kindPoster, 1, 0, 0, L},     {CDtpDocument::kindPoster, 1, 1, 0, P},
        {CDtpDocument::kindPoster, 0, 0, 0, P},     {CDtpDocument::kindPoster, 2, 1, 0, L},
        {CDtpDocument::kindPoster, 0, 0, 1, P},     {CDtpDocument::kindTimetable, 1, 0, 0, L},
        {CDtpDocument::kindTimetable, 0, 1, 0, L},  {CDtpDocument::kindGreetingCard, 2, 0, 0, L},
        {CDtpDocument::kindGreetingCard, 3, 0, 1, P}, {CDtpDocument::kindGreetingCard, 1, 0, 0, P},
        {CDtpDocument::kindGreetingCard, 1, 1, 0, P}, {CDtpDocument::kindInvitation, 0, 0, 1, L},
        {CDtpDocument::kindInvitation, 2, 1, 0, L}, {CDtpDocument::kindEnvelope, 1, 0, 0, L},
        {CDtpDocument::kindEnvelope, 10, 1, 1, L},  {CDtpDocument::kindEnvelope, 0, 0, 0, P},
        {CDtpDocument::kindEnvelope, 11, 0, 0, P},  {CDtpDocument::kindCalendar, 1, 0, 0, L},
        {CDtpDocument::kindCalendar, 3, 1, 0, P},   {CDtpDocument::kindCalendar, 2, 0, 0, P},
        {CDtpDocument::kindCalendar, 0, 1, 0, L},   {CDtpDocument::kindBusinessCard, 1, 0, 0, L},
        {CDtpDocument::kindBusinessCard, 2, 1, 1, P}, {CDtpDocument::kindBanner, 0, 1, 1, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variant " << c.variant << " turn " << c.turn
                                        << " card " << c.card);
        PrinterModel printer = PrinterModel::ModelA4();
        // Starting from the opposite orientation makes a call that changes nothing fail the check.
        printer.SetOrientation(c.want == P ? L : P);
        g_nDocType = c.kind;
        g_nLayoutVariant = c.variant;
        // One view serves all the cases, so both options are written every time; otherwise a case
        // would inherit those of the one before.
        pView->m_nTurnOption = c.turn;
        pView->m_nCardOption = c.card;
        EXPECT_TRUE(ApplyPrintOrientation(printer));
        EXPECT_EQ(printer.GetOrientation(), c.want);
    }
}

// The return value tells whether there were printer settings to change. A missing view is no
// failure: the rule still runs on kind and variant.
TEST_F(ApplyPrintOrientationTest, WithoutSettingsOrView)
{
    PrinterModel none = PrinterModel::NoPrinter();
    g_nDocType = CDtpDocument::kindPoster;
    g_nLayoutVariant = 1;
    EXPECT_FALSE(ApplyPrintOrientation(none));
    // Without an active view the options count as unset.
    m_app.m_pMainWnd = nullptr;
    // With the view reachable, this option would turn poster variant 1 to portrait, as the table
    // above shows. The landscape result proves that it was not read.
    pView->m_nTurnOption = 1;
    PrinterModel printer = PrinterModel::ModelA4();
    EXPECT_TRUE(ApplyPrintOrientation(printer));
    EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE);
}

// Building an envelope with a real size switches off m_bAutoScale in the view. Variant 0 has no
// envelope size and leaves the flag alone, so the condition is the variant and not the kind by
// itself.
TEST_F(ApplyPrintOrientationTest, NewEnvelopeStopsScalingThePrintout)
{
    // The document comes from the base fixture and may already hold pages, so the count is taken
    // first and the clean-up stops there.
    const int before = pDoc->GetPageCount();
    for (int variant : {0, 5}) {
        SCOPED_TRACE(variant);
        // Set anew in each pass, so that the result depends on that pass's build alone.
        pView->m_bAutoScale = TRUE;
        g_nDocType = CDtpDocument::kindEnvelope;
        g_nLayoutVariant = variant;
        pDoc->BuildInitialPages(TRUE, 1);
        EXPECT_EQ(pView->m_bAutoScale, variant == 0 ? TRUE : FALSE);
    }
    // The built pages are appended after the page the view shows; drop them again.
    while (pDoc->GetPageCount() > before)
        delete static_cast<CDtpPage*>(pDoc->m_pages.RemoveTail());
}
