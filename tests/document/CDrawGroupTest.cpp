/*
 * Checks how a group of page objects is stored, resized, turned, copied, filled and drawn, and
 * whether each operation reaches members in nested groups. MakeGroup and Graph build the objects
 * on the heap, and a group's deleter frees its members with it, so a test that shares a member or
 * moves it elsewhere must empty the list itself. StoreGroup and LoadGroup pass a group through a
 * memory file. The geometry tests depend on two boxes: m_position, and m_rectTracking, which is
 * the new box after a drag but the old one for a move or a direct ResizeMembers call.
 */
#include "document/CDrawGroup.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "DocumentTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "support/TestPaths.h"
#include "pictures/CDrawImage.h"
#include "pictures/CMetaFile.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

using doctest::load;
using doctest::sameRect;
using doctest::store;

namespace {

// Frees a group with its members however a test left it.
struct GroupDeleter {
    void operator()(CDrawGroup* p) const
    {
        // FreeMembers has to come first, because it needs the group's list, which is gone after
        // the delete.
        p->FreeMembers();
        delete p;
    }
};
using GroupPtr = std::unique_ptr<CDrawGroup, GroupDeleter>;

// Takes over the raw member pointers and keeps their order, so MemberAt(g, 0) is the first one in
// the braces. The tracking box starts equal to the position, which gives a later ResizeMembers its
// old box without further setup.
GroupPtr MakeGroup(const CRect& box, std::initializer_list<CDtpObj*> members)
{
    GroupPtr group(new CDrawGroup(box));
    group->m_rectTracking = box;
    group->m_ptCenter = RectCenter(box);
    for (CDtpObj* p : members) group->m_members.AddTail(p);
    return group;
}

// The box given is the unturned one; the angle only says how far the object is turned about the
// middle of that box. With 90, a 20 x 40 box covers 40 x 20 on the page.
CGraphObj* Graph(const CRect& r, int angle = 0)
{
    auto* p = new CGraphObj(r);
    p->m_nAngle = angle;
    p->m_ptCenter = RectCenter(r);
    return p;
}

// Counts from 0 and expects the index to exist. The cast is unchecked, so tests that need a
// particular kind of member follow it with a dynamic_cast.
CDtpObj* MemberAt(CDrawGroup& g, int i) { return static_cast<CDtpObj*>(g.m_members.GetAt(g.m_members.FindIndex(i))); }

// A member that answers and counts what its group passes on.
class Probe : public CGraphObj {
public:
    // The preflight answer is fixed here, while the counters start at 0 and rise by one for each
    // call passed down, so a skipped or doubled call shows up as a wrong number.
    explicit Probe(const CRect& r, int preflight = 0) : CGraphObj(r), m_nPreflight(preflight) {}
    void Draw(CDC*, CDtpView*, int) override { ++m_nDraws; }
    int PreflightCheck(int) override { return m_nPreflight; }
    void WriteWebPrint(CFile*, int, int) override { ++m_nWebPrints; }
    int m_nPreflight = 0;
    int m_nDraws = 0;
    int m_nWebPrints = 0;
};

// Reads a group back from bytes; the archive error's cause or -1.
int LoadGroup(const QByteArray& bytes, CDtpDocument* pDoc, GroupPtr& out)
{
    // The document is attached before reading because the record is read for that document's file
    // version. If ReadObject throws, the reset is never reached and out stays as it was, which
    // lets callers check that no half-read group comes back. Other exception types are not caught
    // and fail the test.
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pDoc;
    try {
        out.reset(static_cast<CDrawGroup*>(ar.ReadObject(RUNTIME_CLASS(CDrawGroup))));
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

QByteArray StoreGroup(CDrawGroup& group, CDtpDocument* pDoc)
{
    CMemFile file;
    {
        // The archive lives in its own block and is closed there, so that what it has buffered is
        // in the file before Detach takes the bytes. The group is only borrowed and still belongs
        // to the caller.
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = pDoc;
        ar.WriteObject(&group);
        ar.Close();
    }
    return file.Detach();
}

// A chain of groups nested n deep, a plain member in the innermost.
GroupPtr Chain(int n)
{
    // n counts the innermost group too: Chain(1) skips the loop and gives one group, Chain(64)
    // wraps it 63 times.
    GroupPtr outer = MakeGroup(CRect(0, 0, 100, 100), {Graph(CRect(10, 10, 20, 20))});
    for (int i = 1; i < n; ++i) {
        // The release hands the chain so far to the new group. If outer still held it, the
        // assignment on the next line would free groups that are now members of next.
        GroupPtr next = MakeGroup(CRect(0, 0, 100, 100), {outer.release()});
        outer = std::move(next);
    }
    return outer;
}

} // namespace

// ---- record --------------------------------------------------------------------------------------

TEST(CDrawGroup, RecordKeepsNestedMembersAtEveryLevel)
{
    CDtpDocument doc;
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // The save level selects the format written, and the reader below gets the file version
        // belonging to the same level. The two must change together, or the record would be read
        // by the wrong rules.
        doc.m_nSaveLevel = level;
        auto* pInner = new CDrawGroup(CRect(30, 30, 80, 80));
        pInner->m_members.AddTail(new CDrawRect(CRect(30, 30, 50, 50), SHAPE_ELLIPSE, 0, 0, 0.f));
        pInner->m_members.AddTail(Graph(CRect(60, 60, 80, 80), 30));
        GroupPtr group = MakeGroup(CRect(0, 0, 100, 100), {Graph(CRect(0, 0, 10, 20)), pInner});
        group->m_nAngle = 45;
        const QByteArray bytes = StoreGroup(*group, &doc);

        // A second document does the reading, so the check on m_pDocument further down can tell
        // that members were attached to the document they were loaded for, not to the one that
        // wrote them.
        CDtpDocument reader;
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
        GroupPtr back;
        ASSERT_EQ(LoadGroup(bytes, &reader, back), -1);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_nAngle, 45);
        ASSERT_EQ(back->m_members.GetCount(), 2);
        EXPECT_TRUE(sameRect(MemberAt(*back, 0)->m_position, CRect(0, 0, 10, 20)));
        EXPECT_EQ(MemberAt(*back, 0)->m_pDocument, &reader);
        auto* pInnerBack = dynamic_cast<CDrawGroup*>(MemberAt(*back, 1));
        ASSERT_NE(pInnerBack, nullptr);
        ASSERT_EQ(pInnerBack->m_members.GetCount(), 2);
        auto* pShape = dynamic_cast<CDrawRect*>(MemberAt(*pInnerBack, 0));
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->m_nShape, UINT(SHAPE_ELLIPSE));
        EXPECT_EQ(static_cast<CGraphObj*>(MemberAt(*pInnerBack, 1))->m_nAngle, 30);
        // Written again, the record is the same bytes.
        EXPECT_EQ(StoreGroup(*back, &doc), bytes);
    }
}

