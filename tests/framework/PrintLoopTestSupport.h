#pragma once
// A document view that prints numbered sheets, in a frame, and the tools the print-loop and
// print-preview tests share: the model printer writing a PDF, the message-box and print-dialog
// hooks, and reading PDF files back with pdfinfo and pdftoppm.
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CView.h"
#include "framework/docview/CCreateContext.h"
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/wnd/AfxIds.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace printtest {

// The colour of sheet n's big block (1-based; sheets after 6 repeat).
inline COLORREF sheetColour(UINT n)
{
    static const COLORREF colours[] = {RGB(220, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 220),
                                       RGB(230, 200, 0), RGB(200, 0, 200), RGB(0, 200, 200)};
    return colours[(n - 1) % 6];
}

// The sheets are drawn in logical units of 1/300 inch (the view's OnPrepareDC maps them onto
// the printer). Where the block and the page marks lie: sheet n has n squares.
constexpr int kBlockLeft = 100, kBlockTop = 100, kBlockRight = 1100, kBlockBottom = 1100;
inline CPoint blockProbe() { return CPoint(600, 600); }
inline CPoint markProbe(int i) { return CPoint(250 + i * 150, 1350); }

class SheetView : public CView {
public:
    UINT nMaxPage = 3;   // 0xFFFF: length not known
    UINT nStopAfter = 0; // OnPrepareDC ends the job after this page (0: never)
    bool bPrepare = true;
    bool bCallBase = true; // OnPrepareDC calls the default first
    short nTurnAfterDialog = 0; // an orientation OnPreparePrinting sets after the dialog
    std::function<void(UINT)> onPrint; // called with each sheet printed
    std::vector<std::string> log;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        log.push_back(pInfo->m_bPreview ? "prepare-preview" : "prepare");
        if (!bPrepare)
            return FALSE;
        pInfo->SetMaxPage(nMaxPage);
        if (!DoPreparePrinting(pInfo))
            return FALSE;
        if (nTurnAfterDialog)
            pInfo->m_pPD->GetDevMode()->dmOrientation = nTurnAfterDialog;
        return TRUE;
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        log.push_back("begin");
        CView::OnBeginPrinting(pDC, pInfo);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (bCallBase)
            CView::OnPrepareDC(pDC, pInfo);
        if (pInfo && nStopAfter && pInfo->m_nCurPage > nStopAfter)
            pInfo->m_bContinuePrinting = FALSE;
        if (pDC->IsPrinting()) {
            pDC->SetMapMode(MM_ANISOTROPIC);
            pDC->SetWindowExt(300, 300);
            pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
        }
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        log.push_back("print " + std::to_string(pInfo->m_nCurPage));
        if (onPrint)
            onPrint(pInfo->m_nCurPage);
        lastRectDraw = pInfo->m_rectDraw;
        rcPage = pInfo->m_rectDraw;
        lastPrinting = pDC->IsPrinting();
        CView::OnPrint(pDC, pInfo); // OnDraw
        const UINT n = pInfo->m_nCurPage;
        pDC->FillSolidRect(kBlockLeft, kBlockTop, kBlockRight - kBlockLeft, kBlockBottom - kBlockTop, sheetColour(n));
        for (UINT i = 0; i < n && i < 8; ++i)
            pDC->FillSolidRect(markProbe(int(i)).x - 50, markProbe(int(i)).y - 50, 100, 100, RGB(0, 0, 0));
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        log.push_back("end");
        CView::OnEndPrinting(pDC, pInfo);
    }
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override
    {
        log.push_back("end-preview");
        CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    }
    // On screen and under every sheet: a thin grey frame round the printable area.
    void OnDraw(CDC* pDC) override
    {
        ++nDraws;
        if (pDC->IsPrinting()) {
            pDC->FillSolidRect(0, 0, rcPage.Width(), 20, RGB(90, 90, 90));
            pDC->FillSolidRect(0, 0, 20, rcPage.Height(), RGB(90, 90, 90));
        } else {
            CRect rc;
            GetClientRect(&rc);
            pDC->FillSolidRect(&rc, RGB(250, 250, 240));
        }
    }

    CRect lastRectDraw;
    CRect rcPage;
    BOOL lastPrinting = FALSE;
    int nDraws = 0;

    std::vector<int> printedPages() const
    {
        std::vector<int> pages;
        for (const std::string& s : log)
            if (s.rfind("print ", 0) == 0)
                pages.push_back(std::stoi(s.substr(6)));
        return pages;
    }
    int count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
};

class TitledDocument : public CDocument {
public:
    TitledDocument()
    {
        m_bAutoDelete = FALSE;
        SetTitle(CString("Sheets 三頁"));
    }
};

