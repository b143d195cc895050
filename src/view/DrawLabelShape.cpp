/*
 * Turns a shape number into one drawing call, and does nothing without a device context.
 */
#include "view/DrawLabelShape.h"

#include "framework/dc/CDC.h"

void DrawLabelShape(CDC* pDC, const CRect& rect, int nShape)
{
    if (!pDC)
        return;
    switch (nShape) {
    case 0:
        pDC->Rectangle(&rect);
        break;
    case 1:
        // A cell 90 by 60 gets corner ellipses 30 wide and 20 high.
        pDC->RoundRect(rect.left, rect.top, rect.right, rect.bottom, rect.Width() / 3, rect.Height() / 3);
        break;
    case 2:
        pDC->Ellipse(&rect);
        break;
    default:
        break;   // not a cell outline: nothing is drawn
    }
}
