// The document's page layout and print geometry: the pages of a new document by kind and
// layout variant, the printable size, the offsets that centre the item on the printer's page,
// the poster sheet counts, the default business-card sheet and the CD-label mask.
#include "document/CDtpDocument.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/CProgramSettings.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "document/CSetPageSize.h"
#include "framework/core/CRect.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "view/CDtpView.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr UINT IDS_BUSINESS_CARD = 33214;

// Fixed item sizes of the small kinds when a blank document is built.
constexpr CSize kCdLabelSize(460, 460);
// These sizes are in hundredths of an inch, the unit that MmToUnits returns and the page size
// uses: 591 is about 150 mm.
constexpr CSize kPhotoStickerSize(79, 106);
constexpr CSize kBookmarkSize(591, 197);

// Envelopes by layout variant 1 to 10.
constexpr CSize kEnvelopeSizes[10] = {
    {750, 388}, {650, 363}, {888, 388}, {950, 413}, {1038, 450},
    {1100, 475}, {866, 433}, {902, 638}, {638, 449}, {902, 449},
};

// Printable area in millimetres assumed when there is no printer.
constexpr int kNoPrinterLong = 272;
constexpr int kNoPrinterShort = 198;

// Converts to hundredths of an inch, rounded to the nearest: 54 mm is 212.6 and becomes 213, 90 mm
// is 354.3 and becomes 354.
int MmToUnits(float mm) { return int(std::floor(double(mm) * 1000.0 / 254.0 + 0.5)); }

// A float that fits an int, truncated; 0 for what is not a number or out of range.
int TruncToInt(double v)
{
    // Converting a double that does not fit an int is undefined in C++, so such values are caught
    // first; the limit is just below the largest 32-bit int.
    if (!std::isfinite(v) || std::fabs(v) >= 2.0e9)
        return 0;
    return int(v);
}

// Whole sheets of a printable extent needed for an extent (a sheet more for a remainder).
int SheetsFor(int nExtent, int nPrintable)
{
    if (nExtent <= 0)
        return 0;
    // nPrintable must be above zero. An extent of 500 on 198 needs 2 + 1 = 3 sheets, while 396
    // needs exactly 2.
    return nExtent / nPrintable + (nExtent % nPrintable ? 1 : 0);
}

PrinterModel* DefaultPrinter()
{
    CWinApp* pApp = AfxGetApp();
    // Null without an application object or when it reports no printer, so callers have to test
    // the result.
    return pApp ? pApp->GetPrinterDeviceDefaults() : nullptr;
}

bool IsSmallItemKind(int nKind)
{
    return nKind == CDtpDocument::kindCdLabel || nKind == CDtpDocument::kindPhotoSticker ||
           nKind == CDtpDocument::kindBookmark;
}
} // namespace

CSize CDtpDocument::EnvelopeSize(int nVariant)
{
    // Variants count from 1 and the table from 0, so variant 3 is 888 by 388. Anything outside
    // gives an empty size.
    if (nVariant < 1 || nVariant > 10)
        return CSize(0, 0);
    return kEnvelopeSizes[nVariant - 1];
}

void CDtpDocument::SetDefaultCardSheet()
{
    CString card;
    card.LoadString(IDS_BUSINESS_CARD);
    m_paperStyle.m_nShape = CPaperStyle::shapeRectangle;
    m_paperStyle.m_strName = CString(u"DIY ") + card;
    m_paperStyle.m_fRowGap = 0.0f;
    m_paperStyle.m_fColumnGap = 0.0f;
    // The two sheets are the same one turned. Upright, two cards of 90 mm and a margin of 15 take
    // 195 of 210 mm across, and five of 54 mm with a margin of 13 take 283 of 297 mm down.
    if (m_nLayoutVariant != 0) {
        m_paperStyle.m_nRows = 2;
        m_paperStyle.m_nColumns = 5;
        m_paperStyle.m_fPaperWidth = 297.0f;
        m_paperStyle.m_fPaperHeight = 210.0f;
        m_paperStyle.m_fTopMargin = 15.0f;
        m_paperStyle.m_fLeftMargin = 13.0f;
        m_paperStyle.m_fCellWidth = 54.0f;
        m_paperStyle.m_fCellHeight = 90.0f;
    } else {
        m_paperStyle.m_nRows = 5;
        m_paperStyle.m_nColumns = 2;
        m_paperStyle.m_fPaperWidth = 210.0f;
        m_paperStyle.m_fPaperHeight = 297.0f;
        m_paperStyle.m_fTopMargin = 13.0f;
        m_paperStyle.m_fLeftMargin = 15.0f;
        m_paperStyle.m_fCellWidth = 90.0f;
        m_paperStyle.m_fCellHeight = 54.0f;
    }
    // The document's page is a single card, not the sheet: 213 by 354 units for the turned sheet,
    // 354 by 213 for the upright one.
    m_nPageWidth = MmToUnits(m_paperStyle.m_fCellWidth);
    m_nPageHeight = MmToUnits(m_paperStyle.m_fCellHeight);
}

