/*
 * Lays out and paints one thumbnail cell: an optional margin band, label, picture with a sunken
 * edge, and second text line. The setters store sizes, colours and style bits without repainting;
 * GetPartRect turns them into rectangles, and both Draw and DrawSelected take their places from
 * it, so layout and painting stay in step. Draw paints the whole cell, and DrawSelected then
 * repaints just the parts that show selection. Fills go through FillRects, which takes several
 * rectangles as one shape so that inner ones become holes.
 */
#include "controls/CDrawThumb.h"

#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitPainter.h"
#include "controls/DibHelpers.h"
#include "controls/SkinBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dib/PackedDib.h"
#include "framework/font/FontRecords.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CDrawThumb, CObject)

namespace {

// Views of the picture record that show it turned by a quarter: width and height swap.
bool IsRotatedView(int nView) { return nView >= 5 && nView <= 8; }

// Copies the first reported font into the LOGFONTW whose address CreateFontByFace passes as
// lParam; returning 0 stops the enumeration. If no font is reported this does not run and the
// caller's record stays zeroed.
int FirstFontProc(const LOGFONTW* lpLogFont, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    auto* pOut = reinterpret_cast<LOGFONTW*>(lParam);
    *pOut = *lpLogFont;
    return 0; // the first one is enough
}

} // namespace

