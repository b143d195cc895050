/*
 * Shows an embedded OLE object on a page by the picture cached in its storage and keeps the page
 * object's size in step with the item's extent. DrawPresentation fetches the picture at the first
 * draw and then plays it as a metafile or stretches it as a DIB. It answers FALSE when it cannot,
 * and DrawPlaceholder can then be drawn instead. Loading the item again makes the next draw fetch
 * the picture anew.
 */
#include "document/CDtpClientItem.h"

#include "adapters/metafile/WmfParser.h"
#include "adapters/metafile/WmfPlayer.h"
#include "document/COleObj.h"
#include "document/CDtpDocument.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dib/PackedDib.h"
#include "framework/object/RuntimeClassMacros.h"

#include <algorithm>

// An item created while an archive is read gets the default arguments, so it may have no page
// object; that is why m_pOleObj is tested before use.
IMPLEMENT_SERIAL(CDtpClientItem, COleClientItem, 0)

namespace {

// The product is formed in 64 bits. For example, 2540 HIMETRIC times 10 over 254 gives 100
// hundredths of an inch.
int ScaleBy(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return value;
    const long long n = static_cast<long long>(value) * numerator;
    // Rounded half away from zero.
    const long long q = (n >= 0 ? n + denominator / 2 : n - denominator / 2) / denominator;
    return int(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

} // namespace

CDtpClientItem::CDtpClientItem(CDtpDocument* pContainer, COleObj* pOleObj)
    : COleClientItem(pContainer), m_pOleObj(pOleObj)
{
}

CDtpClientItem::~CDtpClientItem()
{
    // The page object may already point to another item, which must stay.
    if (m_pOleObj && m_pOleObj->m_pClientItem == this)
        m_pOleObj->m_pClientItem = nullptr;
}

void CDtpClientItem::Serialize(CArchive& ar)
{
    COleClientItem::Serialize(ar);
    if (ar.IsLoading())
        m_bPresentationLoaded = false;
}

void CDtpClientItem::LoadPresentation()
{
    if (m_bPresentationLoaded)
        return;
    // Set before the read, so a storage without a usable picture is not read again at each draw.
    m_bPresentationLoaded = true;
    m_bHasPresentation = GetPresentation(&m_presentation) != FALSE;
}

BOOL CDtpClientItem::UpdateFromExtent()
{
    if (!m_pOleObj)
        return FALSE;
    SIZE size{0, 0};
    if (!GetExtent(&size))
        return FALSE;
    CSize& stored = m_pOleObj->m_sizeExtent;
    if (size.cx == stored.cx && size.cy == stored.cy)
        return FALSE;
    CRect& position = m_pOleObj->m_position;
    // No extent stored yet means the object was never sized. Otherwise a width of 300 with an
    // extent going from 2000 to 3000 becomes 450; left and top stay.
    if (stored.cx == 0 && stored.cy == 0) {
        position.right = position.left + ScaleBy(size.cx, 10, 254);
        position.bottom = position.top + ScaleBy(size.cy, 10, 254);
    } else if (GetItemState() != activeState && GetItemState() != activeUIState) {
        position.right = position.left + ScaleBy(position.Width(), size.cx, stored.cx);
        position.bottom = position.top + ScaleBy(position.Height(), size.cy, stored.cy);
    }
    // Stored even when an active item was not scaled, so the next change is measured from here.
    stored = CSize(size.cx, size.cy);
    m_pOleObj->UpdateAllViews();
    return TRUE;
}

BOOL CDtpClientItem::DrawPresentation(CDC* pDC, const CRect& rect)
{
    if (!pDC)
        return FALSE;
    LoadPresentation();
    if (!m_bHasPresentation)
        return FALSE;
    CRect target = rect;
    target.NormalizeRect();
    if (target.IsRectEmpty())
        return FALSE;

    if (m_presentation.format == CF_METAFILEPICT_FORMAT) {
        WmfParser parser;
        if (!parser.Parse(m_presentation.data))
            return FALSE;
        const QByteArray& bits = parser.Metafile();
        HMETAFILE hmf = SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
        if (!hmf)
            return FALSE;
        // The device rectangle and the clip are taken in the caller's mapping, so both must come
        // before SetMapMode.
        CRect device = target;
        pDC->LPtoDP(&device);
        device.NormalizeRect();
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&target);
        pDC->SetMapMode(MM_ANISOTROPIC);
        // The metafile sets its own window; the extent stands in when it does not.
        pDC->SetWindowOrg(0, 0);
        pDC->SetWindowExt(std::max<LONG>(1, m_presentation.extent.cx), std::max<LONG>(1, m_presentation.extent.cy));
        pDC->SetViewportOrg(device.left, device.top);
        pDC->SetViewportExt(std::max(1, device.Width()), std::max(1, device.Height()));
        const BOOL bPlayed = PlayMetaFile(pDC, hmf);
        pDC->RestoreDC(nSaved);
        DeleteMetaFile(hmf);
        return bPlayed;
    }

    // A DIB (a bitmap presentation is kept as one too).
    DibError error{};
    const PackedDib dib = PackedDib::Parse(m_presentation.data, &error);
    if (dib.IsNull())
        return FALSE;
    pDC->StretchDIBits(target.left, target.top, target.Width(), target.Height(), 0, 0, dib.Width(), dib.Height(), dib,
                       SRCCOPY);
    return TRUE;
}

void CDtpClientItem::DrawPlaceholder(CDC* pDC, const CRect& rect)
{
    if (!pDC)
        return;
    CRect r = rect;
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return;
    pDC->FillSolidRect(&r, RGB(236, 236, 236));
    // Width 0 draws one device pixel at any zoom.
    CPen pen(PS_SOLID, 0, RGB(96, 96, 96));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Without the null brush, Rectangle would paint over the grey fill.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&r);
    // The two diagonals mark the place of the missing picture.
    pDC->MoveTo(r.left, r.top);
    pDC->LineTo(r.right, r.bottom);
    pDC->MoveTo(r.right, r.top);
    pDC->LineTo(r.left, r.bottom);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
    // The pen is a local and must be out of the DC before it is destroyed.
    pDC->SelectObject(pOldPen);
}
