// CWnd: the window surface, invalidation and painting, and the window DCs' side of it.
#include "framework/wnd/CWnd.h"

#include "framework/dc/CRgn.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/DispatchFrame.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/MessageTranslator.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

// RECT edges are exclusive, while QRect's right() is left + width - 1, so the rectangle is built
// from a size: {10, 10, 30, 20} becomes 20 by 10 at (10, 10). Reversed edges are swapped by
// normalized().
QRect toQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top)).normalized(); }

// The type follows the number of rectangles: an L-shaped region needs two and so counts as
// complex.
int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

// Made on first use and owned by m_d, so callers must not delete the pointer. Without a client
// widget it starts at 0 by 0, and HandleClientResize gives it its size later.
WindowSurface* CWnd::EnsureSurface()
{
    QWidget* c = GetClientWidget();
    if (!m_d->surface) {
        m_d->surface = std::make_shared<WindowSurface>();
        m_d->surface->resize(c ? c->size() : QSize(0, 0), true);
    }
    return m_d->surface.get();
}

QImage* CWnd::GetSurfaceImage()
{
    if (!m_hWnd)
        return nullptr;
    return &EnsureSurface()->image();
}

void CWnd::HandleClientResize()
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    // A new surface already takes the client's size, so there is nothing to resize.
    if (!m_d->surface) {
        EnsureSurface();
        return;
    }
    const QSize old = m_d->surface->size();
    if (old == c->size())
        return;
    // Only a change along a styled axis redraws everything: with CS_HREDRAW alone, 200x100 to
    // 300x100 does, and 200x100 to 200x150 does not.
    const bool redrawAll = ((m_d->classStyle & CS_HREDRAW) && old.width() != c->width()) ||
                           ((m_d->classStyle & CS_VREDRAW) && old.height() != c->height());
    const QRegion exposed = m_d->surface->resize(c->size(), redrawAll);
    if (!exposed.isEmpty() && m_d->redraw)
        c->update(exposed);
}

// Inside a Qt paint event no update is queued: HandleQtPaint copies the surface to the widget
// itself, and an update from here would cause one paint event after another.
void CWnd::SurfaceChanged()
{
    QWidget* c = GetClientWidget();
    if (c && !m_d->inQtPaint && m_d->redraw)
        c->update();
}

// Surface mode takes the pending region out of the surface. Native mode uses the region of the Qt
// paint event, or the whole client outside one. beganPaint and paintedRegion are left for
// PaintPending and HandleQtPaint to read.
void CWnd::BeginPaintInternal(PAINTSTRUCT* ps, QRegion* pRegion, bool* pErase)
{
    QWidget* c = GetClientWidget();
    WindowSurface* s = EnsureSurface();
    bool erase = false;
    QRegion region;
    if (m_d->paintMode == PaintMode::Native) {
        region = m_d->inQtPaint ? m_d->qtPaintRegion : QRegion(c ? c->rect() : QRect());
        // Tells HandleQtPaint that the handler drew into the surface, which must then be copied
        // onto the widget.
        m_d->paintDCUsed = true;
        s->validate(region);
    } else {
        region = s->takeUpdate(&erase);
    }
    m_d->beganPaint = true;
    m_d->paintedRegion = region;
    *pRegion = region;
    *pErase = erase;
    const QRect box = region.boundingRect();
    ps->fErase = FALSE;
    // Left plus width gives RECT's exclusive edge; QRect's right() would be one pixel short.
    ps->rcPaint = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}

// Outside a Qt paint event the new pixels are only in the surface, so the widget is asked to show
// them.
void CWnd::EndPaintInternal(const QRegion& region)
{
    QWidget* c = GetClientWidget();
    if (c && !m_d->inQtPaint && m_d->redraw && m_d->paintMode == PaintMode::Surface)
        c->update(region);
}

// Sends one WM_PAINT if something is pending and the client is visible. inPaint stops a handler
// that calls UpdateWindow from starting a second WM_PAINT inside the first.
void CWnd::PaintPending()
{
    if (!m_d->surface || !m_d->surface->hasUpdate() || m_d->inPaint)
        return;
    QWidget* c = GetClientWidget();
    if (!c || !c->isVisible())
        return;
    // The handler may destroy this window, so m_d is not touched after SendMessage until the token
    // has been checked.
    auto alive = AliveToken();
    m_d->inPaint = true;
    m_d->beganPaint = false;
    m_d->paintedRegion = QRegion();
    SendMessage(WM_PAINT);
    if (!*alive)
        return;
    m_d->inPaint = false;
    if (!m_d->beganPaint && m_d->surface) {
        // A handler that did not paint: nothing is pending any more (Windows would repeat
        // WM_PAINT for ever).
        m_d->paintedRegion = m_d->surface->takeUpdate(nullptr);
    }
}

