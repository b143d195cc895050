#pragma once
// How far two pictures' colours lie apart: the mean difference pixel by pixel, and an area's mean
// colour, for checks that allow rounding grain but not a shifted hue.
#include <QImage>
#include <QRect>

#include <array>
#include <cstdlib>

namespace velmet::test {

// The mean difference of two pictures of one size, pixel by pixel, all channels together.
inline double MeanColourDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (double(a.width()) * a.height() * 3.0);
}

// The mean colour of an area, channel by channel (red, green, blue).
inline std::array<double, 3> MeanColour(const QImage& image, const QRect& area)
{
    double sum[3] = {0, 0, 0};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            sum[0] += qRed(c);
            sum[1] += qGreen(c);
            sum[2] += qBlue(c);
        }
    const double n = double(area.width()) * area.height();
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

} // namespace velmet::test
