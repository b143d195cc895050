#include "framework/gdiplus/Graphics.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"

#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/Image.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/PathFlattener.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/Region.h"
#include "framework/gdiplus/ScratchImage.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/gdiplus/StrokeBuilder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Curves are flattened to within this many device pixels.
constexpr double kFlatness = 0.2;

bool fin(double v) { return std::isfinite(v); }
bool finRect(const RectF& r) { return fin(r.X) && fin(r.Y) && fin(r.Width) && fin(r.Height); }

template <typename P>
std::vector<PointF> toF(const P* points, INT count)
{
    std::vector<PointF> out;
    for (INT i = 0; i < count; ++i)
        out.push_back(PointF(REAL(points[i].X), REAL(points[i].Y)));
    return out;
}

bool highQualityInterpolation(InterpolationMode m)
{
    return m == InterpolationModeHighQuality || m == InterpolationModeHighQualityBicubic
        || m == InterpolationModeHighQualityBilinear || m == InterpolationModeBicubic;
}

// A printer page keeps its pixels lazily: the area a call reads or writes is brought up to date
// before the call touches it.
void touch(const GdiplusTarget& target, const QRect& area)
{
    if (LazyShadow* lazy = VectorTarget::LazyOf(target.vector))
        lazy->Prepare(area);
}

} // namespace

Graphics::Graphics(const GdiplusTarget& target) : m_target(target)
{
    if (!m_target.image || m_target.image->isNull() || m_target.image->format() == QImage::Format_Indexed8
        || m_target.image->format() == QImage::Format_Mono || m_target.image->format() == QImage::Format_MonoLSB
        || !(m_target.dpiX > 0) || !(m_target.dpiY > 0)) {
        m_target.image = nullptr;
        SetStatus(InvalidParameter);
    }
}

GdiplusTarget Graphics::TargetOf(const CDC* pDC)
{
    GdiplusTarget target;
    if (!pDC)
        return target;
    // Each drawing call brings just the pixels it touches up to date (see touch).
    target.image = pDC->GetSurface();
    target.deviceFromLogical = pDC->GetDeviceTransform();
    target.clip = pDC->GetDeviceClipRegion();
    target.hasClip = true;
    target.dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    target.dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    target.vector = pDC->GetVectorTarget();
    return target;
}

Graphics::Graphics(CDC* pDC) : Graphics(TargetOf(pDC)) {}

Graphics::Graphics(Image* image)
{
    if (!image || !image->IsValid()) {
        SetStatus(InvalidParameter);
        return;
    }
    QImage* frame = image->MutableFrame();
    const QImage::Format f = frame->format();
    if (f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
        SetStatus(InvalidParameter);
        return;
    }
    m_target.image = frame;
    m_target.dpiX = image->GetHorizontalResolution();
    m_target.dpiY = image->GetVerticalResolution();
}

Graphics::~Graphics() = default;

Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

Status Graphics::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status Graphics::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

Status Graphics::Ready() const { return m_target.image ? Ok : InvalidParameter; }

Status Graphics::Flush(FlushIntention) { return Ready() == Ok ? Ok : SetStatus(InvalidParameter); }

// ---- modes -------------------------------------------------------------------------------------

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return SetStatus(InvalidParameter);
    m_state.smoothing = mode;
    return Ok;
}

bool Graphics::Antialiased() const
{
    return m_state.smoothing == SmoothingModeHighQuality || m_state.smoothing == SmoothingModeAntiAlias
        || m_state.smoothing == SmoothingModeAntiAlias8x8;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return SetStatus(InvalidParameter);
    m_state.pixelOffset = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    m_state.interpolation = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return SetStatus(InvalidParameter);
    m_state.compositing = mode;
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality quality)
{
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return SetStatus(InvalidParameter);
    m_state.compositingQuality = quality;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    m_state.textHint = hint;
    return Ok;
}

Status Graphics::SetRenderingOrigin(INT x, INT y)
{
    m_state.originX = x;
    m_state.originY = y;
    return Ok;
}

Status Graphics::GetRenderingOrigin(INT* x, INT* y) const
{
    if (!x || !y)
        return SetStatus(InvalidParameter);
    *x = m_state.originX;
    *y = m_state.originY;
    return Ok;
}

