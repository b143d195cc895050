/*
 * Turns thick lines into rows of pixels. addFigure breaks a figure into simple pieces, a rectangle
 * for each segment and disks or polygons for caps and joins; keep drops those that miss the window
 * and cuts the rows of the others to it. spans then asks the pieces for their extent row by row
 * and merges the results, so a pixel under several pieces comes out once. Figures add up from call
 * to call, and spans appends to its output without changing the pieces.
 */
#include "framework/dc/WideStroke.h"

#include <algorithm>
#include <cmath>

// The area is one pixel larger than the window on each side, so that a piece whose box only
// touches the window's edge still passes the test in keep.
WideStroke::WideStroke(double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, const QRect& window)
    : m_r(width / 2), m_cap(cap), m_join(join), m_window(window), m_area(QRectF(window).adjusted(-1, -1, 1, 1))
{
}

void WideStroke::addFigure(const std::vector<QPointF>& figure, bool closed)
{
    std::vector<QPointF> pts;
    for (const QPointF& p : figure)
        if (pts.empty() || pts.back() != p)
            pts.push_back(p);
    if (closed && pts.size() > 1 && pts.back() == pts.front())
        pts.pop_back();
    const size_t n = pts.size();
    if (n == 0)
        return;
    // A figure of one point shows only its cap: a disk, an upright square, or nothing for a flat
    // cap.
    if (n == 1) {
        if (m_cap == Qt::RoundCap)
            addDisk(pts[0]);
        else if (m_cap == Qt::SquareCap)
            addPolygon({pts[0] + QPointF(-m_r, -m_r), pts[0] + QPointF(m_r, -m_r), pts[0] + QPointF(m_r, m_r),
                        pts[0] + QPointF(-m_r, m_r)});
        return;
    }
    // Two points cannot close a figure: they are drawn as an open line with caps.
    closed = closed && n > 2;
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        QPointF a = pts[i], b = pts[(i + 1) % n];
        const QPointF u = unit(a, b);
        if (!closed && m_cap == Qt::SquareCap) {
            if (i == 0)
                a -= u * m_r;
            if (i + 1 == segs)
                b += u * m_r;
        }
        // The direction turned sideways, half a width long: from (0, 0) to (10, 0) at width 4 this
        // is (0, 2), so the rectangle spans y from -2 to 2. A square cap has by then stretched x
        // to -2 and 12.
        const QPointF nrm(-u.y() * m_r, u.x() * m_r);
        addPolygon({a + nrm, b + nrm, b - nrm, a - nrm});
    }
    for (size_t i = 0; i < n; ++i) {
        const bool end = !closed && (i == 0 || i + 1 == n);
        if (end) {
            if (m_cap == Qt::RoundCap)
                addDisk(pts[i]);
            continue;
        }
        const QPointF& v = pts[i];
        if (m_join == Qt::RoundJoin) {
            addDisk(v);
            continue;
        }
        const QPointF u1 = unit(pts[(i + n - 1) % n], v), u2 = unit(v, pts[(i + 1) % n]);
        // The sine of the turn. At zero the line goes straight on or doubles back, and no corner
        // piece is added.
        const double turn = u1.x() * u2.y() - u1.y() * u2.x();
        if (turn == 0)
            continue;
        // The outer side of the corner.
        const double side = turn > 0 ? -1 : 1;
        // For a turn from direction (1, 0) to (0, 1) at the point (10, 0) with m_r 2, side is -1,
        // p1 is (10, -2), p2 is (12, 0) and the tip is (12, -2).
        const QPointF n1(-u1.y() * side, u1.x() * side), n2(-u2.y() * side, u2.x() * side);
        const QPointF p1 = v + n1 * m_r, p2 = v + n2 * m_r;
        const QPointF h = n1 + n2;
        const double hl = std::hypot(h.x(), h.y());
        const QPointF tip = hl > 0 ? v + h * (2 * m_r / (hl * hl)) : v;
        // As the outline stroker draws a mitre limit of ten: an SVG mitre whose tip lies
        // more than ten half widths from the corner becomes a bevel; a plain mitre is kept
        // while its tip lies within ten widths of the outer edges' ends, and past that is
        // cut across where the outer edges, run on ten widths, end.
        const double reach = 20 * m_r;
        // The tip lies 2 * m_r / hl from the corner, so hl above 0.2 means less than ten half
        // widths.
        if (m_join == Qt::SvgMiterJoin && hl > 0.2) {
            addPolygon({v, p1, tip, p2});
        } else if (m_join == Qt::MiterJoin && hl > 0 && std::hypot(tip.x() - p1.x(), tip.y() - p1.y()) <= reach) {
            addPolygon({v, p1, tip, p2});
        } else if (m_join == Qt::MiterJoin) {
            addPolygon({v, p1, p1 + u1 * reach, p2 - u2 * reach, p2});
        } else {
            addPolygon({v, p1, p2});
        }
    }
}

