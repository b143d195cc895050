/*
 * Makes a QImage whose pixels start on a 2 MB boundary inside an anonymous mapping, and hands the
 * image Unmap with a Mapping record so that its last sharer releases both. Sizes below kMinBytes
 * or beyond the limits use QImage's own allocation.
 */
#include "framework/dib/LargeImage.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

struct Mapping {
    // The address mmap returned, not the aligned pixel address, since munmap must release the
    // whole range.
    void* base;
    std::size_t length;
};

void Unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

} // namespace

QImage LargeImage::Create(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const std::int64_t bytesPerLine = (std::int64_t(width) * depth + 31) / 32 * 4;
    const std::int64_t bytes = bytesPerLine * height;
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes < kMinBytes
        || bytes > std::int64_t(std::numeric_limits<qsizetype>::max() / 2))
        return QImage(width, height, format);

    // Mapped a large page longer than needed, so that the pixels can start on a large page.
    const std::size_t length = std::size_t(bytes) + kLargePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {};
    // Rounds up to a large page: a base at 3 MB gives pixels at 4 MB, and the extra page in length
    // covers the skipped part.
    const auto start = (reinterpret_cast<std::uintptr_t>(base) + kLargePage - 1) & ~(kLargePage - 1);
    auto* pixels = reinterpret_cast<uchar*>(start);
#ifdef MADV_HUGEPAGE
    madvise(pixels, std::size_t(bytes) / kLargePage * kLargePage, MADV_HUGEPAGE);
#endif
    auto* mapping = new Mapping{base, length};
    QImage image(pixels, width, height, qsizetype(bytesPerLine), format, Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);
        return {};
    }
    return image;
}
