/*
 * Paints a button face in layers: the fill, the edges, the separator and the arrow. The item state
 * chooses the edges and, when pressed, moves the later layers and the returned rectangle by one
 * pixel. That rectangle is what DropButtonSwatch expects, so its swatch follows the press.
 */
#include "controls/DropButtonFace.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"

CRect DrawDropButtonFace(CDC* pDC, const CRect& item, UINT itemState)
{
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen grey(PS_SOLID, 1, kDropButtonGrey);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush face(kDropButtonFace);

    // The first selections return the DC's own pen and brush. They are put back at the end, before
    // the local pens and brush are destroyed while still selected.
    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    CBrush* oldBrush = pDC->SelectObject(&face);
    // One pixel more to the right and bottom: a null-pen rectangle leaves them out.
    pDC->Rectangle(item.left, item.top, item.right + 1, item.bottom + 1);

    int L = item.left, T = item.top, R = item.right, B = item.bottom;
    if (!(itemState & ODS_SELECTED)) {
        pDC->SelectObject(&black);
        pDC->MoveTo(L, B - 1);
        pDC->LineTo(R - 1, B - 1);
        pDC->LineTo(R - 1, T);
        pDC->SelectObject(&grey);
        pDC->MoveTo(L + 1, B - 2);
        pDC->LineTo(R - 2, B - 2);
        pDC->LineTo(R - 2, T + 1);
        pDC->SelectObject(&white);
        // This line goes on from (R - 2, T + 1), where the grey edge ended; LineTo leaves out its
        // last pixel, so the white starts there.
        pDC->LineTo(L + 1, T + 1);
        pDC->LineTo(L + 1, B - 2);
    } else {
        pDC->SelectObject(&grey);
        pDC->MoveTo(L, B - 1);
        pDC->LineTo(L, T);
        pDC->LineTo(R - 1, T);
        pDC->SelectObject(&white);
        pDC->MoveTo(R - 1, T - 1);
        pDC->LineTo(R - 1, B - 1);
        pDC->LineTo(L + 1, B - 1);
        pDC->SelectObject(&black);
        pDC->MoveTo(L + 1, B - 2);
        pDC->LineTo(L + 1, T + 1);
        pDC->LineTo(R - 2, T + 1);
        // Shifting the corners here moves the separator, arrow and returned rectangle together.
        ++L, ++T, ++R, ++B;
    }

    pDC->SelectObject(&white);
    pDC->MoveTo(R - 11, T + 4);
    pDC->LineTo(R - 11, B - 4);
    pDC->SelectObject(&grey);
    pDC->MoveTo(R - 12, T + 4);
    pDC->LineTo(R - 12, B - 4);

    const bool disabled = (itemState & ODS_DISABLED) != 0;
    const int m = B / 2;
    pDC->SelectObject(disabled ? &grey : &black);
    // The arrow is three rows of 5, 3 and 1 pixels: with R = 60 they cover x 51 to 55, 52 to 54
    // and 53.
    pDC->MoveTo(R - 5, m - 1);
    pDC->LineTo(R - 10, m - 1);
    pDC->MoveTo(R - 6, m);
    pDC->LineTo(R - 9, m);
    if (disabled) {
        // These white pixels replace the right end of both grey rows and form the tip.
        pDC->SetPixel(R - 7, m + 1, RGB(255, 255, 255));
        pDC->SetPixel(R - 5, m - 1, RGB(255, 255, 255));
        pDC->SetPixel(R - 6, m, RGB(255, 255, 255));
    } else {
        pDC->SetPixel(R - 7, m + 1, RGB(0, 0, 0));
    }

    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    return CRect(L, T, R, B);
}

CRect DropButtonSwatch(const CRect& content)
{
    // The right inset of 15 keeps the swatch clear of the separator at R - 12 and R - 11.
    return CRect(content.left + 5, content.top + 4, content.right - 15, content.bottom - 3);
}
