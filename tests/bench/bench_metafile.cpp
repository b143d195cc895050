// Enhanced-metafile playback: a recorded piece of clip art of 600 shapes, text runs and a
// picture drawn onto an A4 page at 96 dpi, upright and turned, and enumerated with every pen
// and brush record rewritten in place (as the colour effects do).
#include "adapters/metafile/EmfPlayback.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CEnhMetaFileDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/EnhMetaFile.h"
#include "BenchMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kPageW = 827;
constexpr int kPageH = 1169;

// The clip art, optionally under a world transform turning it by 30 degrees about its centre.
HENHMETAFILE recordClipArt(bool turned)
{
    CEnhMetaFileDC rec;
    const RECT frame{0, 0, 21000, 29700}; // A4 in 0.01 mm
    rec.Create(QString(), &frame);
    if (turned) {
        const XFORM turn{0.866f, 0.5f, -0.5f, 0.866f, 400 - 400 * 0.866f + 580 * 0.5f, 580 - 400 * 0.5f - 580 * 0.866f};
        rec.SetWorldTransform(&turn);
    }
    CPen thick(PS_SOLID, 4, RGB(30, 30, 30));
    CPen thin(PS_DASH, 0, RGB(200, 0, 0));
    CBrush warm(RGB(250, 180, 60)), cool(RGB(60, 160, 230)), hatch(HS_DIAGCROSS, RGB(0, 0, 160));
    LOGFONTW lf{};
    lf.lfHeight = -18;
    CFont::SetFaceName(lf, QStringLiteral("Arial"));
    CFont font;
    font.CreateFontIndirect(&lf);
    rec.SelectObject(&font);
    for (int i = 0; i < 150; ++i) {
        const int x = (i * 53) % 700, y = (i * 97) % 1050;
        rec.SelectObject(i % 2 ? &thick : &thin);
        rec.SelectObject(i % 3 == 0 ? &warm : i % 3 == 1 ? &cool : &hatch);
        rec.Ellipse(x, y, x + 90, y + 60);
        const POINT star[] = {{x + 45, y}, {x + 60, y + 45}, {x + 100, y + 45}, {x + 70, y + 70}, {x + 80, y + 110},
                              {x + 45, y + 85}, {x + 10, y + 110}, {x + 20, y + 70}, {x - 10, y + 45}, {x + 30, y + 45}};
        rec.Polygon(star, 10);
        const POINT curve[] = {{x, y + 120}, {x + 30, y + 60}, {x + 60, y + 180}, {x + 90, y + 120}};
        rec.PolyBezier(curve, 4);
        rec.TextOut(x, y + 130, QStringLiteral("Clip art 剪貼畫"));
    }
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(120, 200, 90));
    rec.StretchImage(300, 400, 200, 200, picture, 0, 0, 64, 64, SRCCOPY);
    return rec.Close();
}

void BM_PlayClipArt(benchmark::State& state)
{
    HENHMETAFILE h = recordClipArt(state.range(0) != 0);
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    CDC dc(&page);
    const RECT rect{0, 0, kPageW, kPageH};
    for (auto _ : state) {
        page.fill(Qt::white);
        benchmark::DoNotOptimize(PlayEnhMetaFile(&dc, h, &rect));
    }
    DeleteEnhMetaFile(h);
}
BENCHMARK(BM_PlayClipArt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int recolour(HDC hdc, HANDLETABLE* table, ENHMETARECORD* rec, int handles, LPARAM)
{
    auto* bytes = reinterpret_cast<BYTE*>(rec);
    if (rec->iType == 39 && rec->nSize >= 24)
        bytes[16] ^= 0x40;
    else if (rec->iType == 38 && rec->nSize >= 28)
        bytes[24] ^= 0x40;
    PlayEnhMetaFileRecord(hdc, table, rec, UINT(handles));
    return 1;
}

void BM_EnumerateRecolouring(benchmark::State& state)
{
    HENHMETAFILE h = recordClipArt(false);
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    CDC dc(&page);
    const RECT rect{0, 0, kPageW, kPageH};
    for (auto _ : state) {
        HENHMETAFILE copy = CopyEnhMetaFile(h, QString());
        benchmark::DoNotOptimize(EnumEnhMetaFile(&dc, copy, recolour, nullptr, &rect));
        DeleteEnhMetaFile(copy);
    }
    DeleteEnhMetaFile(h);
}
BENCHMARK(BM_EnumerateRecolouring)->Unit(benchmark::kMillisecond);

// The 3.4 KB picture of one dashed geometric pen 5,000 units wide (the picture is 1,000) along an
// 800-point zigzag (tests/fuzz/corpus/emf/dashed-wide-pen.emf), played at screen size and at an
// A4 page's size at 300 dpi.
void BM_PlayDashedWidePen(benchmark::State& state)
{
    QFile file(QStringLiteral(VELMET_SOURCE_DIR "/tests/fuzz/corpus/emf/dashed-wide-pen.emf"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no picture");
        return;
    }
    const QByteArray bytes = file.readAll();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    const int w = int(state.range(0)), ht = int(state.range(1));
    QImage page(w, ht, QImage::Format_RGB32);
    CDC dc(&page);
    const RECT rect{0, 0, w, ht};
    for (auto _ : state) {
        page.fill(Qt::white);
        benchmark::DoNotOptimize(PlayEnhMetaFile(&dc, h, &rect));
    }
    DeleteEnhMetaFile(h);
}
BENCHMARK(BM_PlayDashedWidePen)->Args({800, 600})->Args({2480, 3508})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
