/*
 * Supplies the base behaviour of objects on a page: storing, moving and resizing, handles,
 * repainting, and lists of owned objects. Everything starts from m_position in document units; the
 * screen-related methods convert through the view, so handles and repaint margins keep their pixel
 * size. m_rectTracking holds a second rectangle, which Refresh uses to repaint the place an object
 * has left. Many methods are neutral defaults that do nothing or answer no. The stored record has
 * a fixed field order, and its size depends on the save level when writing and on the file version
 * when reading.
 */
#include "document/CDtpObj.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "framework/archive/CArchive.h"
#include "framework/collections/CObList.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/docview/CWinApp.h"
#include "framework/except/CArchiveException.h"
#include "framework/wnd/CClientDC.h"
#include "view/CDtpView.h"
#include "document/MainFrameMessages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CDtpObj, CObject, 0)

namespace {

constexpr int kGifBannerKind = 26;

// Border bytes the reduced record levels keep: style, width x, width y, colour.
constexpr int kPenBytes = 16;
// Byte sizes of blocks as older records store them. Changing one shifts all later reads in the
// record.
constexpr int kReducedBorderSize = 99;
constexpr int kOldBorderSize = 73;
constexpr int kOldFillSize = 14;

// Reads exactly n bytes; running short is the archive's end-of-file error.
void ReadBlock(CArchive& ar, void* p, UINT n)
{
    ar.EnsureAvailable(n);
    ar.Read(p, n);
}

// Built byte by byte with the low byte first, so neither alignment nor the machine's byte order
// matters: 34 12 gives 0x1234.
WORD Word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

// Null when the archive has no document or one of another class; both paths in Serialize allow for
// that.
CDtpDocument* DocumentOf(const CArchive& ar) { return dynamic_cast<CDtpDocument*>(ar.m_pDocument); }

// A border block with every byte zero.
BorderBlock ClearedBorder()
{
    BorderBlock block;
    block.pen = LOGPEN{0, {0, 0}, 0};
    block.nPenKind = 0;
    return block;
}

int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

} // namespace

CDtpObj::CDtpObj() = default;

CDtpObj::CDtpObj(const CRect& position) : m_position(position), m_rectTracking(position) {}

CDtpObj::~CDtpObj() = default;

void CDtpObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const CDtpDocument* pDoc = DocumentOf(ar);
        // The archive's document decides the save level, and the object's own document stands in
        // if there is none. With neither, the current format is written.
        if (!pDoc)
            pDoc = m_pDocument;
        const int nLevel = pDoc ? pDoc->m_nSaveLevel : 0;

        ar << short(m_nLeading);
        ar << static_cast<const RECT&>(m_position);
        if (nLevel <= 0) {
            ar.Write(&m_border, sizeof(BorderBlock));
        } else {
            // The reduced block keeps its full 99 bytes, but only the first 16 carry data and the
            // rest are zero. This relies on the pen being at the start of BorderBlock.
            BYTE reduced[kReducedBorderSize] = {};
            std::memcpy(reduced, &m_border, kPenBytes);
            ar.Write(reduced, sizeof reduced);
        }
        ar << int(m_fill.nKind) << unsigned(m_fill.crBack) << unsigned(m_fill.crFore) << int(m_fill.nParam)
           << int(m_fill.nBoxMode);
        // Level 3 leaves the hyperlink out. Reading expects it only from version 0x700, so the two
        // conditions have to be changed together.
        if (nLevel <= 2)
            ar.WriteUnicodeString(m_strHyperlink);
        return;
    }

    m_pDocument = DocumentOf(ar);
    // Without a document the version is taken as 0x901, which selects the full border block and
    // the hyperlink.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);

    short nSkipped = 0; // the stored leading value is not taken over
    ar >> nSkipped;

    // The oldest records hold 16-bit coordinates and packed border and fill blocks, whose fields
    // are picked out by byte offset.
    if (wVersion < 0x200) {
        short l = 0, t = 0, r = 0, b = 0;
        ar >> l >> t >> r >> b;
        m_position.SetRect(l, t, r, b);

        BYTE oldBorder[kOldBorderSize];
        ReadBlock(ar, oldBorder, sizeof oldBorder);
        m_border = ClearedBorder();
        m_border.pen.lopnStyle = Word(oldBorder);
        // The cast to SHORT restores the sign: bytes FF FF read as 65535 and become -1. Border
        // bytes after the colour are read but not used.
        m_border.pen.lopnWidth.x = SHORT(Word(oldBorder + 2));
        m_border.pen.lopnWidth.y = SHORT(Word(oldBorder + 4));
        m_border.pen.lopnColor = Dword(oldBorder + 6);

        BYTE oldFill[kOldFillSize];
        ReadBlock(ar, oldFill, sizeof oldFill);
        m_fill.nKind = Word(oldFill);
        m_fill.crBack = Dword(oldFill + 2);
        m_fill.crFore = Dword(oldFill + 6);
        m_fill.nParam = SHORT(Word(oldFill + 10));
        m_fill.nBoxMode = Word(oldFill + 12);
    } else {
        RECT rc;
        ar >> rc;
        m_position = rc;
        // Versions from 0x200 up to 0x8FF carry the 99-byte border. Clearing m_border first gives
        // the fields beyond the pen known values.
        if (wVersion < 0x900) {
            BYTE reduced[kReducedBorderSize];
            ReadBlock(ar, reduced, sizeof reduced);
            m_border = ClearedBorder();
            std::memcpy(static_cast<void*>(&m_border), reduced, kPenBytes);
        } else {
            ReadBlock(ar, static_cast<void*>(&m_border), sizeof m_border);
        }
        int nKind = 0, nParam = 0, nBoxMode = 0;
        unsigned crBack = 0, crFore = 0;
        ar >> nKind >> crBack >> crFore >> nParam >> nBoxMode;
        m_fill = FillBlock{nKind, crBack, crFore, nParam, nBoxMode};
    }
    // The tracking rectangle is not stored, so it starts at the position just read.
    m_rectTracking = m_position;

    if (wVersion >= 0x700)
        m_strHyperlink = ar.ReadString();
}

FillBlock* CDtpObj::GetFillBlock() { return &m_fill; }
BorderBlock* CDtpObj::GetBorderBlock() { return &m_border; }
CRect* CDtpObj::GetPosition() { return &m_position; }

void CDtpObj::Draw(CDC*, CDtpView*, int) {}
void CDtpObj::DrawFrame(CDC*, UINT) {}
void CDtpObj::PreRender(CDC*, float) {}
UINT CDtpObj::GetAnimationLength() { return 0; }
BOOL CDtpObj::IsLoopingAnimation() { return FALSE; }
void CDtpObj::DrawBuffered(CDC*, CDtpView*) {}

