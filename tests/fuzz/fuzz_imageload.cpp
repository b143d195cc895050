// Feeds arbitrary bytes to the imaging kit's loaders: the probe, the single load and the frame
// list, from memory, and checks that what they accept keeps to the limits and to the probe.
// An input may take as long as the program's decoding deadline (run-fuzzers allows no more).
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    KitFileInfo info;
    const int probed = ImageFileReader::GetMemoryInfo(bytes, &info);
    if (probed != ImageKitError::kSuccess) {
        if (probed >= 0 || probed < ImageKitError::kLowest)
            std::abort();
        return 0;
    }
    if (info.nWidth <= 0 || info.nHeight <= 0 || info.nWidth > MagickRuntime::kMaxSide ||
        info.nHeight > MagickRuntime::kMaxSide || info.nFrameCount < 1 || info.nFrameCount > MagickRuntime::kMaxFrames)
        std::abort();
    // Whatever the probe accepts is decoded, up to the program's own limits.
    QList<KitBitmap> frames;
    const int loaded = ImageFileReader::LoadMemoryList(bytes, &frames);
    if (loaded == ImageKitError::kSuccess) {
        if (frames.isEmpty())
            std::abort();
        for (const KitBitmap& frame : frames) {
            if (frame.IsNull() || frame.Width() > MagickRuntime::kMaxSide || frame.Height() > MagickRuntime::kMaxSide)
                std::abort();
            (void)frame.image.pixel(frame.Width() - 1, frame.Height() - 1);
        }
    } else if (loaded >= 0 || loaded < ImageKitError::kLowest || !frames.isEmpty()) {
        std::abort();
    }
    KitBitmap first;
    const int single = ImageFileReader::LoadMemory(bytes, &first);
    if (single == ImageKitError::kSuccess && first.IsNull())
        std::abort();
    return 0;
}
