#include "adapters/imaging/PngRowDeflater.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

namespace {

// zlib's fastest level that still searches for repeats; the Up filter turns the repeats of a
// page's rows into runs of zeros, which it finds.
constexpr int kLevel = 2;
constexpr int kUpFilter = 2;
// A band is worth a thread of its own from about a megabyte of pixels.
constexpr qsizetype kMinBandBytes = qsizetype(1) << 20;
constexpr int kMaxBands = 8;

// One band's compressed bytes and the checksum of what went in.
struct Band {
    int first = 0;
    int end = 0;
    QByteArray out;
    uLong adler = 1;
    uLong length = 0;
    bool failed = false;
};

// Row y of the picture as the file stores it: R, G, B (and A) from the B, G, R, A of the
// picture's little-endian 32-bit pixels.
void StoredRow(const QImage& image, int y, bool alpha, uchar* row)
{
    const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixel[x];
        *row++ = uchar(qRed(p));
        *row++ = uchar(qGreen(p));
        *row++ = uchar(qBlue(p));
        if (alpha)
            *row++ = uchar(qAlpha(p));
    }
}

// Compresses rows [band.first, band.end): the last band finishes the stream, the others end
// on a byte boundary so that the next band's bytes follow straight on.
void DeflateBand(const QImage& image, bool alpha, bool last, Band& band)
{
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        band.failed = true;
        return;
    }
    try {
        const qsizetype rowBytes = qsizetype(image.width()) * (alpha ? 4 : 3);
        const auto n = static_cast<size_t>(rowBytes);
        std::vector<uchar> above(n, 0), current(n), filtered(n + 1);
        if (band.first > 0)
            StoredRow(image, band.first - 1, alpha, above.data());
        band.out.reserve(qsizetype(deflateBound(&z, uLong((rowBytes + 1) * (band.end - band.first)))) / 4 + 64);
        filtered[0] = uchar(kUpFilter);
        for (int y = band.first; y < band.end; ++y) {
            StoredRow(image, y, alpha, current.data());
            for (qsizetype i = 0; i < rowBytes; ++i)
                filtered[size_t(i) + 1] = uchar(current[size_t(i)] - above[size_t(i)]);
            std::swap(above, current);
            band.adler = adler32(band.adler, filtered.data(), uInt(filtered.size()));
            band.length += uLong(filtered.size());
            const bool end = y + 1 == band.end;
            z.next_in = filtered.data();
            z.avail_in = uInt(filtered.size());
            const int flush = end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
            do {
                if (band.out.capacity() - band.out.size() < 65536)
                    band.out.reserve(band.out.size() * 2 + 65536);
                const qsizetype at = band.out.size();
                const qsizetype room = band.out.capacity() - at;
                band.out.resize(band.out.capacity());
                z.next_out = reinterpret_cast<Bytef*>(band.out.data() + at);
                z.avail_out = uInt(room);
                const int status = deflate(&z, flush);
                band.out.resize(at + room - qsizetype(z.avail_out));
                if (status == Z_STREAM_ERROR) {
                    band.failed = true;
                    break;
                }
            } while (z.avail_out == 0 || z.avail_in > 0);
            if (band.failed)
                break;
        }
    } catch (const std::bad_alloc&) {
        band.failed = true;
    }
    deflateEnd(&z);
}

} // namespace

int PngRowDeflater::BandsFor(int nRows, qsizetype nRowBytes)
{
    const qsizetype total = qsizetype(nRows) * nRowBytes;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const qsizetype bySize = std::max<qsizetype>(1, total / kMinBandBytes);
    return int(std::min<qsizetype>({bySize, qsizetype(cores), qsizetype(kMaxBands), qsizetype(std::max(nRows, 1))}));
}

QByteArray PngRowDeflater::Deflate(const QImage& image, int nBands)
{
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const int height = image.height();
    nBands = std::clamp(nBands, 1, std::max(height, 1));
    std::vector<Band> bands(static_cast<size_t>(nBands));
    for (int b = 0; b < nBands; ++b) {
        bands[size_t(b)].first = int(qint64(height) * b / nBands);
        bands[size_t(b)].end = int(qint64(height) * (b + 1) / nBands);
    }
    std::vector<std::thread> helpers;
    try {
        for (int b = 1; b < nBands; ++b)
            helpers.emplace_back(DeflateBand, std::cref(image), alpha, b + 1 == nBands, std::ref(bands[size_t(b)]));
    } catch (const std::exception&) {
        // No more threads: the bands left over are compressed here.
    }
    DeflateBand(image, alpha, nBands == 1, bands[0]);
    for (std::thread& t : helpers)
        t.join();
    for (size_t b = helpers.size() + 1; b < bands.size(); ++b)
        DeflateBand(image, alpha, b + 1 == bands.size(), bands[b]);

    try {
        // The zlib header: deflate with a 32 KB window, the fast levels' mark.
        QByteArray stream("\x78\x5e", 2);
        qsizetype total = 2 + 4;
        for (const Band& band : bands) {
            if (band.failed)
                return QByteArray();
            total += band.out.size();
        }
        stream.reserve(total);
        uLong adler = 1;
        for (const Band& band : bands) {
            stream.append(band.out);
            adler = adler32_combine(adler, band.adler, z_off_t(band.length));
        }
        const char check[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
        stream.append(check, 4);
        return stream;
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
}
