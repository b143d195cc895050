// The imaging kit's picture operations on a photograph-sized picture (2000 x 1500): the turn,
// resample and depth change a picture's preparation makes, and a region of one colour.
#include "adapters/imaging/KitRegion.h"
#include "adapters/imaging/KitTransform.h"
#include "BenchMain.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Smooth colours everywhere, with a white disc for the region to find.
KitBitmap Photo()
{
    KitBitmap bitmap;
    bitmap.image = QImage(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < 1500; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.image.scanLine(y));
        for (int x = 0; x < 2000; ++x) {
            const int dx = x - 1000, dy = y - 750;
            // The disc covers the points closer than 400 to (1000, 750). Outside it red stops at
            // 1999 * 255 / 2000 = 254, so no background pixel is pure white and a search for
            // 0xFFFFFF can match the disc alone.
            row[x] = dx * dx + dy * dy < 400 * 400 ? qRgb(255, 255, 255)
                                                   : qRgb(x * 255 / 2000, y * 255 / 1500, (x + y) % 256);
        }
    }
    // The depth is given as 24 although Format_RGB32 stores 32 bits a pixel, since its fourth byte
    // carries no colour.
    bitmap.nBitsPerPixel = 24;
    return bitmap;
}

void BM_RotateThirtyEnlarged(benchmark::State& state)
{
    const KitBitmap photo = Photo();
    for (auto _ : state) {
        // The kit gets a pointer to this copy, so each pass starts from the same photo and not
        // from the picture the pass before left behind.
        KitBitmap bitmap = photo;
        benchmark::DoNotOptimize(KitTransform::Rotate(&bitmap, 3000, KitTransform::kRotateEnlarge, 0xFFFFFF));
    }
}
BENCHMARK(BM_RotateThirtyEnlarged)->Unit(benchmark::kMillisecond);

void BM_ResampleToHalf(benchmark::State& state)
{
    const KitBitmap photo = Photo();
    for (auto _ : state) {
        // A fresh copy keeps every pass a reduction from 2000 x 1500, to a quarter of the pixels.
        KitBitmap bitmap = photo;
        benchmark::DoNotOptimize(KitTransform::Resize(&bitmap, 1000, 750, KitTransform::kResizeResample));
    }
}
BENCHMARK(BM_ResampleToHalf)->Unit(benchmark::kMillisecond);

void BM_EightBitsWithATable(benchmark::State& state)
{
    const KitBitmap photo = Photo();
    for (auto _ : state) {
        KitBitmap bitmap = photo;
        benchmark::DoNotOptimize(KitTransform::ChangeBitsPerPixel(&bitmap, 8));
    }
}
BENCHMARK(BM_EightBitsWithATable)->Unit(benchmark::kMillisecond);

void BM_RegionOfOneColour(benchmark::State& state)
{
    // Here one bitmap serves all passes, and the colour sought is the disc's white.
    KitBitmap bitmap = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(KitRegion::SetFromColour(&bitmap, 0xFFFFFF, KitRegion::kSet));
}
BENCHMARK(BM_RegionOfOneColour)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
