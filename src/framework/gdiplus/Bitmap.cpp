/*
 * Builds bitmaps from files, bytes, Qt images or raw pixels and gives access to single pixels and
 * locked rectangles. Pixels live as QImage frames in m_frames, and the methods here work on the
 * active frame. Rejected arguments are recorded through SetStatus, so the factories and Clone
 * return an object the caller owns even on failure, and its status must be checked. LockBits hands
 * out a buffer in the format asked, filled from the frame when reading, and UnlockBits writes it
 * back when writing. m_lock joins the two calls, and SetPixel refuses to write while it is set.
 */
#include "framework/gdiplus/Bitmap.h"

#include "framework/gdiplus/ImageCodecInfo.h"

#include <QColor>

#include <cmath>
#include <cstring>
#include <limits>

namespace Gdiplus {

namespace {

// Largest bitmap we make: 2^28 pixels and rows that fit an INT stride.
bool sizeOk(INT width, INT height)
{
    // The products are taken in 64 bits, since two large INTs would overflow before the
    // comparison. A bitmap of 16384 x 16384 is exactly 2^28 pixels and still passes.
    return width > 0 && height > 0 && qint64(width) * height <= (qint64(1) << 28)
        && qint64(width) * 4 <= std::numeric_limits<INT>::max();
}

// Makes a cleared image, or a null one when Qt cannot allocate it. QImage leaves new pixels
// uninitialised, so the fill gives transparent pixels in alpha formats and index 0, black in both
// tables set here, in indexed ones.
QImage blank(INT width, INT height, QImage::Format format)
{
    QImage img(width, height, format);
    if (img.isNull())
        return img;
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i)
            grey << qRgb(i, i, i);
        img.setColorTable(grey);
    } else if (format == QImage::Format_Mono) {
        img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    img.fill(0);
    return img;
}

// Row length in bytes, rounded up to a multiple of 4. Five pixels at 24 bits are 120 bits, (120 +
// 31) / 32 = 4 words, so 16 bytes.
INT strideFor(INT width, PixelFormat format) { return INT(((qint64(width) * GetPixelFormatSize(format) + 31) / 32) * 4); }

} // namespace

// An empty shell without frames, for the factories and Clone to fill.
Bitmap::Bitmap() = default;

Bitmap::Bitmap(const WCHAR* filename, BOOL useIcm) : Image()
{
    // A null name is only recorded in the status, because a constructor has no return value. The
    // colour management flag has no effect.
    if (!filename)
        SetStatus(InvalidParameter);
    else
        LoadFile(QString::fromUtf16(filename));
    (void)useIcm;
}

Bitmap::Bitmap(const QString& filename) : Image() { LoadFile(filename); }

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    const QImage::Format qf = QtFormatOf(format);
    // On either failure the bitmap is left without a frame, with the reason in its status.
    if (!sizeOk(width, height) || qf == QImage::Format_Invalid) {
        SetStatus(InvalidParameter);
        return;
    }
    QImage img = blank(width, height, qf);
    if (img.isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    m_frames.push_back(img);
    m_rawFormat = ImageFormatMemoryBMP;
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
{
    const QImage::Format qf = QtFormatOf(format);
    if (!sizeOk(width, height) || qf == QImage::Format_Invalid) {
        SetStatus(InvalidParameter);
        return;
    }
    m_rawFormat = ImageFormatMemoryBMP;
    if (!scan0) {
        QImage img = blank(width, height, qf);
        if (img.isNull())
            SetStatus(OutOfMemory);
        else
            m_frames.push_back(img);
        return;
    }
    const INT minStride = strideFor(width, format);
    // The sign of the stride is ignored here. Ten pixels at 24 bits need 30 bytes, so 32 and -32
    // pass, while 30 is refused as it is no multiple of 4.
    if (std::abs(qint64(stride)) < qint64(GetPixelFormatSize(format)) * width / 8 || (stride % 4) != 0) {
        SetStatus(InvalidParameter);
        return;
    }
    (void)minStride;
    if (stride > 0) {
        // This image wraps scan0 without copying, and pushing it shares the same pixels, which is
        // why the caller's memory must stay alive.
        QImage img(scan0, width, height, stride, qf);
        // A wrapped image starts without a colour table, so the 256 greys are borrowed from a
        // one-pixel blank image.
        if (qf == QImage::Format_Indexed8)
            img.setColorTable(blank(1, 1, qf).colorTable());
        m_frames.push_back(img);
        return;
    }
    // Bottom-up rows: copied, since the image cannot run backwards in memory.
    QImage img = blank(width, height, qf);
    if (img.isNull()) {
        SetStatus(OutOfMemory);
        return;
    }
    const qsizetype rowBytes = qsizetype(GetPixelFormatSize(format)) * width / 8;
    // scan0 addresses the top row and the negative stride steps back in memory: with a stride of
    // -16, row 2 is read 32 bytes before scan0.
    for (INT y = 0; y < height; ++y)
        std::memcpy(img.scanLine(y), scan0 + qptrdiff(y) * stride, size_t(rowBytes));
    m_frames.push_back(img);
}

Bitmap::Bitmap(const QImage& image)
{
    if (image.isNull()) {
        SetStatus(InvalidParameter);
        return;
    }
    // The copy detaches the pixels from the source, which may itself wrap memory owned by others.
    m_frames.push_back(Normalized(image).copy());
    m_rawFormat = ImageFormatMemoryBMP;
    // Dots per metre become dots per inch: 3780 * 0.0254 is about 96. An image without a
    // resolution leaves the default in place.
    if (image.dotsPerMeterX() > 0)
        m_dpiX = REAL(image.dotsPerMeterX() * 0.0254);
    if (image.dotsPerMeterY() > 0)
        m_dpiY = REAL(image.dotsPerMeterY() * 0.0254);
}

Bitmap::~Bitmap() = default;

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }
Bitmap* Bitmap::FromFile(const QString& filename) { return new Bitmap(filename); }

