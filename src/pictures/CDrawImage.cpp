#include "pictures/CDrawImage.h"

#include "pictures/CarriedPictureCopy.h"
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
#include "pictures/PictureDecodeBudget.h"
#include "pictures/PictureFileInfo.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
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
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/GdiConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CMemoryException.h"
#include "framework/file/ConfinedFile.h"
#include "view/CDtpView.h"
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/paths/DataPath.h"
#include "framework/strings/StringTable.h"
#include "pictures/CImage.h"
#include "pictures/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"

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

constexpr UINT IDS_OUT_OF_MEMORY = 33100;
constexpr int kMaxSourceKind = 50 + CDrawImage::kEmbeddedPictureFlag;
constexpr char kMissingMarker[10] = "NotExist";   // nine bytes with its zero
constexpr int kMissingMarkerSize = 9;
constexpr COLORREF kFixedFrameColour = 0xC0C0C0;
constexpr UINT kChequerBitmap = 244;
constexpr int kPhotoBookKind = 19;
// Longest side of a scaled animation bitmap.
constexpr int kMaxRenderSide = 8192;
constexpr UINT kFileIconBitmap = 175;
constexpr UINT kClipArtIconBitmap = 161;

bool EndsWithNoCase(const QString& s, const char* tail)
{
    return s.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

bool IsImported(int nKind, const CString& category)
{
    return nKind == 3 || QString(category) == QLatin1String("IMPORT");
}

// The document the record is read into or written from.
CDtpDocument* RecordDocument(const CArchive& ar, CDtpDocument* pOwn)
{
    if (auto* pDoc = dynamic_cast<CDtpDocument*>(ar.m_pDocument))
        return pDoc;
    return pOwn;
}

void ShowOutOfMemory()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    const char16_t* s = StringTable::Lookup(IDS_OUT_OF_MEMORY);
    AfxMessageBox(CString(s ? QString::fromUtf16(s) : QString()), MB_OK | MB_ICONEXCLAMATION);
}

// The whole file, or an empty array when it cannot be read (or is larger than a record holds).
QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > INT_MAX - 16)
        return {};
    try {
        return file.readAll();
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        return {};
    }
}

// count bytes from the archive, which must hold them; the load allowance is charged first.
QByteArray ReadBlock(CArchive& ar, int nCount)
{
    if (nCount < 0)
        throw CArchiveException(CArchiveException::badIndex);
    ar.EnsureAvailable(ULONGLONG(nCount));
    ar.ChargeLoad(ULONGLONG(nCount));
    QByteArray data;
    try {
        data.resize(nCount);
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory();
        throw CMemoryException();
    }
    if (nCount > 0 && ar.Read(data.data(), UINT(nCount)) != UINT(nCount))
        throw CArchiveException(CArchiveException::endOfFile);
    return data;
}

void WriteBlock(CArchive& ar, const QByteArray& data)
{
    ar << int(data.size());
    if (!data.isEmpty())
        ar.Write(data.constData(), UINT(data.size()));
}

// The Temp folder of the data folder, made when missing; the data folder itself when it cannot be.
QString TempFolder()
{
    const QString temp = DataPath::Join(g_strUserDir, QStringLiteral("Temp"));
    return QDir().mkpath(temp) ? temp : QString(g_strUserDir);
}

// base + ext in folder, or base + n + ext for the smallest n from 1 whose file does not exist;
// empty when every such name is taken.
QString FreeFileName(const QString& folder, const QString& base, const QString& ext)
{
    QString candidate = DataPath::Join(folder, base + ext);
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        if (n >= 100000)
            return QString();
        candidate = DataPath::Join(folder, base + QString::number(n) + ext);
    }
    return candidate;
}

// The usual extension of a raster format the reader sniffs; null for none.
const char* RasterSuffix(int nFormat)
{
    switch (nFormat) {
    case ImageFileWriter::kFormatBmp: return "BMP";
    case ImageFileWriter::kFormatPng: return "PNG";
    case ImageFileWriter::kFormatJpg: return "JPG";
    case ImageFileWriter::kFormatGif: return "GIF";
    case ImageFileWriter::kFormatTif: return "TIF";
    case ImageFileWriter::kFormatTga: return "TGA";
    case ImageFileWriter::kFormatPcx: return "PCX";
    default: return nullptr;
    }
}

// The pixels of every frame of a picture, as decoding it makes them.
ULONGLONG DecodedPixels(const KitFileInfo& info)
{
    return ULONGLONG(std::max(info.nWidth, 0)) * ULONGLONG(std::max(info.nHeight, 0))
           * ULONGLONG(std::max(info.nFrameCount, 1));
}

