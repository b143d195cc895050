#pragma once
// A GDI-like device context drawing into a 32-bit QImage in device space.
//
// The DC keeps the GDI state itself (mapping, selected objects, colours and modes, ROP2, clip
// region, current position, path) and converts every logical coordinate to integer device
// pixels with GDI's rounding. Pixels follow GDI's rules in device space: rectangles and
// ellipses leave out their right and bottom edge, a line leaves out its end pixel, cosmetic and
// styled pens are stepped by our own line code with the style advancing one pixel at a time and
// the gaps painted in the background colour when OPAQUE. Wide pens are stroked as polygons.
// Every pixel is written by our own code, so all sixteen ROP2 modes and the 256 ternary raster
// operations are exact on RGB, and the alpha byte of the target stays 0xFF.
//
// Kinds of DC: an image DC (a QImage the caller owns), a memory DC (CreateCompatibleDC; the
// selected bitmap is the target); derived classes add window, printer-band and recording DCs.
//
// Overriding: each GDI operation has one virtual member (the canonical overload, marked
// "virtual"); the other overloads are inline and forward to it. A derived DC (for instance one
// that records metafile records) overrides the canonical members and brings the remaining
// overloads back into scope with `using CDC::Name;`. Calling the base keeps the state in step.
#include "framework/core/CRect.h"
#include "framework/dc/GdiConst.h"

#include <QPointF>
#include <QRegion>

#include <memory>
#include <vector>

class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;
class QImage;
class QString;
class QTransform;
class GdiFont;
class PackedDib;
class VectorTarget;
struct TEXTMETRICW;
struct ABC;
struct GLYPHMETRICS;
struct MAT2;
struct BITMAPINFO;
struct BITMAPINFOHEADER;
namespace gdi {
struct PixelBrush;
}

// ---- text output options --------------------------------------------------------------------------
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_GLYPH_INDEX = 0x0010; // the text's units are glyph numbers of the selected face

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// CreateDIBitmap: initialise the bitmap with the given bits.
constexpr DWORD CBM_INIT = 0x04;

// Font enumeration callback: the font's record, its metrics, its type (TRUETYPE_FONTTYPE ...)
// and the caller's value. Returning 0 stops the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* lpLogFont, const TEXTMETRICW* lpMetrics, DWORD nFontType,
                              LPARAM lParam);

class CDC {
public:
    CDC();
    // An image DC drawing on pTarget (converted to Format_RGB32 unless it is already a 32-bit
    // format). The caller keeps the image alive while the DC uses it.
    explicit CDC(QImage* pTarget);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    static CDC* FromHandle(HDC hDC);
    // Null when the DC has nothing to draw into; a recording DC answers while it records.
    virtual HDC GetSafeHdc() const;

    // ---- kinds -------------------------------------------------------------------------------
    BOOL AttachImage(QImage* pTarget);
    QImage* DetachImage();
    // A memory DC compatible with pDC (or the screen): 96 dpi, a 1 x 1 monochrome bitmap selected.
    virtual BOOL CreateCompatibleDC(CDC* pDC);
    virtual BOOL DeleteDC();
    bool IsMemoryDC() const { return m_bMemory; }
    virtual BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

    // ---- device ------------------------------------------------------------------------------
    virtual int GetDeviceCaps(int nIndex) const;
    // The pixels drawn into (null when the DC has no target).
    QImage* GetSurface() const { return m_pSurface; }
    // Logical-to-device mapping as a transform, for the anti-aliased layer.
    QTransform GetDeviceTransform() const;
    // The region drawing may touch, in device pixels: clip region, system clip and surface.
    QRegion GetDeviceClipRegion() const;
    // Where the drawing also goes as vector commands (a printer page), or null.
    VectorTarget* GetVectorTarget() const { return m_pVector; }
    // Code that wrote into GetSurface() itself tells the DC which device pixels it changed, so
    // that a vector page shows them too.
    void SurfaceWritten(const QRect& rcDevice);

