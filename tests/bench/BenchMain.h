#pragma once
// The main of a benchmark program: Qt on the offscreen platform with the application object App
// (QApplication where widgets or printers take part, QGuiApplication for painting alone), then
// the benchmarks the command line selects.
#include <QtGlobal>
#include <benchmark/benchmark.h>

template <typename App> int RunBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
