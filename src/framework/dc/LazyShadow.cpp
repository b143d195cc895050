/*
 * Puts off work on a 32-bit page image until its pixels are needed: the background fill, done by
 * tiles of 16 pixels, and the text runs waiting in a queue. StartPage unmarks the tiles, Queue
 * adds runs and marks the tiles under their ink, and prepare fills the tiles of an area and then
 * draws the runs that matter there. The tile bits, the run list, the ink bounds and the pending
 * flag describe one state and must change together. Attach comes first, as nothing is queued or
 * pending without an image.
 */
#include "framework/dc/LazyShadow.h"

#include <QImage>

#include <algorithm>

void LazyShadow::Attach(QImage* image)
{
    m_pImage = (image && !image->isNull() && image->depth() == 32) ? image : nullptr;
    m_runs.clear();
    m_inkBounds = QRect();
    m_nWidth = m_pImage ? m_pImage->width() : 0;
    m_nHeight = m_pImage ? m_pImage->height() : 0;
    // Rounded up, so a narrow last tile covers the rest: a width of 100 gives 115 / 16 = 7
    // columns, the last of them 4 pixels wide.
    m_nCols = (m_nWidth + kTile - 1) / kTile;
    m_nRows = (m_nHeight + kTile - 1) / kTile;
    m_tiles.assign(size_t(m_nCols) * size_t(m_nRows), kCleared);
    m_nCleared = 0;
    m_nQueued = m_nDrawn = 0;
    m_bPending = false;
}

void LazyShadow::StartPage(uint32_t background)
{
    m_background = background;
    m_runs.clear();
    m_inkBounds = QRect();
    std::fill(m_tiles.begin(), m_tiles.end(), uint8_t(0));
    m_nCleared = 0;
    m_nQueued = m_nDrawn = 0;
    m_bPending = m_pImage != nullptr;
}

void LazyShadow::Drop()
{
    m_runs.clear();
    m_inkBounds = QRect();
    // With the pending flag down too, Prepare returns at once and the image keeps whatever it
    // holds.
    std::fill(m_tiles.begin(), m_tiles.end(), kCleared);
    m_bPending = false;
}

void LazyShadow::updatePending()
{
    m_bPending = m_pImage && (!m_runs.empty() || m_nCleared < int(m_tiles.size()));
}

void LazyShadow::Queue(GlyphRun&& run)
{
    if (!m_pImage)
        return;
    // The box is cut to the image first, since the ink is cut against it and markInk indexes tiles
    // without a range check. An ink that misses the box drops the run uncounted.
    run.box &= m_pImage->rect();
    run.ink = run.ink.isEmpty() ? run.box : run.ink & run.box;
    if (run.ink.isEmpty())
        return;
    ++m_nQueued;
    m_inkBounds |= run.ink;
    markInk(run.ink);
    m_runs.push_back(std::move(run));
    m_bPending = true;
}

void LazyShadow::markInk(const QRect& r)
{
    const int c0 = r.left() / kTile, c1 = r.right() / kTile;
    const int r0 = r.top() / kTile, r1 = r.bottom() / kTile;
    for (int ty = r0; ty <= r1; ++ty) {
        uint8_t* row = m_tiles.data() + size_t(ty) * size_t(m_nCols);
        for (int tx = c0; tx <= c1; ++tx)
            row[tx] |= kInked;
    }
}

bool LazyShadow::inkedUnder(const QRect& r) const
{
    const int c0 = r.left() / kTile, c1 = r.right() / kTile;
    const int r0 = r.top() / kTile, r1 = r.bottom() / kTile;
    for (int ty = r0; ty <= r1; ++ty) {
        const uint8_t* row = m_tiles.data() + size_t(ty) * size_t(m_nCols);
        for (int tx = c0; tx <= c1; ++tx)
            if (row[tx] & kInked)
                return true;
    }
    return false;
}

void LazyShadow::prepare(const QRect& area)
{
    const QRect r = area & m_pImage->rect();
    if (r.isEmpty())
        return;
    // Filling comes before drawing, as a fill would wipe glyphs already in the tile. m_pImage is
    // not null here: the pending flag is raised only with an image.
    clearTiles(r);
    drawRunsUnder(r);
    updatePending();
}

void LazyShadow::PrepareAll()
{
    if (!m_bPending)
        return;
    prepare(m_pImage->rect());
}

void LazyShadow::clearTiles(const QRect& r)
{
    if (m_nCleared == int(m_tiles.size()))
        return;
    const int c0 = r.left() / kTile, c1 = r.right() / kTile;
    const int r0 = r.top() / kTile, r1 = r.bottom() / kTile;
    for (int ty = r0; ty <= r1; ++ty) {
        uint8_t* row = m_tiles.data() + size_t(ty) * size_t(m_nCols);
        for (int tx = c0; tx <= c1; ++tx) {
            if (row[tx] & kCleared)
                continue;
            // A run of neighbouring tiles on this tile row is cleared together.
            int end = tx;
            while (end + 1 <= c1 && !(row[end + 1] & kCleared))
                ++end;
            // Whole tiles are filled even where the area takes only part of them: columns 20 to 50
            // lie in tiles 1 to 3, so pixels 16 to 63 are filled.
            const int x0 = tx * kTile, x1 = std::min(m_nWidth, (end + 1) * kTile);
            const int y0 = ty * kTile, y1 = std::min(m_nHeight, (ty + 1) * kTile);
            for (int y = y0; y < y1; ++y) {
                auto* px = reinterpret_cast<uint32_t*>(m_pImage->scanLine(y));
                std::fill(px + x0, px + x1, m_background);
            }
            for (int t = tx; t <= end; ++t)
                row[t] |= kCleared;
            m_nCleared += end - tx + 1;
            tx = end;
        }
    }
}

void LazyShadow::drawRunsUnder(const QRect& r)
{
    // The cheap tests go first: one rectangle, then the tile marks, then the runs themselves, as a
    // marked tile may hold ink that misses the area.
    if (m_runs.empty() || !m_inkBounds.intersects(r) || !inkedUnder(r))
        return;
    const size_t n = m_runs.size();
    size_t last = n;
    for (size_t i = n; i-- > 0;)
        if (m_runs[i].ink.intersects(r)) {
            last = i;
            break;
        }
    if (last == n)
        return;
    // From the newest run under the area back to the oldest: a run is drawn when it lies under
    // the area or under a run drawn after it, so every run is drawn over the runs it covers.
    std::vector<QRect> reach{r};
    std::vector<uint8_t> draw(last + 1, 0);
    for (size_t i = last + 1; i-- > 0;) {
        const QRect box = m_runs[i].ink;
        if (std::any_of(reach.begin(), reach.end(), [&box](const QRect& a) { return box.intersects(a); })) {
            draw[i] = 1;
            reach.push_back(box);
        }
    }
    std::vector<GlyphRun> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (i <= last && draw[i]) {
            // A run drawn because a later one covers it may reach outside the area, so its own
            // tiles must be filled before its glyphs go in.
            clearTiles(m_runs[i].ink);
            m_runs[i].Draw(*m_pImage);
            ++m_nDrawn;
        } else {
            kept.push_back(std::move(m_runs[i]));
        }
    }
    m_runs = std::move(kept);
    // The tiles under the runs still queued keep their mark; the others lose it.
    for (uint8_t& t : m_tiles)
        t &= uint8_t(~kInked);
    m_inkBounds = QRect();
    for (const GlyphRun& run : m_runs) {
        m_inkBounds |= run.ink;
        markInk(run.ink);
    }
}
