// The editing view's print commands: the print options' preparation, printing (with the two runs of
// double-sided business cards), the print preview, automatic scaling, and the tile grid and
// printer orientation that follow the options.
#include "view/CDtpView.h"

#include "view/ApplyPrintOrientation.h"
#include "settings/CurrentDocumentKind.h"
#include "document/CDtpDocument.h"
#include "framework/frame/CControlBar.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/WinApi.h"
#include "view/ViewHost.h"

#include <algorithm>
#include <cmath>

namespace {

// The turning instructions between the fronts and the backs of business cards.
constexpr UINT IDS_CARD_TURN_SHEETS = 33041;

bool IsWholeSquare(int n)
{
    if (n < 0)
        return false;
    const int k = int(std::lround(std::sqrt(double(n))));
    return k * k == n;
}

} // namespace

int CDtpView::s_nCardTurnPauseMs = 2000;

void CDtpView::SetChosenTiles(const int* pTiles, int n)
{
    m_chosenTiles.clear();
    if (pTiles && n > 0) {
        m_chosenTiles.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_chosenTiles[size_t(i)] = pTiles[i] ? 1 : 0;
    }
}

void CDtpView::ApplyPrinterOrientation()
{
    // The application's printer, or the current one where no application runs.
    CWinApp* pApp = AfxGetApp();
    PrinterModel* pPrinter = pApp ? pApp->GetPrinterDeviceDefaults() : &PrinterModel::Current();
    if (pPrinter && pPrinter->IsValid())
        ApplyPrintOrientation(*pPrinter);
}

void CDtpView::ApplyTileRules()
{
    const int nKind = g_nDocType;
    const bool bCalendarLike = nKind == 5 || nKind == 25;
    if (bCalendarLike && m_nPrintMode == 0) {
        m_nTileCount = 1;
        m_bTileGridDoubled = FALSE;
        ApplyPrinterOrientation();
        SetChosenTiles(nullptr, 0);
        return;
    }
    if (nKind == 2 || nKind == 22) {
        ApplyPrinterOrientation();
        return;
    }
    if (nKind == 1 || nKind == 8 || nKind == 28 || (bCalendarLike && m_nPrintMode == 1)) {
        if (IsWholeSquare(m_nTileCount)) {
            if (m_bTileGridDoubled) {
                m_bTileGridDoubled = FALSE;
                ApplyPrinterOrientation();
            }
        } else if (m_nTileCount % 2 == 0 && IsWholeSquare(m_nTileCount / 2)) {
            if (!m_bTileGridDoubled) {
                m_bTileGridDoubled = TRUE;
                ApplyPrinterOrientation();
            }
        }
    }
}

BOOL CDtpView::PrepareForPrintOptions()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return FALSE;
    const int nKind = g_nDocType;
    // An e-diary first asks which entries print; Cancel keeps the pages chosen before.
    if (nKind == CDtpDocument::kindEDiary) {
        std::vector<DiaryNode*> chosen;
        if (pDoc->ChooseDiaryEntries(chosen))
            m_lstDiaryPrintPages = pDoc->PagesOfDiaryEntries(chosen);
    }
    if ((nKind == 6 || nKind == 21) && pDoc->GetPageCount() <= 1) {
        m_bCardBothSides = FALSE;
        m_nSide = 0;
    }
    return TRUE;
}

void CDtpView::OnUpdatePrintOptions(CCmdUI* pCmdUI)
{
    const int nKind = g_nDocType;
    pCmdUI->Enable(GetCurrentPage() && nKind >= 1 && nKind <= 29 && nKind != 14 && nKind != 23);
}

void CDtpView::OnFilePrint()
{
    if (g_nDocType == 6 && m_bCardBothSides) {
        const int nKept = m_nSide;
        m_nSide = 0;
        CView::OnFilePrint();
        // The fronts leave the printer before the user turns the sheets.
        Sleep(DWORD(std::max(s_nCardTurnPauseMs, 0)));
        if (AfxMessageBox(IDS_CARD_TURN_SHEETS, MB_OKCANCEL) == IDOK) {
            m_nSide = 1;
            CView::OnFilePrint();
        }
        m_nSide = nKept;
        return;
    }
    CView::OnFilePrint();
}

void CDtpView::OnFilePrintPreview()
{
    if (ViewHost* pHost = ViewHost::Main()) {
        CControlBar& tools = pHost->GetToolBox();
        CControlBar& shapes = pHost->GetShapeToolBox();
        m_bToolBoxShown = tools.GetSafeHwnd() && tools.IsWindowVisible();
        m_bShapeBoxShown = shapes.GetSafeHwnd() && shapes.IsWindowVisible();
    }
    CView::OnFilePrintPreview();
}

void CDtpView::OnAutoScale() { m_bAutoScale = !m_bAutoScale; }

void CDtpView::OnUpdateAutoScale(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bAutoScale ? 1 : 0); }

void CDtpView::OnCardBothSides() { m_bCardBothSides = TRUE; }
