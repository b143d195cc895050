/*
 * Shows a document as it would print, by running the printing view's own OnPrepareDC and OnPrint
 * on a CPreviewDC and scaling the resulting images to the screen. Open prepares the job and puts
 * the preview in the view's place; EndPreview gives the place back and lets the window be
 * destroyed a little later. The commands change the current page, the number of sheets or the
 * zoom, then renderPages fills m_slots where pages must be drawn again, and updateView refits the
 * canvas, the bar and the frame's message. While m_nZoomState is above 0, m_nPages is 1.
 */
#include "framework/printloop/CPreviewView.h"

#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/printloop/CPreviewBar.h"
#include "framework/printloop/CPreviewDC.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/printloop/PrintLoopText.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <functional>

IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_SIZE()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
    // While the preview is the active view, the print commands print the document, not the preview.
    ON_COMMAND(ID_FILE_PRINT, &CPreviewView::OnPreviewPrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CPreviewView::OnPreviewPrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CPreviewView::OnIgnoreCommand)
END_MESSAGE_MAP()

namespace {

constexpr int kSheetGap = 12;    // grey space around the sheets, in screen pixels
constexpr int kShadow = 3;       // the sheet's shadow
constexpr int kZoomSteps = 3;    // fit, twice, four times
const QColor kGround(128, 128, 128);

// The page area inside the scroll area: paints through the preview.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(std::function<void(QWidget*)> paint) : m_paint(std::move(paint))
    {
        // Qt does not clear the background of an opaque widget, so the paint function must cover
        // every pixel; paintSheets starts by filling the whole canvas.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_paint(this); }

private:
    std::function<void(QWidget*)> m_paint;
};

} // namespace

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    // The sheets' canvas paints through this object: it must not outlive it.
    delete m_pScrollArea.data();
}

