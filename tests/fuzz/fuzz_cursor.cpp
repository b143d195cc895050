// Feeds arbitrary bytes to the cursor, icon and animated-cursor readers and checks that what
// they accept is consistent: images inside the size caps, hot spots inside their images,
// every step naming a frame.
#include "framework/cursor/AniCursor.h"
#include "framework/cursor/CursorFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every cursor image the readers hand out passes through here, whether stored, scaled or an
// animation frame. The null test comes first, as the later ones measure the image.
void Check(const CursorImage& image)
{
    if (image.IsNull())
        std::abort();
    if (image.Width() > CursorFile::kMaxSide || image.Height() > CursorFile::kMaxSide)
        std::abort();
    // The last pixel is the limit: in an image 32 wide, x = 31 passes and x = 32 aborts. An image
    // with no width or height fails here too, since no hot spot fits in it.
    const QPoint hot = image.HotSpot();
    if (hot.x() < 0 || hot.y() < 0 || hot.x() >= image.Width() || hot.y() >= image.Height())
        std::abort();
    if (image.AndMask().size() != image.Size() || image.XorImage().size() != image.Size())
        std::abort();
}

void Exercise(const CursorFile& file)
{
    for (int i = 0; i < file.EntryCount(); ++i) {
        Check(file.ImageAt(i));
        if (file.EntryAt(i).width != file.ImageAt(i).Width())
            std::abort();
    }
    if (!file.IsNull()) {
        if (file.BestEntry() < 0)
            std::abort();
        // The size asked for must come back exactly, whatever sizes the file stores.
        const CursorImage image = file.Image(QSize(24, 24));
        Check(image);
        if (image.Size() != QSize(24, 24))
            std::abort();
    }
}

void Exercise(const AniCursor& ani)
{
    if (ani.IsNull())
        return;
    if (ani.StepCount() < 1 || ani.StepCount() > AniCursor::kMaxSteps || ani.FrameCount() > AniCursor::kMaxFrames)
        std::abort();
    for (int i = 0; i < ani.FrameCount(); ++i)
        Check(ani.Frame(i));
    // Steps and frames are counted separately, so each step's frame index is checked against the
    // frame count. With no frames, the first step aborts.
    for (int s = 0; s < ani.StepCount(); ++s) {
        if (ani.StepFrame(s) < 0 || ani.StepFrame(s) >= ani.FrameCount())
            std::abort();
        if (ani.StepMilliseconds(s) < 1)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Exercise(CursorFile::Parse(data, size));
    Exercise(AniCursor::Parse(data, size));
    Exercise(AniCursor::Parse(data, size, nullptr, QSize()));
    return 0;
}
