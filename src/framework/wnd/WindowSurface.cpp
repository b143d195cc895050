/*
 * Keeps an off-screen picture of a client area together with the record of which parts are stale.
 * Resizing and invalidating add to one region and one erase flag; takeUpdate hands both over and
 * resets them, so a paint pass gets what has gathered since the last one. Scrolling leaves the
 * uncovered strip for the caller to invalidate, whereas resize queues its exposed area itself.
 */
#include "framework/wnd/WindowSurface.h"

#include <QPainter>

QRegion WindowSurface::resize(const QSize& newSize, bool redrawAll)
{
    const QSize size(std::max(0, newSize.width()), std::max(0, newSize.height()));
    if (size == m_image.size() && !m_image.isNull())
        return {};
    QImage next(size, QImage::Format_RGB32);
    next.fill(Qt::white);
    const QRect kept = m_image.rect() & next.rect();
    if (!m_image.isNull() && !kept.isEmpty()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(kept.topLeft(), m_image, kept);
    }
    m_image = std::move(next);
    // Cut to the new size, so that a shrunken surface has no pending area outside its image.
    m_update &= QRegion(m_image.rect());
    QRegion exposed = redrawAll ? QRegion(m_image.rect()) : QRegion(m_image.rect()) - QRegion(kept);
    if (!exposed.isEmpty())
        invalidate(exposed, true);
    return exposed;
}

void WindowSurface::invalidate(const QRegion& region, bool erase)
{
    const QRegion r = region & QRegion(m_image.rect());
    if (r.isEmpty())
        return;
    m_update += r;
    if (erase)
        m_erase = true;
}

void WindowSurface::validate(const QRegion& region)
{
    m_update -= region;
    if (m_update.isEmpty())
        m_erase = false;
}

QRegion WindowSurface::takeUpdate(bool* pErase)
{
    QRegion r = m_update;
    if (pErase)
        *pErase = m_erase;
    m_update = QRegion();
    m_erase = false;
    return r;
}

QRegion WindowSurface::scroll(int dx, int dy, const QRect& area, const QRect& clip)
{
    QRect bounds = area & m_image.rect();
    if (!clip.isEmpty())
        bounds &= clip;
    if (bounds.isEmpty() || (dx == 0 && dy == 0))
        return {};
    // With bounds of columns 0 to 99 and dx = 10, the source is columns 0 to 89; they land on 10
    // to 99, and columns 0 to 9 are returned as uncovered.
    const QRect source = bounds.translated(-dx, -dy) & bounds; // pixels that stay visible
    if (!source.isEmpty()) {
        // A separate copy, because source and target can overlap in the same image.
        const QImage moved = m_image.copy(source);
        QPainter p(&m_image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(source.topLeft() + QPoint(dx, dy), moved);
    }
    const QRegion covered = source.isEmpty() ? QRegion() : QRegion(source.translated(dx, dy));
    // The update region inside the scrolled area moves with the pixels.
    const QRegion inside = m_update & QRegion(bounds);
    m_update = (m_update - QRegion(bounds)) + (inside.translated(dx, dy) & QRegion(bounds));
    return QRegion(bounds) - covered;
}
