/*
 * Decodes a picture from a file or a block of bytes through Qt, keeps its frames in memory, and
 * answers size, format, frame and property queries from them. Both load paths end in LoadFrom,
 * which fills the frames, delays, loop count, format id and resolution; most queries then look at
 * the frame chosen by SelectActiveFrame. Failures are recorded as a status rather than thrown, so
 * a caller has to ask for the last status after constructing. GIF delays are taken a second time,
 * straight from the file's blocks.
 */
#include "framework/gdiplus/Image.h"

#include "framework/gdiplus/ImageCodecInfo.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>
#include <vector>

namespace Gdiplus {

namespace {

// Bounds on what one picture file may make us hold.
constexpr size_t kMaxFrames = 4096;
// A budget over all frames together, 268,435,456 pixels: at 1920 x 1080 the 129th frame still fits
// and the 130th ends the load.
constexpr qint64 kMaxTotalPixels = qint64(1) << 28;
// Largest GIF file whose frame delays are read from its blocks.
constexpr qint64 kMaxGifBytes = qint64(256) * 1024 * 1024;

// A null pointer becomes an empty string, which LoadFile and Save turn down as InvalidParameter.
QString fromWide(const WCHAR* s) { return s ? QString::fromUtf16(s) : QString(); }

// The delay of every image of a GIF file in hundredths of a second, as its graphic control
// extensions give them (0 for an image without one). Qt's reader reports a delay of 0 as
// 100 ms; the platform API reports what the file holds. Empty when the data is cut short.
std::vector<UINT> gifFrameDelays(const QByteArray& data)
{
    std::vector<UINT> delays;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    // The signature and the screen descriptor take 13 bytes; the blocks start there unless a
    // global colour table comes first.
    qsizetype at = 13;
    if (n < at || std::memcmp(p, "GIF", 3) != 0)
        return {};
    // The low three bits give the table size as a power of two. With a value of 7 the table has
    // 256 entries of 3 bytes, so 768 bytes are skipped.
    if (p[10] & 0x80)
        at += 3 * (qsizetype(1) << ((p[10] & 7) + 1));
    // Walks length-prefixed chunks up to the zero-length one that closes them. Returns false if
    // the data ends first, including when a chunk's length points past the end.
    auto skipSubBlocks = [&]() {
        while (at < n) {
            const int len = p[at++];
            if (len == 0)
                return true;
            at += len;
        }
        return false;
    };
    // A delay comes in an extension ahead of its image, so it is held here until that image is
    // reached and then cleared, which gives an image without an extension 0.
    UINT pending = 0;
    while (at < n) {
        const unsigned char tag = p[at++];
        if (tag == 0x3B)
            return delays;
        if (tag == 0x21) {
            if (at >= n)
                return {};
            const unsigned char label = p[at++];
            // The delay is little-endian, two bytes after the size byte: 0x0A 0x00 is 10, or 100
            // ms. The position is not moved here, because skipSubBlocks must start at the size
            // byte.
            if (label == 0xF9 && at + 5 <= n && p[at] >= 4)
                pending = UINT(p[at + 2]) | (UINT(p[at + 3]) << 8);
            if (!skipSubBlocks())
                return {};
        } else if (tag == 0x2C) {
            // The image descriptor is 9 bytes long, and its last byte says whether a local colour
            // table follows.
            if (at + 9 > n)
                return {};
            const unsigned char packed = p[at + 8];
            at += 9;
            if (packed & 0x80)
                at += 3 * (qsizetype(1) << ((packed & 7) + 1));
            at += 1; // LZW minimum code size
            // The table size comes from the file and may carry the position past the end, so it is
            // checked before the image data is walked.
            if (at > n || !skipSubBlocks())
                return {};
            delays.push_back(pending);
            pending = 0;
            if (delays.size() > kMaxFrames)
                return {};
        } else {
            // An unknown tag ends the walk but keeps the delays found so far; LoadFrom uses them
            // only if they cover every frame it decoded.
            return delays;
        }
    }
    return delays;
}

} // namespace

Image::Image() = default;

Image::Image(const WCHAR* filename, BOOL)
{
    // A constructor cannot return a status, so a failure shows up through GetLastStatus and
    // IsValid.
    if (!filename)
        SetStatus(InvalidParameter);
    else
        LoadFile(fromWide(filename));
}

Image::Image(const QString& filename) { LoadFile(filename); }

Image::~Image() = default;

// The result is a new object even when loading failed, and the caller owns it.
Image* Image::FromFile(const WCHAR* filename, BOOL useIcm) { return new Image(filename, useIcm); }
Image* Image::FromFile(const QString& filename) { return new Image(filename); }

// Remembers failures only: a later success does not wipe an earlier error. The field is mutable so
// that const queries can report too.
Status Image::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

// Reading the status also resets it to Ok, so a second call in a row no longer shows the error.
Status Image::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

PixelFormat Image::PixelFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32: return PixelFormat32bppARGB;
    case QImage::Format_ARGB32_Premultiplied: return PixelFormat32bppPARGB;
    case QImage::Format_RGB32: return PixelFormat32bppRGB;
    // The 24-bit platform format stores blue first in memory, which is Qt's BGR888 and not RGB888.
    case QImage::Format_BGR888: return PixelFormat24bppRGB;
    case QImage::Format_RGB16: return PixelFormat16bppRGB565;
    case QImage::Format_Indexed8: return PixelFormat8bppIndexed;
    case QImage::Format_Mono: return PixelFormat1bppIndexed;
    default: return PixelFormatUndefined;
    }
}

