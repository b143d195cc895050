#include "adapters/imaging/GifWriter.h"

#include "adapters/imaging/MagickRuntime.h"

#include <Magick++.h>

#include <list>

namespace {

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

bool MakeFrame(const KitBitmap& bitmap, Magick::Image* pFrame)
{
    const QImage& source = bitmap.image;
    if (source.isNull() || source.width() > GifWriter::kMaxSide || source.height() > GifWriter::kMaxSide)
        return false;
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return false;
    const bool alpha = source.hasAlphaChannel() && HasSeeThrough(argb);
    // Rows of an ARGB32 QImage are whole words with no padding, so the bits form one block.
    const char* map = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB";
    pFrame->read(uint(argb.width()), uint(argb.height()), map, MagickLib::CharPixel, argb.constBits());
    pFrame->matte(alpha);
    pFrame->magick("GIF");
    pFrame->animationDelay(uint(qMax(0, bitmap.nDelayMs) / 10));
    if (bitmap.nDisposal > 0 && bitmap.nDisposal <= 3)
        pFrame->gifDisposeMethod(uint(bitmap.nDisposal));
    pFrame->page(Magick::Geometry(uint(argb.width()), uint(argb.height()), bitmap.frameOffset.x(),
                                  bitmap.frameOffset.y()));
    return true;
}

// Removes the application extension that makes a GIF repeat ("NETSCAPE2.0", 19 bytes).
void DropLoopExtension(QByteArray& bytes)
{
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
    MagickRuntime::Start();
    try {
        std::list<Magick::Image> images;
        for (const KitBitmap& bitmap : frames) {
            Magick::Image frame;
            frame.quiet(true);
            if (!MakeFrame(bitmap, &frame))
                return {};
            if (frames.size() > 1)
                frame.animationIterations(bLoop ? 0 : 1);
            images.push_back(frame);
        }
        Magick::Blob blob;
        Magick::writeImages(images.begin(), images.end(), &blob, true);
        if (blob.length() == 0)
            return {};
        QByteArray bytes(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
        if (!bLoop)
            DropLoopExtension(bytes);
        return bytes;
    } catch (const Magick::Exception&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}
