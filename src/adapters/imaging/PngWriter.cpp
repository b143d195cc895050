#include "adapters/imaging/PngWriter.h"

#include <QIODevice>
#include <QStringList>

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

// zlib's fastest level that still searches for repeats; the Up filter turns the repeats of a
// page's rows into runs of zeros, which it finds.
constexpr int kCompressionLevel = 2;

struct Output {
    QIODevice* device;
    bool failed = false;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    if (out->failed || out->device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
        out->failed = true;
        png_error(png, "write failed");
    }
}

void Flush(png_structp) {}

// libpng's messages end in a jump back to Write; nothing is printed.
void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Runs the encoder; a frame of its own holding nothing that needs destroying, as libpng's
// errors leave it by a long jump.
bool Encode(png_structp png, png_infop info, const QImage& image, std::vector<png_text>& chunks)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool alpha = image.format() == QImage::Format_ARGB32;
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    if (!chunks.empty())
        png_set_text(png, info, chunks.data(), int(chunks.size()));
    png_write_info(png, info);
    // The picture's 32-bit pixels are B, G, R, A in memory (little-endian ARGB words): libpng
    // swaps red and blue and, for an opaque picture, drops the fourth byte, row by row.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        if (!alpha)
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    return true;
}

} // namespace

bool PngWriter::CanWrite(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

bool PngWriter::Write(const QImage& image, QIODevice* device)
{
    if (image.isNull() || !CanWrite(image.format()) || !device || !device->isWritable())
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The text keys as international text chunks (UTF-8), keys cut to the format's 79 bytes.
    std::vector<QByteArray> texts;
    for (const QString& key : image.textKeys()) {
        texts.push_back(key.toLatin1().left(79));
        texts.push_back(image.text(key).toUtf8());
    }
    std::vector<png_text> chunks;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        png_text t{};
        t.compression = PNG_ITXT_COMPRESSION_NONE;
        t.key = texts[i].data();
        t.text = texts[i + 1].data();
        t.itxt_length = std::size_t(texts[i + 1].size());
        chunks.push_back(t);
    }
    Output out{device};
    png_set_write_fn(png, &out, WriteBytes, Flush);
    const bool written = Encode(png, info, image, chunks) && !out.failed;
    png_destroy_write_struct(&png, &info);
    return written;
}
