#pragma once
// Working images for one drawing call, over memory each thread keeps from call
// to call: page-sized masks and colour images would otherwise be fetched from
// (and returned to) the system on every fill.
#include <QImage>
#include <QSize>

namespace Gdiplus::detail {

class ScratchImage {
public:
    // A premultiplied 32-bit image of the size, contents undefined, valid until
    // the same slot (0 or 1) is asked for again on this thread. Very large sizes
    // get an image of their own.
    static QImage Get(int slot, const QSize& size);
};

} // namespace Gdiplus::detail
