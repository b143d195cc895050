// The picture object's animation: a GIF file's frames and delays, the frame renderers of the
// animation kinds, buffered playback in place, and the rest of its drawing (the empty photo
// frame's hint and a calendar box's grid).
#include "pictures/CDrawImage.h"

#include "document/CDtpDocument.h"
#include "document/CalendarGrid.h"
#include "document/Geometry.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/Matrix.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Largest GIF file read for playback.
constexpr qint64 kMaxGifFileSize = qint64(256) * 1024 * 1024;
// A frame whose due time is less than this many milliseconds away is advanced already.
constexpr UINT kFrameSlackMs = 30;
// Periods shorter than this leave the half and quarter periods at 0: such a record shows the
// picture at rest.
constexpr UINT kMinPeriodMs = 4;

// Values compared with m_effect.m_nKind. DrawAnimationKind refuses numbers outside kStill to
// kSeesaw, so a kind added past the end also has to move that range check.
enum AnimationKind {
    kStill = 0,
    kVerticalShift = 1,
    kHorizontalShift = 2,
    kRotation3D = 3,
    kPlanarRotation = 4,
    kZoom = 5,
    kBlink = 6,
    kFade = 7,
    kSeesaw = 8,
};

// Goes by the extension alone, in any letter case: "a.GIF" passes, while a path without a dot
// gives -1 and fails. The file's content is not looked at.
bool IsGifPath(const QString& path)
{
    const int dot = path.lastIndexOf(u'.');
    return dot >= 0 && path.mid(dot + 1).compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

// A GIF file opened as a picture with its frame count and delays; null when it cannot be read.
std::unique_ptr<Gdiplus::Bitmap> ReadGif(const QString& path, UINT* pnFrames, std::vector<UINT>* pDelays)
{
    *pnFrames = 0;
    pDelays->clear();
    QFile file(path);
    // The size is tested before reading, so an oversized file costs no memory.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxGifFileSize)
        return nullptr;
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::unique_ptr<Gdiplus::Bitmap> pBitmap(Gdiplus::Bitmap::FromStream(bytes));
    if (!pBitmap || !pBitmap->IsValid())
        return nullptr;
    // The count stays 0 when the dimensions cannot be listed, yet the bitmap is still returned.
    // Callers therefore have to test the count as well as the pointer.
    const UINT nDimensions = pBitmap->GetFrameDimensionsCount();
    if (nDimensions > 0) {
        std::vector<Gdiplus::GUID> dimensions(nDimensions);
        if (pBitmap->GetFrameDimensionsList(dimensions.data(), nDimensions) == Gdiplus::Ok)
            *pnFrames = pBitmap->GetFrameCount(&dimensions[0]);
    }
    const UINT nSize = pBitmap->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
    if (nSize >= sizeof(Gdiplus::PropertyItem)) {
        std::vector<BYTE> item(nSize);
        auto* pItem = reinterpret_cast<Gdiplus::PropertyItem*>(item.data());
        if (pBitmap->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, nSize, pItem) == Gdiplus::Ok) {
            // Takes the smaller of what the item claims and what fits in the buffer behind its
            // header. With 4-byte values, a claim of 40 bytes with only 12 present gives 3 delays,
            // so the loop never reads past the buffer.
            const size_t n = std::min<size_t>(pItem->length / sizeof(ULONG), (nSize - sizeof(Gdiplus::PropertyItem)) / sizeof(ULONG));
            const BYTE* pValue = static_cast<const BYTE*>(pItem->value);
            for (size_t i = 0; i < n; ++i) {
                ULONG v = 0;
                // Copied bytewise because the value pointer need not be aligned for a ULONG.
                std::memcpy(&v, pValue + i * sizeof(ULONG), sizeof v);
                pDelays->push_back(UINT(v));
            }
        }
    }
    return pBitmap;
}