CDrawThumb::CDrawThumb()
{
    // Applies the default style's margins and colours first; the font, image size and frame margin
    // set below are not touched by the style.
    SetStyle(kDefaultStyle, TRUE);
    CFont* pGui = CFont::FromHandle(HFONT(GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONTW lf{};
    if (pGui && pGui->GetLogFont(&lf))
        SetFontFace(CFont::FaceName(lf), lf.lfHeight);
    else
        SetFontFace(u"Ms Sans Serif", 7);
    m_szImage = CSize(72, 54);
    m_szFrameMargin = CSize(4, 4);
}

CDrawThumb::~CDrawThumb() = default;

// With bApply FALSE just the bits change. With TRUE the colours are reset and the background
// bitmap is dropped, so custom colours and a bitmap must be set after this call.
void CDrawThumb::SetStyle(DWORD dwStyle, BOOL bApply)
{
    m_dwStyle = dwStyle;
    if (bApply) {
        ApplyStyleMargins();
        ApplyStyleColours();
    }
}

DWORD CDrawThumb::GetStyle() const { return m_dwStyle; }

void CDrawThumb::SetFont(CFont* pFont)
{
    if (!pFont)
        return;
    LOGFONTW lf{};
    // The record is read before m_font is deleted, because pFont may be the very font that GetFont
    // returned. Height, weight and face are taken over from it.
    if (!pFont->GetLogFont(&lf))
        return;
    m_font.DeleteObject();
    CreateFontByFace(m_font, lf.lfHeight, lf.lfWeight, CFont::FaceName(lf));
    MeasureTextHeight();
}

void CDrawThumb::SetFontFace(const CString& strFace, int nSize)
{
    m_font.DeleteObject();
    // The size is negated: 7 becomes a height of -7, which GDI takes as character height rather
    // than cell height. SetFont passes its height on unchanged.
    CreateFontByFace(m_font, -nSize, FW_NORMAL, strFace);
    MeasureTextHeight();
}

CFont* CDrawThumb::GetFont() { return &m_font; }

// GetPartRect uses this height for both text lines, so it must be measured again after each font
// change. A memory DC is enough for that; if the metrics cannot be read the height is 0.
void CDrawThumb::MeasureTextHeight()
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOld = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    TEXTMETRICW tm{};
    m_nTextHeight = dc.GetTextMetrics(&tm) ? int(tm.tmHeight) : 0;
    if (pOld)
        dc.SelectObject(pOld);
}

// GetPartRect computes from (0, 0) and adds this origin last, so moving the cell needs no other
// change.
void CDrawThumb::SetOffset(int x, int y) { m_ptOrigin = CPoint(x, y); }
CPoint CDrawThumb::GetOffset() const { return m_ptOrigin; }
void CDrawThumb::SetLabel(LPCTSTR lpszLabel) { m_strLabel = lpszLabel ? CString(lpszLabel) : CString(); }
CString CDrawThumb::GetLabel() const { return m_strLabel; }
void CDrawThumb::SetSubLabel(LPCTSTR lpszText) { m_strSubLabel = lpszText ? CString(lpszText) : CString(); }
CString CDrawThumb::GetSubLabel() const { return m_strSubLabel; }

// The picture is not copied: Draw reads it through this pointer, so it must still be valid then. A
// zoom of 0 means shrink to fit, above 1 multiplies, below -1 divides, and 1 or -1 keeps the
// picture's size.
void CDrawThumb::SetImage(KitBitmap* pImage, int nZoom)
{
    m_pImage = pImage;
    m_nZoom = nZoom;
}

KitBitmap* CDrawThumb::GetImage() const { return m_pImage; }
void CDrawThumb::SetOwnerWnd(HWND hWnd) { m_hOwner = hWnd; }
HWND CDrawThumb::GetOwnerWnd() const { return m_hOwner; }

void CDrawThumb::ApplyStyleMargins()
{
    switch (m_dwStyle & kPresetMask) {
    case kPresetGrey: m_szMargin = CSize(2, 2); break;
    case kPresetDark: m_szMargin = CSize(10, 5); break;
    // Another preset value leaves margins and spacing as they were; the spacing below is shared by
    // the two presets.
    default: return;
    }
    m_szSpacing = CSize(6, 6);
}

void CDrawThumb::SetImageSize(int cx, int cy) { m_szImage = CSize(cx, cy); }

void CDrawThumb::GetImageSize(int* pcx, int* pcy) const
{
    if (pcx)
        *pcx = m_szImage.cx;
    if (pcy)
        *pcy = m_szImage.cy;
}

void CDrawThumb::SetFrameMargin(int x, int y) { m_szFrameMargin = CSize(x, y); }

void CDrawThumb::GetFrameMargin(int* px, int* py) const
{
    if (px)
        *px = m_szFrameMargin.cx;
    if (py)
        *py = m_szFrameMargin.cy;
}

void CDrawThumb::SetCellSize(int cx, int cy)
{
    // The cell is the image plus a fixed surround, so the difference can be added to the image.
    // With a 72 wide image in a 90 wide cell, asking for 120 gives an image of 102. Style, font,
    // margins and spacing must be set beforehand, since later changes alter the surround.
    const CRect cell = GetPartRect(kPartCell, nullptr);
    m_szImage.cx += cx - cell.Width();
    m_szImage.cy += cy - cell.Height();
}

void CDrawThumb::SetSpacing(int x, int y) { m_szSpacing = CSize(x, y); }

void CDrawThumb::GetSpacing(int* px, int* py) const
{
    if (px)
        *px = m_szSpacing.cx;
    if (py)
        *py = m_szSpacing.cy;
}

void CDrawThumb::SetMargins(int x, int y) { m_szMargin = CSize(x, y); }

void CDrawThumb::GetMargins(int* px, int* py) const
{
    if (px)
        *px = m_szMargin.cx;
    if (py)
        *py = m_szMargin.cy;
}

// Computes the total size W by H first, then the content limits L, R and T inside it, and finally
// the requested part. The optional rows and the band add to the size only when their style bit is
// set, so a style change moves the other parts.
CRect CDrawThumb::GetPartRect(int nCode, CRect* pRect) const
{
    const bool band = (m_dwStyle & kMarginBand) != 0;
    const bool label = (m_dwStyle & kLabelLine) != 0;
    const bool sub = (m_dwStyle & kSubLine) != 0;
    const bool frame = (m_dwStyle & kImageFrame) != 0;
    const int ox = band ? m_szMargin.cx : 0;
    const int oy = band ? m_szMargin.cy : 0;
    const int spX = m_szSpacing.cx;
    const int spY = m_szSpacing.cy;
    const int e = m_nEdge;
    const int fx = m_szFrameMargin.cx;
    const int fy = m_szFrameMargin.cy;
    const int w = m_szImage.cx;
    const int h = m_szImage.cy;
    const int t = m_nTextHeight;

    // For example, a 72 wide image with edge 1, spacing 6, paddings of 2 and neither band nor
    // frame gives 72 + 14 + 4 = 90.
    int W = w + 2 * (e + ox + spX) + m_nPadLeft + m_nPadRight;
    int H = h + 2 * (spY + e + oy) + m_nPadTop + m_nPadBottom;
    if (frame) {
        W += 2 * fx;
        H += 2 * fy;
    }
    // Each text line costs its height plus one spacing. With text height 12, a 54 high image and
    // the same values as above, H is 72 and grows to 108 with both lines.
    if (label)
        H += spY + t;
    if (sub)
        H += spY + t;

    const int L = spX + m_nPadLeft + ox;
    const int R = W - (spX + m_nPadRight + ox);
    const int T = spY + m_nPadTop + oy;
    // Top of the picture block, pushed down by the label: with T at 8, text height 12 and spacing
    // 6 it is 26, and without a label it stays 8.
    const int T2 = label ? T + t + spY : T;

    CRect rc;
    switch (nCode) {
    case kPartLabel:
        if (label)
            rc.SetRect(L, T, R, T + t);
        break;
    case kPartImage:
        if (frame)
            rc.SetRect(L + e + fx, T2 + e + fy, R - e - 1 - fx, T2 + e + fy + h);
        else
            rc.SetRect(L + e, T2 + e, R - e - 1, T2 + e + h - 1);
        break;
    case kPartFrame:
        if (frame)
            rc.SetRect(L + e, T2 + e, R - e - 1, T2 + 2 * e + h - 1 + fy);
        break;
    case kPartSubLine:
        // Measured up from the bottom, not down from the picture: with H at 108 the line runs from
        // 88 to 100.
        if (sub)
            rc.SetRect(L, H - t - m_nPadBottom - spY - oy, R, H - m_nPadBottom - spY - oy);
        break;
    // Inner is the cell without the margin band; without the band style it equals the whole cell,
    // which is also the answer for other codes.
    case kPartInner: rc.SetRect(ox, oy, W - ox, H - oy); break;
    default: rc.SetRect(0, 0, W, H); break;
    }
    // A part the style lacks is still all zeros here. It is not shifted by the origin, so callers
    // get a plain empty rectangle.
    if (rc.IsRectNull())
        rc.SetRectEmpty();
    else
        rc.OffsetRect(m_ptOrigin);
    if (pRect)
        *pRect = rc;
    return rc;
}

void CDrawThumb::ApplyStyleColours()
{
    switch (m_dwStyle & kPresetMask) {
    case kPresetGrey: m_crBack = RGB(0xC0, 0xC0, 0xC0); break;
    case kPresetDark: m_crBack = RGB(0, 0, 0); break;
    default: break;
    }
    // From here on the values are reset whatever the preset is; only the background colour above
    // depends on it.
    m_crMargin = RGB(255, 255, 255);
    m_pBackBitmap.reset();
    m_crSubText = 0x414141;
    // COLORREF keeps red in the low byte, so this is a dark red, not a blue.
    m_crSubTextSel = 0x0000C0;
    m_crSubBox = 0xFFFFFF;
    m_crLabel = 0x000000;
    m_crLabelSel = 0x0000C0;
}

void CDrawThumb::SetBackColor(COLORREF cr) { m_crBack = cr; }
COLORREF CDrawThumb::GetBackColor() const { return m_crBack; }

void CDrawThumb::SetBackBitmap(LPCTSTR lpszName)
{
    // The old bitmap goes first, so an empty name or a failure further down leaves none, and
    // DrawFrame falls back to the plain background colour.
    m_pBackBitmap.reset();
    if (!lpszName || !*lpszName)
        return;
    HDIB hDib = LoadSkinBitmap(CString(lpszName), CString());
    if (!hDib)
        return;
    const QImage image = hDib->ToQImage();
    // Freed before the image is checked, so the early return below does not leak the DIB.
    FreeDib(hDib);
    if (image.isNull())
        return;
    auto pBitmap = std::make_unique<CBitmap>();
    if (pBitmap->CreateFromImage(image))
        m_pBackBitmap = std::move(pBitmap);
}

void CDrawThumb::SetMarginColor(COLORREF cr) { m_crMargin = cr; }
COLORREF CDrawThumb::GetMarginColor() const { return m_crMargin; }

void CDrawThumb::SetSubLabelColors(COLORREF crText, COLORREF crTextSel, COLORREF crBox)
{
    m_crSubText = crText;
    m_crSubTextSel = crTextSel;
    m_crSubBox = crBox;
}

void CDrawThumb::GetSubLabelColors(COLORREF* pcrText, COLORREF* pcrTextSel, COLORREF* pcrBox) const
{
    if (pcrText)
        *pcrText = m_crSubText;
    if (pcrTextSel)
        *pcrTextSel = m_crSubTextSel;
    if (pcrBox)
        *pcrBox = m_crSubBox;
}

void CDrawThumb::SetLabelColors(COLORREF crNormal, COLORREF crSel)
{
    m_crLabel = crNormal;
    m_crLabelSel = crSel;
}

void CDrawThumb::GetLabelColors(COLORREF* pcrNormal, COLORREF* pcrSel) const
{
    if (pcrNormal)
        *pcrNormal = m_crLabel;
    if (pcrSel)
        *pcrSel = m_crLabelSel;
}

void CDrawThumb::SetFocusColor(COLORREF cr) { m_crFocus = cr; }
COLORREF CDrawThumb::GetFocusColor() const { return m_crFocus; }

// ---- painting ------------------------------------------------------------------------------------

void CDrawThumb::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // The band surrounds the inner area that is filled next, so the two fills do not overlap.
    if (m_dwStyle & kMarginBand)
        DrawBackground(pDC, GetPartRect(kPartCell, nullptr));

    // The second-line box and the fitted picture are left out of the inner area's fill, so
    // they are painted only once.
    CRect rects[3];
    int n = 0;
    // The inner area must be the first entry: DrawFrame draws its bevel around pRects[0], and the
    // later entries become holes in the fill.
    rects[n++] = GetPartRect(kPartInner, nullptr);
    if (m_dwStyle & kSubLine)
        rects[n++] = GetPartRect(kPartSubLine, nullptr);
    CRect fitted = GetPartRect(kPartImage, nullptr);
    // Works on a copy because fitting writes 1 over a zoom of 0; with m_nZoom itself the
    // shrink-to-fit setting would be lost after one drawing.
    int nZoom = m_nZoom;
    FitImageRect(fitted, m_pImage, &nZoom);
    rects[n++] = fitted;
    DrawFrame(pDC, rects, n, m_hOwner);

    if (m_dwStyle & kLabelLine)
        DrawText(pDC, GetPartRect(kPartLabel, nullptr), m_strLabel.GetString(), m_crLabel);
    if (m_dwStyle & kSubLine)
        DrawSubText(pDC, GetPartRect(kPartSubLine, nullptr), m_strSubLabel.GetString(), m_crSubText, m_crSubBox);
    if (m_dwStyle & kImageFrame)
        DrawImageFrame(pDC, GetPartRect(kPartFrame, nullptr), m_hOwner);
    // Takes the unfitted area and fits it again, since the edge is drawn around the area and not
    // around the picture.
    DrawImage(pDC, m_hOwner, m_pImage, GetPartRect(kPartImage, nullptr), m_nZoom);
}

