// Feeds arbitrary bytes to the BMP file and packed-DIB readers, and converts whatever they
// accept to a QImage and back to a file.
#include "framework/dib/PackedDib.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Exercise(const PackedDib& dib)
{
    if (dib.IsNull())
        return;
    // Every accessor stays inside the block.
    if (dib.BitsOffset() + dib.BitsSize() != dib.Size())
        std::abort();
    for (int i = 0; i < dib.ColorCount(); ++i)
        (void)dib.GetColor(i);
    (void)dib.GetPixel(dib.Width() - 1, dib.Height() - 1, PackedDib::Alpha::Straight);
    (void)dib.GetPixel(0, 0);
    // What we accepted writes out and reads back byte for byte.
    if (PackedDib::FromBmpFile(dib.ToBmpFile()).Bytes() != dib.Bytes())
        std::abort();
    // The conversions below cost time in proportion to the pixels; large pictures are
    // refused or accepted by the checks above and add nothing but time here.
    if (qint64(dib.Width()) * dib.Height() > 1024 * 1024)
        return;

    for (PackedDib::Alpha alpha : {PackedDib::Alpha::Ignore, PackedDib::Alpha::Premultiplied}) {
        const QImage image = dib.ToQImage(alpha);
        if (image.isNull())
            continue;
        if (image.width() != dib.Width() || image.height() != dib.Height())
            std::abort();
        // What we write from the image reads back as the same picture.
        const PackedDib again = PackedDib::FromQImage(image, 0, alpha);
        if (again.IsNull() || again.ToQImage(alpha) != image)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Exercise(PackedDib::FromBmpFile(data, size));
    Exercise(PackedDib::Parse(data, size));
    // The seeds are files; past their file header they are packed DIBs too.
    if (size > 14)
        Exercise(PackedDib::Parse(data + 14, size - 14));
    return 0;
}
