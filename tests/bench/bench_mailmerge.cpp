// A mail merge through the real print loop: a name list of 1,000 rows read from a CSV file onto
// a business card (the name and a second column in two text boxes) laid out 30 to an A4 sheet
// (3 columns of 10), printed by the view's File > Print (the print dialog taken as offered) on
// the model A4 printer into a PDF file: 34 sheets, every card with its own row. Argument 1 prints
// as vector drawing (the printer's default), 0 as pictures of the sheets. The second benchmark
// prints the same merge with a photo (a 1,200 x 900 JPEG) on the card, as vector drawing; its
// label gives the PDF's size beside the photo file's.
#include "settings/CurrentDocumentKind.h"
#include "settings/PrintState.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "text/CDrawText.h"
#include "view/CDtpView.h"
#include "BenchMain.h"
#include "support/CakePhoto.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;
constexpr int kLabelsPerSheet = 30;

// The list file: a caption line, then one row a name with a class, UTF-8.
bool WriteList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("姓名,班級\r\n").toUtf8());
    for (int i = 1; i <= kRows; ++i)
        file.write(QStringLiteral("學生%1,Class %2\r\n").arg(i, 4, 10, QLatin1Char('0')).arg(i % 12 + 1).toUtf8());
    return file.flush();
}

CDrawText* AddText(CDtpDocument& doc, CDtpPage* page, const CRect& rect, const char16_t* text)
{
    auto* pText = new CDrawText(rect);
    pText->m_pDocument = &doc;
    pText->m_strText = CString(text);
    page->AddObject(pText);
    return pText;
}

// A photo on the card's right, shown whole in a frame of rect; false when it cannot be read.
bool AddPhoto(CDtpDocument& doc, CDtpPage* page, const CRect& rect, const QString& file)
{
    CString path(file);
    KitFileInfo info;
    if (GetPictureFileInfo(path, &info) != 1)
        return false;
    CImage* pSource = CreatePictureSource(path, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!pSource)
        return false;
    auto* pImage = new CDrawImage(rect, FALSE, 0);
    pImage->m_pDocument = &doc;
    pImage->m_strFileName = path;
    pImage->m_nSourceKind = 3;
    pImage->SetSource(pSource);
    pSource->SetSize(rect);
    page->AddObject(pImage);
    return true;
}

// The merge printed once per iteration; with a photo on the card when withPhoto.
void PrintMerge(benchmark::State& state, bool vector, bool withPhoto)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    if (!dir.isValid() || !WriteList(csv)) {
        state.SkipWithError("no list file");
        return;
    }
    if (withPhoto && !velmet::test::CakePhoto(QSize(1200, 900)).save(photo, "JPEG", 90)) {
        state.SkipWithError("no photo file");
        return;
    }
    AfxMessageBoxHook quiet(IDOK);
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    g_nDocType = CDtpDocument::kindBusinessCard;
    CPaperStyle& style = doc.m_paperStyle;
    style.m_nRows = 10;
    style.m_nColumns = 3;
    style.m_fLeftMargin = 6.0f;
    style.m_fTopMargin = 8.5f;
    style.m_fCellWidth = 66.0f;
    style.m_fCellHeight = 28.0f;
    style.m_fRowGap = 0.0f;
    style.m_fColumnGap = 0.0f;
    style.m_fPaperWidth = 210.0f;
    doc.m_bPaperStyleInUse = TRUE;
    // The card: 66 x 28 mm in hundredths of an inch, a front and a back.
    for (int side = 0; side < 2; ++side) {
        auto* page = new CDtpPage(260, 110, 0, 0, FALSE);
        page->m_pDocument = &doc;
        doc.m_pages.AddTail(page);
    }
    CDtpPage* front = doc.GetPage(0);
    const int textRight = withPhoto ? 160 : 250;
    AddText(doc, front, CRect(10, 10, textRight, 60), u"<姓名>");
    AddText(doc, front, CRect(10, 64, textRight, 100), u"<班級>");
    if (withPhoto && !AddPhoto(doc, front, CRect(170, 10, 250, 100), photo)) {
        state.SkipWithError("the photo was not read");
        return;
    }

    auto* pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
    context.m_pCurrentDoc = &doc;
    if (!pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        state.SkipWithError("no frame");
        return;
    }
    auto* pView = static_cast<CDtpView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
    pFrame->MoveWindow(0, 0, 900, 700);
    pFrame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    if (!doc.LoadNameListFile(CString(csv)) || doc.GetChosenRowCount() != kRows) {
        state.SkipWithError("the list was not read");
        pFrame->DestroyWindow();
        return;
    }
    pView->ResetPrintLayoutOptions();
    const int sheets = pView->PrintSheetCount();

    const PrinterModel saved = PrinterModel::Current();
    PrinterModel printer = PrinterModel::ModelA4();
    printer.SetOutputFile(pdf);
    PrinterModel::SetCurrent(printer);
    CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
    CPrinterDC::SetDefaultVectorOutput(vector);
    for (auto _ : state) {
        QFile::remove(pdf);
        pView->OnFilePrint();
        if (QFileInfo(pdf).size() <= 0) {
            state.SkipWithError("nothing was printed");
            break;
        }
    }
    CPrintDialog::SetModalHook(nullptr);
    CPrinterDC::SetDefaultVectorOutput(true);
    PrinterModel::SetCurrent(saved);
    state.counters["sheets"] = double(sheets);
    state.counters["labels"] = double(kRows);
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
    QString label = QStringLiteral("%1: %2 rows, %3 a sheet, %4 sheets, %5 KB PDF")
                        .arg(vector ? QStringLiteral("vector") : QStringLiteral("raster"))
                        .arg(kRows)
                        .arg(kLabelsPerSheet)
                        .arg(sheets)
                        .arg(QFileInfo(pdf).size() / 1024);
    if (withPhoto)
        label += QStringLiteral(", photo %1 KB").arg(QFileInfo(photo).size() / 1024);
    state.SetLabel(label.toStdString());
    pFrame->DestroyWindow();
    g_nNameListRow = 0;
}

void BM_ThousandRowsOnThirtyLabelSheetsToPdf(benchmark::State& state)
{
    PrintMerge(state, state.range(0) != 0, false);
}

void BM_ThousandRowsWithAPhotoToPdf(benchmark::State& state)
{
    PrintMerge(state, true, true);
}
BENCHMARK(BM_ThousandRowsOnThirtyLabelSheetsToPdf)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ThousandRowsWithAPhotoToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