// More than a getter: depending on the kind it also resets the margins and, for a blank small
// item, the page size. Read those members after the call, not before.
CSize CDtpDocument::GetPrintableSize(BOOL bBlank)
{
    const bool bSmall = IsSmallItemKind(m_nDocKind);
    if (bSmall && bBlank) {
        const CSize size = m_nDocKind == kindCdLabel        ? kCdLabelSize
                           : m_nDocKind == kindPhotoSticker ? kPhotoStickerSize
                                                            : kBookmarkSize;
        m_nPageWidth = size.cx;
        m_nPageHeight = size.cy;
        m_nMarginX = m_nMarginY = 0;
        return size;
    }
    // These kinds use the whole page, so the margins are cleared for later readers too.
    if (bSmall || m_nDocKind == kindGreetingCard || m_nDocKind == kindInvitation) {
        m_nMarginX = m_nMarginY = 0;
        return CSize(m_nPageWidth, m_nPageHeight);
    }
    // The margin counts on both sides: a width of 827 with a margin of 50 leaves 727.
    return CSize(m_nPageWidth - 2 * m_nMarginX, m_nPageHeight - 2 * m_nMarginY);
}

void CDtpDocument::BuildInitialPages(BOOL bBlank, int nPages)
{
    // The kind must be set before GetPrintableSize is called, which decides by it.
    m_nDocKind = g_nDocType;
    if (bBlank && m_nDocKind == kindBookmark) {
        // The global is changed along with the member, so both agree on the variant. With 1 a
        // blank bookmark gets landscape orientation below.
        g_nLayoutVariant = 1;
        m_nLayoutVariant = 1;
    } else {
        m_nLayoutVariant = g_nLayoutVariant;
    }
    m_strReserved.Empty();
    // With this set, the password command asks for a new password instead of an old one.
    m_bNoPassword = 1;

    const CSize size = GetPrintableSize(bBlank);
    const int W = size.cx, H = size.cy;
    // Read after GetPrintableSize, which clears both for cards and invitations, so the folded
    // layouts below work with zero margins.
    const int mx = m_nMarginX, my = m_nMarginY;

    PrinterModel* pPrinter = DefaultPrinter();
    // Centring at the end cannot be counted on without a printer, and when it fails it leaves the
    // offsets alone, so they need a defined value here.
    if (!pPrinter) {
        m_fPrintOffsetLeft = 0.0f;
        m_fPrintOffsetTop = 0.0f;
    }
    auto setOrientation = [pPrinter](int nOrientation) {
        if (pPrinter)
            pPrinter->SetOrientation(nOrientation);
    };
    // The page is handed to m_pages as a raw pointer and gets its link back to the document before
    // it is added.
    auto addPage = [this](int w, int h, int x, int y, BOOL bUpsideDown) {
        auto* pPage = new CDtpPage(w, h, x, y, bUpsideDown);
        pPage->m_pDocument = this;
        m_pages.AddTail(pPage);
    };
    auto addPages = [&](int w, int h) {
        for (int i = 0; i < nPages; ++i)
            addPage(w, h, 0, 0, FALSE);
    };

    // n pages on a portrait sheet, or turned across a landscape one.
    auto addSheetPages = [&](bool bLandscape) {
        if (bLandscape) {
            addPages(H, W);
            setOrientation(DMORIENT_LANDSCAPE);
        } else {
            addPages(W, H);
            setOrientation(DMORIENT_PORTRAIT);
        }
    };

    // Whole halves, so an odd size loses a unit: a width of 827 gives 413, and the double page is
    // 826 wide.
    const int a = W / 2, b = H / 2;
    const int variant = m_nLayoutVariant;
    switch (m_nDocKind) {
    case kindGreetingCard:
    case kindInvitation:
        // Folded cards use variants 1 and 3 here, so 0 turns into 1 and 2 into 3. The member is
        // changed, not the local copy.
        if (m_nLayoutVariant == 0)
            m_nLayoutVariant = 1;
        else if (m_nLayoutVariant == 2)
            m_nLayoutVariant = 3;
        // With 827 by 1169 and no margins, this gives two pages of 413 by 584 side by side at the
        // top and one of 826 by 584 below them, starting at 584.
        if (m_nLayoutVariant == 1) {
            // Folded card on a portrait sheet: the two halves of the top row are upside down.
            addPage(a - mx, b - my, 0, 0, TRUE);
            addPage(2 * a, b - my, 0, b + my, FALSE);
            addPage(a - mx, b - my, a + mx, 0, TRUE);
            setOrientation(DMORIENT_PORTRAIT);
        } else if (m_nLayoutVariant == 3) {
            // The sheet is turned: the two small pages stand one above the other on the left, the
            // first upside down, and the double page fills the right half.
            addPage(b - my, a - mx, 0, 0, TRUE);
            addPage(b - my, 2 * a, b + my, 0, FALSE);
            addPage(b - my, a - mx, 0, a + mx, FALSE);
            setOrientation(DMORIENT_LANDSCAPE);
        } else {
            // A variant with no folded layout gets one plain page rather than none.
            addPage(W, H, 0, 0, FALSE);
            setOrientation(DMORIENT_PORTRAIT);
        }
        break;
    case kindEnvelope:
        if (variant >= 1 && variant <= 10) {
            const CSize env = EnvelopeSize(variant);
            // The sheet lies across, so its width is H; the envelope is set flush with the right
            // edge. With H at 1169, variant 1 starts at 1169 - 750 = 419.
            addPage(env.cx, env.cy, H - env.cx, 0, FALSE);
            setOrientation(DMORIENT_LANDSCAPE);
            // The envelope prints at its own size, never scaled to the paper.
            if (CDtpView* pView = GetFirstDtpView())
                pView->m_bAutoScale = FALSE;
        } else {
            addPage(W, H, 0, 0, FALSE);
            setOrientation(DMORIENT_PORTRAIT);
        }
        break;
    case kindCalendar:
        addSheetPages(variant % 2 != 0);
        break;
    case kindBusinessCard:
    case kindCdLabel:
    case kindPhotoSticker:
    case kindBookmark:
    case kindCartoonFigure:
    case kindCard3D:
        // Unlike addSheetPages, width and height are not exchanged for landscape; only the printer
        // is turned.
        addPages(W, H);
        setOrientation(variant == 0 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
        break;
    case kindBanner:
        // The order matters: UpdatePrinterMetrics reads the default printer and the first page, so
        // both are set up before it. A banner gets one page whatever nPages says.
        setOrientation(variant == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        addPage(W, H, 0, 0, FALSE);
        UpdatePrinterMetrics(FALSE);
        break;
    default:
        addSheetPages(variant == 1);
        break;
    }

    // Done last, because centring reads the orientation that the switch has just set.
    if (pPrinter) {
        CenterOnPrinterPage(*pPrinter);
    } else {
        PrinterModel none;
        CenterOnPrinterPage(none);
    }
}

// Returns FALSE and leaves the stored offsets unchanged when there is no device context or no
// usable size.
BOOL CDtpDocument::CenterOnPrinterPage(PrinterModel& printer)
{
    CSize size = GetPrintableSize(FALSE);
    // The item's size is exchanged to match the turned device, whose pixel counts it is compared
    // with below.
    if (printer.GetOrientation() == DMORIENT_LANDSCAPE)
        std::swap(size.cx, size.cy);

    CPrinterDC dc;
    if (!dc.CreatePrinterDC(printer))
        return FALSE;
    POINT phys{0, 0}, offset{0, 0};
    dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &phys);
    dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &offset);
    const int horzRes = dc.GetDeviceCaps(HORZRES);
    const int vertRes = dc.GetDeviceCaps(VERTRES);
    const int d = dc.GetDeviceCaps(LOGPIXELSX);
    // An item without a size cannot be scaled to the page; the offsets stay as they are.
    if (size.cx <= 0 || size.cy <= 0 || d <= 0)
        return FALSE;

    float fFactor = 1.0f;
    if (CProgramSettings* pSettings = CProgramSettings::Get())
        fFactor = pSettings->m_fPageFactor;
    // Device pixels per unit; the smaller ratio makes the item fit both ways. For 827 by 1169 on
    // 4800 by 6800 pixels the width decides: about 5.804, or 4800 by 6785 pixels.
    const float s = std::min(float(horzRes) / float(size.cx), float(vertRes) / float(size.cy)) * fFactor;
    const int w = TruncToInt(std::round(float(size.cx) * s));
    const int h = TruncToInt(std::round(float(size.cy) * s));

    const float mmPerPixel = 25.4f / float(d);
    // A banner is not centred; it starts at the printer's own unprintable edge.
    if (m_nDocKind == kindBanner) {
        m_fPrintOffsetLeft = float(offset.x) * mmPerPixel;
        m_fPrintOffsetTop = float(offset.y) * mmPerPixel;
        return TRUE;
    }
    auto toHundredths = [](float mm) { return float(TruncToInt(std::round(mm * 100.0f + 0.5f))) / 100.0f; };
    // Half of what is left of the printable width, plus the unprintable edge. A page of 4960 with
    // an edge of 80 and an item of 4600 gives 200 / 2 + 80 = 180 pixels, about 7.62 mm at 600 dpi.
    const int left = (phys.x - 2 * offset.x - w) / 2 + offset.x;
    const int top = (phys.y - 2 * offset.y - h) / 2 + offset.y;
    m_fPrintOffsetLeft = toHundredths(float(left) * mmPerPixel);
    m_fPrintOffsetTop = toHundredths(float(top) * mmPerPixel);
    return TRUE;
}

