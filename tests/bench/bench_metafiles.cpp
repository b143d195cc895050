// Ten clip-art metafiles from the program's own pack drawn by the metafile source at page size
// (the frame of a picture across an A4 page at 96 dpi): unturned, where the loaded metafile is
// played as it is, and at 30 degrees, where a working copy is scaled and turned first.
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "pictures/CMetaFile.h"
#include "BenchMain.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const char* const kItems[] = {"ANIMAL06.WMF", "FOOD01.WMF",  "FESTIV03.WMF", "PLANT03.WMF", "SCHOOL03.WMF",
                              "SPORT01.WMF",  "TRANS04.WMF", "PEOPLE02.WMF", "NATURE07.WMF", "OTHER11.WMF"};
const CRect kFrame(0, 0, 700, 700);

std::vector<std::unique_ptr<CMetaFile>> LoadAll()
{
    g_strLibsDir = QStringLiteral(VELMET_SOURCE_DIR "/data/Libs/");
    std::vector<std::unique_ptr<CMetaFile>> all;
    for (const char* item : kItems)
        all.push_back(std::make_unique<CMetaFile>(CString(QLatin1String(item)), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    return all;
}

void DrawAll(benchmark::State& state, int nAngle)
{
    auto all = LoadAll();
    for (auto& src : all)
        if (!src->IsLoaded()) {
            state.SkipWithError("clip art not found");
            return;
        }
    QImage page(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        for (auto& src : all) {
            CDC dc(&page);
            src->SetSize(kFrame);
            src->ClearPreparedSize();   // the picture object prepares anew for every paint
            src->SetRotation(nAngle);
            src->Draw(&dc, kFrame);
        }
        benchmark::DoNotOptimize(page.constBits());
    }
}

void BM_TenClipArtMetafiles(benchmark::State& state) { DrawAll(state, 0); }
BENCHMARK(BM_TenClipArtMetafiles)->Unit(benchmark::kMillisecond);

void BM_TenClipArtMetafilesTurned(benchmark::State& state) { DrawAll(state, 30); }
BENCHMARK(BM_TenClipArtMetafilesTurned)->Unit(benchmark::kMillisecond);

// Loading the ten from the pack into the cache and normalising them.
void BM_TenClipArtMetafilesLoaded(benchmark::State& state)
{
    for (auto _ : state) {
        auto all = LoadAll();
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(BM_TenClipArtMetafilesLoaded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