Status Graphics::SetPageUnit(Unit unit)
{
    if (unit <= UnitWorld || unit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    m_state.pageUnit = unit;
    return Ok;
}

Status Graphics::SetPageScale(REAL scale)
{
    if (!fin(scale) || !(scale > 0) || scale > 1e9f)
        return SetStatus(InvalidParameter);
    m_state.pageScale = scale;
    return Ok;
}

REAL Graphics::GetDpiX() const { return REAL(m_target.dpiX); }
REAL Graphics::GetDpiY() const { return REAL(m_target.dpiY); }

QTransform Graphics::PageToDevice() const
{
    double kx = 1, ky = 1;
    switch (m_state.pageUnit) {
    case UnitPoint: kx = m_target.dpiX / 72.0; ky = m_target.dpiY / 72.0; break;
    case UnitInch: kx = m_target.dpiX; ky = m_target.dpiY; break;
    case UnitDocument: kx = m_target.dpiX / 300.0; ky = m_target.dpiY / 300.0; break;
    case UnitMillimeter: kx = m_target.dpiX / 25.4; ky = m_target.dpiY / 25.4; break;
    default: break;
    }
    return QTransform::fromScale(kx * m_state.pageScale, ky * m_state.pageScale) * m_target.deviceFromLogical;
}

QTransform Graphics::WorldToDevice(bool withPixelOffset) const
{
    QTransform t = m_state.world * m_state.containerBase * PageToDevice();
    // Without a half-pixel offset, coordinates name pixel centres: (0, 0) is
    // the middle of the first pixel, which on Qt's grid is (0.5, 0.5). Qt's
    // aliased fill leaves out a pixel whose centre lies exactly on a left or top
    // edge and takes it on a right or bottom one; a shift a little under half a
    // pixel turns that into whole-pixel edges that include the left and top.
    const bool half = m_state.pixelOffset == PixelOffsetModeHalf || m_state.pixelOffset == PixelOffsetModeHighQuality;
    if (withPixelOffset && !half) {
        const double shift = Antialiased() ? 0.5 : 0.5 - 1.0 / 32;
        t = t * QTransform::fromTranslate(shift, shift);
    }
    return t;
}

QTransform Graphics::WorldToSamples() const
{
    QTransform t = m_state.world * m_state.containerBase * PageToDevice();
    const bool half = m_state.pixelOffset == PixelOffsetModeHalf || m_state.pixelOffset == PixelOffsetModeHighQuality;
    if (!half)
        t = t * QTransform::fromTranslate(0.5, 0.5);
    return t;
}

QTransform Graphics::WorldToClip() const
{
    QTransform t = m_state.world * m_state.containerBase * PageToDevice();
    const bool half = m_state.pixelOffset == PixelOffsetModeHalf || m_state.pixelOffset == PixelOffsetModeHighQuality;
    if (!half)
        t = t * QTransform::fromTranslate(0.5 - 1.0 / 32, 0.5 - 1.0 / 32);
    return t;
}

// ---- world transform ---------------------------------------------------------------------------

Status Graphics::SetTransform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_state.world = matrix->ToQTransform();
    return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetQTransform(m_state.world);
    return Ok;
}

Status Graphics::ResetTransform()
{
    m_state.world.reset();
    return Ok;
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    Matrix m(m_state.world);
    const Status s = m.Multiply(matrix, order);
    if (s == Ok)
        m_state.world = m.ToQTransform();
    return SetStatus(s);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    Matrix m(m_state.world);
    const Status s = m.Translate(dx, dy, order);
    if (s == Ok)
        m_state.world = m.ToQTransform();
    return SetStatus(s);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    Matrix m(m_state.world);
    const Status s = m.Scale(sx, sy, order);
    if (s == Ok)
        m_state.world = m.ToQTransform();
    return SetStatus(s);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order)
{
    Matrix m(m_state.world);
    const Status s = m.Rotate(angle, order);
    if (s == Ok)
        m_state.world = m.ToQTransform();
    return SetStatus(s);
}

Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* pts, INT count) const
{
    if (!pts || count <= 0 || destSpace < CoordinateSpaceWorld || destSpace > CoordinateSpaceDevice
        || srcSpace < CoordinateSpaceWorld || srcSpace > CoordinateSpaceDevice)
        return SetStatus(InvalidParameter);
    auto toDevice = [&](CoordinateSpace s) {
        switch (s) {
        case CoordinateSpaceWorld: return m_state.world * m_state.containerBase * PageToDevice();
        case CoordinateSpacePage: return PageToDevice();
        default: return QTransform();
        }
    };
    bool ok = false;
    const QTransform t = toDevice(srcSpace) * toDevice(destSpace).inverted(&ok);
    if (!ok)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const QPointF p = t.map(QPointF(pts[i].X, pts[i].Y));
        pts[i] = PointF(REAL(p.x()), REAL(p.y()));
    }
    return Ok;
}

Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* pts, INT count) const
{
    if (!pts || count <= 0)
        return SetStatus(InvalidParameter);
    std::vector<PointF> f = toF(pts, count);
    const Status s = TransformPoints(destSpace, srcSpace, f.data(), count);
    if (s != Ok)
        return s;
    for (INT i = 0; i < count; ++i)
        pts[i] = Point(INT(std::lround(f[size_t(i)].X)), INT(std::lround(f[size_t(i)].Y)));
    return Ok;
}

// ---- clipping ----------------------------------------------------------------------------------

Status Graphics::CombineClip(const QPainterPath& deviceArea, CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    Region r;
    if (!m_state.clipInfinite)
        r.SetArea(m_state.clip);
    r.Combine(deviceArea, mode);
    m_state.clipInfinite = r.Infinite();
    m_state.clip = r.Infinite() ? QPainterPath() : r.Area();
    return Ok;
}

Status Graphics::CombineClipInfinite(CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    Region r;
    if (!m_state.clipInfinite)
        r.SetArea(m_state.clip);
    const Region everything;
    r.Combine(everything, mode);
    m_state.clipInfinite = r.Infinite();
    m_state.clip = r.Infinite() ? QPainterPath() : r.Area();
    return Ok;
}