void CDtpDocument::UpdatePrinterMetrics(BOOL bUseStoredOffsets)
{
    // The first page's size; the document's when it has no page yet.
    int nWidth = m_nPageWidth, nHeight = m_nPageHeight;
    if (!m_pages.IsEmpty()) {
        const auto* pPage = static_cast<const CDtpPage*>(m_pages.GetHead());
        nWidth = pPage->m_nWidth;
        nHeight = pPage->m_nHeight;
    }
    // Hundredths of an inch to whole millimetres, where adding 0.5 before truncating rounds: 827
    // gives 210 and 1169 gives 297.
    m_nPageWidthMm = TruncToInt(double(nWidth) * 25.4 / 100.0 + 0.5);
    m_nPageHeightMm = TruncToInt(double(nHeight) * 25.4 / 100.0 + 0.5);

    int printableW = 0, printableH = 0;
    if (const PrinterModel* pPrinter = DefaultPrinter()) {
        const int d = pPrinter->GetDpiX();
        // Guards the division; without a resolution the extents stay 0 and the fixed area below
        // applies.
        if (d > 0) {
            const double mmPerPixel = 25.4 / d;
            const CSize phys = pPrinter->GetPhysicalSize();
            const CPoint off = pPrinter->GetPrintingOffset();
            const double pw = phys.cx * mmPerPixel, ph = phys.cy * mmPerPixel;
            double ox = off.x * mmPerPixel, oy = off.y * mmPerPixel;
            // The stored offsets are already in millimetres. They need both the caller's request
            // and the document's own flag.
            if (bUseStoredOffsets && m_bKeepPrintOffsets) {
                ox = m_fPrintOffsetLeft;
                oy = m_fPrintOffsetTop;
            }
            // Whole millimetres as the size dialog counts them, so that its sheet count is the
            // one printed.
            printableW = CSetPageSize::WholeMillimetres(pw - 2 * ox > 0 ? pw - 2 * ox : pw, mmPerPixel);
            // The edge is taken off both sides. If that leaves nothing, the full physical size
            // counts.
            printableH = CSetPageSize::WholeMillimetres(ph - 2 * oy > 0 ? ph - 2 * oy : ph, mmPerPixel);
        }
    }
    // No printer, or one whose page has no size: the fixed area.
    if (printableW <= 0 || printableH <= 0) {
        // Any variant but 0 is treated as a sheet lying across, so the long side becomes the
        // width.
        printableW = m_nLayoutVariant != 0 ? kNoPrinterLong : kNoPrinterShort;
        printableH = m_nLayoutVariant != 0 ? kNoPrinterShort : kNoPrinterLong;
    }
    // Both extents are above zero by now, as SheetsFor requires. An item of 210 by 900 mm on 198
    // by 272 mm takes 2 sheets across and 4 down.
    m_nSheetsAcross = SheetsFor(m_nPageWidthMm, printableW);
    m_nSheetsDown = SheetsFor(m_nPageHeightMm, printableH);
}

