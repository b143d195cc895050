#pragma once
// The free-form object of a page: a list of points drawn as a closed polygon, an open poly-line
// or a curve of cubic Bézier segments (a start point, then two control points and an end point
// per segment). Every point is a handle. The position is always the bounding box of the points;
// turning and mirroring change the points themselves.
#include "document/CGraphObj.h"

class CDrawPoly : public CGraphObj {
    DECLARE_SERIAL(CDrawPoly)
public:
    enum Kind { kindPolygon = 0, kindPolyline = 1, kindCurve = 2 };
    // The record stores count and capacity in 16 bits.
    static constexpr int kMaxPoints = 65535;
    static constexpr int kGrowBy = 10;

    CDrawPoly();
    explicit CDrawPoly(const CRect& position);
    ~CDrawPoly() override;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Still objects look the same at every moment of a page's animation.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    BOOL MoveTo(const CRect& position, CDtpView* pView, int nFlag) override;
    BOOL Intersects(const CRect& rect) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bConstrain) override;
    void CopyFrom(CDtpObj* pOther) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    int GetHandleCount() override;
    CPoint GetHandle(int nHandle) override;
    HCURSOR GetHandleCursor(int nHandle) override;
    void Refresh(CDtpView* pView, BOOL bFlag) override;
    void Offset(int dx, int dy) override;
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill) override;
    void RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap) override;
    void RotateBy(CPoint center, int nAngle) override;
    void Flip(CPoint center, int nDirection) override;
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;
    void ExportMetafile(const CString& path, int nPattern, COLORREF crBlack, COLORREF crWhite) override;

    // ---- own operations ----------------------------------------------------------------------
    // The outline in XOR with a dotted black pen and no fill; drawing it twice restores the pixels.
    virtual void DrawXorOutline(CDC* pDC);
    // The bounding box of the points; an inverted rectangle of the int extremes without points.
    virtual CRect GetPointsBounds();
    // Makes the position the points' bounding box; TRUE when it changed.
    BOOL RecalcBounds();
    // Appends a point while drawing; a repeat of the last point is ignored. FALSE when the
    // point was not added (a repeat, or the polygon is full).
    BOOL AddPoint(CPoint point, CDtpView* pView);
    // Adds an anchor at index nIndex (three points for a curve) as an undoable step; 1 when
    // done, 0 when the polygon is full.
    int InsertAnchor(CPoint point, int nIndex, CDtpView* pView);
    // Removes the anchor at nIndex (three points for a curve) as an undoable step; 0 when
    // refused.
    int DeleteAnchor(int nIndex, CDtpView* pView);
    // How many points the drawing uses: whole segments for a curve.
    int DrawnPointCount() const;

    SHORT m_nRecordFlag = 0;
    int m_nKind = kindPolygon;
    int m_nPoints = 0;
    POINT* m_points = nullptr;   // owned, m_nAllocPoints entries
    int m_nAllocPoints = 0;

private:
    void Grow(int nNewCapacity);
    void SubmitUndo(UINT nNameId, const char16_t* pszFallback, CDtpView* pView);
    void OutlineOn(CDC* pDC, const POINT* pts, int n);
};