CPreviewView* CPreviewView::Open(CView* pPrintView, CPrintInfo* pInfo)
{
    // Open owns pInfo from here on, so each early return frees it and the caller must not delete
    // it.
    std::unique_ptr<CPrintInfo> info(pInfo ? pInfo : new CPrintInfo);
    if (!pPrintView || !pPrintView->m_hWnd)
        return nullptr;
    // Set before OnPreparePrinting, so that the view can tell a preview from a print job there.
    info->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(info.get()))
        return nullptr;

    // The preview draws on a DC of the job's printer as its settings stand now.
    auto pDC = std::make_unique<CPreviewDC>();
    if (!pDC->CreatePrinterDC(info->m_pPD->GetPrinter())) {
        AfxMessageBox(CString(PrintLoopText::kNoPrinter), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }

    QWidget* pViewWidget = pPrintView->GetWidget();
    auto* pMain = qobject_cast<QMainWindow*>(pViewWidget->parentWidget());
    // A view that is the main window's central widget is swapped for the preview; any other view
    // is hidden and the preview laid over its rectangle in the same parent.
    const bool bInFrame = pMain && pMain->centralWidget() == pViewWidget;
    CWnd* pParent = bInFrame ? CWnd::FromWidget(pMain) : pPrintView->GetParent();
    if (!pParent)
        return nullptr;
    CRect rc;
    pPrintView->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);

    auto* pPreview = new CPreviewView;
    pPreview->m_pPrintView = pPrintView;
    pPreview->m_pPreviewInfo = std::move(info);
    pPreview->m_pPreviewDC = std::move(pDC);
    pPreview->m_bInFrame = bInFrame;
    // Created without WS_VISIBLE, so nothing shows until the view has been hidden and its place
    // taken.
    if (!pPreview->Create(nullptr, nullptr, WS_CHILD, rc, pParent, AFX_IDW_PANE_FIRST))
        return nullptr; // the window's end deleted the object

    // The toolbar over a scroll area holding the sheets.
    pPreview->m_pToolBar = std::make_unique<CPreviewBar>();
    pPreview->m_pToolBar->CreateBar(pPreview, pPreview);
    QWidget* pWidget = pPreview->GetWidget();
    pPreview->m_pScrollArea = new QScrollArea(pWidget);
    pPreview->m_pScrollArea->setFrameShape(QFrame::NoFrame);
    pPreview->m_pScrollArea->setAlignment(Qt::AlignCenter);
    pPreview->m_pCanvas = new PreviewCanvas([pPreview](QWidget* pCanvas) { pPreview->paintSheets(pCanvas); });
    pPreview->m_pScrollArea->setWidget(pPreview->m_pCanvas);
    pPreview->m_pScrollArea->setWidgetResizable(true);
    pPreview->m_pScrollArea->show();

    CPrintInfo* pPreviewInfo = pPreview->m_pPreviewInfo.get();
    // The view may set up its page range and drawing resources here, so the page numbers are read
    // from the info afterwards.
    pPrintView->OnBeginPrinting(pPreview->m_pPreviewDC.get(), pPreviewInfo);
    pPreview->m_bBegun = true;

    // Take the view's place.
    if (bInFrame) {
        // The view's widget is taken out first because setCentralWidget would delete the central
        // widget it replaces. It stays a hidden child of the main window until EndPreview puts it
        // back.
        pMain->takeCentralWidget();
        pViewWidget->setParent(pMain);
        pViewWidget->hide();
        pPreview->hideFrameBars(false);
        pMain->setCentralWidget(pWidget);
        pWidget->show();
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParent))
            pFrame->SetActiveView(pPreview);
    } else {
        pViewWidget->hide();
        // The preview covers just the view's rectangle here, so docked bars can stay; those
        // floating over it are hidden.
        pPreview->hideFrameBars(true);
        pWidget->show();
        pWidget->raise();
    }

    pPreview->m_nPages = pPreviewInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    pPreview->m_nCurrentPage = pPreviewInfo->GetFirstPageToPrint();
    // The first page asked for may lie outside the document; the preview then starts at its lowest
    // page.
    if (!pPreview->PageExists(pPreview->m_nCurrentPage))
        pPreview->m_nCurrentPage = pPreviewInfo->GetMinPage();
    // The order matters: fitScale reads the scroll area's size, and the page description in
    // updateView counts the slots that renderPages filled.
    pPreview->layoutChildren();
    pPreview->renderPages();
    pPreview->updateView();
    // The keys go to the preview (its bar's buttons take no focus), so Esc reaches it.
    pPreview->SetFocus();
    return pPreview;
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg)
{
    // Once the preview has ended, its window still lives for a moment; Esc then goes to the base
    // class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && !m_bEnded) {
        OnPreviewClose();
        return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

void CPreviewView::EndPreview()
{
    if (m_bEnded)
        return;
    // Set before anything else, so a second call during the steps below does nothing.
    m_bEnded = true;
    QWidget* pWidget = GetWidget();
    QWidget* pViewWidget = m_pPrintView ? m_pPrintView->GetWidget() : nullptr;
    auto* pMain = pWidget ? qobject_cast<QMainWindow*>(pWidget->parentWidget()) : nullptr;
    // The swap is undone only if the preview is still the central widget; otherwise it is enough
    // to hide it and show the view.
    if (m_bInFrame && pMain && pMain->centralWidget() == pWidget) {
        pMain->takeCentralWidget();
        pWidget->setParent(pMain);
        pWidget->hide();
        if (pViewWidget) {
            pMain->setCentralWidget(pViewWidget);
            pViewWidget->show();
        }
        restoreFrameBars();
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromWidget(pMain))) {
            pFrame->SetActiveView(m_pPrintView);
            pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        }
    } else {
        if (pWidget)
            pWidget->hide();
        if (pViewWidget)
            pViewWidget->show();
        restoreFrameBars();
    }
    if (m_pPrintView && m_pPrintView->m_hWnd)
        m_pPrintView->Invalidate();
    // The window ends once the handler that closed it has returned.
    const HWND hWnd = m_hWnd;
    // The handle is captured, not the object: if the window has gone by then, the lookup gives
    // null and nothing is destroyed twice.
    QTimer::singleShot(0, [hWnd] {
        if (CWnd* p = CWnd::FromHandlePermanent(hWnd))
            p->DestroyWindow();
    });
}

// ---- pages ---------------------------------------------------------------------------------------------

