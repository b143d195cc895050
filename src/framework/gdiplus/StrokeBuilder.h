#pragma once
// Widens polylines into the area a pen covers: outlines of the bands along the
// lines (joins included) and convex, positively turning caps and dash ends, so
// that filling them all with the winding rule gives their union in one pass (no
// seams, no double blending).
#include "framework/gdiplus/GdiplusTypes.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace Gdiplus::detail {

struct StrokeStyle {
    double width = 1;
    LineCap startCap = LineCapFlat;
    LineCap endCap = LineCapFlat;
    DashCap dashCap = DashCapFlat;
    LineJoin join = LineJoinMiter;
    double miterLimit = 10;
    std::vector<double> dashes; // run lengths in pen widths, on first; empty for a solid line
    double dashOffset = 0;      // in pen widths
};

class StrokeBuilder {
public:
    // toDevice tells how long the stroke's units are on the device (for round
    // parts and dash density); deviceCull, when not empty, is the device area
    // outside which nothing needs to be built.
    StrokeBuilder(const StrokeStyle& style, const QTransform& toDevice, const QRectF& deviceCull);

    void AddFigure(const std::vector<QPointF>& points, bool closed);

    const std::vector<QPolygonF>& Pieces() const { return m_pieces; }
    QPainterPath ToPath(const QTransform& t) const;
    // True when some piece covers p (in the stroke's units).
    bool Contains(const QPointF& p) const;

private:
    enum class EndKind { Flat, Start, End, Dash };

    // What a bend adds: a wedge on its outer side (side +1 the normal's side, -1 the other),
    // given by its rim from the incoming band's corner to the outgoing one's, the centre being
    // the bend's point; or, where the line turns back, a shape of its own. bend is false where
    // the two bands meet (nearly) straight.
    struct Join {
        bool bend = false;
        int side = 0;
        QPolygonF rim;
        QPolygonF own;
    };

    void EmitPolyline(const std::vector<QPointF>& pts, EndKind startKind, EndKind endKind);
    void EmitRing(const std::vector<QPointF>& pts);
    void EmitBand(const std::vector<QPointF>& pts, bool closed, EndKind startKind, EndKind endKind);
    Join MakeJoin(const QPointF& p, const QPointF& dirIn, const QPointF& dirOut) const;
    void AddCap(const QPointF& e, const QPointF& dir, EndKind kind);
    void AddLineCap(const QPointF& e, const QPointF& dir, LineCap cap);
    void AddArc(QPolygonF& poly, const QPointF& c, double r, double a0, double sweep) const;
    void AddPiece(QPolygonF poly);
    // A whole side's outline, kept the way it turns (a ring's inner side turns against the outer).
    void AddOutline(QPolygonF poly);
    int CircleSegments(double radius) const;

    void AddSolid(const std::vector<QPointF>& pts, bool closed);
    void AddDashed(const std::vector<QPointF>& pts, bool closed);
    // Visible parameter range of the segment a-b, false when none.
    bool VisibleRange(const QPointF& a, const QPointF& b, double& t0, double& t1) const;

    StrokeStyle m_style;
    QTransform m_toDevice;
    QRectF m_cull;
    bool m_hasCull = false;
    double m_half = 0.5;
    double m_deviceScale = 1;
    int m_halfSegments = 8; // CircleSegments(m_half): every join and round cap uses it
    std::vector<QPolygonF> m_pieces;
};

} // namespace Gdiplus::detail