void CDtpObj::DrawTracker(CDC* pDC)
{
    const int nCount = GetHandleCount();
    if (!pDC || nCount <= 0)
        return;
    std::vector<POINT> points(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        points[size_t(i)] = GetHandle(i + 1);
    // Converted while the view's mapping is still active; the switch to MM_TEXT below then makes
    // each square 7 pixels wide at any zoom. DSTINVERT means that a second call at the same place
    // removes the handles again.
    pDC->LPtoDP(points.data(), nCount);

    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    for (const POINT& p : points)
        pDC->PatBlt(p.x - 3, p.y - 3, 7, 7, DSTINVERT);
    pDC->RestoreDC(nSaved);
}

BOOL CDtpObj::MoveTo(const CRect& position, CDtpView* pView, int)
{
    // An unchanged position ends here, so it does not mark the document as modified.
    if (position.EqualRect(m_position))
        return TRUE;
    if (pView) {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        // XOR drawing undoes itself, so the outline at the old position is drawn again to remove
        // it before the new one appears. It must therefore use m_position before the assignment.
        DrawXorRect(&dc, m_position);
        m_position = position;
        DrawXorRect(&dc, m_position);
    } else {
        // The views are told before and after the change, so that the old place is repainted as
        // well as the new one.
        UpdateAllViews();
        m_position = position;
        UpdateAllViews();
    }
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
    return TRUE;
}

int CDtpObj::HitTest(int x, int y, CDtpView* pView, BOOL bSelected)
{
    const CPoint point(x, y);
    // The result depends on bSelected: for a selected object it is a handle number from 1 up, for
    // others just 1 for inside. 0 is a miss in both cases, and a click inside a selected object
    // but off its handles is also 0.
    if (bSelected) {
        const int nHandles = GetHandleCount();
        for (int nHandle = 1; nHandle <= nHandles; ++nHandle) {
            if (GetHandleRect(nHandle, pView).PtInRect(point))
                return nHandle;
        }
        return 0;
    }
    return m_position.PtInRect(point) ? 1 : 0;
}

BOOL CDtpObj::Intersects(const CRect& rect)
{
    // Works on normalized copies, because a rectangle with swapped edges would not intersect
    // properly. Rectangles that only touch do not count.
    CRect a = m_position, b = rect;
    a.NormalizeRect();
    b.NormalizeRect();
    CRect common;
    return common.IntersectRect(a, b) ? TRUE : FALSE;
}

void CDtpObj::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    CRect r = m_position;
    r.NormalizeRect();
    // Each moved edge stays at least one unit from the opposite one.
    auto right = [&] { r.right = std::max(r.left + 1, x); };
    // With left 10 and right 50, dragging to x = 80 gives min(49, 80) = 49, so the object shrinks
    // to one unit and does not turn over.
    auto left = [&] { r.left = std::min(r.right - 1, x); };
    auto top = [&] { r.top = std::min(r.bottom - 1, y); };
    auto bottom = [&] { r.bottom = std::max(r.top + 1, y); };
    // The numbering must agree with GetHandle: 1 is the top right corner and the rest follow
    // counter-clockwise. Unknown numbers act as handle 1 in both.
    switch (nHandle) {
    case 2: top(); break;
    case 3: left(); top(); break;
    case 4: left(); break;
    case 5: left(); bottom(); break;
    case 6: bottom(); break;
    case 7: right(); bottom(); break;
    case 8: right(); break;
    default: right(); top(); break;
    }
    MoveTo(r, pView, 1);
}

BOOL CDtpObj::OnOpen(CDtpView*, int) { return TRUE; }
void CDtpObj::CopyFrom(CDtpObj*) {}

CDtpObj* CDtpObj::Clone(CDtpPage* pPage) { return FinishClone(new CDtpObj(m_position), pPage); }

CDtpObj* CDtpObj::FinishClone(CDtpObj* pClone, CDtpPage* pPage) const
{
    pClone->m_border = m_border;
    pClone->m_fill = m_fill;
    // AddObject puts the clone on the page; with a null page the caller has to take care of it.
    if (pPage)
        pPage->AddObject(pClone);
    return pClone;
}

void CDtpObj::FreeMembers() {}
int CDtpObj::GetHandleCount() { return 8; }

CPoint CDtpObj::GetHandle(int nHandle)
{
    const int l = m_position.left, t = m_position.top, r = m_position.right, b = m_position.bottom;
    // Summed as long long because two edges near 2,000,000,000 would overflow an int.
    const int xc = ClampToInt((static_cast<long long>(l) + r) / 2);
    const int yc = ClampToInt((static_cast<long long>(t) + b) / 2);
    switch (nHandle) {
    case 2: return CPoint(xc, t);
    case 3: return CPoint(l, t);
    case 4: return CPoint(l, yc);
    case 5: return CPoint(l, b);
    case 6: return CPoint(xc, b);
    case 7: return CPoint(r, b);
    case 8: return CPoint(r, yc);
    default: return CPoint(r, t);
    }
}

