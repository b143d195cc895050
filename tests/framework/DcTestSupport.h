#pragma once
// Helpers for the device-context tests: images, pixel probes, ASCII pictures of pixel areas
// and PNG output for failing picture tests.
#include "framework/dc/CFont.h"
#include "support/TestPaths.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

namespace dctest {

// A font request for a face at a height (negative: the em height in pixels) and weight, in the
// default character set.
inline LOGFONTW logFontOf(const QString& face, int height, LONG weight = FW_NORMAL)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    CFont::SetFaceName(lf, face);
    return lf;
}

inline QImage filledImage(int w, int h, uint32_t rgb = 0xFFFFFF)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(0xFF000000u | rgb);
    return img;
}

// The pixel as 0xRRGGBB.
inline uint32_t rgbAt(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFFu;
}

// One character per pixel of r, rows separated by '|': '#' black, '.' white, 'o' any other colour
// (or the character mapped for it).
inline std::string art(const QImage& img, int x0, int y0, int w, int h, uint32_t other = 0xFFFFFFFFu, char otherChar = 'o')
{
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
        if (y != y0)
            s += '|';
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = rgbAt(img, x, y);
            if (c == 0)
                s += '#';
            else if (c == 0xFFFFFF)
                s += '.';
            else if (c == other)
                s += otherChar;
            else
                s += 'o';
        }
    }
    return s;
}

// Saves a picture under build/test-output/drawing/ and returns its path.
inline QString savePng(const QImage& img, const QString& name)
{
    const QString path = velmet::test::outputDir(QStringLiteral("drawing")) + QLatin1Char('/') + name + QStringLiteral(".png");
    img.save(path);
    return path;
}

// Alpha must stay 0xFF everywhere after RGB drawing.
inline bool alphaOpaque(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) >> 24) != 0xFF)
                return false;
    return true;
}

} // namespace dctest

// For EXPECT_* on pictures: on failure, write the picture and name it.
#define DC_EXPECT_IMAGES_EQUAL(a, b, name)                                                                  \
    do {                                                                                                  \
        const bool dcSame = (a) == (b);                                                                   \
        EXPECT_TRUE(dcSame) << "pictures differ: " << dctest::savePng((a), QString(name) + "-got").toStdString() \
                            << " vs " << dctest::savePng((b), QString(name) + "-want").toStdString();      \
    } while (0)
