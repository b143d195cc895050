// EmfPlayer: lines, shapes and regions.
#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordParts.h"
#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CDC.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The angle in degrees, counter-clockwise as seen, of a point of an ellipse's box.
double ellipseAngle(const QRectF& box, double x, double y)
{
    const QPointF c = box.center();
    // Dividing by the radii turns the ellipse into a unit circle, so the result is the angle arcTo
    // expects, not the one seen on a stretched box: in a box 200 wide and 100 high at the origin,
    // the point (200, 0) gives atan2(1, 1), 45 degrees. The floor of 1e-9 keeps an empty box from
    // dividing by zero.
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(y - c.y()) / ry, (x - c.x()) / rx) * 180 / M_PI;
}

} // namespace

// ---- lines and shapes ---------------------------------------------------------------------------

void EmfPlayer::playPoly(const EmfRecordReader& r, DWORD type)
{
    // The 16-bit kinds drawn here, 85 to 89, lie above the 32-bit ones, 2 to 6, so one comparison
    // tells the point size.
    const bool small = type >= emf::EMR_POLYBEZIER16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 4))
        return;
    const DWORD count = r.Dword(24);
    // Checked before the vector is sized, so a count the record cannot hold allocates nothing, and
    // no read below can miss and fall back to 0.
    if (!r.Fits(28, count, item))
        return;
    std::vector<POINT> pts(count);
    for (DWORD i = 0; i < count; ++i) {
        double x, y;
        if (small) {
            SHORT sx = 0, sy = 0;
            r.Get(28 + 4 * std::size_t(i), sx);
            r.Get(30 + 4 * std::size_t(i), sy);
            x = sx;
            y = sy;
        } else {
            x = r.Long(28 + 8 * std::size_t(i));
            y = r.Long(32 + 8 * std::size_t(i));
        }
        pts[i] = mapPoint(x, y);
    }
    const int n = int(count);
    // Both families keep the same order, so a shift folds one onto the other: EMR_POLYLINE16 gives
    // 87 - 85 + 2 = 4, EMR_POLYLINE. Only the polygon has an inside, so only it realizes the
    // brush.
    switch (small ? type - emf::EMR_POLYBEZIER16 + emf::EMR_POLYBEZIER : type) {
    case emf::EMR_POLYBEZIER: realizePen(); m_dc->PolyBezier(pts.data(), n); break;
    case emf::EMR_POLYGON:
        realizePen();
        realizeBrush();
        m_dc->Polygon(pts.data(), n);
        break;
    case emf::EMR_POLYLINE: realizePen(); m_dc->Polyline(pts.data(), n); break;
    case emf::EMR_POLYBEZIERTO: realizePen(); m_dc->PolyBezierTo(pts.data(), n); break;
    case emf::EMR_POLYLINETO: realizePen(); m_dc->PolylineTo(pts.data(), n); break;
    default: break;
    }
}

void EmfPlayer::playPolyPoly(const EmfRecordReader& r, DWORD type)
{
    const bool small = type == emf::EMR_POLYPOLYLINE16 || type == emf::EMR_POLYPOLYGON16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 8))
        return;
    const DWORD polys = r.Dword(24);
    const DWORD total = r.Dword(28);
    if (!r.Fits(32, polys, 4))
        return;
    // The points follow the table of counts: with 3 figures they start at 32 + 12 = 44.
    const std::size_t ptsAt = 32 + 4 * std::size_t(polys);
    if (!r.Fits(ptsAt, total, item))
        return;
    // The counts are kept twice because PolyPolygon is given INTs and PolyPolyline DWORDs.
    std::vector<INT> counts(polys);
    std::vector<DWORD> dcounts(polys);
    // Summed in 64 bits so that large counts cannot wrap into a match: 4294967295 and 5 would add
    // up to 4 in 32 bits.
    unsigned long long sum = 0;
    for (DWORD i = 0; i < polys; ++i) {
        dcounts[i] = r.Dword(32 + 4 * std::size_t(i));
        counts[i] = INT(dcounts[i]);
        sum += dcounts[i];
    }
    // The drawing calls walk the points by the counts alone, so the counts must add up to exactly
    // the points read.
    if (sum != total || polys > DWORD(INT32_MAX))
        return;
    std::vector<POINT> pts(total);
    for (DWORD i = 0; i < total; ++i) {
        if (small) {
            SHORT sx = 0, sy = 0;
            r.Get(ptsAt + 4 * std::size_t(i), sx);
            r.Get(ptsAt + 2 + 4 * std::size_t(i), sy);
            pts[i] = mapPoint(sx, sy);
        } else {
            pts[i] = mapPoint(r.Long(ptsAt + 8 * std::size_t(i)), r.Long(ptsAt + 4 + 8 * std::size_t(i)));
        }
    }
    realizePen();
    if (type == emf::EMR_POLYPOLYGON || type == emf::EMR_POLYPOLYGON16) {
        realizeBrush();
        m_dc->PolyPolygon(pts.data(), counts.data(), int(polys));
    } else {
        m_dc->PolyPolyline(pts.data(), dcounts.data(), int(polys));
    }
}