HCURSOR CDtpObj::GetHandleCursor(int nHandle)
{
    // Opposite handles share a cursor. This start value serves corners 1 and 5, which fall to the
    // default case.
    UINT nId = IDC_SIZENESW;
    switch (nHandle) {
    case 2: case 6: nId = IDC_SIZENS; break;
    case 3: case 7: nId = IDC_SIZENWSE; break;
    case 4: case 8: nId = IDC_SIZEWE; break;
    default: break;
    }
    return LoadCursor(nullptr, nId);
}

void CDtpObj::SetBorderBlock(const BorderBlock& block) { m_border = block; }
void CDtpObj::SetFillBlock(const FillBlock& block) { m_fill = block; }

void CDtpObj::Refresh(CDtpView* pView, BOOL)
{
    if (!pView)
        return;
    CRect rect;
    const CRect position = m_position;
    // GetInvalidRect works from m_position, so the tracking rectangle is swapped in briefly to get
    // the area the object occupied before. The real position must be back before the second call.
    m_position = m_rectTracking;
    GetInvalidRect(&rect, pView);
    m_position = position;
    if (pView->GetSafeHwnd())
        pView->InvalidateRect(&rect, FALSE);
    GetInvalidRect(&rect, pView);
    if (pView->GetSafeHwnd())
        pView->InvalidateRect(&rect, FALSE);
    pView->UpdateObjectPanel(1);

    const CDtpDocument* pDoc = m_pDocument ? m_pDocument : pView->GetDocument();
    if (pDoc && pDoc->m_nDocKind == kGifBannerKind && pView->m_bNotifyFramePanel) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REDRAW);
    }
}

// Gives pixels of the view if there is one, otherwise document units. The result is also stored
// through pRect, which may be null.
CRect CDtpObj::GetInvalidRect(CRect* pRect, CDtpView* pView)
{
    CRect rect = m_position;
    rect.NormalizeRect();
    // Room for a border drawn half outside the position.
    const long long grow = m_border.pen.lopnWidth.x / 2 + 1;
    // A pen 5 wide grows each side by 5 / 2 + 1 = 3. The sums are made as long long and clamped,
    // so positions near the int limits do not wrap round.
    rect.SetRect(ClampToInt(rect.left - grow), ClampToInt(rect.top - grow), ClampToInt(rect.right + grow),
                 ClampToInt(rect.bottom + grow));
    if (pView)
        rect = RepaintRectOnView(rect, pView);
    if (pRect)
        *pRect = rect;
    return rect;
}

CRect CDtpObj::RepaintRectOnView(CRect rect, CDtpView* pView)
{
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc);
    dc.LPtoDP(&rect);
    rect.NormalizeRect();
    // Inflated after conversion to pixels, so the margin does not depend on the zoom. The squares
    // of DrawTracker reach 3 pixels before a corner and 4 past it.
    if (pView->IsSelected(this))
        rect.InflateRect(5, 5, 6, 6); // room for the handles
    else
        rect.InflateRect(2, 2);
    return rect;
}

BOOL CDtpObj::IsFixedInPlace() { return FALSE; }
BOOL CDtpObj::ReservedQuery() { return FALSE; }
BOOL CDtpObj::IsAnimatedImage() { return FALSE; }
BOOL CDtpObj::IsEmptyPlaceholder() { return FALSE; }
void CDtpObj::ReservedNotify() {}

void CDtpObj::Offset(int dx, int dy)
{
    // Both rectangles move together, so the tracking rectangle keeps its distance from the
    // position.
    m_position.OffsetRect(dx, dy);
    m_rectTracking.OffsetRect(dx, dy);
}

void CDtpObj::DrawInRect(CDC*, const CRect&, BOOL) {}
int CDtpObj::PreflightCheck(int) { return 0; }
BOOL CDtpObj::IsLocked() const { return FALSE; }