// A path inside the add-in library (a picture filed there is named so); no other path names
// a clip-art file.
bool InAddInLibrary(const QString& path)
{
    if (g_strAddInLibsDir.IsEmpty() || !QDir::isAbsolutePath(path) || path.contains(QLatin1String("..")))
        return false;
    const QString folder = QDir::cleanPath(g_strAddInLibsDir) + u'/';
    return QDir::cleanPath(path).startsWith(folder) && QFileInfo(path).isFile();
}

QString FileNameOnly(const QString& path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

} // namespace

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
    m_bPrepareAgain = 1;
}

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
    int bWidth = 0;
    const int a = rect.left, b = rect.top, c = rect.right, d = rect.bottom;
    const int W = c - a, H = d - b;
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

CRect CDrawImage::FitRect(const CRect& rect)
{
    if (!m_pSource)
        return rect;
    const int n = int(m_fCropWidth * float(m_pSource->GetWidth()));
    const int m = int(m_fCropHeight * float(m_pSource->GetHeight()));
    return ComputeFitRect(rect, n, m, m_nAlign, &m_bFitWidth);
}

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
    SetCropRatio(m_fCropLeft, 1.f - m_fCropTop - m_fCropHeight, m_fCropWidth, m_fCropHeight);
}

void CDrawImage::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    if (IsFixedInPlace())
        return;
    const CPoint center = RectCenter(m_position);
    POINT pt{x, y};
    RotatePoints(&pt, 1, center, -m_nAngle);
    int L = m_position.left, T = m_position.top, R = m_position.right, B = m_position.bottom;
    const int iL = L + 1, iT = T + 1, iR = R - 1, iB = B - 1;
    const CRect& s = m_rectResizeStart;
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
    if (m_pSource && m_pSource->m_pFilter == m_pFilter)
        m_pSource->m_pFilter = nullptr;
    delete m_pFilter;
    m_pFilter = nullptr;
}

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
    SyncEffectsFromSource();
}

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

    DeleteFilter();
    SetSource(m_strFileName.IsEmpty() ? nullptr : CloneSource(pImage->m_pSource));
    SyncEffectsFromSource();
    if (IsColoringMode())
        m_nColourMode = pImage->m_nColourMode;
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

void CDrawImage::SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
    if (m_pSource)
        m_pSource->SetCropFractions(fLeft, fTop, fWidth, fHeight);
}

// ---- the document record -------------------------------------------------------------------------

int CDrawImage::SerializeMissingMarker(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(kMissingMarkerSize);
        ar.Write(kMissingMarker, kMissingMarkerSize);
        return 0;
    }
    char bytes[kMissingMarkerSize] = {};
    if (ar.Read(bytes, kMissingMarkerSize) != UINT(kMissingMarkerSize))
        throw CArchiveException(CArchiveException::endOfFile);
    return std::memcmp(bytes, kMissingMarker, kMissingMarkerSize) == 0 ? 1 : 0;
}

BOOL CDrawImage::LoadEnhMetaFile(const CString& path)
{
    if (m_hEnhMetaFile) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    if (path.IsEmpty())
        return FALSE;
    m_hEnhMetaFile = ::GetEnhMetaFile(path);
    // The handle is kept only when its header can be read.
    ENHMETAHEADER header{};
    header.nSize = sizeof(ENHMETAHEADER);
    if (m_hEnhMetaFile && ::GetEnhMetaFileHeader(m_hEnhMetaFile, sizeof(header), &header) == 0) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    return m_hEnhMetaFile != nullptr;
}

