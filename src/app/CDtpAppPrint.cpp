// File > Print Setup: the printer dialog, then the active view's printable area follows the
// printer chosen.
#include "app/CDtpApp.h"

#include "framework/docview/CFrameWnd.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "view/CDtpView.h"

void CDtpApp::OnFilePrintSetup()
{
    CWinApp::OnFilePrintSetup();

    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* pView = pFrame ? dynamic_cast<CDtpView*>(pFrame->GetActiveView()) : nullptr;
    if (!pView)
        return;
    PrinterModel* pPrinter = GetPrinterDeviceDefaults();
    if (!pPrinter)
        return;
    CPrinterDC dc;
    if (!dc.CreatePrinterDC(*pPrinter))
        return;
    // The view prepares the DC as a printer's, which sets the document's printable area.
    pView->m_bPrinterSetup = TRUE;
    pView->OnPrepareDC(&dc, nullptr);
    pView->m_bPrinterSetup = FALSE;
}
