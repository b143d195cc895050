/*
 * Runs the palette popup as a modal dialog that, in capture mode, receives the mouse messages
 * meant for its own controls. OnLButtonDown therefore finds the child under the pointer and shows
 * it pressed, and OnLButtonUp sends the popup a click command for it. OnCommand turns that into a
 * palette cell, the colour dialog or the eyedropper toggle. A choice is left in m_nChosen and
 * m_bChosenNone before EndPopup closes with IDOK, and the caller reads it there. While the
 * eyedropper is on, a press outside the popup can pick a screen pixel instead of cancelling.
 */
#include "controls/CColorBtnDlg.h"

#include "controls/ColorPalette.h"
#include "controls/DropButtonFace.h"
#include "controls/PopupPlacement.h"
#include "framework/commondlg/CColorDialog.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "resources/PickerResources.h"
#include "framework/wnd/WinApi.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

IMPLEMENT_DYNAMIC(CColorBtnDlg, CDialog)

CColorBtnDlg::CColorBtnDlg(CWnd* pOwner)
    : CDialog(IDD_COLOR_PICKER, pOwner ? pOwner->GetParent() : nullptr)
    , m_pOwnerWnd(pOwner)
{
    // The local static makes the registration run once, when the first popup is constructed and
    // before DoModal can need the template.
    static const bool registered = (RegisterPickerDialogs(), true);
    (void)registered;
    m_brFace.CreateSolidBrush(kDropButtonFace);
}

CColorBtnDlg::~CColorBtnDlg() = default;

INT_PTR CColorBtnDlg::DoModal()
{
    // The popup belongs to the window holding the button (known once the button exists).
    if (m_pOwnerWnd)
        m_pParentWnd = m_pOwnerWnd->GetParent();
    // A press left over from an earlier run must not pair with a release in this one.
    m_pPressed = nullptr;
    return CDialog::DoModal();
}

BOOL CColorBtnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CRect rcSelf;
    GetWindowRect(&rcSelf);
    if (m_pOwnerWnd) {
        CRect rcButton;
        m_pOwnerWnd->GetWindowRect(&rcButton);
        const CRect rc = PlacePopupBelow(rcSelf.Size(), rcButton, PopupScreenSize());
        MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    }
    // An empty rectangle contains no point, so without an owner window no area is closed to the
    // eyedropper.
    m_rcOwner.SetRectEmpty();
    if (CWnd* pOwner = GetOwner() ? GetOwner() : m_pParentWnd)
        pOwner->GetWindowRect(&m_rcOwner);

    if (m_bCapture)
        SetCapture();
    // The popup object is kept and opened again, so the control is subclassed only while the
    // member has no window.
    if (!m_btnEyedropper.m_hWnd)
        m_btnEyedropper.SubclassDlgItem(IDC_COLOR_EYEDROPPER, this);
    CBitmap up, down;
    up.CreateFromImage(EyedropperPicture(false));
    down.CreateFromImage(EyedropperPicture(true));
    m_btnEyedropper.LoadBitmaps(&up, &down);
    // The flag and the button's pressed look are reset together; ToggleEyedropper changes them as
    // a pair as well.
    m_bPicking = FALSE;
    m_btnEyedropper.SendMessage(BM_SETSTATE, FALSE);
    return TRUE;
}

void CColorBtnDlg::EndPopup(int nResult)
{
    // Released only if this window still holds it, so a capture taken by another window is left
    // alone.
    if (m_bCapture && GetCapture() == this)
        ReleaseCapture();
    m_pPressed = nullptr;
    EndDialog(nResult);
}

void CColorBtnDlg::OnCancel()
{
    EndPopup(IDCANCEL);
}