void CDrawThumb::DrawSelected(CDC* pDC, BOOL bSelected)
{
    if (!pDC)
        return;
    // A text line is redrawn only if the style both has it and marks it for selection. The
    // background is not filled here, so this relies on an earlier Draw; calling it with FALSE
    // brings back the normal colours and edge.
    if ((m_dwStyle & kSelLabel) && (m_dwStyle & kLabelLine))
        DrawLabel(pDC, GetPartRect(kPartLabel, nullptr), m_strLabel.GetString(), bSelected);
    if ((m_dwStyle & kSelSubLine) && (m_dwStyle & kSubLine))
        DrawSubLabel(pDC, GetPartRect(kPartSubLine, nullptr), m_strSubLabel.GetString(), bSelected);
    if (m_dwStyle & kSelFocus)
        DrawFocus(pDC, GetPartRect(kPartImage, nullptr), bSelected);
}

void CDrawThumb::DrawBackground(CDC* pDC, const CRect& rcCell)
{
    // The cell and its deflated copy go into one fill, so the area inside both stays unpainted and
    // just the band gets the colour.
    CRect rects[2] = {rcCell, rcCell};
    rects[1].DeflateRect(m_szMargin.cx, m_szMargin.cy);
    FillRectsWithColor(pDC, rects, 2, m_crMargin, 0, 0);
}

