// The free-form polygon object: points and their growth, the record at every save level and
// damaged records, handles and point drags, hit areas, turning and mirroring, drawing of the
// three kinds, copies, anchors with their undo steps, web-print lines and the pattern metafile.
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "DocumentTestSupport.h"
#include "ViewTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/NestCommand.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using doctest::load;
using doctest::sameRect;
using doctest::store;

// Every point goes through AddPoint, so a helper-built shape has its box in m_position, a capacity
// that grows in tens, and no two equal neighbours. A list with a repeated neighbour would come out
// shorter than given.
std::unique_ptr<CDrawPoly> MakePoly(int kind, const std::vector<CPoint>& pts)
{
    auto poly = std::make_unique<CDrawPoly>();
    poly->m_nKind = kind;
    for (const CPoint& p : pts) poly->AddPoint(p, nullptr);
    return poly;
}

// Copies the raw POINT array into a vector, so that whole outlines can be compared by value. Only
// m_nPoints entries are read, never the spare capacity, and an empty shape with a null array gives
// an empty vector.
std::vector<CPoint> PointsOf(const CDrawPoly& poly)
{
    std::vector<CPoint> out;
    for (int i = 0; i < poly.m_nPoints; ++i) out.emplace_back(poly.m_points[i]);
    return out;
}

// The polygon's own part stands at the end of its record, so counting from the right reaches it
// without knowing how long the base part is.
QByteArray Tail(const QByteArray& all, int n) { return all.right(n); }

}  // namespace

// ---- construction and points ---------------------------------------------------------------------

TEST(CDrawPoly, ConstructionIsEmptyAndMadeByName)
{
    // Creation goes through the runtime class looked up by name, so the test covers the
    // registration of the class as well as its default values.
    const CRuntimeClass* pClass = CRuntimeClass::FromName("CDrawPoly");
    ASSERT_NE(pClass, nullptr);
    std::unique_ptr<CObject> made(pClass->CreateObject());
    auto* poly = dynamic_cast<CDrawPoly*>(made.get());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nPoints, 0);
    EXPECT_EQ(poly->m_nAllocPoints, 0);
    EXPECT_EQ(poly->m_points, nullptr);
    EXPECT_EQ(poly->m_nKind, 0);
    EXPECT_EQ(poly->m_nRecordFlag, 0);
    EXPECT_EQ(poly->m_border.pen.lopnStyle, 0u);
    // With no points the bounds are inside out: the minimum edges hold INT_MAX and the maximum
    // edges INT_MIN, so the first real point replaces all four.
    EXPECT_TRUE(sameRect(poly->GetPointsBounds(), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN)));
    // With no points there is nothing to compute a box from, and this is reported as FALSE.
    EXPECT_FALSE(poly->RecalcBounds());
    CDrawPoly placed(CRect(1, 2, 3, 4));
    EXPECT_TRUE(sameRect(placed.m_position, CRect(1, 2, 3, 4)));
}

TEST(CDrawPoly, AddPointGrowsByTenKeepsBoundsAndDropsRepeats)
{
    CDrawPoly poly;
    // Each step gives the state after one AddPoint. Only the last stored point is checked for a
    // repeat, so returning to an earlier position is allowed, as a closed outline needs.
    struct Step { CPoint p; bool added; int count, capacity; CRect bounds; };
    const Step steps[] = {
        {{10, 20}, true, 1, 10, {10, 20, 10, 20}},
        {{10, 20}, false, 1, 10, {10, 20, 10, 20}},   // the same point twice keeps one
        {{-5, 40}, true, 2, 10, {-5, 20, 10, 40}},
        {{10, 20}, true, 3, 10, {-5, 20, 10, 40}},    // equal to an earlier, not the last point
    };
    for (const Step& s : steps) {
        EXPECT_EQ(poly.AddPoint(s.p, nullptr), s.added ? TRUE : FALSE);
        EXPECT_EQ(poly.m_nPoints, s.count);
        EXPECT_EQ(poly.m_nAllocPoints, s.capacity);
        EXPECT_TRUE(sameRect(poly.m_position, s.bounds));
    }
    // Three points are already stored, so eight more make eleven. The eleventh no longer fits in
    // ten places and the capacity goes to 20.
    for (int i = 0; i < 8; ++i) poly.AddPoint(CPoint(100 + i, 0), nullptr);
    EXPECT_EQ(poly.m_nPoints, 11);
    EXPECT_EQ(poly.m_nAllocPoints, 20);
    // Index 10 is the point that caused the growth, with x = 100 + 7. Index 2 was stored before it
    // and shows that the old points are carried into the larger array.
    EXPECT_EQ(CPoint(poly.m_points[10]), CPoint(107, 0));
    EXPECT_EQ(CPoint(poly.m_points[2]), CPoint(10, 20));
}