void CDrawImage::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    CDtpDocument* pDoc = RecordDocument(ar, m_pDocument);
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;
    // The e-diary's own field; never on the clipboard, which any kind of document reads.
    const bool bDiary = pDoc && pDoc->m_nDocKind == CDtpDocument::kindEDiary && !IsClipboardRecord(ar);

    if (ar.IsStoring()) {
        const WORD wVersion = nLevel <= 0 ? kRecordVersion : nLevel == 1 ? WORD(8) : WORD(6);
        ar << wVersion;
        CString name = m_strFileName;
        if (nLevel > 0 && EndsWithNoCase(name, "EMF"))
            name = name.Left(std::max<qsizetype>(name.GetLength() - 4, 0)) + CString(u".PNG");
        SerializeDocString(ar, nLevel, name);
        ar << WORD(m_bMirrored) << WORD(m_bFlipped) << WORD(m_nCalendarRole);
        const bool bCarry = wVersion >= 6 && pDoc && pDoc->m_bCarryPictures && !IsEmptyPlaceholder() && !m_bFixed
                            && !m_strFileName.IsEmpty();
        ar << WORD(m_nSourceKind + (bCarry ? kEmbeddedPictureFlag : 0));
        SerializeDocString(ar, nLevel, m_strCategory);
        ar << WORD(m_bWashedOut);
        ar << WORD(m_bFixed) << WORD(m_nFrameShape);
        ar << m_nColourMode << unsigned(m_crTint) << m_nHue << m_nSaturation << m_nBrightness << m_nContrast
           << m_nFade;
        if (m_bFixed)
            ar << m_nAlign;
        if (bCarry)
            SerializePictureData(ar);
        if (wVersion >= 8) {
            ar << m_bShadow << m_bBacking;
            SerializeDocString(ar, nLevel, m_strMaskName);
            ar << m_nSoftening;
            SerializeDocString(ar, nLevel, m_strDetailCategory);
        }
        if (bDiary)
            ar << m_nHeaderRole;
        ar << m_bSubstitute;
        if (nLevel <= 2)
            ar << m_fCropLeft << m_fCropTop << m_fCropWidth << m_fCropHeight;
        if (wVersion >= 9) {
            m_effect.Serialize(ar);
            // An id without its filter object would leave a reader expecting a record.
            const int nFilterId = m_pFilter ? m_nFilterId : 0;
            ar << nFilterId;
            if (nFilterId != 0)
                m_pFilter->Serialize(ar);
            SerializeMask(ar);
        }
        return;
    }

    const WORD wFileVersion = pDoc ? pDoc->m_wFileVersion : WORD(0x901);
    WORD wVersion = 0;
    ar >> wVersion;
    m_strFileName = SerializeDocString(ar, nLevel, CString());
    WORD w1 = 0, w2 = 0, w3 = 0;
    ar >> w1 >> w2 >> w3;
    m_bMirrored = w1;
    m_bFlipped = w2;
    m_nCalendarRole = w3;
    m_bFixed = FALSE;
    m_nFrameShape = 0;
    ClearEffects();
    if (wVersion >= 1) {
        WORD wKind = 0;
        ar >> wKind;
        m_nSourceKind = wKind > kMaxSourceKind ? 0 : wKind;
    }
    if (wVersion >= 2)
        m_strCategory = SerializeDocString(ar, nLevel, CString());
    if (wVersion >= 3) {
        WORD wWashed = 0;
        ar >> wWashed;
        m_bWashedOut = wWashed;
        if (wWashed == 1) {
            m_nFade = 60;
            m_bWashedOut = 0;
        }
    }
    if (wVersion >= 4) {
        ar >> w1 >> w2;
        m_bFixed = w1;
        m_nFrameShape = w2;
    }
    if (wVersion >= 5) {
        unsigned crTint = 0;
        ar >> m_nColourMode >> crTint >> m_nHue >> m_nSaturation >> m_nBrightness >> m_nContrast >> m_nFade;
        m_crTint = crTint;
    }
    if (wVersion >= 6) {
        if (m_bFixed)
            ar >> m_nAlign;
        if (m_nSourceKind >= kEmbeddedPictureFlag) {
            // The bytes are read even for an empty placeholder, so the stream stays in step.
            m_nSourceKind -= kEmbeddedPictureFlag;
            SerializePictureData(ar);
            if (pDoc)
                pDoc->m_bCarryPictures = TRUE;
        }
    }
    if (wVersion >= 8) {
        ar >> m_bShadow >> m_bBacking;
        m_strMaskName = SerializeDocString(ar, nLevel, CString());
        ar >> m_nSoftening;
        m_strDetailCategory = SerializeDocString(ar, nLevel, CString());
    }
    m_nCachedAngle = 0;
    m_cachedRect.SetRectEmpty();
    SetSource(nullptr);
    DeleteFilter();
    m_nFilterId = 0;

    if (IsImported(m_nSourceKind, m_strCategory) && !m_strFileName.IsEmpty()
        && !QFileInfo::exists(QString(m_strFileName))) {
        if (CWorkFolders* pFolders = CWorkFolders::Get()) {
            const QString folder = pFolders->GetDocumentFolder();
            const QString name = FileNameOnly(m_strFileName);
            if (!folder.isEmpty() && !name.isEmpty()) {
                const QString candidate = DataPath::Join(folder, name);
                if (QFileInfo(candidate).isFile())
                    m_strFileName = CString(candidate);
            }
        }
    }

    float crop[4] = {0.f, 0.f, 1.f, 1.f};
    if (wFileVersion >= 0x600) {
        if (bDiary)
            ar >> m_nHeaderRole;
        ar >> m_bSubstitute;
    }
    if (wFileVersion >= 0x700) {
        ar >> crop[0] >> crop[1] >> crop[2] >> crop[3];
        for (float& f : crop) {
            if (!std::isfinite(f))
                throw CArchiveException(CArchiveException::badIndex);
            f = std::clamp(f, 0.f, 1.f);
        }
    }
    if (wVersion >= 9) {
        m_effect.Serialize(ar);
        int nFilterId = 0;
        ar >> nFilterId;
        if (nFilterId != 0) {
            std::unique_ptr<PEffectBase> pFilter(CreateFilter(nFilterId));
            // An unknown filter's record cannot be stepped over.
            if (!pFilter)
                throw CArchiveException(CArchiveException::badIndex);
            pFilter->Serialize(ar);
            m_pFilter = pFilter.release();
            m_nFilterId = nFilterId;
        }
    }
    MakeSourceFromFields(ar.GetBytesRead());
    if (wFileVersion >= 0x700)
        SetCropRatio(crop[0], crop[1], crop[2], crop[3]);
    if (wVersion >= 9)
        SerializeMask(ar);
    m_bKeepRatio = 0;
}