Status Graphics::SetClip(const Graphics* g, CombineMode mode)
{
    if (!g)
        return SetStatus(InvalidParameter);
    if (g->m_state.clipInfinite)
        return CombineClipInfinite(mode);
    const QPainterPath other = g->m_state.clip;
    return CombineClip(other, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (!finRect(rect))
        return SetStatus(InvalidParameter);
    return CombineClip(WorldToClip().map(Region::RectArea(rect)), mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) { return SetClip(RectF(rect), mode); }

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path)
        return SetStatus(InvalidParameter);
    return CombineClip(WorldToClip().map(path->ToQPainterPath()), mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode)
{
    if (!region)
        return SetStatus(InvalidParameter);
    if (region->Infinite())
        return CombineClipInfinite(mode);
    return CombineClip(WorldToClip().map(region->Area()), mode);
}

Status Graphics::IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
Status Graphics::IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
Status Graphics::IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
Status Graphics::ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
Status Graphics::ExcludeClip(const Rect& rect) { return SetClip(rect, CombineModeExclude); }
Status Graphics::ExcludeClip(const Region* region) { return SetClip(region, CombineModeExclude); }

Status Graphics::ResetClip()
{
    m_state.clipInfinite = true;
    m_state.clip = QPainterPath();
    return Ok;
}

Status Graphics::TranslateClip(REAL dx, REAL dy)
{
    if (!fin(dx) || !fin(dy))
        return SetStatus(InvalidParameter);
    if (!m_state.clipInfinite) {
        const QTransform t = WorldToClip();
        const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
        m_state.clip.translate(d);
    }
    return Ok;
}

Status Graphics::TranslateClip(INT dx, INT dy) { return TranslateClip(REAL(dx), REAL(dy)); }

Status Graphics::GetClip(Region* region) const
{
    if (!region)
        return SetStatus(InvalidParameter);
    if (m_state.clipInfinite) {
        region->MakeInfinite();
        return Ok;
    }
    bool ok = false;
    const QTransform inv = WorldToClip().inverted(&ok);
    if (!ok)
        return SetStatus(InvalidParameter);
    region->SetArea(inv.map(m_state.clip));
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    Region r;
    const Status s = GetClip(&r);
    if (s != Ok)
        return s;
    return r.GetBounds(rect, this);
}

Status Graphics::GetClipBounds(Rect* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    Region r;
    const Status s = GetClip(&r);
    if (s != Ok)
        return s;
    return r.GetBounds(rect, this);
}

BOOL Graphics::IsClipEmpty() const
{
    if (m_state.clipInfinite)
        return FALSE;
    const QRectF b = m_state.clip.boundingRect();
    return m_state.clip.isEmpty() || !(b.width() > 0) || !(b.height() > 0) ? TRUE : FALSE;
}

QRect Graphics::DeviceBounds() const
{
    if (!m_target.image)
        return QRect();
    QRect r = m_target.image->rect();
    if (m_target.hasClip)
        r &= m_target.clip.boundingRect();
    if (!m_state.clipInfinite) {
        const QRectF b = m_state.clip.boundingRect();
        if (!(b.width() > 0) || !(b.height() > 0))
            return QRect();
        const QRectF big(-1e8, -1e8, 2e8, 2e8);
        r &= b.intersected(big).toAlignedRect();
    }
    return r;
}

Status Graphics::GetVisibleClipBounds(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    const QRect d = DeviceBounds();
    bool ok = false;
    const QTransform inv = WorldToDevice(false).inverted(&ok);
    if (d.isEmpty() || !ok) {
        *rect = RectF();
        return Ok;
    }
    const QRectF w = inv.mapRect(QRectF(d));
    *rect = RectF(REAL(w.x()), REAL(w.y()), REAL(w.width()), REAL(w.height()));
    return Ok;
}

Status Graphics::GetVisibleClipBounds(Rect* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF r;
    GetVisibleClipBounds(&r);
    const INT l = INT(std::floor(r.X)), t = INT(std::floor(r.Y));
    *rect = Rect(l, t, INT(std::ceil(r.GetRight())) - l, INT(std::ceil(r.GetBottom())) - t);
    return Ok;
}

BOOL Graphics::IsVisibleClipEmpty() const { return DeviceBounds().isEmpty() ? TRUE : FALSE; }

BOOL Graphics::IsVisible(REAL x, REAL y) const
{
    if (!fin(x) || !fin(y) || !m_target.image)
        return FALSE;
    const QPointF d = WorldToSamples().map(QPointF(x, y));
    const QPoint px(int(std::floor(d.x())), int(std::floor(d.y())));
    if (!m_target.image->rect().contains(px))
        return FALSE;
    if (m_target.hasClip && !m_target.clip.contains(px))
        return FALSE;
    if (!m_state.clipInfinite && !m_state.clip.contains(QPointF(px) + QPointF(0.5, 0.5)))
        return FALSE;
    return TRUE;
}

BOOL Graphics::IsVisible(INT x, INT y) const { return IsVisible(REAL(x), REAL(y)); }
BOOL Graphics::IsVisible(const Point& p) const { return IsVisible(REAL(p.X), REAL(p.Y)); }
BOOL Graphics::IsVisible(const PointF& p) const { return IsVisible(p.X, p.Y); }

BOOL Graphics::IsVisible(const RectF& rect) const
{
    if (!finRect(rect) || !m_target.image)
        return FALSE;
    const QRectF d = WorldToDevice().mapRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height).normalized());
    const QRect b = DeviceBounds();
    if (b.isEmpty() || !d.intersects(QRectF(b)))
        return FALSE;
    if (m_state.clipInfinite)
        return TRUE;
    QPainterPath p;
    p.addRect(d);
    return m_state.clip.intersects(p) ? TRUE : FALSE;
}