TEST(CDrawPoly, RefusesPointsTheRecordCannotHold)
{
    // One place left: the array grows only up to what the record can count.
    CDrawPoly poly;
    // The array is put in place directly, so AddPoint has tracked no box for these points; only
    // count and capacity matter here.
    poly.m_points = new POINT[CDrawPoly::kMaxPoints - 1]{};
    poly.m_nPoints = poly.m_nAllocPoints = CDrawPoly::kMaxPoints - 1;
    for (int i = 0; i < poly.m_nPoints; ++i) poly.m_points[i] = POINT{i, i & 1};
    // The array is full, so this call must grow it. A full step of ten would pass the limit by
    // nine, so the capacity stops at exactly kMaxPoints.
    EXPECT_TRUE(poly.AddPoint(CPoint(-1, -1), nullptr));
    EXPECT_EQ(poly.m_nAllocPoints, CDrawPoly::kMaxPoints);
    // At the limit both ways of adding are refused, AddPoint with FALSE and InsertAnchor with 0,
    // and the count stays as it was.
    EXPECT_FALSE(poly.AddPoint(CPoint(-2, -2), nullptr));
    EXPECT_EQ(poly.InsertAnchor(CPoint(-3, -3), 3, nullptr), 0);
    EXPECT_EQ(poly.m_nPoints, CDrawPoly::kMaxPoints);
    // What can be added can be written and read back.
    CDrawPoly back;
    // A result of -1 from load means that no archive exception was raised; any other value is the
    // cause of the exception.
    EXPECT_EQ(load(back, store(poly, nullptr), nullptr), -1);
    EXPECT_EQ(back.m_nPoints, CDrawPoly::kMaxPoints);
    EXPECT_EQ(CPoint(back.m_points[CDrawPoly::kMaxPoints - 1]), CPoint(-1, -1));
    // A count the record cannot hold is not written.
    CDrawPoly over;
    // This state cannot be reached through AddPoint, so the members are set by hand. Storing has
    // to throw instead of writing a count that would read back wrongly.
    over.m_points = new POINT[CDrawPoly::kMaxPoints + 1]{};
    over.m_nPoints = over.m_nAllocPoints = CDrawPoly::kMaxPoints + 1;
    EXPECT_THROW(store(over, nullptr), CArchiveException);
}

// ---- record ----------------------------------------------------------------------------------------

TEST(CDrawPoly, RecordRoundTripsAtEveryLevel)
{
    // The x values of -70000 and 70000 do not fit in 16 bits, so a level that wrote narrow points
    // would lose them and fail the comparison below.
    auto poly = MakePoly(2, {{-70000, 5}, {1, 2}, {3, 4}, {70000, -9}});
    poly->m_nAngle = 0;
    for (int level = 0; level <= 3; ++level) {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        // The save level steers the writing and the file version steers the reading. The version
        // is therefore set from the same level before the bytes are loaded again.
        doc.m_nSaveLevel = level;
        const QByteArray bytes = store(*poly, &doc);
        doc.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
        // flag 0, kind, count, capacity, then 32-bit pairs at every level.
        const QByteArray tail = Tail(bytes, 8 + 4 * 8);
        // The eight header bytes are four 16-bit values, low byte first: 0000 is the flag, 0200
        // the kind 2, 0400 the count 4 and 0a00 the capacity 10.
        EXPECT_EQ(tail.left(8), QByteArray::fromHex("0000020004000a00")) << level;
        // The first point is (-70000, 5). As a 32-bit value -70000 is FFFEEE90, which is stored
        // low byte first as 90 ee fe ff, followed by 05 00 00 00.
        EXPECT_EQ(tail.mid(8, 8), QByteArray::fromHex("90eefeff05000000")) << level;
        CDrawPoly back;
        bool all = false;
        ASSERT_EQ(load(back, bytes, &doc, &all), -1) << level;
        EXPECT_TRUE(all);
        EXPECT_EQ(back.m_nKind, 2);
        EXPECT_EQ(back.m_nAllocPoints, 10);
        EXPECT_EQ(PointsOf(back), PointsOf(*poly));
        // Storing the loaded shape again must give the same bytes, which also covers fields that
        // are not compared one by one here.
        EXPECT_EQ(store(back, &doc), bytes) << level;
    }
}

TEST(CDrawPoly, ReadsNarrowPointsOfOlderFilesAndRefusesShortRecords)
{
    // The record of an empty shape ends with its eight header bytes and no points. Cutting those
    // eight off leaves a valid base part to which any damaged or old tail can be joined.
    CDrawPoly empty;
    // The base part alone: as written now, and in the oldest layout (leading, 16-bit rectangle,
    // 73 border bytes, 14 fill bytes, lock and angle).
    const QByteArray head = store(empty, nullptr).chopped(8);
    // The sizes add up to 101 bytes, all zero, which the reader takes as the base part of a file
    // of version 0x100.
    const QByteArray oldHead(2 + 8 + 73 + 14 + 4, '\0');
    // The cause is -1 for a record that loads. For the others, points and capacity are
    // placeholders that the loop does not compare.
    struct Case { WORD version; QByteArray tail; int cause; std::vector<CPoint> points; int capacity; };
    // In the first tail the words after flag 0 are kind 1, count 2 and capacity 2. The x bytes 00
    // ff make FF00, which is -256 with its sign, and fe ff make -2. In the second tail the stored
    // capacity is 0 and the count 2, so the capacity after loading is 2. The third claims 65535
    // points but carries the bytes of one.
    const Case cases[] = {
        // 16-bit pairs, widened with their sign
        {0x100, QByteArray::fromHex("000001000200020000fffeff03000000"), -1, {{-256, -2}, {3, 0}}, 2},
        // capacity below the count still holds every point
        {0x901, QByteArray::fromHex("0000000002000000" "0100000002000000" "0300000004000000"), -1, {{1, 2}, {3, 4}}, 2},
        // a count beyond the bytes left
        {0x901, QByteArray::fromHex("00000000ffff0a00" "0100000002000000"), CArchiveException::endOfFile, {}, 0},
        {0x100, QByteArray::fromHex("0000000003000300" "01000200"), CArchiveException::endOfFile, {}, 0},
        // the header itself cut short
        {0x901, QByteArray::fromHex("000000"), CArchiveException::endOfFile, {}, 0},
    };
    for (const Case& c : cases) {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_wFileVersion = c.version;
        CDrawPoly poly;
        // The head has to match the version: below 0x200 the reader expects the old base layout,
        // otherwise the current one. With the wrong head the tail would be read from the wrong
        // offset.
        const int cause = load(poly, (c.version < 0x200 ? oldHead : head) + c.tail, &doc);
        EXPECT_EQ(cause, c.cause) << c.tail.toHex().constData();
        if (c.cause == -1) {
            EXPECT_EQ(PointsOf(poly), c.points);
            EXPECT_EQ(poly.m_nAllocPoints, c.capacity);
        }
    }
}

