/*
 * Implements a brush whose colour runs from a centre point out to a boundary path. The
 * constructors copy the outline, and InitFromPath derives the bounds and a default centre from it;
 * setters then adjust colours, blend, focus, wrap mode and transform. MakeDevicePaint flattens the
 * outline in device space, builds a Boundary and turns the reading from Locate into a colour for
 * each pixel of the requested area. Blend curves and preset colours live in m_blend, to which the
 * blend methods forward. A brush whose constructor refused its input has no points and paints
 * nothing.
 */
#include "framework/gdiplus/PathGradientBrush.h"

#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/PathFlattener.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

double cross(const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); }

// A cheap stand-in for the angle of (x, y): rises with it through [0, 4) over one turn.
double pseudoAngle(double x, double y)
{
    // Dividing by |x| + |y| avoids trigonometry per pixel. (1, 0) gives 0, (0, 1) gives 1, (-1, 0)
    // gives 2 and (0, -1) gives 3.
    const double s = std::fabs(x) + std::fabs(y);
    if (s == 0)
        return 0;
    const double p = y / s; // -1 .. 1
    if (x < 0)
        return 2 - p;
    return p < 0 ? 4 + p : p;
}

// Brings a into (-pi, pi], so the difference of two atan2 results becomes the shorter turn between
// them.
double wrapAngle(double a)
{
    while (a <= -M_PI)
        a += 2 * M_PI;
    while (a > M_PI)
        a -= 2 * M_PI;
    return a;
}

// Folds v into [0, 1) by tiling, mirrored every other tile when flip is set.
double fold(double v, bool flip)
{
    if (!flip)
        return v - std::floor(v);
    // With flip the pattern repeats every 2: v = 1.25 gives 0.75, and v = -0.25 becomes 1.75 and
    // then 0.25.
    double m = std::fmod(v, 2.0);
    if (m < 0)
        m += 2.0;
    return m > 1.0 ? 2.0 - m : m;
}

// The boundary of the brush in device space, with the centre, and a fast way
// to find the edge a ray from the centre meets.
struct Boundary {
    // Edge k joins vertex k and vertex k + 1, wrapping round, so v and colors must stay in the
    // same order.
    std::vector<QPointF> v;
    std::vector<ARGB> colors; // not premultiplied, per vertex
    QPointF c;
    // Set when the vertices turn steadily once round c; only then are angle0 and cumulative filled
    // in.
    bool star = false;
    double angle0 = 0;              // pseudo-angle of vertex 0
    std::vector<double> cumulative; // pseudo-angle from vertex 0 to vertex k, rising

    // Edge index and barycentric reading (s: 0 at the centre, 1 on the edge; mu: along the edge).
    bool Locate(const QPointF& x, int& edge, double& s, double& mu) const
    {
        const QPointF d = x - c;
        // The centre has no direction to pick an edge by, so edge 0 is reported with s = 0.
        if (d.x() == 0 && d.y() == 0) {
            edge = 0;
            s = 0;
            mu = 0;
            return true;
        }
        const int n = int(v.size());
        // Solves d = alpha * a + beta * b, where a and b are the edge ends relative to the centre.
        // The ray meets the edge when neither weight is negative; the small slack keeps a ray
        // through a vertex from missing both neighbours. For a = (4, 0), b = (0, 4) and d = (1, 1)
        // both weights are 0.25, so s = 0.5 and mu = 0.5.
        auto solve = [&](int k, double& ss, double& mm) {
            const QPointF a = v[size_t(k)] - c, b = v[size_t((k + 1) % n)] - c;
            const double det = cross(a, b);
            // An edge in line with the centre, or without length, spans no angle.
            if (det == 0)
                return false;
            const double alpha = cross(d, b) / det;
            const double beta = cross(a, d) / det;
            if (alpha < -1e-9 || beta < -1e-9)
                return false;
            ss = alpha + beta;
            mm = ss > 0 ? beta / ss : 0;
            return true;
        };
        if (star) {
            double rel = pseudoAngle(d.x(), d.y()) - angle0;
            if (rel < 0)
                rel += 4;
            // The wedge starts at the last vertex whose angle does not exceed rel. With cumulative
            // 0, 1, 2, 3 and rel = 1.5 this is vertex 1.
            int k = int(std::upper_bound(cumulative.begin(), cumulative.end(), rel) - cumulative.begin()) - 1;
            k = std::clamp(k, 0, n - 1);
            // Rounding can put a ray near a vertex into the wrong wedge, so the edges before and
            // after are tried too. If all three fail, the full scan below decides.
            for (int tries = 0; tries < 3; ++tries) {
                const int e = (k + n + (tries == 1 ? -1 : tries == 2 ? 1 : 0)) % n;
                if (solve(e, s, mu)) {
                    edge = e;
                    return true;
                }
            }
        }
        // The ray may cross several edges when the outline is not star-shaped. s is the distance
        // to the point divided by the distance to the edge, so the smallest s belongs to the
        // farthest edge, and everything up to the outermost crossing counts as inside. edge is not
        // written when nothing is found.
        bool found = false;
        double bestS = 0, bestMu = 0;
        for (int k = 0; k < n; ++k) {
            double ss, mm;
            if (solve(k, ss, mm) && (!found || ss < bestS)) {
                found = true;
                bestS = ss;
                bestMu = mm;
                edge = k;
            }
        }
        s = bestS;
        mu = bestMu;
        return found;
    }
};

} // namespace