// Draws a path given in the record's coordinates for shapes the DC cannot take as a plain box. The
// path is mapped first and flattened to polygons afterwards, so the curves are split at their
// drawn size. The brush is realized here when the shape is closed; the pen must already be
// realized by the caller.
void EmfPlayer::drawOutline(const QPainterPath& path, bool closed, bool continueFigure)
{
    const QList<QPolygonF> polys = m_T.map(path).toSubpathPolygons();
    std::vector<POINT> all;
    std::vector<INT> counts;
    for (const QPolygonF& poly : polys) {
        // A skipped polygon adds neither points nor a count, which keeps the two lists in step.
        if (poly.size() < 2)
            continue;
        for (const QPointF& p : poly)
            all.push_back(POINT{emf::clampRound(p.x()), emf::clampRound(p.y())});
        counts.push_back(INT(poly.size()));
    }
    if (counts.empty())
        return;
    if (closed) {
        realizeBrush();
        m_dc->PolyPolygon(all.data(), counts.data(), int(counts.size()));
    } else if (continueFigure) {
        // PolylineTo first joins the current position to the outline's first point, as arc-to and
        // angle-arc need. Both open forms draw the first subpath only; the arcs passed in have
        // just one.
        m_dc->PolylineTo(all.data(), counts[0]);
    } else {
        m_dc->Polyline(all.data(), counts[0]);
    }
}