BOOL Graphics::IsVisible(const Rect& rect) const { return IsVisible(RectF(rect)); }

// ---- state -------------------------------------------------------------------------------------

GraphicsState Graphics::Save()
{
    const UINT id = m_nextStateId++;
    m_saved.push_back({id, m_state});
    return id;
}

Status Graphics::Restore(GraphicsState state)
{
    for (size_t i = m_saved.size(); i-- > 0;) {
        if (m_saved[i].id == state) {
            m_state = m_saved[i].state;
            m_saved.erase(m_saved.begin() + long(i), m_saved.end());
            return Ok;
        }
    }
    return Ok;
}

GraphicsContainer Graphics::BeginContainer()
{
    const GraphicsContainer id = Save();
    m_state.containerBase = m_state.world * m_state.containerBase;
    m_state.world.reset();
    return id;
}

Status Graphics::EndContainer(GraphicsContainer state) { return Restore(state); }

// ---- painting ----------------------------------------------------------------------------------

bool Graphics::PrepareClip(QPainter& painter) const
{
    if (m_target.hasClip)
        painter.setClipRegion(m_target.clip);
    if (!m_state.clipInfinite)
        painter.setClipPath(m_state.clip, Qt::IntersectClip);
    return true;
}

Status Graphics::Clear(const Color& color)
{
    if (Ready() != Ok)
        return SetStatus(InvalidParameter);
    if (DeviceBounds().isEmpty())
        return Ok;
    touch(m_target, DeviceBounds());
    QPainter p(m_target.image);
    if (!p.isActive())
        return SetStatus(GenericError);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    PrepareClip(p);
    p.fillRect(m_target.image->rect(), QColor::fromRgba(color.GetValue()));
    if (m_target.vector)
        m_target.vector->Patch(DeviceBounds());
    return Ok;
}

Status Graphics::FillDevicePath(const QPainterPath& devicePath, const Brush& brush, bool antialias)
{
    const QRect area = devicePath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & DeviceBounds();
    if (area.isEmpty())
        return Ok;
    touch(m_target, area);
    Brush::DevicePaint paint;
    paint.colours = detail::ScratchImage::Get(0, area.size());
    const Brush::DeviceSpace space{WorldToSamples(), WorldToDevice(false),
                                   m_state.interpolation != InterpolationModeNearestNeighbor};
    const Status s = brush.MakeDevicePaint(space, area, paint);
    if (s != Ok)
        return SetStatus(s);
    if (paint.hasColours) {
        const Status blended = BlendThroughMask(devicePath, area, paint.colours, antialias);
        if (blended == Ok && m_target.vector) {
            // The shape as a path filled with its colours, a picture of the shape's box.
            QBrush colours(paint.colours.copy());
            colours.setTransform(QTransform::fromTranslate(area.x(), area.y()));
            VectorFill(devicePath, colours, area);
        }
        return blended;
    }
    if (paint.brush.style() == Qt::NoBrush)
        return Ok;
    QPainter p(m_target.image);
    if (!p.isActive())
        return SetStatus(GenericError);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setCompositionMode(m_state.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
    PrepareClip(p);
    p.fillPath(devicePath, paint.brush);
    if (m_target.vector)
        VectorFill(devicePath, paint.brush, area);
    return Ok;
}

void Graphics::VectorFill(const QPainterPath& devicePath, const QBrush& brush, const QRect& area) const
{
    // Copying over what lies below (alpha included) has no vector form: those pixels go as drawn.
    if (m_state.compositing == CompositingModeSourceCopy) {
        m_target.vector->Patch(area);
        return;
    }
    const QRegion clip = m_target.hasClip ? m_target.clip : QRegion(m_target.image->rect());
    QPainter& p = m_target.vector->Begin(clip, m_state.clipInfinite ? nullptr : &m_state.clip);
    p.fillPath(devicePath, brush);
}

namespace {

// Each byte of x times a / 255, two channels at a time.
inline uint byteMul(uint x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Premultiplied src over (or, for copy, instead of) premultiplied dst, by coverage.
inline QRgb blendPixel(QRgb dst, QRgb src, uint cov, bool copy)
{
    if (cov == 255 && (copy || qAlpha(src) == 255))
        return src;
    const QRgb s = cov == 255 ? src : byteMul(src, cov);
    if (copy)
        return s + byteMul(dst, 255 - cov);
    return s + byteMul(dst, 255 - qAlpha(s));
}

} // namespace

Status Graphics::BlendThroughMask(const QPainterPath& devicePath, const QRect& area, const QImage& colours,
                                  bool antialias)
{
    QImage& dst = *m_target.image;
    const QImage::Format format = dst.format();
    const bool direct = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32;
    if (!direct) {
        // Other pixel formats: let Qt blend the colours as a brush.
        QPainter p(&dst);
        if (!p.isActive())
            return SetStatus(GenericError);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setCompositionMode(m_state.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                              : QPainter::CompositionMode_SourceOver);
        PrepareClip(p);
        QBrush b(colours);
        b.setTransform(QTransform::fromTranslate(area.x(), area.y()));
        p.fillPath(devicePath, b);
        return Ok;
    }
    // How much of each pixel the shape covers (clips included), then one pass
    // over the pixels. Qt's own textured fill is far slower for small shapes.
    // (A 32-bit mask: Qt fills those far faster than 8-bit ones.)
    QImage mask = detail::ScratchImage::Get(1, area.size());
    if (mask.isNull())
        return SetStatus(OutOfMemory);
    mask.fill(0);
    {
        QPainter p(&mask);
        if (!p.isActive())
            return SetStatus(GenericError);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.translate(-area.x(), -area.y());
        PrepareClip(p);
        p.fillPath(devicePath, QColor(255, 255, 255, 255));
    }
    const bool copy = m_state.compositing == CompositingModeSourceCopy;
    const int width = area.width(), height = area.height();
    for (int y = 0; y < height; ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(area.y() + y)) + area.x();
        for (int x = 0; x < width; ++x) {
            const uint cov = qAlpha(m[x]);
            if (cov == 0)
                continue;
            switch (format) {
            case QImage::Format_RGB32:
                d[x] = blendPixel(d[x] | 0xFF000000u, s[x], cov, copy) | 0xFF000000u;
                break;
            case QImage::Format_ARGB32:
                d[x] = qUnpremultiply(blendPixel(qPremultiply(d[x]), s[x], cov, copy));
                break;
            default:
                d[x] = blendPixel(d[x], s[x], cov, copy);
                break;
            }
        }
    }
    return Ok;
}

Status Graphics::FillGraphicsPath(const Brush& brush, const GraphicsPath& path)
{
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty() || path.GetPointCount() == 0)
        return Ok;
    const QTransform toDevice = WorldToDevice();
    auto figures = detail::PathFlattener::Flatten(path.Points().data(), path.Types().data(), path.GetPointCount(),
                                                  toDevice, kFlatness);
    // Keep the rasteriser to coordinates near the target.
    const QRectF near = QRectF(bounds).adjusted(-64, -64, 64, 64);
    if (!near.contains(detail::PathFlattener::Bounds(figures)))
        figures = detail::PathFlattener::ClipToRect(figures, near);
    if (figures.empty())
        return Ok;
    return FillDevicePath(detail::PathFlattener::ToPainterPath(figures, path.QtFillRule()), brush, Antialiased());
}