void WideStroke::spans(std::vector<gdi::Span>& out) const
{
    if (m_pieces.empty())
        return;
    // Each piece's pixels on each row it crosses, then the runs of one row merged; a band of
    // rows at a time, so the runs held at once stay few whatever the pieces cover in all.
    struct Run {
        int y, x0, x1; // pixels x0 to x1, both in
    };
    constexpr int kBand = 256;
    int top = m_pieces.front().top, bottom = m_pieces.front().bottom;
    for (const Piece& piece : m_pieces) {
        top = std::min(top, piece.top);
        bottom = std::max(bottom, piece.bottom);
    }
    const int left = m_window.left(), right = m_window.right();
    std::vector<Run> runs;
    // A piece gives at most one run a row, so a band's runs exceed neither of these two numbers.
    runs.reserve(std::size_t(std::min<long long>(m_rows, (long long)m_pieces.size() * kBand)));
    out.reserve(out.size() + std::size_t(bottom - top + 1));
    // A row some piece covers from edge to edge takes no more runs.
    std::vector<char> full(kBand);
    // Counted in long long because the step past bottom could overflow an int.
    for (long long band = top; band <= bottom; band += kBand) {
        const int b0 = int(band), b1 = int(std::min<long long>(band + kBand - 1, bottom));
        runs.clear();
        std::fill(full.begin(), full.end(), 0);
        for (const Piece& piece : m_pieces) {
            const int y0 = std::max(piece.top, b0), y1 = std::min(piece.bottom, b1);
            for (int y = y0; y <= y1; ++y) {
                double x0 = 0, x1 = 0;
                if (full[size_t(y - b0)] || !piece.rowExtent(y, x0, x1))
                    continue;
                // Pixels whose sample x lies in [x0, x1].
                const double from = std::max(std::ceil(x0), double(left));
                // Samples sit at whole coordinates: 2.3 to 6.7 gives pixels 3 to 6, while 2.3 to
                // 2.6 gives none. The window's limits are applied before the casts, so a far-off
                // value cannot overflow an int.
                const double to = std::min(std::floor(x1), double(right));
                if (from > to)
                    continue;
                if (from == left && to == right)
                    full[size_t(y - b0)] = 1;
                else
                    runs.push_back(Run{y, int(from), int(to)});
            }
        }
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
        std::size_t i = 0;
        for (int y = b0; y <= b1; ++y) {
            if (full[size_t(y - b0)]) {
                out.push_back(gdi::Span{y, left, right + 1});
                // Runs stored before the row became full are passed over.
                while (i < runs.size() && runs[i].y == y)
                    ++i;
                continue;
            }
            while (i < runs.size() && runs[i].y == y) {
                const int x0 = runs[i].x0;
                int x1 = runs[i].x1;
                std::size_t j = i + 1;
                // Runs that only touch are joined as well: 3 to 6 and 7 to 9 become 3 to 9,
                // written as 3 and 10 because a span's end is exclusive.
                for (; j < runs.size() && runs[j].y == y && runs[j].x0 <= x1 + 1; ++j)
                    x1 = std::max(x1, runs[j].x1);
                out.push_back(gdi::Span{y, x0, x1 + 1});
                i = j;
            }
        }
    }
}

bool WideStroke::Piece::rowExtent(double y, double& x0, double& x1) const
{
    if (disk) {
        const double dy = y - centre.y(), d2 = r * r - dy * dy;
        if (d2 < 0)
            return false;
        const double dx = std::sqrt(d2);
        x0 = centre.x() - dx;
        x1 = centre.x() + dx;
        return true;
    }
    // The smallest and largest crossing make one interval, which is right only for convex
    // polygons.
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const QPointF& a = pts[size_t(i)];
        const QPointF& b = pts[size_t((i + 1) % count)];
        // Skips an edge that does not reach the row. One that arrives from smaller y and ends on
        // the row is left to the next edge, which starts there. A flat edge gets past only when it
        // lies on the row, and then both its ends count.
        if ((a.y() > y) == (b.y() > y) && a.y() != y)
            continue;
        const double x = a.y() == b.y() ? std::min(a.x(), b.x())
                                        : a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        const double xr = a.y() == b.y() ? std::max(a.x(), b.x()) : x;
        if (!found) {
            x0 = x;
            x1 = xr;
            found = true;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, xr);
        }
    }
    return found;
}

QPointF WideStroke::unit(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
    return len > 0 ? QPointF(dx / len, dy / len) : QPointF(1, 0);
}

void WideStroke::keep(Piece piece, const QRectF& box)
{
    if (!box.intersects(m_area) || !std::isfinite(box.left()) || !std::isfinite(box.right()) ||
        !std::isfinite(box.top()) || !std::isfinite(box.bottom()))
        return;
    // Cut to the window while still doubles, so the casts to int stay in range. A box from 2.3 to
    // 5.6 takes rows 2 to 6, and rowExtent turns down the rows the piece misses.
    const double top = std::max(std::floor(box.top()), double(m_window.top()));
    const double bottom = std::min(std::ceil(box.bottom()), double(m_window.bottom()));
    if (top > bottom)
        return;
    piece.top = int(top);
    piece.bottom = int(bottom);
    m_rows += piece.bottom - piece.top + 1;
    m_pieces.push_back(piece);
}

void WideStroke::addDisk(const QPointF& c)
{
    Piece piece;
    piece.disk = true;
    piece.centre = c;
    piece.r = m_r;
    keep(piece, QRectF(c.x() - m_r, c.y() - m_r, 2 * m_r, 2 * m_r));
}

void WideStroke::addPolygon(std::initializer_list<QPointF> pts)
{
    Piece piece;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const QPointF& p : pts) {
        if (piece.count == 0) {
            x0 = x1 = p.x();
            y0 = y1 = p.y();
        }
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
        // The points must follow the outline in order, as rowExtent joins each to the next.
        piece.pts[size_t(piece.count++)] = p;
    }
    keep(piece, QRectF(QPointF(x0, y0), QPointF(x1, y1)));
}
