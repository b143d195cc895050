#pragma once
// The colour button's palette popup (template 5099): 45 fixed colours, the no-colour cell,
// 9 custom colours shared by every colour button, "其他..." through the colour dialog and the
// eyedropper that picks a screen pixel. It holds the mouse capture while open: a click
// outside cancels.
#include "framework/ctrl/CBitmapButton.h"
#include "framework/dc/CBrush.h"
#include "framework/dialog/CDialog.h"

class CColorBtnDlg : public CDialog {
    DECLARE_DYNAMIC(CColorBtnDlg)
public:
    // pOwner: the button the popup opens below.
    explicit CColorBtnDlg(CWnd* pOwner = nullptr);
    ~CColorBtnDlg() override;

    INT_PTR DoModal() override;
    // Releases the capture (capture mode) and ends the popup with nResult.
    void EndPopup(int nResult);

    CWnd* m_pOwnerWnd = nullptr;
    int m_nChosen = 7;
    CRect m_rcOwner;              // the window owning the popup (the button's dialog), screen
    BOOL m_bChosenNone = FALSE;
    COLORREF m_clrInit = RGB(255, 255, 255);
    BOOL m_bCapture = FALSE;
    DWORD m_dwColorDlgFlags = 0;
    COLORREF m_clrPicked = RGB(255, 255, 255);
    BOOL m_bPicking = FALSE;
    CBitmapButton m_btnEyedropper;
    CBrush m_brFace;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCancel() override;

    // The colour of the screen pixel at a screen point.
    virtual COLORREF GetScreenPixel(const CPoint& screenPoint);
    // Runs the colour dialog with the initial colour and flags; IDOK with clr set.
    virtual INT_PTR RunColorDialog(COLORREF& clr);

private:
    // Looks up clr (taking the least recently used custom slot when new), marks it used and
    // ends with IDOK.
    void ChooseColor(COLORREF clr);
    void ChooseCell(UINT nID);
    void ChooseOther();
    void ToggleEyedropper();
    bool InPopup(const CPoint& screenPoint) const;

    CWnd* m_pPressed = nullptr; // the child a left press went to
};