void CDrawImage::MakeSourceFromFields(ULONGLONG nStreamBytes)
{
    if (m_nSourceKind >= 20 && m_nSourceKind <= 49
        && QString(m_strFileName).compare(QLatin1String("NoneSel.png"), Qt::CaseInsensitive) == 0)
        return;
    // A damaged position far off any page gets no picture: its size would overflow.
    if (m_strFileName.IsEmpty() || !Reasonable(m_position))
        return;
    const bool bCarried = m_carriedCopy && m_strCarriedName == m_strFileName;
    CString path = bCarried ? CString(m_carriedCopy->Path()) : m_strFileName;
    KitFileInfo info;
    if (GetPictureFileInfo(path, &info) != 1)
        return;
    // The decoded size is known from the header: it is weighed against what the read took in
    // before any pixel is decoded. Carried bytes were counted with the stream.
    const ULONGLONG nSourceBytes = bCarried ? 0 : ULONGLONG(std::max<qint64>(QFileInfo(QString(path)).size(), 0));
    // A preview keeps its pictures at preview size, and its JPEG pictures are decoded reduced.
    ULONGLONG nPixels = DecodedPixels(info);
    if (PictureDecodeBudget::InPreview()) {
        const QSize full(info.nWidth, info.nHeight);
        const QSize decoded = ImageFileReader::ReducedSize(info.nFormat, full, CLeadTool::PreviewSize(full));
        if (decoded != full)
            nPixels = ULONGLONG(decoded.width()) * ULONGLONG(decoded.height()) * ULONGLONG(std::max(info.nFrameCount, 1));
    }
    if (!PictureDecodeBudget::Charge(nStreamBytes, nSourceBytes, nPixels))
        return;
    CImage* pSource = CreatePictureSource(path, info, m_bWashedOut, 1, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                          m_nSaturation, m_nBrightness, m_nContrast, m_bShadow, m_bBacking,
                                          m_nSoftening, PictureDecodeBudget::InPreview() ? 1 : 0);
    if (!pSource)
        return;
    if (m_bFlipped)
        pSource->Mirror();
    if (m_bMirrored)
        pSource->Mirror();
    if (m_nFilterId != 0)
        pSource->m_pFilter = m_pFilter;
    pSource->SetSize(m_position);
    SetSource(pSource);
}

void CDrawImage::SerializeMask(CArchive& ar)
{
    if (ar.IsStoring()) {
        QByteArray png;
        if (m_pSource && m_pSource->HasMask()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!m_pSource->m_mask.image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
                png.clear();
        }
        ar << int(png.isEmpty() ? 0 : 1);
        if (!png.isEmpty())
            WriteBlock(ar, png);
        return;
    }
    int bPresent = 0;
    ar >> bPresent;
    if (!bPresent)
        return;
    int nSize = 0;
    ar >> nSize;
    const QByteArray png = ReadBlock(ar, nSize);
    if (!m_pSource || png.isEmpty())
        return;
    // The mask record is reset first: bytes that are no picture, or a mask larger than the
    // read's decode budget covers, leave the picture without a mask.
    KitBitmap mask;
    KitFileInfo info;
    if (ImageFileReader::GetMemoryInfo(png, &info) != ImageKitError::kSuccess
        || !PictureDecodeBudget::Charge(ar.GetBytesRead(), 0, DecodedPixels(info))
        || ImageFileReader::LoadMemory(png, &mask) != ImageKitError::kSuccess)
        mask = KitBitmap();
    m_pSource->SetMask(&mask);
}

