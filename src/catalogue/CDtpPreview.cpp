/*
 * Paints a page of a document, or its print faces, stretched to fill a small child window, with an
 * optional grid of numbered cells that a click marks. OnPrepareDC maps page units to the client
 * area by the first page's size, and OnDraw then paints white paper, page content, disc mask and
 * cells in those units. Both branch on the parent window's class and the document kind, so a
 * change to a branch in one needs its match in the other. Drawing and clicking share the cell
 * states and take their layout from CellGrid, and a click is turned back into page units through
 * OnPrepareDC.
 */
#include "catalogue/CDtpPreview.h"

#include "settings/CurrentDocumentKind.h"
#include "controls/CFileDialogPanel.h"
#include "catalogue/CDocReadyDlg1.h"
#include "controls/SkinBitmap.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "pictures/CDrawImage.h"
#include "pictures/PictureDecodeBudget.h"
#include "view/CDtpView.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CPrintOptionDlg.h"

#include <cmath>

namespace {

// Half away from zero.
int RoundAway(double v) { return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The whole root of n, or 0 when n is not a square.
int SquareRoot(int n)
{
    if (n <= 0)
        return 0;
    // Rounds before checking, so an inexact root cannot miss a true square: 9 gives 3, while 8
    // also rounds to 3 but 9 is not 8, so the result is 0.
    const int k = int(std::lround(std::sqrt(double(n))));
    return k * k == n ? k : 0;
}

// Null for a missing document, a negative index or one past the last page, so callers test the
// result instead of the page count.
CDtpPage* PageAt(CDtpDocument* pDoc, int nIndex)
{
    if (!pDoc || nIndex < 0)
        return nullptr;
    POSITION pos = pDoc->m_pages.FindIndex(nIndex);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CDtpPreview, CView)

BEGIN_MESSAGE_MAP(CDtpPreview, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDtpPreview::CDtpPreview() = default;

CDtpPreview::CDtpPreview(const RECT& rect, CWnd* pParent) : m_rcWindow(rect)
{
    // The window is visible as soon as it is created, before the lock picture is loaded; OnDraw
    // therefore tests the handle.
    Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, kControlId, nullptr);
    m_hLock = LoadSkinBitmap(CString(u"Lock.bmp"), CString());
}

CDtpPreview::~CDtpPreview() { FreeDib(m_hLock); }

CDtpDocument* CDtpPreview::GetDtpDocument() const { return dynamic_cast<CDtpDocument*>(m_pDocument); }

BOOL CDtpPreview::InPrintOptions() const { return dynamic_cast<CPrintOptionDlg*>(GetParent()) != nullptr; }

BOOL CDtpPreview::InSaveDialog() const { return dynamic_cast<CFileDialogPanel*>(GetParent()) != nullptr; }

BOOL CDtpPreview::InTemplateBrowser() const { return dynamic_cast<CDocReadyDlg1*>(GetParent()) != nullptr; }

// In the print options the program-wide kind wins over the document's own; elsewhere it only
// stands in when there is no document or its kind is 0.
int CDtpPreview::Kind() const
{
    const CDtpDocument* pDoc = GetDtpDocument();
    return InPrintOptions() || !pDoc || pDoc->m_nDocKind == 0 ? g_nDocType : pDoc->m_nDocKind;
}

// Without a diary index the page passed in is used. A first entry that has no pages gives null,
// and OnDraw then leaves the paper blank.
CDtpPage* CDtpPreview::DiaryFirstEntryPage(CDtpPage* pShown) const
{
    CDtpDocument* pDoc = GetDtpDocument();
    if (!pDoc || pDoc->m_diaryIndex.empty() || !pDoc->m_diaryIndex.front())
        return pShown;
    const DiaryNode* pFirst = pDoc->m_diaryIndex.front();
    return pFirst->m_nPageCount > 0 ? pFirst->m_pFirstPage : nullptr;
}

// The caller owns the returned document. A failed read, an exception and a document without pages
// all end in null, with the half-read document deleted here.
CDtpDocument* CDtpPreview::OpenForPreview(const CString& path)
{
    auto* pDoc = new CDtpDocument(CDtpDocument::Scratch{});
    BOOL bRead = FALSE;
    const PictureDecodeBudget budget(PictureDecodeBudget::Mode::preview);
    try {
        bRead = pDoc->OnOpenDocument(path);
    } catch (...) {
        // Whatever the reader throws on a damaged file, the caller goes on without a preview.
        bRead = FALSE;
    }
    if (!bRead || pDoc->m_pages.GetCount() == 0) {
        delete pDoc;
        return nullptr;
    }
    return pDoc;
}

// Gives each fixed picture on the cover the next inner page in order. With 2 cover pages the first
// such picture shows page index 2 and the second index 3; pictures that are not fixed use up no
// page.
void CDtpPreview::FillCoverPictures(CDtpDocument* pDoc)
{
    CDtpPage* pCover = PageAt(pDoc, 0);
    if (!pCover || pCover->m_nCover != 1)
        return;
    int i = pDoc->m_nCoverPages;
    for (POSITION pos = pCover->m_objects.GetHeadPosition(); pos;) {
        auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CObject*>(pCover->m_objects.GetNext(pos)));
        if (!pPicture || !pPicture->IsFixedInPlace())
            continue;
        if (CDtpPage* pInner = PageAt(pDoc, i))
            CDtpView::RenderPageToImage(pDoc, pPicture, pInner);
        ++i;
    }
}

// A new count drops all earlier choices. For 0 or 1 the state list stays empty, which CellState
// reads as not chosen and ToggleCell ignores.
void CDtpPreview::SetCellCount(int n)
{
    m_cellStates.clear();
    m_nCellCount = n;
    if (n > 1)
        m_cellStates.assign(size_t(n), 0);
}

void CDtpPreview::GetCellStates(int*& rpStates) const
{
    // The old array is freed first, so the caller must pass null or an array from new[]. The new
    // one belongs to the caller, and it is null when there are no cells.
    delete[] rpStates;
    rpStates = nullptr;
    if (m_cellStates.empty())
        return;
    rpStates = new int[m_cellStates.size()];
    std::copy(m_cellStates.begin(), m_cellStates.end(), rpStates);
}

int CDtpPreview::CellState(int i) const
{
    return i >= 0 && size_t(i) < m_cellStates.size() ? m_cellStates[size_t(i)] : 0;
}

void CDtpPreview::ToggleCell(int i)
{
    if (i >= 0 && size_t(i) < m_cellStates.size())
        m_cellStates[size_t(i)] = m_cellStates[size_t(i)] ? 0 : 1;
}

// Squares come first, then doubled squares, then a single strip along the longer side. 9 gives 3
// by 3; 8 on a wide page gives 4 columns and 2 rows, on a tall one 2 and 4; 6 gives one row or one
// column of six. A page with equal sides counts as tall.
CDtpPreview::Grid CDtpPreview::CellGrid(int n, int w, int h)
{
    Grid g;
    if (n <= 1)
        return g;
    if (const int k = SquareRoot(n)) {
        g.nColumns = g.nRows = k;
    } else if (const int k2 = n % 2 == 0 ? SquareRoot(n / 2) : 0) {
        g.nColumns = h < w ? 2 * k2 : k2;
        g.nRows = h < w ? k2 : 2 * k2;
    } else if (h < w) {
        g.nColumns = n;
    } else {
        g.nRows = n;
    }
    return g;
}

void CDtpPreview::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CDtpDocument* pDoc = GetDtpDocument();
    CDtpPage* pFirst = PageAt(pDoc, 0);
    if (!pFirst || !pDC) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    const int w = pFirst->m_nWidth;
    const int h = pFirst->m_nHeight;
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width();
    const int ch = client.Height();
    // The extents below take effect only in a mode that allows them, so the mode is set first.
    // This one scales each axis on its own: the page fills the window even if its proportions
    // differ.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    const BOOL bOptions = InPrintOptions();
    if (bOptions && (g_nDocType == 2 || g_nDocType == 22)) {
        int mx = pDoc->m_nMarginX;
        int my = pDoc->m_nMarginY;
        // The second layout variant exchanges the two margins, so they must be swapped before any
        // extent is computed.
        if (pDoc->m_nLayoutVariant == 2)
            std::swap(mx, my);
        if (!m_nTwoSided) {
            // Half the client holds one page plus margin, so the whole client spans two each way:
            // with a width of 1000, a margin of 50 and a 400 pixel client, 200 pixels cover 1050
            // units.
            pDC->SetViewportExt(cw / 2, ch / 2);
            pDC->SetWindowExt(w + mx, h + my);
            return;
        }
        if (cw > ch) {
            pDC->SetViewportExt(cw / 2, ch);
            pDC->SetWindowExt(w + mx, h);
        } else {
            pDC->SetViewportExt(cw, ch / 2);
            pDC->SetWindowExt(w, h + my);
        }
        // OnDraw shows only the second page in this case, and that page keeps its own place on the
        // sheet; moving the origin there brings it to the window's edge.
        if (m_nPageIndex != 1) {
            if (CDtpPage* pSecond = PageAt(pDoc, 1))
                pDC->SetWindowOrg(cw > ch ? 0 : pSecond->m_nX, cw > ch ? pSecond->m_nY : 0);
        }
        return;
    }
    if (bOptions && g_nDocType == 21) {
        // One face takes half the height, leaving room for the two faces that OnDraw stacks.
        pDC->SetViewportExt(cw, ch / 2);
        pDC->SetWindowExt(w, h);
        return;
    }
    pDC->SetViewportExt(cw, ch);
    pDC->SetWindowExt(w, h);
}

