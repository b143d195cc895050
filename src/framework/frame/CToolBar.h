#pragma once
// A toolbar: a row (or column) of picture buttons that send their command ids to the frame.
//
// Buttons carry a command id, a TBBS_* style (button, separator, check box, check group; the
// state bits checked, pressed, disabled, hidden, wrapped in the high word) and an image index
// into the bar's images (a separator's "image" is its width). The pictures come from image
// lists, or from image strips cut at the image size: the normal ones, and optionally disabled
// and hot ones (else a disabled button is drawn embossed from its normal picture).
//
// Layout: docked along a top or bottom edge the buttons stand in one row, docked at a side
// in one column; with CBRS_SIZE_FIXED the rows break after the buttons marked TBBS_WRAPPED
// wherever the bar is.
//
// A click (press and release on the same enabled button) toggles a check button, then sends
// WM_COMMAND(id, BN_CLICKED) with the toolbar's handle to the frame. At idle the buttons are
// enabled and checked by the command update handlers (the toolbar kind of CCmdUI: Enable,
// SetCheck and SetRadio act on the button; SetText does nothing).
#include "framework/frame/CControlBar.h"
#include "framework/wnd/AfxIds.h"

#include <QImage>

#include <vector>

class CBitmap;
class CImageList;
struct ToolBarTemplate;

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle: TBSTYLE_* (TBSTYLE_FLAT: edges only on the hot, pressed and checked buttons);
    // rcBorders: the bar's borders (left, top, right, bottom).
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    // Button size (edges included) and picture size; the button must be at least 7 pixels
    // wider and 6 higher than the picture.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }
    // The registered toolbar resource (ToolBarTemplate::Find), or the given one: image size,
    // button size (image + 7 x 7), pictures and buttons.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadToolBar(const ToolBarTemplate& tpl);
    // The normal, disabled and hot pictures from strips cut at the image size (an empty strip
    // removes the disabled or hot set). In strips without alpha, the colour 192,192,192 is
    // the background and shows the bar's face.
    BOOL SetBitmap(const QImage& strip);
    BOOL SetBitmap(CBitmap* pBitmap);
    void SetDisabledBitmap(const QImage& strip);
    void SetHotBitmap(const QImage& strip);
    int GetImageCount() const;
    // Image lists to draw from instead of the strips (normal, disabled, hot). The toolbar does
    // not own them: they must outlive it or be set back to null. Returns the previous one.
    CImageList* SetImageList(CImageList* pList);
    CImageList* SetDisabledImageList(CImageList* pList);
    CImageList* SetHotImageList(CImageList* pList);
    CImageList* GetImageList() const { return m_pImageList; }

    // One button per id; ID_SEPARATOR makes a separator. A null array makes nIDCount empty
    // buttons for SetButtonInfo. Buttons take images 0, 1, 2 ... in order.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const override { return int(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // For a separator, iImage is its width.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    DWORD GetToolBarStyle() const { return m_dwCtrlStyle; }
    void SetToolBarStyle(DWORD dwCtrlStyle);

    // The index of the button (separators included) at a client point, or -1.
    int HitTest(CPoint point) const;
    UINT HitTestCommand(CPoint point) const override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void DoPaint(CDC* pDC) override;
    // Draws one button (not a separator) in its state.
    virtual void DrawButton(CDC* pDC, int nIndex, const CRect& rect);

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    struct Button {
        UINT nID = 0;
        UINT nStyle = 0;
        int iImage = 0;
        CString text;
        CRect rect;
    };

    // Places the buttons for the orientation (stores the rectangles when bApply) and returns
    // the bar's size, borders included.
    CSize LayoutButtons(bool bHorz, bool bApply);
    CSize ButtonSize() const;
    // Picture nImage of a set (0 normal, 1 disabled, 2 hot), null image when it has none.
    QImage Picture(int nSet, int nImage) const;
    bool IsSeparator(int i) const { return (m_buttons[size_t(i)].nStyle & TBBS_SEPARATOR) != 0; }
    bool IsEnabledButton(int i) const;
    void InvalidateButton(int i);
    void SetHot(int i);
    void CancelPress();
    void Relayout();

    std::vector<Button> m_buttons;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    std::vector<QImage> m_images;
    std::vector<QImage> m_disabledImages;
    std::vector<QImage> m_hotImages;
    CImageList* m_pImageList = nullptr;
    CImageList* m_pDisabledImageList = nullptr;
    CImageList* m_pHotImageList = nullptr;
    DWORD m_dwCtrlStyle = 0;
    int m_iHot = -1;
    int m_iPressed = -1; // the button held down with the mouse
};