// Surface mode first lets WM_PAINT bring the surface up to date, then copies the event's region
// from it. Native mode sends WM_PAINT for the event itself. False is returned only when there is
// no client widget.
bool CWnd::HandleQtPaint(QEvent* pEvent)
{
    auto* pe = static_cast<QPaintEvent*>(pEvent);
    QWidget* c = GetClientWidget();
    if (!c)
        return false;
    auto alive = AliveToken();
    if (m_d->paintMode == PaintMode::Surface) {
        HandleClientResize();
        if (m_d->surface && m_d->surface->hasUpdate() && !m_d->inPaint) {
            // While this is set, EndPaintInternal and SurfaceChanged queue no updates; the copy
            // below shows the pixels.
            m_d->inQtPaint = true;
            PaintPending();
            if (!*alive)
                return true;
            m_d->inQtPaint = false;
            // Painted pixels outside this event's region are shown by another paint event.
            const QRegion rest = m_d->paintedRegion - pe->region();
            // If WM_PAINT drew columns 0 to 99 and the event covers 0 to 39, columns 40 to 99
            // still need this update.
            if (!rest.isEmpty())
                c->update(rest);
        }
        if (!m_d->surface)
            return true;
        QPainter p(c);
        // Source mode replaces the widget's pixels with the surface's, alpha included, instead of
        // blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage& img = m_d->surface->image();
        for (const QRect& r : pe->region())
            p.drawImage(r.topLeft(), img, r);
        return true;
    }

    // Native painting: WM_PAINT for this event; the default lets the widget paint itself.
    m_d->inQtPaint = true;
    // BeginPaintInternal reads this region while the message runs.
    m_d->qtPaintRegion = pe->region();
    m_d->paintDCUsed = false;
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = WM_PAINT;
    bool defaulted = false;
    DispatchFrame::Run(this, msg, pEvent, c, true, &defaulted);
    if (!*alive)
        return true;
    m_d->inQtPaint = false;
    // The surface is copied only if a paint DC was used and the default did not run; otherwise it
    // would cover what the widget painted itself.
    if (m_d->paintDCUsed && !defaulted && m_d->surface) {
        QPainter p(c);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : pe->region())
            p.drawImage(r.topLeft(), m_d->surface->image(), r);
    }
    return true;
}

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

// A null rectangle means the whole client. Only surface mode records an update region here; native
// mode relies on Qt's own. With redraw off the region is still recorded, so it is painted after
// SetRedraw(TRUE).
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const QRect r = lpRect ? toQRect(*lpRect) & c->rect() : c->rect();
    if (m_d->paintMode == PaintMode::Surface) {
        EnsureSurface()->invalidate(QRegion(r), bErase != FALSE);
    }
    if (m_d->redraw && !r.isEmpty())
        c->update(r);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const QRegion r = pRgn ? (pRgn->GetRegion() & QRegion(c->rect())) : QRegion(c->rect());
    if (m_d->paintMode == PaintMode::Surface)
        EnsureSurface()->invalidate(r, bErase != FALSE);
    if (m_d->redraw && !r.isEmpty())
        c->update(r);
}

// Removes area from the pending region only; a Qt update already queued still runs. Without a
// surface nothing can be pending.
void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (!m_d->surface)
        return;
    m_d->surface->validate(lpRect ? QRegion(toQRect(*lpRect)) : QRegion(m_d->surface->rect()));
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (!m_d->surface)
        return;
    m_d->surface->validate(pRgn ? pRgn->GetRegion() : QRegion(m_d->surface->rect()));
}

// Native mode makes Qt paint at once. Surface mode sends WM_PAINT at once, but the pixels reach
// the widget through the update queued in EndPaintInternal.
void CWnd::UpdateWindow()
{
    QWidget* c = GetClientWidget();
    if (!c || !c->isVisible())
        return;
    if (m_d->paintMode == PaintMode::Native) {
        c->repaint();
        return;
    }
    PaintPending();
}

