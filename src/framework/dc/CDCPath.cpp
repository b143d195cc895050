// CDC: paths (begin, end, fill, stroke, widen, clip) and LineDDA.
#include "framework/dc/CDC.h"

#include "framework/dc/CRgn.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/RealPen.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRegion>

#include <vector>

namespace {
// Rows a path or region may cover when it is not bound to a surface.
constexpr int kRowLimit = 1 << 18;
} // namespace

// ---- paths ---------------------------------------------------------------------------------------------------------------

BOOL CDC::BeginPath()
{
    // pathState is 0 without a path, 1 while recording and 2 once finished. A new BeginPath drops
    // whatever was recorded or finished before.
    m_s.pathState = 1;
    m_s.path.clear();
    m_s.pathNewFigure = true;
    return TRUE;
}

BOOL CDC::EndPath()
{
    // Only an open recording can be finished; the figures stay stored for the calls that require
    // state 2.
    if (m_s.pathState != 1)
        return FALSE;
    m_s.pathState = 2;
    return TRUE;
}

BOOL CDC::AbortPath()
{
    m_s.pathState = 0;
    m_s.path.clear();
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    if (m_s.pathState != 1)
        return FALSE;
    // Closing sets a flag and adds no point. The next segment then starts a figure of its own,
    // even if it begins where this one ended.
    if (!m_s.path.empty() && !m_s.path.back().closed)
        m_s.path.back().closed = true;
    m_s.pathNewFigure = true;
    return TRUE;
}

BOOL CDC::FillPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    // The figures are moved out first because AbortPath clears the path. The path is used up by
    // this call, whatever gets painted.
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    renderFigures(figs, true, false);
    return TRUE;
}

BOOL CDC::StrokePath()
{
    if (m_s.pathState != 2)
        return FALSE;
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    // The two flags ask for filling and outlining, in that order.
    renderFigures(figs, false, true);
    return TRUE;
}

BOOL CDC::StrokeAndFillPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    renderFigures(figs, true, true);
    return TRUE;
}

BOOL CDC::FlattenPath()
{
    // Curves enter the path already flattened.
    return m_s.pathState == 2 ? TRUE : FALSE;
}

BOOL CDC::WidenPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    RealPen pen;
    // Cosmetic pens are refused, and the finished path is left as it was.
    if (!realizePen(pen) || pen.cosmetic)
        return FALSE;
    QPainterPath path;
    for (const PathFigure& f : m_s.path) {
        // Empty figures are skipped because the first point is read next.
        if (f.pts.empty())
            continue;
        path.moveTo(f.pts[0]);
        for (size_t i = 1; i < f.pts.size(); ++i)
            path.lineTo(f.pts[i]);
        if (f.closed)
            path.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(pen.width);
    stroker.setCapStyle(pen.cap);
    stroker.setJoinStyle(pen.join);
    stroker.setMiterLimit(10.0);
    // Qt reads dash lengths as multiples of the stroke width, not as pixels.
    if (!pen.dashes.isEmpty())
        stroker.setDashPattern(pen.dashes);
    // The outline is a union of pieces that only makes sense filled by winding.
    const QPainterPath outline = stroker.createStroke(path).simplified();
    // The outline replaces the path while pathState stays 2, so the widened path can next be
    // filled, stroked or made a region. Its curves come back as polygon points.
    m_s.path.clear();
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        PathFigure f;
        f.pts.assign(poly.begin(), poly.end());
        f.closed = true;
        m_s.path.push_back(std::move(f));
    }
    return TRUE;
}

BOOL CDC::PathToRegion(QRegion& region)
{
    if (m_s.pathState != 2)
        return FALSE;
    std::vector<std::vector<QPointF>> contours;
    for (const PathFigure& f : m_s.path)
        contours.push_back(f.pts);
    // The points had to be copied before this, as AbortPath empties the path.
    AbortPath();
    std::vector<gdi::Span> spans;
    // No surface limits the region, so kRowLimit bounds the rows to 262144 either side of zero.
    gdi::scanPolygons(contours, m_s.polyFillMode == WINDING, -kRowLimit, kRowLimit, spans);
    region = gdi::regionFromSpans(spans);
    return TRUE;
}

BOOL CDC::SelectClipPath(int nMode)
{
    // The mode is checked before PathToRegion uses up the path, so a bad mode leaves it usable.
    if (m_s.pathState != 2 || nMode < RGN_AND || nMode > RGN_COPY)
        return FALSE;
    QRegion r;
    PathToRegion(r);
    CRgn rgn;
    rgn.CreateFromRegion(r);
    return SelectClipRgn(&rgn, nMode) != RGN_ERROR ? TRUE : FALSE;
}

// ---- LineDDA ------------------------------------------------------------------------------------------------------------

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPARAM lpData)
{
    if (!lpLineFunc)
        return FALSE;
    // The callback is run once for each point that stepLine visits, and its lpData is passed
    // through unchanged.
    gdi::stepLine(x1, y1, x2, y2, [&](int x, int y) { lpLineFunc(x, y, lpData); });
    return TRUE;
}
