#pragma once
// The shape object of a page: one class for the eighteen shape kinds, chosen by its kind. The
// outline of each kind comes from the geometry builders.
#include "document/CGraphObj.h"

// The shape kinds.
enum ShapeKind : UINT {
    SHAPE_RECTANGLE = 0,
    SHAPE_ROUNDRECT = 1,
    SHAPE_ELLIPSE = 2,
    SHAPE_ARC = 3,
    SHAPE_TRIANGLE = 4,
    SHAPE_TRAPEZOID = 5,
    SHAPE_PARALLELOGRAM = 6,
    SHAPE_DIAMOND = 7,
    SHAPE_HEXAGON = 8,
    SHAPE_OCTAGON = 9,
    SHAPE_CROSS = 10,
    SHAPE_BOX3D = 11,
    SHAPE_PENTAGON = 12,
    SHAPE_ARROW = 13,
    SHAPE_BALLOON = 14,
    SHAPE_STAR = 15,
    SHAPE_HEART = 16,
    SHAPE_FOURPOINTSTAR = 17,
};

class CDrawRect : public CGraphObj {
    DECLARE_SERIAL(CDrawRect)
public:
    CDrawRect();
    explicit CDrawRect(const CRect& position);
    CDrawRect(const CRect& position, UINT nShape, int nCornerW, int nCornerH, float fHandleParam);
    ~CDrawRect() override;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    // Anti-aliased drawing: the fill, then the border over it.
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Still objects look the same at every moment of a page's animation.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    int GetHandleCount() override;
    CPoint GetHandle(int nHandle) override;
    HCURSOR GetHandleCursor(int nHandle) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    void CopyFrom(CDtpObj* pOther) override;
    void Refresh(CDtpView* pView, BOOL bCommit) override;
    // Toggles the flip flags; the position stays, some kinds turn by 180 degrees instead.
    void Flip(CPoint center, int nHorizontal) override;
    // Draws the shape fitted into rect (thumbnails); bFill stretches it over the whole rect.
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill) override;
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;
    // Writes the shape filled with pattern nPattern of the pattern table (black pixels crBlack,
    // white ones crWhite) as a metafile file at path.
    void ExportMetafile(const CString& path, int nPattern, COLORREF crBlack, COLORREF crWhite) override;

    // ---- own operations ----------------------------------------------------------------------
    void SetRoundness(int nWidth, int nHeight);
    void SetHandleParam(float fParam);

    // Writes the kind's outline from rect into pts (room nRoom) and sets *pCount; 0 when the
    // kind has no outline or the room is too small.
    BOOL GetOutlinePoints(const CRect& rect, POINT* pts, int nRoom, int* pCount) const;
    // The size of the point array the kind's outline needs (0 for a kind without outline).
    static int OutlineRoom(UINT nShape);
    // Whether the kind has the adjustment handle 9.
    static BOOL HasAdjustHandle(UINT nShape);
    // Draws the kind fitted to rect with the current pen and brush, turned by the angle about
    // center; bInnerEdges adds the inner edges of the 3-D box.
    void DrawOutline(CDC* pDC, const CRect& rect, CPoint center, BOOL bInnerEdges);
    // Plain GDI drawing with the caller's pen and brush; gradients as solid bands from the text
    // colour to the background colour.
    void DrawGdi(CDC* pDC);

    SHORT m_nRecordFlag = 1;     // 1 after every construction
    UINT m_nShape = SHAPE_RECTANGLE;
    CSize m_roundness{16, 16};   // the ellipse that rounds a corner (kinds 1 and 14)
    float m_fHandleParam = 0.25f;  // fraction of the width or height set by the adjustment handle
    DWORD m_dwFlip = 0;          // bit 0 left-right flipped, bit 1 top-bottom flipped

private:
    void InitShape();
};
