#pragma once
// The straight-line object of a page: a segment between two points drawn with the border pen,
// a line type combining a dash style with arrow heads at either end (or a wavy line), and round
// or square ends. The position holds the two points and is never put in normal order:
// (left, top) is the start point, (right, bottom) the end point.
#include "document/CGraphObj.h"

#include "framework/dc/GdiConst.h"

// The small state the plain-GDI line renderers walk a segment with.
struct LineDdaState {
    CPoint ptStart;          // where the walk began
    int nWidth = 1;          // pen width
    int nAngle = 0;          // the segment's direction in whole degrees (wave renderers)
    CDC* pDC = nullptr;      // where the renderers draw
    BOOL bPenDown = FALSE;   // dash renderers: inside a run
    POINT* pPoints = nullptr;   // LineDdaWavePoint: collected points
    int nCount = 0;
    int nRoom = 0;
};

// Dash renderers for LineDDA: runs of 4 pen widths with gaps of 3 (plus dots for the other two).
void LineDdaDash(int x, int y, LPARAM lParam);
void LineDdaDashDot(int x, int y, LPARAM lParam);
void LineDdaDashDotDot(int x, int y, LPARAM lParam);
// Draws a LineTo to every pixel's wave point.
void LineDdaWave(int x, int y, LPARAM lParam);
// Appends every pixel's wave point to the state's array (while room is left).
void LineDdaWavePoint(int x, int y, LPARAM lParam);
// The wave point of pixel (a, b) for the state's start, pen width and angle.
CPoint LineWavePoint(const LineDdaState& state, int a, int b);
// Amplitude and frequency of the wave of a line of pen width c.
int LineWaveAmplitude(int c);
int LineWaveFrequency(int c);

class CDrawLine : public CGraphObj {
    DECLARE_SERIAL(CDrawLine)
public:
    CDrawLine();
    explicit CDrawLine(const CRect& position);
    ~CDrawLine() override;

    // ---- overrides -----------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Still objects look the same at every moment of a page's animation.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    void DrawTracker(CDC* pDC) override;
    BOOL MoveTo(const CRect& position, CDtpView* pView, int nFlag) override;
    BOOL Intersects(const CRect& rect) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bConstrain) override;
    void CopyFrom(CDtpObj* pOther) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    int GetHandleCount() override;
    CPoint GetHandle(int nHandle) override;
    HCURSOR GetHandleCursor(int nHandle) override;
    CRect GetInvalidRect(CRect* pRect, CDtpView* pView) override;
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bFill) override;
    void RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap) override;
    void RotateBy(CPoint center, int nAngle) override;
    void Flip(CPoint center, int nHorizontal) override;
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;

    // ---- line operations -----------------------------------------------------------------------
    // Fills the arrow head at ptTip pointing away from ptFrom and returns where the shaft ends.
    virtual CPoint ComputeArrowEnds(CDC* pDC, CPoint ptFrom, CPoint ptTip);
    // Draws the line with its style, caps and heads (a plain segment while the DC is in XOR mode).
    virtual void DrawStyledLine(CDC* pDC);
    // Draws p1-p2 with the current pen, clipped to the segment's region.
    virtual void DrawSegment(CDC* pDC, CPoint p1, CPoint p2);

    // The arrow head geometry for a border width: pts gets the tip and the two back corners;
    // returns the base point the shaft ends at (ptFrom when the two points coincide).
    static CPoint ArrowHeadPoints(CPoint ptFrom, CPoint ptTip, int nWidth, POINT pts[3]);
    // Whether an arrowed line from s to e of border width w is too short for its shaft.
    static BOOL IsShaftLeftOut(CPoint s, CPoint e, int nWidth);

    CPoint StartPoint() const { return CPoint(m_position.left, m_position.top); }
    CPoint EndPoint() const { return CPoint(m_position.right, m_position.bottom); }

    SHORT m_nRecordFlag = 0;   // written 0, skipped when read
    int m_nLineType = 0;       // 4 * dash style + arrow heads (bit 0 start, bit 1 end); 16-19 wavy
    int m_nRoundEnds = 1;      // nonzero: round caps

protected:
    // The line drawn dotted in XOR: a move's feedback.
    void DrawMoveFeedback(CDC* pDC) override;

private:
    void InitLine();
    void DrawWave(CDC* pDC, void* pGraphics, void* pPen);
    // The segment drawn in XOR feedback on the view's client area.
    void DrawFeedback(CDtpView* pView);
};
