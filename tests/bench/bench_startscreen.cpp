// The start screen from nothing to the kind chooser drawn: the backdrop made and shown, the
// chooser made (its skin background, eleven kind buttons with three faces and twenty-four
// hover frames each, six tool buttons), its window created and shown, and the whole window
// painted into a picture, with the program's own data folder and a fresh user folder.
#include "settings/ProgramFolders.h"
#include "catalogue/CDocNewDlg.h"
#include "catalogue/CDocTypeDlg.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"
#include "resources/ProgramCursors.h"
#include "resources/StringResources.h"
#include "BenchMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

void BM_StartScreenToChooserDrawn(benchmark::State& state)
{
    StringResources::Install();
    ProgramCursors::Install();
    QTemporaryDir user;
    const QString data = QStringLiteral(VELMET_SOURCE_DIR "/data/");
    QDir().mkpath(user.path() + QStringLiteral("/skin/CLASSIC"));
    for (const char* name : {"Skin.ini", "skin/CLASSIC/BG.png"})
        QFile::copy(data + QString::fromLatin1(name), user.path() + QStringLiteral("/") + QString::fromLatin1(name));
    g_strUserDir = CString(user.path() + QStringLiteral("/"));
    g_strProgDir = CString(data);
    int faces = 0;
    for (auto _ : state) {
        CDocNewDlg backdrop(nullptr);
        backdrop.ShowWindow(SW_SHOW);
        CDocTypeDlg chooser(nullptr);
        chooser.Create(IDD_DOC_TYPE, nullptr);
        chooser.ShowWindow(SW_SHOW);
        const QImage drawn = chooser.GetWidget()->grab().toImage();
        benchmark::DoNotOptimize(drawn.constBits());
        faces = 0;
        for (int n = 0; n < CDocTypeDlg::kKindButtons; ++n)
            faces += chooser.GetKindButton(n).GetFace(0, false).IsAllocated() ? 1 : 0;
        chooser.DestroyWindow();
        backdrop.DestroyWindow();
    }
    if (faces != CDocTypeDlg::kKindButtons)
        state.SkipWithError("the kind buttons have no faces");
}
BENCHMARK(BM_StartScreenToChooserDrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
