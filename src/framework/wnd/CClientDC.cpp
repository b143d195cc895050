/*
 * Lends a window's surface to a DC and has the window updated on destruction.
 */
#include "framework/wnd/CClientDC.h"

#include "framework/wnd/CWnd.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/HandleTable.h"

CClientDC::CClientDC(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd)
        return;
    m_hWnd = pWnd->m_hWnd;
    pWnd->EnsureSurface();
    m_surface = pWnd->m_d->surface;
    SetSurface(&m_surface->image());
}

CClientDC::~CClientDC()
{
    // Looked up by handle, because the window may be gone or have another surface by now.
    if (CWnd* p = HandleTable::Permanent(m_hWnd); p && p->m_d->surface == m_surface)
        p->SurfaceChanged();
    SetSystemClip(nullptr);
    SetSurface(nullptr);
}

void CClientDC::ClipToRegion(const QRegion& region)
{
    m_systemClip = region;
    SetSystemClip(&m_systemClip);
}