void CDrawThumb::DrawFrame(CDC* pDC, const CRect* pRects, int nCount, HWND)
{
    if (!pDC || !pRects || nCount <= 0)
        return;
    // Only the grey preset fills the area; other styles get just the bevel, and what was on the
    // surface shows through.
    if ((m_dwStyle & kPresetMask) == kPresetGrey) {
        if (m_pBackBitmap)
            FillRectsWithBitmap(pDC, pRects, nCount, m_pBackBitmap.get(), 0, 0);
        else
            FillRectsWithColor(pDC, pRects, nCount, m_crBack, 0, 0);
    }
    CRect inner = pRects[0];
    // Draw3DFrame draws on the right and bottom coordinates themselves, so they are pulled in by
    // one to stay inside the area.
    inner.right -= 1;
    inner.bottom -= 1;
    Draw3DFrame(pDC, inner);
}

void CDrawThumb::DrawText(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, COLORREF crText)
{
    if (!pDC || !lpszText)
        return;
    const COLORREF crOld = pDC->SetTextColor(crText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
    CRect rc = rcBox;
    pDC->DrawText(CString(lpszText), &rc, DT_VCENTER);
    // The DC is given back as it was found; a font left selected in it could not be deleted
    // properly when SetFont replaces m_font.
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOld);
}