Status Graphics::StrokePath(const Pen& pen, const GraphicsPath& path)
{
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty() || path.GetPointCount() == 0)
        return Ok;
    const QTransform toDevice = WorldToDevice();
    const auto figures = detail::PathFlattener::Flatten(path.Points().data(), path.Types().data(),
                                                        path.GetPointCount(), toDevice, kFlatness);
    QPainterPath devicePath;
    if (pen.GetWidth() == 0) {
        // One device pixel wide whatever the transform; dashes in pixels.
        detail::StrokeBuilder sb(pen.MakeStrokeStyle(1.0), QTransform(), QRectF(bounds));
        for (const auto& f : figures)
            sb.AddFigure(f.points, f.closed);
        devicePath = sb.ToPath(QTransform());
    } else {
        bool ok = false;
        const QTransform toWorld = toDevice.inverted(&ok);
        if (!ok)
            return Ok; // a flat transform leaves nothing to see
        const bool inset = pen.GetAlignment() == PenAlignmentInset;
        detail::StrokeBuilder sb(pen.MakeStrokeStyle(pen.GetWidth()), toDevice, QRectF(bounds));
        // Inset: twice the width, cut to the inside; dashes keep their lengths.
        detail::StrokeStyle insetStyle = pen.MakeStrokeStyle(2.0 * pen.GetWidth());
        for (double& d : insetStyle.dashes)
            d /= 2;
        insetStyle.dashOffset /= 2;
        detail::StrokeBuilder sbInset(insetStyle, toDevice, QRectF(bounds));
        std::vector<detail::FlatFigure> closedFigures;
        for (const auto& f : figures) {
            std::vector<QPointF> world;
            world.reserve(f.points.size());
            for (const QPointF& p : f.points)
                world.push_back(toWorld.map(p));
            if (inset && f.closed) {
                sbInset.AddFigure(world, true);
                closedFigures.push_back(f);
            } else {
                sb.AddFigure(world, f.closed);
            }
        }
        devicePath = sb.ToPath(toDevice);
        if (!sbInset.Pieces().empty()) {
            // Inset: the part of a pen twice as wide that lies inside the shape.
            const QPainterPath inside = detail::PathFlattener::ToPainterPath(closedFigures, path.QtFillRule());
            const QPainterPath insetPath = sbInset.ToPath(toDevice).intersected(inside);
            devicePath = devicePath.isEmpty() ? insetPath : devicePath.united(insetPath);
        }
    }
    if (devicePath.isEmpty())
        return Ok;
    if (const Brush* b = pen.FillBrush())
        return FillDevicePath(devicePath, *b, Antialiased());
    const SolidBrush solid(Color(pen.ColorValue()));
    return FillDevicePath(devicePath, solid, Antialiased());
}

