#include "pictures/CLeadTool.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitImageProcessing.h"
#include "adapters/imaging/KitRegion.h"
#include "document/Geometry.h"
#include "framework/collections/CObList.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "pictures/CLeadQObj.h"

#include <cstring>
#include <mutex>
#include <utility>

IMPLEMENT_DYNAMIC(CLeadTool, CImage)

namespace {

// The cache: its entries (newest first) and the number of raster sources alive. The list exists
// exactly while a raster source does; both are guarded by s_cacheLock.
std::mutex s_cacheLock;
CObList* s_pCache = nullptr;
int s_nInstances = 0;

void CountUpLocked()
{
    if (!s_pCache)
        s_pCache = new CObList;
    ++s_nInstances;
}

// The entry holding pPicture loaded with the lighten flag, or null.
CLeadQObj* FindEntryLocked(const KitBitmap* pPicture, int bLighten, POSITION* pAt = nullptr)
{
    if (!s_pCache || !pPicture)
        return nullptr;
    for (POSITION pos = s_pCache->GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* pEntry = static_cast<CLeadQObj*>(s_pCache->GetNext(pos));
        if (&pEntry->m_picture == pPicture && pEntry->m_bLighten == bLighten) {
            if (pAt)
                *pAt = at;
            return pEntry;
        }
    }
    return nullptr;
}

void DeleteCacheLocked()
{
    if (!s_pCache)
        return;
    for (POSITION pos = s_pCache->GetHeadPosition(); pos;)
        delete static_cast<CLeadQObj*>(s_pCache->GetNext(pos));
    s_pCache->RemoveAll();
    delete s_pCache;
    s_pCache = nullptr;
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
    {
        std::lock_guard lock(s_cacheLock);
        CountUpLocked();
    }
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

    KitBitmap picture;
    m_nLoadError = ImageFileReader::LoadFile(path, &picture);
    if (m_nLoadError != ImageKitError::kSuccess)
        return;

    // A preview picture is kept to about kPreviewSide pixels on its longer side.
    if (bLimitSize) {
        const int w = picture.Width(), h = picture.Height();
        QSize size;
        if (w > kPreviewSide)
            size = QSize(kPreviewSide, qMax(1, int(qint64(h) * kPreviewSide / w)));
        else if (h > kPreviewSide)
            size = QSize(qMax(1, int(qint64(w) * kPreviewSide / h)), kPreviewSide);
        if (size.isValid())
            picture.image = picture.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // A lightened picture is loaded half-way towards white.
    if (m_bLighten)
        KitImageProcessing::ChangeBrightness(&picture, kLightenBrightness);

    // A picture with an alpha channel is visible (and clickable) only where it is not fully
    // transparent; a picture transparent all over gets no region at all.
    if ((picture.nBitsPerPixel == 16 || picture.nBitsPerPixel == 32) &&
        (upper.contains(QLatin1String(".TGA")) || upper.contains(QLatin1String(".PNG"))))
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
    auto* pEntry = new CLeadQObj;
    pEntry->m_strName = name;
    pEntry->m_picture = std::move(m_own);
    pEntry->m_bLighten = m_bLighten;
    pEntry->m_nUseCount = 1;
    m_own = KitBitmap();
    std::lock_guard lock(s_cacheLock);
    s_pCache->AddHead(pEntry);
    m_pLoaded = &pEntry->m_picture;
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
    m_fileInfo = other.m_fileInfo;
    m_nLoadError = other.m_nLoadError;

    std::lock_guard lock(s_cacheLock);
    CountUpLocked();
    if (!other.m_bLoaded || !other.m_pLoaded)
        return;
    CLeadQObj* pEntry = other.m_bShare ? FindEntryLocked(other.m_pLoaded, m_bLighten) : nullptr;
    if (pEntry) {
        ++pEntry->m_nUseCount;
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
    {
        std::lock_guard lock(s_cacheLock);
        CountUpLocked();
    }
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

void CLeadTool::ReleaseLoadedLocked()
{
    if (!m_pLoaded)
        return;
    POSITION at = nullptr;
    if (CLeadQObj* pEntry = m_bShare ? FindEntryLocked(m_pLoaded, m_bLighten, &at) : nullptr) {
        if (--pEntry->m_nUseCount <= 0) {
            s_pCache->RemoveAt(at);
            delete pEntry;
        }
    }
    m_own = KitBitmap();
    m_pLoaded = nullptr;
}

CLeadTool::~CLeadTool()
{
    if (m_bPreparedOwned)
        m_prepared = KitBitmap();
    std::lock_guard lock(s_cacheLock);
    --s_nInstances;
    if (s_nInstances == 0) {
        DeleteCacheLocked();
        m_own = KitBitmap();
        m_pLoaded = nullptr;
    } else {
        ReleaseLoadedLocked();
    }
}

void CLeadTool::SetBitmap(const KitBitmap& bitmap)
{
    if (m_bPreparedOwned)
        m_prepared = KitBitmap();
    {
        std::lock_guard lock(s_cacheLock);
        ReleaseLoadedLocked();
    }
    m_bShare = 0;
    m_own = bitmap;
    m_prepared = bitmap;
    m_bPreparedOwned = 1;
    m_pLoaded = &m_own;
}

void CLeadTool::Draw(CDC* pDC, const CRect& rect)
{
    const QImage& picture = m_prepared.image;
    if (!pDC || !m_bLoaded || picture.isNull() || rect.IsRectEmpty())
        return;
    CRect target(rect);
    target.NormalizeRect();
    if (!m_bStretch) {
        // Keep the picture's proportions, centred in the rectangle.
        const qint64 w = target.Width(), h = target.Height();
        qint64 fitW = w, fitH = h;
        if (w * picture.height() > h * picture.width())
            fitW = qMax<qint64>(1, h * picture.width() / picture.height());
        else
            fitH = qMax<qint64>(1, w * picture.height() / picture.width());
        target = CRect(int(target.left + (w - fitW) / 2), int(target.top + (h - fitH) / 2), 0, 0);
        target.right = target.left + int(fitW);
        target.bottom = target.top + int(fitH);
    }
    pDC->StretchImage(target.left, target.top, target.Width(), target.Height(), picture, 0, 0, picture.width(),
                      picture.height(), SRCCOPY);
}

void CLeadTool::DrawSmooth(CDC* pDC, const CRect& rect) { Draw(pDC, rect); }

void CLeadTool::SetSize(const CRect& rect)
{
    m_nTargetWidth = rect.Width();
    m_nTargetHeight = rect.Height();
}

BOOL CLeadTool::IsLoaded() const { return m_bLoaded; }

int CLeadTool::GetWidth() const
{
    if (m_bAnimated)
        return m_fileInfo.nWidth;
    return m_pLoaded ? m_pLoaded->Width() : 0;
}

int CLeadTool::GetHeight() const
{
    if (m_bAnimated)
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
    const QRegion visible = KitRegion::FromMask(KitRegion::ColourMask(mask, qRgb(0, 0, 0)));
    if (!visible.isEmpty())
        m_prepared.region = visible;
    m_bPreparedOwned = 1;
    return 1;
}

BOOL CLeadTool::HitTest(const CRect& rect, CPoint point) const
{
    if (!m_bLoaded || !m_pLoaded)
        return TRUE;
    if (m_prepared.region.isEmpty() && m_strMaskName.IsEmpty())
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
    const float fx = float(point.x - rect.left) / float(rect.right - rect.left);
    const float fy = float(point.y - rect.top) / float(rect.bottom - rect.top);
    if (!(fx > 0.f && fx <= 1.f && fy > 0.f && fy <= 1.f))
        return FALSE;
    // The right and bottom edges belong to the last column and row.
    const int column = qMin(int(float(GetWidth()) * fx), m_pLoaded->Width() - 1);
    int row = qMin(int(float(GetHeight()) * fy), m_pLoaded->Height() - 1);
    if (m_pLoaded->nViewPerspective == KitBitmap::kBottomLeft)
        row = m_pLoaded->Height() - 1 - row;
    return m_pLoaded->region.contains(QPoint(column, row));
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

bool CLeadTool::CacheExists()
{
    std::lock_guard lock(s_cacheLock);
    return s_pCache != nullptr;
}

int CLeadTool::CacheEntryCount()
{
    std::lock_guard lock(s_cacheLock);
    return s_pCache ? s_pCache->GetCount() : 0;
}

int CLeadTool::InstanceCount()
{
    std::lock_guard lock(s_cacheLock);
    return s_nInstances;
}

int CLeadTool::UseCountOf(const CLeadTool& source)
{
    std::lock_guard lock(s_cacheLock);
    const CLeadQObj* pEntry = source.m_bShare ? FindEntryLocked(source.m_pLoaded, source.m_bLighten) : nullptr;
    return pEntry ? pEntry->m_nUseCount : 0;
}
