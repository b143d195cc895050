/*
 * Lets a set of page objects be drawn, moved, turned, resized, saved and copied as one. Drawing
 * and similar calls just walk the member list, while geometry runs on two rectangles that the
 * methods share: m_rectTracking as the old box and m_position as the new one. A resize goes
 * through Refresh, which commits the tracked box and then has ResizeMembers carry the members
 * along, down into member groups. DrawInRect sends a throwaway clone down the same path to paint a
 * thumbnail. The list owns the members, but FreeMembers deletes them, not the destructor.
 */
#include "document/CDrawGroup.h"

#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/except/CArchiveException.h"
#include "framework/object/CRuntimeClass.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "view/CDtpView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(CDrawGroup, CGraphObj, 0)

namespace {

constexpr UINT IDS_GROUP_CANNOT_OPEN = 33088;

// Nesting of the group records being read on this thread.
thread_local int t_nReadDepth = 0;

// Rounds halves away from zero and pins results beyond the int range to its ends, because
// converting such a double to int is undefined. 2.5 gives 3 and -2.5 gives -3, so shapes scale
// alike on both sides of the origin.
int RoundAway(double v)
{
    const double r = std::round(v);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return int(r);
}

// Drops the fraction, with the same limits as RoundAway: 2.9 gives 2. FitIntoRect uses it so that
// a thinned pen or a member's share of the target is not rounded up.
int Truncate(double v)
{
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

// Classes of the other helpers' objects that this file does not include, looked up by name.
bool IsKindOfNamed(const CObject* pObj, const char* className)
{
    // The lookup gives null for a class name that is not registered, and the object then counts as
    // not of that kind.
    const CRuntimeClass* pClass = CRuntimeClass::FromName(className);
    return pClass && pObj->IsKindOf(pClass);
}

bool IsLine(const CObject* pObj) { return IsKindOfNamed(pObj, "CDrawLine"); }

// Maps one coordinate from the old span to the new one, rounding half away from zero.
int MapCoord(int v, int oldStart, int oldSize, int newStart, int newSize)
{
    // With an old span starting at 10 and 40 long, and a new one starting at 100 and 80 long, 30
    // becomes 100 + 20 * 80 / 40 = 140. Offsets and the sum are taken in 64 bits so that far-out
    // coordinates cannot wrap before the clamp. oldSize must not be zero; ResizeMembers checks
    // that before it calls.
    const qint64 r = qint64(newStart) + RoundAway(double(qint64(v) - oldStart) * newSize / oldSize);
    return int(std::clamp<qint64>(r, INT_MIN, INT_MAX));
}

// Counts one level of group nesting for as long as it lives. It stops a stream of groups within
// groups from recursing until the stack runs out; copying is barred because each copy would lower
// the count once more.
struct ReadDepthGuard {
    ReadDepthGuard()
    {
        if (++t_nReadDepth > CDrawGroup::kMaxNesting) {
            // A constructor that throws gets no destructor call, so the level is given back here.
            // Otherwise each refused record would leave less depth for later reads on this thread.
            // Level 64 still passes, level 65 throws.
            --t_nReadDepth;
            throw CArchiveException(CArchiveException::badSchema);
        }
    }
    ~ReadDepthGuard() { --t_nReadDepth; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

} // namespace

CDrawGroup::CDrawGroup() = default;

CDrawGroup::CDrawGroup(const CRect& position) : CGraphObj(position) {}

CDrawGroup::~CDrawGroup() = default;

// ---- record --------------------------------------------------------------------------------------

void CDrawGroup::Serialize(CArchive& ar)
{
    CGraphObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nRecordValue;
        WriteOwnedObjects(ar, m_members);
        return;
    }

    // Stays alive until the read ends, so a group created by ReadOwnedObjects below counts as one
    // level deeper.
    ReadDepthGuard depth;
    // Has to be settled before the members are read, since they are handed this document.
    if (!m_pDocument)
        m_pDocument = dynamic_cast<CDtpDocument*>(ar.m_pDocument);
    // Storing puts m_nRecordValue here, so the value must be read past to reach the members. It is
    // dropped, and m_nRecordValue keeps what it had.
    SHORT nIgnored = 0;
    ar >> nIgnored;
    try {
        ReadOwnedObjects(ar, m_members, m_pDocument, this);
    } catch (...) {
        // The archive deletes this group; the members read so far go with it.
        FreeMembers();
        throw;
    }
}

// ---- passed on to the members --------------------------------------------------------------------

void CDrawGroup::Draw(CDC* pDC, CDtpView* pView, int nFlag)
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_members.GetNext(pos))->Draw(pDC, pView, nFlag);
}