// ---- handles, moving, hit areas ------------------------------------------------------------------

TEST(CDrawPoly, HandlesArePointsWithTheCrossCursor)
{
    auto poly = MakePoly(0, {{1, 2}, {30, 4}, {5, 60}});
    EXPECT_EQ(poly->GetHandleCount(), 3);
    // Handles count from 1, so handle 1 is m_points[0]. A number past the last handle gives the
    // origin instead of reading beyond the array.
    EXPECT_EQ(poly->GetHandle(1), CPoint(1, 2));
    EXPECT_EQ(poly->GetHandle(3), CPoint(5, 60));
    EXPECT_EQ(poly->GetHandle(4), CPoint(0, 0));
    EXPECT_EQ(poly->GetHandleCursor(2), LoadCursor(nullptr, IDC_CROSS));
}

TEST(CDrawPoly, MoveHandleToWithAndWithoutConstraint)
{
    // With the constraint on, the coordinate that lies nearer to the neighbouring point takes that
    // point's value. For handle 2 the neighbour is (10, 10): a target of (12, 80) is 2 away in x
    // and 70 in y, so x becomes 10. Handle 1 has no previous point and is held against (50, 50):
    // (105, 3) is 55 and 47 away, so y becomes 50.
    struct Case { int handle; CPoint to; BOOL constrain; CPoint expect; };
    const Case cases[] = {
        {2, {70, 80}, FALSE, {70, 80}},
        {2, {12, 80}, TRUE, {10, 80}},    // near the previous point's x: vertical edge
        {2, {70, 13}, TRUE, {70, 10}},    // horizontal edge
        {1, {105, 3}, TRUE, {105, 50}},   // the first point follows the second
        {3, {100, 50}, TRUE, {100, 50}},  // already there
    };
    for (const Case& c : cases) {
        // A fresh shape for each case keeps the drag of one case from shifting the neighbours that
        // the next one is measured against.
        auto poly = MakePoly(1, {{10, 10}, {50, 50}, {100, 50}});
        poly->MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr, c.constrain);
        EXPECT_EQ(poly->GetHandle(c.handle), c.expect) << c.handle << "," << c.to.x;
    }
}

TEST(CDrawPoly, MoveToTranslatesWithoutScaling)
{
    auto poly = MakePoly(0, {{10, 10}, {50, 10}, {30, 40}});
    ASSERT_TRUE(sameRect(poly->m_position, CRect(10, 10, 50, 40)));
    // Only the top left corner of the target moves the points: from (10, 10) to (110, 5) is a
    // shift of 100 and -5. The larger size of the target goes into m_position but does not stretch
    // the outline.
    EXPECT_TRUE(poly->MoveTo(CRect(110, 5, 400, 300), nullptr, 0));
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{110, 5}, {150, 5}, {130, 35}}));
    EXPECT_TRUE(sameRect(poly->m_position, CRect(110, 5, 400, 300)));
    // Offset shifts the points and the stored box by the same amount, so the box stays larger than
    // the outline.
    poly->Offset(-10, 5);
    EXPECT_EQ(PointsOf(*poly)[0], CPoint(100, 10));
    EXPECT_TRUE(sameRect(poly->m_position, CRect(100, 10, 390, 305)));
    // Refresh takes the box from the points again. They now span 100 to 140 and 10 to 40, and the
    // oversized rectangle from MoveTo is gone.
    poly->Refresh(nullptr, FALSE);
    EXPECT_TRUE(sameRect(poly->m_position, CRect(100, 10, 140, 40)));
}

TEST(CDrawPoly, IntersectsSegmentOrPolygon)
{
    // The second rectangle lies inside the bounding box of the diagonal but away from the line
    // itself, so a test against the box alone would wrongly report a hit. A single point is never
    // hit, even by a rectangle around it.
    struct Case { std::vector<CPoint> pts; CRect q; bool meets; };
    const Case cases[] = {
        // two points: the band of the segment, not its bounding box
        {{{0, 0}, {100, 100}}, {45, 45, 55, 55}, true},
        {{{0, 0}, {100, 100}}, {70, 5, 90, 20}, false},
        // a triangle: inside and beside
        {{{0, 0}, {100, 0}, {0, 100}}, {10, 10, 20, 20}, true},
        {{{0, 0}, {100, 0}, {0, 100}}, {80, 80, 90, 90}, false},
        {{{0, 0}}, {-5, -5, 5, 5}, false},
    };
    for (const Case& c : cases) {
        auto poly = MakePoly(0, c.pts);
        EXPECT_EQ(poly->Intersects(c.q) != FALSE, c.meets) << c.pts.size() << " " << c.q.left;
    }
}

