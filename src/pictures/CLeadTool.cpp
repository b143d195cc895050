#include "pictures/CLeadTool.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitImageProcessing.h"
#include "adapters/imaging/KitPainter.h"
#include "adapters/imaging/KitRegion.h"
#include "adapters/imaging/KitTransform.h"
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "document/Geometry.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/InputInterruptWatch.h"
#include "pictures/CLeadQObj.h"
#include "pictures/PEffectBase.h"
#include "pictures/PictureFileInfo.h"
#include "pictures/PictureSourceCache.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <cstring>
#include <utility>

IMPLEMENT_DYNAMIC(CLeadTool, CImage)

namespace {

// The raster sources' cache. Never destroyed: a source may still go after the program's statics.
PictureSourceCache<CLeadQObj>& RasterCache()
{
    static auto* pCache = new PictureSourceCache<CLeadQObj>;
    return *pCache;
}

// Finds the entry of a shared source's loaded picture: pPicture loaded with the lighten flag.
// Finds none for a source that keeps its picture to itself or has none.
auto SharedPictureEntry(int bShare, const KitBitmap* pPicture, int bLighten)
{
    return [=](const CLeadQObj& entry) {
        return bShare && pPicture && &entry.m_picture == pPicture && entry.m_bLighten == bLighten;
    };
}

// A mask picture of the FRAME folder: an image file behind a header of kFrameMaskHeader bytes.
constexpr qint64 kFrameMaskHeader = 19;

// The mask picture of that name in the FRAME folder; the kit's code of the read, or
// kFileOpen when there is no such file (a name with a folder in it never names one).
int LoadFrameMask(const CString& name, KitBitmap* pMask)
{
    const QString path = g_strFrameDir.isEmpty() ? QString() : DataPath::FindBareFile(g_strFrameDir, name);
    if (path.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).size() <= kFrameMaskHeader)
        return ImageKitError::kFileOpen;
    return ImageFileReader::LoadFile(path, pMask, kFrameMaskHeader, QFileInfo(path).size() - kFrameMaskHeader);
}

// A mask shape keeps its own proportions on a picture of other proportions: it is scaled to fit
// inside nWidth x nHeight and centred, and the margins left beside it are transparent, so a
// heart stays a heart on a wide picture instead of being stretched flat.
void FitFrameMask(KitBitmap* pMask, int nWidth, int nHeight)
{
    if (pMask->IsNull() || nWidth <= 0 || nHeight <= 0)
        return;
    QSize fitted = pMask->image.size().scaled(nWidth, nHeight, Qt::KeepAspectRatio);
    fitted = fitted.expandedTo(QSize(1, 1)).boundedTo(QSize(nWidth, nHeight));
    KitTransform::Resize(pMask, fitted.width(), fitted.height(), KitTransform::kResizeResample);
    if (fitted == QSize(nWidth, nHeight))
        return;
    QImage canvas(nWidth, nHeight, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage((nWidth - fitted.width()) / 2, (nHeight - fitted.height()) / 2,
                          pMask->image.convertToFormat(QImage::Format_ARGB32));
    }
    pMask->image = canvas;
    pMask->nBitsPerPixel = 32;
    pMask->bAlpha = true;
    pMask->region = QRegion();
}

// The alpha channel of the picture (opaque where it has none), kept across a step that loses it.
KitBitmap AlphaOf(const KitBitmap& picture)
{
    KitBitmap alpha;
    KitTransform::GetAlpha(picture, &alpha);
    return alpha;
}

void RestoreAlpha(KitBitmap* pPicture, const KitBitmap& alpha)
{
    KitTransform::ChangeBitsPerPixel(pPicture, 32);
    if (!alpha.IsNull())
        KitTransform::SetAlpha(pPicture, alpha);
}

// The size a picture of the file's size takes with nSide on its longer side.
QSize NeededSize(const KitFileInfo& info, int nSide)
{
    if (info.nWidth <= 0 || info.nHeight <= 0)
        return {};
    if (info.nWidth >= info.nHeight)
        return {nSide, qMax(1, int(qint64(info.nHeight) * nSide / info.nWidth))};
    return {qMax(1, int(qint64(info.nWidth) * nSide / info.nHeight)), nSide};
}

bool IsWholeCrop(float l, float t, float w, float h) { return l == 0.f && t == 0.f && w == 1.f && h == 1.f; }

// rect limited to a picture of the given size; empty when nothing of it is inside.
QRect InsidePicture(const CRect& rect, QSize size)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height()).intersected(QRect(QPoint(0, 0), size));
}

} // namespace

CLeadTool::CLeadTool(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade,
                     int nHue, int nSaturation, int nBrightness, int nContrast, int nSoftening, int bLimitSize)
{
    m_bLighten = bLighten;
    m_bShare = bShare;
    m_nColourMode = nColourMode;
    m_crTint = crTint;
    m_nFade = nFade;
    m_nHue = nHue;
    m_nSaturation = nSaturation;
    m_nBrightness = nBrightness;
    m_nContrast = nContrast;
    m_nSoftening = nSoftening;
    RasterCache().CountUp();
    Load(path, bLimitSize);
}

