#pragma once
// A coarse measure of whether two renderings of the same drawing agree in outline: where each
// puts ink (any pixel not near white), compared pixel by pixel and in 8 x 8 cells. Used to set
// our metafile playback beside an independent converter's.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>

#include <algorithm>

namespace velmet::test {

// Pixels that are not near white.
inline QImage inkMask(const QImage& img)
{
    QImage mask(img.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const bool ink = qAlpha(c) > 128 && (qRed(c) < 215 || qGreen(c) < 215 || qBlue(c) < 215);
            mask.setPixel(x, y, ink ? 255 : 0);
        }
    return mask;
}

// The picture cut to the box of its ink (the whole picture when it has none).
inline QImage cropToInk(const QImage& img)
{
    const QImage mask = inkMask(img);
    int left = mask.width(), top = mask.height(), right = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qGray(mask.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return img;
    return img.copy(left, top, right - left + 1, bottom - top + 1);
}

struct Agreement {
    double overlap = 0;    // shared ink / ink of either (intersection over union)
    double cellsDiffer = 0; // share of 8 x 8 cells that are inked in one picture and empty in the other
};

inline Agreement compareOutlines(const QImage& a, const QImage& b)
{
    const QImage ma = inkMask(a), mb = inkMask(b);
    long both = 0, either = 0;
    for (int y = 0; y < ma.height(); ++y)
        for (int x = 0; x < ma.width(); ++x) {
            const bool ia = qGray(ma.pixel(x, y)) > 0, ib = qGray(mb.pixel(x, y)) > 0;
            both += ia && ib;
            either += ia || ib;
        }
    int cells = 0, differ = 0;
    for (int cy = 0; cy + 8 <= ma.height(); cy += 8)
        for (int cx = 0; cx + 8 <= ma.width(); cx += 8) {
            int na = 0, nb = 0;
            for (int y = cy; y < cy + 8; ++y)
                for (int x = cx; x < cx + 8; ++x) {
                    na += qGray(ma.pixel(x, y)) > 0;
                    nb += qGray(mb.pixel(x, y)) > 0;
                }
            ++cells;
            // A cell counts when one picture inks most of it and the other hardly any.
            differ += (na >= 32 && nb <= 4) || (nb >= 32 && na <= 4);
        }
    Agreement g;
    g.overlap = either ? double(both) / double(either) : 1.0;
    g.cellsDiffer = cells ? double(differ) / double(cells) : 0.0;
    return g;
}


// The converter's picture of a placeable file, at w x h pixels; null when a tool fails.
// wmf2svg writes every fill half transparent; with opaqueFills the fills are made opaque
// again before the picture is made, as a metafile player paints them.
inline QImage convertedByTools(const QByteArray& file, int w, int h, const QString& dir, const QString& name,
                               bool opaqueFills = false)
{
    const QString wmfPath = dir + QLatin1Char('/') + name + QStringLiteral(".wmf");
    const QString svgPath = dir + QLatin1Char('/') + name + QStringLiteral(".svg");
    const QString pngPath = dir + QLatin1Char('/') + name + QStringLiteral("-tools.png");
    QFile f(wmfPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return {};
    f.close();
    QProcess toSvg;
    toSvg.start(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svgPath, wmfPath});
    if (!toSvg.waitForFinished(60000) || toSvg.exitCode() != 0)
        return {};
    if (opaqueFills) {
        QFile svg(svgPath);
        if (!svg.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = svg.readAll();
        svg.close();
        text.replace("fill-opacity:0.5", "fill-opacity:1");
        if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(text) != text.size())
            return {};
        svg.close();
    }
    QProcess toPng;
    toPng.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(w), QStringLiteral("-h"),
                                                 QString::number(h), QStringLiteral("-b"), QStringLiteral("white"),
                                                 QStringLiteral("-o"), pngPath, svgPath});
    if (!toPng.waitForFinished(60000) || toPng.exitCode() != 0)
        return {};
    return QImage(pngPath).convertToFormat(QImage::Format_RGB32);
}

} // namespace velmet::test
