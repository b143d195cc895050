// Graphics: construction, modes, the world transform, clipping, saved states, and the device
// painting every drawing call ends in.
#include "framework/gdiplus/Graphics.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"

#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/GraphicsSupport.h"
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

} // namespace

// Refuses a target without an image, with a palette or one-bit format, or with a resolution that
// is not above zero; the negated comparisons catch NaN as well. Clearing the image pointer is what
// marks the object as unusable: Ready fails and DeviceBounds is empty from then on.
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
    // The transform and the clip region are read once, when the target is made. The transform
    // becomes the last step of PageToDevice, and the region limits painting on top of the clip set
    // through SetClip.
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
    // The pointer goes into m_target as it is, so drawing lands directly in the image's own frame,
    // which has to outlive this object.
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

// The caller owns the result. An unusable image still yields an object, with the failure waiting
// in GetLastStatus.
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

// Records failures only, so a later success does not hide an earlier error. The value is handed
// back to let callers report and return in one statement.
Status Graphics::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

// Reading also resets: after one failure the first call returns it and the next returns Ok.
Status Graphics::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

Status Graphics::Ready() const { return m_target.image ? Ok : InvalidParameter; }

// Each drawing call paints straight into the image, so there is nothing queued to push out and
// only the target is checked.
Status Graphics::Flush(FlushIntention) { return Ready() == Ok ? Ok : SetStatus(InvalidParameter); }

// ---- modes -------------------------------------------------------------------------------------

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    // The range test relies on the order of the enum values. As in the setters below, a refused
    // value leaves the current mode in place.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return SetStatus(InvalidParameter);
    m_state.smoothing = mode;
    return Ok;
}