void CDrawGroup::DrawFrame(CDC* pDC, UINT nMilliseconds)
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_members.GetNext(pos))->DrawFrame(pDC, nMilliseconds);
}

void CDrawGroup::PreRender(CDC* pDC, float fScale)
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_members.GetNext(pos))->PreRender(pDC, fScale);
}

void CDrawGroup::ReservedNotify()
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_members.GetNext(pos))->ReservedNotify();
}

int CDrawGroup::PreflightCheck(int nArgument)
{
    // Each member is asked even after one has answered 1, so a check with side effects runs for
    // all of them. The answer 1 outranks 2: members giving 0, 2 and 1 make the group give 1,
    // whatever their order.
    bool bAnyOne = false, bAnyTwo = false;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        const int n = static_cast<CDtpObj*>(m_members.GetNext(pos))->PreflightCheck(nArgument);
        if (n == 1) bAnyOne = true;
        else if (n == 2) bAnyTwo = true;
    }
    return bAnyOne ? 1 : bAnyTwo ? 2 : 0;
}

void CDrawGroup::WriteWebPrint(CFile* pFile, int dx, int dy)
{
    // A group whose box has no width or no height writes nothing, not even for members that have a
    // size.
    if (m_position.Width() == 0 || m_position.Height() == 0)
        return;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CDtpObj*>(m_members.GetNext(pos))))
            pGraph->WriteWebPrint(pFile, dx, dy);
    }
}

void CDrawGroup::SetMembersFill(const FillBlock& fill)
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_members.GetNext(pos))->SetFillBlock(fill);
}

FillBlock* CDrawGroup::GetCommonFill()
{
    // Shared by all groups and overwritten by the next call, so a caller that needs the values for
    // longer has to copy them.
    static FillBlock s_common{0, 0, 0, 0, 0};
    const FillBlock* pFirst = nullptr;
    bool bKind = false, bBack = false, bFore = false, bBox = false;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        // Lines and other kinds are passed over, so they cannot turn a field to kMixed. A member
        // group counts with its own m_fill; its members are not looked into.
        const bool bCounts = dynamic_cast<CDrawRect*>(pObj) || dynamic_cast<CDrawPoly*>(pObj)
            || dynamic_cast<CDrawGroup*>(pObj) || dynamic_cast<CDrawText*>(pObj)
            || dynamic_cast<CDrawImage*>(pObj) || dynamic_cast<CDrawTitle*>(pObj);
        if (!bCounts)
            continue;
        const FillBlock& f = pObj->m_fill;
        if (!pFirst) {
            // The first counted member is the yardstick for the rest. Comparisons go against its
            // own block, and the shared block is marked only after the loop. With back colours
            // red, red and blue, only crBack ends as kMixed, and the other fields keep the first
            // member's values.
            pFirst = &f;
            s_common = f;
            continue;
        }
        // A differing nParam marks the kind as mixed, since nKind is the only one of the two that
        // is ever set to kMixed. nParam itself keeps the first member's value.
        if (f.nKind != pFirst->nKind || f.nParam != pFirst->nParam) bKind = true;
        if (f.crBack != pFirst->crBack) bBack = true;
        if (f.crFore != pFirst->crFore) bFore = true;
        if (f.nBoxMode != pFirst->nBoxMode) bBox = true;
    }
    if (bKind) s_common.nKind = kMixed;
    if (bBack) s_common.crBack = kMixed;
    if (bFore) s_common.crFore = kMixed;
    if (bBox) s_common.nBoxMode = kMixed;
    return &s_common;
}

BOOL CDrawGroup::ReformatTexts(CDC* pDC)
{
    BOOL bChanged = FALSE;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            // The call comes before the flag is set, not behind a test of it, so the remaining
            // texts are still laid out once one has changed.
            if (pText->Reformat(pDC)) bChanged = TRUE;
        } else if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
            if (pGroup->ReformatTexts(pDC)) bChanged = TRUE;
        }
    }
    return bChanged;
}

