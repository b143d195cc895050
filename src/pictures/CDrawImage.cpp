#include "pictures/CDrawImage.h"

#include "pictures/CreatePictureSource.h"
#include "pictures/CEmfFile.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/PEffect3DMosic.h"
#include "pictures/PEffectBricksTexture.h"
#include "pictures/PEffectDRY.h"
#include "pictures/PEffectDiffuseGlow.h"
#include "pictures/PEffectEmboss.h"
#include "pictures/PEffectFindEdge.h"
#include "pictures/PEffectFreeLight.h"
#include "pictures/PEffectGaussionBlur.h"
#include "pictures/PEffectGlassEffect.h"
#include "pictures/PEffectGlow.h"
#include "pictures/PEffectImpression.h"
#include "pictures/PEffectPixlate.h"
#include "pictures/PEffectPointillist.h"
#include "pictures/PEffectRipple.h"
#include "pictures/PEffectShadow.h"
#include "pictures/PEffectUnsharpMask.h"
#include "pictures/PEffectWind.h"
#include "pictures/PEffectZigZag.h"
#include "pictures/PictureFileInfo.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/metafile/EmfPlayback.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/CWorkFolders.h"
#include "framework/docview/CWinApp.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/GdiConst.h"
#include "view/CDtpView.h"
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"
#include "framework/strings/StringTable.h"
#include "pictures/CImage.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

IMPLEMENT_SERIAL(CDrawImage, CGraphObj, 0)

namespace {

constexpr COLORREF kFixedFrameColour = 0xC0C0C0;
constexpr UINT kChequerBitmap = 244;
constexpr int kPhotoBookKind = 19;
// Longest side of a scaled animation bitmap.
constexpr int kMaxRenderSide = 8192;
constexpr UINT kFileIconBitmap = 175;
constexpr UINT kClipArtIconBitmap = 161;

} // namespace

// The constructors set m_bFixed in their initialiser lists because the defaults here depend on it:
// a free picture gets no outline (pen style 5, PS_NULL) and keeps its ratio, a fixed frame gets a
// solid grey outline and does not.
void CDrawImage::InitFields()
{
    InitAnimationState();
    m_border.pen.lopnStyle = 5;
    m_fill.nKind = 1;
    m_bKeepRatio = m_bFixed ? 0 : 1;
    if (m_bFixed) {
        m_border.pen.lopnStyle = 0;
        m_border.pen.lopnColor = kFixedFrameColour;
    }
}

CDrawImage::CDrawImage() { InitFields(); }

CDrawImage::CDrawImage(const CRect& position, BOOL bFixed, int nFrameShape)
    : CGraphObj(position), m_nFrameShape(nFrameShape), m_bFixed(bFixed)
{
    InitFields();
}

// No bLoad, an empty path or a file that GetPictureFileInfo does not accept leaves m_pSource null,
// which the rest of the class treats as an empty frame. The effect values go both into the fields
// and to the new source; nLastOption goes to the source alone.
CDrawImage::CDrawImage(const CRect& position, const CString& path, int bWashedOut, BOOL bLoad, BOOL bFixed,
                       int nFrameShape, int nColourMode, COLORREF crTint, int nFade, int nHue, int nSaturation,
                       int nBrightness, int nContrast, int bShadow, int bBacking, int nSoftening, int nLastOption)
    : CGraphObj(position), m_nFrameShape(nFrameShape), m_bFixed(bFixed), m_bWashedOut(bWashedOut),
      m_nColourMode(nColourMode), m_crTint(crTint), m_nFade(nFade), m_nBrightness(nBrightness),
      m_nContrast(nContrast), m_nHue(nHue), m_nSaturation(nSaturation), m_nSoftening(nSoftening),
      m_bShadow(bShadow), m_bBacking(bBacking)
{
    InitFields();
    if (!bLoad || path.IsEmpty())
        return;
    CString probe = path;
    KitFileInfo info;
    if (GetPictureFileInfo(probe, &info) != 1)
        return;
    m_pSource = CreatePictureSource(probe, info, bWashedOut, 1, nColourMode, crTint, nFade, nHue, nSaturation,
                                    nBrightness, nContrast, bShadow, bBacking, nSoftening, nLastOption);
}

CDrawImage::~CDrawImage()
{
    FreeAnimationResources();
    delete m_pSource;
    delete m_pBackdrop;
    delete m_pFilter;
    if (m_hEnhMetaFile)
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
}

// ---- drawing -------------------------------------------------------------------------------------

