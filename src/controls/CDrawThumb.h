#pragma once
// One cell of a thumbnail grid: its geometry and its painting. A cell is a picture area (with an
// optional image frame), an optional label line above it, an optional second line below it, an
// optional margin band, the bevelled inner area and the highlighting of a selected cell. It owns
// no window and no list: a grid list moves its origin to each entry, loads the entry's texts and
// picture and asks it to paint; the list takes its item size from the whole-cell rectangle.
//
// Every step is virtual so an owner can replace one. Colours are COLORREF (0x00BBGGRR). The
// picture is the imaging kit's record and is never freed here.
#include "framework/core/CRect.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CFont.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"
#include "framework/wnd/HWND.h"
#include "framework/wnd/WndStructs.h"

#include <memory>

class CDC;
struct KitBitmap;

class CDrawThumb : public CObject {
    DECLARE_DYNCREATE(CDrawThumb)
public:
    // ---- style word ----
    static constexpr DWORD kMarginBand = 0x0001;   // outer margin counted and painted
    static constexpr DWORD kLabelLine = 0x0002;    // label line above the picture
    static constexpr DWORD kSubLine = 0x0004;      // second line below the picture
    static constexpr DWORD kImageFrame = 0x0008;   // frame margin counted around the picture
    static constexpr DWORD kSelLabel = 0x0100;     // selected cells repaint the label highlighted
    static constexpr DWORD kSelSubLine = 0x0200;   // ... and the second line
    static constexpr DWORD kSelFocus = 0x0400;     // ... and frame the picture
    static constexpr DWORD kPresetMask = 0xFFFF0000;
    static constexpr DWORD kPresetGrey = 0x10000;  // margins 2 x 2, grey inner area (the only filled one)
    static constexpr DWORD kPresetDark = 0x20000;  // margins 10 x 5, black back colour, inner area left as is
    static constexpr DWORD kDefaultStyle = 0x10206;

    // ---- part codes of GetPartRect ----
    static constexpr int kPartLabel = 1;
    static constexpr int kPartImage = 2;
    static constexpr int kPartFrame = 4;
    static constexpr int kPartSubLine = 8;
    static constexpr int kPartInner = 16;
    static constexpr int kPartCell = 255;

    CDrawThumb();
    ~CDrawThumb() override;
    CDrawThumb(const CDrawThumb&) = delete;
    CDrawThumb& operator=(const CDrawThumb&) = delete;

    // With bApply the preset's margins and the colours are reset (ApplyStyleMargins, then
    // ApplyStyleColours).
    virtual void SetStyle(DWORD dwStyle, BOOL bApply);
    virtual DWORD GetStyle() const;
    // Copies the face, height and weight of pFont.
    virtual void SetFont(CFont* pFont);
    // The face at character height nSize (LOGFONT height -nSize), regular weight.
    virtual void SetFontFace(const CString& strFace, int nSize);
    virtual CFont* GetFont();
    virtual void SetOffset(int x, int y);
    virtual CPoint GetOffset() const;
    // Null gives an empty text.
    virtual void SetLabel(LPCTSTR lpszLabel);
    virtual CString GetLabel() const;
    virtual void SetSubLabel(LPCTSTR lpszText);
    virtual CString GetSubLabel() const;
    virtual void SetImage(KitBitmap* pImage, int nZoom);
    virtual KitBitmap* GetImage() const;
    virtual void SetOwnerWnd(HWND hWnd);
    virtual HWND GetOwnerWnd() const;
    // Grey preset: outer margin 2, 2; dark preset: 10, 5; with either the spacing becomes 6, 6.
    // Other presets change nothing.
    virtual void ApplyStyleMargins();
    virtual void SetImageSize(int cx, int cy);
    virtual void GetImageSize(int* pcx, int* pcy) const;
    virtual void SetFrameMargin(int x, int y);
    virtual void GetFrameMargin(int* px, int* py) const;
    // Grows or shrinks the picture area so the whole cell becomes cx by cy.
    virtual void SetCellSize(int cx, int cy);
    virtual void SetSpacing(int x, int y);
    virtual void GetSpacing(int* px, int* py) const;
    virtual void SetMargins(int x, int y);
    virtual void GetMargins(int* px, int* py) const;
    // The rectangle of a part (codes above; any other code is the whole cell), moved by the
    // origin; a part the style does not show is the empty rectangle (0, 0, 0, 0), not moved.
    // pRect may be null.
    virtual CRect GetPartRect(int nCode, CRect* pRect) const;
    // The preset's back colour (other presets keep it), then the fixed margin, text and label
    // colours; the back bitmap is dropped.
    virtual void ApplyStyleColours();
    virtual void SetBackColor(COLORREF cr);
    virtual COLORREF GetBackColor() const;
    // A skin picture by name (null or empty for none) as the inner area's pattern.
    virtual void SetBackBitmap(LPCTSTR lpszName);
    virtual void SetMarginColor(COLORREF cr);
    virtual COLORREF GetMarginColor() const;
    virtual void SetSubLabelColors(COLORREF crText, COLORREF crTextSel, COLORREF crBox);
    virtual void GetSubLabelColors(COLORREF* pcrText, COLORREF* pcrTextSel, COLORREF* pcrBox) const;
    virtual void SetLabelColors(COLORREF crNormal, COLORREF crSel);
    virtual void GetLabelColors(COLORREF* pcrNormal, COLORREF* pcrSel) const;
    virtual void SetFocusColor(COLORREF cr);
    virtual COLORREF GetFocusColor() const;

