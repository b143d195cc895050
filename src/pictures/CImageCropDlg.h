#pragma once
// The crop-and-mask dialog of a raster picture (5111 "圖片裁切與遮罩設定"). The left area shows
// the whole picture with the crop rectangle, which the mouse moves (inside it) and resizes (at
// its corners, keeping its proportions with Shift or Ctrl); a double click inside it grows it to
// the whole picture. The right box shows the result, cropped and masked; below, the mask shapes
// of the FRAME folder's profile, and "清除遮罩" removes the mask. Everything happens on a copy of
// the picture: after IDOK the caller reads the crop fractions and the mask name.
#include "catalogue/CListImg.h"
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "resources/ProgramCursors.h"

#include <QStringList>

class CDC;
class CDrawImage;

class CImageCropDlg : public CDialog {
    DECLARE_DYNAMIC(CImageCropDlg)
public:
    static constexpr UINT IDD = 5111;
    // The smallest crop rectangle, in pixels of the picture area.
    static constexpr int kMinCropSide = 7;
    // The open hand, and the cursor of objects being moved (the grabbing hand).
    static constexpr UINT kOpenHandCursor = IDC_OPEN_HAND;
    static constexpr UINT kGrabHandCursor = 174;
    enum DragMode { dragNone = 0, dragMove = 1, dragCorner = 2 };
    enum Corner { cornerNone = -1, cornerTopLeft = 0, cornerBottomLeft = 1, cornerBottomRight = 2, cornerTopRight = 3 };

    // The picture's crop is read and its copy shows the whole picture; the picture itself is not
    // changed. A null picture gives a dialog with nothing to crop.
    CImageCropDlg(CDrawImage* pImage, CWnd* pParent);
    ~CImageCropDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // "清除遮罩": no mask on the copy, the result box redrawn, no mask chosen in the list.
    void OnClearMask();

    // ---- the geometry, on its own -------------------------------------------------------------------
    // The crop rectangle of fractions (left, top, width, height) of the picture rectangle.
    static CRect CropRectOf(const CRect& picture, float fLeft, float fTop, float fWidth, float fHeight);
    // The fractions of the picture rectangle the crop rectangle covers; FALSE (nothing written)
    // for a picture rectangle without width or height.
    static BOOL FractionsOf(const CRect& crop, const CRect& picture, float* pLeft, float* pTop, float* pWidth,
                            float* pHeight);
    // The crop rectangle moved by offset, kept inside the picture with its size.
    static CRect MovedCrop(const CRect& crop, const CRect& picture, CSize offset);
    // The crop rectangle with corner nCorner dragged to point, pressed at down with the
    // proportion fRatio (height / width); bKeepRatio keeps that proportion. The result stays
    // inside the picture and at least kMinCropSide on each side where crop allows it.
    static CRect ResizedCrop(int nCorner, const CRect& crop, const CRect& picture, CPoint point, CPoint down,
                             float fRatio, bool bKeepRatio);
    // One step of growing the crop rectangle to the whole picture.
    static CRect GrowStep(const CRect& crop, const CRect& picture);
    // The corner whose hit box holds point, or cornerNone (corners tested in their order).
    static int CornerAt(const CRect& crop, CPoint point);
    // The picture fitted into the box by the proportions of the crop rectangle, shrunk by 3.
    static CRect ResultRectOf(const CRect& box, const CRect& crop);

    CDrawImage* m_pImage = nullptr;   // not owned

    CListImg m_listMask;
    CDtpButton1 m_btnOK, m_btnCancel, m_btnClearMask;
    CRect m_rectDisplay;   // the picture area (control 1370), client coordinates
    CRect m_rectPicture;   // where the whole picture is drawn
    CRect m_rectCrop;      // the crop rectangle
    CRect m_rectShown;     // the crop rectangle as the result box last showed it
    CRect m_rectResult;    // the result box (control 1113)
    CDrawImage* m_pClone = nullptr;   // owned; the copy the dialog works on
    // The crop fractions of the picture (left, top, width, height) and the mask's name.
    float m_fLeft = 0.f, m_fTop = 0.f, m_fWidth = 1.f, m_fHeight = 1.f;
    QStringList m_maskNames;  // the mask list's names by list position
    CString m_strProfilePath; // the FRAME folder's profile
    CString m_strMaskName;
    int m_nDragMode = dragNone;
    CPoint m_ptDown, m_ptLast;
    int m_nCorner = cornerNone;
    float m_fRatio = 0.f;     // the crop rectangle's height / width at the press

    // ---- what the mask-shape list (CListImg) asks of the dialog ------------------------------------
    // The mask name at list position n; empty past the end.
    CString GetMaskName(int n) const;
    // The chosen mask becomes name: the dialog's, its copy's and that copy's source's.
    void SetChosenMask(const CString& name);
    // Redraws the result box when a mask is chosen.
    void InvalidatePreview();
    int GetPreviewRedrawCount() const { return m_nPreviewRedraws; }

private:
    // Places the copy of the picture in the picture area and the crop rectangle on it.
    void Layout();
    // Exactly one of the picture's two flips: its crop's top is counted from the other edge.
    bool IsFlippedOnce() const;
    // The crop rectangle in XOR lines with its four corner squares; twice removes it.
    void DrawTracker(CDC* pDC) const;
    void DrawResult(CDC* pDC);
    // The point kept inside the rectangle the cursor is confined to while dragging.
    CPoint Confined(CPoint point) const;
    void ShowCursor(UINT nStandardId, UINT nResourceId = 0) const;

    int m_nPreviewRedraws = 0;

    DECLARE_MESSAGE_MAP()
};