TEST(CDrawGroup, DamagedRecordsFailWithTheArchiveError)
{
    CDtpDocument doc;
    struct Case {
        const char* name;
        std::function<QByteArray()> make;
        bool fails;
    };
    // The two chain cases mark the limit from both sides: 64 nested groups still load, 65 do not.
    // A change to the permitted depth has to move both.
    const std::vector<Case> cases = {
        {"member listed twice",
         [&] {
             CGraphObj* pOnce = Graph(CRect(0, 0, 5, 5));
             GroupPtr g = MakeGroup(CRect(0, 0, 10, 10), {pOnce, pOnce});
             const QByteArray b = StoreGroup(*g, &doc);
             // The list names the same object twice, so it is emptied before g goes out of scope;
             // otherwise the deleter would free pOnce two times. The object is then deleted once
             // by hand.
             g->m_members.RemoveAll();
             delete pOnce;
             return b;
         },
         true},
        {"group inside itself",
         [&] {
             auto* pInner = new CDrawGroup(CRect(0, 0, 10, 10));
             pInner->m_members.AddTail(pInner);
             GroupPtr g = MakeGroup(CRect(0, 0, 10, 10), {pInner});
             const QByteArray b = StoreGroup(*g, &doc);
             // Breaks the loop before g is freed, since freeing members that lead back to their
             // own group would not end. pInner itself remains a member of g and is freed with it.
             pInner->m_members.RemoveAll();
             return b;
         },
         true},
        {"64 groups deep", [&] { return StoreGroup(*Chain(64), &doc); }, false},
        {"65 groups deep", [&] { return StoreGroup(*Chain(65), &doc); }, true},
        {"cut short", [&] { return StoreGroup(*Chain(3), &doc).chopped(4); }, true},
        {"huge member count",
         [&] {
             // Starts from the record of an empty group and replaces its last two bytes with six
             // that announce a huge count. No member data follows, so the load has to end in the
             // archive error.
             QByteArray b = StoreGroup(*MakeGroup(CRect(0, 0, 10, 10), {}), &doc);
             b.chop(2);
             b.append("\xff\xff\xff\xff\xff\x7f", 6);
             return b;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupPtr back;
        // make() runs before LoadGroup enters its try block. An exception while building or
        // storing a case would therefore escape and fail the test, so an expected failure can only
        // come from reading.
        const int cause = LoadGroup(c.make(), &doc, back);
        if (c.fails) {
            EXPECT_NE(cause, -1);
            EXPECT_FALSE(back);
        } else {
            EXPECT_EQ(cause, -1);
            EXPECT_TRUE(back);
        }
    }
}

// ---- resizing by a handle ------------------------------------------------------------------------

TEST(CDrawGroup, CornerDragKeepsProportionsAndMinimum)
{
    // Each case passes 0 as the pointer's y, so the expected height comes from the width alone.
    // Handle 1 at x = 400 makes the group 300 wide, hence 300 * 100 / 200 = 150 high, and with the
    // bottom left corner fixed the top lands at 200 - 150 = 50.
    struct Case {
        int handle, x;
        CRect expected;
    };
    // Group (100,100)-(300,200), 200 x 100.
    const Case cases[] = {
        {7, 50, CRect(100, 100, 140, 120)},    // past the left edge: 16x8, then 20x10, then 40x20
        {7, 500, CRect(100, 100, 500, 300)},   // wider: height follows the start box
        {1, 400, CRect(100, 50, 400, 200)},
        {3, 0, CRect(0, 50, 300, 200)},
        {5, 200, CRect(200, 100, 300, 150)},
        {3, 290, CRect(260, 180, 300, 200)},   // past the right edge from the left side
        {2, 0, CRect(100, 100, 300, 200)},     // middle handles change nothing
        {8, 999, CRect(100, 100, 300, 200)},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: 7050 is handle 7 at x = 50.
        SCOPED_TRACE(c.handle * 1000 + c.x);
        GroupPtr g = MakeGroup(CRect(100, 100, 300, 200), {});
        // The proportions are taken from the box at the start of the drag, so it must be recorded
        // before the first move. The result goes to m_rectTracking.
        g->m_rectResizeStart = g->m_position;
        g->MoveHandleTo(c.handle, c.x, 0, nullptr, FALSE);
        EXPECT_TRUE(sameRect(g->m_rectTracking, c.expected));
    }
    // A start box without size and a flat group divide by nothing.
    GroupPtr flat = MakeGroup(CRect(0, 0, 100, 0), {});
    flat->MoveHandleTo(7, 5, 0, nullptr, FALSE);
    // The pointer at x = 5 asks for a width of 5, which is raised to the minimum of 20.
    EXPECT_EQ(flat->m_rectTracking.Width(), 20);
}

// ---- members following ---------------------------------------------------------------------------

TEST(CDrawGroup, ResizeMapsMembersAndNestedGroups)
{
    // The box grows from 100 x 100 to 300 x 200, so x is multiplied by 3 and y by 2. The first
    // member (10,20)-(30,40) becomes (30,40)-(90,80), and the member of the nested group follows
    // by the same factors: (50,50)-(75,75) becomes (150,100)-(225,150).
    auto* pInner = new CDrawGroup(CRect(50, 50, 100, 100));
    pInner->m_members.AddTail(Graph(CRect(50, 50, 75, 75)));
    GroupPtr g = MakeGroup(CRect(0, 0, 100, 100), {Graph(CRect(10, 20, 30, 40)), pInner, Graph(CRect(0, 0, 20, 40), 90)});
    g->m_rectTracking = CRect(0, 0, 300, 200);   // the new box, as a drag leaves it
    g->Refresh(nullptr, TRUE);
    EXPECT_TRUE(sameRect(g->m_position, CRect(0, 0, 300, 200)));
    EXPECT_TRUE(sameRect(MemberAt(*g, 0)->m_position, CRect(30, 40, 90, 80)));
    EXPECT_TRUE(sameRect(pInner->m_position, CRect(150, 100, 300, 200)));
    EXPECT_TRUE(sameRect(MemberAt(*pInner, 0)->m_position, CRect(150, 100, 225, 150)));
    // A member turned by 90 keeps its turn: its turned outline (-10,10)-(30,30) maps to
    // (-30,20)-(90,60), and its unturned box is that outline turned back about its middle.
    EXPECT_TRUE(sameRect(MemberAt(*g, 2)->m_position, CRect(10, -20, 50, 100)));
    // The centre is the middle of the mapped outline, (-30 + 90) / 2 = 30 and (20 + 60) / 2 = 40.
    // It has to move with the box, because later turns use the stored point.
    EXPECT_EQ(static_cast<CGraphObj*>(MemberAt(*g, 2))->m_ptCenter, CPoint(30, 40));

    // A move shifts every member.
    g->m_rectTracking = g->m_position;
    g->m_position.OffsetRect(5, -5);
    g->Refresh(nullptr, FALSE);
    EXPECT_TRUE(sameRect(MemberAt(*g, 0)->m_position, CRect(35, 35, 95, 75)));
    EXPECT_TRUE(sameRect(MemberAt(*pInner, 0)->m_position, CRect(155, 95, 230, 145)));

    // A drag that began on a middle handle leaves everything as it was.
    g->m_nActiveHandle = 6;
    g->m_rectTracking = CRect(0, 0, 10, 10);
    g->Refresh(nullptr, TRUE);
    EXPECT_TRUE(sameRect(g->m_position, CRect(5, -5, 305, 195)));
}

TEST(CDrawGroup, ShrinkKeepsGeometryAndRestoresIt)
{
    // ResizeMembers is called directly here, with m_rectTracking as the old box and m_position as
    // the new one. Squashing 300 to 20 turns the first member's y range 60 to 120 into 4 to 8, too
    // coarse to scale back from in general, so the shapes before the squash are kept together with
    // their box.
    GroupPtr g = MakeGroup(CRect(0, 0, 300, 300), {Graph(CRect(30, 60, 90, 120)), Graph(CRect(150, 150, 300, 300))});
    g->m_position = CRect(0, 0, 300, 20);   // squashed flat
    g->ResizeMembers(nullptr, TRUE);
    EXPECT_TRUE(sameRect(g->m_rectSaved, CRect(0, 0, 300, 300)));
    ASSERT_EQ(g->m_savedGeometry.size(), 2u);
    EXPECT_TRUE(sameRect(MemberAt(*g, 0)->m_position, CRect(30, 4, 90, 8)));

    // Out of the flat box, the members come back from the kept geometry, not from the squashed.
    g->m_rectTracking = g->m_position;
    g->m_position = CRect(0, 0, 150, 150);
    g->ResizeMembers(nullptr, TRUE);
    // Scaled from the kept 300 x 300 box to 150 x 150, the original (30,60)-(90,120) is halved to
    // (15,30)-(45,60).
    EXPECT_TRUE(sameRect(MemberAt(*g, 0)->m_position, CRect(15, 30, 45, 60)));
    EXPECT_TRUE(sameRect(MemberAt(*g, 1)->m_position, CRect(75, 75, 150, 150)));

    // A later shrink to 40 or less discards the kept geometry first.
    g->m_rectTracking = g->m_position;
    g->m_position = CRect(0, 0, 30, 30);
    g->ResizeMembers(nullptr, TRUE);
    EXPECT_TRUE(sameRect(g->m_rectSaved, CRect(0, 0, 150, 150)));
    EXPECT_EQ(g->m_savedGeometry.size(), 2u);
    // This shrink starts from a box that is itself only 30 x 30. The earlier geometry is dropped
    // and none is kept in its place, although m_rectSaved still records the box it came from.
    g->m_rectTracking = g->m_position;
    g->m_position = CRect(0, 0, 20, 20);
    g->ResizeMembers(nullptr, TRUE);
    EXPECT_TRUE(sameRect(g->m_rectSaved, CRect(0, 0, 30, 30)));
    EXPECT_TRUE(g->m_savedGeometry.empty());

    // From a box without width the members keep their points.
    const CRect kept = MemberAt(*g, 0)->m_position;
    g->FreeMembers();
    g->m_members.AddTail(Graph(kept));
    // An old box with no width gives no horizontal scale, since the factor would divide by 0. The
    // kept geometry is already empty at this point, so it cannot supply the points either.
    g->m_rectTracking = CRect(5, 5, 5, 90);
    g->m_position = CRect(0, 0, 100, 100);
    g->ResizeMembers(nullptr, TRUE);
    EXPECT_TRUE(sameRect(MemberAt(*g, 0)->m_position, kept));
}

TEST(CDrawGroup, RescaleScalesMembersAboutThePageOrigin)
{
    auto* pInner = new CDrawGroup(CRect(100, 100, 200, 200));
    pInner->m_members.AddTail(Graph(CRect(101, 101, 151, 151)));
    CGraphObj* pPlain = Graph(CRect(10, 10, 31, 41));
    pPlain->m_border.pen.lopnWidth = POINT{3, 3};
    CGraphObj* pTurned = Graph(CRect(100, 100, 200, 140), 90);
    GroupPtr g = MakeGroup(CRect(0, 0, 200, 200), {pPlain, pTurned, pInner});
    // The page goes from 100 x 100 to 150 x 50, so x is multiplied by 1.5 and y by 0.5. Positions
    // are scaled from the page origin, not from the group's corner.
    g->RescaleMembers(100, 100, 150, 50);
    EXPECT_TRUE(sameRect(pPlain->m_position, CRect(15, 5, 47, 21)));   // 46.5 and 20.5 away from zero
    // Pen widths follow the same factors and rounding: 3 * 1.5 = 4.5 gives 5 across, and 3 * 0.5 =
    // 1.5 gives 2 down.
    EXPECT_EQ(pPlain->m_border.pen.lopnWidth.x, 5);
    EXPECT_EQ(pPlain->m_border.pen.lopnWidth.y, 2);
    EXPECT_EQ(pPlain->m_ptCenter, RectCenter(pPlain->m_position));
    // Turned: the turned box (130,70)-(170,170) scales to (195,35)-(255,85) and is turned back.
    EXPECT_EQ(pTurned->m_ptCenter, CPoint(225, 60));
    EXPECT_EQ(pTurned->m_position.Width(), 50);
    EXPECT_EQ(pTurned->m_position.Height(), 60);
    // The odd coordinates produce halves inside the nested group as well: 101 * 1.5 = 151.5 gives
    // 152 and 101 * 0.5 = 50.5 gives 51. Scaling these members a second time would show at once.
    EXPECT_TRUE(sameRect(MemberAt(*pInner, 0)->m_position, CRect(152, 51, 227, 76)));
    // An old page without size changes nothing.
    g->RescaleMembers(0, 100, 10, 10);
    EXPECT_TRUE(sameRect(pPlain->m_position, CRect(15, 5, 47, 21)));
}

// A title's outline box follows its position: scaled plainly when level, keeping the turn otherwise;
// the page scales the titles lying on it the same way.
TEST(CDrawGroup, RescaleScalesTitleOutlineBoundsLikeThePosition)
{
    auto* pLevel = new CDrawTitle(CRect(10, 10, 31, 41));
    pLevel->m_rectOutlineBounds = CRect(14, 14, 27, 37);
    auto* pTurned = new CDrawTitle(CRect(100, 100, 200, 140));
    pTurned->m_nAngle = 90;
    pTurned->m_rectOutlineBounds = CRect(100, 100, 200, 140);
    GroupPtr g = MakeGroup(CRect(0, 0, 200, 200), {pLevel, pTurned});
    g->RescaleMembers(100, 100, 150, 50);
    // The same factors as above apply: 27 * 1.5 = 40.5 gives 41 and 37 * 0.5 = 18.5 gives 19.
    EXPECT_TRUE(sameRect(CRect(pLevel->m_rectOutlineBounds), CRect(21, 7, 41, 19)));
    EXPECT_TRUE(sameRect(CRect(pTurned->m_rectOutlineBounds), pTurned->m_position));
    EXPECT_EQ(RectCenter(pTurned->m_rectOutlineBounds), CPoint(225, 60));

    CDtpPage page(100, 100, 0, 0, FALSE);
    auto* pOnPage = new CDrawTitle(CRect(10, 10, 31, 41));
    pOnPage->m_rectOutlineBounds = CRect(14, 14, 27, 37);
    page.AddObject(pOnPage);
    page.RescaleObjects(100, 100, 150, 50);
    EXPECT_TRUE(sameRect(CRect(pOnPage->m_rectOutlineBounds), CRect(21, 7, 41, 19)));
    page.RemoveAllObjects();
}

// ---- turning, mirroring, offset ------------------------------------------------------------------

TEST(CDrawGroup, TurnFlipAndOffsetReachNestedMembers)
{
    auto* pInner = new CDrawGroup(CRect(60, 0, 100, 40));
    pInner->m_ptCenter = RectCenter(pInner->m_position);
    CGraphObj* pDeep = Graph(CRect(60, 0, 80, 20));
    pInner->m_members.AddTail(pDeep);
    CGraphObj* pTop = Graph(CRect(0, 0, 20, 20));
    GroupPtr g = MakeGroup(CRect(0, 0, 100, 40), {pTop, pInner});

    // A turn by -90 from 0 is stored as 270, so the angle stays within one full circle at each
    // level.
    g->RotateBy(CPoint(50, 20), -90);
    EXPECT_EQ(g->m_nAngle, 270);
    EXPECT_EQ(pInner->m_nAngle, 270);
    EXPECT_EQ(pDeep->m_nAngle, 270);
    EXPECT_TRUE(sameRect(g->m_position, CRect(0, 0, 100, 40)));   // the group's own box stays
    EXPECT_TRUE(sameRect(g->m_rectTracking, g->m_position));

    g->Offset(10, 5);
    EXPECT_TRUE(sameRect(g->m_position, CRect(10, 5, 110, 45)));
    EXPECT_EQ(pDeep->m_ptCenter, RectCenter(pDeep->m_position));

    GroupPtr f = MakeGroup(CRect(0, 0, 40, 20), {Graph(CRect(0, 0, 10, 10))});
    // Mirrors about the vertical line x = 100, where x becomes 200 - x: the edges 0 and 40 become
    // 200 and 160 and change places, so left stays below right. Unlike RotateBy above, Flip leaves
    // the tracking box at the old position.
    f->Flip(CPoint(100, 0), TRUE);
    EXPECT_TRUE(sameRect(f->m_position, CRect(160, 0, 200, 20)));
    EXPECT_TRUE(sameRect(f->m_rectTracking, CRect(0, 0, 40, 20)));
}

// ---- copies, delegation, fill --------------------------------------------------------------------

TEST(CDrawGroup, CloneCopiesDeeplyAndOnlyTheGroupJoinsThePage)
{
    CDtpDocument doc;
    CDtpPage page(800, 600, 0, 0, FALSE);
    page.m_pDocument = &doc;
    auto* pInner = new CDrawGroup(CRect(0, 0, 10, 10));
    pInner->m_members.AddTail(Graph(CRect(1, 1, 5, 5)));
    GroupPtr g = MakeGroup(CRect(0, 0, 50, 50), {Graph(CRect(0, 0, 20, 20)), pInner});
    g->m_nAngle = 12;
    g->m_ptCenter = CPoint(7, 9);
    g->m_nLock = 1;
    g->m_fill.crBack = 0x123456;

    // Clone adds the copy to the page itself, so the page's count of 1 shows that the copied
    // members did not join it as separate objects. The original stays with g.
    auto* pClone = dynamic_cast<CDrawGroup*>(g->Clone(&page));
    ASSERT_NE(pClone, nullptr);
    ASSERT_EQ(page.m_objects.GetCount(), 1);
    EXPECT_EQ(page.m_objects.GetHead(), pClone);
    EXPECT_EQ(pClone->m_nAngle, 12);
    EXPECT_EQ(pClone->m_ptCenter, CPoint(7, 9));
    EXPECT_EQ(pClone->m_nLock, 1);
    EXPECT_EQ(pClone->m_fill.crBack, COLORREF(0x123456));
    ASSERT_EQ(pClone->m_members.GetCount(), 2);
    auto* pInnerClone = dynamic_cast<CDrawGroup*>(MemberAt(*pClone, 1));
    ASSERT_NE(pInnerClone, nullptr);
    EXPECT_NE(pInnerClone, pInner);
    ASSERT_EQ(pInnerClone->m_members.GetCount(), 1);
    EXPECT_NE(MemberAt(*pInnerClone, 0), MemberAt(*pInner, 0));
    page.RemoveAllObjects();
}

TEST(CDrawGroup, PassesOnToMembers)
{
    struct Case {
        int a, b, expected;
    };
    // The answers are ranked, not added or taken by size: a 1 from a later member replaces an
    // earlier 2, and a 2 counts only when the other member answers 0.
    for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 2}, Case{2, 1, 1}, Case{0, 1, 1}}) {
        GroupPtr g = MakeGroup(CRect(0, 0, 10, 10), {new Probe(CRect(), c.a), new Probe(CRect(), c.b)});
        EXPECT_EQ(g->PreflightCheck(0), c.expected);
    }
    auto* pDeep = new Probe(CRect(0, 0, 5, 5));
    auto* pInner = new CDrawGroup(CRect(0, 0, 5, 5));
    pInner->m_members.AddTail(pDeep);
    GroupPtr g = MakeGroup(CRect(0, 0, 10, 10), {pInner});
    // Null is enough for the device and the view because Probe does not look at them. The count
    // shows that the call passed through two levels exactly once.
    g->Draw(nullptr, nullptr, 0);
    EXPECT_EQ(pDeep->m_nDraws, 1);
    CMemFile file;
    g->WriteWebPrint(&file, 0, 0);
    EXPECT_EQ(pDeep->m_nWebPrints, 1);
    g->m_position.right = g->m_position.left;   // no width: nothing written
    g->WriteWebPrint(&file, 0, 0);
    EXPECT_EQ(pDeep->m_nWebPrints, 1);

    // The hook answers the message box with OK and records its text, so the test does not wait for
    // a user.
    AfxMessageBoxHook hook(IDOK);
    EXPECT_TRUE(g->OnOpen(nullptr, 0));
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, CString(u"這是一個組合物件，無法更改其內容，\n若要更改，請先取消組合！"));
}

