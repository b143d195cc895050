/*
 * Runs a modal grid of owner-drawn icon cells and hands back the chosen name. Initialisation fills
 * the name list, sizes the window from it, loads the pictures and only then places the window by
 * its owner. In pop-up mode the dialog captures the mouse, so it finds the cell under the pointer
 * itself and sets the pressed look of the cell buttons. Captured clicks and button notifications
 * both end in OnIconButton, and the choices and cancels handled here close through EndPopup, which
 * gives up the capture and the pictures.
 */
#include "document/CImgBtnDlg.h"

#include "controls/CBaseDlg.h"
#include "controls/KitBitmap.h"
#include "controls/PopupPlacement.h"
#include "controls/SkinBitmap.h"
#include "document/CIconBtn.h"
#include "framework/ctrl/CButton.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"

IMPLEMENT_DYNAMIC(CImgBtnDlg, CDialog)

BEGIN_MESSAGE_MAP(CImgBtnDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DIARY_ICON_FIRST, IDC_DIARY_ICON_FIRST + kDiaryIconCells - 1,
                     &CImgBtnDlg::OnCellClicked)
END_MESSAGE_MAP()

CImgBtnDlg::CImgBtnDlg(CWnd* pOwner)
    : CDialog(IDD_DIARY_ICON_GRID, pOwner ? pOwner->GetParent() : nullptr)
    , m_pOwnerWnd(pOwner)
{
    // The template is registered on first use only; later grids find it already there.
    if (!DialogTemplate::Find(IDD_DIARY_ICON_GRID))
        RegisterDiaryDialogs();
}

CImgBtnDlg::~CImgBtnDlg()
{
    FreeBitmaps();
}

// Adding 3 before dividing rounds up to whole rows: 9 icons give 12 / 4 = 3 rows and a height of 3
// * 30 + 10 = 100. The 10 is the 5-pixel margin on both sides.
CSize CImgBtnDlg::GridSize(int nIcons)
{
    return CSize(kGridWidth, (std::max(nIcons, 0) + 3) / 4 * kCellPitch + 10);
}

// Cell 5 is column 1 of row 1, so it starts at 35, 35 and ends at 60, 60.
CRect CImgBtnDlg::CellRect(int n)
{
    const int x = 5 + kCellPitch * (n % 4);
    const int y = 5 + kCellPitch * (n / 4);
    return CRect(x, y, x + kCellSize, y + kCellSize);
}

void CImgBtnDlg::FreeBitmaps()
{
    for (KitBitmap& bitmap : m_bitmaps)
        FreeKitBitmap(&bitmap);
}

// An index out of range or a missing control is ignored, so callers may pass a highlight that
// names no cell.
void CImgBtnDlg::PressCell(int n, BOOL bPressed)
{
    if (n < 0 || n >= kDiaryIconCells)
        return;
    if (auto* pCell = dynamic_cast<CButton*>(GetDlgItem(int(IDC_DIARY_ICON_FIRST) + n)))
        pCell->SetState(bPressed);
}

int CImgBtnDlg::LoadIcons()
{
    if (m_strCategory.isEmpty())
        return 0;
    m_icons.clear();
    for (const QString& name : CIconBtn::CategoryIcons(m_strCategory))
        m_icons.append(name.toUpper());
    m_icons.append(CIconBtn::NoneIconName());

    // The window: 130 pixels wide, a row of 30 pixels for every four icons.
    const CSize size = GridSize(int(m_icons.size()));
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The size computed is for the client area; the difference between window and client
    // rectangles adds the border back.
    MoveWindow(window.left, window.top, size.cx + window.Width() - client.Width(),
               size.cy + window.Height() - client.Height());

    // Only as many names as there are cell controls get a cell, though the returned count covers
    // the whole list.
    const int nCells = std::min(int(m_icons.size()), kDiaryIconCells);
    for (int n = 0; n < nCells; ++n) {
        CWnd* pCell = GetDlgItem(int(IDC_DIARY_ICON_FIRST) + n);
        if (!pCell)
            continue;
        const CRect rc = CellRect(n);
        pCell->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
        pCell->ShowWindow(SW_SHOW);
        // The comparison ignores case because the list was upper-cased while the current name may
        // not be. Without a match the highlight stays as it was.
        if (m_icons[n].compare(m_strIcon, Qt::CaseInsensitive) == 0) {
            m_nHighlight = n;
            PressCell(n, TRUE);
        }
    }
    // One unreadable picture drops them all, yet the cells stay framed and can still be chosen.
    if (m_bPicturesLoaded) {
        for (int n = 0; n < nCells; ++n) {
            if (!CIconBtn::LoadIcon(&m_bitmaps[n], CIconBtn::IconPath(CString(m_icons[n])),
                                    CBaseDlg::ButtonFaceColor())) {
                // The cells are drawn without pictures then.
                FreeBitmaps();
                m_bPicturesLoaded = FALSE;
                break;
            }
        }
    }
    return int(m_icons.size());
}

