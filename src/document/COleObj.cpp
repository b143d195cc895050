/*
 * Implements a page object that shows an embedded or linked item through a separate client item.
 * The two point at each other, and the object treats the item as its own only while both pointers
 * agree; drawing, cloning and destruction rely on that test. Reading from an archive or cloning
 * sets up the pair, and the destructor takes it apart. Drawing into a given rectangle sets up a
 * coordinate mapping and reuses the normal drawing, while opening the item only shows a message.
 */
#include "document/COleObj.h"

#include "document/CDtpClientItem.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CMemoryException.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CWnd.h"
#include "document/MainFrameMessages.h"

#include <cmath>

IMPLEMENT_SERIAL(COleObj, CDtpObj, 0)

COleObj::COleObj() = default;

COleObj::COleObj(const CRect& position) : CDtpObj(position) {}

COleObj::~COleObj()
{
    if (CDtpClientItem* pItem = GetOwnItem()) {
        // The back pointer is cut first, so the item no longer refers to this object while it is
        // being deleted.
        pItem->m_pOleObj = nullptr;
        pItem->Delete();
        delete pItem;
    }
    m_pClientItem = nullptr;
    m_strHyperlink.Empty();
}

// An item whose back pointer names another object counts as none, so it is neither drawn nor
// deleted from here.
CDtpClientItem* COleObj::GetOwnItem() const
{
    return m_pClientItem && m_pClientItem->m_pOleObj == this ? m_pClientItem : nullptr;
}

void COleObj::Serialize(CArchive& ar)
{
    CDtpObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << short(m_nRecordValue);
        ar << static_cast<const SIZE&>(m_sizeExtent);
        ar.WriteObject(m_pClientItem);
        return;
    }
    // The stored short is read only to keep the stream in step; m_nRecordValue does not change on
    // loading.
    short nSkipped = 0;
    ar >> nSkipped;
    // Versions below 0x200 hold the extent as two shorts, later ones as an 8-byte SIZE. Without a
    // document 0x901 is assumed, which selects the SIZE form.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);
    if (wVersion < 0x200) {
        short cx = 0, cy = 0;
        ar >> cx >> cy;
        m_sizeExtent = CSize(cx, cy);
    } else {
        ar.EnsureAvailable(8);
        SIZE size{0, 0};
        ar >> size;
        m_sizeExtent = CSize(size.cx, size.cy);
    }
    bool bCreated = false;
    auto* pItem = static_cast<CDtpClientItem*>(ar.ReadObject(RUNTIME_CLASS(CDtpClientItem), &bCreated));
    // An item already owned by another object would get two owners: a damaged stream.
    if (pItem && pItem->m_pOleObj && pItem->m_pOleObj != this) {
        // Only an item created by this very read is deleted; one met earlier in the stream belongs
        // to its other owner.
        if (bCreated)
            delete pItem;
        throw CArchiveException(CArchiveException::badIndex);
    }
    m_pClientItem = pItem;
    if (!pItem)
        return;
    pItem->m_pOleObj = this;
    // An item read here (the clipboard's objects) joins the document being read.
    if (!pItem->GetDocument())
        if (auto* pDoc = dynamic_cast<CDtpDocument*>(ar.m_pDocument))
            pDoc->AddItem(pItem);
    // An empty position is filled from the item, which needs the extent and the back pointer set
    // above.
    if (m_position.IsRectEmpty())
        pItem->UpdateFromExtent();
}

void COleObj::Draw(CDC* pDC, CDtpView*, int nFlag)
{
    CDtpClientItem* pItem = GetOwnItem();
    if (!pDC || !pItem)
        return;
    if (!pItem->DrawPresentation(pDC, m_position))
        CDtpClientItem::DrawPlaceholder(pDC, m_position);
    if (!nFlag)
        return;
    // The item's frame in device pixels: dotted for a link, solid for an embedded object.
    CRect device = m_position;
    // The conversion must use the caller's mapping, so it comes before the switch to MM_TEXT.
    // Normalising afterwards covers mappings whose axes run the other way.
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CPen pen(pItem->IsLinkedItem() ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&device);
    // Restoring the context also deselects the local pen before it is destroyed.
    pDC->RestoreDC(nSaved);
}