BOOL CColorBtnDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(DWORD(wParam));
    const UINT code = HIWORD(DWORD(wParam));
    // BN_CLICKED is 0, the same code a menu command carries. The non-zero lParam, the control's
    // window, tells the two apart.
    if (lParam && code == BN_CLICKED) {
        if (nID >= IDC_COLOR_FIRST && nID <= IDC_COLOR_LAST) {
            ChooseCell(nID);
            return TRUE;
        }
        if (nID == IDC_COLOR_OTHER) {
            ChooseOther();
            return TRUE;
        }
        if (nID == IDC_COLOR_EYEDROPPER) {
            ToggleEyedropper();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CColorBtnDlg::ChooseCell(UINT nID)
{
    // Checked before the id is turned into an index. m_nChosen keeps its earlier value, so the
    // caller has to look at m_bChosenNone first.
    if (nID == IDC_COLOR_NONE) {
        m_bChosenNone = TRUE;
        EndPopup(IDOK);
        return;
    }
    // The index is the distance from the first cell: IDC_COLOR_FIRST + 7 gives 7.
    m_nChosen = int(nID - IDC_COLOR_FIRST);
    ColorPalette::Shared().MarkUsed(m_nChosen);
    m_bChosenNone = FALSE;
    EndPopup(IDOK);
}

void CColorBtnDlg::ChooseColor(COLORREF clr)
{
    ColorPalette& palette = ColorPalette::Shared();
    // The slot must be known before it can be marked used, and the caller later reads the colour
    // back from the palette by this index.
    m_nChosen = palette.LookUp(clr);
    palette.MarkUsed(m_nChosen);
    m_bChosenNone = FALSE;
    EndPopup(IDOK);
}

void CColorBtnDlg::ChooseOther()
{
    // The colour dialog needs the mouse, which it would not get while the popup holds the capture.
    if (GetCapture() == this)
        ReleaseCapture();
    COLORREF clr = m_clrInit;
    if (RunColorDialog(clr) == IDOK) {
        ChooseColor(clr);
        return;
    }
    // After a cancelled colour dialog the popup stays open and needs the capture again to notice
    // clicks outside. The window test covers a popup that was destroyed while the dialog ran.
    if (m_bCapture && m_hWnd)
        SetCapture();
}

INT_PTR CColorBtnDlg::RunColorDialog(COLORREF& clr)
{
    // CC_RGBINIT makes the dialog start from m_clrInit. clr is written only on IDOK, so a cancel
    // leaves the caller's value.
    CColorDialog dlg(m_clrInit, m_dwColorDlgFlags | CC_RGBINIT, GetWidget());
    const INT_PTR rc = dlg.DoModal();
    if (rc == IDOK)
        clr = dlg.GetColor();
    return rc;
}

void CColorBtnDlg::ToggleEyedropper()
{
    m_bPicking = !m_bPicking;
    // Keeps the button looking pressed for as long as picking is on.
    m_btnEyedropper.SendMessage(BM_SETSTATE, m_bPicking);
    if (m_bCapture && GetCapture() != this)
        SetCapture();
}

COLORREF CColorBtnDlg::GetScreenPixel(const CPoint& pt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return RGB(255, 255, 255);
    // Window id 0 stands for the whole screen, and only one pixel is grabbed. A missing screen or
    // a failed grab gives white.
    const QImage img = screen->grabWindow(0, pt.x, pt.y, 1, 1).toImage();
    if (img.isNull())
        return RGB(255, 255, 255);
    const QRgb c = img.pixel(0, 0);
    return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)));
}

bool CColorBtnDlg::InPopup(const CPoint& screenPoint) const
{
    CRect rc;
    GetWindowRect(&rc);
    // PtInRect leaves out the right and bottom edges: for a popup from 100 to 300, x = 299 is
    // inside and 300 is not.
    return rc.PtInRect(screenPoint) != 0;
}

void CColorBtnDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillRect(&rc, &m_brFace);
}

void CColorBtnDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const UINT nID = UINT(nIDCtl);
    if (lpDrawItemStruct && ((nID >= IDC_COLOR_FIRST && nID <= IDC_COLOR_LAST) || nID == IDC_COLOR_OTHER)) {
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        const CRect item(lpDrawItemStruct->rcItem);
        COLORREF fill = kDropButtonFace;
        if (nID == IDC_COLOR_NONE)
            fill = RGB(255, 255, 255);
        else if (nID != IDC_COLOR_OTHER)
            fill = ColorPalette::Shared().Color(int(nID - IDC_COLOR_FIRST));
        CBrush brush(fill);
        CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        // With a null pen, Rectangle stops one pixel short on the right and bottom. The added 1
        // makes up for it, so a 16 pixel cell is filled completely.
        pDC->Rectangle(item.left, item.top, item.right + 1, item.bottom + 1);
        if (nID == IDC_COLOR_NONE) {
            CPen red(PS_SOLID, 1, RGB(255, 0, 0));
            pDC->SelectObject(&red);
            // The line overshoots the cell: for 16 by 16 at the origin it goes from (19, -3) to
            // (-3, 17).
            pDC->MoveTo(item.right + 3, item.top - 3);
            pDC->LineTo(item.left - 3, item.bottom + 1);
            // The red pen is local to this block and must leave the DC before it is destroyed.
            pDC->SelectObject(oldPen);
        } else if (nID == IDC_COLOR_OTHER) {
            // With TA_CENTER the x passed to TextOut is the middle of the text, hence the half
            // width below.
            const UINT oldAlign = pDC->SetTextAlign(TA_CENTER);
            const COLORREF oldText = pDC->SetTextColor(kDropButtonText);
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            CString text;
            text.LoadString(IDS_COLOR_OTHER);
            pDC->TextOut(item.left + item.Width() / 2, item.top, text);
            pDC->SetBkMode(oldMode);
            pDC->SetTextColor(oldText);
            pDC->SetTextAlign(oldAlign);
        }
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

HBRUSH CColorBtnDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pWnd->GetDlgCtrlID() == int(IDC_COLOR_OTHER)) {
        if (nCtlColor == CTLCOLOR_BTN)
            return HBRUSH(m_brFace.GetSafeHandle());
        if (nCtlColor == CTLCOLOR_STATIC) {
            pDC->SetTextColor(kDropButtonText);
            pDC->SetBkMode(TRANSPARENT);
            return HBRUSH(GetStockObject(NULL_BRUSH));
        }
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CColorBtnDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Tested before the picking state, so the popup's controls still work while picking and a
    // second press on the eyedropper turns it off.
    if (InPopup(screen)) {
        // The child under the pointer takes the press; it clicks when the release follows.
        m_pPressed = ChildAtScreenPoint(this, screen);
        if (m_pPressed)
            m_pPressed->SendMessage(BM_SETSTATE, TRUE);
        return;
    }
    m_pPressed = nullptr;
    if (m_bPicking) {
        CRect rcMain;
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->GetWindowRect(&rcMain);
        else
            rcMain = CRect(CPoint(0, 0), PopupScreenSize());
        // A pick counts only inside the main window, or the primary screen when there is none, and
        // outside the owner's window. A press elsewhere falls through to the cancel below.
        if (!m_rcOwner.PtInRect(screen) && rcMain.PtInRect(screen)) {
            m_bPicking = FALSE;
            ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
            m_clrPicked = GetScreenPixel(screen);
            ChooseColor(m_clrPicked);
            return;
        }
    }
    EndPopup(IDCANCEL);
    (void)nFlags;
}

void CColorBtnDlg::OnLButtonUp(UINT, CPoint point)
{
    CWnd* pPressed = m_pPressed;
    // Cleared before the click is sent, since that command may open another dialog or close the
    // popup.
    m_pPressed = nullptr;
    if (!pPressed)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // Releasing over a different child, or over none, drops the click.
    const bool same = ChildAtScreenPoint(this, screen) == pPressed;
    // The eyedropper shows its own state (pressed while picking).
    if (pPressed != &m_btnEyedropper)
        pPressed->SendMessage(BM_SETSTATE, FALSE);
    else
        pPressed->SendMessage(BM_SETSTATE, m_bPicking);
    // Built like a real button notification, because OnCommand handles these ids only when lParam
    // is not zero.
    if (same && pPressed->IsWindowEnabled() && pPressed->IsWindowVisible())
        SendMessage(WM_COMMAND, MAKEWPARAM(pPressed->GetDlgCtrlID(), BN_CLICKED),
                    LPARAM(pPressed->m_hWnd.toParam()));
}

void CColorBtnDlg::OnRButtonDown(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // A right press outside cancels even while picking; inside it does nothing.
    if (!InPopup(screen))
        EndPopup(IDCANCEL);
}

void CColorBtnDlg::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // The dropper cursor is kept off the popup and the owner's window, where a press does not pick
    // a colour.
    if (m_bPicking && !InPopup(screen) && !m_rcOwner.PtInRect(screen))
        ::SetCursor(EyedropperCursor());
    else
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
