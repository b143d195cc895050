// Open and save of a 50-page document holding 2,000 objects (40 a page), through the
// compound file and its "Contents" stream, as File Open and File Save do; and open of one page
// of 10,000 to 400,000 plain objects, whose time and memory must grow in step with the objects.
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "framework/strings/CString.h"
#include "BenchMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <map>
#include <memory>

namespace {

constexpr int kPages = 50;
constexpr int kObjectsPerPage = 40;

void Fill(CDtpDocument& doc)
{
    doc.m_nDocKind = 1;
    for (int p = 0; p < kPages; ++p) {
        auto* page = new CDtpPage(doc.m_nPageWidth, doc.m_nPageHeight, 0, 0, FALSE);
        page->m_pDocument = &doc;
        page->m_strCaption = CString(QStringLiteral("第 %1 頁").arg(p + 1));
        doc.m_pages.AddTail(page);
        for (int i = 0; i < kObjectsPerPage; ++i) {
            const int x = (i * 37) % 700, y = (i * 53) % 1000;
            auto* obj = new CDtpObj(CRect(x, y, x + 100, y + 80));
            obj->m_border.pen.lopnStyle = 0;
            obj->m_border.pen.lopnColor = RGB(i * 5, 0, 200);
            obj->m_fill.nKind = 0;
            if (i % 4 == 0)
                obj->m_strHyperlink = CString(QStringLiteral("https://example.org/%1").arg(i));
            page->AddObject(obj);
        }
    }
}

struct Fixture {
    QTemporaryDir dir;
    CString path;
    Fixture()
    {
        path = CString(dir.filePath(QStringLiteral("bench.KVSX")));
        CDtpDocument doc;
        doc.OnNewDocument();
        Fill(doc);
        doc.OnSaveDocument(path);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenDocument(benchmark::State& state)
{
    CDtpDocument doc;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(fixture().path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.GetPageCount());
    }
    // What one open read: a quick open of a short file must not pass for a fast one.
    int objects = 0;
    for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;)
        objects += static_cast<CDtpPage*>(doc.m_pages.GetNext(pos))->m_objects.GetCount();
    if (doc.GetPageCount() != kPages || objects != kPages * kObjectsPerPage)
        state.SkipWithError("the document read back incomplete");
    state.counters["pages"] = doc.GetPageCount();
    state.counters["objects"] = objects;
    state.counters["file_bytes"] = double(QFileInfo(fixture().path).size());
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state)
{
    CDtpDocument doc;
    doc.OnOpenDocument(fixture().path);
    const CString target(fixture().dir.filePath(QStringLiteral("saved.KVSX")));
    for (auto _ : state) {
        if (!doc.OnSaveDocument(target))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// One page of n plain objects in a grid, saved once per size.
struct CrowdedPage {
    QTemporaryDir dir;
    CString path;
    explicit CrowdedPage(int n)
    {
        path = CString(dir.filePath(QStringLiteral("page.KVSX")));
        CDtpDocument doc;
        doc.OnNewDocument();
        doc.m_nDocKind = 1;
        auto* page = new CDtpPage(doc.m_nPageWidth, doc.m_nPageHeight, 0, 0, FALSE);
        page->m_pDocument = &doc;
        doc.m_pages.AddTail(page);
        for (int i = 0; i < n; ++i) {
            const int x = (i * 7) % 800, y = (i / 100) % 1100;
            page->AddObject(new CDtpObj(CRect(x, y, x + 20, y + 20)));
        }
        doc.OnSaveDocument(path);
    }
};

const CrowdedPage& crowdedPage(int n)
{
    static std::map<int, std::unique_ptr<CrowdedPage>> pages;
    auto& slot = pages[n];
    if (!slot)
        slot = std::make_unique<CrowdedPage>(n);
    return *slot;
}

void BM_OpenCrowdedPage(benchmark::State& state)
{
    const int n = int(state.range(0));
    const CrowdedPage& page = crowdedPage(n);
    CDtpDocument doc;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(page.path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.GetPageCount());
    }
    if (doc.GetPageCount() != 1 || static_cast<CDtpPage*>(doc.m_pages.GetHead())->m_objects.GetCount() != n)
        state.SkipWithError("the page read back incomplete");
    state.SetComplexityN(n);
    state.counters["objects"] = n;
    state.counters["file_bytes"] = double(QFileInfo(page.path).size());
}
BENCHMARK(BM_OpenCrowdedPage)
    ->Arg(10000)
    ->Arg(25000)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Bytes the allocator has handed out and not had back.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// What an opened document of n plain objects holds on the heap, per object: the objects, their
// lists and whatever the document keeps of the file it was read from.
void BM_OpenedPageMemory(benchmark::State& state)
{
    const int n = int(state.range(0));
    const CrowdedPage& page = crowdedPage(n);
    double perObject = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = HeapInUse();
        state.ResumeTiming();
        auto doc = std::make_unique<CDtpDocument>();
        if (!doc->OnOpenDocument(page.path))
            state.SkipWithError("open failed");
        state.PauseTiming();
        perObject = (HeapInUse() - before) / n;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = n;
    state.counters["heap_bytes_per_object"] = perObject;
}
BENCHMARK(BM_OpenedPageMemory)->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