QImage CPreviewView::renderPage(UINT nPage, bool* pExists)
{
    *pExists = false;
    CPrintInfo* pInfo = m_pPreviewInfo.get();
    CPreviewDC* pDC = m_pPreviewDC.get();
    // A page outside the job's range ends here with *pExists false, before a preview page is
    // opened.
    if (!pInfo || !pDC || !m_pPrintView || nPage < pInfo->GetMinPage() || nPage > pInfo->GetMaxPage())
        return QImage();
    if (!pDC->BeginPreviewPage())
        return QImage();
    pInfo->m_nCurPage = nPage;
    // The view ends the document by clearing this flag in OnPrepareDC, so it must be TRUE before
    // each call.
    pInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(pDC, pInfo);
    if (!pInfo->m_bContinuePrinting) {
        // The opened page must be closed here too, or the next BeginPreviewPage would refuse to
        // start.
        pDC->EndPreviewPage();
        return QImage();
    }
    *pExists = true;
    // The rectangle is converted after OnPrepareDC because the mapping the view sets there decides
    // the logical units.
    pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    pDC->DPtoLP(&pInfo->m_rectDraw);
    m_pPrintView->OnPrint(pDC, pInfo);
    return pDC->EndPreviewPage();
}

BOOL CPreviewView::PageExists(UINT nPage)
{
    CPrintInfo* pInfo = m_pPreviewInfo.get();
    CPreviewDC* pDC = m_pPreviewDC.get();
    if (!pInfo || !pDC || !m_pPrintView || nPage < pInfo->GetMinPage() || nPage > pInfo->GetMaxPage())
        return FALSE;
    // The view's OnPrepareDC decides; nothing is drawn.
    const int nSaved = pDC->SaveDC();
    const UINT nCurPage = pInfo->m_nCurPage;
    pInfo->m_nCurPage = nPage;
    pInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(pDC, pInfo);
    const BOOL bExists = pInfo->m_bContinuePrinting;
    // The probe puts the page number and the DC state back, so asking about a page leaves the one
    // shown as it was.
    pInfo->m_nCurPage = nCurPage;
    pInfo->m_bContinuePrinting = TRUE;
    pDC->RestoreDC(nSaved);
    return bExists;
}

// A page is drawn at the printer's resolution: the wait cursor shows while it takes.
void CPreviewView::renderPages()
{
    CWaitCursor wait;
    // Both slots are emptied first, which also drops their scaled copies; nPage 0 marks a slot
    // without a page. With two sheets starting at page 5 of 5, slot 0 holds page 5 and slot 1
    // stays empty.
    for (UINT i = 0; i < 2; ++i) {
        Slot& slot = m_slots[i];
        slot = Slot();
        if (i >= m_nPages)
            continue;
        bool bExists = false;
        QImage image = renderPage(m_nCurrentPage + i, &bExists);
        if (bExists) {
            slot.nPage = m_nCurrentPage + i;
            slot.image = std::move(image);
        }
    }
    // renderPage leaves the number of the last page it tried here, so the first page shown is put
    // back.
    if (m_pPreviewInfo)
        m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}

BOOL CPreviewView::SetCurrentPage(UINT nPage)
{
    // Checked before anything changes, so a refused page leaves the current page and its images in
    // place.
    if (!PageExists(nPage))
        return FALSE;
    m_nCurrentPage = nPage;
    renderPages();
    updateView();
    return TRUE;
}

QImage CPreviewView::GetPageImage(int nSlot) const
{
    return (nSlot == 0 || nSlot == 1) ? m_slots[nSlot].image : QImage();
}

CString CPreviewView::GetPageDescription() const
{
    if (!m_pPreviewInfo)
        return CString();
    // An empty second slot counts as not shown, so the text names one page even in two-page mode.
    const UINT nShown = m_slots[1].nPage ? 2 : 1;
    return m_pPreviewInfo->FormatPageDesc(m_nCurrentPage, nShown);
}

// ---- commands ------------------------------------------------------------------------------------------

void CPreviewView::OnPreviewClose()
{
    if (m_bEnded || !m_pPrintView)
        return;
    CPoint pt(0, 0);
    // The printing view conducts the end of its own job: it gets the DC, the info and this
    // preview.
    m_pPrintView->OnEndPrintPreview(m_pPreviewDC.get(), m_pPreviewInfo.get(), pt, this);
}

void CPreviewView::OnPreviewPrint()
{
    // The command is posted to the printing view's own window, not to this preview, whose message
    // map answers ID_FILE_PRINT with this same handler.
    CView* pView = m_pPrintView;
    OnPreviewClose();
    // Printing starts once the preview has closed.
    if (pView && pView->m_hWnd)
        pView->PostMessage(WM_COMMAND, MAKEWPARAM(int(ID_FILE_PRINT), 0), 0);
}

void CPreviewView::OnNextPage()
{
    // Moves on by as many pages as are shown, from 1 and 2 to 3 and 4; SetCurrentPage refuses a
    // page that does not exist.
    SetCurrentPage(m_nCurrentPage + m_nPages);
}