// ---- lines and outlines ------------------------------------------------------------------------

#define VELMET_CHECK_PEN(pen)                                                                                        \
    do {                                                                                                             \
        if (!(pen) || Ready() != Ok)                                                                                 \
            return SetStatus(InvalidParameter);                                                                      \
    } while (0)

#define VELMET_BUILD(path, call)                                                                                     \
    do {                                                                                                             \
        const Status built_ = (path).call;                                                                           \
        if (built_ != Ok)                                                                                            \
            return SetStatus(built_);                                                                                \
    } while (0)

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddLine(x1, y1, x2, y2));
    return StrokePath(*pen, path);
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}
Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b)
{
    return DrawLine(pen, REAL(a.X), REAL(a.Y), REAL(b.X), REAL(b.Y));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddLines(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddArc(x, y, w, h, start, sweep));
    return StrokePath(*pen, path);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep)
{
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return DrawArc(pen, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, const Rect& r, REAL start, REAL sweep)
{
    return DrawArc(pen, RectF(r), start, sweep);
}

Status Graphics::DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddBezier(x1, y1, x2, y2, x3, y3, x4, y4));
    return StrokePath(*pen, path);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c, const PointF& d)
{
    return DrawBezier(pen, a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
}
Status Graphics::DrawBezier(const Pen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4)
{
    return DrawBezier(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4), REAL(y4));
}
Status Graphics::DrawBezier(const Pen* pen, const Point& a, const Point& b, const Point& c, const Point& d)
{
    return DrawBezier(pen, PointF(a), PointF(b), PointF(c), PointF(d));
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddBeziers(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawBeziers(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawBeziers(pen, f.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_PEN(pen);
    if (!fin(x) || !fin(y) || !fin(w) || !fin(h) || w < 0 || h < 0)
        return SetStatus(InvalidParameter);
    // Built as a polygon, so a rectangle without width still strokes as a line.
    const PointF pts[4] = {PointF(x, y), PointF(x + w, y), PointF(x + w, y + h), PointF(x, y + h)};
    GraphicsPath path;
    VELMET_BUILD(path, AddPolygon(pts, 4));
    return StrokePath(*pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, RectF(r)); }
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h)
{
    return DrawRectangle(pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::DrawRectangles(const Pen* pen, const RectF* rects, INT count)
{
    VELMET_CHECK_PEN(pen);
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    GraphicsPath path;
    for (INT i = 0; i < count; ++i) {
        const RectF& r = rects[i];
        if (!finRect(r) || r.Width < 0 || r.Height < 0)
            return SetStatus(InvalidParameter);
        const PointF pts[4] = {PointF(r.X, r.Y), PointF(r.GetRight(), r.Y), PointF(r.GetRight(), r.GetBottom()),
                               PointF(r.X, r.GetBottom())};
        path.AddPolygon(pts, 4);
    }
    return StrokePath(*pen, path);
}

Status Graphics::DrawRectangles(const Pen* pen, const Rect* rects, INT count)
{
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    std::vector<RectF> r;
    for (INT i = 0; i < count; ++i)
        r.push_back(RectF(rects[i]));
    return DrawRectangles(pen, r.data(), count);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddEllipse(x, y, w, h));
    return StrokePath(*pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, RectF(r)); }
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h)
{
    return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddPie(x, y, w, h, start, sweep));
    return StrokePath(*pen, path);
}

Status Graphics::DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep)
{
    return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::DrawPie(const Pen* pen, const Rect& r, REAL start, REAL sweep) { return DrawPie(pen, RectF(r), start, sweep); }
Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return DrawPie(pen, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddPolygon(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawPolygon(pen, f.data(), count);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    VELMET_CHECK_PEN(pen);
    if (!path)
        return SetStatus(InvalidParameter);
    return StrokePath(*pen, *path);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count) { return DrawCurve(pen, points, count, 0.5f); }

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
{
    return DrawCurve(pen, points, count, 0, count - 1, tension);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT segments, REAL tension)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddCurve(points, count, offset, segments, tension));
    return StrokePath(*pen, path);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count) { return DrawCurve(pen, points, count, 0.5f); }

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension)
{
    return DrawCurve(pen, points, count, 0, count - 1, tension);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, INT offset, INT segments, REAL tension)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawCurve(pen, f.data(), count, offset, segments, tension);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count)
{
    return DrawClosedCurve(pen, points, count, 0.5f);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddClosedCurve(points, count, tension));
    return StrokePath(*pen, path);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count)
{
    return DrawClosedCurve(pen, points, count, 0.5f);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawClosedCurve(pen, f.data(), count, tension);
}

// ---- fills -------------------------------------------------------------------------------------