void CDtpPreview::OnDraw(CDC* pDC)
{
    CDtpDocument* pDoc = GetDtpDocument();
    CDtpPage* pFirst = PageAt(pDoc, 0);
    if (!pFirst)
        return;
    CDtpPage* pPage = PageAt(pDoc, m_nPageIndex);
    const int w = pFirst->m_nWidth;
    const int h = pFirst->m_nHeight;
    const BOOL bOptions = InPrintOptions();
    const BOOL bFolded = bOptions && (g_nDocType == 2 || g_nDocType == 22);

    // The white paper.
    int W = pPage ? pPage->m_nWidth : w;
    // The paper follows the shown page but the scale follows the first one, so a page of another
    // size does not fill the window exactly.
    int H = pPage ? pPage->m_nHeight : h;
    if (bOptions && g_nDocType == 21)
        H *= 2;
    if (bFolded) {
        if (!m_nTwoSided) {
            W = 2 * w;
            H = 2 * h;
        } else if (w > h) {
            W = m_nPageIndex == 0 ? 2 * h + w : 2 * h;
            H = 2 * w;
        } else {
            W = 2 * h;
            H = m_nPageIndex == 0 ? 3 * h : 2 * h;
        }
    }
    pDC->FillSolidRect(0, 0, W, H, RGB(255, 255, 255));

    // The page content.
    const int nKind = Kind();
    if (bFolded) {
        int i = 0;
        for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos; ++i) {
            auto* p = static_cast<CDtpPage*>(pDoc->m_pages.GetNext(pos));
            // One-sided shows every page at once. Two-sided shows the first and third pages for
            // index 1, and the second page for any other index.
            if (!m_nTwoSided || (m_nPageIndex == 1 ? (i == 0 || i == 2) : i == 1))
                p->Draw(pDC, nullptr);
        }
    } else if (bOptions && g_nDocType == 21) {
        // The upper face, turned about its centre, above; the lower one below it.
        if (CDtpPage* pUpper = PageAt(pDoc, 1); pUpper && (m_nTwoSided || m_nPageIndex == 1)) {
            pUpper->m_bUpsideDown = TRUE;
            pUpper->m_nCenterX = w / 2;
            pUpper->m_nCenterY = h / 2;
            pUpper->DrawObjects(pDC, nullptr);
        }
        if (m_nPageIndex != 1) {
            const CPoint org = pDC->GetWindowOrg();
            // Lowering the origin by h moves the drawing down by h, so the first page's top edge
            // lands just under the upper face. The origin is put back because the clipping and
            // cells that follow count from the paper's top.
            pDC->SetWindowOrg(org.x, org.y - h);
            pFirst->DrawObjects(pDC, nullptr);
            pDC->SetWindowOrg(org);
        }
    } else if (nKind == CDtpDocument::kindEDiary && !pDoc->m_bNoPassword && InSaveDialog()) {
        // A locked diary shows nothing of itself before its password is given.
        if (m_hLock) {
            CRect rcPaper(0, 0, W, H);
            CRect rcLock(0, 0, int(DIBWidth(m_hLock)), int(DIBHeight(m_hLock)));
            PaintDIB(pDC, &rcPaper, m_hLock, &rcLock, nullptr);
        }
    } else if (nKind == CDtpDocument::kindEDiary && bOptions) {
        if (CDtpPage* pEntry = DiaryFirstEntryPage(pPage))
            pEntry->DrawObjects(pDC, nullptr);
    } else if (nKind == CDtpDocument::kindComicBook) {
        // Must run before the cover is drawn, since it renders the inner pages into the cover's
        // pictures.
        FillCoverPictures(pDoc);
        if (pPage)
            pPage->DrawObjects(pDC, nullptr);
    } else if (pPage) {
        pPage->DrawObjects(pDC, nullptr);
    }

    // What follows stays on the paper.
    pDC->IntersectClipRect(0, 0, W, H);

    // A CD label: the hole and everything outside the disc white, the disc and its hole outlined.
    if (nKind == CDtpDocument::kindCdLabel)
        DrawCdMask(pDC, W, H);
    DrawCells(pDC, pPage ? pPage->m_nWidth : w, pPage ? pPage->m_nHeight : h);
}