void CPreviewView::OnPrevPage()
{
    const UINT nMin = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
    if (m_nCurrentPage <= nMin)
        return;
    // The step is cut so as not to pass the first page: from page 2 with two sheets and first page
    // 1 it is min(2, 1) = 1. The return above keeps the unsigned difference from wrapping.
    const UINT nStep = std::min<UINT>(m_nPages, m_nCurrentPage - nMin);
    SetCurrentPage(m_nCurrentPage - nStep);
}

void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Two sheets are shown only at fit size, so changing their number also ends the zoom.
    m_nZoomState = 0;
    renderPages();
    updateView();
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState + 1 >= kZoomSteps)
        return;
    ++m_nZoomState;
    if (m_nPages == 2) { // a zoomed preview shows one sheet
        m_nPages = 1;
        renderPages();
    }
    updateView();
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState == 0)
        return;
    // Back at fit size the preview keeps one sheet, even if zooming in started from two;
    // OnNumPageChange brings the second back.
    --m_nZoomState;
    updateView();
}

// ---- showing -------------------------------------------------------------------------------------------

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(kGround.red(), kGround.green(), kGround.blue()));
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Sizing can come before Open has made the bar and the scroll area; both calls then return
    // early. The page images are not drawn again, just scaled anew.
    layoutChildren();
    updateView();
}

void CPreviewView::layoutChildren()
{
    if (!m_pScrollArea || !m_pToolBar)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int nBar = m_pToolBar->GetBarHeight();
    m_pToolBar->MoveWindow(0, 0, rc.Width(), nBar);
    m_pScrollArea->setGeometry(0, nBar, rc.Width(), std::max(0, rc.Height() - nBar));
}

// Screen pixels per printer pixel when the sheets shown fit the scroll area.
double CPreviewView::fitScale() const
{
    if (!m_pPreviewDC || !m_pScrollArea)
        return 0;
    const CSize sheet = m_pPreviewDC->GetPrinter().GetPhysicalSize();
    // The outer size, not the viewport's, so scroll bars that appear when zoomed do not alter the
    // scale.
    const QSize area = m_pScrollArea->size();
    const int n = int(m_nPages);
    // A sheet of 2480 by 3508 pixels in an area of 1000 by 800: sx = 973 / 2480 = 0.392 and sy =
    // 773 / 3508 = 0.220, so the height decides and the sheet shows as 546 by 773. With two sheets
    // sx = 958 / 4960 = 0.193 decides.
    const double sx = double(area.width() - kSheetGap * (n + 1) - kShadow * n) / (double(sheet.cx) * n);
    const double sy = double(area.height() - 2 * kSheetGap - kShadow) / double(sheet.cy);
    // An area smaller than the gaps would give a negative scale; 0 makes paintSheets draw the
    // ground alone.
    return std::max(0.0, std::min(sx, sy));
}

void CPreviewView::updateView()
{
    if (!m_pScrollArea || !m_pCanvas)
        return;
    if (m_nZoomState == 0) {
        // At fit size the canvas follows the scroll area, so there is nothing to scroll.
        m_pScrollArea->setWidgetResizable(true);
    } else {
        const CSize sheet = m_pPreviewDC->GetPrinter().GetPhysicalSize();
        // The shift doubles the fit scale per zoom step. The sheet that fits as 546 wide becomes
        // 1093 at the first step, and the canvas 1093 + 24 + 3 = 1120 wide.
        const double s = fitScale() * (1 << m_nZoomState);
        m_pScrollArea->setWidgetResizable(false);
        m_pCanvas->resize(int(std::lround(sheet.cx * s)) + 2 * kSheetGap + kShadow,
                          int(std::lround(sheet.cy * s)) + 2 * kSheetGap + kShadow);
    }
    m_pCanvas->update();
    updateBar();
    if (auto* pFrame = m_bInFrame ? GetParentFrame() : nullptr) {
        const CString desc = GetPageDescription();
        pFrame->SetMessageText(reinterpret_cast<LPCTSTR>(desc.utf16()));
    }
}