TEST(CDrawPoly, TurningAndMirroringMoveThePointsNotTheAngle)
{
    auto poly = MakePoly(0, {{0, 0}, {100, 0}, {100, 50}});
    const CRect before = poly->m_position;
    // With y pointing down, a turn by 90 about the origin takes (x, y) to (y, -x), which is
    // counter-clockwise on the screen: (100, 50) becomes (50, -100).
    poly->RotateBy(CPoint(0, 0), 90);
    EXPECT_EQ(poly->m_nAngle, 0);
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{0, 0}, {0, -100}, {50, -100}}));
    // The box from before the turn is kept in m_rectTracking, while m_position already follows the
    // turned points.
    EXPECT_TRUE(sameRect(poly->m_rectTracking, before));
    EXPECT_TRUE(sameRect(poly->m_position, CRect(0, -100, 50, 0)));

    // Direction 1 mirrors left to right about x = 10, so x becomes 20 - x: 0 goes to 20 and 50 to
    // -30. The y values are untouched.
    poly->Flip(CPoint(10, 0), 1);
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{20, 0}, {20, -100}, {-30, -100}}));
    // Direction 0 mirrors top to bottom about y = -50, so y becomes -100 - y, which swaps 0 and
    // -100 here.
    poly->Flip(CPoint(0, -50), 0);
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{20, -100}, {20, 0}, {-30, 0}}));
    EXPECT_TRUE(sameRect(poly->m_position, CRect(-30, -100, 20, 0)));
}

TEST(CDrawPoly, RotateHandleToKeepsPointsAndHoldsThePendingTurn)
{
    auto poly = MakePoly(0, {{0, 0}, {100, 0}, {100, 100}});
    const auto pts = PointsOf(*poly);
    const CRect pos = poly->m_position;
    // handle 2 is at (100, 0), seen from the centre (50, 50) at 45 degrees; (50, -50) is at 90.
    poly->RotateHandleTo(2, 50, -50, nullptr, FALSE);
    // The difference of 90 and 45 is held in m_nAngle alone. The points and the box stay as they
    // were, unlike with RotateBy, which moves the points and leaves the angle at 0.
    EXPECT_EQ(poly->m_nAngle, 45);
    EXPECT_EQ(PointsOf(*poly), pts);
    EXPECT_TRUE(sameRect(poly->m_position, pos));
}

// ---- copies -----------------------------------------------------------------------------------------

