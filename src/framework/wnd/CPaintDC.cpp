/*
 * Ties a DC to a window's surface for one paint pass, from taking the update region to handing it
 * back.
 */
#include "framework/wnd/CPaintDC.h"

#include "framework/wnd/CWnd.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/HandleTable.h"

CPaintDC::CPaintDC(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd)
        return;
    m_hWnd = pWnd->m_hWnd;
    pWnd->EnsureSurface();
    // Sharing ownership keeps the pixels alive even if the window drops its surface while
    // painting.
    m_surface = pWnd->m_d->surface;
    SetSurface(&m_surface->image());
    bool erase = false;
    pWnd->BeginPaintInternal(&m_ps, &m_region, &erase);
    SetSystemClip(&m_region);
    m_ps.hdc = GetSafeHdc();
    if (erase)
        m_ps.fErase = pWnd->SendMessage(WM_ERASEBKGND, WPARAM(m_ps.hdc), 0) ? FALSE : TRUE;
}

CPaintDC::~CPaintDC()
{
    // Looked up by handle, because a paint handler may have destroyed the window.
    if (CWnd* p = HandleTable::Permanent(m_hWnd))
        p->EndPaintInternal(m_region);
    SetSystemClip(nullptr);
    SetSurface(nullptr);
}