BOOL CDrawGroup::ReloadPictures()
{
    BOOL bAny = FALSE;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        if (auto* pImage = dynamic_cast<CDrawImage*>(pObj)) {
            if (pImage->ReloadSource()) bAny = TRUE;
        } else if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
            if (pGroup->ReloadPictures()) bAny = TRUE;
        }
    }
    return bAny;
}

// ---- ownership -----------------------------------------------------------------------------------

void CDrawGroup::ClearSavedGeometry()
{
    m_rectSaved.SetRectEmpty();
    // The saved points only make sense together with m_rectSaved, the box they were taken in, so
    // both are dropped at once.
    m_savedGeometry.clear();
}

void CDrawGroup::FreeMembers()
{
    DeleteObjects(m_members);
    ClearSavedGeometry();
}

CDtpObj* CDrawGroup::Clone(CDtpPage* pPage)
{
    // The angle and centre are copied as they stand, and the members are cloned in their present,
    // already turned places. Turning the clone again here would turn them twice.
    auto* pClone = new CDrawGroup(m_position);
    pClone->m_nLock = m_nLock;
    pClone->m_nAngle = m_nAngle;
    pClone->m_ptCenter = m_ptCenter;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        // A member that yields no clone is skipped, so the copy may hold fewer members than the
        // source.
        CDtpObj* pMember = static_cast<CDtpObj*>(m_members.GetNext(pos))->Clone(pPage);
        if (!pMember)
            continue;
        // The member was cloned for the page, but it must belong to the new group alone. Left in
        // the page's list as well, it would be reachable there apart from the group.
        if (pPage)
            pPage->RemoveObject(pMember);
        pClone->m_members.AddTail(pMember);
    }
    return FinishClone(pClone, pPage);
}

// ---- user interaction ----------------------------------------------------------------------------

void CDrawGroup::DrawTracker(CDC* pDC)
{
    if (!pDC) return;
    CRect frame = m_position;
    const POINT c = RectCenter(m_position);
    DrawXorFrame(pDC, frame, &c, m_nAngle);
    CDtpObj::DrawTracker(pDC);
}

BOOL CDrawGroup::OnOpen(CDtpView*, int)
{
    CString text;
    // A missing or empty string resource falls back to the built-in text, so the user is told in
    // either case that the group must be taken apart before its contents can be edited.
    if (!text.LoadString(IDS_GROUP_CANNOT_OPEN) || text.IsEmpty())
        text = CString(u"這是一個組合物件，無法更改其內容，\n若要更改，請先取消組合！");
    AfxMessageBox(text, MB_OK);
    return TRUE;
}

void CDrawGroup::MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL)
{
    // Only corners resize a group: 1 is top right, 3 top left, 5 bottom left and 7 bottom right,
    // as the edge tests below show. The middle handles are ignored here and again in Refresh.
    if (nHandle != 1 && nHandle != 3 && nHandle != 5 && nHandle != 7)
        return;
    const POINT center = RectCenter(m_position);
    POINT pt{x, y};
    // The pointer is turned back by the group's angle so that it can be compared with the unturned
    // box. Only its x is used afterwards; the height follows from the proportions.
    RotatePoints(&pt, 1, center, -m_nAngle);
    x = pt.x;
    const int L = m_position.left, T = m_position.top, R = m_position.right, B = m_position.bottom;
    const int W = R - L, H = B - T;
    // Proportions come from the box at the start of the drag. Taking them from the present box at
    // each mouse move would let rounding errors add up.
    const int w0 = m_rectResizeStart.Width(), h0 = m_rectResizeStart.Height();
    const bool bRight = nHandle == 1 || nHandle == 7;   // the moved vertical edge
    const bool bTop = nHandle == 1 || nHandle == 3;     // the moved horizontal edge
    CRect rc(L, T, R, B);

    // Sets the moved edges at the given distances from the fixed ones.
    auto setWidth = [&](int d) {
        if (bRight) rc.right = L + d;
        else rc.left = R - d;
    };
    auto setHeight = [&](int d) {
        if (bTop) rc.top = B - d;
        else rc.bottom = T + d;
    };

    int d = 0;
    if (bRight) {
        // The moved edge stays at least 16 units from the fixed one, so the box cannot turn inside
        // out when the pointer crosses over.
        rc.right = std::max(L + 1 + 15, x);
        d = rc.right - L;
    } else {
        rc.left = std::min(R - 1 - 15, x);
        d = R - rc.left;
    }
    // A start box without width keeps the moved horizontal edge where it was.
    if (w0 != 0) setHeight(MulDiv(d, h0, w0));
    // Both minimums keep the proportions, width first and height second. With a 200 x 100 box at
    // left 0 and the pointer at x 10, the width is held at 16 and the height becomes 8. The first
    // step makes that 20 x 10, and the second 40 x 20. The height test must come last because the
    // first step can leave a flat box too low.
    if (d < 20) {
        setWidth(20);
        if (W != 0) setHeight(int(qint64(20) * H / W));
    }
    if (rc.Height() < 20) {
        setHeight(20);
        if (H != 0) setWidth(int(qint64(20) * W / H));
    }

    TrackTo(rc, center, pView);
}