TEST(CDrawGroup, CommonFillMarksWhatMembersDoNotShare)
{
    auto shape = [](COLORREF back, int kind = 1) {
        auto* p = new CDrawRect(CRect(0, 0, 10, 10));
        p->m_fill = FillBlock{kind, back, 0, 0, 1110};
        return p;
    };
    GroupPtr mixed = MakeGroup(CRect(), {shape(0x0000FF), shape(0xFF0000)});
    // The result is copied out because GetCommonFill returns a block that later calls write to
    // again, even calls on other groups. The two back colours differ, so crBack becomes the marker
    // 999, while the fields on which both members agree keep their values.
    const FillBlock f = *mixed->GetCommonFill();
    EXPECT_EQ(f.crBack, COLORREF(999));
    EXPECT_EQ(f.nKind, 1);
    EXPECT_EQ(f.crFore, COLORREF(0));
    EXPECT_EQ(f.nBoxMode, 1110);

    auto* pText = new CDrawText(CRect(0, 0, 10, 10));
    // The kind, both colours, the parameter and the box mode have different values, so a field
    // copied to the wrong place would be noticed.
    pText->m_fill = FillBlock{3, 0x00AA00, 0x000011, 7, 1111};
    GroupPtr single = MakeGroup(CRect(), {pText, Graph(CRect(0, 0, 4, 4))});   // a plain object does not count
    const FillBlock t = *single->GetCommonFill();
    EXPECT_EQ(t.nKind, 3);
    EXPECT_EQ(t.crBack, COLORREF(0x00AA00));
    EXPECT_EQ(t.nParam, 7);
    EXPECT_EQ(t.nBoxMode, 1111);
    // No counted member: the block stays as the previous call left it.
    GroupPtr none = MakeGroup(CRect(), {Graph(CRect())});
    EXPECT_EQ(none->GetCommonFill()->crBack, COLORREF(0x00AA00));

    single->SetMembersFill(FillBlock{5, 1, 2, 3, 4});
    EXPECT_EQ(pText->m_fill.nKind, 5);
}

