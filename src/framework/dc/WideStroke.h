#pragma once
// The stroke of a wide pen as the union of the convex pieces it is made of: a body for each
// segment, a disk at each round end or corner, a bevel or mitre at each sharp corner, the square
// caps' extensions. Only pieces that reach the window are kept, and each piece covers just the
// window rows it crosses, so the cost follows the number of pieces and the rows they touch, never
// the pen's width nor the window's height (an outline of a pen thousands of pixels wide along a
// long figure would be huge to build and to fill). Samples lie on whole coordinates, as the
// polygon filler's do.
#include "framework/dc/GdiRaster.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <Qt>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

class WideStroke {
public:
    WideStroke(double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, const QRect& window);

    // One figure of the stroke (an open one takes the pen's ends, a closed one joins all round).
    void addFigure(const std::vector<QPointF>& figure, bool closed);
    // The covered pixels of the window, sorted by row, then x, merged and disjoint.
    void spans(std::vector<gdi::Span>& out) const;
    // The window rows the kept pieces cross, added up: what spans() costs.
    long long rowCount() const { return m_rows; }

private:
    struct Piece {
        bool disk = false;
        QPointF centre;
        double r = 0;
        std::array<QPointF, 5> pts{};
        int count = 0;
        int top = 0, bottom = 0; // the window rows the piece may cover

        bool rowExtent(double y, double& x0, double& x1) const;
    };

    static QPointF unit(const QPointF& a, const QPointF& b);
    void keep(Piece piece, const QRectF& box);
    void addDisk(const QPointF& c);
    void addPolygon(std::initializer_list<QPointF> pts);

    double m_r;
    Qt::PenCapStyle m_cap;
    Qt::PenJoinStyle m_join;
    QRect m_window;
    QRectF m_area;
    std::vector<Piece> m_pieces;
    long long m_rows = 0;
};