void CDrawImage::PrepareForDraw()
{
    if (!m_pSource || IsEmptyPlaceholder())
        return;
    // In colouring mode only the source is overridden, with 1 or, for a CMetaFile, the OutlineMode
    // setting (2 by default). The object's own m_nColourMode and m_crTint stay as they are, so the
    // next draw outside that mode can put them back.
    if (m_pDocument) {
        if (m_pDocument->m_bColoringMode) {
            int nOutline = 1;
            if (dynamic_cast<CMetaFile*>(m_pSource)) {
                CWinApp* pApp = AfxGetApp();
                nOutline = pApp ? pApp->GetProfileInt(CString(u"Settings"), CString(u"OutlineMode"), 2) : 2;
            }
            m_pSource->m_nColourMode = nOutline;
            m_pSource->m_crTint = 0;
        } else {
            m_pSource->m_nColourMode = m_nColourMode;
            m_pSource->m_crTint = m_crTint;
        }
    }
    m_pSource->ClearPreparedSize();
    // Makes the next UpdateRotatedGeometry recompute and return TRUE, so that DrawSourceClipped
    // sends the angle to the source again.
    m_bPrepareAgain = 1;
}

// Keeps the rotated corners and their bounds for r. If just the place changed, the old points are
// shifted: a move of 10 units right adds 10 to each x, which holds because the rotation is about
// the rectangle's own centre. Another size or angle, an empty m_cachedRect or m_bPrepareAgain
// leads to a full computation and TRUE.
BOOL CDrawImage::UpdateRotatedGeometry(const CRect& r)
{
    if (m_cachedRect.Width() == r.Width() && m_cachedRect.Height() == r.Height() && m_nCachedAngle == m_nAngle
        && !m_bPrepareAgain && !m_cachedRect.IsRectEmpty()) {
        const int dx = r.left - m_cachedRect.left, dy = r.top - m_cachedRect.top;
        for (POINT& p : m_rotatedCorners) {
            p.x += dx;
            p.y += dy;
        }
        m_rotatedBounds.OffsetRect(dx, dy);
        m_cachedRect = r;
        return FALSE;
    }
    RectToPoints(r, m_rotatedCorners, 4);
    RotatePoints(m_rotatedCorners, 4, RectCenter(r), m_nAngle);
    m_rotatedBounds = PointsBounds(m_rotatedCorners, 4);
    m_cachedRect = r;
    m_bPrepareAgain = 0;
    m_nCachedAngle = m_nAngle;
    return TRUE;
}