void CDrawThumb::DrawLabel(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, BOOL bSelected)
{
    DrawText(pDC, rcBox, lpszText, bSelected ? m_crLabelSel : m_crLabel);
}

void CDrawThumb::DrawSubText(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, COLORREF crText, COLORREF crBox)
{
    if (!pDC || !lpszText)
        return;
    // Widened by one so that the right and bottom coordinates belong to the box too. The fill also
    // wipes the earlier text before a change of colour.
    const CRect box(rcBox.left, rcBox.top, rcBox.right + 1, rcBox.bottom + 1);
    FillRectsWithColor(pDC, &box, 1, crBox, 0, 0);

    const CString text(lpszText);
    const COLORREF crOld = pDC->SetTextColor(crText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
    const CSize extent = pDC->GetTextExtent(text);
    CRect rc = rcBox;
    // Text that fits is centred; wider text starts at the left so that its beginning stays
    // visible. In a 74 wide box, 60 is centred and 90 is not.
    pDC->DrawText(text, &rc, extent.cx <= rcBox.Width() ? (DT_VCENTER | DT_CENTER) : DT_VCENTER);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOld);
}

void CDrawThumb::DrawSubLabel(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, BOOL bSelected)
{
    DrawSubText(pDC, rcBox, lpszText, bSelected ? m_crSubTextSel : m_crSubText, m_crSubBox);
}

CRect CDrawThumb::DrawImageFrame(CDC*, const CRect& rcFrame, HWND)
{
    CRect rc = rcFrame;
    rc.DeflateRect(m_szFrameMargin.cx, m_szFrameMargin.cy);
    return rc;
}