// Drawing is delegated to the main window by a synchronous message, so the context stays valid
// throughout; without a main window nothing is drawn.
void COleObj::DrawFrame(CDC* pDC, UINT)
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_DRAWOLEOBJECT, reinterpret_cast<WPARAM>(pDC), reinterpret_cast<LPARAM>(this));
}

// The result is FALSE in either case; the message appears only when there is an item to open.
BOOL COleObj::OnOpen(CDtpView*, int)
{
    if (!GetOwnItem())
        return FALSE;
    AfxMessageBox(kNotSupportedMessage, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

CDtpObj* COleObj::Clone(CDtpPage* pPage)
{
    CWaitCursor wait;
    // The target page's document takes precedence, with this object's own document as the
    // fallback.
    CDtpDocument* pDoc = pPage && pPage->m_pDocument ? pPage->m_pDocument : m_pDocument;
    auto* pClone = new COleObj(m_position);
    pClone->m_pDocument = pDoc;
    CDtpClientItem* pItem = nullptr;
    try {
        if (CDtpClientItem* pSource = GetOwnItem()) {
            pItem = new CDtpClientItem(pDoc, pClone);
            // A failed copy becomes an exception so that it shares the cleanup below with the
            // other failures.
            if (!pItem->CreateCloneFrom(pSource))
                throw CMemoryException();
        }
    } catch (...) {
        delete pItem;
        // The item is already deleted, so the clone's pointer is cleared before its destructor
        // could follow it.
        pClone->m_pClientItem = nullptr;
        delete pClone;
        throw;
    }
    pClone->m_pClientItem = pItem;
    return FinishClone(pClone, pPage);
}

void COleObj::Refresh(CDtpView* pView, BOOL bFlag)
{
    // Items are never active in place here, so there is no item window to move.
    if (pView)
        CDtpObj::Refresh(pView, bFlag);
}

void COleObj::DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch)
{
    if (!pDC)
        return;
    CRect given = rect;
    given.NormalizeRect();
    CRect inner = given;
    inner.DeflateRect(1, 1);
    CRect target = inner;
    const CRect position = m_position;
    // Without stretching, the proportions are kept and the picture is centred. A 200 by 100
    // position has r = 2; in an inner square from 0 to 100 the ratio 1 is smaller, so h is 50, top
    // is 25 and the target runs from 0, 25 to 100, 75. An empty position or an inner height of 0
    // falls back to stretching.
    if (!bStretch && position.Width() != 0 && position.Height() != 0 && inner.Height() != 0) {
        const double r = double(position.Width()) / double(position.Height());
        const double mid_x = (inner.left + inner.right) / 2.0, mid_y = (inner.top + inner.bottom) / 2.0;
        if (double(inner.Width()) / double(inner.Height()) < r) {
            const int h = int(std::floor(inner.Width() / r + 0.5));
            const int top = int(std::floor(mid_y - h / 2.0 + 0.5));
            target = CRect(inner.left, top, inner.right, top + h);
        } else {
            const int w = int(std::floor(r * inner.Height() + 0.5));
            const int left = int(std::floor(mid_x - w / 2.0 + 0.5));
            target = CRect(left, inner.top, left + w, inner.bottom);
        }
    }
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    // The clip is set before the origins and extents change, because given is in the caller's
    // coordinates and not in those of the position.
    pDC->IntersectClipRect(&given);
    pDC->SetViewportOrg(target.left, target.top);
    pDC->SetWindowOrg(position.left, position.top);
    pDC->SetViewportExt(target.Width(), target.Height());
    // A zero width or height is replaced by 1, as a window extent must not be zero.
    pDC->SetWindowExt(position.Width() ? position.Width() : 1, position.Height() ? position.Height() : 1);
    Draw(pDC, nullptr, 0);
    pDC->RestoreDC(nSaved);
}

// Each item in a document is reported as an issue and marks the document not ready for web
// printing; the result is 2 with or without a document.
int COleObj::PreflightCheck(int nArgument)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return 2;
    pDoc->AddWebPrintIssue(nArgument, this, kNotSupportedMessage);
    pDoc->m_bWebPrintReady = FALSE;
    return 2;
}
