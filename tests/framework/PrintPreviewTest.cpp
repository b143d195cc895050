// Print preview over a view in a frame: the sheets it shows are the printed ones, its commands
// page, zoom, print and close, and closing gives the view its place back.
#include "PrintLoopTestSupport.h"

#include "framework/printloop/CPreviewBar.h"
#include "framework/printloop/CPreviewDC.h"
#include "framework/printloop/CPreviewView.h"

#include "support/WinTestKit.h"

#include <QFileInfo>
#include <QPushButton>
#include <QToolBar>

using namespace printtest;
namespace win = velmet::test::win;

namespace {

class CPreviewViewTest : public PrintFixture {
protected:
    CPreviewView* openPreview()
    {
        command(ID_FILE_PRINT_PREVIEW);
        win::settle();
        return dynamic_cast<CPreviewView*>(frame->GetActiveView());
    }
    static UINT sheetOf(const QImage& image)
    {
        if (image.isNull())
            return 0;
        return sheetShown([&](CPoint p) { return areaPixel(image, p); });
    }
    static bool enabled(CPreviewView* pPreview, UINT nID)
    {
        CWnd* p = pPreview->GetToolBar()->GetButton(nID);
        return p && p->IsWindowEnabled();
    }
    void click(CPreviewView* pPreview, UINT nID)
    {
        win::clickItem(pPreview->GetToolBar(), int(nID));
        win::settle();
    }
};

} // namespace

TEST_F(CPreviewViewTest, ShowsPagesAndClosesBackToTheView)
{
    openFrame(1000, 760);
    QToolBar* pFrameBar = frame->GetQtWidget()->addToolBar(QStringLiteral("tools"));
    pFrameBar->addAction(QStringLiteral("A"));
    win::settle();
    ASSERT_TRUE(pFrameBar->isVisible());

    CPreviewView* pPreview = openPreview();
    ASSERT_NE(pPreview, nullptr);
    const HWND hPreview = pPreview->m_hWnd;
    EXPECT_EQ(dialogs, 0); // the preview takes the printer as it is
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), pPreview->GetWidget());
    EXPECT_FALSE(view->GetWidget()->isVisible());
    EXPECT_FALSE(pFrameBar->isVisible());
    EXPECT_EQ(view->log, (std::vector<std::string>{"prepare-preview", "begin", "print 1"}));
    EXPECT_TRUE(pPreview->GetPreviewDC()->IsPrinting());
    EXPECT_TRUE(pPreview->GetPrintInfo()->m_bPreview);

    // The toolbar's buttons, with their ids and captions.
    struct Button {
        UINT nID;
        const char* text;
        bool enabled;
    };
    const Button buttons[] = {
        {AFX_ID_PREVIEW_PRINT, "列印(&P)...", true},  {AFX_ID_PREVIEW_NEXT, "下一頁(&N)", true},
        {AFX_ID_PREVIEW_PREV, "上一頁(&V)", false},   {AFX_ID_PREVIEW_NUMPAGE, "雙頁(&T)", true},
        {AFX_ID_PREVIEW_ZOOMIN, "放大(&I)", true},    {AFX_ID_PREVIEW_ZOOMOUT, "縮小(&O)", false},
        {AFX_ID_PREVIEW_CLOSE, "關閉(&C)", true},
    };
    for (const Button& b : buttons) {
        CWnd* p = win::item(pPreview->GetToolBar(), int(b.nID));
        ASSERT_NE(p, nullptr) << b.text;
        EXPECT_EQ(p->GetWindowText(), CString(b.text));
        EXPECT_EQ(bool(p->IsWindowEnabled()), b.enabled) << b.text;
    }

    // Sheet 1 at the printer's resolution, and on screen.
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    EXPECT_EQ(pPreview->GetPageImage(0).size(), QSize(590, 847)); // the printable area at 75 dpi
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 1u);
    EXPECT_TRUE(pPreview->GetPageImage(1).isNull());
    EXPECT_EQ(pPreview->GetPageDescription(), CString("第 1 頁"));
    win::grabPng(frame, QStringLiteral("printloop"), QStringLiteral("preview-page1"));

    // Next and previous page.
    click(pPreview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 2u);
    EXPECT_TRUE(enabled(pPreview, AFX_ID_PREVIEW_PREV));
    click(pPreview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 3u);
    EXPECT_FALSE(enabled(pPreview, AFX_ID_PREVIEW_NEXT)); // the last sheet
    click(pPreview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(pPreview->GetCurrentPage(), 3u);
    click(pPreview, AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    EXPECT_EQ(pPreview->GetPageDescription(), CString("第 2 頁"));

    // Two pages side by side.
    click(pPreview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(pPreview->GetPagesShown(), 2u);
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 2u);
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(1)), 3u);
    EXPECT_EQ(pPreview->GetPageDescription(), CString("第 2-3 頁"));
    EXPECT_EQ(win::text(pPreview->GetToolBar(), int(AFX_ID_PREVIEW_NUMPAGE)), CString("單頁(&O)"));
    EXPECT_FALSE(enabled(pPreview, AFX_ID_PREVIEW_NEXT));
    win::grabPng(frame, QStringLiteral("printloop"), QStringLiteral("preview-two-pages"));
    click(pPreview, AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(pPreview->GetCurrentPage(), 1u);
    EXPECT_EQ(pPreview->GetPageDescription(), CString("第 1-2 頁"));

    // Zoom: in twice to the last step, one sheet shown, then out again.
    click(pPreview, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(pPreview->GetZoomState(), 1);
    EXPECT_EQ(pPreview->GetPagesShown(), 1u);
    click(pPreview, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(pPreview->GetZoomState(), 2);
    EXPECT_FALSE(enabled(pPreview, AFX_ID_PREVIEW_ZOOMIN));
    win::grabPng(frame, QStringLiteral("printloop"), QStringLiteral("preview-zoomed"));
    click(pPreview, AFX_ID_PREVIEW_ZOOMOUT);
    click(pPreview, AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(pPreview->GetZoomState(), 0);
    EXPECT_FALSE(enabled(pPreview, AFX_ID_PREVIEW_ZOOMOUT));

    // Close: the view is back in its place and active, the frame's bars are back, the job ended
    // once, and the preview window goes.
    click(pPreview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), view->GetWidget());
    EXPECT_TRUE(view->GetWidget()->isVisible());
    EXPECT_TRUE(pFrameBar->isVisible());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->count("end-preview"), 1);
    EXPECT_EQ(view->count("end"), 1);
    win::settle();
    EXPECT_EQ(CWnd::FromHandlePermanent(hPreview), nullptr);
    EXPECT_FALSE(QFileInfo::exists(pdf)); // a preview prints nothing
}

// The preview's page is the printed page, pixel for pixel, on the printer's sheet.
TEST_F(CPreviewViewTest, PageMatchesThePrintedPage)
{
    usePrinter(PrinterModel::ModelA4());
    openFrame();
    command(ID_FILE_PRINT);
    ASSERT_EQ(pdfPages(pdf), 3);
    const QString prefix = pdf.left(pdf.size() - 4) + QStringLiteral("-300dpi");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("2"),
                                         QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), pdf, prefix});
    const QImage printed = QImage(prefix + QStringLiteral("-2.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull());

    CPreviewView* pPreview = openPreview();
    ASSERT_NE(pPreview, nullptr);
    ASSERT_TRUE(pPreview->SetCurrentPage(2));
    const QImage shown = pPreview->GetPageImage(0);
    ASSERT_EQ(shown.size(), QSize(2362, 3390));
    // Pixels inside areas of one colour must agree; edges may be blended by the PDF renderer.
    long long differing = 0, compared = 0;
    for (int y = 1; y + 1 < shown.height(); y += 2) {
        for (int x = 1; x + 1 < shown.width(); x += 2) {
            const QRgb c = shown.pixel(x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = shown.pixel(x + dx, y + dy) == c;
            if (!uniform)
                continue;
            ++compared;
            if (!nearColour(printed.pixel(x + 59, y + 59), RGB(qRed(c), qGreen(c), qBlue(c)), 2))
                ++differing;
        }
    }
    EXPECT_GT(compared, 2362LL * 3390 / 4 * 9 / 10);
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(pPreview->SetCurrentPage(4));
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
}

// A document of unknown length: the preview pages on as long as OnPrepareDC goes on.
TEST_F(CPreviewViewTest, UnknownLengthEndsWhereTheViewSays)
{
    openFrame();
    view->nMaxPage = 0xFFFF;
    view->nStopAfter = 2;
    view->bCallBase = false;
    CPreviewView* pPreview = openPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_TRUE(enabled(pPreview, AFX_ID_PREVIEW_NEXT));
    click(pPreview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 2u);
    EXPECT_FALSE(enabled(pPreview, AFX_ID_PREVIEW_NEXT));
    EXPECT_FALSE(pPreview->PageExists(3));
}

// Print from the preview: the preview closes, then the document prints through the dialog.
TEST_F(CPreviewViewTest, PrintFromThePreview)
{
    openFrame();
    CPreviewView* pPreview = openPreview();
    ASSERT_NE(pPreview, nullptr);
    click(pPreview, AFX_ID_PREVIEW_PRINT);
    EXPECT_TRUE(win::runUntil([&] { return view->count("print 3") > 0; }));
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), view->GetWidget());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(pdfPages(pdf), 3);
}