TEST(CDrawPoly, CloneAndCopyFromCarryPointsButNotAngle)
{
    auto poly = MakePoly(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    // Angle, lock, border and fill all get values other than the defaults, so a field that a copy
    // skips shows up as a difference.
    poly->m_nAngle = 33;
    poly->m_nLock = 1;
    poly->m_border.extra[100] = 7;
    poly->m_fill.nKind = 3;
    // Without a page the clone belongs to the caller, so it is held by a smart pointer here.
    std::unique_ptr<CDrawPoly> clone(dynamic_cast<CDrawPoly*>(poly->Clone(nullptr)));
    ASSERT_NE(clone, nullptr);
    // The clone needs an array of its own; with a shared one, a drag on either shape would move
    // the points of both.
    EXPECT_NE(clone->m_points, poly->m_points);
    EXPECT_EQ(PointsOf(*clone), PointsOf(*poly));
    EXPECT_EQ(clone->m_nAllocPoints, 10);
    EXPECT_EQ(clone->m_nKind, 2);
    EXPECT_EQ(clone->m_nAngle, 0);
    EXPECT_EQ(clone->m_nLock, 1);
    EXPECT_EQ(clone->m_border.extra[100], 7);
    EXPECT_EQ(clone->m_fill.nKind, 3);
    EXPECT_TRUE(sameRect(clone->m_position, poly->m_position));

    auto other = MakePoly(0, {{9, 9}, {8, 8}});
    // The box is made wrong on purpose, so that the check after CopyFrom passes only if it has
    // been computed anew from the five copied points.
    other->m_position = CRect(0, 0, 1, 1);
    other->CopyFrom(poly.get());
    EXPECT_EQ(PointsOf(*other), PointsOf(*poly));
    EXPECT_EQ(other->m_nKind, 2);
    EXPECT_EQ(other->m_nAngle, 0);
    // The box is not copied; it follows the copied points.
    EXPECT_TRUE(sameRect(other->m_position, poly->GetPointsBounds()));

    CDtpPage page(827, 1169, 0, 0, FALSE);
    // Given a page, Clone also places the copy on it, which is why the page's object count becomes
    // 1 without a call to AddObject.
    CDtpObj* onPage = poly->Clone(&page);
    EXPECT_EQ(page.m_objects.GetCount(), 1);
    page.RemoveAllObjects();
    (void)onPage;
}

// ---- anchors without a view ------------------------------------------------------------------------

TEST(CDrawPoly, AnchorInsertAndDeleteMoveThePoints)
{
    // The index is the place in the point array, counted from 0, unlike the handle numbers. The
    // result is 1 when the points were changed and 0 when the call was refused.
    struct Case {
        int kind;
        std::vector<CPoint> pts;
        bool insert;
        CPoint at;
        int index;
        int result;
        std::vector<CPoint> expect;
    };
    const std::vector<CPoint> curve7{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    // A curve gains or loses three points at a time. Inside the curve the new ones lie at -20, 0
    // and +20 around the given point, but at the last point they start on it and go on by +20 and
    // +40. Deletion at index 5 of 7 would run past the end, so it starts at 4. For the other kinds
    // an index equal to the count appends on insertion but is refused on deletion.
    const Case cases[] = {
        {2, curve7, true, {100, 100}, 4, 1,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {80, 80}, {100, 100}, {120, 120}, {4, 4}, {5, 5}, {6, 6}}},
        {2, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, true, {50, 60}, 3, 1,
         {{0, 0}, {1, 1}, {2, 2}, {50, 60}, {70, 80}, {90, 100}, {3, 3}}},
        {2, curve7, false, {}, 5, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},   // pulled back to 7 - 3
        {2, curve7, false, {}, 1, 1, {{0, 0}, {4, 4}, {5, 5}, {6, 6}}},
        {2, {{0, 0}, {1, 1}, {2, 2}}, false, {}, 0, 0, {{0, 0}, {1, 1}, {2, 2}}},   // too few to delete
        {0, {{0, 0}, {10, 0}, {10, 10}}, true, {5, -3}, 1, 1, {{0, 0}, {5, -3}, {10, 0}, {10, 10}}},
        {1, {{0, 0}, {10, 0}, {10, 10}}, true, {20, 20}, 3, 1, {{0, 0}, {10, 0}, {10, 10}, {20, 20}}},
        {0, {{0, 0}, {10, 0}, {10, 10}}, false, {}, 1, 1, {{0, 0}, {10, 10}}},
        {0, {{0, 0}, {10, 0}, {10, 10}}, false, {}, 3, 0, {{0, 0}, {10, 0}, {10, 10}}},
        {0, {{0, 0}, {10, 0}, {10, 10}}, false, {}, -1, 0, {{0, 0}, {10, 0}, {10, 10}}},
        {0, {{0, 0}, {10, 0}}, true, {1, 1}, 7, 0, {{0, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        auto poly = MakePoly(c.kind, c.pts);
        const int r = c.insert ? poly->InsertAnchor(c.at, c.index, nullptr) : poly->DeleteAnchor(c.index, nullptr);
        EXPECT_EQ(r, c.result) << c.kind << (c.insert ? " ins " : " del ") << c.index;
        EXPECT_EQ(PointsOf(*poly), c.expect) << c.kind << (c.insert ? " ins " : " del ") << c.index;
        EXPECT_GE(poly->m_nAllocPoints, poly->m_nPoints);
        if (!c.expect.empty()) {
            // A shape built anew from the expected points supplies the expected box, so an edit
            // that leaves m_position too large or too small is caught.
            auto fresh = MakePoly(c.kind, c.expect);
            EXPECT_TRUE(sameRect(poly->m_position, fresh->m_position));
        }
    }
}

TEST(CDrawPoly, CurveInsertKeepsRoomForThreeMore)
{
    // Nine points in ten places: a curve needs three more, so the array grows.
    std::vector<CPoint> pts;
    // Neighbouring points differ, so AddPoint drops none and the count really is nine.
    for (int i = 0; i < 9; ++i) pts.emplace_back(i * 10, i);
    auto poly = MakePoly(2, pts);
    ASSERT_EQ(poly->m_nAllocPoints, 10);
    // Index 9 equals the count, so the three points are appended: (500, 500), (520, 520) and (540,
    // 540) at indexes 9 to 11.
    EXPECT_EQ(poly->InsertAnchor(CPoint(500, 500), 9, nullptr), 1);
    EXPECT_EQ(poly->m_nPoints, 12);
    EXPECT_EQ(poly->m_nAllocPoints, 20);
    EXPECT_EQ(CPoint(poly->m_points[11]), CPoint(540, 540));
}

// ---- web print -----------------------------------------------------------------------------------

TEST(CDrawPoly, WebPrintSectionWritesPointsInLinesOfHundred)
{
    // The number after KND is not the kind itself: kinds 0, 1 and 2 are written as 2, 3 and 1. The
    // last member lists how many points each PTS line has to carry.
    struct Case { int kind; int count; int knd; std::vector<int> perLine; };
    const Case cases[] = {
        {0, 250, 2, {100, 100, 50}},
        {1, 100, 3, {100}},
        {2, 101, 1, {100, 1}},
        {0, 0, 2, {}},
    };
    for (const Case& c : cases) {
        CDrawPoly poly;
        poly.m_nKind = c.kind;
        for (int i = 0; i < c.count; ++i) poly.AddPoint(CPoint(i, 2 * i), nullptr);
        CMemFile file;
        // The last two arguments are added to every x and y written, as the exact values for 250
        // points show below.
        poly.WriteWebPrint(&file, 5, -1);
        const QString text = QString::fromLatin1(file.Detach());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Five lines always come before the points, namely the section name, KND, POS, ROT and
        // PTC. With no points there is no PTS line, and index 5 is already the OLC line.
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines[0], QStringLiteral("[UGP]"));
        EXPECT_EQ(lines[1], QStringLiteral("KND=%1").arg(c.knd));
        EXPECT_EQ(lines[3], QStringLiteral("ROT=0"));
        EXPECT_EQ(lines[4], QStringLiteral("PTC=%1").arg(c.count));
        for (size_t k = 0; k < c.perLine.size(); ++k) {
            const QString& line = lines[int(5 + k)];
            ASSERT_TRUE(line.startsWith(QStringLiteral("PTS="))) << line.toStdString();
            // The four characters of the key are cut off, and each point then gives two numbers,
            // so a full line holds 200 values.
            EXPECT_EQ(line.mid(4).split(u',').size(), 2 * c.perLine[k]);
        }
        const QString after = lines[int(5 + c.perLine.size())];
        EXPECT_TRUE(after.startsWith(QStringLiteral("OLC="))) << after.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("FPN=\r\n")));
        // Point i is (i, 2i), so the last one is (249, 498) and with the offset of 5 and -1 it
        // becomes (254, 497), the end of POS. The third PTS line starts with point 200, written as
        // 205,399.
        if (c.count == 250) {
            EXPECT_EQ(lines[2], QStringLiteral("POS=5,-1,254,497"));
            EXPECT_TRUE(lines[5].startsWith(QStringLiteral("PTS=5,-1,6,1,7,3,")));
            EXPECT_TRUE(lines[7].startsWith(QStringLiteral("PTS=205,399,")));
        }
    }
}

TEST(CDrawPoly, WebPrintScalesGreetingCardPoints)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    // Document kind 2 brings the two scale factors into play. The point (11, 3) gives 5.5 and 6;
    // the fraction is cut off, and the offset of 100 is added unscaled, which makes 105,6.
    // Likewise (21, 5) gives 110,10.
    doc.m_nDocKind = 2;
    doc.m_dWebPrintScaleX = 0.5;
    doc.m_dWebPrintScaleY = 2.0;
    auto poly = MakePoly(1, {{11, 3}, {21, 5}});
    // The polygon is on no page, so it gets its document by hand; the scale factors are read from
    // there.
    poly->m_pDocument = &doc;
    CMemFile file;
    poly->WriteWebPrint(&file, 100, 0);
    const QString text = QString::fromLatin1(file.Detach());
    EXPECT_TRUE(text.contains(QStringLiteral("POS=105,6,110,10\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PTS=105,6,110,10\r\n"))) << text.toStdString();
}

