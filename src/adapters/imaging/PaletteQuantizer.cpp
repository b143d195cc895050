#include "adapters/imaging/PaletteQuantizer.h"

#include "adapters/imaging/MagickLibrary.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace {

// The picture's colours when there are at most nMax of them, else an empty list.
QList<QRgb> OwnColours(const QImage& rgb, int nMax)
{
    QHash<QRgb, int> seen;
    QList<QRgb> table;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (seen.contains(row[x]))
                continue;
            if (table.size() == nMax)
                return {};
            seen.insert(row[x], int(table.size()));
            table.append(row[x]);
        }
    }
    return table;
}

// The indexed picture of an RGB32 picture whose colours are all in table.
QImage ToIndexed(const QImage& rgb, const QList<QRgb>& table)
{
    QHash<QRgb, uchar> index;
    for (int i = 0; i < table.size(); ++i)
        index.insert(table[i], uchar(i));
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        QRgb last = ~src[0];
        uchar lastIndex = 0;
        for (int x = 0; x < rgb.width(); ++x) {
            if (src[x] != last) {
                last = src[x];
                lastIndex = index.value(last, 0);
            }
            dst[x] = lastIndex;
        }
    }
    out.setDotsPerMeterX(rgb.dotsPerMeterX());
    out.setDotsPerMeterY(rgb.dotsPerMeterY());
    return out;
}

// The library's reduction of rgb to nColours colours, dithered, into *pReduced (same size).
bool Reduce(const MagickLibrary& m, const QImage& rgb, int nColours, QImage* pReduced)
{
    const char* map = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB";
    MagickLib::ExceptionInfo exception;
    m.getExceptionInfo(&exception);
    MagickLib::Image* picture =
        m.constituteImage(ulong(rgb.width()), ulong(rgb.height()), map, MagickLib::CharPixel, rgb.constBits(), &exception);
    bool ok = picture && exception.severity < MagickLib::ErrorException &&
              picture->exception.severity < MagickLib::ErrorException;
    if (ok) {
        // Opaque: the alpha bytes of RGB32 pixels carry nothing.
        m.setImageOpacity(picture, OpaqueOpacity);
        picture->matte = MagickFalse;
        MagickLib::QuantizeInfo quantize;
        m.getQuantizeInfo(&quantize);
        quantize.colorspace = MagickLib::RGBColorspace;
        quantize.number_colors = ulong(nColours);
        quantize.dither = MagickTrue;
        quantize.measure_error = MagickFalse;
        ok = m.quantizeImage(&quantize, picture) != MagickFail &&
             picture->exception.severity < MagickLib::ErrorException;
    }
    if (ok)
        ok = m.dispatchImage(picture, 0, 0, ulong(rgb.width()), ulong(rgb.height()), map, MagickLib::CharPixel,
                             pReduced->bits(), &exception) != MagickFail &&
             exception.severity < MagickLib::ErrorException;
    m.destroyExceptionInfo(&exception);
    if (picture)
        m.destroyImageList(picture);
    return ok;
}

} // namespace

QImage PaletteQuantizer::Quantize(const QImage& image, int nColours)
{
    if (image.isNull())
        return {};
    nColours = std::clamp(nColours, 2, 256);
    // Opaque 32-bit pixels: rows of whole words without padding, one block for the library.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    const QList<QRgb> own = OwnColours(rgb, nColours);
    if (!own.isEmpty())
        return ToIndexed(rgb, own);

    const MagickLibrary* m = MagickRuntime::Start();
    if (!m)
        return {};
    QImage reduced(rgb.size(), QImage::Format_RGB32);
    if (reduced.isNull() || !Reduce(*m, rgb, nColours, &reduced))
        return {};
    // The library's 16-bit palette entries read back as 8-bit colours: at most nColours of them.
    // A palette colour is the mean of the colours it stands for, so the paper's white (or the
    // ink's black) can come back a level or two off; within kSnap of them it is the pure one.
    constexpr int kSnap = 3;
    auto snapped = [](QRgb c) {
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (r >= 255 - kSnap && g >= 255 - kSnap && b >= 255 - kSnap)
            return qRgb(255, 255, 255);
        if (r <= kSnap && g <= kSnap && b <= kSnap)
            return qRgb(0, 0, 0);
        return QRgb(c | 0xFF000000u);
    };
    for (int y = 0; y < reduced.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x)
            row[x] = snapped(row[x]);
    }
    const QList<QRgb> table = OwnColours(reduced, nColours);
    if (table.isEmpty())
        return {};
    reduced.setDotsPerMeterX(rgb.dotsPerMeterX());
    reduced.setDotsPerMeterY(rgb.dotsPerMeterY());
    return ToIndexed(reduced, table);
}
