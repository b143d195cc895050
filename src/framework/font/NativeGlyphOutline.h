#pragma once
// A glyph outline in GetGlyphOutline's native form: contours (TTPOLYGONHEADER) made of
// line, quadratic and cubic records (TTPOLYCURVE) with 16.16 fixed-point points, y up,
// origin on the baseline. Built from TrueType contours or from a path, written to and
// read from the exact byte layout.
#include "framework/font/FontRecords.h"
#include "framework/font/TrueTypeGlyphReader.h"

#include <QPointF>

#include <vector>

class QPainterPath;

class NativeGlyphOutline {
public:
    struct Curve {
        WORD type = TT_PRIM_LINE;
        std::vector<QPointF> points;
    };
    struct Polygon {
        QPointF start;
        std::vector<Curve> curves;
    };

    NativeGlyphOutline() = default;

    // From TrueType contours already in device space: runs of on-curve points become
    // line records; a run of off-curve points and the on-curve point that ends it become
    // one quadratic record (the midpoints between off-curve points stay implied). Each
    // contour starts at an on-curve point and closes back to it implicitly.
    static NativeGlyphOutline fromQuadratic(const std::vector<OutlineContour>& contours);
    // From a path (y up) of lines and cubic curves: line and cubic records.
    static NativeGlyphOutline fromPath(const QPainterPath& path);
    // Reads the byte form back; false when the bytes are not a well-formed outline.
    static bool fromBytes(const void* data, std::size_t size, NativeGlyphOutline& out);

    // The same outline with every quadratic record rewritten as cubic curves.
    NativeGlyphOutline toCubic() const;
    QPainterPath toPath() const;

    bool isEmpty() const { return m_polygons.empty(); }
    const std::vector<Polygon>& polygons() const { return m_polygons; }
    bool hasType(WORD type) const;

    // Bytes of the native form; 0 for an empty outline. Fails (returns false from
    // isWritable) when one record would exceed 65,535 points.
    DWORD byteSize() const;
    bool isWritable() const;
    void write(void* buffer) const; // exactly byteSize() bytes

private:
    std::vector<Polygon> m_polygons;
};