void CDrawThumb::DrawImage(CDC* pDC, HWND, const KitBitmap* pImage, const CRect& rcArea, int nZoom)
{
    if (!pDC)
        return;
    // Fits a copy, as the full area is needed below for the edge. nZoom is passed by value, so the
    // change made to it ends here.
    CRect fitted = rcArea;
    FitImageRect(fitted, pImage, &nZoom);
    if (pImage && !pImage->IsNull() && !fitted.IsRectEmpty()) {
        // Saving the DC lets RestoreDC undo the clip, which would otherwise cut off the edge drawn
        // next.
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&fitted);
        KitPainter::Paint(pDC, *pImage, QRect(), QRect(fitted.left, fitted.top, fitted.Width(), fitted.Height()),
                          nullptr, SRCCOPY);
        pDC->RestoreDC(nSaved);
    }
    // Drawn even without a picture, and just outside the area, so the edge has the same size for
    // pictures of different shapes.
    CRect edge = rcArea;
    edge.InflateRect(m_nEdge, m_nEdge);
    Draw3DEdge(pDC, edge, FALSE, m_nEdge);
}

void CDrawThumb::DrawFocus(CDC* pDC, const CRect& rcArea, BOOL bSelected)
{
    if (!pDC)
        return;
    CRect rc = rcArea;
    // The same rectangle as the edge in DrawImage, so redrawing the sunken edge on deselection
    // goes where the focus frame was.
    rc.InflateRect(m_nEdge, m_nEdge);
    if (bSelected) {
        CBrush brush;
        brush.CreateSolidBrush(m_crFocus);
        pDC->FrameRect(&rc, &brush);
    } else {
        Draw3DEdge(pDC, rc, FALSE, m_nEdge);
    }
}

// ---- fitting ---------------------------------------------------------------------------------------

CRect CDrawThumb::FitImageRect(CRect& rc, const KitBitmap* pImage, int* pZoom)
{
    // Without a picture the rectangle becomes empty, which adds no hole in Draw and makes
    // DrawImage skip the painting.
    if (!pImage || pImage->IsNull()) {
        rc.SetRectEmpty();
        return rc;
    }
    // For views 5 to 8 the sides are swapped before fitting, so a 640 by 480 picture is fitted as
    // 480 by 640.
    int w = pImage->Width();
    int h = pImage->Height();
    if (IsRotatedView(pImage->nViewPerspective))
        std::swap(w, h);
    return FitRect(rc, w, h, pZoom);
}

// Changes rc in place and also returns it. A 100 by 50 picture with zoom 0 in a 72 by 54 area is
// fitted to 72 by 36, so rc loses 9 at the top and bottom.
CRect CDrawThumb::FitRect(CRect& rc, int nPicWidth, int nPicHeight, int* pZoom)
{
    if (!pZoom || nPicWidth <= 0 || nPicHeight <= 0) {
        rc.SetRectEmpty();
        return rc;
    }
    const CSize area(rc.Width(), rc.Height());
    const CSize picture(nPicWidth, nPicHeight);
    CSize fitted;
    if (*pZoom == 0) {
        fitted = ComputeZoom(area, picture);
        *pZoom = 1;
    } else {
        fitted = ApplyZoom(area, picture, *pZoom);
    }
    const int dx = (area.cx - fitted.cx) / 2;
    const int dy = (area.cy - fitted.cy) / 2;
    // The halves are rounded down, so with an odd difference rc ends up one pixel larger than the
    // fitted size.
    rc.DeflateRect(dx, dy);
    return rc;
}

CSize CDrawThumb::ComputeZoom(CSize szArea, CSize szPicture)
{
    CSize out = szArea;
    if (szPicture.cx <= 0 || szPicture.cy <= 0)
        return out;
    const long long pw = szPicture.cx;
    const long long ph = szPicture.cy;
    // Compares the proportions by cross-multiplying in 64 bits, which avoids rounding and
    // overflow. For 50 by 100 in 72 by 54, 2700 is below 7200, so the height limits and the width
    // becomes 27.
    if (pw * szArea.cy < ph * szArea.cx)
        out.cx = int(pw * szArea.cy / ph);
    else
        out.cy = int(ph * szArea.cx / pw);
    // Integer division can give 0 for extreme shapes, such as 1 by 1000 in a height of 54; one
    // pixel is kept.
    out.cx = std::max(out.cx, 1);
    out.cy = std::max(out.cy, 1);
    // Pictures are never enlarged.
    if (out.cx > szPicture.cx || out.cy > szPicture.cy)
        out = szPicture;
    return out;
}

