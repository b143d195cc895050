/*
 * Works out where a popup goes and which child window lies under a point, in screen pixels and
 * with no state kept between calls.
 */
#include "controls/PopupPlacement.h"

#include "framework/wnd/CWnd.h"

#include <QGuiApplication>
#include <QScreen>

CRect PlacePopupBelow(const CSize& popupSize, const CRect& ownerRect, const CSize& screenSize)
{
    CRect rc(ownerRect.left, ownerRect.bottom, ownerRect.left + popupSize.cx, ownerRect.bottom + popupSize.cy);
    // With a 600-pixel screen, an owner from 540 to 560 and a popup 100 high, the bottom at 660
    // passes 580, so it moves up 120 to span 440 to 540.
    if (rc.bottom > screenSize.cy - 20)
        rc.OffsetRect(0, ownerRect.top - rc.bottom);
    if (rc.right > screenSize.cx)
        rc.OffsetRect(screenSize.cx - rc.right, 0);
    return rc;
}

CSize PopupScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return CSize(800, 600);
    const QRect g = screen->geometry();
    return CSize(g.width(), g.height());
}

CWnd* ChildAtScreenPoint(CWnd* pParent, const CPoint& screenPoint)
{
    if (!pParent)
        return nullptr;
    for (CWnd* child = pParent->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        child->GetWindowRect(&rc);
        if (rc.PtInRect(screenPoint))
            return child;
    }
    return nullptr;
}