// The caller deletes the result. The outcome of decoding is not returned, so it has to be asked
// from the bitmap.
Bitmap* Bitmap::FromStream(const QByteArray& bytes)
{
    auto* b = new Bitmap();
    b->LoadBytes(bytes);
    return b;
}

Bitmap* Bitmap::FromFrames(const std::vector<QImage>& frames, const std::vector<UINT>& delays, int loopCount)
{
    auto* b = new Bitmap();
    for (const QImage& f : frames) {
        // One null frame rejects the whole animation, and the frames already added are dropped so
        // that no partial picture remains.
        if (f.isNull()) {
            b->m_frames.clear();
            b->SetStatus(InvalidParameter);
            return b;
        }
        b->m_frames.push_back(Normalized(f).copy());
    }
    if (b->m_frames.empty()) {
        b->SetStatus(InvalidParameter);
        return b;
    }
    b->m_delays = delays;
    // Brings the delays to one per frame: extra ones are cut and missing ones repeat the last.
    // Four frames with delays 10, 20 get 10, 20, 20, 20, and an empty list gives zeros.
    b->m_delays.resize(b->m_frames.size(), delays.empty() ? 0 : delays.back());
    // A negative count becomes 0, which means endless repetition.
    b->m_loopCount = std::max(0, loopCount);
    b->m_rawFormat = ImageFormatGIF;
    return b;
}