void CDrawImage::SerializePictureData(CArchive& ar)
{
    CDtpDocument* pDoc = RecordDocument(ar, m_pDocument);
    const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;
    const bool bImported = IsImported(m_nSourceKind, m_strCategory);
    const QString name = m_strFileName;

    if (ar.IsStoring()) {
        // Bytes the document carried when it was read stand for the picture while it keeps
        // its name: this machine's files of that name are not the picture.
        const bool bCarried = m_strCarriedName == m_strFileName && !m_carriedData.isEmpty();
        // Block A: the bitmap clip-art item of the same name.
        if (!bImported) {
            DWORD dwSize = 0;
            BYTE* pItem = bCarried ? nullptr : ExtractClipItem(m_strFileName, &dwSize, 0);
            if (!pItem && !bCarried)
                pItem = ExtractClipItem(m_strFileName, &dwSize, 1);
            std::unique_ptr<BYTE[]> item(pItem);
            if (bCarried && !m_carriedItem.isEmpty()) {
                ar << int(1);
                WriteBlock(ar, m_carriedItem);
            } else {
                ar << int(item ? 1 : 0);
                if (item) {
                    ar << int(dwSize);
                    ar.Write(item.get(), dwSize);
                }
            }
        }
        // Block B: a pack item, or the picture file's bytes.
        QByteArray data = bCarried ? m_carriedData : QByteArray();
        const bool bWmf = EndsWithNoCase(name, "WMF"), bEmf = EndsWithNoCase(name, "EMF");
        const bool bInPack = (bWmf || bEmf) && m_nSourceKind != 3 && DataPath::IsBareFileName(name)
                             && !QFileInfo::exists(DataPath::Join(g_strLibsDir, name))
                             && !QFileInfo::exists(DataPath::Join(g_strAddInLibsDir, name));
        if (bCarried) {
            // As read.
        } else if (bInPack) {
            const int nKind = bWmf ? 2 : nLevel == 0 ? 4 : 6;
            DWORD dwSize = 0;
            BYTE* pItem = ExtractClipItem(m_strFileName, &dwSize, nKind);
            if (!pItem)
                pItem = ExtractClipItem(m_strFileName, &dwSize, nKind + 1);
            std::unique_ptr<BYTE[]> item(pItem);
            if (item && nKind == 6) {
                const QString base = name.left(std::max<qsizetype>(name.size() - 4, 0));
                data = ReadWholeFile(DataPath::Join(TempFolder(), base + QStringLiteral(".PNG")));
            } else if (item) {
                data = QByteArray(reinterpret_cast<const char*>(item.get()), int(dwSize));
            }
        } else {
            QString path = name;
            if (!bImported && InAddInLibrary(name)) {
                // Filed into the add-in library under its full path.
            } else if (!bImported) {
                path = DataPath::IsBareFileName(name) ? DataPath::Join(g_strLibsDir, name) : QString();
                if (!path.isEmpty() && !QFileInfo::exists(path))
                    path = DataPath::Join(g_strAddInLibsDir, name);
            }
            if (bEmf && nLevel > 0) {
                QString emf = path;
                if (!QFileInfo::exists(emf))
                    emf = DataPath::Join(TempFolder(), FileNameOnly(name));
                if (LoadEnhMetaFile(CString(emf))) {
                    const QString base = QFileInfo(FileNameOnly(name)).completeBaseName();
                    const QString png = FreeFileName(TempFolder(), base, QStringLiteral(".PNG"));
                    if (!png.isEmpty() && ConvertEmfToPng(CString(png), TRUE))
                        data = ReadWholeFile(png);
                }
            } else {
                data = ReadWholeFile(path);
            }
        }
        if (data.isEmpty())
            SerializeMissingMarker(ar);
        else
            WriteBlock(ar, data);
        return;
    }

    // Reading: whether the picture already exists here, as a file or a pack item.
    CString probe = m_strFileName;
    KitFileInfo info;
    const bool bFound = !probe.IsEmpty() && GetPictureFileInfo(probe, &info) == 1;
    m_carriedData.clear();
    m_carriedItem.clear();
    m_carriedCopy.reset();
    m_strCarriedName = m_strFileName;
    if (!bImported) {
        int bPresent = 0;
        ar >> bPresent;
        if (bPresent) {
            int nSize = 0;
            ar >> nSize;
            QByteArray item = ReadBlock(ar, nSize);
            if (!bFound)
                m_carriedItem = std::move(item);
        }
    }
    int nLength = 0;
    ar >> nLength;
    bool bMarker = false;
    QByteArray data;
    if (nLength > 0) {
        data = ReadBlock(ar, nLength);
        bMarker = nLength == kMissingMarkerSize && std::memcmp(data.constData(), kMissingMarker, kMissingMarkerSize) == 0;
    }
    if (bFound || bMarker || data.isEmpty() || IsEmptyPlaceholder())
        return;

    // The bytes stay with the picture: nothing is written into the user's library or folders
    // while a document is read (a preview reads documents too; a user's open files them once
    // the document is open). The picture is shown from a copy in the program's private folder:
    // a picture file as it is, a metafile pack item as its metafile (the tag left off).
    m_carriedData = std::move(data);
    if (const QByteArray bits = ClipPackIndex::ItemBits(m_carriedData, name); !bits.isEmpty()) {
        m_carriedCopy = CarriedPictureCopy::Write(bits, QStringLiteral("item") + name.right(4));
        return;
    }
    // A raster picture is named by what it is (an enhanced metafile saved as PNG keeps its
    // metafile name in the document).
    const QString own = FileNameOnly(name);
    const char* suffix = RasterSuffix(ImageFileReader::SniffFormat(m_carriedData));
    m_carriedCopy = CarriedPictureCopy::Write(m_carriedData, suffix ? QStringLiteral("item.") + QLatin1String(suffix) : own);
}