// ---- drawing --------------------------------------------------------------------------------------

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Blank(int w, int h)
{
    // Pixels in this format always read back with a full alpha byte, so an untouched one equals
    // kWhite exactly.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Each channel only has to be below 100, so an edge pixel that is not pure black still counts as
// dark.
bool Dark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

// Pen style 0 is a solid line and colour 0 is black, so each shape has a visible edge unless a
// test sets another colour afterwards.
void Decorate(CDrawPoly& poly, int fillKind, int param, COLORREF back, COLORREF fore, int width)
{
    poly.m_fill = FillBlock{fillKind, back, fore, param, 1110};
    poly.m_border.pen.lopnStyle = 0;
    poly.m_border.pen.lopnWidth = POINT{width, width};
    poly.m_border.pen.lopnColor = 0;
}

}  // namespace

TEST(CDrawPoly, DrawsPolygonPolylineAndCurve)
{
    // A probe asks only whether a pixel was painted or left white; the exact colours are checked
    // after the loop for two of the cases.
    struct Probe { CPoint at; bool white; };
    struct Case {
        const char* what;
        int kind;
        std::vector<CPoint> pts;
        int fillKind, param;
        std::vector<Probe> probes;
    };
    // The point (45, 70) is the middle of the closing edge from (70, 120) back to (20, 20), so it
    // tells a closed outline from an open one. The curve is an arch with its top at y = 60: (100,
    // 110) is inside it and (100, 150) is on the straight line between its ends.
    const Case cases[] = {
        // a polygon is filled and closed
        {"polygon", 0, {{20, 20}, {120, 20}, {70, 120}}, 0, 0, {{{70, 50}, false}, {{70, 20}, false}, {{45, 70}, false}}},
        // a poly-line is never filled and stays open
        {"polyline", 1, {{20, 20}, {120, 20}, {70, 120}}, 0, 0, {{{70, 50}, true}, {{70, 20}, false}, {{45, 70}, true}}},
        // a curve with a solid fill is open and unfilled
        {"curve solid", 2, {{20, 150}, {20, 30}, {180, 30}, {180, 150}, {1, 1}}, 0, 0,
         {{{100, 110}, true}, {{100, 150}, true}}},
        // with a pattern fill it is closed by a straight line and filled
        {"curve pattern", 2, {{20, 150}, {20, 30}, {180, 30}, {180, 150}}, 3, 243,
         {{{100, 110}, false}, {{100, 150}, false}}},
        // too few points: nothing at all
        {"short curve", 2, {{20, 150}, {20, 30}, {180, 30}}, 3, 243, {}},
        {"one point", 0, {{20, 150}}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        auto poly = MakePoly(c.kind, c.pts);
        Decorate(*poly, c.fillKind, c.param, RGB(255, 0, 0), RGB(0, 0, 255), 3);
        QImage img = Blank(200, 170);
        {
            CDC dc(&img);
            poly->Draw(&dc, nullptr, 0);
        }
        // A case without probes must leave the whole image as it was, outline included.
        if (c.probes.empty()) {
            EXPECT_EQ(img, Blank(200, 170)) << c.what;
        }
        for (const Probe& p : c.probes) {
            const QRgb px = img.pixel(p.at.x, p.at.y);
            if (p.white) {
                EXPECT_EQ(px, kWhite) << c.what << " at " << p.at.x << "," << p.at.y;
            } else {
                EXPECT_NE(px, kWhite) << c.what << " at " << p.at.x << "," << p.at.y;
            }
        }
        // A solid fill paints with the background colour of the fill block, which is red here, and
        // not with the foreground colour.
        if (std::string(c.what) == "polygon") {
            EXPECT_EQ(img.pixel(70, 50), qRgb(255, 0, 0));
        }
        if (std::string(c.what) == "curve pattern") {
            EXPECT_EQ(img.pixel(100, 110), qRgb(0, 0, 255));
        }
    }
}

TEST(CDrawPoly, ColoringBookLeavesSolidFillsEmptyAndBordersBlack)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_bColoringMode = TRUE;
    auto poly = MakePoly(0, {{20, 20}, {120, 20}, {70, 120}});
    Decorate(*poly, 0, 0, RGB(255, 0, 0), RGB(0, 0, 255), 3);
    // The green pen makes the check below meaningful: the edge has to come out dark because of the
    // colouring mode, not because black was asked for.
    poly->m_border.pen.lopnColor = RGB(0, 200, 0);
    poly->m_pDocument = &doc;
    QImage img = Blank(150, 150);
    {
        CDC dc(&img);
        poly->Draw(&dc, nullptr, 0);
    }
    EXPECT_EQ(img.pixel(70, 50), kWhite);
    EXPECT_TRUE(Dark(img.pixel(70, 20))) << std::hex << img.pixel(70, 20);
    // Takes the pointer to the local document out of the shape before the two go out of scope.
    poly->m_pDocument = nullptr;
}