// The current printer is an A4 PDF printer of 75 dpi (the model printer's margins, a sixteenth of
// its pixels, so that the tests print fast) writing pdf, unless a test chooses the model A4
// printer itself; messages and the print dialog are answered by the test. Everything is put
// back afterwards.
class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPrinter = PrinterModel::Current();
        pdf = velmet::test::outputDir(QStringLiteral("printloop")) + QLatin1Char('/') +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral(".pdf");
        QFile::remove(pdf);
        usePrinter(PrinterModel::MakePdfPrinter(QStringLiteral("A4 75 dpi"), DMPAPER_A4, DMORIENT_PORTRAIT, 75,
                                                {5, 5, 5, 5}));
        m_messageHook = std::make_unique<AfxMessageBoxHook>([this](const AfxMessageBoxHook::Call& call) {
            messages.push_back(call.text);
            return IDOK;
        });
        CPrintDialog::SetModalHook([this](CPrintDialog& dlg) {
            ++dialogs;
            return dialogAnswer ? dialogAnswer(dlg) : INT_PTR(IDOK);
        });
    }
    void TearDown() override
    {
        closeFrame();
        CPrintDialog::SetModalHook(nullptr);
        m_messageHook.reset();
        PrinterModel::SetCurrent(m_savedPrinter);
    }

    void usePrinter(PrinterModel printer)
    {
        printer.SetOutputFile(pdf);
        PrinterModel::SetCurrent(printer);
    }
    // Point p (in 1/300 inch from the printable area's corner) on a page of the PDF rendered at
    // 100 dpi, for the current printer.
    static QRgb pdfPixel(const QImage& page, CPoint p)
    {
        const PrinterModel& printer = PrinterModel::Current();
        const double dpi = printer.GetDpiX();
        const CPoint off = printer.GetPrintingOffset();
        return page.pixel(int((p.x * dpi / 300 + off.x) * 100 / dpi), int((p.y * dpi / 300 + off.y) * 100 / dpi));
    }
    // The same on a picture of the printable area at the printer's resolution.
    static QRgb areaPixel(const QImage& area, CPoint p)
    {
        const double dpi = PrinterModel::Current().GetDpiX();
        return area.pixel(int(p.x * dpi / 300), int(p.y * dpi / 300));
    }

    // A frame with the sheet view as its central widget and active view, shown.
    void openFrame(int width = 900, int height = 700)
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
        CCreateContext ctx;
        ctx.m_pCurrentDoc = &doc;
        view = new SheetView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame,
                                 AFX_IDW_PANE_FIRST, &ctx));
        frame->GetQtWidget()->setCentralWidget(view->GetWidget());
        frame->SetActiveView(view);
        frame->MoveWindow(0, 0, width, height);
        frame->ShowWindow(SW_SHOW);
    }
    void closeFrame()
    {
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
    }
    void command(UINT nID) { view->SendMessage(WM_COMMAND, MAKEWPARAM(int(nID), 0), 0); }

    PrinterModel m_savedPrinter;
    std::unique_ptr<AfxMessageBoxHook> m_messageHook;
    TitledDocument doc;
    CFrameWnd* frame = nullptr;
    SheetView* view = nullptr;
    QString pdf;
    std::vector<CString> messages;
    int dialogs = 0;
    std::function<INT_PTR(CPrintDialog&)> dialogAnswer;
};

// ---- reading PDF files back ---------------------------------------------------------------------------

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(-1)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return QString();
    }
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfoField(const QString& pdf, const QString& field)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int pdfPages(const QString& pdf)
{
    const QString v = pdfInfoField(pdf, QStringLiteral("Pages"));
    return v.isEmpty() ? -1 : v.toInt();
}

// The pages rendered at 100 dpi (a third of the printer's pixels).
inline std::vector<QImage> renderPdf(const QString& pdf)
{
    const QString prefix = pdf.left(pdf.size() - 4) + QStringLiteral("-page");
    for (int n = 1; n <= 20; ++n) {
        QFile::remove(prefix + QStringLiteral("-%1.png").arg(n));
        QFile::remove(prefix + QStringLiteral("-%1.png").arg(n, 2, 10, QLatin1Char('0')));
    }
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> pages;
    for (int n = 1; n <= 20; ++n) {
        QImage img(prefix + QStringLiteral("-%1.png").arg(n));
        if (img.isNull())
            img = QImage(prefix + QStringLiteral("-%1.png").arg(n, 2, 10, QLatin1Char('0')));
        if (img.isNull())
            break;
        pages.push_back(img.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

inline bool nearColour(QRgb got, COLORREF want, int tol = 6)
{
    return std::abs(qRed(got) - int(GetRValue(want))) <= tol && std::abs(qGreen(got) - int(GetGValue(want))) <= tol &&
           std::abs(qBlue(got) - int(GetBValue(want))) <= tol;
}

// Which sheet a rendering (or a picture of the printable area, with scale 1) shows: the block's
// colour and the count of page marks must agree; 0 when they do not.
inline UINT sheetShown(const std::function<QRgb(CPoint)>& pixelAt)
{
    const QRgb block = pixelAt(blockProbe());
    int marks = 0;
    while (marks < 8 && nearColour(pixelAt(markProbe(marks)), RGB(0, 0, 0)))
        ++marks;
    for (UINT n = 1; n <= 8; ++n)
        if (int(n) == marks && nearColour(block, sheetColour(n)))
            return n;
    return 0;
}

} // namespace printtest