void CPreviewView::updateBar()
{
    if (!m_pToolBar)
        return;
    const UINT nMin = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
    m_pToolBar->EnableButton(AFX_ID_PREVIEW_PREV, m_nCurrentPage > nMin);
    // This runs the view's OnPrepareDC for the page after those shown, on every update, so that
    // function must bear calls for pages that are never drawn.
    m_pToolBar->EnableButton(AFX_ID_PREVIEW_NEXT, PageExists(m_nCurrentPage + m_nPages));
    // The caption names what a click will switch to, not the present state.
    m_pToolBar->SetButtonText(AFX_ID_PREVIEW_NUMPAGE,
                              CString(m_nPages == 1 ? PrintLoopText::kTwoPage : PrintLoopText::kOnePage));
    m_pToolBar->EnableButton(AFX_ID_PREVIEW_ZOOMIN, m_nZoomState + 1 < kZoomSteps);
    m_pToolBar->EnableButton(AFX_ID_PREVIEW_ZOOMOUT, m_nZoomState > 0);
}

void CPreviewView::paintSheets(QWidget* pCanvas)
{
    QPainter p(pCanvas);
    p.fillRect(pCanvas->rect(), kGround);
    if (!m_pPreviewDC)
        return;
    const PrinterModel& printer = m_pPreviewDC->GetPrinter();
    const CSize sheet = printer.GetPhysicalSize();
    const CPoint offset = printer.GetPrintingOffset();
    const CSize printable = printer.GetPrintableSize();
    const double s = fitScale() * (1 << m_nZoomState);
    if (s <= 0)
        return;
    const int w = int(std::lround(sheet.cx * s)), h = int(std::lround(sheet.cy * s));
    const int n = int(m_nPages);
    // The sheets side by side, centred in the canvas.
    const int total = n * w + (n - 1) * (kSheetGap + kShadow);
    // Two sheets 479 wide in a canvas of 1000: total = 958 + 15 = 973, so the first starts at x =
    // 13 and the second at 13 + 479 + 15 = 507.
    int x = std::max(kSheetGap, (pCanvas->width() - total) / 2);
    const int y = std::max(kSheetGap, (pCanvas->height() - h - kShadow) / 2);
    for (int i = 0; i < n; ++i, x += w + kSheetGap + kShadow) {
        Slot& slot = m_slots[i];
        // A slot without a page leaves its place grey; the other sheet does not move to the
        // centre.
        if (slot.nPage == 0)
            continue;
        const QRect rcSheet(x, y, w, h);
        p.fillRect(rcSheet.translated(kShadow, kShadow), Qt::black);
        p.fillRect(rcSheet, Qt::white);
        // The image covers only the printable area, so it is set in by the scaled printing offset
        // and the unprintable margins stay white.
        const QRect rcArea(x + int(std::lround(offset.x * s)), y + int(std::lround(offset.y * s)),
                           std::max(1, int(std::lround(printable.cx * s))), std::max(1, int(std::lround(printable.cy * s))));
        if (!slot.image.isNull()) {
            // The smooth scaling is costly, so its result is kept until the size changes or
            // renderPages resets the slot.
            if (slot.scaled.size() != rcArea.size())
                slot.scaled = slot.image.scaled(rcArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            p.drawImage(rcArea.topLeft(), slot.scaled);
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // One pixel less each way, because drawRect with a thin pen draws its right and bottom
        // edges just outside the rectangle.
        p.drawRect(rcSheet.adjusted(0, 0, -1, -1));
    }
}

// ---- the frame's bars ------------------------------------------------------------------------------

void CPreviewView::hideFrameBars(bool bFloatingOnly)
{
    m_hiddenBars.clear();
    // The main window is found through the preview's own widget, which must therefore already be
    // in its parent.
    auto* pMain = qobject_cast<QMainWindow*>(GetWidget()->window());
    if (!pMain)
        return;
    QList<QWidget*> bars;
    for (QToolBar* p : pMain->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bars.append(p);
    for (QDockWidget* p : pMain->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        bars.append(p);
    if (QWidget* pMenu = pMain->menuWidget())
        bars.append(pMenu);
    for (QWidget* p : bars) {
        if (bFloatingOnly && !p->isWindow())
            continue;
        // Only bars visible now are noted, so one the user had hidden stays hidden after the
        // preview.
        if (p->isVisible()) {
            m_hiddenBars.emplace_back(p);
            p->hide();
        }
    }
}

void CPreviewView::restoreFrameBars()
{
    // A bar deleted during the preview has left a null pointer here and is skipped.
    for (const QPointer<QWidget>& p : m_hiddenBars)
        if (p)
            p->show();
    m_hiddenBars.clear();
}