bool Graphics::Antialiased() const
{
    // The remaining modes, the default among them, draw hard edges. The answer also decides the
    // shift in WorldToDevice, so smoothing affects geometry as well as edge quality.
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
    // UnitWorld is refused because it names the space before the page transform. The units that
    // PageToDevice does not list pass and count as one pixel each.
    if (unit <= UnitWorld || unit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    m_state.pageUnit = unit;
    return Ok;
}

Status Graphics::SetPageScale(REAL scale)
{
    // A zero scale would flatten the page transform, and GetClip and TransformPoints need to
    // invert it.
    if (!fin(scale) || !(scale > 0) || scale > 1e9f)
        return SetStatus(InvalidParameter);
    m_state.pageScale = scale;
    return Ok;
}

REAL Graphics::GetDpiX() const { return REAL(m_target.dpiX); }
REAL Graphics::GetDpiY() const { return REAL(m_target.dpiY); }

QTransform Graphics::PageToDevice() const
{
    // Factors from page units to pixels. At 96 dpi a point is 96 / 72 = 1.333 pixels, so 72 points
    // span 96 pixels before the page scale and the target's own transform are applied.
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
    // Qt applies the left factor of a product first: a point goes through the world transform,
    // then the enclosing containers, then the page.
    QTransform t = m_state.world * m_state.containerBase * PageToDevice();
    // Without a half-pixel offset, coordinates name pixel centres: (0, 0) is
    // the middle of the first pixel, which on Qt's grid is (0.5, 0.5). Qt's
    // aliased fill leaves out a pixel whose centre lies exactly on a left or top
    // edge and takes it on a right or bottom one; a shift a little under half a
    // pixel turns that into whole-pixel edges that include the left and top.
    const bool half = m_state.pixelOffset == PixelOffsetModeHalf || m_state.pixelOffset == PixelOffsetModeHighQuality;
    if (withPixelOffset && !half) {
        // The aliased shift is 0.46875. A rectangle from 0 to 10 then spans 0.46875 to 10.46875,
        // which holds the centres 0.5 to 9.5: exactly pixels 0 to 9. Antialiasing works by
        // coverage, so it takes the full half pixel.
        const double shift = Antialiased() ? 0.5 : 0.5 - 1.0 / 32;
        t = t * QTransform::fromTranslate(shift, shift);
    }
    return t;
}

QTransform Graphics::WorldToSamples() const
{
    // Whole coordinates land exactly on pixel centres here, whatever the smoothing mode. Brush
    // colours and point tests need that, while the reduced shift of WorldToDevice serves edges
    // only.
    QTransform t = m_state.world * m_state.containerBase * PageToDevice();
    const bool half = m_state.pixelOffset == PixelOffsetModeHalf || m_state.pixelOffset == PixelOffsetModeHighQuality;
    if (!half)
        t = t * QTransform::fromTranslate(0.5, 0.5);
    return t;
}

QTransform Graphics::WorldToClip() const
{
    // Clip areas take the hard-edge shift even when antialiasing is on, so the same rectangle
    // gives the same clip in each smoothing mode, and GetClip can undo the mapping.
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
    // Only the world part is replaced; the container base and the page settings stay in force.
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
    // The change is made on a copy and stored only on success, so a refused argument leaves the
    // world transform as it was. The three methods below work the same way.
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
    // Device space is the common meeting point: going from source to destination means going to
    // the device and back. No half-pixel shift takes part. With UnitInch at 96 dpi, page point (1,
    // 1) becomes (96, 96) if the target's own transform is the identity.
    auto toDevice = [&](CoordinateSpace s) {
        switch (s) {
        case CoordinateSpaceWorld: return m_state.world * m_state.containerBase * PageToDevice();
        case CoordinateSpacePage: return PageToDevice();
        default: return QTransform();
        }
    };
    bool ok = false;
    // A flat destination transform has no inverse; the call then fails before it writes to pts.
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
    // The work is done on a float copy, so pts keeps its values when the call fails. The float
    // overload checks the two spaces and records the error.
    std::vector<PointF> f = toF(pts, count);
    const Status s = TransformPoints(destSpace, srcSpace, f.data(), count);
    if (s != Ok)
        return s;
    // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    for (INT i = 0; i < count; ++i)
        pts[i] = Point(INT(std::lround(f[size_t(i)].X)), INT(std::lround(f[size_t(i)].Y)));
    return Ok;
}

// ---- clipping ----------------------------------------------------------------------------------

Status Graphics::CombineClip(const QPainterPath& deviceArea, CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    // The clip is kept in device pixels as a path plus a flag for "no limit". A new Region covers
    // everything, so it needs no setting up when the flag is on.
    Region r;
    if (!m_state.clipInfinite)
        r.SetArea(m_state.clip);
    r.Combine(deviceArea, mode);
    m_state.clipInfinite = r.Infinite();
    // The flag alone tells an unlimited clip from an empty one, since both store an empty path.
    // Test clipInfinite before using m_state.clip.
    m_state.clip = r.Infinite() ? QPainterPath() : r.Area();
    return Ok;
}

Status Graphics::CombineClipInfinite(CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return SetStatus(InvalidParameter);
    // Same steps as CombineClip, with the whole plane as the operand, which no QPainterPath could
    // describe.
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
    // The other clip is already in device pixels, so it goes in without WorldToClip. The copy
    // keeps the argument apart from m_state.clip when g is this very object.
    const QPainterPath other = g->m_state.clip;
    return CombineClip(other, mode);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (!finRect(rect))
        return SetStatus(InvalidParameter);
    // The rectangle is turned into device pixels now, with the transform of this moment; changing
    // the transform afterwards does not move the clip.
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
    // An infinite region has no outline to map, so it takes its own route.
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
    // Lifts only the clip set on this object; the region in m_target still limits painting.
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
        // Subtracting the mapped origin leaves a pure offset. With a scale of 2 and a translation
        // of 10, dx = 3 maps to 16, the origin to 10, and the clip moves by 6 pixels.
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
    // The result is in today's world units: after a scale of 2, a clip 100 pixels wide comes back
    // 50 wide. A flat transform cannot be undone, so the call fails.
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
    // A path can have elements and still enclose nothing, such as a rectangle without width, hence
    // the look at its box. The image and the target's region play no part here; IsVisibleClipEmpty
    // takes them in.
    const QRectF b = m_state.clip.boundingRect();
    return m_state.clip.isEmpty() || !(b.width() > 0) || !(b.height() > 0) ? TRUE : FALSE;
}

QRect Graphics::DeviceBounds() const
{
    if (!m_target.image)
        return QRect();
    // Intersects boxes, not exact shapes, so the result is an upper limit on the pixels drawing
    // can change. It is empty without an image too, which lets drawing calls handle both cases
    // with one test.
    QRect r = m_target.image->rect();
    if (m_target.hasClip)
        r &= m_target.clip.boundingRect();
    if (!m_state.clipInfinite) {
        const QRectF b = m_state.clip.boundingRect();
        if (!(b.width() > 0) || !(b.height() > 0))
            return QRect();
        // A clip may reach far beyond the integer range, so it is cut to 1e8 either way before
        // toAlignedRect converts it.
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
    // No pixel offset here: DeviceBounds describes pixel edges, not centres.
    const QTransform inv = WorldToDevice(false).inverted(&ok);
    // Nothing visible and a flat transform both count as success with an empty rectangle.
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
    // Rounding goes outwards so that the integer rectangle covers the exact one: from 0.5 to 2.2
    // gives left 0 and width 3.
    const INT l = INT(std::floor(r.X)), t = INT(std::floor(r.Y));
    *rect = Rect(l, t, INT(std::ceil(r.GetRight())) - l, INT(std::ceil(r.GetBottom())) - t);
    return Ok;
}

BOOL Graphics::IsVisibleClipEmpty() const { return DeviceBounds().isEmpty() ? TRUE : FALSE; }

BOOL Graphics::IsVisible(REAL x, REAL y) const
{
    if (!fin(x) || !fin(y) || !m_target.image)
        return FALSE;
    // The half-pixel shift before floor selects the nearest pixel: 3.4 becomes 3.9 and pixel 3,
    // while 3.6 becomes 4.1 and pixel 4. With a half pixel offset mode there is no shift and floor
    // acts on the plain position.
    const QPointF d = WorldToSamples().map(QPointF(x, y));
    const QPoint px(int(std::floor(d.x())), int(std::floor(d.y())));
    if (!m_target.image->rect().contains(px))
        return FALSE;
    if (m_target.hasClip && !m_target.clip.contains(px))
        return FALSE;
    // The clip path is tested at the centre of the pixel, not at the exact point, so all points in
    // one pixel get the same answer.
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
    // Negative widths and heights are turned round first. mapRect gives the upright box around the
    // mapped rectangle, so under a rotation the test covers more than the rectangle itself.
    const QRectF d = WorldToDevice().mapRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height).normalized());
    const QRect b = DeviceBounds();
    if (b.isEmpty() || !d.intersects(QRectF(b)))
        return FALSE;
    if (m_state.clipInfinite)
        return TRUE;
    // Overlapping boxes are not enough for a clip of arbitrary shape, so the outlines themselves
    // are compared.
    QPainterPath p;
    p.addRect(d);
    return m_state.clip.intersects(p) ? TRUE : FALSE;
}

