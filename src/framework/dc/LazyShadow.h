#pragma once
// The raster page behind a vector page, brought up to date only where it is needed.
//
// A printer page sends its drawing to the printer as vector commands and keeps a raster copy
// (the shadow) only so that a raster operation drawn later prints exactly as on the raster page
// (see VectorTarget). Most pages never need it: text, frames and fills go out as vectors. So the
// shadow does two things lazily:
// - the page starts white without being cleared: it is cleared tile by tile where it is first
//   written or read;
// - a text call's glyphs are queued instead of rasterised, and drawn only when a later call
//   writes or reads pixels under them.
// Every writer and reader of the shadow calls Prepare with the area it is about to touch (the
// DC's pixel writer does so for each span; readers of the whole image call PrepareAll). Prepare
// draws, in their order, the queued runs under the area and every earlier run under those, so
// overlapping text blends as it would have when drawn at once.
#include "framework/dc/GlyphRun.h"

#include <QRect>

#include <cstdint>
#include <vector>

class QImage;

class LazyShadow {
public:
    LazyShadow() = default;
    LazyShadow(const LazyShadow&) = delete;
    LazyShadow& operator=(const LazyShadow&) = delete;

    // The image the shadow lives in (32-bit); null detaches. Nothing is pending afterwards.
    void Attach(QImage* image);
    // A new page: every pixel counts as white, nothing is queued.
    void StartPage(uint32_t background);
    // Forgets what is pending without drawing it (the pixels are given up).
    void Drop();

    // Brings the pixels of area (device pixels) up to date. Most calls touch pixels of tiles
    // already cleared with no queued text over them: those cost one look at a tile.
    void Prepare(const QRect& area)
    {
        if (!m_bPending)
            return;
        if (area.left() >= 0 && area.top() >= 0 && area.right() < m_nWidth && area.bottom() < m_nHeight &&
            !area.isEmpty()) {
            const int c0 = area.left() / kTile, c1 = area.right() / kTile;
            const int r0 = area.top() / kTile, r1 = area.bottom() / kTile;
            if (r0 == r1) {
                const uint8_t* row = m_tiles.data() + size_t(r0) * size_t(m_nCols);
                int c = c0;
                while (c <= c1 && row[c] == kClean)
                    ++c;
                if (c > c1)
                    return;
            }
        }
        prepare(area);
    }
    // Brings the whole image up to date.
    void PrepareAll();

    // Queues a text call's glyphs.
    void Queue(GlyphRun&& run);

    // Runs queued and runs drawn since the page started.
    int QueuedCount() const { return m_nQueued; }
    int DrawnCount() const { return m_nDrawn; }
    // Tiles cleared since the page started, of TileCount().
    int ClearedTiles() const { return m_nCleared; }
    int TileCount() const { return int(m_tiles.size()); }

    // The side of the square tiles the page is cleared by, in pixels.
    static constexpr int kTile = 16;

private:
    void prepare(const QRect& area);
    void clearTiles(const QRect& r);
    void drawRunsUnder(const QRect& r);
    void updatePending();
    // Whether a tile under r has queued text over it.
    bool inkedUnder(const QRect& r) const;
    // Marks the tiles under r as having queued text over them.
    void markInk(const QRect& r);

    // A tile's state: bits of these.
    static constexpr uint8_t kCleared = 1; // the tile holds the page's pixels
    static constexpr uint8_t kInked = 2;   // some queued text may draw into the tile
    static constexpr uint8_t kClean = kCleared;

    QImage* m_pImage = nullptr;
    uint32_t m_background = 0xFFFFFFFFu;
    int m_nCols = 0;
    int m_nRows = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_tiles; // kCleared and kInked bits, row by row
    int m_nCleared = 0;
    std::vector<GlyphRun> m_runs;
    QRect m_inkBounds; // around the queued runs' ink
    bool m_bPending = false;
    int m_nQueued = 0;
    int m_nDrawn = 0;
};
