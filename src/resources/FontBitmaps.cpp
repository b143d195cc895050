#include "resources/FontBitmaps.h"

namespace {

// Two overlapping letter T's, the front one dark blue and the back one grey; '.' is the mask.
constexpr const char* kFaceMark[12] = {
    "...............",
    "ggggggg........",
    "ggggggg........",
    "..ggg.bbbbbbbb.",
    "..ggg.bbbbbbbb.",
    "..ggg.b..bb..b.",
    "..ggg....bb....",
    "..ggg....bb....",
    "..ggg....bb....",
    ".........bb....",
    "........bbbb...",
    "...............",
};

} // namespace

QImage FontFaceMarkBitmap()
{
    QImage image(15, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 15; ++x) {
            const char c = kFaceMark[y][x];
            image.setPixel(x, y, c == 'b' ? qRgb(0, 0, 128) : c == 'g' ? qRgb(128, 128, 128) : qRgb(255, 0, 255));
        }
    }
    return image;
}