// The file an animated source plays: the raster source keeps the path as it was given (its
// file name is upper-cased).
QString AnimationPath(const CImage* pSource)
{
    if (const auto* pLead = dynamic_cast<const CLeadTool*>(pSource))
        return pLead->GetLoadPath();
    return pSource ? QString(pSource->m_strFileName) : QString();
}

} // namespace

// ---- state ---------------------------------------------------------------------------------------

void CDrawImage::InitAnimationState()
{
    // The pointers are overwritten, not deleted, so this suits an object that owns neither yet;
    // FreeAnimationResources is the one that releases them.
    m_pGifBitmap = nullptr;
    m_gifDelays.clear();
    m_nGifFrameCount = 0;
    m_nGifFrame = 0;
    m_nGifFrameTime = 0;
    m_pFadeAttributes = nullptr;
}

// Nulling the pointers makes a second call harmless. The frame count and index are left as they
// were, so drawing has to test m_pGifBitmap before trusting them.
void CDrawImage::FreeAnimationResources()
{
    delete m_pGifBitmap;
    m_pGifBitmap = nullptr;
    m_gifDelays.clear();
    delete m_pFadeAttributes;
    m_pFadeAttributes = nullptr;
}

// TRUE means more than one frame, not merely a successful load: a GIF of one frame is kept and can
// be drawn, but returns FALSE. A path that is not a GIF leaves the current frames untouched.
BOOL CDrawImage::LoadGifFrames(const CString& path)
{
    if (!IsGifPath(path))
        return FALSE;
    // The old frames go before the new file is read, so a failed read leaves no bitmap and
    // DrawGifFrame then draws nothing.
    FreeAnimationResources();
    m_nGifFrameCount = 0;
    UINT nFrames = 0;
    std::vector<UINT> delays;
    std::unique_ptr<Gdiplus::Bitmap> pBitmap = ReadGif(path, &nFrames, &delays);
    if (!pBitmap)
        return FALSE;
    m_pGifBitmap = pBitmap.release();
    m_nGifFrameCount = nFrames;
    m_gifDelays = std::move(delays);
    return m_nGifFrameCount > 1;
}

int CDrawImage::GetGifDuration(const CString& path)
{
    // Read into a state of its own, so that asking the length of a picture that is playing
    // leaves its frame and bitmap alone.
    if (!IsGifPath(path))
        return 0;
    UINT nFrames = 0;
    std::vector<UINT> delays;
    if (!ReadGif(path, &nFrames, &delays) || nFrames == 0 || delays.empty())
        return 0;
    // GIF delays are in hundredths of a second: 10, 10 and 20 give 400 ms. The sum is 64-bit and
    // capped, so long delays cannot wrap the int result.
    qint64 ms = 0;
    for (size_t i = 0; i < std::min<size_t>(nFrames, delays.size()); ++i)
        ms += qint64(delays[i]) * 10;
    return int(std::min<qint64>(ms, INT_MAX));
}

// Sets the 5 by 5 colour matrix to identity (flat indices 0, 6, 12, 18 and 24 are 1). Attributes
// are created for the fade kind only, and stay null if the allocation fails.
void CDrawImage::ResetAnimationColours()
{
    std::fill(std::begin(m_fadeMatrix), std::end(m_fadeMatrix), 0.f);
    for (int i = 0; i < 5; ++i)
        m_fadeMatrix[i * 5 + i] = 1.f;
    delete m_pFadeAttributes;
    m_pFadeAttributes = nullptr;
    if (m_effect.m_nKind == kFade)
        m_pFadeAttributes = new (std::nothrow) Gdiplus::ImageAttributes();
}

void CDrawImage::RenderSourceForAnimation(CDC* pDC, int nWidth, int nHeight)
{
    if (m_pSource)
        m_pSource->RenderForAnimation(pDC, CRect(0, 0, nWidth, nHeight));
}