void CLeadTool::Load(const CString& path, int bLimitSize)
{
    KitFileInfo info;
    m_nLoadError = ImageFileReader::GetFileInfo(path, &info);
    if (m_nLoadError != ImageKitError::kSuccess)
        return;
    m_fileInfo = info;

    const CString upper = path.toUpper();
    const qsizetype dot = upper.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? upper.mid(dot) : QString();
    // Deep-colour PICT files are not read.
    if (extension == QLatin1String(".PCT") && info.nBitsPerPixel >= 24) {
        m_nLoadError = ImageKitError::kFormatNotSupported;
        return;
    }
    if (extension == QLatin1String(".GIF"))
        m_bAnimated = 1;
    m_strFileName = upper;
    m_strLoadPath = path;

    // Only the pixels the screen (or the preview) shows are decoded where the format allows;
    // the full picture comes when something needs it (LoadFullPicture).
    KitBitmap picture;
    m_nLoadError = ImageFileReader::LoadFile(path, &picture, 0, ImageFileReader::kToEnd,
                                             NeededSize(info, bLimitSize ? kPreviewSide : kScreenSide));
    if (m_nLoadError != ImageKitError::kSuccess)
        return;
    m_bReduced = !bLimitSize && (picture.Width() < info.nWidth || picture.Height() < info.nHeight);
    noteFileRead();
    // A picture with an alpha channel is visible (and clickable) only where it is not fully
    // transparent.
    const bool bAlphaRegion = (picture.nBitsPerPixel == 16 || picture.nBitsPerPixel == 32) &&
                              (upper.contains(QLatin1String(".TGA")) || upper.contains(QLatin1String(".PNG")));
    Adopt(path, std::move(picture), bLimitSize, bAlphaRegion);
}

CLeadTool::CLeadTool(const CString& path, const KitBitmap& picture, int bLighten, int bShare, int nColourMode,
                     COLORREF crTint, int nFade, int nHue, int nSaturation, int nBrightness, int nContrast,
                     int nSoftening)
{
    m_bLighten = bLighten;
    m_bShare = bShare;
    m_nColourMode = nColourMode;
    m_crTint = crTint;
    m_nFade = nFade;
    m_nHue = nHue;
    m_nSaturation = nSaturation;
    m_nBrightness = nBrightness;
    m_nContrast = nContrast;
    m_nSoftening = nSoftening;
    RasterCache().CountUp();
    if (picture.IsNull()) {
        m_nLoadError = ImageKitError::kNoBitmap;
        return;
    }
    m_nLoadError = ImageKitError::kSuccess;
    m_fileInfo.nWidth = picture.Width();
    m_fileInfo.nHeight = picture.Height();
    m_fileInfo.nBitsPerPixel = picture.nBitsPerPixel;
    m_fileInfo.nFrameCount = 1;
    m_fileInfo.nFormat = kPictureFormatWmf;
    m_strFileName = path.toUpper();
    m_strLoadPath = path;
    Adopt(path, picture, 0, picture.bAlpha);
}

QSize CLeadTool::PreviewSize(const QSize& full)
{
    const int w = full.width(), h = full.height();
    if (w > kPreviewSide)
        return QSize(kPreviewSide, qMax(1, int(qint64(h) * kPreviewSide / w)));
    if (h > kPreviewSide)
        return QSize(qMax(1, int(qint64(w) * kPreviewSide / h)), kPreviewSide);
    return QSize();
}

