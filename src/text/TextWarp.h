#pragma once
// Text warp: turns a string in a font into glyph outline polygons and bends every point of them
// by one of 21 shapes. The result is a memory metafile holding only PolyPolygon records, one
// per glyph that has an outline (or one for the rectangle of an empty title), with the points
// already bent; the title object collects those records into its TitlePolygonSet.
//
// Geometry is in outline units: device pixels of a display context, y pointing down, 0 at the
// top of the text. Points are 16-bit while they sit in the metafile.
//
// Everything a warp needs while it runs (the outline size, the smallest x, the current
// character's offset, the counts and the offset tables) lives in a WarpState owned by the one
// WarpText call, so warps may run one after another or side by side.
#include "adapters/metafile/WmfPlayer.h"
#include "framework/core/GdiRecords.h"
#include "framework/core/WinStructs.h"
#include "framework/core/WinTypes.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/font/FontRecords.h"

#include <QString>

#include <vector>

class CDC;

// The shapes, in the order of the title dialog's list.
enum WarpStyle : int {
    kWarpPlain = 0,           // 正體
    kWarpArchUp = 1,          // 上圓弧
    kWarpArchDown = 2,        // 下圓弧
    kWarpArchUpRoundBottom = 3,   // 上圓弧-底部較圓
    kWarpArchDownRoundBottom = 4, // 下圓弧-底部較圓
    kWarpArchUpRoundTop = 5,      // 上圓弧-上方較圓
    kWarpArchDownRoundLower = 6,  // 下圓弧-下方較圓
    kWarpWaveUpRight = 7,     // 右上波浪
    kWarpWaveDownRight = 8,   // 右下波浪
    kWarpShrinkRight = 9,     // 右側縮小
    kWarpShrinkLeft = 10,     // 左側縮小
    kWarpShrinkBottom = 11,   // 下方縮小
    kWarpShrinkTop = 12,      // 上方縮小
    kWarpSlantUp = 13,        // 右斜上
    kWarpSlantDown = 14,      // 右斜下
    kWarpPinchIn = 15,        // 往內收縮
    kWarpPinchOut = 16,       // 往外收縮
    kWarpLeanRight = 17,      // 向右傾斜
    kWarpLeanLeft = 18,       // 向左傾斜
    kWarpPennantRight = 19,   // 右三角旗
    kWarpPennantLeft = 20,    // 左三角旗
    kWarpStyleCount = 21
};

// The state of one warp, from the start of WarpText to its end.
struct WarpState {
    int width = 0;   // W: outline width
    int height = 0;  // H: outline height
    int minX = 0;    // smallest x recorded (never above 0)
    int xOffset = 0; // x offset of the character being recorded
    int ascent = 0;  // the font's ascent: turns the glyph's baseline origin into the top
    int style = 0;   // WarpStyle
    int polygonCount = 0;
    int pointCount = 0;
    std::vector<int> table1; // offset tables, W + 1 entries each, for the wave and pennant styles
    std::vector<int> table2;
};

// Moves one point (x already relative to the smallest x) in place for one shape.
using WarpShapeProc = void (*)(SHORT& x, SHORT& y, double a, double b, const WarpState& state);

struct WarpShape {
    double a;
    double b;
    WarpShapeProc proc;
    UINT nameId;      // the title dialog's list entry
    const char* name; // its text (UTF-8)
};

extern const WarpShape kWarpShapeTable[kWarpStyleCount];

// Warps pText (null: the empty title's rectangle) in the font lf by style nStyle. pExtent
// receives the outline size (W, H), W widened for the leaning styles; the counts receive the
// number of polygons and points warped (0 when W or H is 0, and then the points stay unwarped).
// The caller deletes the metafile (DeleteMetaFile). Null only when no metafile could be made.
HMETAFILE WarpText(const QString* pText, SIZE* pExtent, const LOGFONTW& lf, int nStyle, int* pnPolygons,
                   int* pnPoints);

// The enumeration procedure of the warp: lParam is the WarpState*. Moves every point of a
// PolyPolygon record by the state's style and counts polygons and points; other records are
// left alone. Always continues.
int WarpPointsProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);

// Records one glyph's native outline (cbOutline bytes of TTPOLYGONHEADER contours) as one
// PolyPolygon into pMetaDC, moved by the state's character offset and turned to y-down, and
// widens the state's W, H and smallest x. FALSE (nothing recorded) for an outline that cannot
// be read.
BOOL GlyphToPolygons(CDC* pMetaDC, const BYTE* pOutline, DWORD cbOutline, WarpState& state);

// The number of points FlattenQSpline gives for one spline segment.
constexpr int kQSplinePoints = 12;

// Flattens the quadratic spline from a over control b to c (integer parts of 16.16 points) into
// kQSplinePoints points, a first and c last, with 16.16 forward differences.
void FlattenQSpline(const POINTFX& a, const POINTFX& b, const POINTFX& c, POINT* lpPoints);

// Samples the cubic Bezier curve ctrl[0..3] (in outline units) into pTable: table[x] := y for
// the x the subdivision reaches (entries it does not reach are left as they are; x outside
// 0..nEntries-1 is ignored).
void BezierOffsets(const POINT ctrl[4], int* pTable, int nEntries);
