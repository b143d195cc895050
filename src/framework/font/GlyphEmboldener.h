#pragma once
// Makes a glyph outline bolder by moving every edge outward by a fixed distance, for
// faces that have no bold style. Each point of a contour (on-curve points and control
// points alike) moves along the bisector of its two edges' outward normals, so lines
// stay lines and curves stay curves of the same kind. Which side is outside follows
// from the orientation of the glyph as a whole (the sign of its total area), so it works
// for TrueType outlines (outer contours clockwise, y up) and for the opposite convention.
// Where moved contours overlap the result is meant for the winding fill rule.
#include "framework/font/TrueTypeGlyphReader.h"

#include <vector>

class QPainterPath;

class GlyphEmboldener {
public:
    // Contours in any units; `offset` in the same units.
    static void embolden(std::vector<OutlineContour>& contours, double offset);
    // A path of closed subpaths (lines and cubic curves); the element kinds are kept.
    static QPainterPath embolden(const QPainterPath& path, double offset);

    // A corner is moved at most this many offsets, so a sharp spike does not shoot out.
    static constexpr double kMiterLimit = 4.0;
};