// Draws pSrc inside the rotated outline of r, limited further by the clip already in force and,
// for a fixed frame, by the frame's shape. The source receives the upright bounds of the rotated
// corners, with the angle passed separately. The regions are built in device units, as
// SelectClipRgn expects.
void CDrawImage::DrawSourceClipped(CDC* pDC, CImage* pSrc, const CRect& r)
{
    const int nSaved = pDC->SaveDC();
    const BOOL bNew = UpdateRotatedGeometry(r);

    CRect clip;
    const int nClip = pDC->GetClipBox(&clip);
    POINT device[4];
    std::copy(std::begin(m_rotatedCorners), std::end(m_rotatedCorners), device);
    pDC->LPtoDP(device, 4);
    CRgn region;
    region.CreatePolygonRgn(device, 4, WINDING);
    if (nClip != NULLREGION && nClip != RGN_ERROR) {
        // Selecting a region replaces the old clip, so the old clip's box is cut into the new
        // region; without this a partial repaint would draw outside its area.
        pDC->LPtoDP(&clip);
        clip.NormalizeRect();
        CRgn box;
        box.CreateRectRgnIndirect(&clip);
        region.CombineRgn(&region, &box, RGN_AND);
        if (m_bFixed) {
            CRect frame(m_position);
            pDC->LPtoDP(&frame);
            frame.NormalizeRect();
            CRgn shape;
            if (m_nFrameShape == 1)
                shape.CreateRoundRectRgn(frame.left, frame.top, frame.right, frame.bottom, frame.Width() / 3,
                                         frame.Height() / 3);
            else if (m_nFrameShape == 2)
                shape.CreateEllipticRgnIndirect(&frame);
            else
                shape.CreateRectRgnIndirect(&frame);
            region.CombineRgn(&region, &shape, RGN_AND);
        }
    }
    pDC->SelectClipRgn(&region);
    if (!m_strMaskName.IsEmpty())
        pSrc->m_strMaskName = m_strMaskName;
    if (bNew)
        pSrc->SetRotation(m_nAngle);
    pSrc->Draw(pDC, m_rotatedBounds);
    if (pDC->IsPrinting()) {
        CRgn page;
        page.CreateRectRgn(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        pDC->SelectClipRgn(&page);
    } else {
        pDC->SelectClipRgn(nullptr);
    }
    pDC->RestoreDC(nSaved);
}

// Builds a temporary CDrawRect that the caller owns. Draw uses it twice, with the pen off for the
// background and with the brush off for the outline. The corner radius is a third of the shorter
// side, so 300 by 150 gives 50.
CDrawRect* CDrawImage::MakeFrameShape() const
{
    CRect r(m_position);
    const int nRadius = std::min(r.Width(), r.Height()) / 3;
    auto* pShape = new CDrawRect(m_position, UINT(m_nFrameShape == 1 || m_nFrameShape == 2 ? m_nFrameShape : 0),
                                 nRadius, nRadius, 0.25f);
    pShape->m_border = m_border;
    pShape->m_fill = m_fill;
    pShape->m_pDocument = m_pDocument;
    return pShape;
}

void CDrawImage::Draw(CDC* pDC, CDtpView* pView, int nFlag)
{
    if (!pDC)
        return;
    PrepareForDraw();
    const CDtpDocument* pDoc = m_pDocument;
    if (!m_pSource && !m_bFixed) {
        if (m_nCalendarRole == kCalendarBoxRole) {
            DrawCalendarGrid(pDC);
            return;
        }
        if (m_nSourceKind == 1) {
            CGraphObj::Draw(pDC, pView, nFlag);
            return;
        }
        // An empty frame is shaded for editing on the screen only: not on paper, not in an
        // exported picture, and never on a cartoon figure.
        if (pDC->IsPrinting() || (pDoc && pDoc->m_nExportFlag != 0)
            || (pDoc && pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure))
            return;
        if (pDoc && pDoc->m_nDocKind == kPhotoBookKind) {
            DrawPhotoBookBackdrop(pDC);
            DrawInsertPhotoHint(pDC);
            return;
        }
        DrawPlaceholder(pDC);
        return;
    }
    std::unique_ptr<CDrawRect> pFrame;
    if (m_bFixed) {
        pFrame.reset(MakeFrameShape());
        pFrame->m_border.pen.lopnStyle = 5;
        pFrame->Draw(pDC, pView, nFlag);
    } else {
        CGraphObj::Draw(pDC, pView, nFlag);
    }
    if (m_pSource) {
        CRect r(m_position);
        r.NormalizeRect();
        // Only the picture is fitted; m_position is left alone, so the frame keeps its size and
        // its fill can show in the strips beside the picture.
        if (m_bFixed)
            r = FitRect(r);
        DrawSourceClipped(pDC, m_pSource, r);
    }
    if (pFrame) {
        // The outline over the picture; no brush.
        pFrame->m_fill.nKind = 5;
        pFrame->m_border = m_border;
        auto* pDtpView = pView;
        if (pDC->IsPrinting() && pDtpView && !pDtpView->m_bCutLines)
            pFrame->m_border.pen.lopnStyle = 5;
        pFrame->Draw(pDC, pView, nFlag);
    }
}

void CDrawImage::PreRender(CDC* pDC, float fScale)
{
    if (!pDC || !m_pSource)
        return;
    CRect r(m_position);
    r.NormalizeRect();
    // A picture of 400 by 300 at scale 2 is rendered at 800 by 600. A scale of 1 or less, or not
    // finite, is ignored, and if either scaled side would reach 8192 the picture keeps its own
    // size instead of a capped one.
    if (fScale > 1.f && std::isfinite(fScale)) {
        const float w = float(r.Width()) * fScale, h = float(r.Height()) * fScale;
        if (w < float(kMaxRenderSide) && h < float(kMaxRenderSide))
            r = CRect(0, 0, int(w), int(h));
    }
    RenderSourceForAnimation(pDC, r.Width(), r.Height());
}

void CDrawImage::DrawPhotoBookBackdrop(CDC* pDC)
{
    if (!pDC || g_strProgDir.IsEmpty())
        return;
    const int nSaved = pDC->SaveDC();
    CString path(DataPath::Join(DataPath::Join(g_strProgDir, QStringLiteral("Import")), QStringLiteral("V8PhotoBK.jpg")));
    KitFileInfo info;
    // Loaded at the first draw and kept until the destructor; after a failed load m_pBackdrop
    // stays null and the next draw tries again.
    if (!m_pBackdrop && GetPictureFileInfo(path, &info) == 1)
        m_pBackdrop = CreatePictureSource(path, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (m_pBackdrop) {
        CRect r(m_position);
        r.NormalizeRect();
        m_pBackdrop->SetSize(r);
        m_pBackdrop->m_strMaskName = m_strMaskName;
        DrawSourceClipped(pDC, m_pBackdrop, r);
    }
    pDC->RestoreDC(nSaved);
}

void CDrawImage::DrawPlaceholder(CDC* pDC)
{
    if (!pDC)
        return;
    if (m_nSourceKind == 2) {
        // A border picture: the ring between the frame and its inside 75 units in.
        CRect outer(m_position), inner(m_position);
        outer.NormalizeRect();
        inner.NormalizeRect();
        outer.left += 3;
        outer.top += 2;
        outer.right -= 2;
        outer.bottom -= 2;
        inner.DeflateRect(75, 75);
        pDC->LPtoDP(&outer);
        pDC->LPtoDP(&inner);
        outer.NormalizeRect();
        inner.NormalizeRect();
        CRgn ring, hole;
        ring.CreateRectRgnIndirect(&outer);
        if (!inner.IsRectEmpty()) {
            hole.CreateRectRgnIndirect(&inner);
            ring.CombineRgn(&ring, &hole, RGN_DIFF);
        }
        const QImage chequer = BitmapResources::Lookup(kChequerBitmap);
        CBrush brush;
        if (chequer.isNull() ? brush.CreateSolidBrush(RGB(128, 128, 128)) : brush.CreatePatternBrush(chequer))
            pDC->FillRgn(&ring, &brush);
        return;
    }
    CGraphObj::DrawPlaceholder(pDC);
    const QImage icon = BitmapResources::Lookup(m_nSourceKind == 3 ? kFileIconBitmap : kClipArtIconBitmap);
    if (icon.isNull())
        return;
    // The centre is converted while the page's mapping still holds. After the switch to MM_TEXT
    // with zero origins one unit is one pixel, so the icon is not scaled: 32 pixels wide around x
    // 100, it starts at 84.
    CPoint c = m_ptCenter;
    pDC->LPtoDP(&c, 1);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CBitmap bitmap;
    bitmap.CreateFromImage(icon);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    pDC->BitBlt(c.x - icon.width() / 2, c.y - icon.height() / 2, icon.width(), icon.height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

UINT CDrawImage::GetAnimationLength()
{
    if (!m_pSource)
        return 0;
    if (m_pSource->m_bAnimated)
        return UINT(std::max(0, AnimationFileLength()));
    // The effect's seconds become milliseconds, so 2.5 gives 2500. Negative, zero or non-finite
    // values give 0, and very long ones are held at UINT_MAX because a larger double cannot be
    // converted to UINT.
    const double ms = double(m_effect.m_fSeconds) * 1000.0;
    return std::isfinite(ms) && ms > 0 ? UINT(std::min(ms, double(UINT_MAX))) : 0;
}

BOOL CDrawImage::IsLoopingAnimation()
{
    if (!m_pSource)
        return FALSE;
    return (m_effect.m_nRepeat == -1 && m_effect.m_nKind != 0) || (m_pSource && m_pSource->m_bAnimated);
}

BOOL CDrawImage::IsAnimatedImage() { return m_pSource && m_pSource->m_bAnimated; }

BOOL CDrawImage::IsEmptyPlaceholder()
{
    return g_nDocType == CDtpDocument::kindComicBook && m_bFixed && m_strFileName.IsEmpty();
}

// ---- geometry ------------------------------------------------------------------------------------

CRect CDrawImage::ComputeFitRect(const CRect& rect, int n, int m, int nAlign, int* pbWidth)
{
    // Finds the largest n by m shape inside rect. For a rect of 400 by 300 and a picture of 200 by
    // 100, the full height would need a width of 600, so the width rules: 400 by 200, bWidth 1,
    // centred with g = 50 as (0, 50, 400, 250). Alignments 1 and 3 keep the top-left corner, 2 and
    // 4 the bottom-right, and 5 returns the whole rect.
    int bWidth = 0;
    const int a = rect.left, b = rect.top, c = rect.right, d = rect.bottom;
    const int W = c - a, H = d - b;
    // A zero or negative side has no ratio, so rect comes back unchanged. This also covers a crop
    // so narrow that FitRect truncates it to 0.
    if (n <= 0 || m <= 0) {
        if (pbWidth)
            *pbWidth = 0;
        return rect;
    }
    int e = 0, f = 0;
    if (W > H) {
        e = MulDiv(H, n, m);
        f = H;
        if (e > W) {
            f = MulDiv(W, m, n);
            e = W;
            bWidth = 1;
        }
    } else {
        f = MulDiv(W, m, n);
        e = W;
        bWidth = 1;
        if (f > H) {
            e = MulDiv(H, n, m);
            f = H;
            bWidth = 0;
        }
    }
    if (pbWidth)
        *pbWidth = bWidth;
    switch (nAlign) {
    case 1:
    case 3:
        return CRect(a, b, a + e, b + f);
    case 2:
    case 4:
        return CRect(c - e, d - f, c, d);
    case 5:
        return rect;
    default:
        if (bWidth) {
            const int g = (H - f) / 2;
            return CRect(a, b + g, c, b + f + g);
        }
        const int g = (W - e) / 2;
        return CRect(a + g, b, a + e + g, d);
    }
}

// The crop counts first, since the ratio wanted is that of the cropped part: 800 by 600 with a
// crop width of 0.5 and full height is fitted as 400 by 600.
CRect CDrawImage::FitRect(const CRect& rect)
{
    if (!m_pSource)
        return rect;
    const int n = int(m_fCropWidth * float(m_pSource->GetWidth()));
    const int m = int(m_fCropHeight * float(m_pSource->GetHeight()));
    return ComputeFitRect(rect, n, m, m_nAlign, &m_bFitWidth);
}

// Unlike FitRect, this changes the object's own rectangle to the picture's ratio, so the source's
// size and m_ptCenter have to follow.
void CDrawImage::FitToFrame()
{
    if (!m_pSource)
        return;
    const int n = int(m_fCropWidth * float(m_pSource->GetWidth()));
    const int m = int(m_fCropHeight * float(m_pSource->GetHeight()));
    m_position = ComputeFitRect(m_position, n, m, m_nAlign, &m_bFitWidth);
    m_pSource->SetSize(m_position);
    m_ptCenter = RectCenter(m_position);
}

// Works the other way round from FitRect: it fits the frame's ratio into p's picture and makes the
// result p's crop. For a 400 by 300 picture, a square frame and alignment 0 the part is (50, 0,
// 350, 300), giving fractions 0.125, 0, 0.75 and 1. A picture higher than wide uses alignment 1,
// which keeps its top.
void CDrawImage::CropToFillFrame(CDrawImage* p)
{
    if (!p || !p->m_pSource)
        return;
    const int W = p->m_pSource->GetWidth(), H = p->m_pSource->GetHeight();
    if (W <= 0 || H <= 0)
        return;
    const int nAlign = H > W ? 1 : m_nAlign;
    int bWidth = 0;
    const CRect r = ComputeFitRect(CRect(0, 0, W, H), m_position.Width(), m_position.Height(), nAlign, &bWidth);
    p->SetCropRatio(float(r.left) / float(W), float(r.top) / float(H), float(r.Width()) / float(W),
                    float(r.Height()) / float(H));
}

void CDrawImage::SetFixedFrame(int nFrameShape)
{
    m_nFrameShape = nFrameShape;
    m_bFixed = TRUE;
    m_border.pen.lopnStyle = 0;
    m_bKeepRatio = 0;
}

// Draws without the object's frame, clip or angle. The source is left sized to rect with rotation
// 0; a later Draw sends the angle again because PrepareForDraw forces it. The stretch setting is
// put back to 1 here, but the mapping mode is the caller's to restore.
void CDrawImage::DrawPicture(CDC* pDC, const CRect& rect, BOOL bStretch, BOOL bPlay, const CRect* pDest)
{
    if (!pDC || !m_pSource)
        return;
    pDC->SetMapMode(MM_ANISOTROPIC);
    m_pSource->SetStretch(bStretch);
    m_pSource->SetSize(rect);
    m_pSource->SetRotation(0);
    if (IsAnimatedImage() && bPlay)
        m_pSource->PlayAnimation(pDC, rect, nullptr, pDest);
    else
        m_pSource->DrawSmooth(pDC, rect);
    m_pSource->SetStretch(1);
}

// Draws through a clone, so this object's position, angle and flips stay untouched. Without bFill
// the ratio is held between 0.4 and 2.5 and fitted into rect less one unit on each side: in 102 by
// 102, a 300 by 100 picture counts as 2.5 and lands on (1, 31, 101, 71).
void CDrawImage::DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill)
{
    if (!pDC || !m_pSource)
        return;
    std::unique_ptr<CDrawImage> pCopy(static_cast<CDrawImage*>(Clone(nullptr)));
    if (!pCopy)
        return;
    pCopy->m_pDocument = m_pDocument;
    pCopy->m_nColourMode = m_nColourMode;
    CRect r(rect);
    r.NormalizeRect();
    CRect inner(r);
    inner.DeflateRect(1, 1);
    if (bFill) {
        pCopy->m_position = inner;
    } else {
        CRect own(pCopy->m_position);
        own.NormalizeRect();
        const double p = std::clamp(double(std::max(own.Width(), 1)) / double(std::max(own.Height(), 1)), 0.4, 2.5);
        const int w = std::max(inner.Width(), 1), h = std::max(inner.Height(), 1);
        if (double(w) / double(h) < p) {
            const int k = int(double(w) / p + 0.5);
            const int top = (r.top + r.bottom) / 2 - k / 2;
            pCopy->m_position = CRect(inner.left, top, inner.right, top + k);
        } else {
            const int k = int(p * double(h) + 0.5);
            const int left = (r.left + r.right) / 2 - k / 2;
            pCopy->m_position = CRect(left, inner.top, left + k, inner.bottom);
        }
    }
    if (pCopy->m_position.Width() < 2 || pCopy->m_position.Height() < 2)
        return;
    pCopy->m_ptCenter = RectCenter(pCopy->m_position);
    // Flip with direction 1 adds a half turn, so starting at 180 ends at 0, and undoing the flips
    // leaves the copy at angle 0.
    pCopy->m_nAngle = m_bMirrored ? 180 : 0;
    if (pCopy->m_bMirrored)
        pCopy->Flip(CPoint(), 1);
    if (pCopy->m_bFlipped)
        pCopy->Flip(CPoint(), 0);
    if (pCopy->m_pSource)
        pCopy->m_pSource->SetSize(pCopy->m_position);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    CRgn clip;
    CRect device(r);
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    clip.CreateRectRgnIndirect(&device);
    pDC->SelectClipRgn(&clip);
    if (dynamic_cast<CEmfFile*>(pCopy->m_pSource))
        pCopy->DrawPicture(pDC, r, TRUE, FALSE, nullptr);
    else
        pCopy->Draw(pDC, nullptr, 0);
    pDC->SelectClipRgn(nullptr);
    pDC->RestoreDC(nSaved);
}

// Both directions mirror the source once; direction 1 adds a half turn, since a top-to-bottom
// mirror turned by 180 degrees is a left-to-right one.
void CDrawImage::Flip(CPoint, int nDirection)
{
    if (nDirection == 1) {
        m_nAngle += 180;
        if (m_nAngle >= 360)
            m_nAngle -= 360;
    }
    if (m_pSource)
        m_pSource->Mirror();
    if (nDirection)
        m_bMirrored = !m_bMirrored;
    else
        m_bFlipped = !m_bFlipped;
    m_cachedRect.SetRectEmpty();
    if (m_pSource)
        m_pSource->SetSize(m_position);
    // The crop turns over with the picture: top 0.1 and height 0.6 leave 0.3 below, which becomes
    // the new top.
    SetCropRatio(m_fCropLeft, 1.f - m_fCropTop - m_fCropHeight, m_fCropWidth, m_fCropHeight);
}

void CDrawImage::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    if (IsFixedInPlace())
        return;
    const CPoint center = RectCenter(m_position);
    POINT pt{x, y};
    // The pointer is turned back by the object's angle, so the cases below can work on the
    // unrotated rectangle.
    RotatePoints(&pt, 1, center, -m_nAngle);
    int L = m_position.left, T = m_position.top, R = m_position.right, B = m_position.bottom;
    const int iL = L + 1, iT = T + 1, iR = R - 1, iB = B - 1;
    const CRect& s = m_rectResizeStart;
    // Corner handles follow the pointer's x and derive the height from the rectangle at the start
    // of the drag: 200 by 100 dragged to a width of 300 becomes 150 high. Side handles move one
    // edge. The edge that follows the pointer stops 4 units from the opposite one (1 + 3), so it
    // cannot cross over.
    auto ratio = [&s](int w) { return s.Width() != 0 ? MulDiv(w, s.Height(), s.Width()) : 0; };
    switch (nHandle) {
    case 1: R = std::max<int>(pt.x, iL + 3); T = B - ratio(R - L); break;
    case 2: T = std::min<int>(pt.y, iB - 3); break;
    case 3: L = std::min<int>(pt.x, iR - 3); T = B - ratio(R - L); break;
    case 4: L = std::min<int>(pt.x, iR - 3); break;
    case 5: L = std::min<int>(pt.x, iR - 3); B = T + ratio(R - L); break;
    case 6: B = std::max<int>(pt.y, iT + 3); break;
    case 7: R = std::max<int>(pt.x, iL + 3); B = T + ratio(R - L); break;
    case 8: R = std::max<int>(pt.x, iL + 3); break;
    default: break;
    }
    TrackTo(CRect(L, T, R, B), center, pView);
}

void CDrawImage::Refresh(CDtpView* pView, BOOL bCommit)
{
    if (bCommit)
        CommitTrackRect();
    CGraphObj::Refresh(pView, bCommit);
    if (m_pSource)
        m_pSource->SetSize(m_position);
}

// ---- effects, filter, source ---------------------------------------------------------------------

void CDrawImage::ClearEffects()
{
    m_nColourMode = 0;
    m_crTint = 0;
    m_nFade = m_nBrightness = m_nContrast = m_nHue = m_nSaturation = 0;
    m_nSoftening = m_bShadow = m_bBacking = 0;
    m_nAlign = 0;
    m_bFitWidth = 0;
}

void CDrawImage::SyncEffectsFromSource()
{
    if (!m_pSource)
        return;
    m_nColourMode = m_pSource->m_nColourMode;
    m_crTint = m_pSource->m_crTint;
    m_nFade = m_pSource->m_nFade;
    m_nHue = m_pSource->m_nHue;
    m_nSaturation = m_pSource->m_nSaturation;
    m_nBrightness = m_pSource->m_nBrightness;
    m_nContrast = m_pSource->m_nContrast;
    m_bShadow = m_pSource->m_bShadow;
    m_bBacking = m_pSource->m_bBacking;
    m_nSoftening = m_pSource->m_nSoftening;
}

// Makes a new filter that the caller owns; an id not listed, 0 included, gives null.
PEffectBase* CDrawImage::CreateFilter(int nId)
{
    switch (nId) {
    case 33961: return new PEffectDRY(FALSE);
    case 33962: return new PEffectImpression(FALSE);
    case 33963: return new PEffectGaussionBlur(FALSE);
    case 33964: return new PEffectDiffuseGlow(FALSE);
    case 33965: return new PEffectWind(FALSE);
    case 33966: return new PEffectFindEdge(FALSE);
    case 33967: return new PEffectEmboss(FALSE);
    case 33968: return new PEffectGlow(FALSE);
    case 33969: return new PEffectFreeLight(FALSE);
    case 33970: return new PEffectGlassEffect(FALSE);
    case 33971: return new PEffectPixlate(FALSE);
    case 33972: return new PEffectBricksTexture(FALSE);
    case 33973: return new PEffectUnsharpMask(FALSE);
    case 33974: return new PEffectPointillist(FALSE);
    case 33975: return new PEffectRipple(FALSE);
    case 33976: return new PEffectShadow(FALSE);
    case 33977: return new PEffect3DMosic(FALSE);
    case 33978: return new PEffectZigZag(FALSE);
    default: return nullptr;
    }
}

void CDrawImage::DeleteFilter()
{
    if (!m_pFilter)
        return;
    m_nFilterId = 0;
    // The source only borrows this pointer, so it is cleared before the filter is deleted.
    if (m_pSource && m_pSource->m_pFilter == m_pFilter)
        m_pSource->m_pFilter = nullptr;
    delete m_pFilter;
    m_pFilter = nullptr;
}

// Copies the source by its concrete kind, and the caller owns the copy. Null comes back for a null
// source, another kind or a copy that is not loaded, so callers must be ready to go on without a
// picture.
CImage* CDrawImage::CloneSource(const CImage* pSource)
{
    if (!pSource)
        return nullptr;
    CImage* pCopy = nullptr;
    // Each kind copies itself; the copies share the loaded picture through their kind's cache.
    if (const auto* pLead = dynamic_cast<const CLeadTool*>(pSource))
        pCopy = new CLeadTool(*pLead);
    else if (const auto* pMeta = dynamic_cast<const CMetaFile*>(pSource))
        pCopy = new CMetaFile(*pMeta);
    else if (const auto* pEmf = dynamic_cast<const CEmfFile*>(pSource))
        pCopy = new CEmfFile(*pEmf);
    else
        return nullptr;
    pCopy->m_strMaskName = pSource->m_strMaskName;
    if (!pCopy->IsLoaded()) {
        delete pCopy;
        return nullptr;
    }
    if (pSource->HasMask())
        pCopy->m_mask = pSource->m_mask;
    pCopy->m_bAnimated = pSource->m_bAnimated;
    return pCopy;
}

void CDrawImage::SetBitmap(const KitBitmap& bitmap)
{
    if (m_pSource)
        m_pSource->SetBitmap(bitmap);
}

// Deletes the old source first, so bitmap must not belong to it. This object owns the new source,
// and the caller must not delete the returned pointer. Null means that the bitmap gave no loaded
// source and the object now has no picture.
CImage* CDrawImage::ReplaceSourceWithBitmap(const KitBitmap& bitmap)
{
    SetSource(nullptr);
    CLeadTool* pSource = CreateRasterSourceFromBitmap(bitmap);
    if (pSource && !pSource->IsLoaded()) {
        delete pSource;
        pSource = nullptr;
    }
    SetSource(pSource);
    return pSource;
}

void CDrawImage::ResetSourceEffects(CImage* pSource)
{
    ClearEffects();
    if (pSource) {
        pSource->m_nColourMode = m_nColourMode;
        pSource->m_crTint = m_crTint;
        pSource->m_nHue = m_nHue;
        pSource->m_nSaturation = m_nSaturation;
        pSource->m_nBrightness = m_nBrightness;
        pSource->m_nContrast = m_nContrast;
        pSource->m_nFade = m_nFade;
    }
    // Shadow, backing and softening were not sent to the source above, so this step reads them
    // back from m_pSource over the zeros.
    SyncEffectsFromSource();
}

// Takes over the look and the picture of pOther but not its position, which Clone sets for itself;
// the centre is therefore worked out from this object's own rectangle.
void CDrawImage::CopyFrom(CDtpObj* pOther)
{
    auto* pImage = dynamic_cast<CDrawImage*>(pOther);
    if (!pImage || pImage == this) {
        CGraphObj::CopyFrom(pOther);
        return;
    }
    m_border = pImage->m_border;
    m_fill = pImage->m_fill;
    m_nAngle = pImage->m_nAngle;
    m_nLock = pImage->m_nLock;
    m_ptCenter = RectCenter(m_position);

    m_bMirrored = pImage->m_bMirrored;
    m_bFlipped = pImage->m_bFlipped;
    m_nSourceKind = pImage->m_nSourceKind;
    m_nCalendarRole = pImage->m_nCalendarRole;
    m_strCategory = pImage->m_strCategory;
    m_strDetailCategory = pImage->m_strDetailCategory;
    m_bWashedOut = pImage->m_bWashedOut;
    m_bKeepRatio = pImage->m_bKeepRatio;
    m_strFileName = pImage->m_strFileName;
    m_carriedData = pImage->m_carriedData;
    m_carriedItem = pImage->m_carriedItem;
    m_carriedCopy = pImage->m_carriedCopy;
    m_strCarriedName = pImage->m_strCarriedName;
    m_nCachedAngle = 0;
    m_cachedRect.SetRectEmpty();
    m_bSubstitute = pImage->m_bSubstitute;
    m_bFixed = pImage->m_bFixed;
    m_nFrameShape = pImage->m_nFrameShape;
    m_nColourMode = pImage->m_nColourMode;
    m_crTint = pImage->m_crTint;
    m_nFade = pImage->m_nFade;
    m_nHue = pImage->m_nHue;
    m_nSaturation = pImage->m_nSaturation;
    m_nBrightness = pImage->m_nBrightness;
    m_nContrast = pImage->m_nContrast;
    m_nAlign = pImage->m_nAlign;
    m_bFitWidth = pImage->m_bFitWidth;
    m_strMaskName = pImage->m_strMaskName;
    m_nHeaderRole = pImage->m_nHeaderRole;

    // Must come before m_nFilterId is copied, because it sets that to 0, and before SetSource,
    // because it takes the filter out of the old source.
    DeleteFilter();
    // A picture without a file name is copied without its source, even if it has one.
    SetSource(m_strFileName.IsEmpty() ? nullptr : CloneSource(pImage->m_pSource));
    SyncEffectsFromSource();
    // In colouring mode the cloned source may carry PrepareForDraw's override, which the sync has
    // just copied; the picture's own mode is put back.
    if (IsColoringMode())
        m_nColourMode = pImage->m_nColourMode;
    // Comes after SetSource so that the new source receives the fractions too.
    SetCropRatio(pImage->m_fCropLeft, pImage->m_fCropTop, pImage->m_fCropWidth, pImage->m_fCropHeight);
    m_effect = pImage->m_effect;

    m_nFilterId = pImage->m_nFilterId;
    if (m_pSource && m_nFilterId != 0) {
        m_pFilter = CreateFilter(m_nFilterId);
        if (m_pFilter) {
            if (pImage->m_pFilter)
                m_pFilter->CopyFrom(pImage->m_pFilter);
            m_pSource->m_pFilter = m_pFilter;
        }
    }
    if (m_pSource) {
        // The copied source must not keep pointing at the other picture's filter.
        m_pSource->m_pFilter = m_pFilter;
        m_pSource->SetSize(m_position);
        if (m_pSource->HasMask())
            m_pSource->ApplyMask(&m_pSource->m_mask);
    }
}

// The free picture made first is only a shell that CopyFrom fills, m_bFixed and frame shape
// included. A header picture cloned onto a page also becomes that page's header picture, in the
// slot given by m_nHeaderRole.
CDtpObj* CDrawImage::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawImage(m_position, FALSE, 0);
    pClone->m_pDocument = m_pDocument;
    pClone->CopyFrom(this);
    pClone->m_position = m_position;
    pClone->m_ptCenter = m_ptCenter;
    if (pClone->m_pSource)
        pClone->m_pSource->SetSize(m_position);
    if (pPage) {
        if (m_nHeaderRole == 1)
            pPage->m_pHeaderPicture1 = pClone;
        else if (m_nHeaderRole == 2)
            pPage->m_pHeaderPicture2 = pClone;
    }
    return FinishClone(pClone, pPage);
}

BOOL CDrawImage::HitTestPicture(const CRect& rect, CPoint point)
{
    return m_pSource ? m_pSource->HitTest(rect, point) : TRUE;
}

// Takes ownership and deletes the old source; passing the current one does nothing, or it would be
// deleted while still in use. Size, crop and filter are not sent to the new source, so CopyFrom
// does that afterwards.
void CDrawImage::SetSource(CImage* pSource)
{
    if (pSource == m_pSource)
        return;
    delete m_pSource;
    m_pSource = pSource;
}

void CDrawImage::GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const
{
    if (pLeft) *pLeft = m_fCropLeft;
    if (pTop) *pTop = m_fCropTop;
    if (pWidth) *pWidth = m_fCropWidth;
    if (pHeight) *pHeight = m_fCropHeight;
}

// The values are fractions of the source picture, so 0.25, 0, 0.5 and 1 keep the middle half of
// its width. They are stored even without a source.
void CDrawImage::SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
    if (m_pSource)
        m_pSource->SetCropFractions(fLeft, fTop, fWidth, fHeight);
}