// ---- thumbnails ----------------------------------------------------------------------------------

TEST(CDrawGroup, FitIntoRectThinsLinesToTheTargetScale)
{
    struct Case {
        int width;
        CRect target;
        int expected;
    };
    // A 100 x 50 shape; the wider side decides.
    const Case cases[] = {
        {20, CRect(0, 0, 12, 12), 2},
        {20, CRect(0, 0, 1, 1), 1},        // never below 1
        {4, CRect(0, 0, 1000, 10), 4},     // never thicker
    };
    for (const Case& c : cases) {
        CDrawRect shape(CRect(0, 0, 100, 50));
        shape.m_border.pen.lopnWidth = POINT{c.width, c.width};
        // The new line width is width / (size + width) * target, using the wider side. For 20 on a
        // shape 100 wide and a target of 12 that is 20 / 120 * 12 = 2. The last case would give
        // about 38 and is held at the 4 it had.
        CDrawGroup::FitIntoRect(&shape, c.target);
        EXPECT_EQ(shape.m_border.pen.lopnWidth.x, c.expected);
        EXPECT_EQ(shape.m_border.pen.lopnWidth.y, c.expected);
    }
    // A member gets the share of the target its size has in the group.
    auto* pShape = new CDrawRect(CRect(0, 0, 100, 100));
    pShape->m_border.pen.lopnWidth = POINT{30, 30};
    GroupPtr g = MakeGroup(CRect(0, 0, 200, 200), {pShape});
    CDrawGroup::FitIntoRect(g.get(), CRect(0, 0, 20, 20));   // member target 10: 30 / 130 * 10
    EXPECT_EQ(pShape->m_border.pen.lopnWidth.x, 2);
}