namespace {

// A name or category the main CFG can hold as a key or a section.
bool FitsProfile(const QString& text)
{
    return !text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'=')
           && !text.contains(u'[') && !text.contains(u']');
}

// The add-in library's own pack and index files, never taken by a picture's file.
bool IsPackFileName(const QString& name)
{
    static const char* const kNames[] = {"BMPIDX.DAT", "PACKBMP.DAT", "VMMIDX.DAT",
                                         "PACKVMM.DAT", "PEMIDX.DAT", "PACKPEM.DAT"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const char* pack) { return name.compare(QLatin1String(pack), Qt::CaseInsensitive) == 0; });
}

// data as a new file of folder named name, or "%s%d%s" of its base name, the smallest number
// from 1 whose entry does not exist and its extension with the dot; the path, or empty.
QString WriteFreeFile(const QString& folder, const QString& name, const QByteArray& data)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 1; n <= 100000; ++n) {
        switch (ConfinedFile::WriteNew(folder, candidate, data)) {
        case ConfinedFile::Result::written:
            return DataPath::Join(folder, candidate);
        case ConfinedFile::Result::failed:
            return QString();
        case ConfinedFile::Result::exists:
            break;
        }
        candidate = base + QString::number(n) + ext;
    }
    return QString();
}

} // namespace

