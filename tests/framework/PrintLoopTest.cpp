// The view's print loop: sheets printed to PDF on the model printer through a view in a frame,
// the page range, copies, early ends, a missing printer and failures.
#include "PrintLoopTestSupport.h"

#include "framework/print/CDevMode.h"
#include "framework/printloop/CPrintingDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <QDir>
#include <QFileInfo>

using namespace printtest;

namespace {

class CViewPrint : public PrintFixture {};

} // namespace

// Three sheets: three A4 pages in the PDF, each with the colour and the marks its OnPrint drew,
// the job named after the document, the steps in the framework's order.
TEST_F(CViewPrint, ThreeSheetsToPdf)
{
    usePrinter(PrinterModel::ModelA4());
    openFrame();
    command(ID_FILE_PRINT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    const std::vector<std::string> want = {"prepare", "begin", "print 1", "print 2", "print 3", "end"};
    EXPECT_EQ(view->log, want);
    // Every sheet was drawn on a printer DC with the printable area in m_rectDraw.
    EXPECT_TRUE(view->lastPrinting);
    EXPECT_EQ(view->lastRectDraw, CRect(0, 0, 2362, 3390));

    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(pdfInfoField(pdf, QStringLiteral("Title")), QStringLiteral("Sheets 三頁"));
    const std::vector<QImage> pages = renderPdf(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (UINT n = 1; n <= 3; ++n) {
        const QImage& page = pages[n - 1];
        EXPECT_EQ(sheetShown([&](CPoint p) { return pdfPixel(page, p); }), n) << "page " << n;
        // OnDraw ran under OnPrint: the grey frame at the printable area's corner.
        EXPECT_TRUE(nearColour(pdfPixel(page, CPoint(10, 1500)), RGB(90, 90, 90))) << n;
        EXPECT_TRUE(nearColour(page.pixel(5, 5), RGB(255, 255, 255))) << n; // the unprintable margin
    }
}

// m_bContinuePrinting ends the job: a view of unknown length stops where its OnPrepareDC says,
// and the default OnPrepareDC prints one page of a document whose length is not known.
TEST_F(CViewPrint, ContinuePrintingEndsTheJob)
{
    struct Case {
        const char* name;
        UINT maxPage;
        UINT stopAfter;
        bool callBase;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"unknown length, view stops after 2", 0xFFFF, 2, false, {1, 2}},
        {"unknown length, default", 0xFFFF, 0, true, {1}},
        {"three sheets, view stops after 1", 3, 1, true, {1}},
    };
    openFrame();
    for (const Case& c : cases) {
        QFile::remove(pdf);
        view->log.clear();
        view->nMaxPage = c.maxPage;
        view->nStopAfter = c.stopAfter;
        view->bCallBase = c.callBase;
        command(ID_FILE_PRINT);
        EXPECT_EQ(view->printedPages(), c.pages) << c.name;
        EXPECT_EQ(view->count("end"), 1) << c.name;
        EXPECT_EQ(pdfPages(pdf), int(c.pages.size())) << c.name;
    }
}

// The dialog's answer decides the pages and copies; the range stays within the document.
TEST_F(CViewPrint, RangeAndCopiesFromTheDialog)
{
    struct Case {
        const char* name;
        bool range;
        int from, to;
        int copies;
        bool collate;
        std::vector<int> pages;
        bool render; // also look at the sheets in the file
    };
    const Case cases[] = {
        {"pages 2-3", true, 2, 3, 1, false, {2, 3}, true},
        {"page 3 only", true, 3, 3, 1, false, {3}, false},
        {"range past the end", true, 2, 9, 1, false, {2, 3}, false},
        {"two copies collated", false, 0, 0, 2, true, {1, 2, 3, 1, 2, 3}, false},
        {"two copies page by page", false, 0, 0, 2, false, {1, 1, 2, 2, 3, 3}, true},
        {"pages 1-2, three copies collated", true, 1, 2, 3, true, {1, 2, 1, 2, 1, 2}, false},
    };
    openFrame();
    for (const Case& c : cases) {
        QFile::remove(pdf);
        view->log.clear();
        dialogAnswer = [&](CPrintDialog& dlg) {
            if (c.range) {
                dlg.m_pd.Flags |= PD_PAGENUMS;
                dlg.m_pd.nFromPage = WORD(c.from);
                dlg.m_pd.nToPage = WORD(c.to);
            }
            // What the print dialog stores: copies and collation in the printer's settings.
            dlg.GetDevMode()->dmCopies = short(c.copies);
            dlg.GetDevMode()->dmCollate = c.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
            return INT_PTR(IDOK);
        };
        command(ID_FILE_PRINT);
        EXPECT_EQ(view->printedPages(), c.pages) << c.name;
        // The copies were made by the loop: the printer's own count stays as chosen.
        EXPECT_EQ(PrinterModel::Current().GetDevMode()->dmCopies, c.copies) << c.name;
        ASSERT_EQ(pdfPages(pdf), int(c.pages.size())) << c.name;
        if (!c.render)
            continue;
        const std::vector<QImage> rendered = renderPdf(pdf);
        ASSERT_EQ(rendered.size(), c.pages.size()) << c.name;
        for (size_t i = 0; i < rendered.size(); ++i)
            EXPECT_EQ(sheetShown([&](CPoint p) { return pdfPixel(rendered[i], p); }), UINT(c.pages[i]))
                << c.name << ", PDF page " << i + 1;
    }
}

// Cancel in the dialog, or a view that declines: nothing printed, nothing said.
TEST_F(CViewPrint, CancelPrintsNothing)
{
    openFrame();
    dialogAnswer = [](CPrintDialog&) { return INT_PTR(IDCANCEL); };
    command(ID_FILE_PRINT);
    EXPECT_EQ(dialogs, 1);
    view->bPrepare = false;
    command(ID_FILE_PRINT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(view->count("begin"), 0);
    EXPECT_TRUE(view->printedPages().empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Printing directly uses the printer as it is, without the dialog.
TEST_F(CViewPrint, DirectPrintShowsNoDialog)
{
    openFrame();
    command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(view->printedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pdfPages(pdf), 3);
}

// No printer: the user is told, the view's printing steps after preparation do not run, and
// nothing is written.
TEST_F(CViewPrint, NoPrinterSaysSo)
{
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    openFrame();
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        messages.clear();
        command(nID);
        ASSERT_EQ(messages.size(), 1u) << nID;
        EXPECT_TRUE(messages[0].contains(QStringLiteral("沒有安裝印表機"))) << nID;
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(view->count("begin"), 0);
    EXPECT_TRUE(view->printedPages().empty());
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), view->GetWidget()); // no preview opened
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// A job that cannot start, or whose pages cannot be written, is reported as a failure, and the
// view's job still ends.
TEST_F(CViewPrint, FailureIsReported)
{
    PrinterModel printer = PrinterModel::ModelA4();
    const QString nowhere = QDir::tempPath() + QStringLiteral("/no-such-folder-for-printing/out.pdf");
    printer.SetOutputFile(nowhere);
    PrinterModel::SetCurrent(printer);
    openFrame();
    command(ID_FILE_PRINT);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("無法開始列印"))) << messages[0].toStdString();
    EXPECT_EQ(view->count("begin"), 1);
    EXPECT_EQ(view->count("end"), 1);
    EXPECT_TRUE(view->printedPages().empty());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The view may turn the page in OnPreparePrinting after the dialog: the sheets come out turned.
TEST_F(CViewPrint, SettingsChangedAfterTheDialogApply)
{
    usePrinter(PrinterModel::ModelA4());
    openFrame();
    view->nMaxPage = 1;
    view->nTurnAfterDialog = DMORIENT_LANDSCAPE;
    command(ID_FILE_PRINT);
    EXPECT_EQ(view->lastRectDraw, CRect(0, 0, 3390, 2362));
    const QString size = pdfInfoField(pdf, QStringLiteral("Page size"));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts")).match(size);
    ASSERT_TRUE(m.hasMatch()) << size.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 841.9, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 595.3, 1.0);
}

// While the document prints, the printing dialog shows the page and the frame takes no input;
// Cancel drops the job between pages: nothing is written and no failure is reported.
TEST_F(CViewPrint, CancelWhilePrinting)
{
    openFrame();
    bool frameEnabled = true;
    QStringList texts;
    view->onPrint = [&](UINT nPage) {
        if (nPage != 2)
            return;
        frameEnabled = frame->IsWindowEnabled();
        QDialog* pDlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(CPrintingDialog::kObjectName) && w->isVisible())
                pDlg = qobject_cast<QDialog*>(w);
        ASSERT_NE(pDlg, nullptr);
        for (QLabel* l : pDlg->findChildren<QLabel*>())
            texts << l->text();
        auto* pCancel = pDlg->findChild<QPushButton*>();
        ASSERT_NE(pCancel, nullptr);
        EXPECT_EQ(pCancel->text(), QStringLiteral("取消"));
        pCancel->click();
    };
    command(ID_FILE_PRINT);
    EXPECT_FALSE(frameEnabled);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("正在列印"), QStringLiteral("Sheets 三頁"), QStringLiteral("第 2 頁")}));
    EXPECT_EQ(view->printedPages(), (std::vector<int>{1, 2}));
    EXPECT_EQ(view->count("end"), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(frame->IsWindowEnabled());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QLatin1String(CPrintingDialog::kObjectName));
}

// A view that asks for a repaint while it prints a sheet is not repainted under the printing
// window between sheets; what it asked for is repainted once the job has ended.
TEST_F(CViewPrint, ViewRepaintsOnceAfterTheJob)
{
    usePrinter(PrinterModel::ModelA4());
    openFrame();
    QApplication::processEvents();
    std::vector<int> drawsAtSheet;
    view->onPrint = [&](UINT) {
        drawsAtSheet.push_back(view->nDraws);
        view->Invalidate();
    };
    command(ID_FILE_PRINT);
    ASSERT_EQ(drawsAtSheet.size(), 3u);
    // One drawing a sheet (the printed one), none on the screen in between.
    EXPECT_EQ(drawsAtSheet[1], drawsAtSheet[0] + 1);
    EXPECT_EQ(drawsAtSheet[2], drawsAtSheet[1] + 1);
    EXPECT_EQ(pdfPages(pdf), 3);
    CRect rcUpdate;
    EXPECT_TRUE(view->GetUpdateRect(&rcUpdate)) << "the view's repaint waits for the end of the job";
    const int drawsAfterJob = view->nDraws;
    QApplication::processEvents();
    EXPECT_GT(view->nDraws, drawsAfterJob);
}
