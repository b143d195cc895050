/*
 * Copies the part of the parent's surface image that lies under a control into the control's DC,
 * at its own size.
 */
#include "controls/PaintParentBackground.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CWnd.h"

#include <QImage>

void PaintParentBackground(CWnd* pWnd, CDC* pDC)
{
    CWnd* pParent = pWnd ? pWnd->GetParent() : nullptr;
    if (!pParent || !pDC)
        return;
    const QImage* pPixels = pParent->GetSurfaceImage();
    if (!pPixels || pPixels->isNull())
        return;
    CRect client;
    pWnd->GetClientRect(&client);
    // Going through screen coordinates gives the control's client corner in the parent's client
    // coordinates, where the copy starts.
    CPoint origin(0, 0);
    pWnd->ClientToScreen(&origin);
    pParent->ScreenToClient(&origin);
    pDC->StretchImage(0, 0, client.Width(), client.Height(), *pPixels, origin.x, origin.y, client.Width(),
                      client.Height(), SRCCOPY);
}