void CDrawGroup::RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap)
{
    // A group turns about its stored centre, not its box's.
    TurnHandleAbout(m_ptCenter, nHandle, x, y, pView, bSnap);
}

void CDrawGroup::RotateBy(CPoint center, int nAngle)
{
    // The group adds the turn to its own angle, and the members turn about the same given centre,
    // not about their own, so they keep their places relative to one another.
    AddToAngle(nAngle);
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CDtpObj*>(m_members.GetNext(pos))))
            pGraph->RotateBy(center, nAngle);
    }
    // The members have already been turned, so both boxes are made equal. A later shift worked out
    // from their difference is then zero.
    m_rectTracking = m_position;
}

void CDrawGroup::Flip(CPoint center, int nDirection)
{
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CDtpObj*>(m_members.GetNext(pos))))
            pGraph->Flip(center, nDirection);
    }
    // The members are mirrored one by one above; the group itself only has to bring its centre to
    // the mirrored spot.
    POINT moved = m_ptCenter;
    MirrorPoints(&moved, 1, center, nDirection);
    MoveCenterTo(moved);
}

void CDrawGroup::Offset(int dx, int dy)
{
    // Both rectangles move together, which keeps the difference between them that ResizeMembers
    // works from. The members are moved right here and need no later shift.
    m_position.OffsetRect(dx, dy);
    m_rectTracking.OffsetRect(dx, dy);
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        pObj->Offset(dx, dy);
        // The centre is taken afresh from the moved box, because turning a member relies on the
        // stored centre.
        if (auto* pGraph = dynamic_cast<CGraphObj*>(pObj))
            pGraph->m_ptCenter = RectCenter(pObj->m_position);
    }
}

void CDrawGroup::Refresh(CDtpView* pView, BOOL bFlag)
{
    if (bFlag) {
        // A drag on a middle handle changes nothing.
        if (m_nActiveHandle == 2 || m_nActiveHandle == 4 || m_nActiveHandle == 6 || m_nActiveHandle == 8)
            return;
        // ResizeMembers takes m_rectTracking as the old box and m_position as the new one, so the
        // tracked box must be committed before the members follow.
        CommitTrackRect();
    }
    CGraphObj::Refresh(pView, bFlag);
    ResizeMembers(pView, bFlag);
}

// ---- members following the group -----------------------------------------------------------------

std::vector<POINT> CDrawGroup::MemberPoints(CDtpObj* pObj)
{
    if (IsLine(pObj))
        return {POINT{pObj->m_position.left, pObj->m_position.top},
                POINT{pObj->m_position.right, pObj->m_position.bottom}};
    if (auto* pPoly = dynamic_cast<CDrawPoly*>(pObj)) {
        if (!pPoly->m_points || pPoly->m_nPoints <= 0) return {};
        return std::vector<POINT>(pPoly->m_points, pPoly->m_points + pPoly->m_nPoints);
    }
    // The corners are turned by the member's angle, so a resize maps the places where they appear
    // on the page. ResizeMembers relies on exactly four points for each member that is neither a
    // line nor a polygon.
    std::vector<POINT> pts(4);
    RectToPoints(pObj->m_position, pts.data(), 4);
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pObj))
        RotatePoints(pts.data(), 4, RectCenter(pObj->m_position), pGraph->m_nAngle);
    return pts;
}