#define VELMET_CHECK_BRUSH(brush)                                                                                    \
    do {                                                                                                             \
        if (!(brush) || Ready() != Ok)                                                                               \
            return SetStatus(InvalidParameter);                                                                      \
    } while (0)

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangle(RectF(x, y, w, h)));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r)
{
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, RectF(r)); }
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
{
    return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangles(rects, count));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillRectangles(const Brush* brush, const Rect* rects, INT count)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangles(rects, count));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count)
{
    return FillPolygon(brush, points, count, FillModeAlternate);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path(fillMode);
    VELMET_BUILD(path, GetLastStatus());
    VELMET_BUILD(path, AddPolygon(points, count));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count)
{
    return FillPolygon(brush, points, count, FillModeAlternate);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return FillPolygon(brush, f.data(), count, fillMode);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddEllipse(x, y, w, h));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
Status Graphics::FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, RectF(r)); }
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h)
{
    return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddPie(x, y, w, h, start, sweep));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep)
{
    return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::FillPie(const Brush* brush, const Rect& r, REAL start, REAL sweep)
{
    return FillPie(brush, RectF(r), start, sweep);
}
Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return FillPie(brush, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    VELMET_CHECK_BRUSH(brush);
    if (!path)
        return SetStatus(InvalidParameter);
    return FillGraphicsPath(*brush, *path);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count)
{
    return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode, REAL tension)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path(fillMode);
    VELMET_BUILD(path, GetLastStatus());
    VELMET_BUILD(path, AddClosedCurve(points, count, tension));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count)
{
    return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode, REAL tension)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return FillClosedCurve(brush, f.data(), count, fillMode, tension);
}

Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    VELMET_CHECK_BRUSH(brush);
    if (!region)
        return SetStatus(InvalidParameter);
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty())
        return Ok;
    QPainterPath area;
    if (region->Infinite()) {
        area.addRect(QRectF(bounds));
    } else {
        QPainterPath near;
        near.addRect(QRectF(bounds).adjusted(-2, -2, 2, 2));
        area = WorldToClip().map(region->Area()).intersected(near);
    }
    // Regions are filled by whole pixels, without smoothing.
    return FillDevicePath(area, *brush, false);
}

// ---- pictures ----------------------------------------------------------------------------------

QRectF Graphics::SourceInPixels(const Image& image, const QRectF& src, Unit unit) const
{
    double kx = 1, ky = 1;
    const double dx = image.GetHorizontalResolution(), dy = image.GetVerticalResolution();
    switch (unit) {
    case UnitPoint: kx = dx / 72; ky = dy / 72; break;
    case UnitInch: kx = dx; ky = dy; break;
    case UnitDocument: kx = dx / 300; ky = dy / 300; break;
    case UnitMillimeter: kx = dx / 25.4; ky = dy / 25.4; break;
    default: break;
    }
    return QRectF(src.x() * kx, src.y() * ky, src.width() * kx, src.height() * ky);
}

Status Graphics::DrawImageCore(Image* image, const QPointF* dst, const QRectF& src, Unit srcUnit,
                               const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    if (!image || !image->IsValid() || Ready() != Ok || srcUnit < UnitWorld || srcUnit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < 3; ++i)
        if (!fin(dst[i].x()) || !fin(dst[i].y()))
            return SetStatus(InvalidParameter);
    if (!fin(src.x()) || !fin(src.y()) || !fin(src.width()) || !fin(src.height()) || !(src.width() > 0)
        || !(src.height() > 0))
        return SetStatus(InvalidParameter);
    if (callback && callback(callbackData))
        return SetStatus(Aborted);
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty())
        return Ok;

    const QImage& frame = image->FrameImage();
    const QRectF srcPx = SourceInPixels(*image, src, srcUnit);
    const QRectF visibleSrc = srcPx.intersected(QRectF(frame.rect()));
    if (visibleSrc.isEmpty())
        return Ok;
    // Source pixels to device: the source rectangle onto the parallelogram.
    // Pictures are placed on whole pixels: no half-pixel offset, so a picture
    // drawn at its own size copies exactly.
    const QTransform toDevice =
        Matrix::FromParallelogram(srcPx.x(), srcPx.y(), srcPx.width(), srcPx.height(), dst[0], dst[1], dst[2])
        * WorldToDevice(false);
    const double det = toDevice.m11() * toDevice.m22() - toDevice.m12() * toDevice.m21();
    if (!(std::fabs(det) > 1e-12))
        return Ok;
    if (!toDevice.mapRect(visibleSrc).intersects(QRectF(bounds)))
        return Ok;

    const QRect need = visibleSrc.toAlignedRect() & frame.rect();
    QImage part = need == frame.rect() ? frame : frame.copy(need);
    if (attributes)
        part = attributes->Apply(part, ColorAdjustTypeBitmap);
    QRectF partSrc = visibleSrc.translated(-need.topLeft());
    QTransform partToDevice = QTransform::fromTranslate(need.x(), need.y()) * toDevice;

    // Strong reductions look better averaged over the source first.
    const double sx = std::hypot(partToDevice.m11(), partToDevice.m12());
    const double sy = std::hypot(partToDevice.m21(), partToDevice.m22());
    if (highQualityInterpolation(m_state.interpolation) && (sx < 0.5 || sy < 0.5) && sx > 0 && sy > 0) {
        const int nw = std::max(1, int(std::ceil(part.width() * std::min(1.0, sx))));
        const int nh = std::max(1, int(std::ceil(part.height() * std::min(1.0, sy))));
        const double fx = double(nw) / part.width(), fy = double(nh) / part.height();
        part = part.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        partSrc = QRectF(partSrc.x() * fx, partSrc.y() * fy, partSrc.width() * fx, partSrc.height() * fy);
        partToDevice = QTransform::fromScale(1 / fx, 1 / fy) * partToDevice;
    }

    touch(m_target, partToDevice.mapRect(partSrc).toAlignedRect().adjusted(-1, -1, 1, 1) & bounds);
    QPainter p(m_target.image);
    if (!p.isActive())
        return SetStatus(GenericError);
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_state.interpolation != InterpolationModeNearestNeighbor);
    p.setRenderHint(QPainter::Antialiasing, Antialiased());
    p.setCompositionMode(m_state.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
    PrepareClip(p);
    p.setTransform(partToDevice);
    p.drawImage(partSrc.topLeft(), part, partSrc);
    if (m_target.vector) {
        if (m_state.compositing == CompositingModeSourceCopy) {
            m_target.vector->Patch(partToDevice.mapRect(partSrc).toAlignedRect().adjusted(-1, -1, 1, 1));
        } else {
            const QRegion clip = m_target.hasClip ? m_target.clip : QRegion(m_target.image->rect());
            QPainter& v = m_target.vector->Begin(clip, m_state.clipInfinite ? nullptr : &m_state.clip);
            v.setRenderHint(QPainter::SmoothPixmapTransform, m_state.interpolation != InterpolationModeNearestNeighbor);
            v.setTransform(partToDevice, true);
            v.drawImage(partSrc.topLeft(), part, partSrc);
        }
    }
    return Ok;
}

