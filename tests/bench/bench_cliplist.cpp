// The clip-art picker's thumbnail list filled with 200 imported pictures: the first time (each
// picture read, drawn into its 80 x 80 thumbnail, saved as an 8-bit BMP and recorded in the main
// CFG) and from the cache (each thumbnail file read and painted).
#include "adapters/imaging/ImageFileWriter.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CImageDlg.h"
#include "catalogue/CListImg.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/profile/ProfileFile.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "BenchMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPictures = 200;
constexpr UINT kListId = 1001;

// Writes UTF-16 little-endian behind a byte order mark: the low byte of each unit goes first, so
// '[' (U+005B) becomes 5B 00. Empty text still yields a two-byte file holding the mark alone. A
// file that cannot be opened is passed over without a report.
void WriteUtf16(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    file.write(bytes);
}

// The program's profiles, 200 imported photographs of 640 x 480 and an open picker showing them.
// A private folder in lower case: the profile keeps its keys (here the pictures' paths) in
// lower case.
struct LowerCaseDir {
    // The process id keeps two runs at the same time out of each other's folder.
    QString root = QDir::tempPath().toLower() +
                   QStringLiteral("/velmet-bench-cliplist-%1").arg(QCoreApplication::applicationPid());
    LowerCaseDir()
    {
        // A folder left by an earlier process with the same id would bring its old thumbnails
        // along, so it goes first.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
    ~LowerCaseDir() { QDir(root).removeRecursively(); }
    QString path() const { return root; }
    QString filePath(const QString& name) const { return root + QLatin1Char('/') + name; }
};

// The folder is declared first and so destroyed last, after the list, dialog and application whose
// files lie in it. An early return from the constructor leaves ok false, which makes both
// benchmarks skip with an error.
struct ClipListSetup {
    LowerCaseDir dir;
    CDtpApp app;
    CImageDlg dlg{nullptr};
    CListImg list;
    QStringList pictures;
    QString preview;
    bool ok = false;

    ClipListSetup()
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        // These folders end in a slash because file names are appended to them directly, as for
        // VELMETU.CFG below.
        g_strUserDir = dir.path() + QStringLiteral("/");
        g_strProgDir = CString(QStringLiteral(VELMET_SOURCE_DIR "/data/"));
        g_strLibsDir = CString(QStringLiteral(VELMET_SOURCE_DIR "/data/Libs/"));
        QImage photo(640, 480, QImage::Format_RGB32);
        QString cfg = QStringLiteral("[Import]\r\n");
        for (int i = 0; i < kPictures; ++i) {
            // The shift by i makes the pictures differ: the red value at x = 0 is i * 7 modulo
            // 256, so 7 for picture 1 and 3 for picture 37 (259 - 256), with no repeat among 200.
            for (int y = 0; y < photo.height(); ++y)
                for (int x = 0; x < photo.width(); ++x)
                    photo.setPixel(x, y, qRgb((x + i * 7) & 255, (y + i * 3) & 255, (x ^ y) & 255));
            const QString path = dir.filePath(QStringLiteral("photos/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            QDir().mkpath(QFileInfo(path).path());
            if (ImageFileWriter::Save(path, photo, ImageFileWriter::kFormatJpg) != ImageFileWriter::Result::Saved)
                return;
            pictures << path;
            // The picture's path is the key and its value starts empty, the same state
            // ForgetThumbnails returns to.
            cfg += path + QStringLiteral("=\r\n");
        }
        app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        WriteUtf16(app.m_strCfgPath, cfg);
        for (const QString& p : {app.m_strDetailCatyPath, app.m_strGifTemplatePath, app.m_strFramePath})
            WriteUtf16(p, QString());
        app.CreateProfiles();
        preview = dir.filePath(QStringLiteral("ImportPreview")) + QStringLiteral("/");
        app.m_strImportPreviewDir = CString(preview);

        DialogTemplate t;
        t.size = CSize(300, 120);
        t.dwStyle = WS_POPUP;
        t.Add(kListId, CString(u"ListBox"), CString(), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN, 0, 0, 280,
              100);
        dlg.m_strCategory = CString(u"Import");
        dlg.OnSelchangeCategory();
        // The dialog has to exist before its list box can be looked up by kListId and subclassed;
        // the || keeps that order.
        if (!dlg.CreateIndirect(t, nullptr) || !list.SubclassDlgItem(kListId, &dlg))
            return;
        list.SetItemHeight(0, 118);
        for (int i = 0; i < kPictures; ++i)
            list.AddString(CString(QStringLiteral("photo%1").arg(i)));
        // Checking the last index shows that the picker holds the whole list in the order written,
        // with the paths unchanged in case.
        ok = dlg.GetPicturePath(kPictures - 1) == CString(pictures.back());
    }

    // Paints every entry into one cell-sized picture, as the list does when it is filled.
    void PaintAll()
    {
        QImage cell(117, 118, QImage::Format_RGB32);
        CDC dc(&cell);
        for (int i = 0; i < kPictures; ++i) {
            // The draw request is filled in by hand and passed straight to DrawItem, so the timing
            // covers no window painting or scrolling. Each entry is drawn over the one before in
            // the same cell.
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_LISTBOX;
            draw.itemID = UINT(i);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.hDC = dc.GetSafeHdc();
            draw.rcItem = CRect(0, 0, 117, 118);
            list.DrawItem(&draw);
        }
        benchmark::DoNotOptimize(cell.constBits());
    }

    // The cache emptied: no thumbnail files, every key without a value.
    void ForgetThumbnails()
    {
        // Files and recorded values are cleared together, so neither half of the cache outlives
        // the other.
        QDir(preview).removeRecursively();
        for (const QString& p : pictures)
            app.WriteCfgString(CString(u"Import"), CString(p), CString());
    }
};

ClipListSetup& Setup()
{
    // Built on the first call, from inside a benchmark, when main has already made the
    // QApplication that the dialog and list need. Later calls share it, and its cost falls outside
    // the timed loops.
    static ClipListSetup setup;
    return setup;
}

void BM_ClipListImportFirstTime(benchmark::State& state)
{
    ClipListSetup& s = Setup();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    for (auto _ : state) {
        // Clearing the cache is kept off the clock; only the painting that rebuilds it is
        // measured.
        state.PauseTiming();
        s.ForgetThumbnails();
        state.ResumeTiming();
        s.PaintAll();
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
// The fixed count gives three passes, 600 pictures, instead of letting the library repeat the slow
// import until it has enough measured time.
BENCHMARK(BM_ClipListImportFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClipListImportFromCache(benchmark::State& state)
{
    ClipListSetup& s = Setup();
    if (!s.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    // Run before the clock starts, so the result is the same when a filter selects this benchmark
    // alone.
    s.PaintAll();  // the thumbnails exist
    for (auto _ : state)
        s.PaintAll();
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ClipListImportFromCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