void CDtpObj::RestoredByUndo() {}

int CDtpObj::GetCalendarRole() const { return 0; }

void CDtpObj::SetCalendarRole(int) {}

void CDtpObj::UpdateAllViews()
{
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, VIEWHINT_OBJECT, this);
}

CRect CDtpObj::GetHandleRect(int nHandle, CDtpView* pView)
{
    // With a view, the square is built in client pixels and converted back, so the area to grab
    // stays the same size on screen at any zoom. Without one, the 3 is in document units.
    CPoint point = GetHandle(nHandle);
    if (pView)
        pView->DocToClient(point);
    CRect rect(point.x - 3, point.y - 3, point.x + 3, point.y + 3);
    if (pView)
        pView->ClientToDoc(rect);
    return rect;
}

void CDtpObj::DrawXorRect(CDC* pDC, const CRect& rect)
{
    if (!pDC)
        return;
    const int nOldRop = pDC->SetROP2(R2_XORPEN);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Five points, because Polyline does not close the figure by itself.
    const POINT outline[5] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom},
                              {rect.left, rect.top}};
    pDC->Polyline(outline, 5);
    // The old pen has to be selected again before the local pen is destroyed at the end of the
    // method.
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

// ---- owned object lists --------------------------------------------------------------------------

void CDtpObj::ReadOwnedObjects(CArchive& ar, CObList& list, CDtpDocument* pDoc, const CObject* pOwner)
{
    const DWORD nCount = ar.ReadCount();
    // An object entry takes at least a two-byte tag, so a count too large for the remaining data
    // fails here and not deep in the loop. The wide type keeps the product from overflowing.
    ar.EnsureAvailable(ULONGLONG(nCount) * 2);
    for (DWORD i = 0; i < nCount; ++i) {
        // Only an object made by this read can be owned here: one read before (in this list,
        // another list, or the owner itself) comes back as a reference.
        bool bCreated = false;
        auto* pObj = static_cast<CDtpObj*>(ar.ReadObject(RUNTIME_CLASS(CDtpObj), &bCreated));
        if (!pObj)
            continue;
        // A reference to an existing object would give it two owners, and DeleteObjects would then
        // delete it twice.
        if (!bCreated || pObj == pOwner)
            throw CArchiveException(CArchiveException::badIndex);
        pObj->m_pDocument = pDoc;
        list.AddTail(pObj);
    }
}

void CDtpObj::WriteOwnedObjects(CArchive& ar, const CObList& list)
{
    // The count comes first and the objects follow in list order, as ReadOwnedObjects expects
    // them.
    ar.WriteCount(ULONGLONG(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ar.WriteObject(list.GetNext(pos));
}

void CDtpObj::DeleteObjects(CObList& list)
{
    while (!list.IsEmpty()) {
        auto* pObj = static_cast<CDtpObj*>(list.GetTail());
        // FreeMembers runs while the object is still complete and in the list; the entry is
        // removed before the delete, so the list never holds a dead pointer.
        pObj->FreeMembers();
        list.RemoveTail();
        delete pObj;
    }
}

// ---- the clipboard's records ----------------------------------------------------------------------

namespace {
// One marker per thread, so an archive marked on one thread is not seen as a clipboard archive on
// another.
thread_local const CArchive* t_pClipboardArchive = nullptr;
}

// Keeps the previous marker and the destructor puts it back, so nested scopes work as long as they
// end in reverse order.
CDtpObj::ClipboardRecords::ClipboardRecords(const CArchive& ar) : m_pPrevious(t_pClipboardArchive)
{
    t_pClipboardArchive = &ar;
}

CDtpObj::ClipboardRecords::~ClipboardRecords() { t_pClipboardArchive = m_pPrevious; }

// Compares addresses, so the answer is true only for the very archive named by the innermost live
// scope.
bool CDtpObj::IsClipboardRecord(const CArchive& ar) { return t_pClipboardArchive == &ar; }