    // ---- mapping ----------------------------------------------------------------------------
    virtual int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_s.mapMode; }
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const { return m_s.winOrg; }
    virtual CPoint OffsetWindowOrg(int nWidth, int nHeight);
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_s.winExt; }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const { return m_s.vpOrg; }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_s.vpExt; }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);

    // x' = (x - windowOrg) * viewportExt / windowExt + viewportOrg, rounded to nearest.
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    // Sizes scale by the absolute extents.
    void LPtoDP(LPSIZE lpSize) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;

    // ---- objects -------------------------------------------------------------------------------
    // Each returns the object selected before (a permanent or temporary wrapper), or null on failure.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    // Selecting a region sets the clip region to a copy of it; returns the region type.
    int SelectObject(CRgn* pRgn);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    // The selected font's record (for text output).
    const LOGFONTW& GetCurrentLogFont() const;

    // ---- colours and modes ----------------------------------------------------------------------
    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_s.bkColor; }
    virtual int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_s.bkMode; }
    virtual COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_s.textColor; }
    virtual int SetROP2(int nDrawMode);
    int GetROP2() const { return m_s.rop2; }
    virtual int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const { return m_s.polyFillMode; }
    virtual int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const { return m_s.stretchMode; }
    virtual int SetArcDirection(int nArcDirection);
    int GetArcDirection() const { return m_s.arcDirection; }
    // The brush origin is in device pixels.
    virtual CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint GetBrushOrg() const { return m_s.brushOrg; }
    virtual UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const { return m_s.textAlign; }
    virtual int SetTextCharacterExtra(int nCharExtra);
    int GetTextCharacterExtra() const { return m_s.charExtra; }
    virtual int SetGraphicsMode(int nMode); // GM_COMPATIBLE only
    int GetGraphicsMode() const { return GM_COMPATIBLE; }
    // Text is drawn upright whatever the mapping, as GDI's compatible mode draws it. With this
    // set, a mapping that reverses both axes (a half turn, such as an upside-down page is drawn
    // through) turns text with the rest of the drawing: each string by 180 degrees about its
    // reference point, and DrawText's lines run down the turned rectangle. A mapping that
    // reverses one axis still draws upright text. Saved with the DC state.
    void SetTextTurnsWithMapping(bool bTurns) { m_s.textTurns = bTurns; }
    bool GetTextTurnsWithMapping() const { return m_s.textTurns; }
    // Whether the mapping reverses both axes: drawing comes out turned by 180 degrees.
    bool IsMappingHalfTurned() const;
    // Whether text drawn now comes out turned by 180 degrees (see SetTextTurnsWithMapping).
    bool IsTextHalfTurned() const { return m_s.textTurns && IsMappingHalfTurned(); }

    // ---- state stack ----------------------------------------------------------------------------
    // Saves everything listed above plus the clip region, current position and path.
    virtual int SaveDC();
    // nSavedDC > 0: the state SaveDC returned that number for; < 0: relative to the newest.
    virtual BOOL RestoreDC(int nSavedDC);

    // ---- clipping (regions are in device pixels, rectangles in logical units) ------------------
    int SelectClipRgn(CRgn* pRgn);
    virtual int SelectClipRgn(CRgn* pRgn, int nMode);
    virtual int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    virtual int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    virtual int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    // The smallest logical rectangle around the visible area; returns the region type.
    int GetClipBox(LPRECT lpRect) const;
    // 1 and a copy in pRgn when a clip region is set, 0 when none, -1 on error.
    int GetClipRgn(CRgn* pRgn) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    BOOL RectVisible(LPCRECT lpRect) const;

    // ---- lines and curves -------------------------------------------------------------------------
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return m_s.curPos; }
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    virtual BOOL Polyline(const POINT* lpPoints, int nCount);
    virtual BOOL PolylineTo(const POINT* lpPoints, int nCount);
    virtual BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    virtual BOOL PolyBezier(const POINT* lpPoints, int nCount);
    virtual BOOL PolyBezierTo(const POINT* lpPoints, int nCount);
    virtual BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT r, POINT s, POINT e) { return Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    virtual BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL ArcTo(LPCRECT r, POINT s, POINT e) { return ArcTo(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }

    // ---- filled shapes --------------------------------------------------------------------------
    virtual BOOL Polygon(const POINT* lpPoints, int nCount);
    virtual BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
    virtual BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    virtual BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    virtual BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    virtual BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT r, POINT s, POINT e) { return Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    virtual BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT r, POINT s, POINT e) { return Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }

    // ---- rectangles (the window-manager helpers: pattern copies that ignore ROP2) ---------------
    virtual void FillRect(LPCRECT lpRect, CBrush* pBrush);
    virtual void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    virtual void InvertRect(LPCRECT lpRect);
    // A one-pixel frame of alternate pixels inverted; drawing it again removes it.
    virtual void DrawFocusRect(LPCRECT lpRect);
    // Sets the background colour to clr (as an opaque text rectangle does) and fills with it.
    virtual void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);

    // ---- pixels and blits ------------------------------------------------------------------------
    virtual COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return SetPixel(x, y, crColor) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    virtual BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    virtual BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    virtual BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                            int nSrcWidth, int nSrcHeight, DWORD dwRop);
    // Copies every pixel except those of colour crTransparent (source nearest-sampled).
    virtual BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                                int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent);
    // Blits pixels held in memory (used for device-independent bitmaps): the destination is in
    // logical units, the source rectangle in image pixels; negative sizes mirror.
    virtual BOOL StretchImage(int x, int y, int nWidth, int nHeight, const QImage& src, int xSrc, int ySrc,
                              int nSrcWidth, int nSrcHeight, DWORD dwRop);
    virtual BOOL FloodFill(int x, int y, COLORREF crColor);
    virtual BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType);

    // ---- regions ---------------------------------------------------------------------------------
    virtual BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    virtual BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    virtual BOOL InvertRgn(CRgn* pRgn);
    virtual BOOL PaintRgn(CRgn* pRgn);

    // ---- paths -----------------------------------------------------------------------------------
    virtual BOOL BeginPath();
    virtual BOOL EndPath();
    virtual BOOL AbortPath();
    virtual BOOL CloseFigure();
    virtual BOOL FillPath();
    virtual BOOL StrokePath();
    virtual BOOL StrokeAndFillPath();
    virtual BOOL SelectClipPath(int nMode);
    virtual BOOL FlattenPath();
    virtual BOOL WidenPath();
    // The closed path as a region in device pixels; the path is used up. False without a path.
    BOOL PathToRegion(QRegion& region);

    // ---- text (CDCText.cpp) ----------------------------------------------------------------------
    // The selected font is realised for the device: lfHeight through the mapping's y scale and
    // lfWidth through its x scale (the stock raster fonts keep their pixel size). Text is laid
    // out upright in device space whatever the axes' directions, and the escapement turns the
    // baseline counter-clockwise as seen on the device (a y-up mapping does not reverse it).
    // Glyphs are grey-scale anti-aliased unless lfQuality is NONANTIALIASED_QUALITY or the
    // target is monochrome; text ignores ROP2 and respects the clip region. Extents and metrics
    // are returned in logical units.
    virtual BOOL TextOut(int x, int y, const QString& str);
    BOOL TextOut(int x, int y, const WCHAR* lpszString, int nCount);
    // lpDxWidths (logical units, one per UTF-16 unit) replaces the advances, the character
    // extra and the justification. ETO_OPAQUE fills lpRect with the background colour,
    // ETO_CLIPPED clips the text to it.
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const WCHAR* lpszString, UINT nCount,
                    const int* lpDxWidths);
    // Tabs move to the next stop (nTabPositions 0: every 8 average character widths; 1: every
    // lpnTabStopPositions[0]), measured from nTabOrigin. Returns the extent drawn.
    CSize TabbedTextOut(int x, int y, const QString& str, int nTabPositions, const int* lpnTabStopPositions,
                        int nTabOrigin);
    // Returns the text height (with DT_VCENTER or DT_BOTTOM the offset from the rectangle's top
    // to the bottom of the text); with DT_CALCRECT only measures and sets lpRect's right and
    // bottom. The text is drawn with ExtTextOut, left and top aligned.
    int DrawText(const QString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(const WCHAR* lpszString, int nCount, LPRECT lpRect, UINT nFormat);

    virtual BOOL SetTextJustification(int nBreakExtra, int nBreakCount);

    CSize GetTextExtent(const QString& str) const;
    CSize GetTextExtent(const WCHAR* lpszString, int nCount) const;
    CSize GetOutputTextExtent(const QString& str) const { return GetTextExtent(str); }
    BOOL GetTextExtentPoint32(const WCHAR* lpString, int c, LPSIZE lpSize) const;
    BOOL GetTextExtentPoint32(const QString& str, LPSIZE lpSize) const;
    // lpnFit (may be null) receives how many units fit in nMaxExtent; alpDx (may be null) the
    // extent of units 0..i for each unit that fits (every unit when lpnFit is null).
    BOOL GetTextExtentExPoint(const QString& str, int nMaxExtent, int* lpnFit, int* alpDx, LPSIZE lpSize) const;
    CSize GetTabbedTextExtent(const QString& str, int nTabPositions, const int* lpnTabStopPositions) const;
    CSize GetOutputTabbedTextExtent(const QString& str, int nTabPositions, const int* lpnTabStopPositions) const
    {
        return GetTabbedTextExtent(str, nTabPositions, lpnTabStopPositions);
    }
    BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;
    BOOL GetOutputTextMetrics(TEXTMETRICW* lpMetrics) const { return GetTextMetrics(lpMetrics); }
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const;
    BOOL GetCharWidth32(UINT nFirstChar, UINT nLastChar, int* lpBuffer) const;
    BOOL GetCharABCWidths(UINT nFirstChar, UINT nLastChar, ABC* lpabc) const;
    // Outlines and metrics in device units of the realised font.
    DWORD GetGlyphOutline(UINT nChar, UINT nFormat, GLYPHMETRICS* lpgm, DWORD cbBuffer, void* lpBuffer,
                          const MAT2* lpmat2) const;
    // Copies at most nCount - 1 units and a terminator; returns the units copied (without the
    // terminator), or the length plus one for a null buffer.
    int GetTextFace(int nCount, WCHAR* lpszFacename) const;
    int GetTextFace(QString& rString) const;
    int GetTextCharset() const;
    // lpLogFont's face name empty: one call per family (of lfCharSet unless DEFAULT_CHARSET);
    // otherwise one per style of that family. Returns the last callback value (1 when none ran).
    int EnumFontFamiliesEx(const LOGFONTW* lpLogFont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD dwFlags = 0) const;
    int EnumFontFamilies(const QString& faceName, FONTENUMPROCW lpProc, LPARAM lParam) const;
    // The selected font as realised for this DC's mapping.
    std::shared_ptr<const GdiFont> GetDeviceFont() const;

    // ---- device-independent bitmaps (CDCDib.cpp) --------------------------------------------------
    // The source rectangle is in DIB pixels from the DIB's origin: the lower-left corner of a
    // bottom-up DIB, the upper-left of a top-down one. The destination is in logical units;
    // negative sizes mirror. DIB_PAL_COLORS tables index the default palette. Returns the
    // number of scan lines drawn, 0 on failure (a header the bits do not fit, bad sizes).
    virtual int StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                              int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo,
                              UINT iUsage, DWORD dwRop);
    // The same for a packed DIB (its own colours); goes through the member above.
    int StretchDIBits(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, const PackedDib& dib, DWORD dwRop);
    // Unscaled copy of the DIB rectangle (w x h pixels, origin as above), its upper-left corner
    // at the logical point (xDest, yDest). lpBits holds cScanLines rows starting at row
    // uStartScan (counted from the DIB's origin); rows outside them are not drawn.
    virtual int SetDIBitsToDevice(int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                                  UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse);
    // Reads a bitmap's rows (bottom-up unless biHeight is negative) at 1, 16, 24 or 32 bits per
    // pixel; a 1-bit read fills two colour-table entries (black, white) after the header. With
    // null bits only fills in the header (biBitCount 0 asks for the bitmap's own format).
    // Returns the rows copied (the height for a header query), 0 on failure.
    int GetDIBits(CBitmap* pBitmap, UINT uStartScan, UINT cScanLines, void* lpvBits, BITMAPINFO* lpbi,
                  UINT uUsage) const;