QImage::Format Image::QtFormatOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    case PixelFormat16bppRGB565: return QImage::Format_RGB16;
    case PixelFormat8bppIndexed: return QImage::Format_Indexed8;
    case PixelFormat1bppIndexed: return QImage::Format_Mono;
    default: return QImage::Format_Invalid;
    }
}

// Leaves exactly the formats PixelFormatOf can name, so a new format has to be added in both
// places and in QtFormatOf. Others are converted: 8-bit greyscale, for example, becomes RGB32
// because it has no alpha.
QImage Image::Normalized(const QImage& image)
{
    if (image.isNull())
        return image;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_BGR888:
    case QImage::Format_RGB16:
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
        return image;
    case QImage::Format_RGB888:
        return image.convertToFormat(QImage::Format_BGR888);
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

Status Image::LoadFile(const QString& filename)
{
    if (filename.isEmpty())
        return SetStatus(InvalidParameter);
    // A directory fails this test as well and is reported as FileNotFound.
    if (!QFileInfo(filename).isFile())
        return SetStatus(FileNotFound);
    QImageReader reader(filename);
    return LoadFrom(reader);
}

Status Image::LoadBytes(const QByteArray& bytes)
{
    // The reader pulls from this buffer during LoadFrom, and GIF data is read from it twice, so it
    // has to outlive that call.
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return SetStatus(GenericError);
    QImageReader reader(&buffer);
    return LoadFrom(reader);
}

Status Image::LoadFrom(QImageReader& reader)
{
    // Old frames go first, so a failed load leaves the image invalid instead of showing the
    // previous picture.
    m_frames.clear();
    m_delays.clear();
    m_active = 0;
    // Pixels stay as stored; an orientation tag in the file does not rotate them or swap width and
    // height.
    reader.setAutoTransform(false);
    // The content decides the format, so a file with the wrong extension still loads.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return SetStatus(UnknownImageFormat);
    const QByteArray format = reader.format();
    qint64 pixels = 0;
    bool delays = true;
    // Frames decoded before a read error or a limit are kept, so a damaged animation still loads
    // with its good leading frames. A format without animation support gives one frame.
    while (m_frames.size() < kMaxFrames) {
        QImage frame;
        if (!reader.read(&frame))
            break;
        pixels += qint64(frame.width()) * frame.height();
        if (pixels > kMaxTotalPixels)
            break;
        const int ms = reader.nextImageDelay();
        if (ms < 0)
            delays = false;
        // Rounds milliseconds to hundredths of a second: 44 becomes 4 and 45 becomes 5. A negative
        // delay is stored as 0 to keep one entry per frame, and the flag above later drops the
        // whole list.
        m_delays.push_back(UINT(std::max(0, ms) + 5) / 10);
        m_frames.push_back(Normalized(frame));
        if (!reader.supportsAnimation())
            break;
    }
    if (m_frames.empty())
        return SetStatus(reader.error() == QImageReader::InvalidDataError ? OutOfMemory : UnknownImageFormat);
    // A still picture has no delay property, except a GIF, which keeps it even with one frame.
    if (!delays || (m_frames.size() == 1 && format != "gif"))
        m_delays.clear();
    // Decoding has moved the device, so it must be rewound before the blocks are read. If the walk
    // finds fewer delays than there are frames, Qt's values stay; surplus ones are cut off.
    if (format == "gif" && reader.device() && reader.device()->size() <= kMaxGifBytes && reader.device()->seek(0)) {
        const std::vector<UINT> raw = gifFrameDelays(reader.device()->readAll());
        if (raw.size() >= m_frames.size())
            m_delays.assign(raw.begin(), raw.begin() + qsizetype(m_frames.size()));
    }
    const int loops = reader.loopCount();
    // A negative count is Qt's endless loop and is stored as 0. A single frame gets -1, which
    // hides the loop property.
    m_loopCount = m_frames.size() > 1 ? (loops < 0 ? 0 : loops) : -1;
    m_rawFormat = detail::RawFormatForQtFormat(format);
    const QImage& first = m_frames.front();
    // Converts dots per metre to dots per inch: 3780 gives about 96.01. A file without a
    // resolution leaves the current value alone.
    if (first.dotsPerMeterX() > 0)
        m_dpiX = REAL(first.dotsPerMeterX() * 0.0254);
    if (first.dotsPerMeterY() > 0)
        m_dpiY = REAL(first.dotsPerMeterY() * 0.0254);
    return Ok;
}

void Image::CopyFrom(const Image& other)
{
    m_frames.clear();
    // A deep copy gives the clone its own pixels right away instead of sharing Qt's buffer until
    // the first write.
    for (const QImage& f : other.m_frames)
        m_frames.push_back(f.copy());
    m_delays = other.m_delays;
    m_loopCount = other.m_loopCount;
    m_active = other.m_active;
    m_rawFormat = other.m_rawFormat;
    m_dpiX = other.m_dpiX;
    m_dpiY = other.m_dpiY;
}

Image* Image::Clone() const
{
    auto* img = new Image();
    img->CopyFrom(*this);
    return img;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams)
{
    if (!filename)
        return SetStatus(InvalidParameter);
    return Save(fromWide(filename), clsidEncoder, encoderParams);
}

Status Image::Save(const QString& filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams)
{
    if (filename.isEmpty() || !clsidEncoder || !IsValid())
        return SetStatus(InvalidParameter);
    const QByteArray format = detail::QtFormatForEncoder(*clsidEncoder);
    if (format.isEmpty())
        return SetStatus(FileNotFound);
    QImageWriter writer(filename, format);
    if (encoderParams) {
        for (UINT i = 0; i < encoderParams->Count; ++i) {
            const EncoderParameter& p = encoderParams->Parameter[i];
            // Only a quality given as a long is used; other parameters are skipped without an
            // error. The cap is applied before the cast to int, so a huge value becomes 100 and
            // not a negative number.
            if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Type == EncoderParameterValueTypeLong
                && p.Value)
                writer.setQuality(int(std::min<ULONG>(100, *static_cast<const ULONG*>(p.Value))));
        }
    }
    if (!writer.write(FrameImage()))
        return SetStatus(writer.error() == QImageWriter::DeviceError ? Win32Error : GenericError);
    return Ok;
}