    // ---- painting (device units) ----
    // The whole cell: margin band, inner area and bevel, label, second line, frame, picture.
    virtual void Draw(CDC* pDC);
    // Only the parts the highlight bits name, in their selected or normal look.
    virtual void DrawSelected(CDC* pDC, BOOL bSelected);
    // The band between the whole cell and the cell less the outer margin, in the margin colour.
    virtual void DrawBackground(CDC* pDC, const CRect& rcCell);
    // rects[0] is the inner area; the others (second-line box, fitted picture) are left out of
    // the grey preset's fill. Then the inner area's bevel.
    virtual void DrawFrame(CDC* pDC, const CRect* pRects, int nCount, HWND hOwner);
    // Text from the box's top left, clipped to the box, transparent background.
    virtual void DrawText(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, COLORREF crText);
    virtual void DrawLabel(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, BOOL bSelected);
    // The box filled (right and bottom edge included), then the text centred when it fits,
    // else from the left.
    virtual void DrawSubText(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, COLORREF crText, COLORREF crBox);
    virtual void DrawSubLabel(CDC* pDC, const CRect& rcBox, LPCTSTR lpszText, BOOL bSelected);
    // The hook for painting the image frame; the cell itself paints no frame (the inner area's
    // colour shows through the frame margin). Returns the frame less the frame margin.
    virtual CRect DrawImageFrame(CDC* pDC, const CRect& rcFrame, HWND hOwner);
    // The picture fitted into rcArea with nZoom (null picture: none), then the sunken edge
    // around the area.
    virtual void DrawImage(CDC* pDC, HWND hOwner, const KitBitmap* pImage, const CRect& rcArea, int nZoom);
    virtual void DrawFocus(CDC* pDC, const CRect& rcArea, BOOL bSelected);

    // ---- picture fitting ----
    // Zoom 0 (reduce to fit, keeping proportions, never enlarge; *pZoom becomes 1), else the
    // picture scaled by nZoom (k > 1 times, k < -1 divided) and cut to the area direction by
    // direction. rc shrinks to the fitted size about its centre; no picture, a null pZoom or a
    // zero picture side gives the empty rectangle. Returns rc.
    virtual CRect FitImageRect(CRect& rc, const KitBitmap* pImage, int* pZoom);
    virtual CRect FitRect(CRect& rc, int nPicWidth, int nPicHeight, int* pZoom);
    // The area reduced to the picture's proportions, at most the picture's own size.
    virtual CSize ComputeZoom(CSize szArea, CSize szPicture);
    // The picture scaled by nZoom and bounded by the area.
    virtual CSize ApplyZoom(CSize szArea, CSize szPicture, int nZoom);

    // ---- bevels and fills ----
    virtual void Draw3DFrame(CDC* pDC, const CRect& rc);
    virtual void Draw3DEdge(CDC* pDC, const CRect& rc, BOOL bRaised, int nWidth);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    virtual void RectToQuad(const CRect& rc, POINT* pPoints);
    // One polygon for one rectangle, else a poly-polygon in the DC's fill mode (areas covered
    // an even number of times stay unpainted).
    virtual void FillRects(CDC* pDC, const CRect* pRects, int nCount);
    // nPenWidth 0: no outline.
    virtual void FillRectsWithBitmap(CDC* pDC, const CRect* pRects, int nCount, CBitmap* pBitmap, COLORREF crPen,
                                     int nPenWidth);
    virtual void FillRectsWithColor(CDC* pDC, const CRect* pRects, int nCount, COLORREF crBrush, COLORREF crPen,
                                    int nPenWidth);
    // A font of the face as the display reports it first (the face alone when it reports
    // none), with the given height and weight and width 0. Deletes what rFont held.
    virtual BOOL CreateFontByFace(CFont& rFont, int nHeight, int nWeight, const CString& strFace);

    // The height of one text line in the cell font (character cell height on the screen).
    int GetTextHeight() const { return m_nTextHeight; }
    // The inner area's pattern, or null.
    CBitmap* GetBackBitmap() const { return m_pBackBitmap.get(); }
    int GetZoom() const { return m_nZoom; }

protected:
    void MeasureTextHeight();

    DWORD m_dwStyle = 0;
    CSize m_szImage{72, 54};
    CSize m_szFrameMargin{4, 4};
    int m_nTextHeight = 0;
    CFont m_font;
    CSize m_szMargin{0, 0};
    CSize m_szSpacing{6, 6};
    int m_nPadLeft = 2;
    int m_nPadRight = 3;
    int m_nPadTop = 3;
    int m_nPadBottom = 3;
    int m_nEdge = 2;
    CPoint m_ptOrigin{0, 0};
    CString m_strLabel;
    CString m_strSubLabel;
    KitBitmap* m_pImage = nullptr;
    int m_nZoom = 1;
    HWND m_hOwner;
    COLORREF m_crBack = 0;
    COLORREF m_crMargin = RGB(255, 255, 255);
    COLORREF m_crSubText = 0x414141;
    COLORREF m_crSubTextSel = 0x0000C0;
    COLORREF m_crSubBox = 0xFFFFFF;
    COLORREF m_crLabel = 0x000000;
    COLORREF m_crLabelSel = 0x0000C0;
    // Not set by the style: the selected label colour, so a focus frame is never undefined.
    COLORREF m_crFocus = 0x0000C0;
    std::unique_ptr<CBitmap> m_pBackBitmap;
};
