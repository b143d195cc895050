// Every page of a 24-page poster document (60 mixed objects a page) written at 300 dots an inch:
// as PNG pictures, and as one PDF (the pages as JPEG pictures, then the PDF module).
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/pdf/PageToPdf.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/MixedPage.h"
#include "BenchMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds a document outside the timed loop, then writes all its pages in one timed pass. For PNG
// each page goes straight to its own file. For PDF the order matters: SavePageJpgs first leaves
// the page pictures in the PDFTemp folder, then the job records name those pictures and one common
// PDF for Create2Pdf. Output goes to a QTemporaryDir, which removes its folder when the benchmark
// function returns.
constexpr int kPages = 24;
constexpr int kDpi = 300;

std::unique_ptr<CDtpDocument> MakeDocument()
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    for (int i = 0; i < kPages; ++i) {
        auto* page = new CDtpPage(velmet::test::kA4Width, velmet::test::kA4Height, 0, 0, FALSE);
        // The address stays valid after the return, because moving the unique_ptr does not move
        // the document.
        page->m_pDocument = doc.get();
        doc->m_pages.AddTail(page);
        velmet::test::FillMixedPage(*doc, page, 60);
    }
    return doc;
}

void BM_AllPagesToPng300Dpi(benchmark::State& state)
{
    auto doc = MakeDocument();
    QTemporaryDir dir;
    // Page sizes are in hundredths of an inch, so a width of 827 would give 827 * 300 / 100 = 2481
    // pixels.
    const int w = velmet::test::kA4Width * kDpi / 100;
    const int h = velmet::test::kA4Height * kDpi / 100;
    for (auto _ : state) {
        int written = 0;
        for (int i = 0; i < kPages; ++i) {
            const CString file(dir.filePath(QStringLiteral("page%1.png").arg(i + 1)));
            written += doc->WritePagePicture(doc->GetPage(i), file, ImageFileWriter::kFormatPng, w, h, 24) == 1;
        }
        if (written != kPages)
            state.SkipWithError("a page was not written");
    }
    state.SetLabel(QStringLiteral("%1 pages of %2 x %3").arg(kPages).arg(w).arg(h).toStdString());
}
BENCHMARK(BM_AllPagesToPng300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AllPagesToPdf300Dpi(benchmark::State& state)
{
    auto doc = MakeDocument();
    QTemporaryDir dir;
    const CString savedIni = g_strProgIni;
    g_strProgIni = CString(dir.filePath(QStringLiteral("program.ini")));
    {
        // The inner block closes the file, and so flushes it, before the loop starts.
        QFile ini(g_strProgIni);
        if (!ini.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no INI");
            return;
        }
        ini.write("[SaveBitmap]\r\nDotsPerInch=300\r\n");
    }
    const QByteArray pdf = QFile::encodeName(dir.filePath(QStringLiteral("all.pdf")));
    for (auto _ : state) {
        // Pictures from an earlier pass are cleared so that they cannot pass for new ones.
        QDir(dir.filePath(QStringLiteral("PDFTemp"))).removeRecursively();
        if (doc->SavePageJpgs(CString(dir.filePath(QStringLiteral("PDFTemp.pdf"))), ImageFileWriter::kFormatJpg) != kPages) {
            state.SkipWithError("a page was not written");
            // Leaving by break still reaches the line that puts the INI path back.
            break;
        }
        // The vector has its full size from the start, so the pointers collected in jobs stay
        // valid.
        std::vector<PdfJobRecord> records(kPages);
        QList<PdfJobRecord*> jobs;
        for (int i = 0; i < kPages; ++i) {
            records[size_t(i)].picturePath = QFile::encodeName(dir.filePath(QStringLiteral("PDFTemp/page%1.jpg").arg(i + 1)));
            records[size_t(i)].pdfPath = pdf;
            jobs << &records[size_t(i)];
        }
        if (!PageToPdf::Create2Pdf(jobs, 48, nullptr))
            state.SkipWithError("no PDF");
    }
    state.SetLabel(QStringLiteral("%1 KB").arg(QFile(QFile::decodeName(pdf)).size() / 1024).toStdString());
    g_strProgIni = savedIni;
}
BENCHMARK(BM_AllPagesToPdf300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