void CDtpPreview::DrawCdMask(CDC* pDC, int W, int H)
{
    CDtpDocument* pDoc = GetDtpDocument();
    CDrawRect* pHole = pDoc ? pDoc->GetCdHoleCircle() : nullptr;
    CRect rcHole = pHole ? pHole->m_position : CRect();
    rcHole.NormalizeRect();
    pDC->SelectStockObject(NULL_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    if (pHole)
        pDC->Ellipse(&rcHole);
    // Outside the disc: the paper less the inscribed ellipse, in device pixels.
    CRect rcPaper(0, 0, W, H);
    pDC->LPtoDP(&rcPaper);
    rcPaper.NormalizeRect();
    CRgn paper;
    CRgn disc;
    CRgn outside;
    paper.CreateRectRgnIndirect(&rcPaper);
    disc.CreateEllipticRgnIndirect(&rcPaper);
    // CombineRgn needs a destination region that already exists, hence this empty one.
    outside.CreateRectRgn(0, 0, 0, 0);
    outside.CombineRgn(&paper, &disc, RGN_DIFF);
    CBrush white(RGB(255, 255, 255));
    pDC->FillRgn(&outside, &white);
    CPen grey(PS_SOLID, 1, RGB(120, 120, 120));
    CPen* pOld = pDC->SelectObject(&grey);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(0, 0, W, H);
    if (pHole)
        pDC->Ellipse(&rcHole);
    // Takes the grey pen out of the context before it is destroyed at the end of the method.
    pDC->SelectObject(pOld);
}

void CDtpPreview::DrawCells(CDC* pDC, int w, int h)
{
    if (m_nCellCount <= 1 || w <= 0 || h <= 0)
        return;
    const Grid g = CellGrid(m_nCellCount, w, h);
    // Kept as fractions so that rounding does not add up: 1000 units in 3 columns give edges at 0,
    // 333, 667 and 1000, and neighbouring cells share the same edge.
    const double cx = double(w) / g.nColumns;
    const double cy = double(h) / g.nRows;
    // Chosen cells inverted.
    for (int i = 0; i < m_nCellCount; ++i) {
        if (!CellState(i))
            continue;
        // Cells run row by row: with 4 columns, index 6 is column 2 of row 1, both counted from 0.
        const int c = i % g.nColumns;
        const int r = i / g.nColumns;
        CRect rc(RoundAway(c * cx), RoundAway(r * cy), RoundAway((c + 1) * cx), RoundAway((r + 1) * cy));
        pDC->LPtoDP(&rc);
        rc.NormalizeRect();
        // The rectangle is already in device pixels, so it is drawn without the page mapping.
        // Restoring inside the loop matters, because the next cell's LPtoDP needs that mapping
        // again.
        const int nSaved = pDC->SaveDC();
        pDC->SetMapMode(MM_TEXT);
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
        pDC->InvertRect(&rc);
        pDC->RestoreDC(nSaved);
    }
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOld = pDC->SelectObject(&white);
    // White combined by XOR inverts what lies beneath, so the dividing lines show on plain and on
    // chosen cells alike.
    const int nRop = pDC->SetROP2(R2_XORPEN);
    for (int i = 1; i < g.nColumns; ++i) {
        pDC->MoveTo(RoundAway(i * cx), 0);
        pDC->LineTo(RoundAway(i * cx), h);
    }
    for (int i = 1; i < g.nRows; ++i) {
        pDC->MoveTo(0, RoundAway(i * cy));
        pDC->LineTo(w, RoundAway(i * cy));
    }
    pDC->SetROP2(nRop);
    pDC->SelectObject(pOld);
    pDC->SelectStockObject(ANSI_VAR_FONT);
    pDC->SetTextColor(RGB(255, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_nCellCount; ++i) {
        const int c = i % g.nColumns;
        const int r = i / g.nColumns;
        CRect rc(RoundAway(c * cx), RoundAway(r * cy), RoundAway((c + 1) * cx), RoundAway((r + 1) * cy));
        pDC->LPtoDP(&rc);
        rc.NormalizeRect();
        const int nSaved = pDC->SaveDC();
        pDC->SetMapMode(MM_TEXT);
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
        // Drawn in pixels, so the page scale does not stretch the digits. Vertical centring works
        // only together with the single-line flag.
        pDC->DrawText(QString::number(i + 1), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->RestoreDC(nSaved);
    }
}

void CDtpPreview::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDtpPage* pFirst = PageAt(GetDtpDocument(), 0);
    auto* pOptions = dynamic_cast<CPrintOptionDlg*>(GetParent());
    // In the print options' normal mode a click changes no cell. The size tests also keep the
    // divisions below from dividing by zero.
    if (m_nCellCount > 1 && pFirst && !(pOptions && pOptions->IsNormalMode()) && pFirst->m_nWidth > 0 &&
        pFirst->m_nHeight > 0) {
        const int w = pFirst->m_nWidth;
        const int h = pFirst->m_nHeight;
        const Grid g = CellGrid(m_nCellCount, w, h);
        CClientDC dc(this);
        // A fresh client context counts in pixels; this gives it the mapping used for painting, so
        // DPtoLP yields page units. On a page 1000 wide with 4 columns, x = 600 falls in column 2.
        OnPrepareDC(&dc);
        CPoint p = point;
        dc.DPtoLP(&p);
        const int nColumn = int(p.x / (double(w) / g.nColumns));
        const int nRow = int(p.y / (double(h) / g.nRows));
        const int nIndex = nRow * g.nColumns + nColumn;
        // The sign is tested on the point because the conversion to int turns small negatives into
        // 0. Without the column test, a click right of the last column would hit the next row:
        // column 4 of 4 in row 0 gives index 4, the first cell of row 1.
        if (p.x >= 0 && p.y >= 0 && nColumn < g.nColumns && nIndex < m_nCellCount) {
            ToggleCell(nIndex);
            Invalidate(FALSE);
        }
    }
    CView::OnLButtonDown(nFlags, point);
}

void CDtpPreview::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CWnd* pParent = GetParent(); pParent && InTemplateBrowser()) {
        // SendMessage returns only after the parent has handled OK, so nothing of this view is
        // used afterwards.
        pParent->SendMessage(WM_COMMAND, IDOK, 0);
        return;
    }
    CView::OnLButtonDblClk(nFlags, point);
}

// Reports the background as done: OnDraw fills the paper white itself, and skipping the erase
// avoids flicker.
BOOL CDtpPreview::OnEraseBkgnd(CDC*) { return TRUE; }

int CDtpPreview::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // Calls CWnd directly and so bypasses CView's handling, which in MFC makes a clicked view the
    // frame's active one.
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