BOOL Graphics::IsVisible(const Rect& rect) const { return IsVisible(RectF(rect)); }

// ---- state -------------------------------------------------------------------------------------

GraphicsState Graphics::Save()
{
    // The copy takes in the modes, page settings, transforms and clip. The target and the last
    // status are not part of it.
    const UINT id = m_nextStateId++;
    m_saved.push_back({id, m_state});
    return id;
}

Status Graphics::Restore(GraphicsState state)
{
    // Going back to a state also drops it and those saved after it. With 1, 2 and 3 saved,
    // Restore(1) empties the list, and a later Restore(3) finds nothing, changes nothing and
    // returns Ok.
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
    // The current world transform moves into the base, and the container starts with an identity
    // of its own. After a translation by 10, a scale of 2 set inside takes x = 1 to 2 and then to
    // 12. Saving has to come first, or EndContainer could not bring the outer transform back.
    m_state.containerBase = m_state.world * m_state.containerBase;
    m_state.world.reset();
    return id;
}

Status Graphics::EndContainer(GraphicsContainer state) { return Restore(state); }

// ---- painting ----------------------------------------------------------------------------------

bool Graphics::PrepareClip(QPainter& painter) const
{
    // The order matters: setClipRegion replaces whatever clip the painter has, so the path has to
    // be intersected afterwards. Both are in device pixels and follow the painter's transform at
    // the time of the call.
    if (m_target.hasClip)
        painter.setClipRegion(m_target.clip);
    if (!m_state.clipInfinite)
        painter.setClipPath(m_state.clip, Qt::IntersectClip);
    return true;
}