PathGradientBrush::PathGradientBrush() : Brush(BrushTypePathGradient) {}

PathGradientBrush::PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode)
    : Brush(BrushTypePathGradient), m_wrapMode(wrapMode)
{
    if (!points || count < 2 || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) {
        // Too few points in a non-null array report OutOfMemory, even if the wrap mode is out of
        // range too; the other refusals report InvalidParameter.
        SetStatus(count < 2 && points ? OutOfMemory : InvalidParameter);
        return;
    }
    std::vector<PointF> pts(points, points + count);
    for (const PointF& p : pts)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
            SetStatus(InvalidParameter);
            return;
        }
    // Builds one closed polygon: a start point, then lines, with the close flag on the last point.
    std::vector<BYTE> types(static_cast<size_t>(count), static_cast<BYTE>(PathPointTypeLine));
    types[0] = PathPointTypeStart;
    types.back() |= PathPointTypeCloseSubpath;
    InitFromPath(pts, types);
}

PathGradientBrush::PathGradientBrush(const Point* points, INT count, WrapMode wrapMode)
    : Brush(BrushTypePathGradient), m_wrapMode(wrapMode)
{
    if (!points || count < 2 || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) {
        SetStatus(count < 2 && points ? OutOfMemory : InvalidParameter);
        return;
    }
    // Integer coordinates need no check for finite values, unlike those of the PointF overload.
    std::vector<PointF> pts;
    for (INT i = 0; i < count; ++i)
        pts.push_back(PointF(points[i]));
    std::vector<BYTE> types(static_cast<size_t>(count), static_cast<BYTE>(PathPointTypeLine));
    types[0] = PathPointTypeStart;
    types.back() |= PathPointTypeCloseSubpath;
    InitFromPath(pts, types);
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient)
{
    if (!path || path->GetPointCount() < 2) {
        SetStatus(path ? OutOfMemory : InvalidParameter);
        return;
    }
    InitFromPath(path->Points(), path->Types());
}

void PathGradientBrush::InitFromPath(const std::vector<PointF>& points, const std::vector<BYTE>& types)
{
    m_points = points;
    m_types = types;
    // The identity transform keeps this in brush space, so 0.05 is in brush units.
    const auto figures = detail::PathFlattener::Flatten(m_points.data(), m_types.data(), INT(m_points.size()),
                                                        QTransform(), 0.05);
    const QRectF b = detail::PathFlattener::Bounds(figures);
    m_bounds = RectF(REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height()));
    // The centre is the centroid of the first figure's area (the mean of its
    // points when it has no area).
    QPointF centre;
    if (!figures.empty()) {
        const auto& v = figures.front().points;
        double area = 0, cx = 0, cy = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const QPointF& p = v[i];
            const QPointF& q = v[(i + 1) % v.size()];
            const double c = cross(p, q);
            // area adds up to twice the signed area, so the centroid's divisor of six areas
            // becomes 3 * area. For the square from (0, 0) to (2, 2), area is 8 and cx is 24,
            // giving x = 1. The sign cancels, so either winding direction works.
            area += c;
            cx += (p.x() + q.x()) * c;
            cy += (p.y() + q.y()) * c;
        }
        if (std::fabs(area) > 1e-9) {
            centre = QPointF(cx / (3 * area), cy / (3 * area));
        } else {
            for (const QPointF& p : v)
                centre += p;
            centre /= double(v.size());
        }
    }
    m_centerPoint = PointF(REAL(centre.x()), REAL(centre.y()));
}