TEST(CDrawPoly, GalleryOfTheThreeKinds)
{
    QImage img = Blank(660, 240);
    struct Item { int kind; std::vector<CPoint> pts; int fillKind, param; COLORREF back, fore; };
    // The three shapes stand side by side in columns of one image. The curve has seven points: a
    // start and two groups of three, which makes two joined segments.
    const Item items[] = {
        {0, {{30, 200}, {60, 40}, {120, 110}, {180, 30}, {200, 210}, {110, 160}}, 0, 0, RGB(250, 200, 60), 0},
        {1, {{240, 200}, {270, 40}, {330, 110}, {390, 30}, {410, 210}, {320, 160}}, 0, 0, RGB(250, 200, 60), 0},
        {2, {{450, 200}, {440, 20}, {560, 20}, {560, 120}, {560, 220}, {650, 200}, {630, 60}}, 3, 236, RGB(255, 255, 255),
         RGB(30, 90, 200)},
    };
    {
        CDC dc(&img);
        for (const Item& it : items) {
            auto poly = MakePoly(it.kind, it.pts);
            Decorate(*poly, it.fillKind, it.param, it.back, it.fore, 4);
            poly->m_border.pen.lopnColor = RGB(120, 20, 20);
            poly->Draw(&dc, nullptr, 0);
        }
    }
    // The polygon's inside is filled; the poly-line's is not; the curve's pattern shows both colours.
    EXPECT_EQ(img.pixel(110, 130), qRgb(250, 200, 60));
    EXPECT_EQ(img.pixel(320, 130), kWhite);
    // The picture is also saved, so the three kinds can be looked at side by side after a run.
    const QString dir = velmet::test::outputDir(QStringLiteral("documents"));
    EXPECT_TRUE(img.save(dir + QStringLiteral("/poly_kinds.png")));
}

TEST(CDrawPoly, DrawInRectFitsTheShapeIntoTheTarget)
{
    auto poly = MakePoly(0, {{0, 0}, {1000, 0}, {500, 1000}});
    Decorate(*poly, 0, 0, RGB(255, 0, 0), 0, 1);
    QImage img = Blank(200, 200);
    {
        CDC dc(&img);
        // The outline is 1000 units wide and high and the target 60, so each unit shrinks to 0.06.
        // The pixel (130, 120) then stands for about (500, 333), well inside the triangle.
        poly->DrawInRect(&dc, CRect(100, 100, 160, 160), FALSE);
    }
    EXPECT_EQ(img.pixel(130, 120), qRgb(255, 0, 0));
    // These four pixels lie outside the target, one far away and three beside or below it, so any
    // spill of the scaled drawing would show.
    for (const QPoint p : {QPoint(50, 50), QPoint(98, 130), QPoint(165, 130), QPoint(130, 170)})
        EXPECT_EQ(img.pixel(p), kWhite) << p.x() << "," << p.y();
    // The original keeps its points.
    EXPECT_EQ(CPoint(poly->m_points[1]), CPoint(1000, 0));
}

TEST(CDrawPoly, PatternMetafileIsWritten)
{
    const QString dir = velmet::test::outputDir(QStringLiteral("documents"));
    struct Case { int kind; int fillKind; std::vector<CPoint> pts; const char* name; };
    const Case cases[] = {
        {0, 3, {{0, 0}, {100, 0}, {50, 80}}, "poly_pattern_polygon.wmf"},
        {1, 3, {{0, 0}, {100, 0}, {50, 80}}, "poly_pattern_polyline.wmf"},
        {2, 3, {{0, 0}, {0, 80}, {100, 80}, {100, 0}}, "poly_pattern_curve.wmf"},
        {2, 1, {{0, 0}, {0, 80}, {100, 80}, {100, 0}}, "poly_pattern_open_curve.wmf"},
        {0, 100, {{0, 0}, {100, 0}, {50, 80}}, "poly_pattern_gradient.wmf"},
    };
    for (const Case& c : cases) {
        auto poly = MakePoly(c.kind, c.pts);
        poly->m_fill.nKind = c.fillKind;
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.name);
        // A file left by an earlier run would satisfy the checks below, so it is removed first.
        QFile::remove(path);
        poly->ExportMetafile(CString(path), 5, RGB(0, 0, 0), RGB(255, 255, 255));
        QFile file(path);
        EXPECT_TRUE(file.exists()) << c.name;
        EXPECT_GT(file.size(), 18) << c.name;
    }
    // A place that cannot be written is left alone.
    auto poly = MakePoly(0, {{0, 0}, {10, 0}, {5, 8}});
    // The folder does not exist, so the export has to return normally without creating a file.
    poly->ExportMetafile(CString(dir + QStringLiteral("/no such folder/x.wmf")), 1, 0, 0xFFFFFF);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/no such folder/x.wmf")));
}

TEST(CDrawPoly, PageRescaleScalesEveryPointRoundingHalfAway)
{
    CDtpPage page(200, 100, 0, 0, FALSE);
    // The page takes over the released shape; the raw pointer serves only for the checks and must
    // not be used after RemoveAllObjects.
    auto* poly = MakePoly(2, {{10, 10}, {31, 15}, {5, 45}, {-3, -5}}).release();
    page.AddObject(poly);
    // The factors are 300 / 200 = 1.5 across and 50 / 100 = 0.5 down. The point (31, 15) gives
    // 46.5 and 7.5, rounded to (47, 8), and (-3, -5) gives -4.5 and -2.5, rounded away from zero
    // to (-5, -3).
    page.RescaleObjects(200, 100, 300, 50);
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{15, 5}, {47, 8}, {8, 23}, {-5, -3}}));
    EXPECT_TRUE(sameRect(poly->m_position, CRect(-5, -3, 47, 23)));
    page.RemoveAllObjects();
}

