#pragma once
// A device context that records Windows metafile (WMF) records instead of drawing pixels.
//
// Create() starts a recording in memory, Create(path) one for a disk file; Close() ends it
// with META_EOF and returns the metafile as an HMETAFILE holding the bytes of a plain metafile
// (18-byte header, records, end record). A disk recording creates (empties) its file in
// Create, so a path that cannot be written fails there, and writes the file in Close.
// SetPlaceableHeader puts the 22-byte header other programs look for in front of the file.
//
// What is recorded:
// - Logical coordinates as the caller gives them (a metafile holds logical units, never device
//   pixels). The format's fields are 16-bit: values outside -32768..32767 are clamped.
// - Mapping, colours, modes, SaveDC/RestoreDC and clipping as their own records. The arc
//   direction has no record: clockwise arcs are recorded with start and end swapped.
// - Pens, brushes and fonts as creation records the first time they are selected, each in the
//   lowest free slot of the metafile's object table, then SELECTOBJECT with that slot. Stock
//   objects are recorded as created equivalents (the format cannot select a stock object).
//   When the program deletes an object the recording created and it is no longer selected
//   (nor kept by a SaveDC), DELETEOBJECT frees its slot before the next record.
// - Béziers as polylines of the DC's flattening (the format has no curves). A path is kept here
//   in logical units and recorded as polygons (FillPath, StrokeAndFillPath), polylines
//   (StrokePath) or a clip region (SelectClipPath); clipping combinations the format lacks
//   are worked out here and recorded as the resulting region.
// - Regions in logical units: a metafile has no device, so a region given to a recording DC
//   (clip, fill, frame, paint, invert) is taken to be in logical units.
// - Pixels of blits as device-independent bitmaps inside the blit records; a transparent blit
//   as a mask blit (SRCAND) and a colour blit (SRCPAINT).
// - Text as TEXTOUT / EXTTEXTOUT in the ANSI code page, with the selected font as a font record.
//
// Queries answer as a 96-dpi reference screen, except TECHNOLOGY (DT_METAFILE). The DC has no
// pixels: GetPixel fails, and clip queries (GetClipBox, RectVisible) see no visible area.
#include "framework/dc/CDC.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A metafile handle: an id in a handle table (never a pointer); 0 is none.
struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

class CMetaFileDC : public CDC {
public:
    CMetaFileDC();
    // A recording still open is closed (its file completed) and the metafile deleted.
    ~CMetaFileDC() override;

    // A memory metafile for an empty name, else a disk metafile at that path. FALSE when a
    // recording is already open or the file cannot be created.
    BOOL Create(const QString& fileName = QString());
    // Ends the recording; null when none is open or the disk file could not be written.
    HMETAFILE Close();
    bool IsRecording() const;
    // The DC's handle while it records (a recording DC has no pixels but is a valid DC).
    HDC GetSafeHdc() const override;
    // The next disk file written by Close starts with a placeable header: the bounding box in
    // logical units and nInch logical units per inch (1440: twips).
    void SetPlaceableHeader(const RECT& rcBounds, WORD nInch = 1440);
    // The records so far as a complete metafile (what Close would return), for inspection.
    QByteArray PeekBits() const;

    // ---- kinds and device ---------------------------------------------------------------------
    // A recording DC never becomes a memory DC: FALSE.
    BOOL CreateCompatibleDC(CDC* pDC) override;
    // Drops an open recording without producing a metafile (a disk file stays empty).
    BOOL DeleteDC() override;
    int GetDeviceCaps(int nIndex) const override;