Brush* PathGradientBrush::Clone() const
{
    // Settings are copied one by one, so a field added to the class needs a line here as well. The
    // recorded status is not copied.
    auto* b = new PathGradientBrush();
    b->m_points = m_points;
    b->m_types = m_types;
    b->m_surround = m_surround;
    b->m_center = m_center;
    b->m_centerPoint = m_centerPoint;
    b->m_bounds = m_bounds;
    b->m_focusX = m_focusX;
    b->m_focusY = m_focusY;
    b->m_transform = m_transform;
    b->m_wrapMode = m_wrapMode;
    b->m_blend = m_blend;
    return b;
}

Status PathGradientBrush::GetCenterColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    *color = Color(m_center);
    return Ok;
}

Status PathGradientBrush::SetCenterColor(const Color& color)
{
    m_center = color.GetValue();
    return Ok;
}

Status PathGradientBrush::GetSurroundColors(Color* colors, INT* count) const
{
    // On entry count holds the capacity of colors, on return the number written.
    if (!colors || !count || *count < INT(m_surround.size()))
        return SetStatus(InvalidParameter);
    for (size_t i = 0; i < m_surround.size(); ++i)
        colors[i] = Color(m_surround[i]);
    *count = INT(m_surround.size());
    return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count)
{
    // Allows at most one colour per path point, control points included. With fewer, SurroundAt
    // repeats the last one.
    if (!colors || !count || *count < 1 || *count > INT(std::max<size_t>(m_points.size(), 1)))
        return SetStatus(InvalidParameter);
    m_surround.clear();
    for (INT i = 0; i < *count; ++i)
        m_surround.push_back(colors[i].GetValue());
    return Ok;
}

ARGB PathGradientBrush::SurroundAt(int index) const
{
    if (m_surround.empty())
        return 0xFFFFFFFF;
    // The index wraps round the path and is then limited to the colours given. With 4 points and 2
    // colours, index 5 wraps to 1, while index -1 wraps to 3 and ends at colour 1.
    const int n = std::max(1, int(m_points.size()));
    index = ((index % n) + n) % n;
    return m_surround[size_t(std::min(index, int(m_surround.size()) - 1))];
}

Status PathGradientBrush::GetCenterPoint(PointF* point) const
{
    if (!point)
        return SetStatus(InvalidParameter);
    *point = m_centerPoint;
    return Ok;
}

// Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Status PathGradientBrush::GetCenterPoint(Point* point) const
{
    if (!point)
        return SetStatus(InvalidParameter);
    *point = Point(INT(std::lround(m_centerPoint.X)), INT(std::lround(m_centerPoint.Y)));
    return Ok;
}

Status PathGradientBrush::SetCenterPoint(const PointF& point)
{
    if (!std::isfinite(point.X) || !std::isfinite(point.Y))
        return SetStatus(InvalidParameter);
    m_centerPoint = point;
    return Ok;
}

Status PathGradientBrush::SetCenterPoint(const Point& point) { return SetCenterPoint(PointF(point)); }

Status PathGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = m_bounds;
    return Ok;
}

Status PathGradientBrush::GetRectangle(Rect* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = Rect(INT(std::lround(m_bounds.X)), INT(std::lround(m_bounds.Y)), INT(std::lround(m_bounds.Width)),
                 INT(std::lround(m_bounds.Height)));
    return Ok;
}

Status PathGradientBrush::SetGammaCorrection(BOOL on)
{
    m_blend.SetGammaCorrection(on != FALSE);
    return Ok;
}
BOOL PathGradientBrush::GetGammaCorrection() const { return m_blend.GammaCorrection() ? TRUE : FALSE; }