TEST(CDrawGroup, DrawInRectDrawsNestedGroupIntoThumbnail)
{
    auto* pInner = new CDrawGroup(CRect(100, 100, 200, 200));
    auto* pDisc = new CDrawRect(CRect(100, 100, 200, 200), SHAPE_ELLIPSE, 0, 0, 0.f);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and the 0xFF0000 of the bar is
    // blue.
    pDisc->m_fill = FillBlock{0, 0x0000FF, 0, 0, 1110};   // solid red
    pDisc->m_border.pen.lopnWidth = POINT{8, 8};
    pDisc->m_border.pen.lopnStyle = PS_SOLID;
    pInner->m_members.AddTail(pDisc);
    auto* pBar = new CDrawRect(CRect(0, 0, 200, 60));
    pBar->m_fill = FillBlock{0, 0xFF0000, 0, 0, 1110};    // solid blue
    pBar->m_border.pen.lopnStyle = PS_SOLID;
    GroupPtr g = MakeGroup(CRect(0, 0, 200, 200), {pBar, pInner});
    const CRect before = g->m_position;

    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The block ends the device context before the image is saved and its pixels are read.
        CDC dc(&img);
        g->DrawInRect(&dc, CRect(0, 0, 120, 80), FALSE);
    }
    img.save(velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/group_nested_thumbnail.png"));
    // The original is untouched; the copy fits a 76 x 76 box centred in the 120 x 80 target.
    EXPECT_TRUE(sameRect(g->m_position, before));
    // The box starts at (22,2) and the scale is 76 / 200 = 0.38. The bar therefore ends near y = 2
    // + 60 * 0.38 = 25, and the disc fills about (60,40)-(98,78), which contains the point tested
    // next. The points at x = 10 and x = 110 lie outside 22 to 98.
    EXPECT_EQ(img.pixelColor(60, 10), QColor(Qt::blue));     // the bar across the top
    EXPECT_EQ(img.pixelColor(70, 55), QColor(Qt::red));      // the nested disc, lower right
    EXPECT_EQ(img.pixelColor(10, 40), QColor(Qt::white));    // outside the kept proportions
    EXPECT_EQ(img.pixelColor(110, 40), QColor(Qt::white));
}

