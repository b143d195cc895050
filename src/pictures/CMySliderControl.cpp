/*
 * Paints a slider through custom draw so that it appears to lie on its parent's picture. The
 * pre-paint stage whitens the client area and asks for item stages; the channel stage then merges
 * what is drawn so far with a copy of the parent's pixels, and the thumb stage paints a plain
 * rectangle. That copy is taken at the first channel stage that finds none, and is kept until the
 * window or the object is destroyed.
 */
#include "pictures/CMySliderControl.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CMySliderControl, CSliderCtrl)

BEGIN_MESSAGE_MAP(CMySliderControl, CSliderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CMySliderControl::OnCustomDraw)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMySliderControl::CMySliderControl()
{
    // The bar draws itself and tells its custom-draw stages.
    SetPaintMode(PaintMode::Surface);
}

CMySliderControl::~CMySliderControl()
{
    FreeBackground();
}

void CMySliderControl::SetThumbColors(COLORREF crThumb, COLORREF crPressed)
{
    // Zero stands for "not set", so RGB(0, 0, 0) cannot be chosen: ThumbColor then falls back to
    // FaceColour. RGB(1, 0, 0) is used as given.
    m_crThumb = crThumb;
    m_crThumbPressed = crPressed;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

COLORREF CMySliderControl::ThumbColor(bool bPressed) const
{
    const COLORREF c = bPressed ? m_crThumbPressed : m_crThumb;
    return c != 0 ? c : FaceColour(bPressed);
}

BOOL CMySliderControl::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here because the pre-paint stage fills the whole client area itself.
    return FALSE;
}

void CMySliderControl::OnDestroy()
{
    FreeBackground();
    CSliderCtrl::OnDestroy();
}

// Runs from both OnDestroy and the destructor; clearing m_pOldBitmap keeps the second run from
// selecting it again.
void CMySliderControl::FreeBackground()
{
    // GDI does not delete a bitmap still selected into a context, so the old one goes back first.
    if (m_pOldBitmap && m_dcBackground.GetSafeHdc())
        m_dcBackground.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bmpBackground.DeleteObject();
    m_dcBackground.DeleteDC();
}

void CMySliderControl::CaptureBackground(CDC* pDC)
{
    CWnd* pOwner = GetParent();
    CRect client;
    GetClientRect(&client);
    if (!pOwner || client.IsRectEmpty())
        return;
    if (!m_dcBackground.CreateCompatibleDC(pDC))
        return;
    if (!m_bmpBackground.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) {
        m_dcBackground.DeleteDC();
        return;
    }
    m_pOldBitmap = m_dcBackground.SelectObject(&m_bmpBackground);
    // The bar's place in the parent's client coordinates is the source offset: a bar at (40, 10)
    // copies from (40, 10) to (0, 0).
    CRect rect;
    GetWindowRect(&rect);
    pOwner->ScreenToClient(&rect);
    CClientDC dcOwner(pOwner);
    m_dcBackground.BitBlt(0, 0, client.Width(), client.Height(), &dcOwner, rect.left, rect.top, SRCCOPY);
}

void CMySliderControl::PaintChannel(CDC* pDC, const CRect& channel)
{
    if (!HasBackground())
        CaptureBackground(pDC);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (HasBackground() && w > 0 && h > 0) {
        // What the bar has drawn so far (its ticks on the face colour), ANDed onto the owner's
        // background, so that the ticks stand on the dialog's own picture.
        CDC dcDrawn;
        CBitmap bmpDrawn;
        if (dcDrawn.CreateCompatibleDC(pDC) && bmpDrawn.CreateCompatibleBitmap(pDC, w, h)) {
            CBitmap* pOld = dcDrawn.SelectObject(&bmpDrawn);
            // The drawn pixels must be saved before the background overwrites them in pDC.
            dcDrawn.BitBlt(0, 0, w, h, pDC, 0, 0, SRCCOPY);
            const COLORREF oldBk = pDC->SetBkColor(RGB(0, 0, 0));
            const COLORREF oldText = pDC->SetTextColor(RGB(255, 255, 255));
            pDC->BitBlt(0, 0, w, h, &m_dcBackground, 0, 0, SRCCOPY);
            // White leaves the background bits unchanged (0xFF & 0x80 = 0x80), while a black tick
            // stays black (0x00 & 0x80 = 0x00).
            pDC->BitBlt(0, 0, w, h, &dcDrawn, 0, 0, SRCAND);
            pDC->SetBkColor(oldBk);
            pDC->SetTextColor(oldText);
            dcDrawn.SelectObject(pOld);
        }
    }
    CRect r = channel;
    // A channel 4 wide and 100 high becomes 6 by 96; a square or horizontal one keeps its size.
    if (r.Height() > r.Width()) {
        // A vertical bar's channel: a little wider and shorter.
        r.InflateRect(1, 0);
        r.DeflateRect(0, 2);
    }
    DrawChannel(pDC, r);
}

void CMySliderControl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    CDC* pDC = pDraw ? CDC::FromHandle(pDraw->hdc) : nullptr;
    if (pDraw && pDC) {
        const CRect rc(pDraw->rc);
        if (pDraw->dwDrawStage == CDDS_PREPAINT) {
            // The ticks go on white, so that ANDing them onto the owner's background at the
            // channel stage leaves that background exactly as it is around them.
            CRect client;
            GetClientRect(&client);
            pDC->FillSolidRect(&client, RGB(255, 255, 255));
            *pResult = CDRF_NOTIFYITEMDRAW;
        } else if (pDraw->dwDrawStage == CDDS_ITEMPREPAINT && pDraw->dwItemSpec == TBCD_THUMB) {
            CRect thumb;
            GetThumbRect(&thumb);
            CBrush brush(ThumbColor((pDraw->uItemState & CDIS_SELECTED) != 0));
            CBrush* pOldBrush = pDC->SelectObject(&brush);
            pDC->Rectangle(&thumb);
            // The local brush must leave the context before its destructor deletes it.
            pDC->SelectObject(pOldBrush);
            *pResult = CDRF_SKIPDEFAULT;
        } else if (pDraw->dwDrawStage == CDDS_ITEMPREPAINT && pDraw->dwItemSpec == TBCD_CHANNEL) {
            PaintChannel(pDC, rc);
            *pResult = CDRF_SKIPDEFAULT;
        }
    }
    // Reached at every stage notified, not once per paint.
    CallOwner();
}

void CMySliderControl::CallOwner()
{
    // Kinds outside this range get no call, nor does a parent that is not an Owner.
    if (m_nOwnerKind < kOwnerColoringBook || m_nOwnerKind > kOwnerImageTouch)
        return;
    if (auto* pOwner = dynamic_cast<Owner*>(GetParent()))
        pOwner->OnSliderDrawn(this);
}