ImageType Image::GetType() const { return IsValid() ? ImageTypeBitmap : ImageTypeUnknown; }

UINT Image::GetWidth() const { return IsValid() ? UINT(FrameImage().width()) : 0; }
UINT Image::GetHeight() const { return IsValid() ? UINT(FrameImage().height()) : 0; }

Status Image::GetPhysicalDimension(SizeF* size) const
{
    if (!size)
        return SetStatus(InvalidParameter);
    *size = SizeF(REAL(GetWidth()), REAL(GetHeight()));
    return Ok;
}

Status Image::GetBounds(RectF* srcRect, Unit* srcUnit) const
{
    if (!srcRect || !srcUnit)
        return SetStatus(InvalidParameter);
    *srcRect = RectF(0, 0, REAL(GetWidth()), REAL(GetHeight()));
    *srcUnit = UnitPixel;
    return Ok;
}

PixelFormat Image::GetPixelFormat() const
{
    return IsValid() ? PixelFormatOf(FrameImage().format()) : PixelFormatUndefined;
}

Status Image::GetRawFormat(GUID* format) const
{
    if (!format)
        return SetStatus(InvalidParameter);
    *format = m_rawFormat;
    return Ok;
}

UINT Image::GetFrameDimensionsCount() const { return IsValid() ? 1 : 0; }