void CDrawGroup::ResizeMembers(CDtpView* pView, BOOL bFlag)
{
    CRect O = m_rectTracking;
    const CRect N = m_position;
    const bool bNewSmall = N.Width() <= kKeepGeometrySize || N.Height() <= kKeepGeometrySize;
    const bool bOldLarge = O.Width() > kKeepGeometrySize && O.Height() > kKeepGeometrySize;
    // A move keeps the geometry saved by an earlier shrink.
    if (bFlag && bNewSmall) {
        ClearSavedGeometry();
        m_rectSaved = O;
    }
    bool bRestoring = false;
    // Decides which box the mapping starts from. Going from 20 x 100 to 50 x 80 starts from
    // m_rectSaved, since the height does not grow. Going from 20 x 100 to 50 x 120 starts from the
    // tracked box, since both sides grow.
    if (bFlag && (O.Width() <= kRestoreSize || O.Height() <= kRestoreSize) && !(N.Width() > O.Width() && N.Height() > O.Height())) {
        O = m_rectSaved;
        bRestoring = true;
    }
    const int Ow = O.Width(), Oh = O.Height(), Nw = N.Width(), Nh = N.Height();
    const bool bCanMap = Ow != 0 && Oh != 0;
    // The saved arrays of a shrink taken now must not be read back in the same pass.
    const size_t nSavedBefore = m_savedGeometry.size();

    size_t nIndex = 0;
    for (POSITION pos = m_members.GetHeadPosition(); pos; ++nIndex) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
        auto* pPoly = dynamic_cast<CDrawPoly*>(pObj);
        // Notes the member's old box before it changes. If the member is a group, the recursive
        // call at the end of the loop reads it as the old box for its own members.
        pObj->m_rectTracking = pObj->m_position;
        if (bFlag) {
            std::vector<POINT> pts = MemberPoints(pObj);
            if (bNewSmall && bOldLarge)
                m_savedGeometry.push_back(pts);
            if (bRestoring && nIndex < nSavedBefore && m_savedGeometry[nIndex].size() == pts.size())
                pts = m_savedGeometry[nIndex];
            // A box without width or height cannot be mapped from: the member keeps its points.
            if (bCanMap && !pts.empty()) {
                for (POINT& p : pts) {
                    p.x = MapCoord(p.x, O.left, Ow, N.left, Nw);
                    p.y = MapCoord(p.y, O.top, Oh, N.top, Nh);
                }
                if (IsLine(pObj)) {
                    // The ends are stored unsorted. Putting the sides in order would reverse or
                    // mirror a line that runs left or upwards.
                    pObj->m_position.SetRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
                } else if (pPoly) {
                    std::copy(pts.begin(), pts.end(), pPoly->m_points);
                    pPoly->RecalcBounds();
                } else {
                    // A turned member is mapped by its visible corners, then turned back about
                    // their mean to get its unturned box again. If the group's width and height
                    // scale differently, the corners no longer form a rectangle, and the bounds of
                    // the turned-back points are taken instead. The sums are 64-bit because four
                    // large coordinates can exceed an int.
                    qint64 sx = 0, sy = 0;
                    for (const POINT& p : pts) {
                        sx += p.x;
                        sy += p.y;
                    }
                    const CPoint m(int(sx / 4), int(sy / 4));
                    if (pGraph) RotatePoints(pts.data(), 4, m, -pGraph->m_nAngle);
                    pObj->m_position = PointsBounds(pts.data(), 4);
                    if (pGraph) pGraph->m_ptCenter = RectCenter(pObj->m_position);
                    if (auto* pImage = dynamic_cast<CDrawImage*>(pObj)) {
                        if (pImage->m_pSource) pImage->m_pSource->SetSize(pObj->m_position);
                    }
                }
            }
        } else {
            // A move shifts by the difference of the top left corners alone, so sizes stay exact
            // and no rounding creeps in.
            const int dx = N.left - m_rectTracking.left, dy = N.top - m_rectTracking.top;
            if (pPoly) {
                for (int i = 0; pPoly->m_points && i < pPoly->m_nPoints; ++i) {
                    pPoly->m_points[i].x += dx;
                    pPoly->m_points[i].y += dy;
                }
                pPoly->RecalcBounds();
            } else {
                pObj->m_position.OffsetRect(dx, dy);
                if (pGraph) pGraph->m_ptCenter = RectCenter(pObj->m_position);
            }
        }
        if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
            pGroup->ResizeMembers(pView, bFlag);
    }
}