BOOL CDrawImage::FileCarriedPicture()
{
    if (m_strCarriedName != m_strFileName || (m_carriedData.isEmpty() && m_carriedItem.isEmpty())
        || g_strAddInLibsDir.IsEmpty())
        return FALSE;
    const QString name = m_strFileName;
    const QString own = FileNameOnly(name);
    const bool bImported = IsImported(m_nSourceKind, m_strCategory);
    // Only a plain file name is filed, and a clip-art picture's only when the main CFG can list it.
    if (!DataPath::IsBareFileName(own) || (!bImported && !FitsProfile(own)))
        return FALSE;
    const bool bBare = DataPath::IsBareFileName(name);

    // The clip-art bitmap item of the same name.
    if (!m_carriedItem.isEmpty() && bBare
        && AppendToClipPack(m_strFileName, reinterpret_cast<const BYTE*>(m_carriedItem.constData()),
                            int(m_carriedItem.size()), 1))
        m_carriedItem.clear();
    if (m_carriedData.isEmpty())
        return FALSE;

    // A metafile pack item goes into the user's pack of its kind, anything else into a file.
    bool bToPack = false;
    QString written;
    if (const DWORD tag = ClipPackIndex::TagForName(name); !ClipPackIndex::ItemBits(m_carriedData, name).isEmpty()) {
        bToPack = bBare && AppendToClipPack(m_strFileName, reinterpret_cast<const BYTE*>(m_carriedData.constData()),
                                            int(m_carriedData.size()), tag == ClipPackIndex::kTagWmf ? 3 : 5);
    } else if (!IsPackFileName(own)) {
        const QString import = QStringLiteral("Import");
        if (!bImported)
            written = WriteFreeFile(g_strAddInLibsDir, own, m_carriedData);
        else if (ConfinedFile::MakeFolder(g_strAddInLibsDir, import))
            written = WriteFreeFile(DataPath::Join(g_strAddInLibsDir, import), own, m_carriedData);
    }
    if (!bToPack && written.isEmpty())
        return FALSE;
    // The library holds the picture now.
    m_carriedData.clear();
    m_carriedItem.clear();
    m_carriedCopy.reset();

    if (bImported) {
        m_strCategory = CString(u"IMPORT");
        if (!written.isEmpty())
            m_strFileName = CString(written);
        m_strCarriedName = m_strFileName;
        return FALSE;
    }
    // A file under another name than the picture's (a free number, no folder) is named by that
    // name, which the add-in library finds.
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    QString fileName = name;
    if (!written.isEmpty() && FileNameOnly(written) != name)
        fileName = FileNameOnly(written);
    if (pProfiles && (!FitsProfile(m_strCategory) || pProfiles->GetCfgString(g_strCtgyPrefix, m_strCategory).IsEmpty())) {
        m_strCategory = CString(u"CTGY_007");
        if (!written.isEmpty())
            fileName = written;
    }
    m_strFileName = CString(fileName);
    m_strCarriedName = m_strFileName;
    if (!pProfiles || !FitsProfile(fileName))
        return FALSE;
    pProfiles->WriteCfgString(m_strCategory, m_strFileName, CString(FileNameOnly(fileName)));
    return TRUE;
}
namespace {

constexpr UINT IDS_NO_MEMORY_OPEN_PICTURE = 33245;
constexpr UINT IDS_NO_MEMORY = 33246;

struct PackPair {
    const char* index;
    const char* data;
};

// The pack pair the writer adds to for a pack kind (1, 3 or 5); none for any other kind.
const PackPair* AppendPair(int nKind)
{
    static constexpr PackPair kBitmap{"BMPIDX.DAT", "PACKBMP.DAT"};
    static constexpr PackPair kWmf{"VMMIDX.DAT", "PACKVMM.DAT"};
    static constexpr PackPair kEmf{"PEMIDX.DAT", "PACKPEM.DAT"};
    switch (nKind) {
    case 1: return &kBitmap;
    case 3: return &kWmf;
    case 5: return &kEmf;
    default: return nullptr;
    }
}

QString Text(UINT nID)
{
    const char16_t* s = StringTable::Lookup(nID);
    return s ? QString::fromUtf16(s) : QString();
}

// The memory message for a pack index that cannot be held; shown on the user-interface thread
// only (the thumbnail loader reads packs too).
void ReportNoMemory()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    MessageBox(nullptr, CString(Text(IDS_NO_MEMORY_OPEN_PICTURE)), CString(Text(IDS_NO_MEMORY)),
               MB_OK | MB_ICONINFORMATION);
}

// The name of the file fileName in folder: the existing one's in any letter case, else fileName.
QString PackNameForWriting(const QString& folder, const QString& fileName)
{
    const QString existing = ClipPackIndex::PackFile(folder, fileName);
    return existing.isEmpty() ? fileName : QFileInfo(existing).fileName();
}

// A whole bitmap item (the BMP file) of the pack pair in folder, or null.
BYTE* ExtractBitmapItem(const QString& folder, const QString& name, DWORD* pdwSize)
{
    QFile index(ClipPackIndex::PackFile(folder, QStringLiteral("BMPIDX.DAT")));
    QFile data(ClipPackIndex::PackFile(folder, QStringLiteral("PACKBMP.DAT")));
    if (index.fileName().isEmpty() || data.fileName().isEmpty() || !index.open(QIODevice::ReadOnly)
        || !data.open(QIODevice::ReadOnly) || index.size() == 0 || data.size() == 0)
        return nullptr;
    QByteArray records;
    switch (ClipPackIndex::Read(index, &records)) {
    case ClipPackIndex::ReadResult::Ok:
        break;
    case ClipPackIndex::ReadResult::TooLarge:
        index.close();
        data.close();
        ReportNoMemory();
        return nullptr;
    default:
        return nullptr;
    }
    const auto record = ClipPackIndex::Find(records, name);
    if (!record || !ClipPackIndex::Fits(*record, data.size(), 1) || !data.seek(record->offset))
        return nullptr;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[record->size]);
    if (!buffer || data.read(reinterpret_cast<char*>(buffer.get()), record->size) != qint64(record->size))
        return nullptr;
    *pdwSize = record->size;
    return buffer.release();
}

} // namespace

