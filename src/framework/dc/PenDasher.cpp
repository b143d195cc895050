/*
 * Cuts a polyline into dashes by walking its segments and the on/off run list side by side.
 * addFigure finds the part of a segment inside the keep rectangle with insideRange, passes over
 * the rest with skipTo and builds dashes through moveTo and lineTo. Position and run start afresh
 * with each figure, while the dash count goes on, so the limit covers all figures given to one
 * object. Even entries of the run list are drawn, odd ones are gaps.
 */
#include "framework/dc/PenDasher.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <utility>

bool PenDasher::insideRange(const QRectF& r, const QPointF& a, const QPointF& b, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // p is the segment's movement towards an edge and q the room left before it: a negative p
    // comes in there and raises t0, a positive p goes out and lowers t1. With x from -5 to 15 and
    // edges at 0 and 10, -5 / -20 gives t0 = 0.25 and 15 / 20 gives t1 = 0.75.
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return edge(-dx, a.x() - r.left()) && edge(dx, r.right() - a.x()) && edge(-dy, a.y() - r.top()) &&
           edge(dy, r.bottom() - a.y()) && t0 <= t1;
}

PenDasher::PenDasher(std::vector<double> runs, const QRectF& keep) : m_runs(std::move(runs)), m_keep(keep)
{
    if (m_runs.size() % 2)
        m_runs.pop_back();
    for (double& r : m_runs) {
        // A bad length becomes zero rather than being removed, which would swap the drawn runs and
        // gaps after it.
        if (!(r > 0) || !std::isfinite(r))
            r = 0;
        m_period += r;
    }
}

bool PenDasher::addFigure(const std::vector<QPointF>& figure, bool closed, std::size_t maxDashes,
                          std::vector<std::vector<QPointF>>& out)
{
    if (!(m_period > 0) || !std::isfinite(m_period))
        return true;
    // The points as a path keeps them: no repeats, none off the number line, a closed figure
    // coming back to its start.
    std::vector<QPointF> pts;
    pts.reserve(figure.size() + 1);
    for (const QPointF& p : figure)
        if (std::isfinite(p.x()) && std::isfinite(p.y()) && (pts.empty() || pts.back() != p))
            pts.push_back(p);
    if (closed && pts.size() > 1 && pts.back() != pts.front())
        pts.push_back(pts.front());
    if (pts.size() < 2)
        return true;

    m_out = &out;
    m_run = 0;
    m_runOffset = 0;
    m_pos = 0;
    while (m_runOffset >= m_runs[m_run])
        m_run = (m_run + 1) % m_runs.size(); // runs of no length at the start
    double estart = 0;
    QPointF movePos = pts[0];
    bool hasMoveTo = false;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const QLineF cline(pts[i - 1], pts[i]);
        const double elen = cline.length();
        const double estop = estart + elen;
        m_segStart = estart;
        double t0 = 0, t1 = 1;
        const bool inside = m_keep.contains(pts[i - 1]) && m_keep.contains(pts[i]);
        if (!inside && !insideRange(m_keep, pts[i - 1], pts[i], t0, t1)) {
            skipTo(elen);
            hasMoveTo = false;
            movePos = pts[i];
            estart = estop;
            continue;
        }
        const double a = t0 * elen, b = inside || t1 >= 1 ? elen : t1 * elen;
        if (a > 0) {
            skipTo(a);
            hasMoveTo = false;
            movePos = cline.pointAt(t0);
        }
        const double end = b == elen ? estop : estart + b;
        bool done = m_pos >= end;
        while (!done) {
            QPointF p2;
            const bool hasOffset = m_runOffset > 0;
            const bool on = (m_run & 1) == 0;
            // Where the current run ends, measured from the segment's start. With runs 3 and 2 and
            // a segment of 7, the ends are 3, 5 and 8; the last is past 7, so 3 - (8 - 7) = 2 of
            // that run is used and 1 goes on round the corner.
            const double dpos = m_pos + m_runs[m_run] - m_runOffset - estart;
            if (dpos > b) {
                // The run goes on past the kept part of the segment.
                m_runOffset = m_runs[m_run] - (dpos - b);
                m_pos = end;
                done = true;
                p2 = b == elen ? cline.p2() : cline.pointAt(b / elen);
            } else {
                p2 = cline.pointAt(dpos / elen);
                m_pos = dpos + estart;
                done = m_pos >= end;
                if (++m_run >= m_runs.size())
                    m_run = 0;
                m_runOffset = 0;
            }
            if (on) {
                // A run carried over from the previous segment goes on in the same dash.
                if (!hasOffset || !hasMoveTo) {
                    // A run that began outside the kept part also opens a dash here, at the point
                    // where the segment comes in.
                    if (++m_count > maxDashes)
                        return false;
                    moveTo(movePos);
                    hasMoveTo = true;
                }
                lineTo(p2);
            }
            movePos = p2;
        }
        if (b < elen) {
            skipTo(elen);
            hasMoveTo = false;
            movePos = pts[i];
        }
        estart = estop;
    }
    if (!out.empty() && out.back().size() < 2)
        out.pop_back();
    return true;
}

void PenDasher::skipTo(double to)
{
    double len = to - (m_pos - m_segStart);
    if (std::isfinite(len) && len > 0) {
        len = std::max(0.0, len - std::floor(len / m_period) * m_period); // whole periods change nothing
        // Less than a period is left, so the loop ends. From the pattern's start with runs 3 and
        // 2, a skip of 23 leaves 3, which uses up the first run and stops at the start of the gap.
        for (;;) {
            const double left = m_runs[m_run] - m_runOffset;
            if (left > len) {
                m_runOffset += len;
                break;
            }
            len -= left;
            if (++m_run >= m_runs.size())
                m_run = 0;
            m_runOffset = 0;
        }
    }
    m_pos = m_segStart + to;
}

void PenDasher::moveTo(const QPointF& p)
{
    // A dash that never got a second point shows nothing: its place is taken.
    if (!m_out->empty() && m_out->back().size() < 2)
        m_out->back().clear();
    else
        m_out->emplace_back();
    m_out->back().push_back(p);
}

void PenDasher::lineTo(const QPointF& p)
{
    // A repeated point is left out, so a dash of no length keeps one point and gives up its place
    // in moveTo or at the figure's end.
    if (m_out->back().back() != p)
        m_out->back().push_back(p);
}
