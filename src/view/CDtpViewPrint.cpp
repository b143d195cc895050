// The editing view's printer mapping: how the printable item of each document kind lies on the
// printer's page (true size, scaled to the page, folded halves, poster tiles).
#include "view/CDtpView.h"

#include "settings/CProgramSettings.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kindPosterTiles[] = {1, 8, 28};   // kinds printed as poster tiles with auto scaling
constexpr int kindTilesByMode[] = {5, 25};      // kinds printed as tiles when the print mode is 1
constexpr int kindTrueSizeOffset[] = {26, 27, 29};
constexpr int kPrinterPointsOverlap = 8;        // tile overlap in printer points

int ClampInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

// A margin in millimetres and a printing offset in pixels as a viewport offset in pixels.
int MarginOffset(float fMarginMm, int nOffset, int nDpi)
{
    const int twice = ClampInt(2.0 * (double(fMarginMm) * nDpi / 25.4 - nOffset) + 0.5);
    return twice / 2;
}

// A distance in printer pixels as a margin in millimetres, to the hundredth.
float DerivedMargin(double dPixels, int nDpi)
{
    return float(std::round(dPixels * 25.4 / nDpi * 100.0 + 0.5) / 100.0);
}

template <std::size_t N>
bool OneOf(int nKind, const int (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), nKind) != std::end(kinds);
}

// True size: one page unit is a hundredth of an inch at the device's resolution.
void TrueSize(CDC* pDC)
{
    pDC->SetWindowExt(100, 100);
    pDC->SetViewportExt(std::max(1, pDC->GetDeviceCaps(LOGPIXELSX)), std::max(1, pDC->GetDeviceCaps(LOGPIXELSY)));
}

} // namespace