CSize CDrawThumb::ApplyZoom(CSize szArea, CSize szPicture, int nZoom)
{
    CSize out = szPicture;
    // A zoom of 2 doubles both sides and -2 halves them, rounding down; -1, 0 and 1 leave the size
    // alone.
    if (nZoom > 1) {
        out.cx *= nZoom;
        out.cy *= nZoom;
    } else if (nZoom < -1) {
        out.cx /= -nZoom;
        out.cy /= -nZoom;
    }
    // The sides are capped separately, so 200 by 100 in 72 by 54 becomes 72 by 54 and does not
    // keep its proportions.
    out.cx = std::min(out.cx, szArea.cx);
    out.cy = std::min(out.cy, szArea.cy);
    return out;
}

// ---- bevels and fills ------------------------------------------------------------------------------

void CDrawThumb::Draw3DFrame(CDC* pDC, const CRect& r)
{
    if (!pDC)
        return;
    // The bevel fills the padding except for the black outline: a top padding of 2 gives one line
    // per side, and 1 gives the outline alone.
    const int n = m_nPadTop - 1;
    CPen grey;
    grey.CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CGdiObject* pOldPen = pDC->SelectStockObject(WHITE_PEN);
    const CPoint oldPos = pDC->GetCurrentPosition();

    for (int i = 1; i <= n; ++i) {
        pDC->MoveTo(r.right - i - 1, r.top + i);
        pDC->LineTo(r.left, r.top + i);
    }
    for (int i = 1; i <= n; ++i) {
        pDC->MoveTo(r.left + i, r.top + 1);
        pDC->LineTo(r.left + i, r.bottom + 1);
    }
    pDC->SelectObject(&grey);
    for (int i = 1; i <= n; ++i) {
        pDC->MoveTo(r.right - i, r.top + i + 1);
        pDC->LineTo(r.right - i, r.bottom - i);
    }
    for (int i = 1; i <= n; ++i) {
        pDC->MoveTo(r.right - i - 1, r.bottom - i);
        pDC->LineTo(r.left, r.bottom - i);
    }
    // The outline comes last, as it covers the ends of the white lines that run into it. Selecting
    // this pen also frees the local grey one. LineTo leaves out its end point, so the four corner
    // pixels stay unpainted.
    pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(r.left + 1, r.top);
    pDC->LineTo(r.right, r.top);
    pDC->MoveTo(r.right, r.top + 1);
    pDC->LineTo(r.right, r.bottom);
    pDC->MoveTo(r.right - 1, r.bottom);
    pDC->LineTo(r.left, r.bottom);
    pDC->MoveTo(r.left, r.bottom - 1);
    pDC->LineTo(r.left, r.top);

    pDC->MoveTo(oldPos.x, oldPos.y);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CDrawThumb::Draw3DEdge(CDC* pDC, const CRect& r, BOOL bRaised, int nWidth)
{
    if (!pDC)
        return;
    // The first pen draws the top and left, the second the bottom and right: black then white
    // looks sunken, the reverse raised.
    const int first = bRaised ? WHITE_PEN : BLACK_PEN;
    const int second = bRaised ? BLACK_PEN : WHITE_PEN;
    CGdiObject* pOldPen = pDC->SelectStockObject(first);
    const CPoint oldPos = pDC->GetCurrentPosition();
    for (int i = 0; i < nWidth; ++i) {
        pDC->SelectStockObject(first);
        pDC->MoveTo(r.right, r.top + i);
        pDC->LineTo(r.left + i - 1, r.top + i);
        pDC->MoveTo(r.left + i, r.top + i);
        pDC->LineTo(r.left + i, r.bottom + 1);
        // Drawn after the first colour, so the second one wins at the top right and bottom left
        // corners where they meet.
        pDC->SelectStockObject(second);
        pDC->MoveTo(r.right - i, r.top);
        pDC->LineTo(r.right - i, r.bottom - i + 1);
        pDC->MoveTo(r.right - i, r.bottom - i);
        pDC->LineTo(r.left - 1, r.bottom - i);
    }
    pDC->MoveTo(oldPos.x, oldPos.y);
    pDC->SelectObject(pOldPen);
}

void CDrawThumb::RectToQuad(const CRect& rc, POINT* pPoints)
{
    if (!pPoints)
        return;
    // Corners run clockwise from the top left; pPoints must have room for four.
    pPoints[0] = {rc.left, rc.top};
    pPoints[1] = {rc.right, rc.top};
    pPoints[2] = {rc.right, rc.bottom};
    pPoints[3] = {rc.left, rc.bottom};
}

void CDrawThumb::FillRects(CDC* pDC, const CRect* pRects, int nCount)
{
    if (!pDC || !pRects || nCount <= 0)
        return;
    std::vector<POINT> points(size_t(nCount) * 4);
    for (int i = 0; i < nCount; ++i)
        RectToQuad(pRects[i], &points[size_t(i) * 4]);
    if (nCount == 1) {
        pDC->Polygon(points.data(), 4);
        return;
    }
    // Every rectangle runs the same way round, so the holes depend on the DC's alternate fill
    // mode, the GDI default: a point inside two outlines is left out, whereas winding mode would
    // fill it.
    std::vector<INT> counts(size_t(nCount), 4);
    pDC->PolyPolygon(points.data(), counts.data(), nCount);
}

void CDrawThumb::FillRectsWithBitmap(CDC* pDC, const CRect* pRects, int nCount, CBitmap* pBitmap, COLORREF crPen,
                                     int nPenWidth)
{
    if (!pDC || !pRects || nCount <= 0 || !pBitmap)
        return;
    CBrush brush;
    // If the brush cannot be made nothing is painted, and the DC has not been changed yet.
    if (!brush.CreatePatternBrush(pBitmap))
        return;
    CPen pen;
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CGdiObject* pOldPen = nullptr;
    // A width of 0, or a pen that cannot be created, falls back to the null pen, so the fill has
    // no outline.
    if (nPenWidth != 0 && pen.CreatePen(PS_SOLID, nPenWidth, crPen))
        pOldPen = pDC->SelectObject(&pen);
    else
        pOldPen = pDC->SelectStockObject(NULL_PEN);
    FillRects(pDC, pRects, nCount);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CDrawThumb::FillRectsWithColor(CDC* pDC, const CRect* pRects, int nCount, COLORREF crBrush, COLORREF crPen,
                                    int nPenWidth)
{
    if (!pDC || !pRects || nCount <= 0)
        return;
    CBrush brush;
    brush.CreateSolidBrush(crBrush);
    CPen pen;
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CGdiObject* pOldPen = nullptr;
    if (nPenWidth != 0 && pen.CreatePen(PS_SOLID, nPenWidth, crPen))
        pOldPen = pDC->SelectObject(&pen);
    else
        pOldPen = pDC->SelectStockObject(NULL_PEN);
    FillRects(pDC, pRects, nCount);
    // Pen and brush are deselected before the local objects are destroyed, as GDI objects must not
    // be deleted while selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

BOOL CDrawThumb::CreateFontByFace(CFont& rFont, int nHeight, int nWeight, const CString& strFace)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    dc.EnumFontFamilies(strFace, &FirstFontProc, LPARAM(&lf));
    // A face the display does not report keeps its name, so the font table can still map it.
    if (lf.lfFaceName[0] == 0)
        CFont::SetFaceName(lf, strFace);
    // Replaces the enumerated size and weight with the requested ones; a width of 0 lets the font
    // mapper choose one that suits the height.
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    lf.lfWidth = 0;
    rFont.DeleteObject();
    return rFont.CreateFontIndirect(&lf);
}
