#pragma once
// A device context that records enhanced-metafile (EMF) records instead of drawing pixels.
//
// Create() starts a recording in memory, Create(path) one for a disk file; Close() ends it with
// EMR_EOF, writes the header (bounds of everything drawn, in reference pixels, and the frame in
// 0.01 mm) and returns the metafile as an HENHMETAFILE. The reference device is a 96-dpi screen.
//
// What is recorded, in the caller's logical units (32-bit fields, so nothing is clamped):
// - world transforms (SetWorldTransform, ModifyWorldTransform: this DC draws nothing itself, so
//   the transform only goes into the records and the bounds);
// - mapping, colours and modes, SaveDC/RestoreDC, clip rectangles, clip regions and paths as
//   their records;
// - pens, brushes (solid, hatched, null, pattern) and fonts as creation records the first time
//   each is selected, then SELECTOBJECT with its slot; stock objects are selected as stock;
// - lines, curves (Béziers kept as curves), shapes, pixels and flood fills;
// - text as EXTTEXTOUTW in UTF-16 with the caller's advances when given;
// - pictures (StretchImage, DIBs, blits from a DC with pixels) as STRETCHDIBITS records.
// Queries answer as the reference screen; the DC has no pixels of its own.
#include "framework/dc/CDC.h"
#include "framework/dc/EnhMetaFile.h"

#include <QString>

#include <memory>

class CEnhMetaFileDC : public CDC {
public:
    CEnhMetaFileDC();
    ~CEnhMetaFileDC() override;

    // lpFrame (0.01 mm; null: the bounds of what is drawn) is written to the header, and so is
    // the description. FALSE when a recording is open or the file cannot be created.
    BOOL Create(const QString& fileName = QString(), const RECT* lpFrame = nullptr,
                const QString& description = QString());
    // Ends the recording; null when none is open or the file could not be written.
    HENHMETAFILE Close();
    bool IsRecording() const;
    HDC GetSafeHdc() const override;
    int GetDeviceCaps(int nIndex) const override;

    int SetMapMode(int nMapMode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CSize SetWindowExt(int cx, int cy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CSize SetViewportExt(int cx, int cy) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CPoint OffsetWindowOrg(int nWidth, int nHeight) override;
    // Any graphics mode is accepted: world transforms are always recorded.
    int SetGraphicsMode(int nMode) override;
    // MWT_IDENTITY (1), MWT_LEFTMULTIPLY (2), MWT_RIGHTMULTIPLY (3). FALSE for a transform that
    // cannot be inverted or an unknown mode.
    BOOL SetWorldTransform(const XFORM* lpXform);
    BOOL ModifyWorldTransform(const XFORM* lpXform, DWORD iMode);
    using CDC::SetViewportExt;
    using CDC::SetViewportOrg;
    using CDC::SetWindowExt;
    using CDC::SetWindowOrg;

    COLORREF SetBkColor(COLORREF crColor) override;
    int SetBkMode(int nBkMode) override;
    COLORREF SetTextColor(COLORREF crColor) override;
    int SetROP2(int nDrawMode) override;
    int SetPolyFillMode(int nPolyFillMode) override;
    int SetStretchBltMode(int nStretchMode) override;
    int SetArcDirection(int nArcDirection) override;
    UINT SetTextAlign(UINT nFlags) override;

    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;
    int IntersectClipRect(int x1, int y1, int x2, int y2) override;
    int ExcludeClipRect(int x1, int y1, int x2, int y2) override;
    // Regions are in device pixels, which for this DC are the reference screen's.
    int SelectClipRgn(CRgn* pRgn, int nMode) override;
    using CDC::ExcludeClipRect;
    using CDC::IntersectClipRect;
    using CDC::SelectClipRgn;

    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* lpPoints, int nCount) override;
    BOOL PolylineTo(const POINT* lpPoints, int nCount) override;
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) override;
    BOOL PolyBezier(const POINT* lpPoints, int nCount) override;
    BOOL PolyBezierTo(const POINT* lpPoints, int nCount) override;
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    using CDC::Arc;
    using CDC::ArcTo;
    using CDC::LineTo;
    using CDC::MoveTo;

    BOOL Polygon(const POINT* lpPoints, int nCount) override;
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) override;
    BOOL Rectangle(int x1, int y1, int x2, int y2) override;
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    BOOL Ellipse(int x1, int y1, int x2, int y2) override;
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    using CDC::Chord;
    using CDC::Ellipse;
    using CDC::Pie;
    using CDC::Rectangle;
    using CDC::RoundRect;

    // Recorded as a pattern blit with the brush selected for it (then the DC's brush again).
    void FillRect(LPCRECT lpRect, CBrush* pBrush) override;
    void FillSolidRect(LPCRECT lpRect, COLORREF clr) override;
    // Regions (device pixels) are recorded in logical units, as the records hold them.
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) override;
    BOOL PaintRgn(CRgn* pRgn) override;
    using CDC::FillSolidRect;
    COLORREF SetPixel(int x, int y, COLORREF crColor) override;
    using CDC::SetPixel;
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) override;
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) override;
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) override;
    BOOL StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, DWORD dwRop) override;
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) override;
    BOOL FloodFill(int x, int y, COLORREF crColor) override;

    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDxWidths) override;
    BOOL TextOut(int x, int y, const QString& str) override;
    using CDC::ExtTextOut;
    using CDC::TextOut;

    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL AbortPath() override;
    BOOL CloseFigure() override;
    BOOL FillPath() override;
    BOOL StrokePath() override;
    BOOL StrokeAndFillPath() override;
    BOOL SelectClipPath(int nMode) override;

protected:
    std::shared_ptr<GdiObjectData> SelectData(const std::shared_ptr<GdiObjectData>& data) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