void CLeadTool::Adopt(const CString& path, KitBitmap picture, int bLimitSize, bool bAlphaRegion)
{
    // A preview picture is kept to about kPreviewSide pixels on its longer side.
    if (bLimitSize) {
        const QSize size = PreviewSize(picture.image.size());
        if (size.isValid())
            picture.image = picture.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // A lightened picture is loaded half-way towards white.
    if (m_bLighten)
        KitImageProcessing::ChangeBrightness(&picture, kLightenBrightness);

    // A picture transparent all over gets no region at all.
    if (bAlphaRegion)
        picture.region = KitRegion::FromMask(KitRegion::AlphaMask(picture.image));

    m_own = std::move(picture);
    m_prepared = m_own;
    m_bPreparedOwned = 1;
    m_bLoaded = 1;
    if (m_bShare) {
        ShareOwnPicture(path);
    } else {
        m_pLoaded = &m_own;
        m_nTargetWidth = m_own.Width();
        m_nTargetHeight = m_own.Height();
    }
}

void CLeadTool::ShareOwnPicture(const CString& name)
{
    auto pEntry = std::make_unique<CLeadQObj>();
    pEntry->m_strName = name;
    pEntry->m_picture = std::move(m_own);
    pEntry->m_bLighten = m_bLighten;
    m_own = KitBitmap();
    m_pLoaded = &RasterCache().Add(std::move(pEntry))->m_picture;
}

CLeadTool::CLeadTool(const CLeadTool& other)
{
    m_nColourMode = other.m_nColourMode;
    m_crTint = other.m_crTint;
    m_nFade = other.m_nFade;
    m_nHue = other.m_nHue;
    m_nSaturation = other.m_nSaturation;
    m_nBrightness = other.m_nBrightness;
    m_nContrast = other.m_nContrast;
    m_nSoftening = other.m_nSoftening;
    m_bLighten = other.m_bLighten;
    m_bFlip = other.m_bFlip;
    m_strMaskName = other.m_strMaskName;
    m_strFileName = other.m_strFileName;
    m_strLoadPath = other.m_strLoadPath;
    m_fileInfo = other.m_fileInfo;
    m_nLoadError = other.m_nLoadError;
    m_bReduced = other.m_bReduced;

    RasterCache().CountUp();
    if (!other.m_bLoaded || !other.m_pLoaded)
        return;
    if (RasterCache().Share(SharedPictureEntry(other.m_bShare, other.m_pLoaded, m_bLighten))) {
        m_pLoaded = other.m_pLoaded;
        m_bShare = 1;
    } else {
        // The other source keeps its picture to itself: take a copy of our own rather than
        // point into a picture the other may free first.
        m_own = *other.m_pLoaded;
        m_pLoaded = &m_own;
        m_bShare = 0;
    }
    m_prepared = *m_pLoaded;
    m_bPreparedOwned = 1;
    m_nTargetWidth = m_prepared.Width();
    m_nTargetHeight = m_prepared.Height();
    m_bLoaded = 1;
}

CLeadTool::CLeadTool(const KitBitmap& bitmap)
{
    m_bShare = 1;
    RasterCache().CountUp();
    if (bitmap.IsNull()) {
        m_nLoadError = ImageKitError::kNoBitmap;
        return;
    }
    m_nLoadError = ImageKitError::kSuccess;
    m_fileInfo.nWidth = bitmap.Width();
    m_fileInfo.nHeight = bitmap.Height();
    m_fileInfo.nBitsPerPixel = bitmap.nBitsPerPixel;
    m_fileInfo.nFrameCount = 1;
    m_own = bitmap;
    m_prepared = m_own;
    m_bPreparedOwned = 1;
    m_bLoaded = 1;
    ShareOwnPicture(CString());
}

CLeadTool* CreateRasterSourceFromBitmap(const KitBitmap& bitmap)
{
    auto* pSource = new CLeadTool(bitmap);
    if (!pSource->IsLoaded()) {
        delete pSource;
        return nullptr;
    }
    return pSource;
}

void CLeadTool::ReleaseLoaded()
{
    if (!m_pLoaded)
        return;
    RasterCache().Release(SharedPictureEntry(m_bShare, m_pLoaded, m_bLighten));
    m_own = KitBitmap();
    m_pLoaded = nullptr;
}

CLeadTool::~CLeadTool()
{
    if (m_bPreparedOwned)
        m_prepared = KitBitmap();
    RasterCache().CountDown(SharedPictureEntry(m_bShare, m_pLoaded, m_bLighten));
    m_own = KitBitmap();
    m_pLoaded = nullptr;
}

void CLeadTool::SetBitmap(const KitBitmap& bitmap)
{
    if (m_bPreparedOwned)
        m_prepared = KitBitmap();
    ReleaseLoaded();
    m_bShare = 0;
    m_bReduced = 0;
    m_bFromFile = false;
    m_own = bitmap;
    m_prepared = bitmap;
    m_bPreparedOwned = 1;
    m_pLoaded = &m_own;
}

void CLeadTool::noteFileRead()
{
    const QFileInfo file(m_strLoadPath);
    m_bFromFile = true;
    m_fileTime = file.lastModified();
    m_nFileSize = file.size();
}

bool CLeadTool::HoldsPlainFile(const CImage* pSource, const CString& path)
{
    const auto* p = dynamic_cast<const CLeadTool*>(pSource);
    if (!p || !p->m_bLoaded || !p->m_pLoaded || !p->m_bFromFile || p->m_bAnimated || p->m_strLoadPath != path)
        return false;
    if (p->m_bLighten || p->m_bFlip || p->m_nSoftening || p->m_nFade || p->m_nHue || p->m_nSaturation ||
        p->m_nBrightness || p->m_nContrast || p->HasFilter() || p->HasMask())
        return false;
    const QFileInfo file(path);
    return file.exists() && file.lastModified() == p->m_fileTime && file.size() == p->m_nFileSize;
}

bool CLeadTool::ReloadFull()
{
    if (!m_bReduced)
        return m_bLoaded;
    CWaitCursor wait;
    KitBitmap picture;
    if (ImageFileReader::LoadFile(m_strLoadPath, &picture) != ImageKitError::kSuccess)
        return false;
    if (m_bPreparedOwned)
        m_prepared = KitBitmap();
    ReleaseLoaded();
    m_bReduced = 0;
    noteFileRead();
    // Taken like a first load, keeping the size the object set.
    const int nTargetWidth = m_nTargetWidth, nTargetHeight = m_nTargetHeight;
    Adopt(m_strLoadPath, std::move(picture), 0, false);
    m_nTargetWidth = nTargetWidth;
    m_nTargetHeight = nTargetHeight;
    return true;
}

BOOL CLeadTool::LoadFullPicture()
{
    if (!m_bReduced)
        return m_bLoaded;
    if (!ReloadFull())
        return FALSE;
    const int nAngle = m_nPreparedAngle;
    m_nPreparedAngle = 0;
    ClearPreparedSize();
    SetRotation(nAngle);
    return TRUE;
}

void CLeadTool::LoadFullPictureOf(CImage* pSource)
{
    if (auto* pRaster = dynamic_cast<CLeadTool*>(pSource))
        pRaster->LoadFullPicture();
}

QSize CLeadTool::DrawSize() const
{
    if (m_bAnimated && m_fileInfo.nWidth > 0 && m_fileInfo.nHeight > 0)
        return QSize(m_fileInfo.nWidth, m_fileInfo.nHeight);
    return m_prepared.image.size();
}

CRect CLeadTool::FitRect(const CRect& rect) const
{
    CRect target(rect);
    const QSize size = DrawSize();
    if (m_bStretch || size.isEmpty())
        return target;
    // The rectangle is the target size the picture object set.
    const double k = qMin(double(target.Width()) / size.width(), double(target.Height()) / size.height());
    const int w = int(size.width() * k), h = int(size.height() * k);
    const int left = target.left + (target.Width() - w) / 2;
    const int top = target.top + (target.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

void CLeadTool::Draw(CDC* pDC, const CRect& rect)
{
    if (!pDC || !m_bLoaded || m_prepared.IsNull())
        return;
    const bool bPrinting = pDC->IsPrinting();
    // Paper takes every pixel of the photo.
    if (bPrinting && m_bReduced && !m_bAnimated)
        LoadFullPicture();

    // On screen the prepared picture need not be larger than kScreenSide on its longer side.
    if (!bPrinting && !m_bAnimated) {
        const int w = m_prepared.Width(), h = m_prepared.Height();
        const int longer = qMax(w, h);
        if (longer > kScreenSide) {
            KitTransform::Resize(&m_prepared, w == longer ? kScreenSide : w * kScreenSide / longer,
                                 h == longer ? kScreenSide : h * kScreenSide / longer, KitTransform::kResizeNearest);
            m_bPreparedOwned = 1;
        }
    }

    const QSize size = DrawSize();
    CRect dest = FitRect(rect);
    if (dest.IsRectEmpty() || size.isEmpty())
        return;
    const bool bWhole = IsWholeCrop(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
    CRect source = CropRectIn(size, m_prepared.nViewPerspective, m_pLoaded ? m_pLoaded->image.size() : QSize(),
                              m_nPreparedAngle, m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
    if (m_bAnimated)
        source = CRect(-m_prepared.frameOffset.x(), -m_prepared.frameOffset.y(),
                       size.width() - m_prepared.frameOffset.x(), size.height() - m_prepared.frameOffset.y());
    const QRect sourceInside = bWhole && !m_bAnimated ? QRect(QPoint(0, 0), m_prepared.image.size())
                                                      : InsidePicture(source, m_prepared.image.size());
    if (sourceInside.isEmpty())
        return;

    // From here on logical units are the device's pixels.
    const int saved = pDC->SaveDC();
    pDC->LPtoDP(&dest);
    dest.NormalizeRect();
    // While one tile of a sheet prints, the print clip names the part of the page it shows.
    CRect tile;
    const bool bTile = !g_rcPrintClip.IsRectEmpty() && !m_bAnimated;
    if (bTile) {
        tile = g_rcPrintClip;
        pDC->LPtoDP(&tile);
        tile.NormalizeRect();
        tile.InflateRect(1, 1); // the pixels the tile's edges only touch
    }
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    CRect clip;
    pDC->GetClipBox(&clip);
    clip &= dest;
    const QRect qDest(dest.left, dest.top, qMax(1, dest.Width()), qMax(1, dest.Height()));
    // The part of the resized picture that is made, in its own pixels: on paper what the clip
    // (and on a tile the tile) lets through, on screen the whole.
    QRect shown(QPoint(0, 0), qDest.size());
    if (bPrinting || bTile) {
        const CRect onDevice = bTile ? (tile & clip) : clip;
        shown &= QRect(onDevice.left - qDest.x(), onDevice.top - qDest.y(), onDevice.Width(), onDevice.Height());
        if (onDevice.IsRectEmpty() || shown.isEmpty()) {
            pDC->RestoreDC(saved);
            return;
        }
    }
    // The picture resized to the destination: on paper only the part shown, made the same way
    // whether the sheet prints whole or in tiles; on screen the whole.
    auto resizeToDest = [&](KitBitmap* pPicture) {
        if (bPrinting)
            return KitTransform::ResizePart(pPicture, qDest.width(), qDest.height(), shown);
        return KitTransform::Resize(pPicture, qDest.width(), qDest.height(), KitTransform::kResizeResample);
    };

    // Paints a 32-bit picture with its alpha over the device, into the rectangle at.
    auto drawWithAlpha = [&](const KitBitmap& picture, const QRect& at) {
        Gdiplus::Bitmap bitmap(picture.Width(), picture.Height(), Gdiplus::PixelFormat32bppARGB);
        CopyToGdiplusBitmap(picture, &bitmap);
        Gdiplus::Graphics graphics(pDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.DrawImage(&bitmap, at.x(), at.y(), at.width(), at.height());
    };

    if (KitRegion::HasRegion(m_prepared)) {
        // A mask or transparency: the visible part is drawn through its alpha.
        KitBitmap part;
        if (bWhole)
            KitTransform::Copy(&part, m_prepared);
        else
            KitTransform::CopyRect(&part, m_prepared, sourceInside);
        if (!part.IsNull())
            drawWithAlpha(part, qDest);
    } else if (m_bAnimated) {
        KitBitmap frame = m_prepared;
        if (frame.bTransparent)
            KitRegion::SetFromColour(&frame, RGB(qRed(frame.transparencyColor), qGreen(frame.transparencyColor),
                                                 qBlue(frame.transparencyColor)),
                                     KitRegion::kSetNot);
        CRgn clipRgn;
        clipRgn.CreateRectRgnIndirect(&clip);
        // The frame's place on the animation's canvas, scaled like the canvas.
        const double sx = double(qDest.width()) / size.width(), sy = double(qDest.height()) / size.height();
        const QRect frameDest(qDest.x() + int(m_prepared.frameOffset.x() * sx),
                              qDest.y() + int(m_prepared.frameOffset.y() * sy),
                              qMax(1, int(frame.Width() * sx)), qMax(1, int(frame.Height() * sy)));
        KitPainter::Paint(pDC, frame, QRect(), frameDest, &clipRgn, SRCCOPY);
    } else if (bPrinting && m_strMaskName.IsEmpty()) {
        KitPainter::Paint(pDC, m_prepared, sourceInside, qDest, nullptr, SRCCOPY);
    } else {
        KitBitmap part;
        if (bWhole)
            KitTransform::Copy(&part, m_prepared);
        else
            KitTransform::CopyRect(&part, m_prepared, sourceInside);
        resizeToDest(&part);
        if (!m_strMaskName.IsEmpty()) {
            KitBitmap mask;
            if (LoadFrameMask(m_strMaskName, &mask) != ImageKitError::kSuccess) {
                pDC->RestoreDC(saved);
                return; // a mask that cannot be read: nothing is drawn
            }
            if (m_bFlip)
                KitTransform::Flip(&mask);
            if (bPrinting && m_pLoaded)
                FitFrameMask(&mask, qMax(1, int(m_pLoaded->Width() * m_fCropWidth)),
                             qMax(1, int(m_pLoaded->Height() * m_fCropHeight)));
            else
                FitFrameMask(&mask, m_nTargetWidth, m_nTargetHeight);
            KitTransform::Rotate(&mask, (360 - m_nPreparedAngle) * 100, KitTransform::kRotateEnlarge, RGB(255, 255, 255));
            resizeToDest(&mask);
            RestoreAlpha(&part, AlphaOf(mask));
        } else {
            KitTransform::ChangeBitsPerPixel(&part, 24);
        }
        if (!part.IsNull())
            drawWithAlpha(part, bPrinting ? shown.translated(qDest.topLeft()) : qDest);
    }
    pDC->RestoreDC(saved);
}

void CLeadTool::DrawSmooth(CDC* pDC, const CRect& rect) { Draw(pDC, rect); }

void CLeadTool::PlayAnimation(CDC* pDC, const CRect& picture, CDC* pBackground, const CRect* pDest)
{
    if (!pDC || m_strLoadPath.IsEmpty())
        return;
    CRect dest = pDest ? *pDest : picture;
    dest.NormalizeRect();
    if (dest.IsRectEmpty())
        return;
    QList<KitBitmap> frames;
    if (ImageFileReader::LoadFileList(m_strLoadPath, &frames) != ImageKitError::kSuccess || frames.isEmpty())
        return;
    for (KitBitmap& frame : frames)
        if (frame.nDelayMs == 0)
            frame.nDelayMs = kDefaultFrameDelay;

    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, dest.Width(), dest.Height()))
        return;
    CBitmap* pOld = memDC.SelectObject(&bitmap);

    // Small destinations (a list's thumbnail) get the white-to-grey tile behind the picture.
    CBrush tile;
    if (!pBackground && dest.Width() <= 80) {
        QImage gradient(80, 80, QImage::Format_RGB32);
        QPainter painter(&gradient);
        QLinearGradient ramp(0, 0, 80, 80);
        ramp.setColorAt(0, Qt::white);
        ramp.setColorAt(1, QColor(192, 192, 192));
        painter.fillRect(gradient.rect(), ramp);
        painter.end();
        tile.CreatePatternBrush(gradient);
    }

    const QSize canvasSize = m_fileInfo.nWidth > 0 && m_fileInfo.nHeight > 0
                                 ? QSize(m_fileInfo.nWidth, m_fileInfo.nHeight)
                                 : frames.first().image.size();
    const QRect shown(picture.left - dest.left, picture.top - dest.top, picture.Width(), picture.Height());
    std::unique_ptr<InputInterruptWatch> pWatch;
    if (!m_fnAnimationWait)
        pWatch = std::make_unique<InputInterruptWatch>();
    auto wait = [&](int nDelayMs) { return m_fnAnimationWait ? m_fnAnimationWait(nDelayMs) : pWatch->Wait(nDelayMs); };

    bool bStopped = false;
    while (!bStopped) {
        // Each round starts on a clear canvas; every frame is laid over what the ones before left.
        KitBitmap canvas;
        if (KitTransform::Create(&canvas, canvasSize.width(), canvasSize.height(), 32) != ImageKitError::kSuccess)
            break;
        canvas.image.fill(Qt::transparent);
        for (const KitBitmap& frame : frames) {
            {
                QPainter painter(&canvas.image);
                painter.drawImage(frame.frameOffset, frame.image);
            }
            // The canvas is painted where it is not see-through.
            canvas.region = KitRegion::FromMask(KitRegion::AlphaMask(canvas.image));
            const CRect all(0, 0, dest.Width(), dest.Height());
            if (pBackground)
                memDC.BitBlt(0, 0, dest.Width(), dest.Height(), pBackground, dest.left, dest.top, SRCCOPY);
            else if (tile.GetSafeHandle())
                memDC.FillRect(&all, &tile);
            else
                memDC.FillSolidRect(&all, RGB(255, 220, 183));
            if (!canvas.region.isEmpty() && !shown.isEmpty())
                KitPainter::Paint(&memDC, canvas, QRect(), shown, nullptr, SRCCOPY);
            pDC->BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), &memDC, 0, 0, SRCCOPY);
            if (wait(frame.nDelayMs)) {
                bStopped = true;
                break;
            }
        }
    }
    memDC.SelectObject(pOld);
}

BOOL CLeadTool::HasColourEffects() const
{
    return m_nColourMode || m_crTint || m_nFade || m_nBrightness || m_nContrast || m_nHue || m_nSaturation ||
           m_nSoftening;
}

BOOL CLeadTool::HasFilter() const { return GetFilterId() != 0; }

void CLeadTool::SetRotation(int nDegrees)
{
    if (!m_bLoaded || !m_pLoaded)
        return;
    // A filter and softening work in pixels: on a reduced picture they would look stronger than
    // on paper.
    if (m_bReduced && (HasFilter() || m_nSoftening) && ReloadFull())
        ClearPreparedSize();
    const bool bSameSize = m_nTargetWidth == m_nPreparedWidth && m_nTargetHeight == m_nPreparedHeight;
    if (nDegrees == m_nPreparedAngle && bSameSize)
        return;
    const bool bRedo = (!bSameSize && nDegrees % 90 != 0) || m_nPreparedWidth == 0;
    if (nDegrees != m_nPreparedAngle || bRedo) {
        // Each step works on whatever the step before left, failed or not.
        m_prepared = KitBitmap();
        const bool bPlain = nDegrees % 360 == 0 && !m_bFlip && !HasColourEffects() && !HasFilter();
        // A picture drawn as loaded shares the loaded pixels (a change to either copies them
        // first): no copy of the photo for each draw, and a printer is handed the same picture
        // for every card it prints.
        if (bPlain && !HasMask())
            m_prepared = *m_pLoaded;
        else
            KitTransform::Copy(&m_prepared, *m_pLoaded);
        if (bPlain) {
            if (HasMask())
                ApplyMask(&m_mask);
        } else {
            ApplyColourEffects();
            if (HasFilter()) {
                KitBitmap work;
                KitTransform::Copy(&work, m_prepared);
                m_pFilter->LoadDefaults(&work);
                m_pFilter->Apply(work, &m_prepared);
            }
            if (HasMask())
                ApplyMask(&m_mask);
            if (nDegrees % 90 != 0) {
                // The visible part at four times the target size, so the turned picture stays sharp.
                const float cw = m_fCropWidth > 0.f ? m_fCropWidth : 1.f;
                const float ch = m_fCropHeight > 0.f ? m_fCropHeight : 1.f;
                KitTransform::Resize(&m_prepared, 4 * int(float(m_nTargetWidth) / cw),
                                     4 * int(float(m_nTargetHeight) / ch), KitTransform::kResizeResample);
            }
            if (m_bFlip)
                KitTransform::Flip(&m_prepared);
            KitTransform::Rotate(&m_prepared, (360 - nDegrees % 360) * 100, KitTransform::kRotateEnlarge,
                                 RGB(255, 255, 255));
        }
        m_bPreparedOwned = 1;
    }
    m_nPreparedAngle = nDegrees;
    m_nPreparedWidth = m_nTargetWidth;
    m_nPreparedHeight = m_nTargetHeight;
}

void CLeadTool::ApplyColourEffects()
{
    KitBitmap& picture = m_prepared;
    // Steps that lose the alpha channel get it back afterwards, unless the picture had none.
    auto keepAlpha = [&picture](bool bTo24, const auto& step) {
        const bool bKeep = picture.nBitsPerPixel != 24;
        KitBitmap alpha;
        if (bKeep) {
            alpha = AlphaOf(picture);
            if (bTo24)
                KitTransform::ChangeBitsPerPixel(&picture, 24);
        }
        step();
        if (bKeep)
            RestoreAlpha(&picture, alpha);
    };
    // Combines a copy filled with one colour into the picture over the source's width and height.
    auto combineFilled = [&](COLORREF colour, bool bScreen) {
        KitBitmap filled;
        KitTransform::Copy(&filled, picture);
        KitTransform::Fill(&filled, colour);
        const QRect area = m_bReduced ? QRect(QPoint(0, 0), picture.image.size()) : QRect(0, 0, GetWidth(), GetHeight());
        KitTransform::Combine(&picture, area, filled, KitTransform::kCombineMultiplyInverted);
        if (bScreen)
            KitTransform::Combine(&picture, area, filled, KitTransform::kCombineAdd);
    };

    if (m_nColourMode)
        keepAlpha(false, [&] { KitTransform::GrayScale(&picture); });
    if (m_crTint)
        keepAlpha(true, [&] { combineFilled(m_crTint, true); });
    if (m_nHue)
        KitImageProcessing::ChangeHue(&picture, m_nHue);
    if (m_nSaturation)
        KitImageProcessing::ChangeSaturation(&picture, m_nSaturation * 10);
    if (m_nBrightness)
        KitImageProcessing::ChangeBrightness(&picture, m_nBrightness * 10);
    if (m_nContrast)
        KitImageProcessing::ChangeContrast(&picture, m_nContrast * 10);
    if (m_nFade) {
        const int g = int(std::abs(m_nFade) / 100.0 * 255);
        keepAlpha(true, [&] { combineFilled(RGB(g, g, g), m_nFade > 0); });
    }
    if (m_nSoftening)
        KitImageProcessing::GaussianBlur(&picture, m_nSoftening);
}

void CLeadTool::SetSize(const CRect& rect)
{
    m_nTargetWidth = rect.Width();
    m_nTargetHeight = rect.Height();
}

BOOL CLeadTool::IsLoaded() const { return m_bLoaded; }

int CLeadTool::GetWidth() const
{
    if (m_bAnimated || m_bReduced)
        return m_fileInfo.nWidth;
    return m_pLoaded ? m_pLoaded->Width() : 0;
}

int CLeadTool::GetHeight() const
{
    if (m_bAnimated || m_bReduced)
        return m_fileInfo.nHeight;
    return m_pLoaded ? m_pLoaded->Height() : 0;
}

int CLeadTool::ApplyMask(const KitBitmap* pMask)
{
    if (!pMask || pMask->IsNull())
        return 0;
    if (m_prepared.IsNull())
        return 1;
    m_prepared.image = m_prepared.image.convertToFormat(QImage::Format_ARGB32);
    m_prepared.nBitsPerPixel = 32;
    const QImage mask = pMask->image.size() == m_prepared.image.size()
                            ? pMask->image
                            : pMask->image.scaled(m_prepared.image.size(), Qt::IgnoreAspectRatio,
                                                  Qt::FastTransformation);
    if (mask.hasAlphaChannel()) {
        m_prepared.image.setAlphaChannel(KitRegion::AlphaMask(mask));
        m_prepared.bAlpha = true;
    }
    // A mask with fully transparent pixels shows the rest: its black pixels would be only the
    // darkest pixels of the picture it was made from.
    const QRegion visible = MaskHasTransparency(mask)
                                ? KitRegion::FromMask(KitRegion::AlphaMask(mask))
                                : KitRegion::FromMask(KitRegion::ColourMask(mask, qRgb(0, 0, 0)));
    if (!visible.isEmpty())
        m_prepared.region = visible;
    m_bPreparedOwned = 1;
    return 1;
}

bool CLeadTool::MaskHasTransparency(const QImage& mask)
{
    if (!mask.hasAlphaChannel())
        return false;
    const QImage alpha = KitRegion::AlphaMask(mask);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            if (row[x] == 0)
                return true;
    }
    return false;
}

BOOL CLeadTool::HitTest(const CRect& rect, CPoint point) const
{
    if (!m_bLoaded || !m_pLoaded)
        return TRUE;
    if (!KitRegion::HasRegion(m_prepared) && m_strMaskName.IsEmpty() && !HasMask())
        return TRUE;
    // Undo the turn and the mirror of the picture shown in rect.
    if (m_nPreparedAngle % 360 != 0) {
        POINT pt = point;
        RotatePoints(&pt, 1, RectCenter(rect), -m_nPreparedAngle);
        point = CPoint(pt.x, pt.y);
    }
    if (m_bFlip)
        point.y = rect.top + rect.bottom - point.y;
    if (rect.right == rect.left || rect.bottom == rect.top)
        return FALSE;
    float fx = float(point.x - rect.left) / float(rect.right - rect.left);
    float fy = float(point.y - rect.top) / float(rect.bottom - rect.top);
    if (!(fx > 0.f && fx <= 1.f && fy > 0.f && fy <= 1.f))
        return FALSE;
    // The rectangle shows the cropped part of the picture as drawn (mirrored when flipped): the
    // place in the whole picture.
    if (!IsWholeCrop(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight) && m_fCropWidth > 0.f
        && m_fCropHeight > 0.f) {
        fx = m_fCropLeft + fx * m_fCropWidth;
        fy = m_bFlip ? 1.f - (m_fCropTop + (1.f - fy) * m_fCropHeight) : m_fCropTop + fy * m_fCropHeight;
    }
    // The right and bottom edges belong to the last column and row.
    // A reduced picture is looked up at its own size.
    const int w = m_bReduced ? m_pLoaded->Width() : GetWidth(), h = m_bReduced ? m_pLoaded->Height() : GetHeight();
    const int column = qMin(int(float(w) * fx), m_pLoaded->Width() - 1);
    int row = qMin(int(float(h) * fy), m_pLoaded->Height() - 1);
    if (m_pLoaded->nViewPerspective == KitBitmap::kBottomLeft)
        row = m_pLoaded->Height() - 1 - row;
    // A loaded picture without a region (no transparency) is visible all over.
    if (KitRegion::HasRegion(*m_pLoaded) && !KitRegion::IsPointInRegion(*m_pLoaded, row, column))
        return FALSE;
    if (HasMask()) {
        // The mask lies over the unturned picture: a mask with fully transparent pixels is
        // clicked where it is not fully transparent; otherwise its black pixels are the clickable part, or, for
        // a mask without black, its pixels that are not fully transparent.
        const QImage& mask = m_mask.image;
        const QPoint at(qMin(int(float(mask.width()) * fx), mask.width() - 1),
                        qMin(int(float(mask.height()) * fy), mask.height() - 1));
        const QRgb pixel = mask.pixel(at);
        if (MaskHasTransparency(mask))
            return qAlpha(pixel) != 0;
        if (!KitRegion::FromMask(KitRegion::ColourMask(mask, qRgb(0, 0, 0))).isEmpty())
            return (pixel & 0x00FFFFFFu) == 0;
        return qAlpha(pixel) != 0;
    }
    return TRUE;
}

int CLeadTool::ApplyFrameMaskForExport(KitBitmap* pPicture, const QSize& cropSize) const
{
    KitBitmap mask;
    if (LoadFrameMask(m_strMaskName, &mask) != ImageKitError::kSuccess)
        return 0;
    if (m_bFlip)
        KitTransform::Flip(&mask);
    FitFrameMask(&mask, m_nTargetWidth, m_nTargetHeight);
    KitTransform::Rotate(&mask, (360 - m_nPreparedAngle % 360) * 100, KitTransform::kRotateEnlarge,
                         RGB(255, 255, 255));
    KitTransform::Resize(&mask, cropSize.width(), cropSize.height(), KitTransform::kResizeResample);
    const KitBitmap alpha = AlphaOf(mask);
    if (pPicture->nBitsPerPixel < 32)
        KitTransform::ChangeBitsPerPixel(pPicture, 32);
    KitTransform::SetAlpha(pPicture, alpha);
    return 1;
}

int CLeadTool::Export(const CString& sourcePath, const CString& targetPath)
{
    // The picture is saved with every pixel of its file.
    if (m_bReduced)
        LoadFullPicture();
    // A picture drawn from a metafile has no raster file behind it: it goes out as a PNG.
    const bool bDrawnMetafile = m_fileInfo.nFormat == kPictureFormatWmf;
    KitFileInfo info;
    if ((!bDrawnMetafile && ImageFileReader::GetFileInfo(sourcePath, &info) != ImageKitError::kSuccess) ||
        m_prepared.IsNull())
        return 0;
    const bool bWhole = IsWholeCrop(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
    // The crop rectangle can reach a pixel past the turned picture's edge; only what is inside goes.
    const QRect crop = bWhole ? QRect(QPoint(0, 0), m_prepared.image.size())
                              : InsidePicture(PreparedCropRect(), m_prepared.image.size());
    if (crop.isEmpty())
        return ImageKitError::kInvalidSize;
    auto save = [](const QString& path, KitBitmap picture, int nFormat, int nBitsPerPixel) {
        KitTransform::ChangeBitsPerPixel(&picture, nBitsPerPixel);
        return ImageFileWriter::KitError(ImageFileWriter::Save(path, picture.image, nFormat));
    };

    KitBitmap part;
    if (KitRegion::HasRegion(m_prepared) || bDrawnMetafile) {
        KitTransform::CopyRect(&part, m_prepared, crop);
        return save(targetPath, part, ImageFileWriter::kFormatPng, 32);
    }
    if (m_bAnimated)
        return save(targetPath, m_prepared, ImageFileWriter::kFormatGif,
                    m_prepared.nBitsPerPixel > 0 ? m_prepared.nBitsPerPixel : 8);
    KitTransform::CopyRect(&part, m_prepared, crop);
    const int nBits = part.nBitsPerPixel > 0 ? part.nBitsPerPixel : 24;
    if (m_strMaskName.IsEmpty()) {
        // The JPEG family is written as JPEG; anything else in its own format.
        static constexpr int kJpegFamily[] = {5, 10, 11, 21, 22, 23, 24, 82, 83, 98, 101};
        const bool bJpeg = std::find(std::begin(kJpegFamily), std::end(kJpegFamily), info.nFormat) != std::end(kJpegFamily);
        return save(targetPath, part, bJpeg ? int(ImageFileWriter::kFormatJpg) : info.nFormat, bJpeg ? 24 : nBits);
    }
    if (!ApplyFrameMaskForExport(&part, crop.size()))
        return 0;
    // A masked picture needs its transparency: it goes to a PNG of the target's name, or to the
    // first of name1.PNG, name2.PNG, ... that does not exist yet.
    const qsizetype dot = targetPath.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = qMax(targetPath.lastIndexOf(QLatin1Char('/')), targetPath.lastIndexOf(QLatin1Char('\\')));
    const QString stem = dot > slash ? targetPath.left(dot) : QString(targetPath);
    QString path = stem + QStringLiteral(".PNG");
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1%2.PNG").arg(stem).arg(n);
    const int result = save(path, part, ImageFileWriter::kFormatPng, 32);
    m_strFileName = path;
    return result;
}

CRect CLeadTool::PreparedCropRect() const
{
    return CropRectIn(m_prepared.image.size(), m_prepared.nViewPerspective,
                      m_pLoaded ? m_pLoaded->image.size() : QSize(), m_nPreparedAngle, m_fCropLeft, m_fCropTop,
                      m_fCropWidth, m_fCropHeight);
}

CRect CLeadTool::CropRectIn(QSize prepared, int nViewPerspective, QSize loaded, int nAngle, float fLeft, float fTop,
                            float fWidth, float fHeight)
{
    const qint64 w = qMax(0, prepared.width()), h = qMax(0, prepared.height());
    const double l = fLeft, cw = fWidth, ch = fHeight;
    double t = fTop;
    int a = nAngle % 360;
    if (nViewPerspective == KitBitmap::kBottomLeft) {
        a = -a;
        t = 1.0 - t - ch;
    }
    if (a == 0)
        return CRect(int(w * l), int(h * t), int(w * l) + int(w * cw), int(h * t) + int(h * ch));
    if (a < 0)
        a += 360;

    // The size W x H of the unturned picture inside the prepared one.
    int nSin = 0, nCos = 0;
    SinCosFixed(a % 90, &nSin, &nCos);
    if (a / 90 == 1 || a / 90 == 3)
        std::swap(nSin, nCos);
    const qint64 S = nSin, C = nCos;
    qint64 W = 0, H = 0;
    if (a % 90 == 45) {
        const double r = loaded.width() > 0 ? double(loaded.height()) / loaded.width() : 1.0;
        W = qint64(double(w) * 10000.0 / ((r + 1.0) * double(C)));
        H = qint64(r * double(W));
    } else {
        const qint64 d = C * C - S * S;
        if (d == 0)
            return CRect(0, 0, int(w), int(h));
        W = qAbs((C * w - S * h) * 10000 / d);
        H = qAbs((S * w - C * h) * 10000 / -d);
    }
    const qint64 x = (w - W) / 2 + qint64(double(W) * l);
    const qint64 y = (h - H) / 2 + qint64(double(H) * t);
    const CRect crop(int(x), int(y), int(x + qint64(double(W) * cw)), int(y + qint64(double(H) * ch)));
    POINT corners[4];
    RectToPoints(crop, corners);
    RotatePoints(corners, 4, CPoint(int(w / 2), int(h / 2)), a);
    CRect box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const POINT& p : corners) {
        box.left = qMin(box.left, p.x);
        box.top = qMin(box.top, p.y);
        box.right = qMax(box.right, p.x);
        box.bottom = qMax(box.bottom, p.y);
    }
    return box;
}

void CLeadTool::CopyToGdiplusBitmap(const KitBitmap& bitmap, Gdiplus::Bitmap* pTarget)
{
    if (!pTarget || bitmap.IsNull())
        return;
    Gdiplus::BitmapData data{};
    if (pTarget->LockBits(nullptr, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return;
    const QImage rows = bitmap.image.convertToFormat(QImage::Format_ARGB32);
    const int height = qMin(int(data.Height), rows.height());
    const size_t rowBytes = size_t(qMin(int(data.Width), rows.width())) * 4;
    auto* pScan0 = static_cast<uchar*>(data.Scan0);
    for (UINT y = 0; y < data.Height; ++y)
        std::memset(pScan0 + qint64(y) * data.Stride, 0, size_t(data.Width) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(pScan0 + qint64(y) * data.Stride, rows.constScanLine(y), rowBytes);
    pTarget->UnlockBits(&data);
}

bool CLeadTool::CacheExists() { return RasterCache().Exists(); }

int CLeadTool::CacheEntryCount() { return RasterCache().EntryCount(); }

int CLeadTool::InstanceCount() { return RasterCache().InstanceCount(); }

int CLeadTool::UseCountOf(const CLeadTool& source)
{
    return RasterCache().UseCount(SharedPictureEntry(source.m_bShare, source.m_pLoaded, source.m_bLighten));
}
