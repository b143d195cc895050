// A word-art title of ten Chinese characters, warped (a pennant): building its outline (glyph
// outlines, warp, polygon collection) and drawing it at 96 dpi with the 3-D extrusion preset and,
// for comparison, the plain one.
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "text/CDrawTitle.h"
#include "text/TitlePolygonSet.h"
#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CDrawTitle> MakeTitle(int nPreset = 16)
{
    auto title = std::make_unique<CDrawTitle>(CRect(20, 20, 780, 260));
    title->m_strText = QStringLiteral("春眠不覺曉處處聞啼鳥");
    CFont::SetFaceName(title->m_logFont, QStringLiteral("新細明體"));
    title->m_logFont.lfCharSet = 136;
    title->m_crFill = RGB(220, 40, 40);
    title->m_nPreset = nPreset;
    title->m_effect = kTitleEffectPresets[nPreset];
    title->m_nWarpStyle = 19;
    title->m_ptCenter = title->m_position.CenterPoint();
    return title;
}

void BM_BuildTitleOutline(benchmark::State& state)
{
    auto title = MakeTitle();
    for (auto _ : state) {
        title->BuildOutline();
        benchmark::DoNotOptimize(title->Outline());
    }
    if (!title->Outline() || title->Outline()->RecordCount() != 10)
        state.SkipWithError("the outline does not hold ten glyphs");
}
BENCHMARK(BM_BuildTitleOutline)->Unit(benchmark::kMillisecond);

// Argument: the preset (16 the 3-D extrusion, 0 the plain face for comparison).
void BM_DrawTitle(benchmark::State& state)
{
    auto title = MakeTitle(int(state.range(0)));
    title->BuildOutline();
    CDtpDocument doc;
    title->m_pDocument = &doc;
    QImage page(800, 280, QImage::Format_RGB32);
    CDC dc(&page);
    dc.SetMapMode(MM_ANISOTROPIC);
    for (auto _ : state) {
        page.fill(Qt::white);
        title->Draw(&dc, nullptr, 0);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_DrawTitle)->Arg(16)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
