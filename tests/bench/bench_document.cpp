// Open and save of a 50-page document holding 2,000 objects (40 a page), through the
// compound file and its "Contents" stream, as File Open and File Save do.
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "framework/strings/CString.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