protected:
    struct PathFigure {
        std::vector<QPointF> pts; // device units
        bool closed = false;
        bool smooth = false; // a flattened curve: its one-pixel outline is thinned
    };
    // Everything SaveDC saves.
    struct State {
        int mapMode = MM_TEXT;
        CPoint winOrg{0, 0};
        CPoint vpOrg{0, 0};
        CSize winExt{1, 1};
        CSize vpExt{1, 1};
        std::shared_ptr<GdiObjectData> pen;
        std::shared_ptr<GdiObjectData> brush;
        std::shared_ptr<GdiObjectData> font;
        std::shared_ptr<GdiObjectData> bitmap;
        COLORREF textColor = 0x000000;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        int stretchMode = BLACKONWHITE;
        int arcDirection = AD_COUNTERCLOCKWISE;
        UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
        int charExtra = 0;
        bool textTurns = false; // SetTextTurnsWithMapping
        int breakExtra = 0; // SetTextJustification, logical units spread over breakCount breaks
        int breakCount = 0;
        CPoint brushOrg{0, 0};
        CPoint curPos{0, 0};
        bool hasClip = false;
        QRegion clip; // device pixels
        // Path bracket: 0 none, 1 open (being recorded), 2 closed (ready to use).
        int pathState = 0;
        bool pathNewFigure = true; // the next "To" call starts a figure
        std::vector<PathFigure> path;
    };

    const State& GetState() const { return m_s; }
    // Every selection of a pen, brush, font or bitmap ends here (the one hook for selections):
    // returns the object selected before, or null when the object cannot be selected.
    virtual std::shared_ptr<GdiObjectData> SelectData(const std::shared_ptr<GdiObjectData>& data);
    // For derived DCs: the pixels to draw into and the window's visible region (device pixels,
    // null for none). The DC's own clip region is intersected with both.
    void SetSurface(QImage* pSurface);
    void SetSystemClip(const QRegion* pRegion);
    void SetLogPixels(int x, int y) { m_nLogPixelsX = x; m_nLogPixelsY = y; }
    // Every drawing call also goes to pTarget (null: pixels only).
    void SetVectorTarget(VectorTarget* pTarget) { m_pVector = pTarget; }