// A text copied into a thumbnail draws as an ordinary text, whatever a table had set on it.
TEST(CDrawGroup, ThumbnailCopiesOfTextsAreNotCellDrawers)
{
    auto* pText = new CDrawText(CRect(10, 10, 90, 40));
    pText->m_strText = CString(u"賀卡");
    pText->m_bCellDrawing = TRUE;
    // Cloned without a page, the copy belongs to the caller, so the unique_ptr has to free it.
    std::unique_ptr<CDtpObj> copy(pText->Clone(nullptr));
    auto* pCopy = dynamic_cast<CDrawText*>(copy.get());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_strText, pText->m_strText);
    EXPECT_FALSE(pCopy->m_bCellDrawing);

    GroupPtr g = MakeGroup(CRect(0, 0, 100, 50), {pText});
    QImage img(60, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        g->DrawInRect(&dc, CRect(0, 0, 60, 30), FALSE);
    }
    EXPECT_TRUE(pText->m_bCellDrawing);   // only the thumbnail's copy is changed
}

// ---- page helpers look inside groups -------------------------------------------------------------

TEST(CDrawGroup, PageRescaleReachesMembersOnce)
{
    CDtpPage page(100, 100, 0, 0, FALSE);
    auto* pInner = new CDrawGroup(CRect(20, 20, 40, 40));
    pInner->m_members.AddTail(Graph(CRect(20, 20, 30, 30)));
    auto* pGroup = new CDrawGroup(CRect(10, 10, 40, 40));
    pGroup->m_members.AddTail(Graph(CRect(10, 10, 20, 20)));
    pGroup->m_members.AddTail(pInner);
    page.AddObject(pGroup);
    // x doubles and y triples. The innermost member goes from (20,20)-(30,30) to (40,60)-(60,90);
    // if both the page walk and the group scaled it, its left edge would be at 80.
    page.RescaleObjects(100, 100, 200, 300);
    EXPECT_TRUE(sameRect(pGroup->m_position, CRect(20, 30, 80, 120)));
    EXPECT_TRUE(sameRect(MemberAt(*pGroup, 0)->m_position, CRect(20, 30, 40, 60)));
    EXPECT_TRUE(sameRect(pInner->m_position, CRect(40, 60, 80, 120)));
    EXPECT_TRUE(sameRect(MemberAt(*pInner, 0)->m_position, CRect(40, 60, 60, 90)));
    page.RemoveAllObjects();
}