    // ---- mapping ---------------------------------------------------------------------------------
    int SetMapMode(int nMapMode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint OffsetWindowOrg(int nWidth, int nHeight) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    using CDC::SetViewportExt;
    using CDC::SetViewportOrg;
    using CDC::SetWindowExt;
    using CDC::SetWindowOrg;

    // ---- colours and modes --------------------------------------------------------------------------
    COLORREF SetBkColor(COLORREF crColor) override;
    int SetBkMode(int nBkMode) override;
    COLORREF SetTextColor(COLORREF crColor) override;
    int SetROP2(int nDrawMode) override;
    int SetPolyFillMode(int nPolyFillMode) override;
    int SetStretchBltMode(int nStretchMode) override;
    UINT SetTextAlign(UINT nFlags) override;
    int SetTextCharacterExtra(int nCharExtra) override;

    // ---- state stack ---------------------------------------------------------------------------------
    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;

    // ---- clipping -------------------------------------------------------------------------------------
    int SelectClipRgn(CRgn* pRgn, int nMode) override;
    int IntersectClipRect(int x1, int y1, int x2, int y2) override;
    int ExcludeClipRect(int x1, int y1, int x2, int y2) override;
    int OffsetClipRgn(int x, int y) override;
    using CDC::ExcludeClipRect;
    using CDC::IntersectClipRect;
    using CDC::OffsetClipRgn;
    using CDC::SelectClipRgn;

    // ---- lines and curves --------------------------------------------------------------------------------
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

    // ---- filled shapes ---------------------------------------------------------------------------------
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

    // ---- rectangles ------------------------------------------------------------------------------------
    void FillRect(LPCRECT lpRect, CBrush* pBrush) override;
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) override;
    void InvertRect(LPCRECT lpRect) override;
    // Focus feedback belongs on screen only: nothing is recorded.
    void DrawFocusRect(LPCRECT lpRect) override;
    void FillSolidRect(LPCRECT lpRect, COLORREF clr) override;
    using CDC::FillSolidRect;

    // ---- pixels and blits ---------------------------------------------------------------------------------
    COLORREF SetPixel(int x, int y, COLORREF crColor) override;
    using CDC::SetPixel;
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) override;
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) override;
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) override;
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT crTransparent) override;
    BOOL StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, DWORD dwRop) override;
    BOOL FloodFill(int x, int y, COLORREF crColor) override;
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) override;

    // ---- device-independent bitmaps ----------------------------------------------------------------------
    // Recorded with the caller's header, colour table (or palette indexes) and rows as they are.
    int StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage,
                      DWORD dwRop) override;
    int SetDIBitsToDevice(int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                          UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse) override;
    using CDC::StretchDIBits;

    // ---- text ----------------------------------------------------------------------------------------------
    // Text goes into the records in the ANSI code page; ExtTextOut's widths are given per byte
    // (a double-byte character's width on its first byte, 0 on its second).
    BOOL TextOut(int x, int y, const QString& str) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDxWidths) override;
    BOOL SetTextJustification(int nBreakExtra, int nBreakCount) override;
    using CDC::ExtTextOut;
    using CDC::TextOut;

    // ---- regions -----------------------------------------------------------------------------------------
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) override;
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) override;
    BOOL InvertRgn(CRgn* pRgn) override;
    BOOL PaintRgn(CRgn* pRgn) override;

    // ---- paths ---------------------------------------------------------------------------------------------
    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL AbortPath() override;
    BOOL CloseFigure() override;
    BOOL FillPath() override;
    BOOL StrokePath() override;
    BOOL StrokeAndFillPath() override;
    BOOL SelectClipPath(int nMode) override;
    BOOL FlattenPath() override;
    BOOL WidenPath() override;

protected:
    std::shared_ptr<GdiObjectData> SelectData(const std::shared_ptr<GdiObjectData>& data) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---- metafile handles (Win32 functions) ------------------------------------------------------------
// A memory metafile holding a copy of nSize bytes of a plain metafile; null when they are not one.
HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData);
// Copies the metafile's bytes into lpData when nSize is large enough; returns the size in bytes
// (with a null buffer, the size needed), 0 for an unknown handle or a buffer too small.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, void* lpData);
// A copy of the metafile: in memory for an empty name, else written to that file (the copy is
// then a disk metafile). Null on failure.
HMETAFILE CopyMetaFile(HMETAFILE hmfSrc, const QString& fileName);
// Reads a plain metafile file (one without a placeable header); null when it is not one.
HMETAFILE GetMetaFile(const QString& fileName);
// Frees the handle (a disk file stays). FALSE for an unknown handle.
BOOL DeleteMetaFile(HMETAFILE hmf);
// The bytes of a live metafile handle; empty for an unknown one.
QByteArray MetaFileBits(HMETAFILE hmf);
// Replaces the bytes a live handle holds (enumeration writes records changed in place back
// this way); the handle stays the same. FALSE for an unknown handle or bytes that are not one
// whole plain metafile, and then the handle keeps its bytes.
BOOL ReplaceMetaFileBits(HMETAFILE hmf, const QByteArray& bytes);