void EmfPlayer::playBox(const EmfRecordReader& r, DWORD type)
{
    if (!r.Fits(8, 1, 16))
        return;
    const RECTL box = emf::readRect(r, 8);
    realizePen();
    // Arc and arc-to are open lines and need only the pen; the other kinds are filled.
    if (type != emf::EMR_ARC && type != emf::EMR_ARCTO)
        realizeBrush();
    if (type == emf::EMR_RECTANGLE || type == emf::EMR_ELLIPSE) {
        // With an axis-aligned mapping two mapped corners still describe the whole shape, so the
        // DC draws it directly. Otherwise the shape is built unmapped and drawOutline maps it.
        if (axisAligned()) {
            const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
            if (type == emf::EMR_RECTANGLE)
                m_dc->Rectangle(a.x, a.y, b.x, b.y);
            else
                m_dc->Ellipse(a.x, a.y, b.x, b.y);
            return;
        }
        QPainterPath path;
        if (type == emf::EMR_RECTANGLE)
            path.addRect(emf::rectOf(box));
        else
            path.addEllipse(emf::rectOf(box));
        drawOutline(path, true, false);
        return;
    }
    if (type == emf::EMR_ROUNDRECT) {
        if (!r.Fits(24, 1, 8))
            return;
        const LONG cw = r.Long(24), ch = r.Long(28);
        if (axisAligned()) {
            const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
            // The corner size is a length, so it takes the scale without the offset, and a
            // mirrored axis must not make it negative: a width of 20 with m11 at -1.5 gives 30.
            m_dc->RoundRect(a.x, a.y, b.x, b.y, emf::clampRound(std::abs(cw * m_T.m11())),
                            emf::clampRound(std::abs(ch * m_T.m22())));
            return;
        }
        QPainterPath path;
        // The record holds the full width and height of the corner ellipse while Qt takes radii,
        // hence the halves.
        path.addRoundedRect(emf::rectOf(box), std::abs(cw) / 2.0, std::abs(ch) / 2.0);
        drawOutline(path, true, false);
        return;
    }
    // Arc, chord, pie and arc-to: a box and two radial points.
    if (!r.Fits(24, 1, 16))
        return;
    const LONG xs = r.Long(24), ys = r.Long(28), xe = r.Long(32), ye = r.Long(36);
    if (axisAligned()) {
        const POINT a = mapPoint(box.left, box.top), b = mapPoint(box.right, box.bottom);
        const POINT s = mapPoint(xs, ys), e = mapPoint(xe, ye);
        switch (type) {
        case emf::EMR_ARC: m_dc->Arc(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_ARCTO: m_dc->ArcTo(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_CHORD: m_dc->Chord(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        case emf::EMR_PIE: m_dc->Pie(a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y); break;
        default: break;
        }
        return;
    }
    const QRectF rect = emf::rectOf(box);
    const double a0 = ellipseAngle(rect, xs, ys), a1 = ellipseAngle(rect, xe, ye);
    double sweep = a1 - a0;
    // The angles come from atan2, so their difference lies within a turn either way and its sign
    // need not match the DC's arc direction. From 170 to -170 degrees it is -340: clockwise keeps
    // that, counter-clockwise adds 360 and sweeps 20. Equal angles give a full turn, not an empty
    // arc.
    if (m_dc->GetArcDirection() == AD_CLOCKWISE) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    // arcTo draws a line from the path's position to the arc's start. For a pie that line is the
    // first radius and closing adds the second; the others move to the arc's start first, so no
    // stray line appears.
    if (type == emf::EMR_PIE)
        path.moveTo(rect.center());
    else
        path.arcMoveTo(rect, a0);
    path.arcTo(rect, a0, sweep);
    if (type == emf::EMR_PIE || type == emf::EMR_CHORD) {
        path.closeSubpath();
        drawOutline(path, true, false);
    } else {
        drawOutline(path, false, type == emf::EMR_ARCTO);
    }
}

void EmfPlayer::playAngleArc(const EmfRecordReader& r)
{
    if (!r.Fits(8, 1, 20))
        return;
    const double cx = r.Long(8), cy = r.Long(12), radius = r.Dword(16);
    const double start = r.Float(20), sweep = r.Float(24);
    // NaN and infinity would spread into every point of the path, so such a record draws nothing,
    // nor does one whose radius exceeds the coordinate limit.
    if (!std::isfinite(start) || !std::isfinite(sweep) || radius > emf::kMaxCoord)
        return;
    const QRectF rect(cx - radius, cy - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(rect, start);
    // The sweep is held to ten turns either way.
    path.arcTo(rect, start, std::clamp(double(sweep), -3600.0, 3600.0));
    realizePen();
    drawOutline(path, false, true);
}

void EmfPlayer::playPolyDraw(const EmfRecordReader& r, DWORD type)
{
    const bool small = type == emf::EMR_POLYDRAW16;
    const std::size_t item = small ? 4 : 8;
    if (!r.Fits(24, 1, 4))
        return;
    const DWORD count = r.Dword(24);
    // One kind byte per point follows the points: three 16-bit points end at 28 + 12 = 40, where
    // the kinds start. Both arrays must fit, since the kinds are then read through a bare pointer.
    if (!r.Fits(28, count, item) || !r.Fits(28 + item * count, count, 1))
        return;
    const BYTE* kinds = r.Data() + 28 + item * count;
    // A record whose kinds do not make whole figures (a curve without its three points, an
    // unknown kind) draws nothing, as the drawing call refuses it whole.
    for (DWORD i = 0; i < count; ++i) {
        const BYTE k = kinds[i] & ~emf::PT_CLOSEFIGURE;
        if (k == emf::PT_BEZIERTO) {
            if (i + 2 >= count || (kinds[i + 1] & ~emf::PT_CLOSEFIGURE) != emf::PT_BEZIERTO ||
                (kinds[i + 2] & ~emf::PT_CLOSEFIGURE) != emf::PT_BEZIERTO)
                return;
            i += 2;
        } else if (k != emf::PT_LINETO && kinds[i] != emf::PT_MOVETO) {
            return;
        }
    }
    auto point = [&](DWORD i) {
        if (small) {
            SHORT x = 0, y = 0;
            r.Get(28 + 4 * std::size_t(i), x);
            r.Get(30 + 4 * std::size_t(i), y);
            return mapPoint(x, y);
        }
        return mapPoint(r.Long(28 + 8 * std::size_t(i)), r.Long(32 + 8 * std::size_t(i)));
    };
    realizePen();
    // The figure starts where the current position is, until a move starts another.
    const CPoint cur = m_dc->GetCurrentPosition();
    POINT start{cur.x, cur.y};
    for (DWORD i = 0; i < count; ++i) {
        const BYTE k = kinds[i] & ~emf::PT_CLOSEFIGURE;
        if (kinds[i] == emf::PT_MOVETO) {
            start = point(i);
            m_dc->MoveTo(start.x, start.y);
            continue;
        }
        if (k == emf::PT_LINETO) {
            const POINT p = point(i);
            m_dc->LineTo(p.x, p.y);
        } else {
            const POINT pts[3] = {point(i), point(i + 1), point(i + 2)};
            m_dc->PolyBezierTo(pts, 3);
            // Steps to the curve's last point, so the close test below reads that point's flag; a
            // flag on either control point has no effect.
            i += 2;
        }
        if (kinds[i] & emf::PT_CLOSEFIGURE) {
            // Closed with a line back to the figure's start; inside a path the figure is
            // marked closed as well.
            m_dc->LineTo(start.x, start.y);
            // The start is kept after closing: the pen is back there, so further lines without a
            // move begin at the same point.
            m_dc->CloseFigure();
        }
    }
}