// Gives 0 unless the source's path names a readable GIF with frames and delays.
int CDrawImage::AnimationFileLength()
{
    return GetGifDuration(CString(AnimationPath(m_pSource)));
}

// ---- frames --------------------------------------------------------------------------------------

void CDrawImage::DrawFrame(CDC* pDC, UINT t)
{
    if (!m_pSource)
        return;
    if (IsAnimatedImage()) {
        // Time 0 starts a playback and is the only time the file is read here. The index is
        // rewound only for a GIF of several frames.
        if (t == 0 && LoadGifFrames(CString(AnimationPath(m_pSource)))) {
            m_nGifFrame = 0;
            m_nGifFrameTime = 0;
        }
        DrawGifFrame(pDC, t);
        return;
    }
    // Has to come before the first fade frame, since the attributes that frame uses are created
    // there.
    if (t == 0)
        ResetAnimationColours();
    if (!m_pSource->GetAnimationBitmap())
        return;
    DrawAnimationKind(pDC, t);
}

// Draws the current frame first and only then decides whether to move on, so a newly selected
// frame appears at the next call. One call advances by at most one frame.
void CDrawImage::DrawGifFrame(CDC* pDC, UINT t)
{
    if (!m_pGifBitmap || m_nGifFrameCount < 1)
        return;
    // A GIF of one frame loaded over a longer one keeps the index it had: it shows its frame.
    if (m_nGifFrame >= m_nGifFrameCount) {
        m_nGifFrame = 0;
        m_nGifFrameTime = t;
    }
    // Without a DC the timing below still runs, so the frame index keeps advancing.
    if (pDC) {
        Gdiplus::Graphics graphics(pDC);
        graphics.DrawImage(m_pGifBitmap, Gdiplus::Rect(m_position.left, m_position.top, m_position.Width(),
                                                      m_position.Height()));
    }
    // Without delays the frame shown stays.
    if (m_nGifFrame >= m_gifDelays.size())
        return;
    // A frame begun at 200 with delay 10 is due at 300. At t = 270 the sum 270 + 30 is not past
    // 300 and the frame stays; at 271 it advances.
    const qint64 due = qint64(m_nGifFrameTime) + qint64(m_gifDelays[m_nGifFrame]) * 10;
    if (qint64(t) + kFrameSlackMs <= due)
        return;
    m_nGifFrame = (m_nGifFrame + 1) % m_nGifFrameCount;
    m_pGifBitmap->SelectActiveFrame(&Gdiplus::FrameDimensionTime, m_nGifFrame);
    // The next delay counts from the actual time, not the due time, so a late call delays the
    // following frames instead of skipping some.
    m_nGifFrameTime = t;
}

// Lends box and nAngle to the object while the base class draws, then restores its own. The
// qualified call keeps CDrawImage's own Draw out of it.
void CDrawImage::DrawAnimatedBox(CDC* pDC, const CRect& box, int nAngle)
{
    if (!pDC)
        return;
    // A copy is needed because box may refer to m_position itself, as it does from DrawStillFrame.
    const CRect position = m_position;
    const int nOwnAngle = m_nAngle;
    m_position = box;
    m_nAngle = nAngle;
    CGraphObj::Draw(pDC, nullptr, 0);
    m_position = position;
    m_nAngle = nOwnAngle;
}

