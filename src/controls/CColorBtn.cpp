/*
 * Draws a colour swatch button and, when clicked, runs the palette popup and reports the result to
 * the parent. The click arrives by message reflection; OnClicked sets the popup's inputs before
 * each run and reads its outcome fields afterwards. The button holds just one colour value, while
 * the palette is shared, so Serialize reaches the same data through whichever button it is called
 * on.
 */
#include "controls/CColorBtn.h"

#include "controls/ColorPalette.h"
#include "controls/DropButtonFace.h"
#include "framework/commondlg/CColorDialog.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CColorBtn, CButton)

BEGIN_MESSAGE_MAP(CColorBtn, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CColorBtn::OnClicked)
END_MESSAGE_MAP()

CColorBtn::CColorBtn()
    : m_dlg(this)
{
    m_penGrey.CreatePen(PS_SOLID, 1, kDropButtonGrey);
    m_brFace.CreateSolidBrush(kDropButtonFace);
}

CColorBtn::~CColorBtn() = default;

void CColorBtn::Serialize(CArchive& ar)
{
    ColorPalette::Shared().Serialize(ar);
}

void CColorBtn::OnClicked()
{
    m_dlg.m_pOwnerWnd = this;
    m_dlg.m_clrInit = m_color;
    m_dlg.m_bCapture = TRUE;
    m_dlg.m_dwColorDlgFlags = CC_FULLOPEN;
    // A cancelled popup changes nothing and the parent is not told.
    if (m_dlg.DoModal() != IDOK)
        return;
    CWnd* pParent = GetParent();
    // m_color stays as it was here. The crossed swatch appears only when m_color is set to
    // kNoColourValue and m_bNoColorDisplay is on.
    if (m_dlg.m_bChosenNone) {
        Invalidate(TRUE);
        if (pParent)
            pParent->SendMessage(WM_COLORBTN_NONE, WPARAM(GetDlgCtrlID()), 0);
        return;
    }
    // Stored before the parent is notified, so a handler that calls GetColor gets the new colour.
    m_color = ColorPalette::Shared().Color(m_dlg.m_nChosen);
    Invalidate(TRUE);
    if (pParent)
        pParent->SendMessage(WM_COLORBTN_CHOSEN, WPARAM(GetDlgCtrlID()), LPARAM(m_color));
}

void CColorBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const bool noColour = m_color == kNoColourValue && m_bNoColorDisplay;
    const COLORREF swatch = noColour ? RGB(255, 255, 255) : m_color;
    const UINT state = lpDrawItemStruct->itemState;
    const CRect content = DrawDropButtonFace(pDC, CRect(lpDrawItemStruct->rcItem), state);

    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    if (!(state & ODS_DISABLED)) {
        CBrush brush(swatch);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        const CRect rc = DropButtonSwatch(content);
        pDC->Rectangle(&rc);
        pDC->SelectObject(oldBrush);
    }
    if (noColour) {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        pDC->SelectObject(&red);
        // With a content area of 60 by 20 at the origin, the line runs from (5, 15) to (44, 3).
        pDC->MoveTo(content.left + 5, content.bottom - 5);
        pDC->LineTo(content.right - 16, content.top + 3);
        // Takes the red pen out of the DC before the pen is destroyed at the end of this block.
        pDC->SelectObject(oldPen);
    }
    pDC->SelectObject(oldPen);
}
