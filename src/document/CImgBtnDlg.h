#pragma once
// The icon grid an icon button opens (template 106, caption-less): the icons of the button's
// category, four a row, with "NoneSel.png" last, in cells of 25 by 25 pixels 30 pixels apart.
// The current icon's cell starts pressed. In pop-up mode the grid opens below its owner and
// holds the mouse: the pressed look follows the pointer, a click on a cell chooses its icon
// (IDOK), a click outside ends with IDCANCEL.
#include "adapters/imaging/KitBitmap.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"
#include "resources/DiaryDialogs.h"

#include <QStringList>

class CImgBtnDlg : public CDialog {
    DECLARE_DYNAMIC(CImgBtnDlg)
public:
    static constexpr int kCellSize = 25;
    static constexpr int kCellPitch = 30;
    static constexpr int kGridWidth = 130;

    explicit CImgBtnDlg(CWnd* pOwner = nullptr);
    ~CImgBtnDlg() override;

    // The grid's size in pixels for nIcons icons (the "NoneSel.png" cell included).
    static CSize GridSize(int nIcons);
    // Cell n's rectangle in the grid's client area.
    static CRect CellRect(int n);

    // Fills the icon list from the category (upper-cased keys, then "NoneSel.png"), sizes the
    // window, places and shows the cells, presses the current icon's cell and reads the
    // pictures. 0 with an empty category (nothing loaded), else the number of icons.
    int LoadIcons();
    // A click on cell n: the chosen name becomes its icon and the grid ends with IDOK (IDCANCEL
    // for a cell without an icon).
    void OnIconButton(int n);
    // The cell under a point of the client area, -1 outside every shown cell.
    int CellAt(CPoint point) const;

    KitBitmap m_bitmaps[kDiaryIconCells]{};
    QStringList m_icons;
    BOOL m_bPicturesLoaded = TRUE;
    CString m_strIcon;       // the current name in, the chosen name out
    CString m_strCategory;
    BOOL m_bPopup = TRUE;
    CWnd* m_pOwnerWnd = nullptr;
    int m_nHighlight = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void OnCancel() override;
    void OnCellClicked(UINT nID);

    DECLARE_MESSAGE_MAP()

private:
    void EndPopup(int nResult);
    void FreeBitmaps();
    void PressCell(int n, BOOL bPressed);
    int m_nPressedDown = -1;
};