// Whitens the rectangle around the disc and inside its hole by shaping the clip region first,
// which leaves the label's ring as it was drawn.
void CDtpDocument::PaintCdLabelMask(CDC* pDC, const CRect& rect)
{
    if (!pDC || m_nDocKind != kindCdLabel)
        return;
    CDrawRect* pDisc = GetCdOuterCircle();
    CDrawRect* pHole = GetCdHoleCircle();
    if (pDisc) {
        CRgn disc;
        disc.CreateEllipticRgnIndirect(&pDisc->m_position);
        // Takes the disc out of the clip region. The device context keeps its own copy, so the
        // local region may be destroyed.
        pDC->SelectClipRgn(&disc, RGN_DIFF);
    }
    if (pHole) {
        CRgn hole;
        hole.CreateEllipticRgnIndirect(&pHole->m_position);
        // Adds the hole back to the clip. This has to follow the disc, whose subtraction would
        // otherwise remove it again.
        pDC->SelectClipRgn(&hole, RGN_OR);
    }
    CBrush white(RGB(255, 255, 255));
    pDC->FillRect(&rect, &white);
    // With the null brush the ellipses draw their outlines without filling the inside.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    if (pDisc)
        pDC->Ellipse(&pDisc->m_position);
    if (pHole)
        pDC->Ellipse(&pHole->m_position);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}
