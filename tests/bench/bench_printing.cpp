// What the print preview waits for before its first page shows, on the printer this machine
// gives (the system's default printer, else the PDF file printer, as the program chooses it when
// none is remembered): choosing the printer, a DC of it and one blank page at its resolution.
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPreviewDC.h"
#include "BenchMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ChooseCurrentPrinter(benchmark::State& state)
{
    for (auto _ : state) {
        PrinterModel::ResetCurrent();
        benchmark::DoNotOptimize(PrinterModel::Current().IsValid());
    }
    state.SetLabel(PrinterModel::Current().GetName().toStdString());
}
BENCHMARK(BM_ChooseCurrentPrinter)->Unit(benchmark::kMillisecond);

void BM_PreviewPageOfCurrentPrinter(benchmark::State& state)
{
    const PrinterModel printer = PrinterModel::Current();
    if (!printer.IsValid()) {
        state.SkipWithError("no printer");
        return;
    }
    for (auto _ : state) {
        CPreviewDC dc;
        if (!dc.CreatePrinterDC(printer) || !dc.BeginPreviewPage()) {
            state.SkipWithError("no preview page");
            return;
        }
        benchmark::DoNotOptimize(dc.EndPreviewPage().width());
    }
    state.SetLabel(QStringLiteral("%1 dpi").arg(printer.GetDpiX()).toStdString());
}
BENCHMARK(BM_PreviewPageOfCurrentPrinter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