// Reports the bounding box, which can be larger than the pending region itself. With nothing
// pending the rectangle is zeroed and the answer is FALSE.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    if (!m_d->surface || !m_d->surface->hasUpdate()) {
        if (lpRect)
            *lpRect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    const QRect box = m_d->surface->updateRegion().boundingRect();
    if (lpRect)
        *lpRect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    if (bErase && m_d->surface->eraseRequested()) {
        // Erase now, clipped to the update region; the region itself stays pending.
        const QRegion pending = m_d->surface->updateRegion();
        CClientDC dc(this);
        dc.ClipToRegion(pending);
        SendMessage(WM_ERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
        if (m_d->surface) {
            // Taken out and put back with bErase false, so that this step asks for no second
            // erase.
            m_d->surface->validate(pending);
            m_d->surface->invalidate(pending, false);
        }
    }
    return TRUE;
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    // Copied before the erase, so the caller gets the region as it was before the WM_ERASEBKGND
    // handler ran.
    const QRegion r = m_d->surface ? m_d->surface->updateRegion() : QRegion();
    if (bErase)
        GetUpdateRect(nullptr, TRUE);
    if (pRgn)
        pRgn->CreateFromRegion(r);
    return regionType(r);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    QWidget* c = GetClientWidget();
    if (!c)
        return FALSE;
    // A region wins over a rectangle, and with neither the whole client is meant.
    QRegion region = prgnUpdate ? prgnUpdate->GetRegion()
                                : (lpRectUpdate ? QRegion(toQRect(*lpRectUpdate)) : QRegion(c->rect()));
    region &= QRegion(c->rect());
    if (flags & RDW_INVALIDATE) {
        if (m_d->paintMode == PaintMode::Surface)
            EnsureSurface()->invalidate(region, (flags & RDW_ERASE) != 0);
        if (m_d->redraw)
            c->update(region);
    }
    if ((flags & RDW_VALIDATE) && m_d->surface)
        m_d->surface->validate(region);
    // Children are kept as handles and looked up again before each use, because a handler may
    // destroy some of them along the way.
    std::vector<HWND> children;
    if (flags & RDW_ALLCHILDREN) {
        for (QObject* o : c->children())
            if (auto* cw = qobject_cast<QWidget*>(o); cw && !cw->isWindow())
                if (const HWND h = HandleTable::Find(cw))
                    children.push_back(h);
        for (const HWND h : children) {
            CWnd* p = FromHandlePermanent(h);
            QWidget* cw = HandleTable::Widget(h);
            if (!p || !cw)
                continue;
            CRgn childRgn;
            // Into the child's coordinates: for a child at (50, 20), the point (60, 30) becomes
            // (10, 10).
            childRgn.CreateFromRegion(region.translated(-cw->pos()));
            // Without the immediate flags the children are only marked here; painting waits until
            // this window has been updated below.
            p->RedrawWindow(nullptr, &childRgn, flags & ~RDW_UPDATENOW & ~RDW_ERASENOW);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow();
        for (const HWND h : children)
            if (CWnd* p = FromHandlePermanent(h))
                p->UpdateWindow();
    }
    return TRUE;
}

// The surface shifts its pixels, and the area this uncovers becomes pending with an erase. An
// empty clip rectangle counts as no clip.
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const QRect area = lpRect ? toQRect(*lpRect) : c->rect();
    const QRect clip = lpClipRect ? toQRect(*lpClipRect) : QRect();
    if (m_d->paintMode == PaintMode::Surface) {
        const QRegion exposed = EnsureSurface()->scroll(xAmount, yAmount, area, clip);
        m_d->surface->invalidate(exposed, true);
    }
    // Only a scroll of the whole client moves children, and only those with a window handle.
    if (!lpRect) {
        // The child windows move with the contents.
        for (QObject* o : c->children())
            if (auto* cw = qobject_cast<QWidget*>(o); cw && !cw->isWindow() && HandleTable::Find(cw))
                cw->move(cw->pos() + QPoint(xAmount, yAmount));
    }
    if (m_d->redraw)
        c->update(clip.isEmpty() ? area : (area & clip));
}

// Switching off stops the widget updates but not the recording of invalid areas. Switching on
// repaints the whole client, which also brings up what was recorded meanwhile.
void CWnd::SetRedraw(BOOL bRedraw)
{
    m_d->redraw = bRedraw != FALSE;
    if (m_d->redraw)
        if (QWidget* c = GetClientWidget())
            c->update();
}

// The caller owns the DC and gives it back through ReleaseDC, which deletes it.
CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    return new CClientDC(this);
}

CDC* CWnd::GetWindowDC() { return GetDC(); }

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    delete pDC;
    return 1;
}
