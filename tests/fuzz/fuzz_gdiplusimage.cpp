// Feeds arbitrary bytes to the drawing layer's picture loader (the stream form the picture
// object plays GIF files through) and checks that an accepted picture's frame count, frame
// delays and active frames agree.
#include "framework/gdiplus/Bitmap.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(bytes));
    if (!bitmap || !bitmap->IsValid())
        return 0;
    const UINT dimensions = bitmap->GetFrameDimensionsCount();
    if (dimensions != 1)
        std::abort();
    Gdiplus::GUID dimension{};
    if (bitmap->GetFrameDimensionsList(&dimension, 1) != Gdiplus::Ok)
        std::abort();
    const UINT frames = bitmap->GetFrameCount(&dimension);
    if (frames < 1)
        std::abort();
    const UINT itemSize = bitmap->GetPropertyItemSize(Gdiplus::PropertyTagFrameDelay);
    if (itemSize != 0) {
        if (itemSize != sizeof(Gdiplus::PropertyItem) + frames * sizeof(ULONG))
            std::abort();
        std::vector<BYTE> item(itemSize);
        if (bitmap->GetPropertyItem(Gdiplus::PropertyTagFrameDelay, itemSize,
                                    reinterpret_cast<Gdiplus::PropertyItem*>(item.data())) != Gdiplus::Ok)
            std::abort();
    }
    for (UINT i = 0; i < frames; ++i) {
        if (bitmap->SelectActiveFrame(&dimension, i) != Gdiplus::Ok || !bitmap->IsValid())
            std::abort();
    }
    return 0;
}