private:
    struct RealPen;

    void initState();
    void clipChanged() { m_clipCacheValid = false; }
    const std::vector<QRect>& clipRects() const;
    QRect surfaceRect() const;
    bool surfaceMono() const;

    // Mapping helpers (rounded integer device units).
    CPoint toDevice(int x, int y) const;
    CPoint toLogical(int x, int y) const;
    CRect toDeviceRect(int l, int t, int r, int b) const; // normalised
    int deviceWidth(int logical) const;
    void fixIsotropic();

    CGdiObject* wrapperOf(const std::shared_ptr<GdiObjectData>& data) const;

    // Drawing core.
    bool recording() const { return m_s.pathState == 1; }
    void addFigures(std::vector<PathFigure>&& figures);
    void renderFigures(const std::vector<PathFigure>& figures, bool fill, bool stroke);
    // The vector side of renderFigures (pen and brush null when not drawn).
    void vectorFigures(const std::vector<PathFigure>& figures, const RealPen* pen, const gdi::PixelBrush* brush,
                       const QRect& window);
    // The vector side of a fill of device rectangles with a realised brush and ROP2.
    void vectorFill(const QRegion& area, const gdi::PixelBrush* brush, int rop2);
    // Extends the path's current figure by pts (pts[0] is the current position in device units),
    // or starts a figure there.
    void appendToPath(const std::vector<QPointF>& pts);
    bool realizePen(RealPen& pen) const;
    bool realizeBrush(const GdiBrushData* brush, gdi::PixelBrush& out) const;
    uint32_t realColor(COLORREF c) const;
    void fillRegionWith(const QRegion& region, const GdiBrushData* brush, int rop2);
    void patBltDevice(const QRect& r, const GdiBrushData* brush, unsigned rop3);
    BOOL shapeFromBox(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    std::vector<PathFigure> buildShape(int kind, double l, double t, double r, double b, QPointF ps, QPointF pe,
                                       double cw, double ch, QPointF* arcEnd) const;
    // The device-space core of every blit. Negative sizes mirror; source pixels outside the
    // source image are not drawn. transparentKey (0x00RRGGBB) drops source pixels of that colour.
    struct BltSource {
        const QImage* image = nullptr;
        qint64 key = 0; // the picture as its caller holds it (its cacheKey), when image is a converted copy
        bool mono = false;
        COLORREF bkColor = 0xFFFFFF;
    };
    BOOL stretchDevice(int dx, int dy, int dw, int dh, const BltSource& src, int sx, int sy, int sw, int sh,
                       DWORD dwRop, const uint32_t* transparentKey);
    void floodFill(int x, int y, uint32_t color, bool surface);

    // Text (CDCText.cpp): the device advances of a string, and the output behind TextOut and
    // ExtTextOut.
    std::vector<int> deviceAdvances(const GdiFont& font, const QString& str, const int* lpDx) const;
    BOOL outputText(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDx);
    int toLogicalWidth(int deviceWidth) const;
    int toLogicalHeight(int deviceHeight) const;
    // DIBs (CDCDib.cpp): a DIB stretched to a logical rectangle, and pixels copied one to one
    // to a device position.
    int drawDib(int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                int nSrcHeight, const PackedDib& dib, DWORD dwRop);
    BOOL stretchUnscaled(int dx, int dy, const QImage& img, int sx, int sy, int sw, int sh, DWORD dwRop);

    State m_s;
    std::vector<State> m_saved;
    VectorTarget* m_pVector = nullptr;
    QImage* m_pSurface = nullptr;
    bool m_bMemory = false;
    std::unique_ptr<QImage> m_pScratch; // target while the stock 1 x 1 bitmap is selected
    const QRegion* m_pSystemClip = nullptr;
    int m_nLogPixelsX = 96;
    int m_nLogPixelsY = 96;
    mutable bool m_clipCacheValid = false;
    mutable std::vector<QRect> m_clipCache;
    // The last realised font and the device record it was made for.
    mutable std::shared_ptr<const GdiFont> m_pDeviceFont;
    mutable LOGFONTW m_deviceFontKey{};
};

// Calls lpLineFunc for each point of the line from (x1, y1) to (x2, y2) that LineTo would draw
// (the end point left out).
BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPARAM lpData);

// ---- bitmaps and brushes from device-independent bitmaps (CDCDib.cpp) -------------------------------
// A device-dependent bitmap in hdc's format (monochrome while a memory DC holds a monochrome
// bitmap, else 32-bit; a null hdc is the screen) of the header's size; with CBM_INIT its
// pixels come from lpbInit described by lpbmi. The caller deletes it with DeleteObject.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);
// A 32-bit bitmap holding a copy of the DIB's pixels (what a DIB section is used for; the rows
// are not shared with the DIB afterwards).
BOOL CreateBitmapFromDib(CBitmap& bitmap, const PackedDib& dib);
// A pattern brush tiled from the DC's brush origin, the DIB's own colours kept.
BOOL CreateDIBPatternBrush(CBrush& brush, const PackedDib& dib);
// The same from a packed DIB in memory (header, colour table or palette indexes, rows), whose
// size is taken from its header.
HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
// The DC members above called on a device context's handle.
int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage,
                  DWORD dwRop);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                      UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse);
int GetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, void* lpvBits, BITMAPINFO* lpbi, UINT uUsage);
