#pragma once
// The outline polygons of one word-art title, in outline units: one record per glyph (one
// polygon-set record of the warp metafile), each record a list of polygons given by their vertex
// counts and their points one after another.
//
// The set grows with the title: it has no fixed number of records, so a title with many glyphs
// keeps every glyph and nothing is ever written past the end of an array.
#include "framework/core/WinStructs.h"
#include "framework/core/WinTypes.h"

#include <vector>

class CDC;

// The polygons of one glyph.
struct TitlePolygonRecord {
    std::vector<INT> vertexCounts; // one per polygon
    std::vector<POINT> points;     // every polygon's points, in order

    int PolygonCount() const { return int(vertexCounts.size()); }
    int PointCount() const { return int(points.size()); }
};

struct TitlePolygonSet {
    std::vector<TitlePolygonRecord> records;

    int RecordCount() const { return int(records.size()); }

    // Where NextPolygon stands in this set: the walk is kept per set, so two sets (or two
    // threads each with its own set) can be walked at the same time.
    int walkRecord = 0;
    int walkPolygon = 0;
    int walkPoint = 0;
};

// Appends one record of nPolygons polygons: lpCounts holds their vertex counts, lpPoints the
// nPoints points. FALSE (and the set unchanged) when a count is negative or the counts do not
// add up to nPoints.
BOOL AddPolygonRecord(TitlePolygonSet* pSet, const INT* lpCounts, int nPolygons, const POINT* lpPoints, int nPoints);

// A deep copy (new; the caller deletes it); null for null.
TitlePolygonSet* CopyPolygonSet(const TitlePolygonSet* pSet);

// Frees every record of the set; the set itself stays for the caller to delete. Null is allowed.
void FreePolygonSet(TitlePolygonSet* pSet);

// Walks all polygons of all records in order. bNext FALSE restarts at the first polygon, TRUE
// moves to the next one. Returns the polygon's points (pnVertices receives its vertex count),
// or null after the last polygon or for an empty set. The pointer is valid until the set changes.
POINT* NextPolygon(TitlePolygonSet* pSet, BOOL bNext, int* pnVertices);

// Paints every record as one PolyPolygon with the DC's current pen and brush. FALSE when there
// is nothing to paint or a record could not be drawn.
BOOL PaintPolygonSet(CDC* pDC, const TitlePolygonSet* pSet);
