#include "controls/CGroupBox.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "controls/PaintParentBackground.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"

#include <QRegion>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CGroupBox, CButton)

BEGIN_MESSAGE_MAP(CGroupBox, CButton)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CGroupBox::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CClientDC dc(this);
    UpdateShape(&dc);
}

void CGroupBox::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    CClientDC dc(this);
    UpdateShape(&dc);
}

void CGroupBox::UpdateShape(CDC* pDC)
{
    QWidget* pWidget = GetWidget();
    if (!pWidget || !pDC)
        return;
    CFont* pOldFont = nullptr;
    if (CFont* pFont = GetFont())
        pOldFont = pDC->SelectObject(pFont);
    const CSize extent = pDC->GetTextExtent(GetWindowText());
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    CRect rc;
    GetClientRect(&rc);
    const int h = extent.cy / 2;
    const QRect whole(rc.left, rc.top, rc.Width(), rc.Height());
    const int top = std::max<int>(extent.cy, h + 2);
    const QRect inner(QPoint(rc.left + 2, rc.top + top), QPoint(rc.right - 3, rc.bottom - 3));
    QRegion shape(whole);
    if (inner.isValid())
        shape -= QRegion(inner);
    if (pWidget->mask() != shape)
        pWidget->setMask(shape);
}

void CGroupBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    // Under the title and the frame lines, the dialog's own look.
    PaintParentBackground(this, &dc);

    CFont* pOldFont = nullptr;
    if (CFont* pFont = GetFont())
        pOldFont = dc.SelectObject(pFont);
    const CString title = GetWindowText();
    const CSize extent = dc.GetTextExtent(title);
    // The title never runs into the frame's right side.
    const int w = std::min<int>(extent.cx, R - L - 18);

    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CRect textRect(L + 9, T, R - 9, B);
    dc.DrawText(title, &textRect, 0);

    const int h = extent.cy / 2;
    // The light line of the etching, one pixel right and down of the dark one; both leave a gap
    // for the title from L + 7 to L + w + 11.
    const POINT light[] = {{L + 7, T + h + 1}, {L + 1, T + h + 1}, {L + 1, B}, {R, B}, {R, T + h + 1},
                           {L + w + 11, T + h + 1}};
    CGdiObject* pOldPen = dc.SelectObject(CGdiObject::FromHandle(GetStockObject(WHITE_PEN)));
    dc.Polyline(light, 6);

    CPen grey(PS_SOLID, 0, RGB(128, 128, 128));
    dc.SelectObject(&grey);
    const POINT dark[] = {{L + 7, T + h}, {L, T + h}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T + h},
                          {L + w + 11, T + h}};
    dc.Polyline(dark, 6);

    dc.SelectObject(pOldPen);
    if (pOldFont)
        dc.SelectObject(pOldFont);

    // Only the frame band and the title belong to the box: the controls it surrounds, and the
    // dialog under them, show through its middle.
    UpdateShape(&dc);
}
