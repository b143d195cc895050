#include "mainframe/CToolbarChevron.h"

#include "framework/dc/CDC.h"

namespace {

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kArrow = RGB(48, 48, 48);
constexpr COLORREF kArrowDisabled = RGB(160, 160, 160);

// One ">" of the chevron: five strokes growing and shrinking, 2 pixels wide, its tip at x + 4.
void DrawAngle(CDC* pDC, int x, int yMid, COLORREF clr)
{
    for (int i = 0; i < 5; ++i) {
        const int dx = i < 3 ? i : 4 - i;
        pDC->FillSolidRect(x + 2 * dx, yMid - 2 + i, 2, 1, clr);
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CToolbarChevron, CButton)

CToolbarChevron::CToolbarChevron() = default;
CToolbarChevron::~CToolbarChevron() = default;

void CToolbarChevron::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = lpDIS ? CDC::FromHandle(lpDIS->hDC) : nullptr;
    if (!pDC)
        return;
    const bool bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    CRect rc(lpDIS->rcItem);
    if (m_hBackground)
        TileDIB(pDC, &rc, m_hBackground, nullptr);
    else
        pDC->FillSolidRect(&rc, kFace);
    // A thin raised edge (sunken while pressed) marks it as a button on the bar.
    pDC->Draw3dRect(&rc, bPressed ? kShadow : kHighlight, bPressed ? kHighlight : kShadow);
    const int shift = bPressed ? 1 : 0;
    const int x = rc.left + (rc.Width() - 11) / 2 + shift;
    const int y = rc.top + rc.Height() / 2 + shift;
    const COLORREF clr = bDisabled ? kArrowDisabled : kArrow;
    DrawAngle(pDC, x, y, clr);
    DrawAngle(pDC, x + 5, y, clr);
}