void CDtpView::PreparePrinterMapping(CDC* pDC)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDC)
        return;
    if (!pDoc) {
        TrueSize(pDC);
        return;
    }
    const int nKind = pDoc->m_nDocKind;
    // Glue strips exist only while tiles are scaled to the page (set again below).
    m_nTileOverlap = 0;
    if (pDoc->IsSheetKind() || nKind == CDtpDocument::kindBusinessCard) {
        // The sheet layout places its cells itself, measured from the paper's corner: the
        // unprintable offset is taken back so that labels land where the sheet has them (and
        // mirrored card backs mirror about the paper's middle).
        TrueSize(pDC);
        if (pDC->GetDeviceCaps(PHYSICALWIDTH) > 0 && pDC->GetDeviceCaps(PHYSICALHEIGHT) > 0)
            pDC->OffsetViewportOrg(-pDC->GetDeviceCaps(PHYSICALOFFSETX), -pDC->GetDeviceCaps(PHYSICALOFFSETY));
        pDoc->m_fPrintOffsetLeft = 0.0f;
        pDoc->m_fPrintOffsetTop = 0.0f;
        return;
    }

    const int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
    m_nPrinterDpi = dpi;
    CSize size = pDoc->GetPrintableSize(FALSE);
    // The physical sheet and the unprintable offsets, in device pixels; a device that does not
    // know them is taken as all printable.
    CSize phys(pDC->GetDeviceCaps(PHYSICALWIDTH), pDC->GetDeviceCaps(PHYSICALHEIGHT));
    CPoint off(pDC->GetDeviceCaps(PHYSICALOFFSETX), pDC->GetDeviceCaps(PHYSICALOFFSETY));
    if (phys.cx <= 0 || phys.cy <= 0) {
        phys = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        off = CPoint(0, 0);
    }
    // An item without area or a device without resolution cannot be scaled: true size.
    if (dpi <= 0 || size.cx <= 0 || size.cy <= 0) {
        TrueSize(pDC);
        return;
    }
    const float fMarginLeft = pDoc->m_fPrintOffsetLeft;
    const float fMarginTop = pDoc->m_fPrintOffsetTop;
    const bool bFixed = pDoc->m_bKeepPrintOffsets;
    auto itemExtents = [&] {
        pDC->SetWindowExt(size.cx, size.cy);
        pDC->SetViewportExt(std::max(1, ClampInt(double(dpi) * size.cx / 100)), std::max(1, ClampInt(double(dpi) * size.cy / 100)));
    };

    if (nKind == CDtpDocument::kindCard3D) {
        itemExtents();
        pDC->OffsetViewportOrg(MarginOffset(fMarginLeft, off.x, dpi), MarginOffset(fMarginTop, off.y, dpi));
        return;
    }
    if (OneOf(nKind, kindTrueSizeOffset)) {
        itemExtents();
        pDC->OffsetViewportOrg(25, 50);
        return;
    }
    if (nKind == CDtpDocument::kindBanner) {
        itemExtents();
        if (!bFixed) {
            pDoc->m_fPrintOffsetLeft = DerivedMargin(off.x, dpi);
            pDoc->m_fPrintOffsetTop = DerivedMargin(off.y, dpi);
        } else {
            pDC->OffsetViewportOrg(MarginOffset(fMarginLeft, off.x, dpi), MarginOffset(fMarginTop, off.y, dpi));
        }
        return;
    }

    CDtpPage* pFirst = pDoc->GetPage(0);
    const bool bLandscape = pFirst && pFirst->m_nWidth > pFirst->m_nHeight;
    if (bLandscape)
        std::swap(size.cx, size.cy);

    float fPageFactor = 1.0f;
    if (CProgramSettings* pSettings = CProgramSettings::Get())
        fPageFactor = pSettings->m_fPageFactor;
    // The item scaled to fill the printable area (times the PageFactor setting), or the whole
    // sheet when printing borderless.
    auto scaledViewport = [&](bool bMayBeBorderless) -> CSize {
        if (bMayBeBorderless && pDoc->m_bBorderless)
            return phys;
        const double s = std::min(double(pDC->GetDeviceCaps(HORZRES)) / size.cx,
                                  double(pDC->GetDeviceCaps(VERTRES)) / size.cy) *
                         fPageFactor;
        return CSize(std::max(1, ClampInt(std::round(size.cx * s))), std::max(1, ClampInt(std::round(size.cy * s))));
    };
    // The scaled item centred on the sheet, or placed by fixed margins.
    auto placeScaled = [&](const CSize& vp) {
        pDC->SetViewportExt(vp.cx, vp.cy);
        const CSize free(phys.cx - 2 * off.x - vp.cx, phys.cy - 2 * off.y - vp.cy);
        if (!bFixed) {
            pDoc->m_fPrintOffsetLeft = DerivedMargin(free.cx / 2.0 + off.x, dpi);
            pDoc->m_fPrintOffsetTop = DerivedMargin(free.cy / 2.0 + off.y, dpi);
            pDC->OffsetViewportOrg(free.cx / 2, free.cy / 2);
        } else {
            pDC->OffsetViewportOrg(MarginOffset(fMarginLeft, off.x, dpi), MarginOffset(fMarginTop, off.y, dpi));
        }
    };

    if (m_bFoldedDoubleSided) {
        // One half of the folded sheet at a time.
        CSize g(pDoc->m_nMarginX, pDoc->m_nMarginY);
        if (bLandscape)
            std::swap(g.cx, g.cy);
        if (size.cx > size.cy)
            size.cx = size.cx / 2 - g.cx;
        else
            size.cy = size.cy / 2 - g.cy;
        if (size.cx <= 0 || size.cy <= 0) {
            TrueSize(pDC);
            return;
        }
        pDC->SetWindowExt(size.cx, size.cy);
        const CSize vp = scaledViewport(false);
        placeScaled(vp);
        if (m_nSide == 0) {
            // The other half of the page.
            const CPoint org = pDC->GetViewportOrg();
            if (size.cx > size.cy) {
                pDC->SetWindowOrg(0, size.cy + 2 * g.cy);
                pDC->OffsetViewportOrg(0, phys.cy - 2 * (org.y + off.y) - vp.cy);
            } else {
                pDC->SetWindowOrg(size.cx + 2 * g.cx, 0);
                pDC->OffsetViewportOrg(phys.cx - 2 * (org.x + off.x) - vp.cx, 0);
            }
        }
        return;
    }

    const bool bTiles = OneOf(nKind, kindPosterTiles) || (OneOf(nKind, kindTilesByMode) && m_nPrintMode == 1);
    if (m_bAutoScale && bTiles) {
        // The tiles split the tiled page itself, so the page's own size is what fills the
        // printable area (the paper less the document's margins may differ from it).
        CDtpPage* pTiled = GetCurrentPage();
        if (nKind == 25 && pDoc->GetPageCount() > 1)
            pTiled = pDoc->GetPage(m_nFlyerTilePage);
        if (pTiled && pTiled->m_nWidth > 0 && pTiled->m_nHeight > 0)
            size = CSize(pTiled->m_nWidth, pTiled->m_nHeight);
        const bool bTiledLandscape = size.cx > size.cy;
        const bool bTiledSquare = size.cx == size.cy;
        const int nTiles = std::max(1, m_nTileCount);
        const int nGrid = m_bTileGridDoubled ? nTiles / 2 : nTiles;
        const int n = std::max(1, int(std::sqrt(double(std::max(1, nGrid)))));
        size.cx /= n;
        size.cy /= n;
        if (m_bTileGridDoubled) {
            if (bTiledLandscape)
                size.cx /= 2;
            else
                size.cy /= 2;
        }
        if (size.cx <= 0 || size.cy <= 0) {
            TrueSize(pDC);
            return;
        }
        const CSize vp = scaledViewport(true);
        placeScaled(vp);
        CSize ext = size;
        if (nTiles >= 2) {
            // Neighbouring tiles share a strip of 8 printer points to glue them by.
            m_nTileOverlap = ClampInt(double(dpi) * size.cy * kPrinterPointsOverlap / (double(vp.cy) * 72));
            if (nTiles >= 3) {
                ext.cx += m_nTileOverlap;
                ext.cy += m_nTileOverlap;
            } else if (!bTiledSquare) {
                if (bTiledLandscape)
                    ext.cx += m_nTileOverlap;
                else
                    ext.cy += m_nTileOverlap;
            }
        }
        pDC->SetWindowExt(ext.cx, ext.cy);
        return;
    }
    if (m_bAutoScale) {
        pDC->SetWindowExt(size.cx, size.cy);
        placeScaled(scaledViewport(true));
        return;
    }
    TrueSize(pDC);
}
