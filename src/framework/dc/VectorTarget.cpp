/*
 * Sends drawing to a painter it does not own, either as vector calls or as copies of the raster
 * page's pixels. Begin and Patch both go through applyClip, which remembers the last region clip,
 * and each sets the painter state it relies on, since the other or a caller may have changed it.
 * When the page is kept lazily, Patch and PreparedSurface bring its pixels up to date before
 * handing them on.
 */
#include "framework/dc/VectorTarget.h"

#include "framework/dc/CDC.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/PicturePartCache.h"

#include <QPainter>
#include <QTransform>

VectorTarget::VectorTarget(QPainter& painter, const QImage* shadow, QPoint origin)
    : m_painter(painter), m_pShadow(shadow), m_origin(origin)
{
}

void VectorTarget::KeepShadowLazily(QImage* shadow, uint32_t background)
{
    m_pShadow = shadow;
    m_pLazy = std::make_unique<LazyShadow>();
    // Attach leaves the tiles marked as filled and StartPage unmarks them, so StartPage has to
    // come second.
    m_pLazy->Attach(shadow);
    m_pLazy->StartPage(background);
}

QImage* VectorTarget::PreparedSurface(const CDC* pDC)
{
    if (!pDC)
        return nullptr;
    if (LazyShadow* lazy = LazyOf(pDC->GetVectorTarget()))
        lazy->PrepareAll();
    return pDC->GetSurface();
}

VectorTarget::~VectorTarget()
{
    // The painter is still used here, so it must outlive the target.
    m_painter.setClipping(false);
    m_painter.resetTransform();
}

// Remembering the clip works only while nothing else sets it on the painter: if a caller of Begin
// did, its clip would stay on for the next call with the same region.
void VectorTarget::applyClip(const QRegion& clip, const QPainterPath* extraClip)
{
    // The painter keeps its clip in page coordinates: it is set under the device mapping alone.
    m_painter.setTransform(QTransform::fromTranslate(m_origin.x(), m_origin.y()));
    if (extraClip) {
        m_painter.setClipRegion(clip);
        m_painter.setClipPath(*extraClip, Qt::IntersectClip);
        m_bClipSet = false; // a path clip is set again for the next call
        return;
    }
    // An unchanged clip is not written out again.
    if (m_bClipSet && clip == m_lastClip)
        return;
    m_painter.setClipRegion(clip);
    m_lastClip = clip;
    m_bClipSet = true;
}

QPainter& VectorTarget::Begin(const QRegion& clip, const QPainterPath* extraClip)
{
    ++m_nVectors;
    applyClip(clip, extraClip);
    m_painter.setOpacity(1.0);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    return m_painter;
}

QImage VectorTarget::PicturePart(const QImage& picture, qint64 key, const QRect& rect, bool flipX, bool flipY)
{
    return m_pParts ? m_pParts->Part(picture, key, rect, flipX, flipY) : PicturePartCache::Cut(picture, rect, flipX, flipY);
}

void VectorTarget::Patch(const QRect& area)
{
    if (!m_pShadow)
        return;
    const QRect r = area & m_pShadow->rect();
    if (r.isEmpty())
        return;
    ++m_nPatches;
    // Must come before the copy below, or tiles not yet filled and text still queued would be
    // missing from the patch.
    if (m_pLazy)
        m_pLazy->Prepare(r);
    // The shadow holds everything drawn so far, so the patch needs no clip beyond the page.
    applyClip(QRegion(m_pShadow->rect()), nullptr);
    m_painter.setOpacity(1.0);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter.drawImage(r.topLeft(), m_pShadow->copy(r));
}
