#pragma once
// Where a device context sends its drawing as vector commands, beside its own pixels.
//
// A printer page is drawn twice at once: the DC draws every call into its raster page (the
// shadow, exact to GDI's pixel rules) and, through this target, sends what a vector page can say
// (paths, fills, text as glyph runs, pictures at their own resolution) to a QPainter on the
// printer. What a vector page cannot say (raster operations, pattern brushes, styled one-pixel
// pens, flood fills) is sent as a patch: the shadow's pixels of just the area the call touched.
// The shadow holds everything drawn below, so a patch shows exactly what the raster page shows
// there, and later calls draw over it in order.
//
// A printer page keeps its shadow lazily (KeepShadowLazily): then every reader and writer of the
// DC's pixels brings the area it touches up to date first. The DC's own calls do so; other code
// takes the pixels through PreparedSurface, or prepares each area through LazyOf(...)->Prepare.
//
// Coordinates are device pixels of the DC (the printable area's corner is 0, 0); the target maps
// them onto the printer's page.
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRegion>

#include <cstdint>
#include <memory>

class CDC;
class LazyShadow;
class PicturePartCache;
class QPainter;

class VectorTarget {
public:
    // painter draws on the printer in printer pixels with the paper's corner at 0, 0; origin is
    // where the DC's device 0, 0 lies on the paper; shadow is the DC's raster page.
    VectorTarget(QPainter& painter, const QImage* shadow, QPoint origin);
    ~VectorTarget();
    VectorTarget(const VectorTarget&) = delete;
    VectorTarget& operator=(const VectorTarget&) = delete;

    // The painter for one vector call in device pixels, clipped to clip (device pixels) and, when
    // given, also to extraClip (a path in device pixels). The painter's pen, brush, transform
    // and hints are the caller's to set; they are put back by the next Begin.
    QPainter& Begin(const QRegion& clip, const QPainterPath* extraClip = nullptr);
    // The part of a picture drawn as a vector picture: with a job's cache (SetPictureParts) the
    // same QImage for the same part of the same picture, so the output stores it once.
    QImage PicturePart(const QImage& picture, qint64 key, const QRect& rect, bool flipX, bool flipY);
    void SetPictureParts(PicturePartCache* parts) { m_pParts = parts; }
    // Sends the shadow's pixels of area (device pixels, cut to the page) as a picture.
    void Patch(const QRect& area);

    // Keeps the shadow lazily from now on (see LazyShadow): it counts as filled with background
    // and is cleared and drawn only where a call needs its pixels. shadow is the DC's raster page.
    void KeepShadowLazily(QImage* shadow, uint32_t background);
    // The lazy shadow of target, or null when its pixels are drawn at once (or there is no target).
    static LazyShadow* LazyOf(const VectorTarget* target) { return target ? target->m_pLazy.get() : nullptr; }
    // The DC's pixels for code that reads or writes them outside the DC's own drawing calls:
    // brought up to date first when the DC keeps its shadow lazily. Null without pixels.
    static QImage* PreparedSurface(const CDC* pDC);

    // How many calls went out as vectors and as patches on this target.
    int VectorCount() const { return m_nVectors; }
    int PatchCount() const { return m_nPatches; }

private:
    void applyClip(const QRegion& clip, const QPainterPath* extraClip);

    QPainter& m_painter;
    const QImage* m_pShadow;
    std::unique_ptr<LazyShadow> m_pLazy;
    PicturePartCache* m_pParts = nullptr;
    QPoint m_origin;
    QRegion m_lastClip;
    bool m_bClipSet = false;
    int m_nVectors = 0;
    int m_nPatches = 0;
};
