/*
 * Hands out images that wrap two buffers per thread, falling back to self-owned images for other
 * slots or large sizes.
 */
#include "framework/gdiplus/ScratchImage.h"

#include <cstdint>
#include <vector>

namespace Gdiplus::detail {

namespace {
constexpr qint64 kMaxKeptPixels = qint64(1) << 24; // 64 MB a slot
}

QImage ScratchImage::Get(int slot, const QSize& size)
{
    thread_local std::vector<std::uint32_t> buffers[2];
    if (size.isEmpty())
        return QImage();
    // Widened before multiplying so large sizes cannot overflow int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (slot < 0 || slot > 1 || pixels > kMaxKeptPixels)
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint32_t>& buffer = buffers[slot];
    // Buffers only grow; growing may move the memory an earlier image still points to.
    if (buffer.size() < size_t(pixels))
        buffer.resize(size_t(pixels));
    return QImage(reinterpret_cast<uchar*>(buffer.data()), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

} // namespace Gdiplus::detail
