/*
 * Paints one bitmap, fitted and centred, in a child view. OnPrepareDC computes m_rcFit from the
 * current client area and bitmap, and OnDraw relies on it, so it must run first. SetBitmap
 * requests no repaint itself.
 */
#include "pictures/CLeadImgPreview.h"

#include "adapters/imaging/KitPainter.h"
#include "adapters/imaging/KitTransform.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/AfxIds.h"

IMPLEMENT_DYNAMIC(CLeadImgPreview, CView)

CLeadImgPreview::CLeadImgPreview(const CRect& rect, CWnd* pParent)
{
    Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, AFX_IDW_PANE_FIRST, nullptr);
}

CLeadImgPreview::~CLeadImgPreview() = default;

void CLeadImgPreview::SetBitmap(const KitBitmap* pBitmap)
{
    // Cleared before the copy, so pBitmap must not point to m_bitmap; null leaves the view empty.
    m_bitmap = KitBitmap();
    if (pBitmap)
        KitTransform::Copy(&m_bitmap, *pBitmap);
}

CRect CLeadImgPreview::FitBitmapRect(const CRect& rect, int nWidth, int nHeight)
{
    const int w = rect.Width(), h = rect.Height();
    if (nWidth <= 0 || nHeight <= 0)
        return rect;
    CRect fit = rect;
    bool bFullWidth = false;
    int size = 0;   // the height of a full-width result, the width of a full-height one
    // Tries the full shorter side first and switches when the other side overflows. For 300 x 100
    // in 200 x 100 the full height needs width 300, so the full width is used with height 67 and
    // top offset 16.
    if (h < w) {
        size = MulDiv(h, nWidth, nHeight);
        if (w < size) {
            bFullWidth = true;
            size = MulDiv(w, nHeight, nWidth);
        }
    } else {
        size = MulDiv(w, nHeight, nWidth);
        bFullWidth = true;
        if (h < size) {
            bFullWidth = false;
            size = MulDiv(h, nWidth, nHeight);
        }
    }
    if (bFullWidth) {
        fit.top = rect.top + (h - size) / 2;
        fit.bottom = fit.top + size;
    } else {
        fit.left = rect.left + (w - size) / 2;
        fit.right = fit.left + size;
    }
    return fit;
}

void CLeadImgPreview::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect client;
    GetClientRect(&client);
    const QSize size = m_bitmap.ViewSize();
    m_rcFit = FitBitmapRect(client, size.width(), size.height());
    CView::OnPrepareDC(pDC, pInfo);
}

void CLeadImgPreview::OnDraw(CDC* pDC)
{
    // Without a bitmap this rectangle is all that is drawn.
    pDC->Rectangle(&m_rcFit);
    if (m_bitmap.IsNull())
        return;
    KitPainter::Paint(pDC, m_bitmap, QRect(), QRect(m_rcFit.left, m_rcFit.top, m_rcFit.Width(), m_rcFit.Height()));
}
