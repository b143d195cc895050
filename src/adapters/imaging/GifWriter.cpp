/*
 * Encodes one image or a list of frames as GIF bytes through the Magick library. EncodeList turns
 * each KitBitmap into a library picture with MakeFrame, links them in a FrameList, prepares the
 * settings with SetUpWriting and has the library write them to memory. FrameList and WriteInfo
 * free what they hold on each way out, and a failure at any step gives an empty array.
 */
#include "adapters/imaging/GifWriter.h"

#include "adapters/imaging/MagickLibrary.h"
#include "adapters/imaging/MagickRuntime.h"

#include <cstdio>

namespace {

// Expects a 32-bit image with alpha, as it reads rows as QRgb; it stops at the first pixel that is
// not fully opaque.
bool HasSeeThrough(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// One frame as the library's picture; null when it cannot be made.
MagickLib::Image* MakeFrame(const MagickLibrary& m, const KitBitmap& bitmap)
{
    const QImage& source = bitmap.image;
    if (source.isNull() || source.width() > GifWriter::kMaxSide || source.height() > GifWriter::kMaxSide)
        return nullptr;
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return nullptr;
    const bool alpha = source.hasAlphaChannel() && HasSeeThrough(argb);
    // Rows of an ARGB32 QImage are whole words with no padding, so the bits form one block.
    const char* map = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB";
    MagickLib::ExceptionInfo exception;
    m.getExceptionInfo(&exception);
    MagickLib::Image* frame =
        m.constituteImage(ulong(argb.width()), ulong(argb.height()), map, MagickLib::CharPixel, argb.constBits(), &exception);
    const bool failed = exception.severity >= MagickLib::ErrorException;
    m.destroyExceptionInfo(&exception);
    // The library can report an error and still return a picture, which then has to be freed here.
    if (!frame || failed || frame->exception.severity >= MagickLib::ErrorException) {
        if (frame)
            m.destroyImageList(frame);
        return nullptr;
    }
    // The pixels came with an alpha channel; a picture without see-through pixels is written
    // without one.
    if (!alpha) {
        m.setImageOpacity(frame, OpaqueOpacity);
        frame->matte = MagickFalse;
    }
    std::snprintf(frame->magick, sizeof frame->magick, "GIF");
    // GIF delays count hundredths of a second: 100 ms gives 10, 45 ms gives 4, and anything under
    // 10 ms, negative values included, gives 0.
    frame->delay = ulong(qMax(0, bitmap.nDelayMs) / 10);
    // Values outside 1 to 3 leave the library's own default in place.
    if (bitmap.nDisposal > 0 && bitmap.nDisposal <= 3)
        frame->dispose = MagickLib::DisposeType(bitmap.nDisposal);
    frame->page.width = ulong(argb.width());
    frame->page.height = ulong(argb.height());
    frame->page.x = bitmap.frameOffset.x();
    frame->page.y = bitmap.frameOffset.y();
    return frame;
}

// The frames linked as the library's list, freed with it.
class FrameList {
public:
    explicit FrameList(const MagickLibrary& m) : m_m(m) {}
    ~FrameList()
    {
        if (m_first)
            m_m.destroyImageList(m_first);
    }
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    // Takes over the frame, which must not be null or already in a list. The links and scene
    // numbers, counted from 0, follow the order of the calls.
    void Append(MagickLib::Image* frame)
    {
        frame->previous = m_last;
        frame->next = nullptr;
        frame->scene = m_count++;
        if (m_last)
            m_last->next = frame;
        else
            m_first = frame;
        m_last = frame;
    }
    MagickLib::Image* First() const { return m_first; }

private:
    const MagickLibrary& m_m;
    MagickLib::Image* m_first = nullptr;
    MagickLib::Image* m_last = nullptr;
    ulong m_count = 0;
};

// The writing settings: GIF, the pictures as one file, the first frame's page.
struct WriteInfo {
    // Cloning null gives default settings; info can be null, so EncodeList checks it before use.
    explicit WriteInfo(const MagickLibrary& m) : m_m(m), info(m.cloneImageInfo(nullptr)) {}
    ~WriteInfo()
    {
        if (info)
            m_m.destroyImageInfo(info);
    }
    WriteInfo(const WriteInfo&) = delete;
    WriteInfo& operator=(const WriteInfo&) = delete;

    const MagickLibrary& m_m;
    MagickLib::ImageInfo* info;
};

// The GIF: prefix of the file name is what setImageInfo takes the format from; an empty magick
// afterwards means it found none.
bool SetUpWriting(const MagickLibrary& m, const MagickLib::Image& first, MagickLib::ImageInfo* info)
{
    std::snprintf(info->filename, sizeof info->filename, "GIF:");
    MagickLib::ExceptionInfo exception;
    m.getExceptionInfo(&exception);
    m.setImageInfo(info, 1, &exception);
    m.destroyExceptionInfo(&exception);
    if (info->magick[0] == '\0')
        return false;
    char page[96];
    // The signs are always printed, as the geometry text needs them: a 32 by 16 page at 4, -2
    // becomes 32x16+4-2.
    if (first.page.x != 0 || first.page.y != 0)
        std::snprintf(page, sizeof page, "%lux%lu%+ld%+ld", first.page.width, first.page.height, first.page.x,
                      first.page.y);
    else
        std::snprintf(page, sizeof page, "%lux%lu", first.page.width, first.page.height);
    m.cloneString(&info->page, page);
    info->adjoin = MagickTrue;
    return true;
}

// Removes the application extension that makes a GIF repeat ("NETSCAPE2.0", 19 bytes).
void DropLoopExtension(QByteArray& bytes)
{
    // The length is given because the marker is binary. These 16 bytes, a 2-byte repeat count and
    // a closing zero make up the 19 removed, and the zero is checked first.
    static const QByteArray marker("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    const qsizetype at = bytes.indexOf(marker);
    if (at >= 0 && at + 19 <= bytes.size() && bytes.at(at + 18) == '\0')
        bytes.remove(at, 19);
}

} // namespace

QByteArray GifWriter::Encode(const QImage& image)
{
    KitBitmap bitmap;
    bitmap.image = image;
    return EncodeList({bitmap});
}

QByteArray GifWriter::EncodeList(const QList<KitBitmap>& frames, bool bLoop)
{
    if (frames.isEmpty())
        return {};
    const MagickLibrary* m = MagickRuntime::Start();
    if (!m)
        return {};
    FrameList list(*m);
    for (const KitBitmap& bitmap : frames) {
        MagickLib::Image* frame = MakeFrame(*m, bitmap);
        if (!frame)
            return {};
        // 0 repeats without end and 1 plays once; a single frame keeps the library's value.
        if (frames.size() > 1)
            frame->iterations = bLoop ? 0 : 1;
        list.Append(frame);
    }
    WriteInfo write(*m);
    if (!write.info || !SetUpWriting(*m, *list.First(), write.info))
        return {};
    MagickLib::ExceptionInfo exception;
    m->getExceptionInfo(&exception);
    size_t length = 2048;
    void* data = m->imageToBlob(write.info, list.First(), &length, &exception);
    const bool failed = exception.severity >= MagickLib::ErrorException;
    m->destroyExceptionInfo(&exception);
    QByteArray bytes;
    if (data && !failed && length > 0)
        bytes = QByteArray(static_cast<const char*>(data), qsizetype(length));
    // The block belongs to the library's allocator, so it goes back there, after bytes has taken
    // its copy.
    if (data)
        m->magickFree(data);
    if (!bLoop && !bytes.isEmpty())
        DropLoopExtension(bytes);
    return bytes;
}
