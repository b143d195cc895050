#pragma once
// Page geometry shared by the drawing objects: fixed-point sines of whole degrees, rotation and
// mirroring of point arrays, directions, rectangle centres and corners, the outlines of the
// eighteen shape kinds with their rotated drawers, and a few colour and fill helpers.
// Coordinates are page units with y growing downward; a positive angle turns counter-clockwise
// as seen on the page.
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"

class CDC;

// A pair of 16-bit coordinates, as Windows metafile records hold points.
struct POINTS {
    SHORT x;
    SHORT y;
};

// 10000 * sin(i degrees) for i = 0..90.
extern const int g_nSineTable[91];

// The 17 colours the colour buttons and pickers share: the 16 standard colours, then one
// custom slot (initially 0x007F7F).
extern COLORREF g_BasicColorTable[17];

// ---- fixed point and rotation ----------------------------------------------------------------
// Rounds a value scaled by 10000 half away from zero.
int RoundFixed(long long v);
void SinCosFixed(int nAngle, int* pSin, int* pCos);
void RotatePoints(POINT* pts, int nCount, CPoint center, int nAngle);
void RotatePointsShort(POINTS* pts, int nCount, CPoint center, int nAngle);
// Direction in degrees (0 right, 90 up, 180 left, 270 down) of (px, py) seen from (cx, cy);
// 0 when the two coincide.
int AngleFromPoints(int cx, int cy, int px, int py);
inline int AngleFromPoints(CPoint center, CPoint point) { return AngleFromPoints(center.x, center.y, point.x, point.y); }
void MirrorPoints(POINT* pts, int nCount, CPoint center, BOOL bHorizontal);
void MirrorPointsShort(POINTS* pts, int nCount, CPoint center, BOOL bHorizontal);
CPoint RectCenter(const RECT& rect);
// Corners (L,T), (L,B), (R,B), (R,T); 0 without writing when nRoom < 4, else 1.
int RectToPoints(const RECT& rect, POINT* pts, int nRoom = 4);
// The bounding box of the points (nCount >= 1).
CRect PointsBounds(const POINT* pts, int nCount);
// rect scaled by (sx, sy) from the page origin, each side rounded half away from zero. A box
// turned by nAngle keeps its turn: its turned corners are scaled (truncated) and turned back
// about their new middle.
CRect ScaleBox(const CRect& rect, int nAngle, double sx, double sy);

// ---- outlines ----------------------------------------------------------------------------------
// Point counts of the outlines.
constexpr int ROUNDRECT_POINTS = 372;
constexpr int ELLIPSE_POINTS = 361;
constexpr int ARC_POINTS = 91;
constexpr int BALLOON_POINTS = 375;
constexpr int STAR_POINTS = 10;
constexpr int HEART_POINTS = 19;

// Appends the points of one ellipse quarter (1..4, 91 points) or the whole ellipse (0, 361
// points) of the rectangle, normalised in place, at pts[*pCount], advancing *pCount. The caller
// gives room.
void EllipseArcPoints(RECT& rect, int nQuarter, POINT* pts, int* pCount);

// Each builder returns 0 without writing when nRoom is below its count, else 1. The ones taking
// a non-const rectangle put it in normal order first.
int RoundRectOutline(const RECT& rect, int nCornerW, int nCornerH, POINT* pts, int nRoom);
int EllipseOutline(RECT& rect, POINT* pts, int nRoom);
int ArcOutline(RECT& rect, int nOrientation, POINT* pts, int nRoom);
int TriangleOutline(const RECT& rect, float x, POINT* pts, int nRoom);
int TrapezoidOutline(RECT& rect, float x, POINT* pts, int nRoom);
int ParallelogramOutline(const RECT& rect, float x, int nOrientation, POINT* pts, int nRoom);
int DiamondOutline(const RECT& rect, POINT* pts, int nRoom);
int HexagonOutline(const RECT& rect, POINT* pts, int nRoom);
int OctagonOutline(const RECT& rect, float x, POINT* pts, int nRoom);
int CrossOutline(const RECT& rect, float x, POINT* pts, int nRoom);
int Box3DOutline(const RECT& rect, float x, int nOrientation, POINT* pts, int nRoom);
int PentagonOutline(const RECT& rect, float x, POINT* pts, int nRoom);
int ArrowOutline(const RECT& rect, float x, POINT* pts, int nRoom);
int BalloonOutline(const RECT& rect, int nCornerW, int nCornerH, float x, int nOrientation, POINT* pts, int nRoom);
int StarOutline(RECT& rect, POINT* pts, int nRoom);
int HeartOutline(RECT& rect, POINT* pts, int nRoom);
int FourPointStarOutline(RECT& rect, float x, POINT* pts, int nRoom);

// ---- rotated drawers ---------------------------------------------------------------------------
// Each puts the caller's rectangle in normal order (writing it back), builds the outline, turns
// it by nAngle about *pCenter when the angle is nonzero and a centre is given, and draws it with
// the current pen and brush (Polygon; the heart PolyBezier, the arc an open Polyline).
void DrawRotatedRect(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle);
void DrawRotatedRoundRect(CDC* pDC, RECT& rect, int nCornerW, int nCornerH, const POINT* pCenter, int nAngle);
// Drawn with Ellipse when the low byte of nForcePolygon is 0 and the turn is a multiple of 360,
// or a multiple of 180 about the rectangle's own centre; otherwise as a 361-point polygon.
void DrawRotatedEllipse(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle, int nForcePolygon = 0);
void DrawRotatedArc(CDC* pDC, RECT& rect, int nOrientation, const POINT* pCenter, int nAngle);
void DrawRotatedTriangle(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
void DrawRotatedTrapezoid(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
void DrawRotatedParallelogram(CDC* pDC, RECT& rect, float x, int nOrientation, const POINT* pCenter, int nAngle);
void DrawRotatedDiamond(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle);
void DrawRotatedHexagon(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle);
void DrawRotatedOctagon(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
void DrawRotatedCross(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
// bEdges: also strokes the three inner edges of the box.
void DrawRotatedBox3D(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle, int nOrientation, BOOL bEdges);
void DrawRotatedPentagon(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
void DrawRotatedArrow(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);
void DrawRotatedBalloon(CDC* pDC, RECT& rect, int nCornerW, int nCornerH, float x, int nOrientation,
                        const POINT* pCenter, int nAngle);
void DrawRotatedStar(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle);
void DrawRotatedHeart(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle);
void DrawRotatedFourPointStar(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle);

// ---- colours and fills -------------------------------------------------------------------------
void SplitRgb(COLORREF cr, int* pRed, int* pGreen, int* pBlue);
void SplitRgbBytes(COLORREF cr, BYTE* pRed, BYTE* pGreen, BYTE* pBlue);
// 0..15 for the first standard colour equal to cr; otherwise cr goes into the custom slot and
// 16 is returned.
int PaletteIndexOfColor(COLORREF* pTable, COLORREF cr);
// 0 for no fill, 1..38 for a pattern of g_FillPatterns, -1 otherwise.
int FillPatternIndex(int nKind, int nParam);
// n colours from A through the channel-wise mean M to B; M stands at nPercent of the way.
void GradientRamp(COLORREF* pColors, int n, COLORREF crA, COLORREF crB, int nPercent);
