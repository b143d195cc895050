/*
 * Paints a list of font faces in which an item's data is an index into m_faces. SetFontList must
 * therefore receive the list the items were numbered from, in the same order, and its faces must
 * stay alive while the combo uses them. The width measurement reads the same list.
 */
#include "controls/COVFontComboBox.h"

#include "controls/CFace.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FontBitmaps.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COVFontComboBox, CComboBox)

namespace {

// The system's selection colours, as the framework's lists use them.
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
constexpr int kMarkWidth = 15;

} // namespace

COVFontComboBox::COVFontComboBox()
{
    // The list holds one mark, kMarkWidth pixels wide, in which pixels of kMaskColour become
    // transparent.
    CBitmap mark;
    mark.CreateFromImage(FontFaceMarkBitmap());
    m_imageList.Create(&mark, kMarkWidth, 1, kMaskColour);
}

COVFontComboBox::~COVFontComboBox() = default;

BOOL COVFontComboBox::SetFontList(const CFaceArray* pList)
{
    m_faces.clear();
    if (pList)
        m_faces = *pList;
    return TRUE;
}

void COVFontComboBox::SetDroppedWidthToFit(CDC* pDC)
{
    if (!pDC)
        return;
    int widest = 0;
    for (const CFace* pFace : m_faces) {
        const int width = pDC->GetTextExtent(pFace->GetName()).cx;
        // A symbol face shows a sample after its name, so its width counts double: a name of 80
        // pixels asks for 160.
        widest = std::max(widest, pFace->m_nCharSet == SYMBOL_CHARSET ? 2 * width : width);
    }
    SetDroppedWidth(UINT(widest));
}

void COVFontComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void COVFontComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An owner-drawn combo can be asked to draw with no item, given as -1, and there is no text to
    // fetch then.
    if (lpDrawItemStruct->itemID == UINT(-1))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const int nSaved = pDC->SaveDC();

    const DWORD_PTR index = lpDrawItemStruct->itemData;
    // An index beyond the list gives no face; the item's text is still drawn, with a font that
    // names no face.
    const CFace* pFace = index < m_faces.size() ? m_faces[index] : nullptr;
    CString text;
    GetLBText(int(lpDrawItemStruct->itemID), text);

    LOGFONTW lf{};
    lf.lfHeight = kFaceFontHeight;
    lf.lfWeight = FW_NORMAL;
    if (pFace) {
        lf.lfCharSet = pFace->m_nCharSet;
        std::copy(std::begin(pFace->m_szName), std::end(pFace->m_szName), std::begin(lf.lfFaceName));
    }
    CFont faceFont;
    faceFont.CreateFontIndirect(&lf);

    CRect rc(lpDrawItemStruct->rcItem);
    m_imageList.Draw(pDC, 0, CPoint(rc.left, rc.top + 2), ILD_TRANSPARENT);
    // The background fill below starts 17 pixels further right, so it does not cover the mark just
    // drawn.
    rc.left += kMarkWidth + 2;

    pDC->SetBkMode(TRANSPARENT);
    CBrush brush;
    if (lpDrawItemStruct->itemState & ODS_SELECTED) {
        brush.CreateSolidBrush(kHighlight);
        pDC->SetTextColor(kHighlightText);
    } else {
        brush.CreateSolidBrush(pDC->GetBkColor());
    }
    pDC->FillRect(&rc, &brush);

    if (pFace && pFace->m_nCharSet == SYMBOL_CHARSET) {
        // A symbol face's glyphs say nothing about its name: the name first, in the combo's font.
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);
        // The sample starts 10 pixels after the name: a name 60 pixels wide puts it 70 pixels
        // further right.
        rc.left += pDC->GetTextExtent(text).cx + 10;
        text = CString(u"abcdefg");
    }
    pDC->SelectObject(&faceFont);
    pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);

    // Restoring the DC deselects faceFont, which must happen before the font is deleted.
    pDC->RestoreDC(nSaved);
    faceFont.DeleteObject();
    brush.DeleteObject();
}
