#pragma once
// The runs of rows of a picture area that hold ink: one per text line while no two lines' ink
// meets, for checks that lines of text stand clear of each other.
#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

namespace velmet::test {

// The runs (first and last row) of rows within area where some pixel is ink.
template <typename InkTest>
std::vector<std::pair<int, int>> InkBands(const QImage& image, const QRect& area, InkTest ink)
{
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool any = false;
        for (int x = r.left(); x <= r.right() && !any; ++x)
            any = ink(image.pixel(x, y));
        if (any && !inBand)
            bands.emplace_back(y, y);
        if (any)
            bands.back().second = y;
        inBand = any;
    }
    return bands;
}

} // namespace velmet::test