// Draws the source bitmap at the size of m_position, centred on (fX, fY). The steps are appended
// in the order rotate, scale, translate; moving the translation first would swing the picture
// around the page origin.
void CDrawImage::DrawAnimatedBitmap(CDC* pDC, float fRotation, float fScale, float fX, float fY, bool bFade)
{
    Gdiplus::Bitmap* pBitmap = m_pSource ? m_pSource->GetAnimationBitmap() : nullptr;
    if (!pDC || !pBitmap)
        return;
    const int w = m_position.Width(), h = m_position.Height();
    Gdiplus::Graphics graphics(pDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    Gdiplus::Matrix matrix;
    matrix.Rotate(fRotation, Gdiplus::MatrixOrderAppend);
    if (fScale != 1.f)
        matrix.Scale(fScale, fScale, Gdiplus::MatrixOrderAppend);
    matrix.Translate(fX, fY, Gdiplus::MatrixOrderAppend);
    graphics.SetTransform(&matrix);
    // Centred on the origin so that it turns and scales about its middle. A 100 by 60 picture gets
    // (-50, -30, 100, 60), and moving it to (200, 100) covers 150 to 250 across.
    const Gdiplus::Rect dest(-w / 2, -h / 2, w, h);
    if (bFade) {
        graphics.DrawImage(pBitmap, dest, 0, 0, INT(pBitmap->GetWidth()), INT(pBitmap->GetHeight()),
                           Gdiplus::UnitPixel, m_pFadeAttributes);
    } else {
        graphics.DrawImage(pBitmap, dest);
    }
}

// The picture at rest, also used for the visible half of a blink. The matrix takes the object's
// angle negated, as its rotation runs the other way.
void CDrawImage::DrawStillFrame(CDC* pDC)
{
    DrawAnimatedBox(pDC, m_position, m_nAngle);
    const CPoint c((m_position.left + m_position.right) / 2, (m_position.top + m_position.bottom) / 2);
    DrawAnimatedBitmap(pDC, float(-m_nAngle), 1.f, float(c.x), float(c.y), false);
}

// Draws one moment of the effect from t, in milliseconds since the start. Apart from the fade
// matrix it keeps nothing between calls, so the same t gives the same picture.
void CDrawImage::DrawAnimationKind(CDC* pDC, UINT t)
{
    const int nKind = m_effect.m_nKind;
    if (nKind < kStill || nKind > kSeesaw)
        return;
    const double seconds = double(m_effect.m_fSeconds) * 1000.0;
    // 2.5 seconds become 2500. Infinite, NaN, zero and negative values become 0 and so show the
    // picture at rest; the cap keeps the conversion to UINT in range.
    const UINT P = std::isfinite(seconds) && seconds > 0 ? UINT(std::min(seconds, double(UINT_MAX))) : 0;
    if (nKind == kStill || P < kMinPeriodMs) {
        DrawStillFrame(pDC);
        return;
    }
    // A repeat of -1 runs without end. With 3 repeats of 2000 ms the picture rests from t = 6000,
    // and 0 repeats rest at once.
    if (m_effect.m_nRepeat != -1 && t >= UINT(m_effect.m_nRepeat) * P) {
        DrawStillFrame(pDC);
        return;
    }
    const UINT m = t % P;
    const int A = m_nAngle;
    const CRect& r = m_position;
    const int w = r.Width(), h = r.Height();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (nKind) {
    case kVerticalShift:
    case kHorizontalShift: {
        const UINT H = P / 2;
        // The shift runs from 0 to 100 units and back, whatever the picture's size. With P = 1000,
        // s is 0.2, so m = 250 gives 50, m = 500 gives 100 and m = 750 gives 50 again.
        const float s = float(100.0 / H);
        const float d = m <= H ? float(m) * s : 100.f - float(m - H) * s;
        CRect box = r;
        if (nKind == kVerticalShift) {
            box.top -= int(d);
            box.bottom -= int(d);
        } else {
            box.left += int(d);
            box.right += int(d);
        }
        DrawAnimatedBox(pDC, box, A);
        if (nKind == kVerticalShift)
            DrawAnimatedBitmap(pDC, float(-A), 1.f, float(cx), float(cy) - d, false);
        else
            DrawAnimatedBitmap(pDC, float(-A), 1.f, float(cx) + d, float(cy), false);
        break;
    }
    // The box stands still while the bitmap is skewed into a parallelogram that seems to turn
    // about its vertical axis. Its top left corner runs along an ellipse as wide as the picture
    // and 50 high: over the upper arc in the first half, back along the lower arc in the second.
    case kRotation3D: {
        DrawAnimatedBox(pDC, r, A);
        const UINT HP = P / 2;
        const int hw = w / 2;
        const float s = float(double(w) / HP);
        int x = 0, dy = 0;
        // Height of the ellipse at xx, 25 at the middle and 0 at the ends. With an odd width xx
        // can pass the end (w = 201, hw = 100, xx = 201), making v negative, hence the test before
        // the root.
        auto edge = [&](int xx) {
            if (hw == 0)
                return 0;
            const double v = 625.0 * (1.0 - double(xx - hw) * double(xx - hw) / (double(hw) * hw));
            return std::isfinite(v) && v > 0 ? int(std::sqrt(v)) : 0;
        };
        if (m <= HP) {
            x = int(float(m) * s);
            dy = 25 - edge(x);
        } else {
            x = w - int(float(m - HP) * s);
            dy = 25 + edge(x);
        }
        Gdiplus::Bitmap* pBitmap = m_pSource->GetAnimationBitmap();
        if (!pDC || !pBitmap)
            break;
        // Lifted by 25 so that the ellipse's centre line lies on the picture's top edge. The
        // matrix turns about its own origin, so this corner is first turned about the picture's
        // centre.
        POINT origin{r.left, r.top - 25};
        RotatePoints(&origin, 1, RectCenter(r), A);
        Gdiplus::Graphics graphics(pDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        Gdiplus::Matrix matrix;
        matrix.Rotate(float(-A), Gdiplus::MatrixOrderAppend);
        matrix.Translate(float(origin.x), float(origin.y), Gdiplus::MatrixOrderAppend);
        graphics.SetTransform(&matrix);
        // Upper left, upper right and lower left corners. With w = 200, P = 2000 and m = 250, x is
        // 50 and dy is 25 - 21 = 4, giving (50, 4), (150, 46) and (50, h + 4). Past the middle x
        // exceeds hw and the picture appears mirrored.
        const Gdiplus::Point points[3] = {{x, dy}, {2 * hw - x, 50 - dy}, {x, h + dy}};
        graphics.DrawImage(pBitmap, points, 3);
        break;
    }
    case kPlanarRotation: {
        const float step = float(360.0 / P);
        // Works from t rather than m, as the remainder already wraps the turn. With P = 3600 a
        // millisecond is 0.1 degree, so t = 4500 gives 450 and a turn of 90.
        const int turn = int(UINT(float(step) * float(t)) % 360);
        DrawAnimatedBox(pDC, r, A - turn);
        DrawAnimatedBitmap(pDC, float(turn - A), 1.f, float(cx), float(cy), false);
        break;
    }
    case kZoom: {
        const float k = float(0.8 / P);
        // Shrinks from full size towards 0.2 and jumps back when the next period starts. With P =
        // 1000 and m = 500 the scale is about 0.6.
        const float S = float(1.0 - double(k) * m);
        const int bw = int(float(w) * S), bh = int(float(h) * S);
        CRect box(cx - bw / 2, cy - bh / 2, 0, 0);
        box.right = box.left + bw;
        box.bottom = box.top + bh;
        DrawAnimatedBox(pDC, box, A);
        DrawAnimatedBitmap(pDC, float(-A), S, float(cx), float(cy), false);
        break;
    }
    case kBlink:
        // Nothing is drawn in the second half, so the picture vanishes only if the caller has
        // restored the background.
        if (m <= P / 2)
            DrawStillFrame(pDC);
        break;
    case kFade: {
        const float f = float(0.8 / P);
        // Row 3, column 3 scales alpha, which rises from 0.2 towards 1 over the period: about 0.6
        // halfway. The rest of the matrix stays identity.
        m_fadeMatrix[3 * 5 + 3] = float(double(f) * m + 0.2);
        if (m_pFadeAttributes) {
            Gdiplus::ColorMatrix matrix;
            std::memcpy(matrix.m, m_fadeMatrix, sizeof matrix.m);
            m_pFadeAttributes->SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
        }
        DrawAnimatedBox(pDC, r, A);
        DrawAnimatedBitmap(pDC, float(-A), 1.f, float(cx), float(cy), true);
        break;
    }
    case kSeesaw: {
        // Tilts to 15 degrees, back through 0 to -15 and home, a quarter period each. With P =
        // 4000, m = 500 gives 7, since fractions of a degree are cut off, and m = 2500 gives -7.
        const UINT Q = P / 4, H = P / 2, Q3 = 3 * Q;
        const float s = float(15.0 / Q);
        int tilt = 0;
        if (m <= Q)
            tilt = int(float(m) * s);
        else if (m <= H)
            tilt = 15 - int(float(m - Q) * s);
        else if (m <= Q3)
            tilt = -int(float(m - H) * s);
        else
            tilt = int(float(m - Q3) * s) - 15;
        DrawAnimatedBox(pDC, r, A - tilt);
        DrawAnimatedBitmap(pDC, float(tilt - A), 1.f, float(cx), float(cy), false);
        break;
    }
    default:
        break;
    }
}

// ---- buffered playback ---------------------------------------------------------------------------

void CDrawImage::DrawBuffered(CDC* pDC, CDtpView*)
{
    // Comes before the early return, so the geometry is updated even when nothing is played.
    UpdateRotatedGeometry(m_position);
    if (!pDC || !IsAnimatedImage())
        return;
    // What lies under the played picture, kept in the page's coordinates so that the source
    // can put it back behind every frame.
    const CRect under = m_rotatedBounds;
    if (under.IsRectEmpty())
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, under.Width(), under.Height()))
        return;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    // Makes page coordinates address the copy directly: with under starting at (300, 200), page
    // point (310, 205) is bitmap pixel (10, 5).
    memDC.SetWindowOrg(under.left, under.top);
    memDC.BitBlt(under.left, under.top, under.Width(), under.Height(), pDC, under.left, under.top, SRCCOPY);
    m_pSource->PlayAnimation(pDC, under, &memDC, nullptr);
    // GDI cannot delete a bitmap that is still selected, and bitmap is destroyed before memDC.
    memDC.SelectObject(pOld);
}

