// One A4 page of 200 mixed objects (shapes with solid, hatched and gradient fills, a third of
// them turned, lines, polygons, poly-lines, curves and groups) drawn whole into a picture by
// CDtpPage::Draw, the drawing render_page and the printed sheets use. The argument is the
// resolution in dots an inch; the picture is made once, cleared to white before each drawing.
#include "support/MixedPage.h"
#include "BenchMain.h"
#include "PageImage.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_RenderMixedPage(benchmark::State& state)
{
    CDtpDocument doc;
    velmet::test::MakeMixedDocument(doc, 200);
    CDtpPage* pPage = doc.GetPage(0);
    const int dpi = int(state.range(0));
    QImage image(velmet::bench::PageImageSize(pPage->m_nWidth, pPage->m_nHeight, dpi), QImage::Format_RGB32);
    for (auto _ : state) {
        velmet::bench::DrawPageInto(image, pPage, dpi);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["objects"] = double(pPage->m_objects.GetCount());
    state.SetLabel(QStringLiteral("%1 x %2 px").arg(image.width()).arg(image.height()).toStdString());
}
BENCHMARK(BM_RenderMixedPage)->Arg(300)->Arg(96)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