Status Graphics::Clear(const Color& color)
{
    // A missing target is an error here, whereas the fill and stroke calls below return Ok without
    // drawing.
    if (Ready() != Ok)
        return SetStatus(InvalidParameter);
    if (DeviceBounds().isEmpty())
        return Ok;
    // Comes before the painter opens, so that the pixels are up to date when they are written to.
    touch(m_target, DeviceBounds());
    QPainter p(m_target.image);
    if (!p.isActive())
        return SetStatus(GenericError);
    // Source mode stores the colour with its alpha. Blending instead would make clearing with a
    // transparent colour do nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    PrepareClip(p);
    p.fillRect(m_target.image->rect(), QColor::fromRgba(color.GetValue()));
    // Has to follow the fill, because Patch hands over the pixels as drawn.
    if (m_target.vector)
        m_target.vector->Patch(DeviceBounds());
    return Ok;
}

Status Graphics::FillDevicePath(const QPainterPath& devicePath, const Brush& brush, bool antialias)
{
    // The box is rounded outwards and given a spare pixel on each side. The intersection keeps it
    // within the image, which the row arithmetic in BlendThroughMask depends on.
    const QRect area = devicePath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & DeviceBounds();
    if (area.isEmpty())
        return Ok;
    touch(m_target, area);
    Brush::DevicePaint paint;
    // BlendThroughMask asks for its mask under a different first argument, as both scratch images
    // are in use at the same time.
    paint.colours = detail::ScratchImage::Get(0, area.size());
    const Brush::DeviceSpace space{WorldToSamples(), WorldToDevice(false),
                                   m_state.interpolation != InterpolationModeNearestNeighbor};
    const Status s = brush.MakeDevicePaint(space, area, paint);
    if (s != Ok)
        return SetStatus(s);
    // A brush answers in one of two ways: a colour for each pixel of area, with the picture's
    // corner at the corner of area, or a QBrush that Qt can fill with directly.
    if (paint.hasColours) {
        const Status blended = BlendThroughMask(devicePath, area, paint.colours, antialias);
        if (blended == Ok && m_target.vector) {
            // The shape as a path filled with its colours, a picture of the shape's box.
            QBrush colours(paint.colours.copy());
            // A textured QBrush starts at the origin of the device, so the picture is moved to
            // where area begins.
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
    // Without a clip region of its own the target is bounded by the image, so the vector output
    // ends where the pixels do.
    const QRegion clip = m_target.hasClip ? m_target.clip : QRegion(m_target.image->rect());
    QPainter& p = m_target.vector->Begin(clip, m_state.clipInfinite ? nullptr : &m_state.clip);
    p.fillPath(devicePath, brush);
}

namespace {

// Each byte of x times a / 255, two channels at a time.
inline uint byteMul(uint x, uint a)
{
    // The two channels sit in 16-bit lanes. Adding the product's own high byte and 128 before the
    // shift divides by 255 with rounding: 200 * 128 = 25600, plus 100 and 128 is 25828, and the
    // high byte is 100. The largest sum is 65407, so no lane spills into the next.
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    // The other two channels already end up in the high byte of their lanes, where they belong, so
    // masking replaces the final shift.
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Premultiplied src over (or, for copy, instead of) premultiplied dst, by coverage.
inline QRgb blendPixel(QRgb dst, QRgb src, uint cov, bool copy)
{
    // Full coverage by an opaque source, or by a copy, leaves nothing of dst, so the arithmetic is
    // skipped.
    if (cov == 255 && (copy || qAlpha(src) == 255))
        return src;
    const QRgb s = cov == 255 ? src : byteMul(src, cov);
    // Copy mixes by coverage alone, whatever the alpha of src: at coverage 128 the result is 128
    // parts src and 127 parts dst.
    if (copy)
        return s + byteMul(dst, 255 - cov);
    // The alpha of s already includes the coverage, so an opaque source at coverage 128 leaves dst
    // a weight of 127.
    return s + byteMul(dst, 255 - qAlpha(s));
}

} // namespace

Status Graphics::BlendThroughMask(const QPainterPath& devicePath, const QRect& area, const QImage& colours,
                                  bool antialias)
{
    QImage& dst = *m_target.image;
    const QImage::Format format = dst.format();
    // These three formats hold one 32-bit QRgb per pixel, which the loop below reads and writes
    // directly.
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
    // Pixels the fill does not reach must read as coverage 0, or the loop would paint them.
    mask.fill(0);
    {
        // The inner scope closes this painter before the mask is read.
        QPainter p(&mask);
        if (!p.isActive())
            return SetStatus(GenericError);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        // The shift has to precede PrepareClip: the clips are in device pixels and are moved into
        // the mask by the transform in force when they are set.
        p.translate(-area.x(), -area.y());
        PrepareClip(p);
        // Opaque white makes the alpha of each mask pixel equal to its coverage.
        p.fillPath(devicePath, QColor(255, 255, 255, 255));
    }
    const bool copy = m_state.compositing == CompositingModeSourceCopy;
    const int width = area.width(), height = area.height();
    for (int y = 0; y < height; ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        // The mask and the colours begin at the corner of area, so only the destination row needs
        // the offset.
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(area.y() + y)) + area.x();
        for (int x = 0; x < width; ++x) {
            const uint cov = qAlpha(m[x]);
            if (cov == 0)
                continue;
            switch (format) {
            // The top byte carries no alpha in this format. Setting it before the blend makes the
            // destination count as opaque, and setting it again afterwards keeps the stored byte
            // at 0xFF.
            case QImage::Format_RGB32:
                d[x] = blendPixel(d[x] | 0xFF000000u, s[x], cov, copy) | 0xFF000000u;
                break;
            // This format stores plain colours while blendPixel expects premultiplied ones, hence
            // the conversion both ways.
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
    // Flattening happens after the mapping, so the tolerance kFlatness stays in device pixels at
    // any zoom.
    const QTransform toDevice = WorldToDevice();
    auto figures = detail::PathFlattener::Flatten(path.Points().data(), path.Types().data(), path.GetPointCount(),
                                                  toDevice, kFlatness);
    // Keep the rasteriser to coordinates near the target.
    const QRectF near = QRectF(bounds).adjusted(-64, -64, 64, 64);
    // The margin of 64 pixels puts edges created by the cut outside the visible bounds: for bounds
    // from 0 to 100 they lie at -64 and 164.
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
    // The figures are already in device pixels, so with identity transforms a width of 1 means one
    // pixel.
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
        // Dash lengths count in pen widths. When a width of 3 becomes 6, a dash of 2 becomes 1,
        // and both measure 6 units.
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
            // Only a closed figure has an inside to draw in; open ones get the ordinary centred
            // stroke even with an inset pen.
            if (inset && f.closed) {
                sbInset.AddFigure(world, true);
                // Kept in device pixels, not in world units, because the outline is intersected
                // with a device path below.
                closedFigures.push_back(f);
            } else {
                sb.AddFigure(world, f.closed);
            }
        }
        devicePath = sb.ToPath(toDevice);
        if (!sbInset.Pieces().empty()) {
            // Inset: the part of a pen twice as wide that lies inside the shape.
            const QPainterPath inside = detail::PathFlattener::ToPainterPath(closedFigures, path.QtFillRule());
            // A pen of width 3 is stroked at 6, which reaches 3 units to either side of the
            // outline; cutting off the outer half leaves the full width inside.
            const QPainterPath insetPath = sbInset.ToPath(toDevice).intersected(inside);
            // Joining both parts into one path means an overlap is painted once, which shows with
            // translucent colours.
            devicePath = devicePath.isEmpty() ? insetPath : devicePath.united(insetPath);
        }
    }
    if (devicePath.isEmpty())
        return Ok;
    // The stroke is now an ordinary area, so a pen with a brush takes the same fill route as
    // shapes do. A pen without one is filled with its plain colour.
    if (const Brush* b = pen.FillBrush())
        return FillDevicePath(devicePath, *b, Antialiased());
    const SolidBrush solid(Color(pen.ColorValue()));
    return FillDevicePath(devicePath, solid, Antialiased());
}

} // namespace Gdiplus
