#pragma once
// Base of every graphic object (pictures, shapes, lines, polygons, groups, texts, tables,
// titles): a lock flag and a rotation angle with the centre the object turns about. Handles,
// cursors, hit-tests, bounds, drag feedback and repaint areas follow the rotated box. Draws the
// object's box (fill and border) under the subclass's drawing and offers the gradient fill, the
// placeholder shading, segment regions and the web-print lines all graphic objects share.
#include "document/CDtpObj.h"

class CFile;
class CRgn;
namespace Gdiplus {
class Brush;
class Pen;
}

class CGraphObj : public CDtpObj {
    DECLARE_SERIAL(CGraphObj)
public:
    CGraphObj();
    explicit CGraphObj(const CRect& position);
    ~CGraphObj() override;

    // ---- overrides of CDtpObj ----------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    void DrawTracker(CDC* pDC) override;
    BOOL MoveTo(const CRect& position, CDtpView* pView, int nFlag) override;
    BOOL Intersects(const CRect& rect) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect) override;
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    void CopyFrom(CDtpObj* pOther) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    CPoint GetHandle(int nHandle) override;
    HCURSOR GetHandleCursor(int nHandle) override;
    void Refresh(CDtpView* pView, BOOL bFlag) override;
    CRect GetInvalidRect(CRect* pRect, CDtpView* pView) override;
    BOOL IsLocked() const override;

    // ---- operations graphic objects add ------------------------------------------------------
    // A new polygon region (alternate fill) around the segment p1-p2, half the border width
    // plus one unit to each side; in device pixels when bToDevice. The caller deletes it.
    virtual CRgn* GetSegmentRegion(CDC* pDC, CPoint p1, CPoint p2, BOOL bToDevice);
    // Turns the object by dragging handle nHandle to (x, y); bSnap snaps to quarter turns.
    virtual void RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap);
    // Turns the object by nAngle degrees about center.
    virtual void RotateBy(CPoint center, int nAngle);
    // Mirrors about the vertical line through center when nDirection is nonzero, else about the
    // horizontal one. Nothing here.
    virtual void Flip(CPoint center, int nDirection);
    // Ends a resize: position and tracking rectangle are exchanged and the new position
    // corrected so that the turned box stays where the user saw it.
    virtual void CommitTrackRect();
    // The shaded box an empty picture, text or title shows.
    virtual void DrawPlaceholder(CDC* pDC);
    // Writes the object's web-print section, shifted by (dx, dy). Nothing here.
    virtual void WriteWebPrint(CFile* pFile, int dx, int dy);
    // Writes the object filled with a pattern as a metafile file. Nothing here.
    virtual void ExportMetafile(const CString& path, int nPattern, COLORREF crBlack, COLORREF crWhite);

    // ---- further operations ------------------------------------------------------------------
    BOOL Lock();     // sets the flag, returns 1
    BOOL Unlock();   // clears the flag, returns 0
    BOOL IsGradientFill() const;
    BOOL IsGradientLeftRight() const;
    BOOL IsGradientTopBottom() const;
    BOOL IsGradientFromCentre() const;
    // When the angle is not 0, replaces *pRect by the bounds of its corners turned about its
    // own centre.
    void GetRotatedBounds(CRect* pRect) const;
    // A dotted XOR frame of rect (normalised in place) turned by nAngle about *pCenter.
    static void DrawXorFrame(CDC* pDC, CRect& rect, const POINT* pCenter, int nAngle);
    // Fills the polygon with bands from the text colour to the background colour, then strokes it.
    void DrawGradientFill(CDC* pDC, const POINT* pts, int nCount);
    // The border, fill and gradient lines of a web-print section.
    void WriteWebPrintCommon(CFile* pFile);
    // Writes one web-print line ending in CR LF.
    static void WriteWebPrintLine(CFile* pFile, const char* pszLine);
    // A GDI+ pen of the border: solid, round joins and caps, width 0 without border. The
    // caller deletes it.
    static Gdiplus::Pen* CreateGdiplusPen(const BorderBlock& block);
    // A GDI+ brush of the fill over the position turned by nAngle: the three gradients with a
    // three-step blend at the fill parameter, else a solid or pattern brush. The caller deletes it.
    Gdiplus::Brush* CreateGdiplusBrush(const FillBlock& fill, int nAngle) const;
    // The grey (g, g, g) the colouring-book mode gives a colour.
    static COLORREF ColoringGrey(COLORREF cr);
    // Whether the owning document is in colouring-book mode.
    BOOL IsColoringMode() const;
    // Marks the owning document modified.
    void SetModifiedFlag();

    SHORT m_nLock = 0;   // 1 locked: hit-testing and selection skip the object
    int m_nAngle = 0;    // whole degrees, positive counter-clockwise on the page
    CPoint m_ptCenter;   // the point the object is drawn turned about

protected:
    // Turns the object by the handle's move about c, with the XOR frame on the view when given.
    void TurnHandleAbout(POINT c, int nHandle, int x, int y, CDtpView* pView, BOOL bSnap);
    // Puts the box at position and marks the document changed: on the view the move's XOR
    // feedback is drawn at the old box and again at the new one; without a view the old and
    // the new areas are repainted.
    void ReplacePosition(const CRect& position, CDtpView* pView);
    // The XOR feedback of a move, at the present box: the box's frame turned about its centre.
    virtual void DrawMoveFeedback(CDC* pDC);
    // Sets the tracking box to rc; on the view the XOR frame, turned about c, moves with it.
    void TrackTo(const CRect& rc, POINT c, CDtpView* pView);
    // Adds nAngle to the turn, kept in 0 to 359.
    void AddToAngle(int nAngle);
    // Moves the box so its turning centre lands on ptCenter; the old box becomes the tracking box.
    void MoveCenterTo(POINT ptCenter);
    // Draws the box straight onto pDC.
    void DrawBoxDirect(CDC* pDC, CDtpView* pView);
};
