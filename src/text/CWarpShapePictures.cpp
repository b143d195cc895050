#include "text/CWarpStyleList.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/CFont.h"
#include "text/CDrawTitle.h"
#include "text/TextWarp.h"

IMPLEMENT_DYNAMIC(CWarpStyleList, CListBox)

namespace {

// The word every shape is shown on, its face and colour.
constexpr char16_t kShapeWord[] = u"ABC";
constexpr COLORREF kShapeColour = RGB(0, 64, 160);

} // namespace

CWarpStyleList::CWarpStyleList() = default;
CWarpStyleList::~CWarpStyleList() = default;

void CWarpStyleList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CWarpStyleList::DrawShape(CDC* pDC, int nStyle, const CRect& rect)
{
    if (nStyle < 0 || nStyle >= int(m_shapes.size()) || rect.Width() < 4 || rect.Height() < 4)
        return;
    auto& pShape = m_shapes[std::size_t(nStyle)];
    // The picture is sized to the item, so the outline is built once for the item's size and
    // kept; only a different item size builds it again.
    const CRect frame(rect.left - 4, rect.top - 4, rect.right + 2, rect.bottom + 2);
    if (!pShape || pShape->m_position.Size() != frame.Size()) {
        pShape = std::make_unique<CDrawTitle>(frame, TRUE);
        CFont::SetFaceName(pShape->m_logFont, QStringLiteral("Arial"));
        pShape->m_logFont.lfWeight = FW_BOLD;
        pShape->m_logFont.lfCharSet = ANSI_CHARSET;
        pShape->m_crFill = kShapeColour;
        pShape->m_nWarpStyle = nStyle;
        pShape->m_strText = CString(kShapeWord);
        pShape->BuildOutline();
    }
    if (pShape->m_position != frame) {
        pShape->m_position = frame;
        pShape->m_ptCenter = frame.CenterPoint();
    }
    pShape->Draw(pDC, nullptr, 0);
}

void CWarpStyleList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int item = int(lpDrawItemStruct->itemID);
    if (item < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const CRect rc(lpDrawItemStruct->rcItem);
    const int nSaved = pDC->SaveDC();
    CBrush white(RGB(255, 255, 255));
    pDC->FillRect(&rc, &white);
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    DrawShape(pDC, item, inner);
    pDC->RestoreDC(nSaved);

    CPen pen(PS_SOLID, 1, selected ? kSelectedFrame : kFrame);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    if (selected && m_pOwner && m_pOwner->CurrentWarpStyle() != item)
        m_pOwner->WarpStyleDrawn(item);
}
