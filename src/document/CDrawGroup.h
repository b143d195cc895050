#pragma once
// A graphic object holding other objects as one. It owns an ordered member list (members may be
// groups themselves) and passes almost every operation on to the members in list order. It
// decides itself how it is resized (corner handles only, keeping its proportions, never below a
// minimum), how the members follow a resize, how it draws into a thumbnail rectangle and which
// fill the members share.
#include <vector>

#include "document/CGraphObj.h"
#include "framework/collections/CObList.h"

class CDrawGroup : public CGraphObj {
    DECLARE_SERIAL(CDrawGroup)
public:
    CDrawGroup();
    explicit CDrawGroup(const CRect& position);
    // Frees the lists themselves; members and saved geometry go with FreeMembers.
    ~CDrawGroup() override;

    // Deepest nesting of groups a stream may hold.
    static constexpr int kMaxNesting = 64;
    // Width or height at or below which a shrink keeps the members' geometry.
    static constexpr int kKeepGeometrySize = 40;
    // Width or height at or below which a resize goes back to the kept geometry.
    static constexpr int kRestoreSize = 20;
    // Value GetCommonFill gives a field the members do not share.
    static constexpr int kMixed = 999;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    void PreRender(CDC* pDC, float fScale) override;
    void DrawTracker(CDC* pDC) override;
    void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect) override;
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    void FreeMembers() override;
    void Refresh(CDtpView* pView, BOOL bFlag) override;
    void ReservedNotify() override;
    void Offset(int dx, int dy) override;
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch) override;
    int PreflightCheck(int nArgument) override;
    void RotateHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bSnap) override;
    void RotateBy(CPoint center, int nAngle) override;
    void Flip(CPoint center, int nDirection) override;
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;

    // ---- operations groups add ---------------------------------------------------------------
    // Gives every member the fill block.
    virtual void SetMembersFill(const FillBlock& fill);
    // The fill the counted members share; a field they do not share is kMixed (the kind also
    // when the parameters differ). One block for the whole program, left as it was when no
    // member counts.
    virtual FillBlock* GetCommonFill();

    // ---- further operations ------------------------------------------------------------------
    // Makes the members follow the group from its tracking rectangle (old box) to its position
    // (new box): mapped when bFlag (a resize), shifted otherwise (a move).
    void ResizeMembers(CDtpView* pView, BOOL bFlag);
    // Scales every member about the page origin for a page going from a x b to c x d.
    void RescaleMembers(int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight);
    // Re-lays out every text member, also inside member groups; TRUE when any changed.
    BOOL ReformatTexts(CDC* pDC);
    // Reloads every picture member, also inside member groups; TRUE when any reloaded.
    BOOL ReloadPictures();
    // Thins an object's lines for drawing it at the scale of the target rectangle.
    static void FitIntoRect(CDtpObj* pObj, const CRect& target);
    // The points a member follows a resize or rescale with: a line's two ends, a polygon's
    // points, else the four corners of the position turned by the angle.
    static std::vector<POINT> MemberPoints(CDtpObj* pObj);

    SHORT m_nRecordValue = 0;
    int m_nActiveHandle = 1;           // the handle a drag on the group started with
    CObList m_members{10};             // owned, first drawn first
    CRect m_rectSaved;                 // the box before a shrink to kKeepGeometrySize or less
    std::vector<std::vector<POINT>> m_savedGeometry;   // one array per member, from that shrink

private:
    void ClearSavedGeometry();
};