// A lock held on this bitmap is not carried over, so the clone can be locked at once.
Bitmap* Bitmap::Clone() const
{
    auto* b = new Bitmap();
    b->CopyFrom(*this);
    return b;
}

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const
{
    auto* b = new Bitmap();
    const QImage::Format qf = QtFormatOf(format);
    const QImage& src = FrameImage();
    // The rectangle must lie wholly inside the active frame and is not clipped to it. The edges
    // are summed in 64 bits so that a huge X plus Width cannot wrap and pass. src is read only
    // after IsValid has succeeded.
    if (!IsValid() || rect.Width <= 0 || rect.Height <= 0 || rect.X < 0 || rect.Y < 0
        || qint64(rect.X) + rect.Width > src.width() || qint64(rect.Y) + rect.Height > src.height()
        || qf == QImage::Format_Invalid) {
        b->SetStatus(InvalidParameter);
        return b;
    }
    QImage part = src.copy(rect.X, rect.Y, rect.Width, rect.Height);
    if (part.format() != qf)
        part = part.convertToFormat(qf);
    if (part.isNull()) {
        b->SetStatus(OutOfMemory);
        return b;
    }
    b->m_frames.push_back(part);
    // The result holds this one frame only, without delays or loop count, but keeps the
    // resolution.
    b->m_rawFormat = ImageFormatMemoryBMP;
    b->m_dpiX = m_dpiX;
    b->m_dpiY = m_dpiY;
    return b;
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
{
    return Clone(Rect(x, y, width, height), format);
}

Bitmap* Bitmap::Clone(const RectF& rect, PixelFormat format) const
{
    // NaN, infinity and anything beyond 1e9 are refused before rounding, because the values must
    // fit an INT. Position and size are then rounded separately, halves away from zero: X 2.5
    // becomes 3 and Width 10.4 becomes 10.
    if (!std::isfinite(rect.X) || !std::isfinite(rect.Y) || !std::isfinite(rect.Width) || !std::isfinite(rect.Height)
        || std::fabs(rect.X) > 1e9f || std::fabs(rect.Y) > 1e9f || std::fabs(rect.Width) > 1e9f
        || std::fabs(rect.Height) > 1e9f) {
        auto* b = new Bitmap();
        b->SetStatus(InvalidParameter);
        return b;
    }
    return Clone(Rect(INT(std::lround(rect.X)), INT(std::lround(rect.Y)), INT(std::lround(rect.Width)),
                      INT(std::lround(rect.Height))),
                 format);
}

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const
{
    return Clone(RectF(x, y, width, height), format);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || !IsValid())
        return SetStatus(InvalidParameter);
    // pixelColor undoes premultiplication, so the caller gets straight alpha whatever the frame's
    // format. Reading is allowed during a lock, but shows the frame and not changes still waiting
    // in the lock buffer.
    const QImage& img = FrameImage();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return SetStatus(InvalidParameter);
    *color = Color(ARGB(img.pixelColor(x, y).rgba()));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    QImage* img = MutableFrame();
    if (!img || img->isNull())
        return SetStatus(InvalidParameter);
    if (x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return SetStatus(InvalidParameter);
    // Indexed pixels hold table positions and not colours, so an arbitrary colour cannot be stored
    // in them.
    if (img->format() == QImage::Format_Indexed8 || img->format() == QImage::Format_Mono)
        return SetStatus(InvalidParameter);
    // A write lock would overwrite the pixel with its buffer at UnlockBits, so writing is refused
    // while any lock is held.
    if (m_lock)
        return SetStatus(WrongState);
    img->setPixelColor(x, y, QColor::fromRgba(color.GetValue()));
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(xdpi > 0) || !(ydpi > 0) || !std::isfinite(xdpi) || !std::isfinite(ydpi))
        return SetStatus(InvalidParameter);
    m_dpiX = xdpi;
    m_dpiY = ydpi;
    // The frame gets the same resolution in whole dots per metre: 96 / 0.0254 is 3779.5, stored as
    // 3780. Without a frame only the two members change, and the call still succeeds.
    if (QImage* img = MutableFrame()) {
        img->setDotsPerMeterX(int(std::lround(xdpi / 0.0254)));
        img->setDotsPerMeterY(int(std::lround(ydpi / 0.0254)));
    }
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data)
{
    if (!data || !IsValid())
        return SetStatus(InvalidParameter);
    if (m_lock)
        return SetStatus(WrongState);
    // At least one of read and write is needed, and unknown bits are refused.
    // ImageLockModeUserInputBuf alone is therefore invalid.
    if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0
        || (flags & ~UINT(ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf)) != 0)
        return SetStatus(InvalidParameter);
    const QImage& img = FrameImage();
    const Rect r = rect ? *rect : Rect(0, 0, img.width(), img.height());
    if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || qint64(r.X) + r.Width > img.width()
        || qint64(r.Y) + r.Height > img.height())
        return SetStatus(InvalidParameter);
    const QImage::Format qf = QtFormatOf(format);
    if (qf == QImage::Format_Invalid)
        return SetStatus(InvalidParameter);
    // Indexed data can only be handed out as the bitmap's own indices.
    const bool indexed = IsIndexedPixelFormat(format);
    if (indexed && qf != img.format())
        return SetStatus(InvalidParameter);

    // Built aside and moved into m_lock as the last step, so that a failure on the way leaves the
    // bitmap unlocked.
    auto lock = std::make_unique<Lock>();
    lock->rect = r;
    lock->flags = flags;
    lock->format = format;
    // Rounded up to whole bytes for formats below 8 bits: 10 pixels at 1 bit take 2 bytes.
    const qsizetype rowBytes = (qsizetype(GetPixelFormatSize(format)) * r.Width + 7) / 8;
    if (flags & ImageLockModeUserInputBuf) {
        // The caller's stride may be negative, as rows are addressed by y * stride, but its size
        // must hold a full row.
        if (!data->Scan0 || std::abs(qint64(data->Stride)) < rowBytes)
            return SetStatus(InvalidParameter);
        lock->scan0 = static_cast<BYTE*>(data->Scan0);
        lock->stride = data->Stride;
    } else {
        lock->stride = strideFor(r.Width, format);
        try {
            // The buffer starts as zeros. A write-only lock does not load the old pixels, so
            // whatever the caller leaves unwritten goes back as zero.
            lock->buffer.assign(size_t(lock->stride) * size_t(r.Height), 0);
        } catch (const std::bad_alloc&) {
            return SetStatus(OutOfMemory);
        }
        lock->scan0 = lock->buffer.data();
    }
    if (flags & ImageLockModeRead) {
        // Copying the rectangle first moves its left edge to the start of a row, so a 1-bit area
        // that begins inside a byte comes out aligned.
        QImage part = img.copy(r.X, r.Y, r.Width, r.Height);
        if (part.format() != qf)
            part = part.convertToFormat(qf);
        if (part.isNull())
            return SetStatus(OutOfMemory);
        for (INT y = 0; y < r.Height; ++y)
            std::memcpy(lock->scan0 + qptrdiff(y) * lock->stride, part.constScanLine(y), size_t(rowBytes));
    }
    data->Width = UINT(r.Width);
    data->Height = UINT(r.Height);
    data->Stride = lock->stride;
    data->PixelFormat = format;
    // Without a user buffer this points into memory owned by the lock, which is gone once
    // UnlockBits returns.
    data->Scan0 = lock->scan0;
    data->Reserved = flags;
    m_lock = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data)
{
    if (!data)
        return SetStatus(InvalidParameter);
    if (!m_lock)
        return SetStatus(WrongState);
    // Taking the lock out of m_lock ends it on every path below, even when writing back fails.
    // Rectangle, format and buffer come from the saved lock, and changes the caller made to data
    // are ignored.
    const std::unique_ptr<Lock> lock = std::move(m_lock);
    if (!(lock->flags & ImageLockModeWrite))
        return Ok;
    QImage* img = MutableFrame();
    const Rect& r = lock->rect;
    const QImage::Format qf = QtFormatOf(lock->format);
    const qsizetype rowBytes = (qsizetype(GetPixelFormatSize(lock->format)) * r.Width + 7) / 8;
    QImage part(r.Width, r.Height, qf);
    if (part.isNull())
        return SetStatus(OutOfMemory);
    // Indexed data was locked in the frame's own format, so its table gives the indices their
    // meaning.
    if (qf == QImage::Format_Indexed8 || qf == QImage::Format_Mono)
        part.setColorTable(img->colorTable());
    for (INT y = 0; y < r.Height; ++y)
        std::memcpy(part.scanLine(y), lock->scan0 + qptrdiff(y) * lock->stride, size_t(rowBytes));
    if (part.format() != img->format())
        part = part.convertToFormat(img->format());
    const qsizetype dstBytes = (qsizetype(img->depth()) * r.Width + 7) / 8;
    // With whole bytes per pixel each row is one block copy: at 24 bits and X = 5 it starts at
    // byte 15. At 1 bit the rectangle may begin or end inside a byte, so the indices are set one
    // by one to spare the neighbours.
    if (img->depth() % 8 == 0) {
        const qsizetype offset = qsizetype(img->depth() / 8) * r.X;
        for (INT y = 0; y < r.Height; ++y)
            std::memcpy(img->scanLine(r.Y + y) + offset, part.constScanLine(y), size_t(dstBytes));
    } else {
        for (INT y = 0; y < r.Height; ++y)
            for (INT x = 0; x < r.Width; ++x)
                img->setPixel(r.X + x, r.Y + y, uint(part.pixelIndex(x, y)));
    }
    return Ok;
}

// A deep copy, independent of this bitmap even when its frame wraps the caller's memory.
QImage Bitmap::ToQImage() const { return FrameImage().copy(); }

} // namespace Gdiplus