TEST(CDrawGroup, PagePictureWalksReachGroupsInGroups)
{
    const QString file = velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/group_member_picture.png");
    // ReloadPictures needs a real file behind the name, so a small one is written first.
    QImage(8, 8, QImage::Format_RGB32).save(file);

    auto* pPicture = new CDrawImage(CRect(0, 0, 10, 10), FALSE, 0);
    pPicture->m_strFileName = CString(file);
    auto* pPlayed = new CDrawImage(CRect(0, 0, 10, 10), FALSE, 0);
    auto* pMeta = new CMetaFile;
    CDC dc;
    // The metafile only points at the local device context. DetachMetafileDCs has to clear that
    // pointer even two groups down, so that it does not outlive the device context.
    pMeta->m_pDC = &dc;
    pPlayed->SetSource(pMeta);
    auto* pInner = new CDrawGroup(CRect(0, 0, 10, 10));
    pInner->m_members.AddTail(pPicture);
    pInner->m_members.AddTail(pPlayed);
    auto* pOuter = new CDrawGroup(CRect(0, 0, 10, 10));
    pOuter->m_members.AddTail(pInner);

    CDtpPage page(100, 100, 0, 0, FALSE);
    page.AddObject(pOuter);
    EXPECT_TRUE(page.ReloadPictures());
    EXPECT_NE(pPicture->m_pSource, nullptr);
    page.DetachMetafileDCs();
    EXPECT_EQ(pMeta->m_pDC, nullptr);
    EXPECT_FALSE(page.ReformatTexts(&dc));   // no texts: nothing re-laid out, and no crash inside groups
    page.RemoveAllObjects();
}

TEST(CDrawGroup, RotateHandleTurnsAboutTheStoredCentreEvenWhenFixed)
{
    // Created on the stack and without members, so it needs no GroupDeleter.
    struct FixedGroup : CDrawGroup {
        using CDrawGroup::CDrawGroup;
        BOOL IsFixedInPlace() override { return TRUE; }
    };
    FixedGroup g(CRect(0, 0, 100, 100));
    g.m_ptCenter = CPoint(0, 0);
    const CPoint handle = g.GetHandle(1);
    ASSERT_EQ(AngleFromPoints(CPoint(0, 0), handle), 0);   // straight right of the stored centre
    // Angles grow anticlockwise on the screen, so straight below counts as 270. About the middle
    // of the box, (50,50), the same drag from the top right to the bottom left would be roughly a
    // half turn, so the result shows that the stored centre was used.
    g.RotateHandleTo(1, 0, 100, nullptr, FALSE);             // straight below it
    EXPECT_EQ(g.m_nAngle, 270);
}