// Esc closes the preview as its close button does: the view is back, the job ended once.
TEST_F(CPreviewViewTest, EscapeClosesThePreview)
{
    openFrame();
    CPreviewView* pPreview = openPreview();
    ASSERT_NE(pPreview, nullptr);
    win::pressKey(pPreview, VK_ESCAPE);
    win::settle();
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), view->GetWidget());
    EXPECT_TRUE(view->GetWidget()->isVisible());
    EXPECT_EQ(view->count("end-preview"), 1);
    EXPECT_EQ(view->count("end"), 1);
}

// A view that declines the preview keeps its place.
TEST_F(CPreviewViewTest, DeclinedPreviewLeavesTheView)
{
    openFrame();
    view->bPrepare = false;
    EXPECT_EQ(openPreview(), nullptr);
    EXPECT_EQ(frame->GetQtWidget()->centralWidget(), view->GetWidget());
    EXPECT_TRUE(view->GetWidget()->isVisible());
    EXPECT_EQ(view->count("begin"), 0);
}

// A view outside a frame: the preview covers it while open and uncovers it on close.
TEST_F(CPreviewViewTest, ViewOutsideAFrame)
{
    CWndT<QWidget> top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 600, HWND(), 0));
    auto* pView = new SheetView;
    ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 610, 510), &top, 1));
    ASSERT_TRUE(pView->DoPrintPreview(nullptr));
    win::settle();
    CPreviewView* pPreview = nullptr;
    for (CWnd* p = top.GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        if (auto* pp = dynamic_cast<CPreviewView*>(p))
            pPreview = pp;
    ASSERT_NE(pPreview, nullptr);
    EXPECT_FALSE(pView->GetWidget()->isVisible());
    EXPECT_EQ(pPreview->GetWidget()->geometry(), QRect(10, 10, 600, 500));
    EXPECT_EQ(sheetOf(pPreview->GetPageImage(0)), 1u);
    click(pPreview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_TRUE(pView->GetWidget()->isVisible());
    EXPECT_EQ(pView->count("end"), 1);
    win::settle();
    top.DestroyWindow();
}
