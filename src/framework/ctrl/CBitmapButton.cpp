/*
 * Keeps up to four pictures for a button and copies the one that fits its state onto the
 * owner-draw DC. Both LoadBitmaps overloads fill the same four members, from resource ids or from
 * the caller's bitmaps, and PreCreateWindow forces the owner-drawn type that makes DrawItem the
 * painter. The up bitmap decides everything: without it loading reports FALSE, SizeToContent does
 * nothing and DrawItem draws nothing.
 */
#include "framework/ctrl/CBitmapButton.h"

#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/object/RuntimeClassMacros.h"

#include <QImage>

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// The old bitmap goes first, so a null image leaves the target empty rather than keeping the
// former picture.
void loadInto(CBitmap& target, const QImage& image)
{
    target.DeleteObject();
    if (!image.isNull())
        target.CreateFromImage(image);
}

void copyInto(CBitmap& target, const CBitmap* pSource)
{
    const QImage* image = pSource ? pSource->GetImage() : nullptr;
    loadInto(target, image ? *image : QImage());
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    // Each call replaces all four pictures: an id left at 0 clears the picture that an earlier
    // call loaded for that state.
    loadInto(m_bitmap, BitmapResources::Lookup(nIDBitmapResource));
    loadInto(m_bitmapSel, BitmapResources::Lookup(nIDBitmapResourceSel));
    loadInto(m_bitmapFocus, BitmapResources::Lookup(nIDBitmapResourceFocus));
    loadInto(m_bitmapDisabled, BitmapResources::Lookup(nIDBitmapResourceDisabled));
    if (m_hWnd)
        Invalidate();
    return m_bitmap.GetSafeHandle() ? TRUE : FALSE;
}

BOOL CBitmapButton::LoadBitmaps(const CBitmap* pBitmap, const CBitmap* pBitmapSel, const CBitmap* pBitmapFocus,
                                const CBitmap* pBitmapDisabled)
{
    copyInto(m_bitmap, pBitmap);
    copyInto(m_bitmapSel, pBitmapSel);
    copyInto(m_bitmapFocus, pBitmapFocus);
    copyInto(m_bitmapDisabled, pBitmapDisabled);
    if (m_hWnd)
        Invalidate();
    return m_bitmap.GetSafeHandle() ? TRUE : FALSE;
}

BOOL CBitmapButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // Only the type bits are exchanged; the other style bits the caller chose are kept.
    cs.style = LONG((DWORD(cs.style) & ~BS_TYPEMASK) | BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&bm))
        return;
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS || !m_bitmap.GetSafeHandle())
        return;
    CBitmap* pBitmap = &m_bitmap;
    const UINT state = lpDIS->itemState;
    // The states are tried in the order pressed, focused, disabled, and one without a bitmap
    // passes on to the next. A button that is both pressed and focused but has no pressed bitmap
    // therefore shows the focused one, and the up bitmap only when no test succeeds.
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle())
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
        pBitmap = &m_bitmapDisabled;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    const CRect rc(lpDIS->rcItem);
    // The copy is not scaled: a button larger than its bitmap is not filled by it, and a smaller
    // one shows the top left part.
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
    // The former bitmap is selected back before memDC goes out of scope, so that the member bitmap
    // is not left selected in a DC that is ending.
    memDC.SelectObject(pOld);
}