void CDrawGroup::RescaleMembers(int a, int b, int c, int d)
{
    if (a == 0 || b == 0)
        return;
    // A page going from 200 x 100 to 300 x 200 gives factors 1.5 and 2. Member groups receive the
    // same four numbers, so each level is scaled about the page origin and not about its group.
    const double sx = double(c) / a, sy = double(d) / b;
    CDtpView* pView = m_pDocument ? m_pDocument->GetFirstDtpView() : nullptr;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_members.GetNext(pos));
        auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
        // A line's two points are scaled as they are; other boxes keep their turn.
        const int nAngle = pGraph && !IsLine(pObj) ? pGraph->m_nAngle : 0;
        pObj->m_position = ScaleBox(pObj->m_position, nAngle, sx, sy);
        if (pGraph) pGraph->m_ptCenter = RectCenter(pObj->m_position);
        auto* pGroup = dynamic_cast<CDrawGroup*>(pObj);
        if (pGroup) pGroup->RescaleMembers(a, b, c, d);
        if (auto* pPoly = dynamic_cast<CDrawPoly*>(pObj)) {
            for (int i = 0; pPoly->m_points && i < pPoly->m_nPoints; ++i) {
                pPoly->m_points[i].x = RoundAway(pPoly->m_points[i].x * sx);
                pPoly->m_points[i].y = RoundAway(pPoly->m_points[i].y * sy);
            }
        }
        if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj))
            pTitle->m_rectOutlineBounds = ScaleBox(CRect(pTitle->m_rectOutlineBounds), pTitle->m_nAngle, sx, sy);
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            // Text takes the smaller factor, 1.5 in that case, so that it does not outgrow its box
            // in either direction. Empty texts and those with calendar role 9 keep their font.
            if (!pText->m_strText.IsEmpty() && pText->m_nCalendarRole != 9)
                pText->ScaleFont(std::min(sx, sy));
        }
        // Groups are left out: their members were dealt with in the recursive call, and a group's
        // Refresh runs ResizeMembers, which could shift them a second time. Other objects are
        // invalidated on both sides of Refresh, in case it changes the area they cover.
        if (pView && !pGroup) {
            pView->InvalidateObject(pObj);
            pObj->Refresh(pView, FALSE);
            pView->InvalidateObject(pObj);
        }
        POINT width = pObj->m_border.pen.lopnWidth;
        width.x = RoundAway(width.x * sx);
        width.y = RoundAway(width.y * sy);
        pObj->m_border.pen.lopnWidth = width;
    }
}

// ---- thumbnails ----------------------------------------------------------------------------------

void CDrawGroup::FitIntoRect(CDtpObj* pObj, const CRect& target)
{
    if (!pObj) return;
    if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
        const int gw = std::max(1, pGroup->m_position.Width());
        const int gh = std::max(1, pGroup->m_position.Height());
        for (POSITION pos = pGroup->m_members.GetHeadPosition(); pos;) {
            auto* pMember = static_cast<CDtpObj*>(pGroup->m_members.GetNext(pos));
            const int mw = std::max(1, pMember->m_position.Width());
            const int mh = std::max(1, pMember->m_position.Height());
            // Each member gets its share of the target's size: in a 200 x 100 group, a 50 x 50
            // member with a 100 x 50 target gets 25 x 25. All the parts start at the target's
            // corner, because only their size matters further down.
            const CRect sub(target.left, target.top, target.left + Truncate(double(mw) / gw * target.Width()),
                            target.top + Truncate(double(mh) / gh * target.Height()));
            FitIntoRect(pMember, sub);
        }
        return;
    }
    if (IsLine(pObj) || dynamic_cast<CDrawPoly*>(pObj) || dynamic_cast<CDrawRect*>(pObj)) {
        const int p = pObj->m_border.pen.lopnWidth.x;
        CRect r = pObj->m_position;
        r.NormalizeRect();
        // The pen sticks out by half its width on each side, so the scale is taken from the outer
        // extent. A pen of 10 on an extent of 100 x 50, drawn into a target 20 wide, becomes 10 /
        // 100 * 20 = 2. The result is at least 1 and is applied only if it is thinner than before.
        r.InflateRect(p / 2, p / 2);
        const int w = std::max(1, r.Width()), h = std::max(1, r.Height());
        const int k = w >= h ? w : h;
        const int size = w >= h ? target.Width() : target.Height();
        const int n = std::max(1, Truncate(double(p) / k * size));
        if (n < p) {
            BorderBlock block = pObj->m_border;
            block.pen.lopnWidth.x = n;
            block.pen.lopnWidth.y = n;
            pObj->SetBorderBlock(block);
        }
        return;
    }
    if (dynamic_cast<CDrawText*>(pObj)) {
        BorderBlock block = pObj->m_border;
        auto* pBytes = reinterpret_cast<unsigned char*>(&block);
        int value = 0;
        // Reads the int at byte 36 of the block by its offset and caps it at 400. A change to the
        // layout of BorderBlock would make this touch another field.
        std::memcpy(&value, pBytes + 36, sizeof value);
        if (value > 400) {
            value = 400;
            std::memcpy(pBytes + 36, &value, sizeof value);
            pObj->SetBorderBlock(block);
        }
    }
}

