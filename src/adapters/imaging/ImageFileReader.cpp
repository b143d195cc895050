#include "adapters/imaging/ImageFileReader.h"

#include "adapters/imaging/EpsBoundingBox.h"
#include "adapters/imaging/GemImgRun.h"
#include "adapters/imaging/GhostscriptRun.h"
#include "adapters/imaging/MspReader.h"
#include "adapters/imaging/PsdRun.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickLibrary.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QFile>
#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

namespace {

using namespace MagickLib;

const char* DecoderName(int nFormat)
{
    switch (nFormat) {
    case ImageFileWriter::kFormatBmp:
        return "BMP";
    case ImageFileWriter::kFormatPng:
        return "PNG";
    case ImageFileWriter::kFormatJpg:
        return "JPEG";
    case ImageFileWriter::kFormatGif:
        return "GIF";
    case ImageFileWriter::kFormatTif:
        return "TIFF";
    case ImageFileWriter::kFormatTga:
        return "TGA";
    case ImageFileWriter::kFormatPcx:
        return "PCX";
    case ImageFileReader::kFormatCals:
        return "CALS";
    case ImageFileReader::kFormatMac:
        return "MAC";
    case ImageFileReader::kFormatPcd:
        return "PCD";
    case ImageFileReader::kFormatPict:
        return "PICT";
    case ImageFileReader::kFormatSun:
        return "SUN";
    case ImageFileReader::kFormatWpg:
        return "WPG";
    case ImageFileReader::kFormatEps:
        return "EPS";
    case ImageFileReader::kFormatPsd:
    case ImageFileReader::kFormatGem:
    case ImageFileReader::kFormatMsp:
        return "PNM";
    default:
        return nullptr;
    }
}

// A Targa file has no signature: its header must describe a picture this reader can hold.
bool LooksLikeTarga(const QByteArray& d)
{
    if (d.size() < 18)
        return false;
    const int idLength = uchar(d[0]);
    const int colourMapType = uchar(d[1]);
    const int imageType = uchar(d[2]);
    const int mapEntryBits = uchar(d[7]);
    const int width = uchar(d[12]) | (uchar(d[13]) << 8);
    const int height = uchar(d[14]) | (uchar(d[15]) << 8);
    const int bits = uchar(d[16]);
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool mapped = imageType == 1 || imageType == 9;
    if (!typeOk || colourMapType > 1 || (mapped && colourMapType != 1))
        return false;
    if (colourMapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 &&
        mapEntryBits != 32)
        return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    return width > 0 && height > 0 && 18 + idLength <= d.size();
}

quint32 Little(const QByteArray& d, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uchar(d[at + i]);
    return v;
}

quint32 Big(const QByteArray& d, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | uchar(d[at + i]);
    return v;
}

// A GEM raster has no signature: version 1 or 2, a header of 8 to 64 words that the file
// holds, a usual number of planes, a pattern of 1 to 8 bytes and a picture size.
bool LooksLikeGem(const QByteArray& d)
{
    if (d.size() < 18)
        return false;
    const quint32 version = Big(d, 0, 2), words = Big(d, 2, 2), planes = Big(d, 4, 2), pattern = Big(d, 6, 2);
    const bool bPlanes = planes == 1 || planes == 2 || planes == 3 || planes == 4 || planes == 8 || planes == 24;
    return (version == 1 || version == 2) && words >= 8 && words <= 64 && qsizetype(words) * 2 < d.size() && bPlanes
           && pattern >= 1 && pattern <= 8 && Big(d, 12, 2) > 0 && Big(d, 14, 2) > 0;
}

// The position of the first marker segment of a JPEG file for which found(marker) is true,
// walking its segments from the start; -1 when there is none or the segments break off.
template <class Found>
qsizetype FindJpegSegment(const QByteArray& d, Found found)
{
    qsizetype at = 2;
    while (at + 4 <= d.size()) {
        if (uchar(d[at]) != 0xff)
            return -1;
        const int marker = uchar(d[at + 1]);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (found(marker))
            return at;
        const qsizetype length = Big(d, at + 2, 2);
        if (length < 2)
            return -1;
        at += 2 + length;
    }
    return -1;
}

// The first JPEG frame header's size, when the file has one.
std::optional<QSize> JpegSize(const QByteArray& d)
{
    const qsizetype at = FindJpegSegment(d, [](int marker) {
        return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    });
    if (at < 0 || at + 9 > d.size())
        return std::nullopt;
    return QSize(int(Big(d, at + 7, 2)), int(Big(d, at + 5, 2)));
}

// Whether a JPEG file ends within its picture data, as a photo partly downloaded does: some
// data behind its first scan header and no end marker. One that ends within its headers has
// nothing to show, and one whose data stops short before its end marker is damaged.
bool JpegCutInItsData(const QByteArray& d)
{
    if (d.endsWith(QByteArray("\xff\xd9", 2)))
        return false;
    const qsizetype at = FindJpegSegment(d, [](int marker) { return marker == 0xda; });
    return at >= 0 && d.size() > at + 2 + qsizetype(Big(d, at + 2, 2));
}

// CALS: the "rpelcnt:" line of the text header, "width,height".
std::optional<QSize> CalsSize(const QByteArray& d)
{
    const qsizetype at = d.left(2048).indexOf("rpelcnt:");
    if (at < 0)
        return std::nullopt;
    const QList<QByteArray> parts = d.mid(at + 8, 24).trimmed().split(',');
    if (parts.size() < 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const qint64 w = parts[0].trimmed().toLongLong(&okW), h = parts[1].trimmed().left(8).trimmed().toLongLong(&okH);
    if (!okW || !okH)
        return QSize(0, 0);
    return QSize(int(qBound<qint64>(0, w, qint64(INT_MAX))), int(qBound<qint64>(0, h, qint64(INT_MAX))));
}

// EPS: the bounding box in points, drawn at one pixel a point; a picture without one is
// refused by the probe before.
std::optional<QSize> EpsSize(const QByteArray& d)
{
    const std::optional<QRectF> box = EpsBoundingBox::Find(d);
    return box ? std::optional<QSize>(EpsBoundingBox::PixelSize(*box)) : std::nullopt;
}

// The picture size written in the file's header, read by us before any decoder runs;
// nothing when the header does not say or is cut short (the decoder then reports it). A PCX
// header whose corners are the wrong way round gives a side of 0 or less.
std::optional<QSize> HeaderSize(const QByteArray& d, int nFormat)
{
    switch (nFormat) {
    case ImageFileWriter::kFormatPng:
        if (d.size() >= 24 && d.mid(12, 4) == "IHDR")
            return QSize(int(qMin<quint32>(Big(d, 16, 4), INT_MAX)), int(qMin<quint32>(Big(d, 20, 4), INT_MAX)));
        break;
    case ImageFileWriter::kFormatBmp:
        if (d.size() >= 26 && Little(d, 14, 4) == 12)
            return QSize(int(Little(d, 18, 2)), int(Little(d, 20, 2)));
        if (d.size() >= 26) {
            const qint64 width = qint32(Little(d, 18, 4));
            const qint64 height = qint32(Little(d, 22, 4));
            return QSize(int(qMin<qint64>(qAbs(width), INT_MAX)), int(qMin<qint64>(qAbs(height), INT_MAX)));
        }
        break;
    case ImageFileWriter::kFormatGif:
        if (d.size() >= 10)
            return QSize(int(Little(d, 6, 2)), int(Little(d, 8, 2)));
        break;
    case ImageFileWriter::kFormatPcx:
        if (d.size() >= 12)
            return QSize(int(Little(d, 8, 2)) - int(Little(d, 4, 2)) + 1, int(Little(d, 10, 2)) - int(Little(d, 6, 2)) + 1);
        break;
    case ImageFileWriter::kFormatTga:
        if (d.size() >= 16)
            return QSize(int(Little(d, 12, 2)), int(Little(d, 14, 2)));
        break;
    case ImageFileWriter::kFormatJpg:
        return JpegSize(d);
    case ImageFileReader::kFormatMac:
        return QSize(576, 720);
    case ImageFileReader::kFormatPcd:
        return QSize(768, 512);   // the base picture, the one read
    case ImageFileReader::kFormatSun:
        if (d.size() >= 12)
            return QSize(int(qMin<quint32>(Big(d, 4, 4), INT_MAX)), int(qMin<quint32>(Big(d, 8, 4), INT_MAX)));
        break;
    case ImageFileReader::kFormatPict:
        if (d.size() >= 522)
            return QSize(qint16(Big(d, 520, 2)) - qint16(Big(d, 516, 2)), qint16(Big(d, 518, 2)) - qint16(Big(d, 514, 2)));
        break;
    case ImageFileReader::kFormatCals:
        return CalsSize(d);
    case ImageFileReader::kFormatEps:
        return EpsSize(d);
    case ImageFileReader::kFormatPsd:
        if (d.size() >= 22)
            return QSize(int(qMin<quint32>(Big(d, 18, 4), INT_MAX)), int(qMin<quint32>(Big(d, 14, 4), INT_MAX)));
        break;
    case ImageFileReader::kFormatGem:
        return QSize(int(Big(d, 12, 2)), int(Big(d, 14, 2)));
    case ImageFileReader::kFormatMsp:
        return MspReader::Size(d);
    default:
        break;
    }
    return std::nullopt;
}

// PICT: the pixel depth of the first picture opcode. The decoder gives every PICT picture as
// direct colour, so the file says whether it is kept in a colour table (up to 8 bits per
// pixel) or as deep direct pixels. Nothing when the opcodes before it are not the usual ones.
std::optional<int> PictBits(const QByteArray& d)
{
    qsizetype at = 522;
    if (d.size() < at + 2)
        return std::nullopt;
    if (uchar(d[at]) == 0x11 && uchar(d[at + 1]) == 0x01)
        return 1;   // version 1 pictures are black and white
    for (int steps = 0; steps < 64 && at + 2 <= d.size(); ++steps) {
        const quint32 op = Big(d, at, 2);
        at += 2;
        switch (op) {
        case 0x0000:
        case 0x001E:
            break;
        case 0x0011:
        case 0x00A0:
            at += 2;
            break;
        case 0x0C00:
            at += 24;
            break;
        case 0x001A:
        case 0x001B:
        case 0x001F:
            at += 6;
            break;
        case 0x0001: // a region: its size counts itself
            if (at + 2 > d.size() || Big(d, at, 2) < 2)
                return std::nullopt;
            at += Big(d, at, 2);
            break;
        case 0x00A1:
            if (at + 4 > d.size())
                return std::nullopt;
            at += 4 + Big(d, at + 2, 2);
            break;
        case 0x0090:
        case 0x0091:
        case 0x0098:
        case 0x0099:
            if (at + 2 > d.size())
                return std::nullopt;
            if (!(Big(d, at, 2) & 0x8000))
                return 1;   // a bitmap, not a pixel map
            if (at + 30 > d.size())
                return std::nullopt;
            return int(Big(d, at + 28, 2));
        case 0x009A:
        case 0x009B:
            return 24;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The library's functions; only called once Probe has found the library started.
const MagickLibrary& Lib()
{
    return *MagickLibrary::Get();
}

struct ImageListDeleter {
    void operator()(Image* p) const { Lib().destroyImageList(p); }
};
using ImageList = std::unique_ptr<Image, ImageListDeleter>;

struct ImageInfoDeleter {
    void operator()(ImageInfo* p) const { Lib().destroyImageInfo(p); }
};

// An exception record that frees itself.
class Exception {
public:
    Exception() { Lib().getExceptionInfo(&m_info); }
    ~Exception() { Lib().destroyExceptionInfo(&m_info); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;
    ExceptionInfo* get() { return &m_info; }
    ExceptionType Severity() const { return m_info.severity; }
    QByteArray Text() const
    {
        QByteArray text = m_info.reason ? QByteArray(m_info.reason) : QByteArray();
        if (m_info.description)
            text += ' ' + QByteArray(m_info.description);
        return text.toLower();
    }

private:
    ExceptionInfo m_info;
};

// The kit's code for what the decoder reported; 0 when the report does not stop the read.
int CodeOf(const Exception& exception)
{
    const ExceptionType severity = exception.Severity();
    if (severity == UndefinedException)
        return 0;
    const QByteArray text = exception.Text();
    const bool endedEarly = text.contains("end of file") || text.contains("eof") ||
                            text.contains("premature") || text.contains("truncat") ||
                            text.contains("insufficient") || text.contains("unexpected end") ||
                            text.contains("not enough");
    switch (severity) {
    case CorruptImageWarning:
    case CorruptImageError:
    case CorruptImageFatalError:
        return endedEarly ? ImageKitError::kPrematureEndOfFile : ImageKitError::kFileFormat;
    case ResourceLimitError:
    case ResourceLimitFatalError:
    case ResourceLimitWarning:
        return text.contains("width") || text.contains("height") || text.contains("pixel")
                   ? ImageKitError::kInvalidSize
                   : ImageKitError::kNoMemory;
    case MissingDelegateError:
    case MissingDelegateFatalError:
        return ImageKitError::kFormatNotSupported;
    case CoderError:
    case CoderFatalError:
        if (endedEarly)
            return ImageKitError::kPrematureEndOfFile;
        return text.contains("compression") ? ImageKitError::kUnknownCompression : ImageKitError::kFileFormat;
    case BlobError:
    case FileOpenError:
        return endedEarly ? ImageKitError::kPrematureEndOfFile : ImageKitError::kFileRead;
    default:
        break;
    }
    if (severity < ErrorException)
        return 0;
    return endedEarly ? ImageKitError::kPrematureEndOfFile : ImageKitError::kFileFormat;
}

int BitsPerPixel(const Image* frame, int nFormat)
{
    if (nFormat == ImageFileWriter::kFormatGif)
        return frame->colors > 0 && frame->colors <= 2 ? 1 : frame->colors > 0 && frame->colors <= 16 ? 4 : 8;
    if (frame->storage_class == PseudoClass && frame->colors > 0) {
        if (frame->colors <= 2)
            return 1;
        if (frame->colors <= 16)
            return 4;
        if (frame->colors <= 256)
            return 8;
    }
    if (frame->colorspace == GRAYColorspace && !frame->matte)
        return 8;
    return frame->matte ? 32 : 24;
}

// The pages of a classic TIFF file counted along its directory chain, up to limit + 1 (a chain
// that loops or leaves the file ends the count); null for data that is no classic TIFF.
std::optional<int> TiffPageCount(const QByteArray& d, int limit)
{
    if (d.size() < 8 || (d.left(4) != QByteArrayLiteral("II*\0") && d.left(4) != QByteArrayLiteral("MM\0*")))
        return std::nullopt;
    const bool little = d[0] == 'I';
    auto number = [&d, little](qint64 at, int size) -> quint32 {
        return little ? Little(d, at, size) : Big(d, at, size);
    };
    std::set<quint32> seen;
    int pages = 0;
    for (quint32 at = number(4, 4); at != 0 && qint64(at) + 2 <= d.size() && pages <= limit; ++pages) {
        if (!seen.insert(at).second)
            break;
        const qint64 next = qint64(at) + 2 + 12 * qint64(number(at, 2));
        if (next + 4 > d.size()) {
            ++pages;
            break;
        }
        at = number(next, 4);
    }
    return pages;
}

// The formats decoded into a portable pixmap first, by a converter of their own.
bool IsConverted(int nFormat)
{
    return nFormat == ImageFileReader::kFormatEps || nFormat == ImageFileReader::kFormatPsd
           || nFormat == ImageFileReader::kFormatGem || nFormat == ImageFileReader::kFormatMsp;
}

int Convert(int nFormat, const QByteArray& input, QByteArray* pPixmap)
{
    switch (nFormat) {
    case ImageFileReader::kFormatEps: {
        const std::optional<QRectF> box = EpsBoundingBox::Find(input);
        return box ? GhostscriptRun::Render(input, *box, pPixmap) : ImageKitError::kFileFormat;
    }
    case ImageFileReader::kFormatPsd:
        return PsdRun::Render(input, pPixmap);
    case ImageFileReader::kFormatGem:
        return GemImgRun::Render(input, pPixmap);
    default:
        return MspReader::ToBitmap(input, pPixmap);
    }
}

// Probes (ping) or decodes data as the format nFormat; null with the kit's code in *pCode on
// failure.
ImageList Decode(const QByteArray& input, int nFormat, bool bPing, bool bFirstOnly, int* pCode,
                 QSize sizeHint = QSize())
{
    std::unique_ptr<ImageInfo, ImageInfoDeleter> info(Lib().cloneImageInfo(nullptr));
    if (!info) {
        *pCode = ImageKitError::kNoMemory;
        return nullptr;
    }
    const char* name = DecoderName(nFormat);
    QByteArray data = input;
    if (IsConverted(nFormat)) {
        // Converters outside the library run in a process of our own, where the limits can
        // stop them; the probe's pixmap is kept for the decoding that follows it, and a refusal
        // for as long as the same picture is asked for again, so that neither runs it twice.
        thread_local QByteArray t_lastInput, t_lastPage;
        thread_local int t_lastCode = ImageKitError::kSuccess;
        if (input != t_lastInput || (t_lastCode == ImageKitError::kSuccess && t_lastPage.isEmpty())) {
            t_lastInput.clear();
            t_lastPage.clear();
            t_lastCode = Convert(nFormat, input, &t_lastPage);
            t_lastInput = input;
        }
        if (t_lastCode != ImageKitError::kSuccess) {
            *pCode = t_lastCode;
            return nullptr;
        }
        data = t_lastPage;
        if (!bPing) {
            t_lastInput.clear();
            t_lastPage.clear();
        }
        name = "PNM";
    }
    std::snprintf(info->magick, sizeof info->magick, "%s", name);
    std::snprintf(info->filename, sizeof info->filename, "%s:", name);
    info->affirm = MagickTrue;
    // The JPEG coder takes a size as the least it must give, and lets the decoder reduce the
    // picture while decoding to the smallest of its scales that still covers it.
    if (!bPing && nFormat == ImageFileWriter::kFormatJpg && !sizeHint.isEmpty()) {
        char size[64];
        std::snprintf(size, sizeof size, "%dx%d", sizeHint.width(), sizeHint.height());
        Lib().cloneString(&info->size, size);
    }
    // The coders stop after the frames asked for: one, or one past the frame limit, so that a
    // file of countless tiny frames is never listed whole just to be refused. A TIFF file's pages
    // are counted from its directories beforehand (its coder reads a damaged file differently
    // when told where to stop).
    if (bFirstOnly || nFormat != ImageFileWriter::kFormatTif) {
        info->subimage = 0;
        info->subrange = bFirstOnly ? 1 : MagickRuntime::kMaxFrames + 1;
    }
    Exception exception;
    MagickRuntime::Deadline deadline;
    ImageList list(bPing ? Lib().pingBlob(info.get(), data.constData(), size_t(data.size()), exception.get())
                         : Lib().blobToImage(info.get(), data.constData(), size_t(data.size()), exception.get()));
    int code = CodeOf(exception);
    // A JPEG file that ends early (a photo partly downloaded) decodes as far as its data goes,
    // the rest grey, with a warning only: what decoded is the picture. One that ends before any
    // of its picture data stops the decoder with an error; cut right behind its headers, or
    // with garbage behind them up to its end marker, it gives the same warning with nothing of
    // the picture decoded, and is refused.
    if (code == ImageKitError::kPrematureEndOfFile && list && !bPing && nFormat == ImageFileWriter::kFormatJpg &&
        exception.Severity() < ErrorException && JpegCutInItsData(data))
        code = 0;
    if (code == 0 && deadline.Expired())
        code = ImageKitError::kFileFormat;
    if (code == 0 && !list)
        code = ImageKitError::kFileFormat;
    if (code != 0) {
        *pCode = code;
        return nullptr;
    }
    *pCode = ImageKitError::kSuccess;
    return list;
}

// Checks the probed frames against the limits: their number, their sides, their pixels and
// the bytes they take together, each frame's bookkeeping included.
int CheckLimits(const Image* list)
{
    qint64 totalPixels = 0;
    qint64 totalBytes = 0;
    int frames = 0;
    for (const Image* frame = list; frame; frame = frame->next) {
        if (++frames > MagickRuntime::kMaxFrames)
            return ImageKitError::kNoMemory;
        if (frame->columns == 0 || frame->rows == 0 || frame->columns > ulong(MagickRuntime::kMaxSide) ||
            frame->rows > ulong(MagickRuntime::kMaxSide))
            return ImageKitError::kInvalidSize;
        totalPixels += qint64(frame->columns) * qint64(frame->rows);
        if (totalPixels > MagickRuntime::kMaxPixels)
            return frames == 1 ? ImageKitError::kInvalidSize : ImageKitError::kNoMemory;
        totalBytes += MagickRuntime::kFrameOverhead + qint64(frame->columns) * qint64(frame->rows) * 4;
        if (totalBytes > MagickRuntime::kMaxFrameBytes)
            return ImageKitError::kNoMemory;
    }
    return ImageKitError::kSuccess;
}

// Probes data: its format and its probed frame list, checked against the limits.
int Probe(const QByteArray& data, int* pFormat, ImageList* pList)
{
    if (!MagickRuntime::Start())
        return ImageKitError::kFormatNotSupported;
    if (data.isEmpty())
        return ImageKitError::kFileFormat;
    if (data.size() > MagickRuntime::kMaxBytes)
        return ImageKitError::kNoMemory;
    *pFormat = ImageFileReader::SniffFormat(data);
    if (*pFormat == 0)
        return ImageKitError::kUnknownImageType;
    // An EPS picture is drawn on a page of its bounding box, which it must give.
    if (*pFormat == ImageFileReader::kFormatEps && !EpsBoundingBox::Find(data))
        return ImageKitError::kFileFormat;
    const std::optional<QSize> declared = HeaderSize(data, *pFormat);
    if (declared && (declared->width() <= 0 || declared->height() <= 0 || declared->width() > MagickRuntime::kMaxSide ||
                     declared->height() > MagickRuntime::kMaxSide ||
                     qint64(declared->width()) * declared->height() > MagickRuntime::kMaxPixels))
        return ImageKitError::kInvalidSize;
    if (*pFormat == ImageFileWriter::kFormatTif) {
        const std::optional<int> pages = TiffPageCount(data, MagickRuntime::kMaxFrames);
        if (pages && *pages > MagickRuntime::kMaxFrames)
            return ImageKitError::kNoMemory;
    }
    int code = 0;
    *pList = Decode(data, *pFormat, true, false, &code);
    if (!*pList)
        return code;
    return CheckLimits(pList->get());
}

KitBitmap ToBitmap(const Image* frame, int nFormat, int* pCode)
{
    KitBitmap bitmap;
    QImage image(int(frame->columns), int(frame->rows), QImage::Format_ARGB32);
    if (image.isNull()) {
        *pCode = ImageKitError::kNoMemory;
        return bitmap;
    }
    // QImage's ARGB32 is one native 32-bit word per pixel.
    const char* map = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB";
    Exception exception;
    static_assert(sizeof(QRgb) == 4);
    if (Lib().dispatchImage(frame, 0, 0, frame->columns, frame->rows, map, CharPixel, image.bits(), exception.get()) !=
        MagickPass) {
        const int code = CodeOf(exception);
        *pCode = code ? code : ImageKitError::kFileFormat;
        return bitmap;
    }
    bitmap.bAlpha = frame->matte != MagickFalse;
    bitmap.image = bitmap.bAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
    bitmap.nBitsPerPixel = BitsPerPixel(frame, nFormat);
    bitmap.frameOffset = QPoint(int(frame->page.x), int(frame->page.y));
    bitmap.nDelayMs = int(qMin<qint64>(qint64(frame->delay) * 10, 1000000));
    *pCode = ImageKitError::kSuccess;
    return bitmap;
}

int LoadList(const QByteArray& data, QList<KitBitmap>* pFrames, bool bFirstOnly, QSize sizeHint = QSize())
{
    if (!pFrames)
        return ImageKitError::kInvalidParameter;
    pFrames->clear();
    int nFormat = 0;
    ImageList probed;
    int code = Probe(data, &nFormat, &probed);
    if (code != ImageKitError::kSuccess)
        return code;
    probed.reset();
    ImageList list = Decode(data, nFormat, false, bFirstOnly, &code, sizeHint);
    if (!list)
        return code;
    // The decoder may find more than the probe did; the limits hold for what it found.
    code = CheckLimits(list.get());
    if (code != ImageKitError::kSuccess)
        return code;
    QList<KitBitmap> frames;
    for (const Image* frame = list.get(); frame; frame = frame->next) {
        KitBitmap bitmap = ToBitmap(frame, nFormat, &code);
        if (code != ImageKitError::kSuccess)
            return code;
        frames.append(std::move(bitmap));
        if (bFirstOnly)
            break;
    }
    *pFrames = std::move(frames);
    return ImageKitError::kSuccess;
}

// The bytes of a file from nOffset, nLength of them or up to its end.
int ReadStretch(const QString& path, qint64 nOffset, qint64 nLength, QByteArray* pData)
{
    if (path.isEmpty())
        return ImageKitError::kInvalidFileName;
    if (nOffset < 0 || (nLength < 0 && nLength != ImageFileReader::kToEnd))
        return ImageKitError::kInvalidParameter;
    const QFileInfo fileInfo(path);
    if (!fileInfo.exists())
        return ImageKitError::kFileNotFound;
    if (!fileInfo.isFile())
        return ImageKitError::kFileOpen;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageKitError::kFileOpen;
    const qint64 size = file.size();
    if (nOffset > size)
        return ImageKitError::kFileSeek;
    const qint64 available = size - nOffset;
    const qint64 wanted = nLength == ImageFileReader::kToEnd ? available : nLength;
    if (wanted > available)
        return ImageKitError::kPrematureEndOfFile;
    if (wanted > MagickRuntime::kMaxBytes)
        return ImageKitError::kNoMemory;
    if (!file.seek(nOffset))
        return ImageKitError::kFileSeek;
    *pData = file.read(wanted);
    if (pData->size() != wanted)
        return ImageKitError::kFileRead;
    return ImageKitError::kSuccess;
}

} // namespace

int ImageFileReader::SniffFormat(const QByteArray& d)
{
    if (d.startsWith("BM") && d.size() >= 26)
        return ImageFileWriter::kFormatBmp;
    if (d.startsWith("\x89PNG\r\n\x1a\n"))
        return ImageFileWriter::kFormatPng;
    if (d.startsWith("\xff\xd8\xff"))
        return ImageFileWriter::kFormatJpg;
    if (d.startsWith("GIF87a") || d.startsWith("GIF89a"))
        return ImageFileWriter::kFormatGif;
    if (d.startsWith(QByteArray("II*\0", 4)) || d.startsWith(QByteArray("MM\0*", 4)))
        return ImageFileWriter::kFormatTif;
    if (d.size() >= 128 && uchar(d[0]) == 0x0a && uchar(d[1]) <= 5 && uchar(d[2]) <= 1 &&
        (uchar(d[3]) == 1 || uchar(d[3]) == 2 || uchar(d[3]) == 4 || uchar(d[3]) == 8))
        return ImageFileWriter::kFormatPcx;
    if (d.startsWith("\x59\xa6\x6a\x95"))
        return kFormatSun;
    if (d.startsWith("\xffWPC"))
        return kFormatWpg;
    if (d.startsWith("%!PS") || d.startsWith("\xc5\xd0\xd3\xc6"))
        return kFormatEps;
    if (d.size() >= 26 && d.startsWith("8BPS") && Big(d, 4, 2) == 1)
        return kFormatPsd;
    if (MspReader::Sniff(d))
        return kFormatMsp;
    if (d.startsWith("srcdocid:") || d.startsWith("rorient:") || d.startsWith("rtype:") || d.startsWith("version: MIL"))
        return kFormatCals;
    if (d.size() >= 2056 && d.mid(2048, 7) == "PCD_IPI")
        return kFormatPcd;
    if (d.size() >= 530 && ((Big(d, 522, 2) == 0x0011 && Big(d, 524, 2) == 0x02FF) ||
                            (uchar(d[522]) == 0x11 && uchar(d[523]) == 0x01)))
        return kFormatPict;
    if (LooksLikeGem(d))
        return kFormatGem;
    if (LooksLikeTarga(d))
        return ImageFileWriter::kFormatTga;
    // MacPaint has no signature: the version 2 or 3 of its later writers before the 512-byte
    // header's patterns, and at least the header and one packed row. (Version 0 files are not
    // told from a run of zero bytes.)
    if (d.size() >= 512 + 2 && (Big(d, 0, 4) == 2 || Big(d, 0, 4) == 3))
        return kFormatMac;
    return 0;
}

int ImageFileReader::GetMemoryInfo(const QByteArray& data, KitFileInfo* pInfo)
{
    if (!pInfo)
        return ImageKitError::kInvalidParameter;
    int nFormat = 0;
    ImageList list;
    const int code = Probe(data, &nFormat, &list);
    if (code != ImageKitError::kSuccess)
        return code;
    KitFileInfo info;
    info.nFormat = nFormat;
    info.nWidth = int(list->columns);
    info.nHeight = int(list->rows);
    info.nBitsPerPixel = nFormat == kFormatPict ? PictBits(data).value_or(24) : BitsPerPixel(list.get(), nFormat);
    info.nFrameCount = 0;
    for (const Image* frame = list.get(); frame; frame = frame->next)
        ++info.nFrameCount;
    *pInfo = info;
    return ImageKitError::kSuccess;
}

int ImageFileReader::GetFileInfo(const QString& path, KitFileInfo* pInfo, qint64 nOffset, qint64 nLength)
{
    if (!pInfo)
        return ImageKitError::kInvalidParameter;
    QByteArray data;
    const int code = ReadStretch(path, nOffset, nLength, &data);
    return code == ImageKitError::kSuccess ? GetMemoryInfo(data, pInfo) : code;
}

int ImageFileReader::LoadMemoryList(const QByteArray& data, QList<KitBitmap>* pFrames)
{
    return LoadList(data, pFrames, false);
}

int ImageFileReader::LoadMemory(const QByteArray& data, KitBitmap* pBitmap, QSize sizeHint)
{
    if (!pBitmap)
        return ImageKitError::kInvalidParameter;
    QList<KitBitmap> frames;
    const int code = LoadList(data, &frames, true, sizeHint);
    if (code == ImageKitError::kSuccess)
        *pBitmap = frames.first();
    return code;
}

int ImageFileReader::LoadFileList(const QString& path, QList<KitBitmap>* pFrames, qint64 nOffset, qint64 nLength)
{
    if (!pFrames)
        return ImageKitError::kInvalidParameter;
    QByteArray data;
    const int code = ReadStretch(path, nOffset, nLength, &data);
    return code == ImageKitError::kSuccess ? LoadMemoryList(data, pFrames) : code;
}

int ImageFileReader::LoadFile(const QString& path, KitBitmap* pBitmap, qint64 nOffset, qint64 nLength,
                              QSize sizeHint)
{
    if (!pBitmap)
        return ImageKitError::kInvalidParameter;
    QByteArray data;
    const int code = ReadStretch(path, nOffset, nLength, &data);
    return code == ImageKitError::kSuccess ? LoadMemory(data, pBitmap, sizeHint) : code;
}

QSize ImageFileReader::ReducedSize(int nFormat, QSize full, QSize sizeHint)
{
    if (nFormat != ImageFileWriter::kFormatJpg || sizeHint.isEmpty() || full.isEmpty())
        return full;
    // The coder asks for 1/n, n the whole times the hint fits into each side (at most 8); the
    // decoder gives the nearest of its k/8 scales at or above that, rounding sides up.
    const int n = std::clamp(std::min(full.width() / sizeHint.width(), full.height() / sizeHint.height()), 1, 8);
    const int k = (8 + n - 1) / n;
    const auto side = [k](int length) { return int((qint64(length) * k + 7) / 8); };
    return QSize(side(full.width()), side(full.height()));
}