Status PathGradientBrush::SetBlend(const REAL* f, const REAL* p, INT count)
{
    return SetStatus(m_blend.SetBlend(f, p, count));
}
INT PathGradientBrush::GetBlendCount() const { return m_blend.GetBlendCount(); }
Status PathGradientBrush::GetBlend(REAL* f, REAL* p, INT count) const
{
    return SetStatus(m_blend.GetBlend(f, p, count));
}
Status PathGradientBrush::SetInterpolationColors(const Color* c, const REAL* p, INT count)
{
    return SetStatus(m_blend.SetInterpolationColors(c, p, count));
}
INT PathGradientBrush::GetInterpolationColorCount() const { return m_blend.GetInterpolationColorCount(); }
Status PathGradientBrush::GetInterpolationColors(Color* c, REAL* p, INT count) const
{
    return SetStatus(m_blend.GetInterpolationColors(c, p, count));
}
Status PathGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    return SetStatus(m_blend.SetBellShape(focus, scale));
}
Status PathGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    return SetStatus(m_blend.SetTriangularShape(focus, scale));
}

Status PathGradientBrush::GetFocusScales(REAL* xScale, REAL* yScale) const
{
    if (!xScale || !yScale)
        return SetStatus(InvalidParameter);
    *xScale = m_focusX;
    *yScale = m_focusY;
    return Ok;
}

Status PathGradientBrush::SetFocusScales(REAL xScale, REAL yScale)
{
    // There is no upper limit; with equal factors of 1 or more, MakeDevicePaint uses p = 1 for the
    // whole interior.
    if (!std::isfinite(xScale) || !std::isfinite(yScale) || xScale < 0 || yScale < 0)
        return SetStatus(InvalidParameter);
    m_focusX = xScale;
    m_focusY = yScale;
    return Ok;
}

// Runs op on a working copy and stores the result only on Ok, so a failed operation leaves the
// transform as it was.
Status PathGradientBrush::Transformed(const std::function<Status(Matrix&)>& op)
{
    Matrix m(m_transform);
    const Status s = op(m);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status PathGradientBrush::SetTransform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    // A matrix without an inverse is accepted here and refused only in MakeDevicePaint.
    m_transform = matrix->ToQTransform();
    return Ok;
}

Status PathGradientBrush::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetQTransform(m_transform);
    return Ok;
}

Status PathGradientBrush::ResetTransform()
{
    m_transform.reset();
    return Ok;
}

Status PathGradientBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    return Transformed([&](Matrix& m) { return m.Multiply(matrix, order); });
}

Status PathGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Translate(dx, dy, order); });
}

Status PathGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Scale(sx, sy, order); });
}

Status PathGradientBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Rotate(angle, order); });
}

Status PathGradientBrush::SetWrapMode(WrapMode wrapMode)
{
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp)
        return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