BOOL CImgBtnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This must come before the window rectangle is read, since it changes the size that the
    // placement works with.
    LoadIcons();
    CRect self;
    GetWindowRect(&self);
    if (m_pOwnerWnd) {
        CRect owner;
        m_pOwnerWnd->GetWindowRect(&owner);
        if (!m_bPopup)
            owner.bottom = owner.top;   // opens over the owner instead of under it
        const CRect rc = PlacePopupBelow(self.Size(), owner, PopupScreenSize());
        MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    }
    // From here mouse messages go to the dialog and not to the cell buttons, which is why the
    // mouse handlers below do their own hit test.
    if (m_bPopup)
        SetCapture();
    return TRUE;
}

void CImgBtnDlg::OnPaint()
{
    PaintTiledBackground(this);
}

void CImgBtnDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int n = nIDCtl - int(IDC_DIARY_ICON_FIRST);
    if (!lpDrawItemStruct || n < 0 || n >= kDiaryIconCells) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    if (n >= int(m_icons.size()))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CRect rc(lpDrawItemStruct->rcItem);
    CPen pen(PS_SOLID, 1, pressed ? RGB(255, 0, 0) : RGB(128, 128, 128));
    CPen* oldPen = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rc);
    // Both old objects go back before the local pen is destroyed, so the context never keeps a
    // deleted pen.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    if (m_bPicturesLoaded && m_bitmaps[n].IsAllocated()) {
        // A pressed cell shrinks its picture by one more pixel a side: 25 pixels leave 23 normally
        // and 21 when pressed.
        const int inset = pressed ? 2 : 1;
        rc.DeflateRect(inset, inset);
        KitPaint(pDC, m_bitmaps[n], rc);
    }
}

int CImgBtnDlg::CellAt(CPoint point) const
{
    const int nCells = std::min(int(m_icons.size()), kDiaryIconCells);
    for (int n = 0; n < nCells; ++n) {
        if (CellRect(n).PtInRect(point))
            return n;
    }
    return -1;
}

void CImgBtnDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    if (GetCapture() != this)
        return;
    const int n = CellAt(point);
    // Over a gap or outside the grid the last highlight stays, so some cell keeps its pressed
    // look.
    if (n < 0 || n == m_nHighlight)
        return;
    PressCell(m_nHighlight, FALSE);
    PressCell(n, TRUE);
    m_nHighlight = n;
}

void CImgBtnDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetCapture() != this) {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        EndPopup(IDCANCEL);
        return;
    }
    // Only remembers the cell, or -1 in a gap; the choice waits for the button to come up.
    m_nPressedDown = CellAt(point);
}

void CImgBtnDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this) {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    const int n = CellAt(point);
    const int down = m_nPressedDown;
    // Cleared before the choice is acted on. A release with no press before it, or one over
    // another cell than the press, finds no match and leaves the grid open.
    m_nPressedDown = -1;
    if (n >= 0 && n == down)
        OnIconButton(n);
}

// Reached through the cells' own click notifications, which carry the control ID instead of a
// point.
void CImgBtnDlg::OnCellClicked(UINT nID)
{
    OnIconButton(int(nID - IDC_DIARY_ICON_FIRST));
}

void CImgBtnDlg::OnIconButton(int n)
{
    m_nHighlight = n;
    if (n >= 0 && n < int(m_icons.size()) && n < kDiaryIconCells) {
        m_strIcon = CString(m_icons[n]);
        EndPopup(IDOK);
    } else {
        EndPopup(IDCANCEL);
    }
}

void CImgBtnDlg::OnCancel()
{
    EndPopup(IDCANCEL);
}

// The capture is released only if this dialog still holds it, so another window's capture is left
// alone. The destructor frees the pictures again for a dialog that never came through here.
void CImgBtnDlg::EndPopup(int nResult)
{
    if (m_bPopup && GetCapture() == this)
        ReleaseCapture();
    FreeBitmaps();
    EndDialog(nResult);
}