void CDrawGroup::DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch)
{
    // All changes below are made to a clone that belongs to no page, so the real group and its
    // members stay as they are.
    auto* pCopy = static_cast<CDrawGroup*>(Clone(nullptr));
    pCopy->m_pDocument = m_pDocument;
    // The thumbnail shows the group upright, and the clone's box can then be mapped to the target
    // without a turn.
    if (m_nAngle != 0)
        pCopy->RotateBy(RectCenter(m_position), -m_nAngle);
    FitIntoRect(pCopy, rect);

    const int b = pCopy->m_border.pen.lopnWidth.x / 2;
    CRect target = rect;
    target.NormalizeRect();
    target.DeflateRect(b + 2, b + 2);

    CRect box;
    if (bStretch) {
        box = target;
    } else {
        const double w = std::max(1, pCopy->m_position.Width()), h = std::max(1, pCopy->m_position.Height());
        const double tw = std::max(1, target.Width()), th = std::max(1, target.Height());
        const double ratio = w / h;
        const CPoint mid = RectCenter(target);
        // Fits the box to the narrower direction and centres it in the other. A 200 x 100 group in
        // a 96 x 96 target has ratio 2 against 1, so it fills the width and gets a height of 48.
        // The far edge is computed from the near one, so an odd size is not cut by the halving.
        if (tw / th < ratio) {
            const int nh = int(std::floor(tw / ratio + 0.5));
            box.SetRect(target.left, mid.y - nh / 2, target.right, mid.y - nh / 2 + nh);
        } else {
            const int nw = int(std::floor(ratio * th + 0.5));
            box.SetRect(mid.x - nw / 2, target.top, mid.x - nw / 2 + nw, target.bottom);
        }
    }

    if (pDC && box.Width() > 1 && box.Height() > 1) {
        // The refresh resizes from the present box to the new one.
        pCopy->m_rectTracking = box;
        for (POSITION pos = pCopy->m_members.GetHeadPosition(); pos;) {
            auto* pMember = static_cast<CDtpObj*>(pCopy->m_members.GetNext(pos));
            pMember->m_pDocument = m_pDocument;
            // A text that a table drew its cells with draws as an ordinary text in a thumbnail.
            if (auto* pText = dynamic_cast<CDrawText*>(pMember)) pText->m_bCellDrawing = FALSE;
        }
        // Refresh gives up early for handles 2, 4, 6 and 8, so a corner handle has to be set for
        // the resize to happen.
        pCopy->m_nActiveHandle = 1;
        pCopy->Refresh(nullptr, TRUE);
        // Comes after the resize, since the text boxes have only now reached their final size.
        pCopy->ReformatTexts(pDC);
        pDC->SetMapMode(MM_ANISOTROPIC);
        CRect clip = target;
        clip.InflateRect(b, b);
        // A clip region is taken in device units, so the rectangle is converted under the map mode
        // that was just set.
        pDC->LPtoDP(&clip);
        clip.NormalizeRect();
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&clip);
        pDC->SelectClipRgn(&rgn);
        pCopy->Draw(pDC, nullptr, 0);
        pDC->SelectClipRgn(nullptr);
    }
    // Deleting the clone alone would leak its cloned members.
    pCopy->FreeMembers();
    delete pCopy;
}
