#pragma once
// The pixels of a window's client area and its update region.
//
// A window draws into its surface at any time (CClientDC, GetDC) and in OnPaint (CPaintDC);
// Qt's paint events only show the surface. The update region collects what was invalidated
// (InvalidateRect, first show, resize) until BeginPaint takes it; the erase flag remembers
// whether any invalidation asked for the background to be erased. One surface pixel is one
// Qt device-independent pixel.
#include <QImage>
#include <QRegion>

class WindowSurface {
public:
    WindowSurface() = default;

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    QSize size() const { return m_image.size(); }
    QRect rect() const { return m_image.rect(); }

    // Resizes to size, keeping the pixels that still fit. The returned region is what has
    // to be painted again: the newly uncovered pixels, or all of it when redrawAll. It is
    // also added to the update region (with erasing).
    QRegion resize(const QSize& size, bool redrawAll);

    // Adds to the update region (clipped to the surface).
    void invalidate(const QRegion& region, bool erase);
    void validate(const QRegion& region);
    const QRegion& updateRegion() const { return m_update; }
    bool eraseRequested() const { return m_erase; }
    bool hasUpdate() const { return !m_update.isEmpty(); }

    // BeginPaint: hands out the update region and clears it and the erase flag.
    QRegion takeUpdate(bool* pErase);

    // Moves the pixels of `area` (clipped by `clip` when it is not empty) by (dx, dy) and
    // returns the region left uncovered inside area ∩ clip; the update region moves along
    // where it lies in the scrolled area.
    QRegion scroll(int dx, int dy, const QRect& area, const QRect& clip);

private:
    QImage m_image;
    QRegion m_update;
    bool m_erase = false;
};
