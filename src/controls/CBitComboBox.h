#pragma once
// A drop-down list combo box in the skin: its closed face is three resource bitmaps (left cap,
// stretched middle, right cap with the drop button) around a text field, its drop list is framed
// by four resource bitmaps, and it has its own colours for the normal and the highlighted item.
// Bitmaps are loaded by id each time they are drawn; an id of 0, or one that finds nothing, skips
// that piece. The drop list is known from the first time it is shown until the box is destroyed.
#include "controls/CBitListBox.h"
#include "framework/listctrl/CComboBox.h"

class CDC;

class CBitComboBox : public CComboBox {
    DECLARE_DYNAMIC(CBitComboBox)
public:
    CBitComboBox() = default;

    // CBS_DROPDOWNLIST, CBS_OWNERDRAWVARIABLE and CBS_HASSTRINGS are always added to dwStyle.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // These store the values only; nothing is repainted.
    void SetFaceBitmaps(UINT nLeft, UINT nRight, UINT nMiddle);
    void SetFrameBitmaps(UINT nLeft, UINT nRight, UINT nTop, UINT nBottom);
    void SetSelectedColors(COLORREF crBack, COLORREF crText);
    void SetNormalColors(COLORREF crBack, COLORREF crText);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The drop list's window, or none while it has not been shown.
    HWND GetDropListHandle() const { return m_listBox.m_hWnd; }

    CBitListBox m_listBox;
    UINT m_nFaceLeft = 0, m_nFaceRight = 0, m_nFaceMiddle = 0;
    UINT m_nFrameLeft = 0, m_nFrameRight = 0, m_nFrameTop = 0, m_nFrameBottom = 0;
    COLORREF m_crSelectedBack = RGB(0, 0, 128);
    COLORREF m_crSelectedText = RGB(255, 255, 255);
    COLORREF m_crNormalBack = RGB(255, 255, 255);
    COLORREF m_crNormalText = RGB(0, 0, 0);

protected:
    void OnPaint() override;
    void OnDestroy() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    // Records hList as the drop list while none is known (not null, not this box).
    void LearnDropList(HWND hList);
    CWnd* DropList() const;
    // The four frame edges over the drop list's client area (each only when its bitmap is set).
    void DrawFrameEdges(CDC* pDC, bool bLeft, bool bRight, bool bTop, bool bBottom) const;
    int FaceWidth(UINT nID) const;

    DECLARE_MESSAGE_MAP()
};