BOOL CDrawImage::AppendToClipPack(const CString& strName, const BYTE* pData, int nSize, int nPackKind)
{
    const PackPair* pair = AppendPair(nPackKind);
    if (!pair || g_strAddInLibsDir.IsEmpty() || nSize < 0 || (nSize > 0 && !pData))
        return FALSE;
    QString name = strName;
    // Bitmap items are found under their name with the extension BMP; a name without a dot
    // gets ".BMP", so that the reader (which adds it the same way) finds the item again.
    if (nPackKind == 1) {
        const qsizetype dot = name.lastIndexOf(u'.');
        name = (dot < 0 ? name + u'.' : name.left(dot + 1)) + QStringLiteral("BMP");
    }
    // The record holds 31 characters and a terminator; a shortened name would be found under
    // another name, so a longer one is refused.
    if (name.isEmpty() || name.size() > ClipPackIndex::kMaxNameLength || name.contains(QChar(0)))
        return FALSE;

    // Each file is replaced whole, never through a link. The data first and the record last:
    // an item whose record was not written is never found, and a record never points past the
    // data. A damaged index's partial record at its end is dropped, so the new record starts on
    // a record boundary.
    const QString folder = g_strAddInLibsDir;
    const QString indexName = PackNameForWriting(folder, QLatin1String(pair->index));
    const QString dataName = PackNameForWriting(folder, QLatin1String(pair->data));
    const qint64 offset = ConfinedFile::SizeOf(folder, dataName);
    const qint64 indexSize = ConfinedFile::SizeOf(folder, indexName);
    if (offset < 0 || indexSize < 0 || offset + nSize > qint64(0xFFFFFFFFLL))
        return FALSE;
    if (!ConfinedFile::Append(folder, dataName, offset, QByteArray::fromRawData(reinterpret_cast<const char*>(pData), nSize)))
        return FALSE;
    const qint64 indexEnd = indexSize - indexSize % ClipPackIndex::kRecordSize;
    const QByteArray record = ClipPackIndex::Encode(name, quint32(offset), quint32(nSize));
    if (!ConfinedFile::Append(folder, indexName, indexEnd, record)) {
        ConfinedFile::Append(folder, dataName, offset, QByteArray());
        return FALSE;
    }
    return TRUE;
}

BYTE* CDrawImage::ExtractClipItem(const CString& strName, DWORD* pdwSize, int nPackKind)
{
    DWORD dwScratch = 0;
    if (!pdwSize)
        pdwSize = &dwScratch;
    *pdwSize = 0;
    if (strName.IsEmpty() || nPackKind < 0 || nPackKind > 7)
        return nullptr;
    const CString& folder = (nPackKind % 2 == 0) ? g_strLibsDir : g_strAddInLibsDir;

    if (nPackKind <= 1) {
        const qsizetype dot = strName.lastIndexOf(u'.');
        const QString name = ((dot < 0 ? QString(strName) : strName.left(dot)) + QStringLiteral(".BMP")).toUpper();
        return ExtractBitmapItem(folder, name, pdwSize);
    }

    const bool bWmf = nPackKind <= 3;
    ClipPackReader reader(ClipPackIndex::PackFile(folder, bWmf ? QStringLiteral("PACKVMM.DAT") : QStringLiteral("PACKPEM.DAT")),
                          ClipPackIndex::PackFile(folder, bWmf ? QStringLiteral("VMMIDX.DAT") : QStringLiteral("PEMIDX.DAT")));
    if (nPackKind <= 5) {
        const UINT nBits = reader.Find(strName);
        if (nBits == 0)
            return nullptr;
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size_t(nBits) + 4]);
        if (!buffer || !reader.ReadBits(buffer.get() + 4))
            return nullptr;
        // The tag follows the pack kind, whatever the file held.
        qToLittleEndian<quint32>(bWmf ? ClipPackIndex::kTagWmf : ClipPackIndex::kTagEmf, buffer.get());
        *pdwSize = nBits + 4;
        return buffer.release();
    }

    // Kinds 6 and 7: the item as a PNG file in the user's Temp folder, under the item's name.
    if (!DataPath::IsBareFileName(strName) || g_strUserDir.IsEmpty())
        return nullptr;
    const QString tempDir = DataPath::Join(g_strUserDir, QStringLiteral("Temp"));
    if (!QDir().mkpath(tempDir))
        return nullptr;
    if (m_hEnhMetaFile) {
        ::DeleteEnhMetaFile(m_hEnhMetaFile);
        m_hEnhMetaFile = nullptr;
    }
    m_hEnhMetaFile = reader.LoadEmf(strName);
    if (!m_hEnhMetaFile)
        return nullptr;
    const QString pngName = strName.left(std::max<qsizetype>(strName.size() - 4, 0)) + QStringLiteral(".PNG");
    if (!ConvertEmfToPng(CString(DataPath::Join(tempDir, pngName)), TRUE))
        return nullptr;
    static constexpr char kMarker[8] = "EMF2PNG";
    auto* marker = new BYTE[sizeof kMarker];
    std::memcpy(marker, kMarker, sizeof kMarker);
    *pdwSize = sizeof kMarker;
    return marker;
}
