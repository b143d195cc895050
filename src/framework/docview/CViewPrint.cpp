// The view's printing: the print loop (OnFilePrint), the preparation of a job and the print
// preview, with the steps a view overrides to print its document.
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CView.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPreviewView.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/printloop/CPrintingDialog.h"
#include "framework/printloop/PrintLoopText.h"
#include "framework/wnd/AfxIds.h"

namespace {

void showPrintMessage(const char* text)
{
    AfxMessageBox(CString(text), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// A document whose length is not known prints one page.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    OnEndPrinting(pDC, pInfo);
    if (pView)
        pView->EndPreview();
}

// The printer and, unless the job prints directly or is previewed, the print dialog; then the
// printer DC. FALSE when there is no printer or the user cancels.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo || !pInfo->m_pPD)
        return FALSE;
    CPrintDialog* pPD = pInfo->m_pPD;
    if (!pPD->GetPrinter().IsValid()) {
        showPrintMessage(PrintLoopText::kNoPrinter);
        return FALSE;
    }
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (!pPD->GetDefaults()) {
            showPrintMessage(PrintLoopText::kNoPrinter);
            return FALSE;
        }
    } else {
        if (m_pDocument)
            pPD->GetPrinter().ProposeFileFor(m_pDocument->GetTitle());
        if (CWnd* pOwner = GetTopLevelParent())
            pPD->m_pd.hwndOwner = pOwner->m_hWnd;
        if (pPD->DoModal() != IDOK)
            return FALSE;
    }
    if (!pPD->GetPrinterDC() && !pPD->CreatePrinterDC()) {
        showPrintMessage(PrintLoopText::kFailedToStart);
        return FALSE;
    }
    return TRUE;
}

BOOL CView::DoPrintPreview(CPrintInfo* pInfo) { return CPreviewView::Open(this, pInfo) != nullptr; }

void CView::OnFilePrintPreview() { DoPrintPreview(nullptr); }

// The print loop. Every page goes through OnPrepareDC (which may end the job), then OnPrint on
// the printer DC's bands; copies are made here, collated or page by page, since the DC prints
// one copy. The printing dialog shows the page and lets the user cancel between pages, which
// drops the job. A failure aborts the job and says so.
void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    const MSG* pMsg = CWnd::GetCurrentMessage();
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(DWORD(pMsg->wParam)) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo))
        return;

    CPrintDialog* pPD = printInfo.m_pPD;
    CPrinterDC* pDC = pPD->GetPrinterDC();
    if (!pDC)
        pDC = pPD->CreatePrinterDC();
    if (!pDC) {
        showPrintMessage(PrintLoopText::kNoPrinter);
        return;
    }
    // OnPreparePrinting may have changed the settings (the orientation) after the DC was made.
    if (const CDevMode* pDevMode = pPD->GetDevMode()) {
        CDevMode oneCopy = *pDevMode;
        oneCopy.dmCopies = 1;
        oneCopy.dmCollate = DMCOLLATE_FALSE;
        pDC->ResetDC(&oneCopy);
    }
    pDC->m_bPrinting = TRUE;

    OnBeginPrinting(pDC, &printInfo);
    const CString strDocName = m_pDocument ? m_pDocument->GetTitle() : CString();
    const QString strFile = pPD->PrintToFile() ? QString(pPD->GetOutputFile()) : QString();
    printInfo.m_nJobNumber = pDC->StartDoc(strDocName, strFile);
    if (printInfo.m_nJobNumber == SP_ERROR) {
        OnEndPrinting(pDC, &printInfo);
        showPrintMessage(PrintLoopText::kFailedToStart);
        return;
    }

    bool bFailed = false;
    bool bStop = false;
    int nPrinted = 0;
    CPrintingDialog progress(GetTopLevelParent(), strDocName);
    // One sheet; false ends the job (the user cancelled, the document has no page nPage, or
    // the page failed).
    // The view is not repainted under the printing window sheet after sheet (its print code
    // may ask for a repaint every time): what it asks for waits until the job has ended.
    CRect rcDeferred;
    const auto deferViewRepaint = [&] {
        CRect rcUpdate;
        if (GetSafeHwnd() && GetUpdateRect(&rcUpdate) && !rcUpdate.IsRectEmpty()) {
            rcDeferred.UnionRect(rcDeferred, rcUpdate);
            ValidateRect(&rcUpdate);
        }
    };
    const auto printSheet = [&](UINT nPage) {
        progress.SetPage(nPage);
        deferViewRepaint();
        if (progress.Pump())
            return false;
        printInfo.m_nCurPage = nPage;
        printInfo.m_bContinuePrinting = TRUE;
        const int nSaved = pDC->SaveDC();
        OnPrepareDC(pDC, &printInfo);
        if (!printInfo.m_bContinuePrinting) {
            pDC->RestoreDC(nSaved);
            return false;
        }
        CRect rectDraw(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        pDC->DPtoLP(&rectDraw);
        const int nResult = pDC->PrintPage([&](CPrinterDC&, const CRect&) {
            printInfo.m_rectDraw = rectDraw;
            OnPrint(pDC, &printInfo);
        });
        pDC->RestoreDC(nSaved);
        if (nResult == SP_ERROR) {
            bFailed = true;
            return false;
        }
        ++nPrinted;
        return true;
    };

    const UINT nFirst = printInfo.GetFirstPageToPrint();
    const UINT nLast = printInfo.GetLastPageToPrint();
    const int nCopies = pPD->GetCopies();
    if (pPD->PrintCollate()) {
        for (int nCopy = 0; nCopy < nCopies && !bStop; ++nCopy)
            for (UINT nPage = nFirst; nPage <= nLast && !bStop; ++nPage)
                bStop = !printSheet(nPage);
    } else {
        for (UINT nPage = nFirst; nPage <= nLast && !bStop; ++nPage)
            for (int nCopy = 0; nCopy < nCopies && !bStop; ++nCopy)
                bStop = !printSheet(nPage);
    }

    if (bFailed || progress.IsCancelled()) {
        pDC->AbortDoc();
    } else if (nPrinted == 0) {
        pDC->AbortDoc(); // nothing to print: no empty document
    } else if (pDC->EndDoc() == SP_ERROR) {
        bFailed = true;
    }
    OnEndPrinting(pDC, &printInfo);
    deferViewRepaint();
    if (!rcDeferred.IsRectEmpty() && GetSafeHwnd())
        InvalidateRect(&rcDeferred);
    if (bFailed)
        showPrintMessage(PrintLoopText::kPrintFailed);
}