Status Graphics::DrawImageNatural(Image* image, double x, double y, const QRectF& src, Unit srcUnit)
{
    if (!image || !image->IsValid())
        return SetStatus(InvalidParameter);
    const QRectF px = SourceInPixels(*image, src, srcUnit);
    const double w = px.width() * m_target.dpiX / image->GetHorizontalResolution();
    const double h = px.height() * m_target.dpiY / image->GetVerticalResolution();
    const QPointF dst[3] = {QPointF(x, y), QPointF(x + w, y), QPointF(x, y + h)};
    return DrawImageCore(image, dst, src, srcUnit, nullptr, nullptr, nullptr);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImageNatural(image, x, y, QRectF(0, 0, image->GetWidth(), image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
Status Graphics::DrawImage(Image* image, const Point& p) { return DrawImage(image, REAL(p.X), REAL(p.Y)); }
Status Graphics::DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawImage(Image* image, const Rect& r) { return DrawImage(image, RectF(r)); }
Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h)
{
    return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::DrawImage(Image* image, const PointF* destPoints, INT count)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, destPoints, count, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Point* destPoints, INT count)
{
    if (!destPoints || count != 3)
        return SetStatus(InvalidParameter);
    const auto f = toF(destPoints, count);
    return DrawImage(image, f.data(), count);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit)
{
    if (!fin(x) || !fin(y))
        return SetStatus(InvalidParameter);
    if (!fin(srcx) || !fin(srcy) || !fin(srcw) || !fin(srch) || !(srcw > 0) || !(srch > 0))
        return SetStatus(InvalidParameter);
    return DrawImageNatural(image, x, y, QRectF(srcx, srcy, srcw, srch), srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit,
                           const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    if (!finRect(d))
        return SetStatus(InvalidParameter);
    // A negative width or height mirrors the picture.
    const QPointF dst[3] = {QPointF(d.X, d.Y), QPointF(d.X + d.Width, d.Y), QPointF(d.X, d.Y + d.Height)};
    return DrawImageCore(image, dst, QRectF(srcx, srcy, srcw, srch), srcUnit, attributes, callback, callbackData);
}

Status Graphics::DrawImage(Image* image, const PointF* destPoints, INT count, REAL srcx, REAL srcy, REAL srcw,
                           REAL srch, Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback,
                           void* callbackData)
{
    if (!destPoints || (count != 3 && count != 4))
        return SetStatus(InvalidParameter);
    if (count == 4)
        return SetStatus(NotImplemented);
    const QPointF dst[3] = {QPointF(destPoints[0].X, destPoints[0].Y), QPointF(destPoints[1].X, destPoints[1].Y),
                            QPointF(destPoints[2].X, destPoints[2].Y)};
    return DrawImageCore(image, dst, QRectF(srcx, srcy, srcw, srch), srcUnit, attributes, callback, callbackData);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit)
{
    return DrawImage(image, REAL(x), REAL(y), REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit,
                           const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    return DrawImage(image, RectF(d), REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit, attributes, callback,
                     callbackData);
}

Status Graphics::DrawImage(Image* image, const Point* destPoints, INT count, INT srcx, INT srcy, INT srcw, INT srch,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    if (!destPoints || (count != 3 && count != 4))
        return SetStatus(InvalidParameter);
    const auto f = toF(destPoints, count);
    return DrawImage(image, f.data(), count, REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit, attributes,
                     callback, callbackData);
}

} // namespace Gdiplus
