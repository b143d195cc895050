#pragma once
// The dashes of a geometric pen, as the outline stroker makes them: the pattern starts afresh at
// each figure's start, a dash runs on round the figure's corners, and each dash is an open figure
// of its own. Only what lies inside a keep rectangle is made: the parts of the figure outside it
// are passed over by arithmetic (whole periods at once), so the dashes' phase is kept while the
// work follows what is kept. A dash is cut where the figure leaves the rectangle.
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <vector>

class PenDasher {
public:
    // runs: the on and off lengths in device pixels, on first, an even count adding up to more
    // than nothing.
    PenDasher(std::vector<double> runs, const QRectF& keep);

    // Appends the dashes of one figure to out. False once more than maxDashes dashes in all
    // would be in out (out then holds an unfinished part).
    bool addFigure(const std::vector<QPointF>& figure, bool closed, std::size_t maxDashes,
                   std::vector<std::vector<QPointF>>& out);

    // Liang-Barsky: the part [t0, t1] of the segment a-b inside r; false when none of it is.
    static bool insideRange(const QRectF& r, const QPointF& a, const QPointF& b, double& t0, double& t1);

private:
    // Passes over the figure's current segment up to `to` (its own length units from its start).
    void skipTo(double to);
    void moveTo(const QPointF& p);
    void lineTo(const QPointF& p);

    std::vector<double> m_runs;
    double m_period = 0;
    QRectF m_keep;

    // The walk's state: the current run, how much of it lies behind `pos` (the length walked
    // along the figure), where the current segment starts along the figure.
    std::size_t m_run = 0;
    double m_runOffset = 0;
    double m_pos = 0;
    double m_segStart = 0;
    std::vector<std::vector<QPointF>>* m_out = nullptr;
    std::size_t m_count = 0;
};