// ---- the rest of drawing -------------------------------------------------------------------------

void CDrawImage::DrawInsertPhotoHint(CDC* pDC)
{
    if (!pDC)
        return;
    const QImage hint = BitmapResources::Lookup(kInsertPhotoBitmap);
    if (hint.isNull())
        return;
    // Compared in device pixels because the hint is not scaled; a frame too small for it on the
    // device shows none. Normalising matters because the mapping may flip an axis.
    CRect device(m_position);
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    if (device.Width() < hint.width() || device.Height() < hint.height())
        return;
    // Converted while the page mapping is still in force; the lines below replace it.
    CPoint c = m_ptCenter;
    pDC->LPtoDP(&c, 1);
    const int nSaved = pDC->SaveDC();
    // With this mode and zero origins a logical unit is one device pixel, so the hint keeps its
    // own size at every zoom.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CBitmap bitmap;
    bitmap.CreateFromImage(hint);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    // SRCPAINT combines by OR: black pixels of the hint leave the frame's surface as it is.
    pDC->BitBlt(c.x - hint.width() / 2, c.y - hint.height() / 2, hint.width(), hint.height(), &memDC, 0, 0, SRCPAINT);
    memDC.SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

void CDrawImage::DrawCalendarGrid(CDC* pDC)
{
    CRect r(m_position);
    // Gives the grid ordered edges even when m_position has left and right or top and bottom
    // swapped.
    r.NormalizeRect();
    CalendarGrid().DrawGrid(pDC, r);
}