// ---- anchors on a view, with their undo steps ------------------------------------------------------

namespace {

class CDrawPolyOnView : public doctest::PageViewTest {
protected:
    CDrawPolyOnView() : PageViewTest(500, 400) {}
    // The page takes over the shape, so the returned pointer is for use only and must not be
    // deleted by the test.
    CDrawPoly* Add(int kind, const std::vector<CPoint>& pts)
    {
        CDrawPoly* poly = MakePoly(kind, pts).release();
        pPage->AddObject(poly);
        return poly;
    }
    // With no current command this gives an empty string, so a missing undo step fails as an
    // unequal name instead of through a null pointer.
    CString LastUndoName()
    {
        CCommand* pCurrent = pDoc->GetCommandProcessor()->GetCurrent();
        return pCurrent ? pCurrent->GetName() : CString();
    }
};

}  // namespace

TEST_F(CDrawPolyOnView, AnchorStepsAreNamedAndUndone)
{
    const std::vector<CPoint> start{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    CDrawPoly* poly = Add(0, start);
    // The shape is the only one selected here; with more than one selected the step takes another
    // form, as the test after this one shows.
    pView->Select(poly, FALSE);

    EXPECT_EQ(poly->InsertAnchor(CPoint(50, -10), 1, pView), 1);
    EXPECT_EQ(LastUndoName(), CString(u"新增錨點"));
    EXPECT_EQ(poly->m_nPoints, 5);
    // The new anchor at y = -10 lies above the square, so the top edge of the box has to follow
    // it.
    EXPECT_TRUE(sameRect(poly->m_position, CRect(0, -10, 100, 100)));
    EXPECT_TRUE(pDoc->IsModified());
    ASSERT_TRUE(pDoc->GetCommandProcessor()->Undo());
    EXPECT_EQ(PointsOf(*poly), start);

    // Index 2 counts from 0, so the corner (100, 100) goes.
    EXPECT_EQ(poly->DeleteAnchor(2, pView), 1);
    EXPECT_EQ(LastUndoName(), CString(u"刪除錨點"));
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{0, 0}, {100, 0}, {0, 100}}));
    ASSERT_TRUE(pDoc->GetCommandProcessor()->Undo());
    EXPECT_EQ(PointsOf(*poly), start);

    // A refused deletion leaves no step.
    const int records = pDoc->GetCommandProcessor()->GetCount();
    EXPECT_EQ(poly->DeleteAnchor(9, pView), 0);
    EXPECT_EQ(pDoc->GetCommandProcessor()->GetCount(), records);
}

TEST_F(CDrawPolyOnView, SeveralSelectedGiveOneNestedStep)
{
    CDrawPoly* first = Add(2, {{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    CDrawPoly* second = Add(0, {{0, 0}, {10, 0}, {5, 5}});
    pView->Select(first, FALSE);
    // TRUE adds the second shape to the selection and keeps the first one in it.
    pView->Select(second, TRUE);
    EXPECT_EQ(first->InsertAnchor(CPoint(100, 100), 3, pView), 1);
    auto* nest = dynamic_cast<NestCommand*>(pDoc->GetCommandProcessor()->GetCurrent());
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->GetName(), CString(u"新增錨點"));
    // Two shapes are selected but only the first one changes, so the nested step holds a single
    // command.
    EXPECT_EQ(nest->GetHistory()->GetCount(), 1);
    EXPECT_EQ(first->m_nPoints, 7);
    // One undo of the outer step takes back all three points of the curve, from seven to four.
    ASSERT_TRUE(pDoc->GetCommandProcessor()->Undo());
    EXPECT_EQ(first->m_nPoints, 4);
    EXPECT_EQ(second->m_nPoints, 3);
}

TEST_F(CDrawPolyOnView, DragsOnTheViewKeepTheBoundsAndThePoints)
{
    CDrawPoly* poly = Add(0, {{10, 10}, {110, 10}, {60, 90}});
    // Dragging the lowest point from y = 90 to 150 has to carry the bottom edge of the box along,
    // because MoveTo below measures its shift from that box.
    poly->MoveHandleTo(3, 60, 150, pView, FALSE);
    EXPECT_TRUE(sameRect(poly->m_position, CRect(10, 10, 110, 150)));
    EXPECT_TRUE(poly->MoveTo(CRect(20, 30, 120, 170), pView, 0));
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{20, 30}, {120, 30}, {70, 170}}));
    // The box is now (20, 30, 120, 170) with its centre at (70, 100). Moving the second handle
    // from the right of the centre to straight above it changes the angle but no point.
    poly->RotateHandleTo(2, 70, 0, pView, FALSE);
    EXPECT_EQ(PointsOf(*poly), (std::vector<CPoint>{{20, 30}, {120, 30}, {70, 170}}));
    EXPECT_NE(poly->m_nAngle, 0);
}

TEST(CDrawPoly, XorOutlineTwiceRestoresThePixels)
{
    for (int kind : {0, 1, 2}) {
        auto poly = MakePoly(kind, {{10, 10}, {90, 10}, {90, 90}, {10, 90}});
        QImage img = Blank(100, 100);
        CDC dc(&img);
        // The first pass must change the image; otherwise an outline that draws nothing would pass
        // the restore check. The second pass inverts the same pixels again, which works only if
        // both passes cover exactly the same ones.
        poly->DrawXorOutline(&dc);
        EXPECT_NE(img, Blank(100, 100)) << kind;
        poly->DrawXorOutline(&dc);
        EXPECT_EQ(img, Blank(100, 100)) << kind;
    }
}
