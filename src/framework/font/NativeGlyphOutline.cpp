/*
 * Holds a glyph's contours as polygons of line, quadratic and cubic records, and converts them to
 * and from font contours, painter paths and GDI's native outline bytes. fromQuadratic, fromPath
 * and fromBytes build the polygons; toCubic derives a second outline, toPath draws the polygons,
 * and write serialises them. The polygons are the only state, and coordinates are rounded to 16.16
 * fixed point on the way in. For output, isWritable and byteSize come before write, which checks
 * neither record lengths nor the buffer.
 */
#include "framework/font/NativeGlyphOutline.h"

#include <QPainterPath>
#include <QtEndian>

#include <cstring>

namespace {

// Points are kept at the precision the byte form carries, so a path or a bounding box
// taken from this object equals one taken from its bytes.
QPointF snapped(double x, double y)
{
    return QPointF(FixedToDouble(DoubleToFixed(x)), FixedToDouble(DoubleToFixed(y)));
}

QPointF midpoint(const QPointF& a, const QPointF& b)
{
    return QPointF((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

// Joins consecutive points of one type into a single record, so a run of cubic segments becomes
// one record whose point count is a multiple of three. Each caller must therefore append a cubic's
// three points together.
void appendPoint(NativeGlyphOutline::Polygon& polygon, WORD type, const QPointF& p)
{
    if (polygon.curves.empty() || polygon.curves.back().type != type)
        polygon.curves.push_back({type, {}});
    polygon.curves.back().points.push_back(p);
}

// Stores the fraction before the whole part, both little-endian, and moves out past the four
// bytes. For example, 1.5 becomes 00 80 01 00, and -0.25 is held as value -1 with fraction 0xC000.
void putFixed(unsigned char*& out, double v)
{
    const FIXED f = DoubleToFixed(v);
    qToLittleEndian<quint16>(f.fract, out);
    qToLittleEndian<qint16>(f.value, out + 2);
    out += 4;
}

double getFixed(const unsigned char* in)
{
    return FixedToDouble(FIXED{qFromLittleEndian<quint16>(in), qFromLittleEndian<qint16>(in + 2)});
}

} // namespace

NativeGlyphOutline NativeGlyphOutline::fromQuadratic(const std::vector<OutlineContour>& contours)
{
    NativeGlyphOutline outline;
    for (const OutlineContour& contour : contours) {
        const std::size_t n = contour.size();
        if (n < 2)
            continue; // a lone point draws nothing
        std::vector<OutlinePoint> sequence;
        sequence.reserve(n);
        QPointF start;
        std::size_t s = 0;
        // A native polygon has to start on the curve, so the contour is rotated to its first
        // on-curve point. With A off, B on and C off, the start is B and the sequence is C, A,
        // which gives one spline record C, A, B.
        while (s < n && !contour[s].onCurve)
            ++s;
        if (s < n) {
            start = snapped(contour[s].x, contour[s].y);
            for (std::size_t i = 1; i < n; ++i)
                sequence.push_back(contour[(s + i) % n]);
        } else {
            // Only control points: the contour starts at the implied point between the
            // last and the first.
            start = snapped((contour[n - 1].x + contour[0].x) / 2, (contour[n - 1].y + contour[0].y) / 2);
            // Every point stays in the sequence here, because the computed start is not one of
            // them.
            sequence.assign(contour.begin(), contour.end());
        }

        Polygon polygon;
        polygon.start = start;
        std::size_t i = 0;
        while (i < sequence.size()) {
            if (sequence[i].onCurve) {
                Curve line{TT_PRIM_LINE, {}};
                while (i < sequence.size() && sequence[i].onCurve) {
                    line.points.push_back(snapped(sequence[i].x, sequence[i].y));
                    ++i;
                }
                polygon.curves.push_back(std::move(line));
            } else {
                // A spline record is a run of control points closed by one on-curve point. Two
                // adjacent splines must stay separate records: merged, the first one's end point
                // would be read as a control point.
                Curve spline{TT_PRIM_QSPLINE, {}};
                while (i < sequence.size() && !sequence[i].onCurve) {
                    spline.points.push_back(snapped(sequence[i].x, sequence[i].y));
                    ++i;
                }
                if (i < sequence.size()) {
                    spline.points.push_back(snapped(sequence[i].x, sequence[i].y));
                    ++i;
                } else {
                    spline.points.push_back(start); // the last spline ends where the contour began
                }
                polygon.curves.push_back(std::move(spline));
            }
        }
        if (!polygon.curves.empty())
            outline.m_polygons.push_back(std::move(polygon));
    }
    return outline;
}

NativeGlyphOutline NativeGlyphOutline::fromPath(const QPainterPath& path)
{
    NativeGlyphOutline outline;
    Polygon polygon;
    bool open = false;
    // Ends the current subpath. It runs before each new move and once after the loop, since
    // nothing else stores the last subpath. A move with no segments after it leaves no polygon.
    auto finish = [&]() {
        if (!open)
            return;
        open = false;
        // The closing line back to the start is implied by the native form.
        if (!polygon.curves.empty() && polygon.curves.back().type == TT_PRIM_LINE
            && polygon.curves.back().points.back() == polygon.start) {
            // At most one point goes. A square drawn as (0,0), (10,0), (10,10), (0,10), (0,0)
            // keeps three line points after its start; a record left empty by this is removed too.
            polygon.curves.back().points.pop_back();
            if (polygon.curves.back().points.empty())
                polygon.curves.pop_back();
        }
        if (!polygon.curves.empty())
            outline.m_polygons.push_back(std::move(polygon));
        polygon = Polygon();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finish();
            polygon.start = snapped(e.x, e.y);
            open = true;
            break;
        case QPainterPath::LineToElement:
            if (open)
                appendPoint(polygon, TT_PRIM_LINE, snapped(e.x, e.y));
            break;
        case QPainterPath::CurveToElement:
            if (open && i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element to = path.elementAt(i + 2);
                appendPoint(polygon, TT_PRIM_CSPLINE, snapped(e.x, e.y));
                appendPoint(polygon, TT_PRIM_CSPLINE, snapped(c2.x, c2.y));
                appendPoint(polygon, TT_PRIM_CSPLINE, snapped(to.x, to.y));
            }
            // A cubic takes three path elements: this one and two data elements. Skipping those
            // two keeps the loop in step, even when the curve was not stored.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finish();
    return outline;
}

NativeGlyphOutline NativeGlyphOutline::toCubic() const
{
    NativeGlyphOutline cubic;
    for (const Polygon& polygon : m_polygons) {
        Polygon out;
        out.start = polygon.start;
        QPointF current = polygon.start;
        for (const Curve& curve : polygon.curves) {
            // fromBytes accepts records with a count of zero. Without this check, back() would be
            // called on an empty vector and size() - 1 would wrap around.
            if (curve.points.empty())
                continue;
            if (curve.type != TT_PRIM_QSPLINE) {
                for (const QPointF& p : curve.points)
                    appendPoint(out, curve.type, p);
                current = curve.points.back();
                continue;
            }
            const std::size_t k = curve.points.size() - 1; // control points before the end
            for (std::size_t i = 0; i < k; ++i) {
                const QPointF control = curve.points[i];
                // Between two neighbouring control points lies an implied on-curve point, their
                // midpoint. Points A, B, E thus give two curves, one ending midway between A and B
                // and the other at E.
                const QPointF end = i + 1 == k ? curve.points[k] : midpoint(curve.points[i], curve.points[i + 1]);
                // Raises the degree without changing the shape: each cubic control lies two thirds
                // of the way from an end point to the quadratic's control. From (0,0) with control
                // (3,3) to (6,0), the controls become (2,2) and (4,2).
                const QPointF c1 = current + (control - current) * (2.0 / 3.0);
                const QPointF c2 = end + (control - end) * (2.0 / 3.0);
                appendPoint(out, TT_PRIM_CSPLINE, snapped(c1.x(), c1.y()));
                appendPoint(out, TT_PRIM_CSPLINE, snapped(c2.x(), c2.y()));
                appendPoint(out, TT_PRIM_CSPLINE, snapped(end.x(), end.y()));
                // The unrounded end is carried on, so rounding an implied midpoint does not shift
                // the controls of the next curve.
                current = end;
            }
            if (k == 0) { // a record of its end point alone is a line
                appendPoint(out, TT_PRIM_LINE, curve.points[0]);
                current = curve.points[0];
            }
        }
        if (!out.curves.empty())
            cubic.m_polygons.push_back(std::move(out));
    }
    return cubic;
}

QPainterPath NativeGlyphOutline::toPath() const
{
    QPainterPath path;
    // Overlapping contours, as emboldening can produce, stay filled under this rule; the odd-even
    // default would cut holes where they overlap.
    path.setFillRule(Qt::WindingFill);
    for (const Polygon& polygon : m_polygons) {
        path.moveTo(polygon.start);
        for (const Curve& curve : polygon.curves) {
            const std::vector<QPointF>& pts = curve.points;
            if (pts.empty())
                continue;
            switch (curve.type) {
            case TT_PRIM_LINE:
                for (const QPointF& p : pts)
                    path.lineTo(p);
                break;
            case TT_PRIM_QSPLINE:
                for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                    const QPointF end = i + 2 == pts.size() ? pts[i + 1] : midpoint(pts[i], pts[i + 1]);
                    path.quadTo(pts[i], end);
                }
                if (pts.size() == 1)
                    path.lineTo(pts[0]);
                break;
            case TT_PRIM_CSPLINE:
                // Points left over after the last full group of three are ignored.
                for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
                    path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
                break;
            }
        }
        // Draws the closing line that the records leave out.
        path.closeSubpath();
    }
    return path;
}

bool NativeGlyphOutline::hasType(WORD type) const
{
    for (const Polygon& polygon : m_polygons)
        for (const Curve& curve : polygon.curves)
            if (curve.type == type)
                return true;
    return false;
}

// The record's point count is a 16-bit field. A record of 65536 points would be written with a
// count of 0 while its points still followed, so the reader would lose its place.
bool NativeGlyphOutline::isWritable() const
{
    for (const Polygon& polygon : m_polygons)
        for (const Curve& curve : polygon.curves)
            if (curve.points.size() > 0xFFFF)
                return false;
    return true;
}

// Adds 16 bytes per polygon, 4 per record and 8 per point: a triangle with one line record of two
// points takes 36. The 64-bit sum lets an oversized outline be detected before narrowing; it
// returns 0, as an empty outline does.
DWORD NativeGlyphOutline::byteSize() const
{
    std::uint64_t size = 0;
    for (const Polygon& polygon : m_polygons) {
        size += sizeof(TTPOLYGONHEADER);
        for (const Curve& curve : polygon.curves)
            size += 4 + sizeof(POINTFX) * curve.points.size();
    }
    return size > 0xFFFFFFF0u ? 0 : DWORD(size);
}

// The buffer must have room for byteSize() bytes. Fields are stored byte by byte in little-endian
// order, so neither the host's byte order nor the buffer's alignment matters.
void NativeGlyphOutline::write(void* buffer) const
{
    auto* out = static_cast<unsigned char*>(buffer);
    for (const Polygon& polygon : m_polygons) {
        // The length field counts the header itself as well as the records, which is how fromBytes
        // finds the next polygon.
        std::uint32_t cb = sizeof(TTPOLYGONHEADER);
        for (const Curve& curve : polygon.curves)
            cb += 4 + sizeof(POINTFX) * std::uint32_t(curve.points.size());
        qToLittleEndian<quint32>(cb, out);
        qToLittleEndian<quint32>(TT_POLYGON_TYPE, out + 4);
        out += 8;
        putFixed(out, polygon.start.x());
        putFixed(out, polygon.start.y());
        for (const Curve& curve : polygon.curves) {
            qToLittleEndian<quint16>(curve.type, out);
            qToLittleEndian<quint16>(quint16(curve.points.size()), out + 2);
            out += 4;
            for (const QPointF& p : curve.points) {
                putFixed(out, p.x());
                putFixed(out, p.y());
            }
        }
    }
}

// Replaces what out held. On false, out may still contain the polygons read before the bad one, so
// it should be used only after true. Zero bytes give an empty outline and true.
bool NativeGlyphOutline::fromBytes(const void* data, std::size_t size, NativeGlyphOutline& out)
{
    out.m_polygons.clear();
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    while (offset < size) {
        if (size - offset < sizeof(TTPOLYGONHEADER))
            return false;
        const unsigned char* header = bytes + offset;
        const std::uint32_t cb = qFromLittleEndian<quint32>(header);
        // Requiring a length of at least the header makes each pass move forward, and the upper
        // limit keeps the polygon inside the data. Both limits are compared with what remains, so
        // no addition can overflow.
        if (qFromLittleEndian<quint32>(header + 4) != TT_POLYGON_TYPE || cb < sizeof(TTPOLYGONHEADER)
            || cb > size - offset)
            return false;
        Polygon polygon;
        polygon.start = QPointF(getFixed(header + 8), getFixed(header + 12));
        std::size_t at = offset + sizeof(TTPOLYGONHEADER);
        const std::size_t end = offset + cb;
        while (at < end) {
            if (end - at < 4)
                return false;
            Curve curve;
            curve.type = qFromLittleEndian<quint16>(bytes + at);
            const std::size_t points = qFromLittleEndian<quint16>(bytes + at + 2);
            at += 4;
            // The count is checked against the bytes left in this polygon, not in the whole
            // buffer, so a record cannot run into the next polygon.
            if (curve.type < TT_PRIM_LINE || curve.type > TT_PRIM_CSPLINE || points * sizeof(POINTFX) > end - at)
                return false;
            for (std::size_t i = 0; i < points; ++i, at += sizeof(POINTFX))
                curve.points.emplace_back(getFixed(bytes + at), getFixed(bytes + at + 4));
            polygon.curves.push_back(std::move(curve));
        }
        out.m_polygons.push_back(std::move(polygon));
        offset = end;
    }
    return true;
}