Status Image::GetFrameDimensionsList(GUID* dimensionIDs, UINT count) const
{
    if (!dimensionIDs || count < 1 || !IsValid())
        return SetStatus(InvalidParameter);
    dimensionIDs[0] = m_rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimensionID) const
{
    if (!dimensionID || !IsValid()) {
        SetStatus(InvalidParameter);
        return 0;
    }
    const GUID own = m_rawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
    // A picture has one frame dimension, time for GIF and page for the rest; asking for the other
    // one is an error, not a count of 0.
    if (!(*dimensionID == own)) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return UINT(m_frames.size());
}

Status Image::SelectActiveFrame(const GUID* dimensionID, UINT frameIndex)
{
    if (GetFrameCount(dimensionID) == 0 || frameIndex >= m_frames.size())
        return SetStatus(InvalidParameter);
    m_active = frameIndex;
    return Ok;
}

// Must agree with GetPropertyIdList, which writes as many ids as are counted here.
UINT Image::GetPropertyCount() const { return UINT(m_delays.empty() ? 0 : 1) + UINT(m_loopCount >= 0 ? 1 : 0); }

Status Image::GetPropertyIdList(UINT numOfProperty, PROPID* list) const
{
    if (!list || numOfProperty != GetPropertyCount())
        return SetStatus(InvalidParameter);
    UINT i = 0;
    if (!m_delays.empty())
        list[i++] = PropertyTagFrameDelay;
    if (m_loopCount >= 0)
        list[i++] = PropertyTagLoopCount;
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID propId) const
{
    // The size covers the record plus its value: three frames need the record and three ULONGs.
    if (propId == PropertyTagFrameDelay && !m_delays.empty())
        return UINT(sizeof(PropertyItem) + m_delays.size() * sizeof(ULONG));
    if (propId == PropertyTagLoopCount && m_loopCount >= 0)
        return UINT(sizeof(PropertyItem) + sizeof(WORD));
    SetStatus(PropertyNotFound);
    return 0;
}

Status Image::GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) const
{
    if (!buffer)
        return SetStatus(InvalidParameter);
    const UINT need = GetPropertyItemSize(propId);
    if (need == 0)
        return SetStatus(PropertyNotFound);
    if (propSize < need)
        return SetStatus(InvalidParameter);
    // The value pointer refers into the caller's own buffer, so it goes stale if that buffer is
    // moved or freed.
    auto* value = reinterpret_cast<BYTE*>(buffer) + sizeof(PropertyItem);
    buffer->id = propId;
    buffer->value = value;
    if (propId == PropertyTagFrameDelay) {
        buffer->type = PropertyTagTypeLong;
        buffer->length = ULONG(m_delays.size() * sizeof(ULONG));
        for (size_t i = 0; i < m_delays.size(); ++i) {
            const ULONG v = m_delays[i];
            std::memcpy(value + i * sizeof(ULONG), &v, sizeof v);
        }
    } else {
        buffer->type = PropertyTagTypeShort;
        buffer->length = sizeof(WORD);
        const WORD v = WORD(m_loopCount);
        std::memcpy(value, &v, sizeof v);
    }
    return Ok;
}

const QImage& Image::FrameImage() const
{
    // Static, so the returned reference stays valid when there are no frames.
    static const QImage empty;
    return m_frames.empty() ? empty : m_frames[m_active];
}

QImage* Image::MutableFrame() { return m_frames.empty() ? nullptr : &m_frames[m_active]; }

} // namespace Gdiplus