// Fills out.colours with one premultiplied pixel per device pixel of area. The early exits with Ok
// leave out.brush as NoBrush and do not touch out.hasColours, which is set only once all pixels
// are written.
Status PathGradientBrush::MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const
{
    const QTransform& worldToDevice = space.samples;
    out.brush = QBrush(Qt::NoBrush);
    if (m_points.size() < 2 || area.isEmpty())
        return Ok;
    // With row vectors the left factor applies first: brush transform, then world to device.
    const QTransform toDevice = m_transform * worldToDevice;
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible)
        return InvalidParameter;

    // Flattening again through the full transform puts the tolerance of 0.1 in device units at any
    // zoom. Only the first figure is painted.
    const auto figures = detail::PathFlattener::Flatten(m_points.data(), m_types.data(), INT(m_points.size()),
                                                        toDevice, 0.1);
    if (figures.empty() || figures.front().points.size() < 2)
        return Ok;
    Boundary bd;
    bd.v = figures.front().points;
    const std::vector<float>& source = figures.front().source;
    // A repeated closing point would form an edge without length, whose zero turn fails the star
    // test below. Only the end is removed, so source[k] still belongs to vertex k.
    if (bd.v.size() > 2 && bd.v.front() == bd.v.back()) {
        bd.v.pop_back();
    }
    bool uniform = true;
    for (size_t k = 0; k < bd.v.size(); ++k) {
        // A fractional position lies between two path points: 1.25 mixes the colours of points 1
        // and 2 with t = 0.25. Inside a curve these neighbours include the control points.
        const double sp = source[k];
        const int i0 = int(std::floor(sp));
        const ARGB a = SurroundAt(i0), b = SurroundAt(i0 + 1);
        const double t = sp - i0;
        bd.colors.push_back(t > 0 && a != b ? m_blend.Mix(a, b, t) : a);
        if (bd.colors.back() != bd.colors.front())
            uniform = false;
    }
    bd.c = toDevice.map(QPointF(m_centerPoint.X, m_centerPoint.Y));

    // Star-shaped about the centre: the angles of the vertices turn one way round once.
    const int n = int(bd.v.size());
    {
        std::vector<double> ang(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            ang[size_t(k)] = std::atan2(bd.v[size_t(k)].y() - bd.c.y(), bd.v[size_t(k)].x() - bd.c.x());
        double total = 0;
        int sign = 0;
        bool monotone = n >= 3;
        // Each step must be non-zero and turn the same way as the one before, and together they
        // must make one full turn. A centre outside the outline or an outline winding twice fails
        // this, and Locate then scans all edges.
        for (int k = 0; k < n && monotone; ++k) {
            const double d = wrapAngle(ang[size_t((k + 1) % n)] - ang[size_t(k)]);
            const int sg = d > 0 ? 1 : d < 0 ? -1 : 0;
            if (sg == 0 || (sign != 0 && sg != sign))
                monotone = false;
            sign = sg;
            total += d;
        }
        if (monotone && std::fabs(std::fabs(total) - 2 * M_PI) < 1e-6) {
            // Locate needs rising angles, so an outline turning the other way is reversed,
            // together with its colours to keep the pairs matched.
            if (sign < 0) {
                std::reverse(bd.v.begin(), bd.v.end());
                std::reverse(bd.colors.begin(), bd.colors.end());
                std::reverse(ang.begin(), ang.end());
            }
            bd.star = true;
            bd.angle0 = pseudoAngle(bd.v[0].x() - bd.c.x(), bd.v[0].y() - bd.c.y());
            bd.cumulative.assign(size_t(n), 0);
            for (int k = 1; k < n; ++k) {
                double rel = pseudoAngle(bd.v[size_t(k)].x() - bd.c.x(), bd.v[size_t(k)].y() - bd.c.y()) - bd.angle0;
                if (rel < 0)
                    rel += 4;
                // max keeps the list sorted despite rounding, as the binary search in Locate
                // requires.
                bd.cumulative[size_t(k)] = std::max(rel, bd.cumulative[size_t(k - 1)]);
            }
        }
    }

    const bool presets = m_blend.HasPresetColors();
    // The table serves when the surround is one colour or presets are set. The factors are built
    // only for the remaining case, where the edge colour can differ from pixel to pixel.
    const std::vector<QRgb> table = m_blend.BuildTable(bd.colors.front(), m_center);
    const std::vector<float> factors = (uniform || presets) ? std::vector<float>() : m_blend.BuildFactorTable();
    const int last = detail::GradientBlend::kTableSize - 1;
    const bool focus = m_focusX > 0 || m_focusY > 0;
    const bool uniformFocus = m_focusX == m_focusY;
    const QRectF brushBounds(m_bounds.X, m_bounds.Y, m_bounds.Width, m_bounds.Height);
    // The folding below divides by width and height, so a flat outline is not tiled.
    const bool tiled = m_wrapMode != WrapModeClamp && brushBounds.width() > 0 && brushBounds.height() > 0;

    // An image of the right size and format is reused without clearing, as the loops write every
    // pixel.
    if (out.colours.size() != area.size() || out.colours.format() != QImage::Format_ARGB32_Premultiplied)
        out.colours = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    QImage& img = out.colours;
    if (img.isNull())
        return OutOfMemory;
    const int width = img.width(), height = img.height(); // (out of line in Qt: keep them out of the loops)
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QPointF px(area.x() + x + 0.5, area.y() + y + 0.5);
            if (tiled) {
                // Folding happens in brush space, and the result is mapped back because the
                // boundary is in device space. With bounds from x = 10 and width 20, x = 35 reads
                // 1.25, which folds to 0.25 and x = 15, or with flip to 0.75 and x = 25.
                const QPointF b = fromDevice.map(px);
                const bool fx = m_wrapMode == WrapModeTileFlipX || m_wrapMode == WrapModeTileFlipXY;
                const bool fy = m_wrapMode == WrapModeTileFlipY || m_wrapMode == WrapModeTileFlipXY;
                const double u = fold((b.x() - brushBounds.x()) / brushBounds.width(), fx);
                const double v = fold((b.y() - brushBounds.y()) / brushBounds.height(), fy);
                px = toDevice.map(QPointF(brushBounds.x() + u * brushBounds.width(),
                                          brushBounds.y() + v * brushBounds.height()));
            }
            int edge = 0;
            double s = 0, mu = 0;
            if (!bd.Locate(px, edge, s, mu)) {
                line[x] = 0;
                continue;
            }
            double fade = 1;
            if (s > 1) {
                // Outside the boundary: nothing past a pixel and a half.
                const double dist = (s - 1) * std::hypot(px.x() - bd.c.x(), px.y() - bd.c.y()) / s;
                // dist is how far the pixel lies past the edge along the ray. At 21 from the
                // centre with s = 1.05 the edge is at 20, so dist = 1 and fade = 0.5; up to half a
                // pixel past the edge fade stays 1.
                fade = std::clamp(1.5 - dist, 0.0, 1.0);
                // Tiles get no soft rim: the pixel is painted fully or not at all.
                if (tiled)
                    fade = fade > 0 ? 1 : 0;
                s = 1;
            }
            if (fade <= 0) {
                line[x] = 0;
                continue;
            }
            // p runs against s: 0 on the edge, 1 at the centre.
            double p = 1 - s;
            if (focus && s > 0) {
                double ff;
                if (uniformFocus) {
                    ff = m_focusX;
                } else {
                    // Where the ray meets the focus outline: scale the direction back
                    // by the focus factors in brush space and find that point's reading.
                    const QPointF bc = fromDevice.map(bd.c), bx = fromDevice.map(px);
                    // A zero factor is replaced by a tiny one to avoid dividing by zero.
                    const double sx = m_focusX > 0 ? m_focusX : 1e-6, sy = m_focusY > 0 ? m_focusY : 1e-6;
                    const QPointF scaled = toDevice.map(bc + QPointF((bx.x() - bc.x()) / sx, (bx.y() - bc.y()) / sy));
                    int e2;
                    double s2, mu2;
                    // Dividing by the factors raises the reading from s to s / ff, so ff is s /
                    // s2: readings of 0.3 and 0.6 give 0.5.
                    ff = bd.Locate(scaled, e2, s2, mu2) && s2 > 0 ? s / s2 : 0;
                }
                // Inside the focus p is 1, and the rest of the ray is stretched over 0 to 1. With
                // ff = 0.2 and s = 0.6, p = 1 - 0.4 / 0.8 = 0.5.
                if (ff >= 1 || s <= ff)
                    p = 1;
                else
                    p = 1 - (s - ff) / (1 - ff);
            }
            if (!(p >= 0)) // also when the reading is not a number
                p = 0;
            else if (p > 1)
                p = 1;
            // p now lies within 0 to 1, so idx is the nearest entry from 0 to last.
            const int idx = int(p * last + 0.5);
            QRgb c;
            if (uniform || presets) {
                c = table[size_t(idx)];
            } else {
                const ARGB a = bd.colors[size_t(edge)], b = bd.colors[size_t((edge + 1) % n)];
                const QRgb edgeColor = a == b ? QRgb(a) : m_blend.Mix(a, b, mu);
                // The colour is mixed along the edge first and then with the centre colour. It is
                // premultiplied here to suit the image format, while table entries are written as
                // they come.
                c = qPremultiply(m_blend.Mix(edgeColor, m_center, factors[size_t(idx)]));
            }
            // Premultiplied colour fades by scaling all four channels together.
            if (fade < 1)
                c = qRgba(int(qRed(c) * fade + 0.5), int(qGreen(c) * fade + 0.5), int(qBlue(c) * fade + 0.5),
                          int(qAlpha(c) * fade + 0.5));
            line[x] = c;
        }
    }
    out.hasColours = true;
    return Ok;
}

} // namespace Gdiplus
