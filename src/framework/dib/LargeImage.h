#pragma once
// A picture whose pixels take megabytes (a page at printer resolution). Its memory is mapped on
// its own, aligned to the processor's large pages and marked for them, so that first writing it
// takes one page fault for each 2 MB instead of one for each 4 KB; for a page at 300 dots an
// inch that was most of the time spent clearing it. Smaller pictures are ordinary QImages.
// The memory is given back with the last QImage sharing it.
#include <QImage>

class LargeImage {
public:
    // Pictures of at least this many bytes are mapped on their own.
    static constexpr qsizetype kMinBytes = qsizetype(4) << 20;

    // A width x height picture of format (its pixels not yet set); null when the size is not
    // positive or the memory cannot be had.
    static QImage Create(int width, int height, QImage::Format format);
};
