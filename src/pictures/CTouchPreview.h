#pragma once
// The picture window of the background-removal dialog: shows the picture being edited fitted
// into the window over the skin pattern, lets the user select parts of it by rectangle,
// ellipse, free-hand outline or colour range, erases selections in grey, and keeps the
// editing state with its undo list. On OK the erased area becomes the transparent part of
// the base picture.
#include "adapters/imaging/KitBitmap.h"
#include "framework/wnd/CWnd.h"
#include "pictures/TouchState.h"

#include <memory>
#include <vector>

class CTouchPreview : public CWnd {
    DECLARE_DYNAMIC(CTouchPreview)
public:
    static constexpr UINT kControlId = 0xE900;
    // Erased parts are painted in this grey.
    static constexpr COLORREF kEraseGrey = RGB(120, 120, 120);
    // The free-hand outline keeps at most this many points.
    static constexpr int kMaxOutlinePoints = 16384;

    CTouchPreview();
    ~CTouchPreview() override;

    // A visible bordered child of pParent at rect (parent client coordinates).
    BOOL CreatePreview(const RECT& rect, CWnd* pParent);

    // Replaces the picture and the editing state: the base picture becomes a 32-bit copy of
    // bitmap; with a mask, the mask's alpha is its transparency and everything outside the
    // mask starts erased. Without a bitmap no editing state is made.
    void SetPicture(const KitBitmap* pBitmap, const KitBitmap* pMask);
    // Paints the selection (with the earlier erased parts) grey and makes it the erased area.
    void EraseSelection(bool bSnapshot);
    // Removes the selection.
    void ClearSelection(bool bSnapshot);
    void Undo();
    void Redo();
    // The erased area becomes the transparent part of the base picture.
    void ApplyErasedArea();
    void SetTolerance(int nValue);
    void SetTool(int nTool);
    void SetCombineMode(int nMode);
    void SetShift(bool bHeld) { m_bShift = bHeld; }
    bool IsShiftHeld() const { return m_bShift; }

    // The editing state, or null without a picture.
    TouchState* GetState() const { return m_pState.get(); }
    const KitBitmap& GetBase() const { return m_base; }
    const std::vector<CPoint>& GetDragPoints() const { return m_points; }
    // The rectangle the picture is shown in, for the present client size.
    CRect FitPictureRect() const;
    // A client point in the picture's pixels.
    QPoint ViewToPicture(CPoint point) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void FreeState();
    void StartOutline();
    void StopOutline();
    void EndDrag();
    // Makes the selection of the finished drag; false when it came out empty.
    bool MakeSelection(CPoint release, int* pnResult);
    void DrawRubberBand(CDC* pDC) const;

    KitBitmap m_base;
    std::unique_ptr<TouchState> m_pState;
    std::vector<CPoint> m_points;
    bool m_bShift = false;
    bool m_bDragging = false;
};
