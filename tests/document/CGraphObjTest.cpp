// The graphic-object base: record at every save level, lock, rotation-aware handles and
// cursors, resizing and its commit, turning, hit areas, web-print lines, gradient bands, and
// how the box combines with the page on screen.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/Geometry.h"
#include "DocumentTestSupport.h"
#include "ViewTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/wnd/CClientDC.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using doctest::load;
using doctest::sameRect;
using doctest::store;

// An object whose position is pinned to the page.
class CFixedGraphObj : public CGraphObj {
public:
    using CGraphObj::CGraphObj;
    // The odd value 7, rather than TRUE, lets a test recognise this answer when another method
    // passes it on: MoveTo on a pinned object is expected to return exactly 7.
    BOOL IsFixedInPlace() override { return 7; }
};

// Records rectangles and polygons drawn.
struct RecordingTarget {
    QImage m_image{200, 200, QImage::Format_RGB32};
};
// RecordingTarget comes first in the base list because bases are built in that order: the image
// must exist before CDC's constructor receives its address. As a plain member of BandDC it would
// be constructed only after CDC.
class BandDC : private RecordingTarget, public CDC {
public:
    BandDC() : CDC(&m_image) {}
    int rectangles = 0;
    int polygons = 0;
    // Each override counts the call and then forwards it, so one drawing can be judged both by the
    // number of shapes and by the pixels it leaves in the image.
    BOOL Rectangle(int l, int t, int r, int b) override { ++rectangles; return CDC::Rectangle(l, t, r, b); }
    BOOL Polygon(const POINT* p, int n) override { ++polygons; return CDC::Polygon(p, n); }
    QImage& Image() { return m_image; }
};

}  // namespace

// ---- construction, class, lock ------------------------------------------------------------------

TEST(CGraphObj, ConstructionAndClass)
{
    // Constructing from a rectangle sets the position only. The centre stays at (0, 0) until
    // something rebuilds it, which is why later tests set m_ptCenter by hand where it matters.
    const CGraphObj obj(CRect(1, 2, 3, 4));
    EXPECT_EQ(obj.m_nLock, 0);
    EXPECT_EQ(obj.m_nAngle, 0);
    EXPECT_EQ(obj.m_ptCenter, CPoint(0, 0));
    EXPECT_TRUE(sameRect(obj.m_position, CRect(1, 2, 3, 4)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CDtpObj)));
    EXPECT_EQ(RUNTIME_CLASS(CGraphObj)->m_wSchema, 0u);

    // Written and read back as an object, it is made again from its class name.
    CGraphObj original(CRect(10, 20, 30, 40));
    // A nonzero angle shows that the record's contents made the trip as well, not just the class
    // name: a freshly created object would have 0 here.
    original.m_nAngle = 15;
    const std::unique_ptr<CObject> pRead = doctest::throughArchive(original);
    auto* pGraph = dynamic_cast<CGraphObj*>(pRead.get());
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(pGraph->GetRuntimeClass(), RUNTIME_CLASS(CGraphObj));
    EXPECT_EQ(pGraph->m_nAngle, 15);
}

TEST(CGraphObj, LockAndFillKinds)
{
    CGraphObj obj;
    EXPECT_FALSE(obj.IsLocked());
    // Lock and Unlock return the state they leave behind, not a success flag, so Unlock answers
    // FALSE although it did its work.
    EXPECT_EQ(obj.Lock(), TRUE);
    EXPECT_EQ(obj.m_nLock, 1);
    EXPECT_TRUE(obj.IsLocked());
    // Asking through the base class reference checks that code which knows the object only as a
    // CDtpObj gets the same answer.
    EXPECT_TRUE(static_cast<CDtpObj&>(obj).IsLocked());
    EXPECT_EQ(obj.Unlock(), FALSE);
    EXPECT_FALSE(obj.IsLocked());
    obj.m_nLock = -2;   // any nonzero value read from a file counts
    EXPECT_TRUE(obj.IsLocked());

    // The gradient kinds are exactly 100, 101 and 102. The rows for 99 and 103 sit just outside
    // that range, so a test written as "100 or more" would fail on 103.
    struct Case { int kind; bool any, lr, tb, centre; };
    const Case cases[] = {{0, false, false, false, false}, {1, false, false, false, false}, {3, false, false, false, false},
                          {99, false, false, false, false}, {100, true, true, false, false}, {101, true, false, true, false},
                          {102, true, false, false, true},   {103, false, false, false, false}};
    for (const Case& c : cases) {
        obj.m_fill.nKind = c.kind;
        // The cast to bool reduces the answer to zero or nonzero, so the methods may return any
        // nonzero value for yes.
        EXPECT_EQ(bool(obj.IsGradientFill()), c.any) << c.kind;
        EXPECT_EQ(bool(obj.IsGradientLeftRight()), c.lr) << c.kind;
        EXPECT_EQ(bool(obj.IsGradientTopBottom()), c.tb) << c.kind;
        EXPECT_EQ(bool(obj.IsGradientFromCentre()), c.centre) << c.kind;
    }
}

// ---- record --------------------------------------------------------------------------------------

TEST(CGraphObj, RecordRoundTripsAtEveryLevel)
{
    // The last four bytes of a record are two 16-bit words, low byte first: the lock, then the
    // angle. For 400, which is 0x0190, the tail is 01 00 followed by 90 01. On reading, the angle
    // is taken as signed, so 40000 (0x9C40) comes back as -25536, while 70000 (0x11170) loses its
    // top bit and becomes 0x1170, or 4464.
    struct AngleCase { int angle; QByteArray tail; int readBack; };
    const AngleCase angles[] = {
        {0, QByteArray::fromHex("01000000"), 0},
        {-30, QByteArray::fromHex("0100e2ff"), -30},
        {400, QByteArray::fromHex("01009001"), 400},
        {70000, QByteArray::fromHex("01007011"), 4464},   // only the low 16 bits are kept
        {40000, QByteArray::fromHex("0100409c"), 40000 - 65536},
    };
    // The level also indexes kVersionForLevel below, so adding a save level means extending both
    // this loop and that table.
    for (int level = 0; level <= 3; ++level) {
        for (const AngleCase& a : angles) {
            SCOPED_TRACE(testing::Message() << "level " << level << " angle " << a.angle);
            CDtpDocument doc;
            doc.m_nSaveLevel = level;
            CGraphObj original(CRect(10, 20, 110, 220));
            original.m_nLock = 1;
            original.m_nAngle = a.angle;
            original.m_ptCenter = CPoint(-5, -5);   // never stored
            original.m_fill.nKind = 0;
            original.m_fill.crBack = 0x123456;
            const QByteArray bytes = store(original, &doc);
            // The record must hold at least the two closing words before its last four bytes are
            // compared.
            ASSERT_GE(bytes.size(), 4);
            EXPECT_EQ(bytes.right(4).toHex(), a.tail.toHex());

            CDtpDocument reader;
            // The reading document has to carry the file version that belongs to the level used
            // for writing, since the layout of the record depends on it.
            reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
            CGraphObj copy;
            ASSERT_TRUE(doctest::readsWhole(copy, bytes, &reader));
            EXPECT_EQ(copy.m_nLock, 1);
            EXPECT_EQ(copy.m_nAngle, a.readBack);
            EXPECT_TRUE(sameRect(copy.m_position, CRect(10, 20, 110, 220)));
            // The centre is ((10 + 110) / 2, (20 + 220) / 2) = (60, 120). The (-5, -5) put into
            // the original would show up here if the field were ever written.
            EXPECT_EQ(copy.m_ptCenter, CPoint(60, 120));   // rebuilt from the position
            EXPECT_EQ(copy.m_fill.crBack, 0x123456u);
            EXPECT_EQ(copy.m_fill.nKind, 0);

            // A record cut short anywhere in the lock or angle is the end-of-file error.
            for (int cut = 1; cut <= 4; ++cut) {
                // Cutting one or two bytes damages the angle word, three or four the lock word
                // before it. A fresh object per cut keeps values from an earlier attempt from
                // hiding a failure.
                CGraphObj partial;
                EXPECT_EQ(load(partial, bytes.left(bytes.size() - cut), &reader), int(CArchiveException::endOfFile)) << cut;
            }
        }
    }
}

// ---- handles and cursors -------------------------------------------------------------------------

TEST(CGraphObj, HandlesTurnWithTheObject)
{
    // Handles run anticlockwise from the top right corner: 1 top right, 2 top middle, 3 top left,
    // on to 8 at the right middle. A number outside the set, such as 9, gives the top right
    // corner. The test never sets m_ptCenter, so the expected points hold only if the turn is
    // about the middle of m_position, here (100, 50).
    CGraphObj obj(CRect(0, 0, 200, 100));
    struct Case { int angle, handle; CPoint at; };
    // Positive angles turn anticlockwise on screen, where y grows downwards. At 90 degrees handle
    // 8 goes from 100 units right of the centre to 100 units above it, (100, -50). At 30 degrees
    // it lies at 100 + 86.6 and 50 - 50, rounded to (187, 0).
    const Case cases[] = {
        {0, 1, {200, 0}},   {0, 2, {100, 0}},   {0, 3, {0, 0}},     {0, 4, {0, 50}},   {0, 5, {0, 100}},
        {0, 6, {100, 100}}, {0, 7, {200, 100}}, {0, 8, {200, 50}},  {0, 9, {200, 0}},
        {90, 2, {50, 50}},  {90, 8, {100, -50}}, {90, 1, {50, -50}}, {90, 5, {150, 150}},
        {180, 2, {100, 100}}, {180, 8, {0, 50}}, {270, 2, {150, 50}}, {-90, 2, {150, 50}}, {450, 2, {50, 50}},
        {30, 8, {187, 0}},
    };
    for (const Case& c : cases) {
        obj.m_nAngle = c.angle;
        EXPECT_EQ(obj.GetHandle(c.handle), c.at) << "angle " << c.angle << " handle " << c.handle;
    }
}

TEST(CGraphObj, HandleCursorsFollowTheTurnedDirection)
{
    CGraphObj obj(CRect(0, 0, 200, 100));
    // The cursor depends on the direction from the centre to the turned handle, divided into eight
    // sectors of about 45 degrees, with opposite sectors sharing a shape. The pairs 21 and 22 pin
    // one border: 21 is still horizontal, 22 already diagonal. Handle 4 points to 180, so at an
    // angle of 45 it looks towards 225 and gets the same diagonal as handle 8 at 45.
    struct Case { int angle, handle; UINT cursor; };
    const Case cases[] = {
        {0, 2, IDC_SIZENS},     {0, 3, IDC_SIZENWSE},  {0, 8, IDC_SIZEWE},    {0, 1, IDC_SIZENESW},
        {30, 8, IDC_SIZENESW},  {21, 8, IDC_SIZEWE},   {22, 8, IDC_SIZENESW}, {68, 8, IDC_SIZENS},
        {90, 8, IDC_SIZENS},    {112, 8, IDC_SIZENWSE}, {160, 8, IDC_SIZEWE}, {210, 8, IDC_SIZENESW},
        {250, 8, IDC_SIZENS},   {300, 8, IDC_SIZENWSE}, {340, 8, IDC_SIZEWE}, {90, 2, IDC_SIZEWE},
        {-30, 8, IDC_SIZENWSE}, {45, 4, IDC_SIZENESW},
    };
    for (const Case& c : cases) {
        obj.m_nAngle = c.angle;
        EXPECT_EQ(obj.GetHandleCursor(c.handle), LoadCursor(nullptr, c.cursor)) << "angle " << c.angle << " handle " << c.handle;
        EXPECT_EQ(obj.m_nAngle, c.angle);   // restored after asking the unturned point
    }
}

// ---- resizing ------------------------------------------------------------------------------------

TEST(CGraphObj, MoveHandleToKeepsThreeUnitsFromTheInnerEdge)
{
    // An edge can't be dragged past the opposite one: it stops 4 units short, so handle 8 pulled
    // to x = -50 leaves the right edge at 10 + 4 = 14. Side handles use one coordinate and ignore
    // the other, as the y of 999 shows, while corner handles move two edges.
    struct Case { int handle; CPoint to; CRect tracking; };
    const Case cases[] = {
        {8, {-50, 60}, {10, 20, 14, 220}},     // right = L + 4
        {8, {300, 999}, {10, 20, 300, 220}},
        {4, {500, 60}, {106, 20, 110, 220}},   // left = R - 4
        {2, {60, 900}, {10, 216, 110, 220}},
        {6, {60, -900}, {10, 20, 110, 24}},
        {1, {200, 0}, {10, 0, 200, 220}},
        {3, {0, 0}, {0, 0, 110, 220}},
        {5, {0, 300}, {0, 20, 110, 300}},
        {7, {200, 300}, {10, 20, 200, 300}},
        {9, {500, 500}, {10, 20, 110, 220}},   // no such handle: nothing follows
    };
    for (const Case& c : cases) {
        CGraphObj obj(CRect(10, 20, 110, 220));
        // The null view means the tracking rectangle is computed without a window to show it on.
        // The final argument asks for the proportions to be kept; FALSE lets width and height
        // change independently.
        obj.MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr, FALSE);
        EXPECT_TRUE(sameRect(obj.m_rectTracking, c.tracking)) << "handle " << c.handle;
        EXPECT_TRUE(sameRect(obj.m_position, CRect(10, 20, 110, 220)));   // the position waits for the commit
    }
}

TEST(CGraphObj, MoveHandleToWorksInTheUnturnedFrame)
{
    // Turned by 90, the right-middle handle points up; dragging it further up lengthens the box.
    CGraphObj obj(CRect(0, 0, 200, 100));
    obj.m_nAngle = 90;
    // The drag is first written in the unturned frame, as (250, 50), and then turned about the
    // box's centre to where the mouse would really be, (100, -100). MoveHandleTo has to undo that
    // turn before it moves the right edge to 250.
    POINT drag{250, 50};
    RotatePoints(&drag, 1, CPoint(100, 50), 90);
    obj.MoveHandleTo(8, drag.x, drag.y, nullptr, FALSE);
    EXPECT_TRUE(sameRect(obj.m_rectTracking, CRect(0, 0, 250, 100)));

    // A locked-in-place object ignores the drag.
    CFixedGraphObj fixed(CRect(0, 0, 200, 100));
    // A rectangle that no drag would produce serves as a marker: if it is still there afterwards,
    // the tracking rectangle was not touched.
    fixed.m_rectTracking = CRect(1, 1, 2, 2);
    fixed.MoveHandleTo(8, 500, 50, nullptr, FALSE);
    EXPECT_TRUE(sameRect(fixed.m_rectTracking, CRect(1, 1, 2, 2)));
}

TEST(CGraphObj, MoveHandleToKeepingTheAspect)
{
    // The proportions come from m_rectResizeStart, not from the position, which is 200 by 100 in
    // every row. The new width sets the height: handle 7 at x = 300 gives 300 * 100 / 200 = 150.
    // The corner opposite the dragged one stays fixed, so the upper handles 1 and 3 move the top
    // edge: a width of 400 for handle 3 gives a height of 200 and a top of 100 - 200 = -100.
    struct Case { int handle; CPoint to; CRect start; CRect tracking; };
    const Case cases[] = {
        {7, {300, 0}, {0, 0, 200, 100}, {0, 0, 300, 150}},     // the corner ignores y
        {5, {-100, 0}, {0, 0, 200, 100}, {-100, 0, 200, 150}},
        {1, {100, 999}, {0, 0, 200, 100}, {0, 50, 100, 100}},
        {3, {-200, 999}, {0, 0, 200, 100}, {-200, -100, 200, 100}},
        {1, {101, 0}, {0, 0, 200, 100}, {0, 49, 101, 100}},    // MulDiv rounds 50.5 away from zero
        {8, {300, 77}, {0, 0, 200, 100}, {0, 0, 300, 100}},    // side handles are not corrected
        {7, {300, 0}, {0, 0, 0, 100}, {0, 0, 300, 300}},       // a start box without width keeps 1:1
    };
    for (const Case& c : cases) {
        CGraphObj obj(CRect(0, 0, 200, 100));
        obj.m_rectResizeStart = c.start;
        obj.MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr, TRUE);
        EXPECT_TRUE(sameRect(obj.m_rectTracking, c.tracking)) << "handle " << c.handle;
    }
}

TEST(CGraphObj, CommitTrackRectKeepsTheTurnedBoxInPlace)
{
    // Unturned: the rectangles are exchanged and the new position normalised.
    CGraphObj flat(CRect(0, 0, 200, 100));
    // The edges are reversed on purpose, as they would be after a drag that crossed over the
    // opposite side.
    flat.m_rectTracking = CRect(300, 100, 0, 0);
    flat.CommitTrackRect();
    EXPECT_TRUE(sameRect(flat.m_position, CRect(0, 0, 300, 100)));
    // After the commit the tracking rectangle holds the former position, so the old box is still
    // available to whoever called.
    EXPECT_TRUE(sameRect(flat.m_rectTracking, CRect(0, 0, 200, 100)));

    // Turned by 90: the box grew by 100 along its own width; the edge that stayed put on screen
    // (the bottom, y = 150) stays there and the centre moves to (100, 0).
    CGraphObj turned(CRect(0, 0, 200, 100));
    turned.m_nAngle = 90;
    turned.m_ptCenter = CPoint(100, 50);
    // The widened box has its centre at (150, 50), 50 units to the right of the old one. Turned by
    // 90 degrees about (100, 50), that offset points up, so the new centre is (100, 0), and a 300
    // by 100 box around it is (-50, -50, 250, 50).
    turned.m_rectTracking = CRect(0, 0, 300, 100);
    turned.CommitTrackRect();
    EXPECT_TRUE(sameRect(turned.m_position, CRect(-50, -50, 250, 50)));
    EXPECT_TRUE(sameRect(turned.m_rectTracking, CRect(0, 0, 200, 100)));
    EXPECT_EQ(turned.m_ptCenter, CPoint(100, 50));   // rebuilt only by the refresh
    // GetRotatedBounds overwrites the rectangle it is given, so it works on a copy and m_position
    // stays as committed.
    CRect screen = turned.m_position;
    turned.GetRotatedBounds(&screen);
    EXPECT_TRUE(sameRect(screen, CRect(50, -150, 150, 150)));

    // Until Refresh runs, m_ptCenter still describes the box before the resize. Code that needs
    // the centre between commit and refresh must derive it from the position.
    turned.Refresh(nullptr, FALSE);
    EXPECT_EQ(turned.m_ptCenter, CPoint(100, 0));
}

// ---- turning -------------------------------------------------------------------------------------

TEST(CGraphObj, RotateBy)
{
    // RotateBy reduces the angle to 0..359: 350 + 20 becomes 10, and 10 - 30 becomes 340. A turn
    // about a foreign point also carries the box's centre round that point, while m_position
    // remains the unturned box around the new centre. A quarter turn about (0, 0) takes (100, 50)
    // to (50, -100), hence (-50, -150, 150, -50).
    struct Case { int start, by; CPoint about; int angle; CRect position; };
    const Case cases[] = {
        {0, 90, {100, 50}, 90, {0, 0, 200, 100}},           // own centre: only the angle
        {350, 20, {100, 50}, 10, {0, 0, 200, 100}},
        {10, -30, {100, 50}, 340, {0, 0, 200, 100}},
        {0, -720, {100, 50}, 0, {0, 0, 200, 100}},
        {0, 90, {0, 0}, 90, {-50, -150, 150, -50}},          // centre (100,50) goes to (50,-100)
        {30, 180, {200, 50}, 210, {200, 0, 400, 100}},       // centre goes to (300,50)
    };
    for (const Case& c : cases) {
        CGraphObj obj(CRect(0, 0, 200, 100));
        obj.m_ptCenter = CPoint(100, 50);
        // This empty rectangle is a marker that tells whether RotateBy wrote to the tracking
        // rectangle.
        obj.m_rectTracking = CRect(7, 7, 7, 7);
        obj.m_nAngle = c.start;
        obj.RotateBy(c.about, c.by);
        EXPECT_EQ(obj.m_nAngle, c.angle) << c.start << "+" << c.by;
        EXPECT_TRUE(sameRect(obj.m_position, c.position)) << c.start << "+" << c.by;
        // Only a turn about a point other than the object's own centre moves the box. In that case
        // the former position is left in the tracking rectangle; otherwise the marker must
        // survive.
        const bool moved = !(c.about == CPoint(100, 50));
        EXPECT_TRUE(sameRect(obj.m_rectTracking, moved ? CRect(0, 0, 200, 100) : CRect(7, 7, 7, 7)));
        // Unlike CommitTrackRect, RotateBy leaves position and centre in agreement without a
        // refresh.
        EXPECT_EQ(obj.m_ptCenter, RectCenter(obj.m_position));
    }
}

TEST(CGraphObj, RotateHandleToWithoutAView)
{
    CDtpDocument doc;
    // The object's centre is (200, 150), and the mouse positions below are written as offsets from
    // it. m_ptCenter stays unset, so the direction has to be measured from the middle of the
    // position.
    CGraphObj obj(CRect(100, 100, 300, 200));
    obj.m_pDocument = &doc;
    // Right-middle handle (direction 0) dragged straight above the centre: a quarter turn.
    obj.RotateHandleTo(8, 200, 0, nullptr, TRUE);
    EXPECT_EQ(obj.m_nAngle, 90);
    EXPECT_TRUE(doc.IsModified());
    // Not reduced and not snapped without a view.
    obj.RotateHandleTo(8, 200 + 1000, 150 - 839, nullptr, TRUE);   // from 90 to 40 degrees
    EXPECT_EQ(obj.m_nAngle, 40);
    // Handle 2 points straight up, 90, on an unturned box and so to 130 at an angle of 40. With
    // the mouse at 270 the result is 40 + 270 - 130 = 180.
    obj.RotateHandleTo(2, 200, 150 + 500, nullptr, TRUE);   // handle 2 now at 130, mouse at 270
    EXPECT_EQ(obj.m_nAngle, 180);
    obj.m_nAngle = 300;
    // The difference is added as it is, without taking the shorter way round: 300 + 350 - 30 =
    // 620. Readers of m_nAngle must therefore cope with values above 359, which RotateBy would
    // have reduced.
    obj.RotateHandleTo(2, 200 + 1000, 150 + 176, nullptr, FALSE);   // handle 2 at 30, mouse at 350
    EXPECT_EQ(obj.m_nAngle, 620);

    CFixedGraphObj fixed(CRect(100, 100, 300, 200));
    fixed.RotateHandleTo(8, 200, 0, nullptr, FALSE);
    EXPECT_EQ(fixed.m_nAngle, 0);
}

// ---- moving and copying --------------------------------------------------------------------------

TEST(CGraphObj, MoveToWithoutAView)
{
    CDtpDocument doc;
    CGraphObj obj(CRect(0, 0, 10, 10));
    obj.m_pDocument = &doc;
    obj.m_ptCenter = CPoint(5, 5);
    // Moving to the place the object already occupies succeeds but must not mark the document as
    // changed; only the real move below does that.
    EXPECT_TRUE(obj.MoveTo(CRect(0, 0, 10, 10), nullptr, 1));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(obj.MoveTo(CRect(20, 20, 40, 40), nullptr, 1));
    EXPECT_TRUE(sameRect(obj.m_position, CRect(20, 20, 40, 40)));
    EXPECT_EQ(obj.m_ptCenter, CPoint(5, 5));   // rebuilt by the refresh that ends a drag
    EXPECT_TRUE(doc.IsModified());

    CFixedGraphObj fixed(CRect(0, 0, 10, 10));
    // For a pinned object MoveTo hands back the value of IsFixedInPlace itself and leaves the
    // position alone. The result is nonzero, so a caller can't tell from it alone that nothing
    // moved.
    EXPECT_EQ(fixed.MoveTo(CRect(5, 5, 9, 9), nullptr, 1), 7);
    EXPECT_TRUE(sameRect(fixed.m_position, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(fixed.MoveTo(CRect(5, 5, 9, 9), nullptr, 0));   // the check is asked for
    EXPECT_TRUE(sameRect(fixed.m_position, CRect(5, 5, 9, 9)));
}

TEST(CGraphObj, CopyFromAndClone)
{
    CGraphObj source(CRect(1, 2, 3, 4));
    // Values far from the defaults are used throughout, and byte 100 of the extra data lies deep
    // in the block, so copying only the pen would be noticed.
    source.m_border.pen = LOGPEN{2, {4, 4}, 0x0000FF};
    source.m_border.extra[100] = 9;
    source.m_fill = FillBlock{3, 0x111111, 0x222222, 230, 1109};
    source.m_nAngle = 45;
    source.m_nLock = 1;
    source.m_ptCenter = CPoint(2, 3);
    source.m_strHyperlink = CString(QStringLiteral("http://example.invalid/"));

    CGraphObj target(CRect(50, 50, 60, 60));
    target.m_ptCenter = CPoint(55, 55);
    // CopyFrom transfers border, fill, angle and lock. The target keeps its own position and
    // centre, and its hyperlink stays empty, so the method carries over the appearance and not the
    // place or identity of the source.
    target.CopyFrom(&source);
    EXPECT_EQ(target.m_border.pen.lopnStyle, 2u);
    EXPECT_EQ(target.m_border.extra[100], 9);
    EXPECT_EQ(target.m_fill.nParam, 230);
    EXPECT_EQ(target.m_fill.nBoxMode, 1109);
    EXPECT_EQ(target.m_nAngle, 45);
    EXPECT_EQ(target.m_nLock, 1);
    EXPECT_TRUE(sameRect(target.m_position, CRect(50, 50, 60, 60)));
    EXPECT_EQ(target.m_ptCenter, CPoint(55, 55));
    EXPECT_TRUE(target.m_strHyperlink.isEmpty());

    CDtpDocument doc;
    CDtpPage page(827, 1169, 0, 0, FALSE);
    page.m_pDocument = &doc;
    // Without a page the caller owns the clone, so it goes into a unique_ptr. Clone differs from
    // CopyFrom in also taking the position, but it too leaves out the hyperlink.
    std::unique_ptr<CDtpObj> loose(source.Clone(nullptr));
    auto* pClone = dynamic_cast<CGraphObj*>(loose.get());
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetRuntimeClass(), RUNTIME_CLASS(CGraphObj));
    EXPECT_TRUE(sameRect(pClone->m_position, CRect(1, 2, 3, 4)));
    EXPECT_EQ(pClone->m_border.extra[100], 9);
    EXPECT_EQ(pClone->m_fill.nParam, 230);
    EXPECT_EQ(pClone->m_nAngle, 45);
    EXPECT_EQ(pClone->m_nLock, 1);
    EXPECT_TRUE(pClone->m_strHyperlink.isEmpty());

    // Given a page, Clone appends the new object to the end of the page's list. It is not wrapped
    // in a unique_ptr, because the list now holds it and RemoveAllObjects below clears that list.
    CDtpObj* pOnPage = source.Clone(&page);
    EXPECT_EQ(page.m_objects.GetCount(), 1);
    EXPECT_EQ(page.m_objects.GetTail(), pOnPage);
    page.RemoveAllObjects();
}

// ---- hit areas -----------------------------------------------------------------------------------

TEST(CGraphObj, IntersectsTheTurnedBox)
{
    CGraphObj obj(CRect(0, 0, 200, 200));
    struct Case { int angle; CRect q; bool meets; };
    // At 45 degrees the square becomes a diamond about (100, 100) whose tips reach 141 units from
    // the centre, from about -41 to 241. The query at (-40, 95) therefore just meets the left tip,
    // while (0, 0, 10, 10) misses: its nearest corner is 90 + 90 = 180 away along the axes, more
    // than 141. Query rectangles with reversed edges must be accepted at either angle.
    const Case cases[] = {
        {0, {190, 190, 210, 210}, true},   {0, {201, 0, 300, 10}, false},  {0, {5, 5, 1, 1}, true},
        {45, {0, 0, 10, 10}, false},        // inside the bounds, outside the diamond
        {45, {95, 95, 105, 105}, true},    {45, {105, 105, 95, 95}, true}, {45, {-40, 95, -30, 105}, true},
        {45, {300, 300, 310, 310}, false},
    };
    for (const Case& c : cases) {
        obj.m_nAngle = c.angle;
        EXPECT_EQ(bool(obj.Intersects(c.q)), c.meets) << c.angle << " (" << c.q.left << "," << c.q.top << ")";
    }
    CRect bounds(0, 0, 200, 100);
    obj.m_nAngle = 90;
    obj.GetRotatedBounds(&bounds);
    EXPECT_TRUE(sameRect(bounds, CRect(50, -50, 150, 150)));
    obj.m_nAngle = 0;
    // With an angle of 0 the rectangle is returned exactly as given, reversed edges included, so
    // callers that need ordered edges must normalise it themselves.
    bounds = CRect(3, 3, 1, 1);
    obj.GetRotatedBounds(&bounds);
    EXPECT_TRUE(sameRect(bounds, CRect(3, 3, 1, 1)));
}

TEST(CGraphObj, SegmentRegion)
{
    CGraphObj obj;
    struct Case { int width; CPoint p1, p2; std::vector<CPoint> inside, outside; };
    // The region reaches about half the pen width to each side of the line, and a pen of width 0
    // still leaves a narrow strip that can be hit. For width 8 on the diagonal, (53, 53) lies 6 /
    // 1.41 = 4.2 units from the line and must hit, while (56, 56) at 8.5 must miss.
    const Case cases[] = {
        {4, {0, 0}, {100, 0}, {{50, 0}, {50, 2}, {50, -2}, {1, 0}}, {{50, 4}, {50, -4}, {101, 0}}},
        {0, {10, 0}, {10, 100}, {{10, 50}}, {{12, 50}, {7, 50}}},
        {0, {0, 0}, {100, 100}, {{50, 50}}, {{55, 45}, {45, 55}, {60, 40}}},
        {8, {0, 100}, {100, 0}, {{50, 50}, {53, 53}, {47, 47}}, {{56, 56}, {44, 44}}},
    };
    for (const Case& c : cases) {
        obj.m_border.pen.lopnWidth.x = c.width;
        // The caller owns the returned region, hence the unique_ptr.
        std::unique_ptr<CRgn> rgn(obj.GetSegmentRegion(nullptr, c.p1, c.p2, FALSE));
        ASSERT_NE(rgn, nullptr);
        for (const CPoint& p : c.inside) EXPECT_TRUE(rgn->PtInRegion(p)) << c.width << ": " << p.x << "," << p.y;
        for (const CPoint& p : c.outside) EXPECT_FALSE(rgn->PtInRegion(p)) << c.width << ": " << p.x << "," << p.y;
    }
}

// ---- web print -----------------------------------------------------------------------------------

TEST(CGraphObj, WebPrintCommonLines)
{
    // The whole text is compared, so the order of the lines, the line ends and the empty FPN entry
    // all count. Fill kinds 101, 100 and 102 give GDD 1, 2 and 3, and other kinds give 0. FPT is
    // -1 for a gradient, 3 for kind 3 and 0 for kind 1. Border style 5 reports a width of 0
    // whatever the pen holds.
    struct Case { bool coloring; UINT style; int kind; int param; const char* text; };
    const Case cases[] = {
        {false, 0, 101, 40, "OLC=51,34,17\r\nOLW=3\r\nBGC=255,255,255\r\nFGC=255,0,0\r\nGDD=1\r\nGDR=40\r\nFPT=-1\r\nFPN=\r\n"},
        {true, 0, 101, 40, "OLC=0,0,0\r\nOLW=3\r\nBGC=255,255,255\r\nFGC=76,76,76\r\nGDD=1\r\nGDR=40\r\nFPT=-1\r\nFPN=\r\n"},
        {false, 5, 100, 50, "OLC=51,34,17\r\nOLW=0\r\nBGC=255,255,255\r\nFGC=255,0,0\r\nGDD=2\r\nGDR=50\r\nFPT=-1\r\nFPN=\r\n"},
        {false, 0, 102, 13, "OLC=51,34,17\r\nOLW=3\r\nBGC=255,255,255\r\nFGC=255,0,0\r\nGDD=3\r\nGDR=13\r\nFPT=-1\r\nFPN=\r\n"},
        {false, 0, 3, 230, "OLC=51,34,17\r\nOLW=3\r\nBGC=255,255,255\r\nFGC=255,0,0\r\nGDD=0\r\nGDR=230\r\nFPT=3\r\nFPN=\r\n"},
        {false, 0, 1, 0, "OLC=51,34,17\r\nOLW=3\r\nBGC=255,255,255\r\nFGC=255,0,0\r\nGDD=0\r\nGDR=0\r\nFPT=0\r\nFPN=\r\n"},
    };
    for (const Case& c : cases) {
        CDtpDocument doc;
        // In colouring mode the fill colours turn to grey, red becoming 76, but the outline is
        // written as pure black. Its own grey would be about 37, so it clearly does not go through
        // the same conversion.
        doc.m_bColoringMode = c.coloring;
        CGraphObj obj;
        obj.m_pDocument = &doc;
        // A COLORREF keeps red in its lowest byte, so 0x00112233 is red 51, green 34 and blue 17,
        // as in the OLC line.
        obj.m_border.pen = LOGPEN{c.style, {3, 3}, 0x00112233};
        obj.m_fill = FillBlock{c.kind, 0xFFFFFF, 0x0000FF, c.param, 1110};
        CMemFile file;
        obj.WriteWebPrintCommon(&file);
        EXPECT_EQ(file.Detach(), QByteArray(c.text));
    }
    // Red counts for about 30 percent and blue for about 11, with fractions dropped: 255 gives 76
    // and 28. Full white must remain 255, so the three weights have to add up to the whole.
    EXPECT_EQ(CGraphObj::ColoringGrey(RGB(255, 0, 0)), RGB(76, 76, 76));
    EXPECT_EQ(CGraphObj::ColoringGrey(RGB(255, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(CGraphObj::ColoringGrey(RGB(0, 0, 255)), RGB(28, 28, 28));
}

// ---- gradient bands ------------------------------------------------------------------------------

TEST(CGraphObj, GradientFillBands)
{
    struct Case { int kind; CRect position; int minBands; };
    // The first two rows have no extent along the direction of the blend, no width for kind 100
    // and no height for kind 101. They must produce no bands, and dividing by that extent would
    // fail.
    const Case cases[] = {{100, {0, 0, 0, 50}, 0}, {101, {0, 0, 80, 0}, 0}, {100, {0, 0, 100, 50}, 20}, {102, {0, 0, 100, 60}, 20}};
    for (const Case& c : cases) {
        BandDC dc;
        dc.Image().fill(Qt::white);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
        CGraphObj obj(c.position);
        obj.m_fill = FillBlock{c.kind, 0xFFFFFF, 0, 50, 1110};
        POINT pts[4];
        RectToPoints(c.position, pts, 4);
        obj.DrawGradientFill(&dc, pts, 4);
        if (c.minBands == 0) {
            EXPECT_EQ(dc.rectangles, 0) << c.kind;
        } else {
            EXPECT_GE(dc.rectangles, c.minBands) << c.kind;
        }
        // The outline is drawn once more after the clip path.
        EXPECT_EQ(dc.polygons, 2) << c.kind;
    }
    // Left to right from the text colour to the background colour.
    BandDC dc;
    // Green appears nowhere in a blend from black to white, so any pixel the fill reaches can be
    // told from one it leaves alone.
    dc.Image().fill(Qt::green);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    // Without a pen no outline can darken the sampled pixels.
    dc.SelectStockObject(NULL_PEN);
    CGraphObj obj(CRect(0, 0, 100, 20));
    obj.m_fill = FillBlock{100, 0xFFFFFF, 0, 50, 1110};
    POINT pts[4];
    RectToPoints(obj.m_position, pts, 4);
    obj.DrawGradientFill(&dc, pts, 4);
    // The samples lie near both ends and in the middle of the box, on a row away from its edges.
    // With the fill parameter at 50 the middle should be halfway between 0 and 255, allowing 8 for
    // the width of a band.
    const int left = qRed(dc.Image().pixel(3, 10)), mid = qRed(dc.Image().pixel(50, 10)), right = qRed(dc.Image().pixel(96, 10));
    EXPECT_LT(left, mid);
    EXPECT_LT(mid, right);
    EXPECT_NEAR(mid, 127, 8);
    EXPECT_EQ(dc.Image().pixel(150, 10), QColor(Qt::green).rgb());   // the clip keeps it inside
}

TEST(CGraphObj, XorFrameTurnsAndRestores)
{
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 200));
    const QImage original = img.copy();
    CDC dc(&img);
    // The edges are reversed on purpose. DrawXorFrame takes the rectangle by reference and puts it
    // in order, which the caller sees afterwards.
    CRect frame(80, 90, 20, 30);
    const POINT centre{50, 60};
    CGraphObj::DrawXorFrame(&dc, frame, &centre, 90);
    EXPECT_TRUE(sameRect(frame, CRect(20, 30, 80, 90)));   // normalised for the caller
    EXPECT_NE(img, original);
    // The drawing mode must be back to normal copying, or whatever is drawn next on this DC would
    // be combined with the picture as well.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    // Turned by 90 about (50, 60) the frame spans x 20..80 -> y 30..90 becomes x 20..80, y 30..90
    // swapped: the left edge of the turned frame lies at x = 50 - 30 = 20.
    int changedOutside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (img.pixel(x, y) != original.pixel(x, y) && (x < 20 || x > 80 || y < 30 || y > 90)) ++changedOutside;
    EXPECT_EQ(changedOutside, 0);
    frame = CRect(20, 30, 80, 90);
    // Inverting the same pixels a second time restores them, which is how a drag frame is removed.
    // It works only if rectangle, centre and angle are the same as in the first call.
    CGraphObj::DrawXorFrame(&dc, frame, &centre, 90);
    EXPECT_EQ(img, original);
}

// ---- on a view -----------------------------------------------------------------------------------

namespace {

// An editing view on a document with one A4 page, in a shown frame.
class CGraphObjOnView : public doctest::PageViewTest {
protected:
    // A picture of the view's client area with the page painted in coloured stripes.
    QImage Page()
    {
        // The picture has the size of the client area so that a point converted by DocToClient can
        // be used directly as a pixel position.
        CRect client;
        pView->GetClientRect(&client);
        QImage img(client.Width(), client.Height(), QImage::Format_RGB32);
        QPainter p(&img);
        // Two different colours alternate every 6 pixels, so a box covers both. A mode that
        // ignored the page, or used a single colour for it, could not match the expected pixels on
        // both stripes.
        for (int x = 0; x < img.width(); x += 12) {
            p.fillRect(x, 0, 6, img.height(), QColor(200, 120, 40));
            p.fillRect(x + 6, 0, 6, img.height(), QColor(30, 160, 220));
        }
        return img;
    }
    CRect ToClient(CRect rect)
    {
        // DocToClient changes its argument, so the rectangle is taken by value. Normalising
        // afterwards lets the tests rely on left < right and top < bottom.
        pView->DocToClient(rect);
        rect.NormalizeRect();
        return rect;
    }
};

// A COLORREF has red in the lowest byte and QRgb has blue there, so the channels are taken apart
// and put together again. qRgb also sets the alpha byte to 255, which the comparisons with RGB32
// pixels need.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

TEST_F(CGraphObjOnView, BoxModesCombineTheBoxWithThePage)
{
    const COLORREF kTeal = RGB(0, 128, 128);
    struct Case {
        int mode;
        COLORREF fill;
        // Given the page pixel and the fill colour, this predicts the pixel inside the box, so the
        // expected result is worked out independently of the drawing code.
        QRgb (*inside)(QRgb page, QRgb fill);
    };
    // Mode 1110 replaces the page, 1109 is a bitwise AND, 1111 an OR, and 1112 an XOR with the
    // inverted fill. With teal over the stripe (200, 120, 40), AND gives (0, 0, 0) and OR gives
    // (200, 248, 168). Under 1112 black inverts the page to (55, 135, 215). Inverting a pixel also
    // clears its alpha byte, so that is set again.
    const Case cases[] = {
        {1110, 0xFFFFFF, [](QRgb, QRgb f) { return f; }},
        {1110, kTeal, [](QRgb, QRgb f) { return f; }},
        {1109, 0xFFFFFF, [](QRgb p, QRgb) { return p; }},   // white leaves the page as it is
        {1109, kTeal, [](QRgb p, QRgb f) { return p & f; }},
        {1111, 0x000000, [](QRgb p, QRgb) { return p; }},
        {1111, kTeal, [](QRgb p, QRgb f) { return p | f; }},
        {1112, 0xFFFFFF, [](QRgb p, QRgb) { return p; }},
        {1112, 0x000000, [](QRgb p, QRgb) { return ~p | 0xFF000000u; }},
        {1112, kTeal, [](QRgb p, QRgb f) { return (p ^ ~f) | 0xFF000000u; }},
    };
    const CRect box(100, 100, 300, 250);
    const CRect boxPx = ToClient(box);
    // If the box were only a few pixels wide, the margins used below would leave no inside pixels
    // and the test would pass without checking anything.
    ASSERT_GT(boxPx.Width(), 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " fill " << std::hex << c.fill);
        QImage img = Page();
        const QImage original = img.copy();
        {
            // The inner block ends the DC before the image is read, so nothing still held by it
            // can affect the comparison.
            CDC dc(&img);
            pView->OnPrepareDC(&dc);
            CGraphObj obj(box);
            obj.m_pDocument = pDoc;
            // Style 5 draws no border, so just the fill touches the picture and pixels outside the
            // box must stay as they were.
            obj.m_border.pen.lopnStyle = 5;
            obj.m_fill = FillBlock{0, c.fill, 0, 0, c.mode};
            obj.Draw(&dc, pView, 0);
        }
        int wrong = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // A ring of 2 pixels on each side of the edge belongs to neither group, since
                // rounding from document units to pixels may shift the edge there.
                const bool in = x >= boxPx.left + 2 && x < boxPx.right - 2 && y >= boxPx.top + 2 && y < boxPx.bottom - 2;
                const bool out = x < boxPx.left - 2 || x >= boxPx.right + 2 || y < boxPx.top - 2 || y >= boxPx.bottom + 2;
                const QRgb expected = in ? c.inside(original.pixel(x, y), Rgb(c.fill)) : original.pixel(x, y);
                // The counter is raised inside the condition: every wrong pixel is counted, but
                // only the first four are reported, so a complete failure does not flood the log.
                if ((in || out) && img.pixel(x, y) != expected && ++wrong < 5)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << img.pixel(x, y) << " != " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The box is combined alike whoever draws it: the view on the screen, a picture export without a
// view, or the printer; a mode that names no combination is a plain box everywhere.
TEST_F(CGraphObjOnView, BoxModesCombineAlikeOnEveryTarget)
{
    const CRect box(100, 100, 300, 250);
    const CRect boxPx = ToClient(box);
    // The middle of the box stays in place when the object is turned, so this pixel is inside the
    // box at the 20 degrees used below.
    const CPoint mid = boxPx.CenterPoint();
    struct Target {
        const char* name;
        bool bView;
        BOOL bPrinting;
    } targets[] = {{"screen", true, FALSE}, {"picture", false, FALSE}, {"printer", false, TRUE}, {"printer with view", true, TRUE}};
    // The last two values, 0 and 4242, name no combination and stand for whatever a damaged or
    // unfamiliar record might contain.
    for (int mode : {1109, 1110, 1111, 1112, 0, 4242}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        QImage first;
        for (const Target& t : targets) {
            SCOPED_TRACE(t.name);
            QImage img = Page();
            {
                CDC dc(&img);
                pView->OnPrepareDC(&dc);
                dc.m_bPrinting = t.bPrinting;
                CGraphObj obj(box);
                obj.m_pDocument = pDoc;
                // A slanted box can't be filled as an upright rectangle, so the targets must also
                // agree on the pixels along its sloping edges.
                obj.m_nAngle = 20;
                obj.m_fill = FillBlock{0, RGB(0, 128, 128), 0, 0, mode};
                obj.Draw(&dc, t.bView ? pView : nullptr, 0);
            }
            // The first target's picture becomes the reference, and the other three must match it
            // pixel for pixel, border included.
            if (first.isNull())
                first = img;
            else
                EXPECT_EQ(img, first);
        }
        if (mode == 0 || mode == 4242)
            EXPECT_EQ(first.pixel(mid.x, mid.y), qRgb(0, 128, 128));
    }
}

TEST_F(CGraphObjOnView, RotateHandleSnapsToQuarterTurns)
{
    struct Case { int degrees; int snapped; };
    // Snapping goes to the nearest quarter turn. A direction of exactly 135 falls to 90, not 180,
    // and 316 ends at 0 instead of 360.
    const Case cases[] = {{44, 0}, {46, 90}, {135, 90}, {136, 180}, {316, 0}, {314, 270}, {0, 0}};
    for (const Case& c : cases) {
        CGraphObj obj(CRect(100, 100, 300, 200));
        obj.m_pDocument = pDoc;
        const double r = c.degrees * M_PI / 180.0;
        // The mouse is placed on a circle about the object's centre, (200, 150), with the sine
        // subtracted because y grows downwards. A radius of 1000 keeps the rounding to whole units
        // far below one degree, and the assertion that follows confirms the direction.
        const int x = 200 + int(std::lround(1000 * std::cos(r))), y = 150 - int(std::lround(1000 * std::sin(r)));
        ASSERT_EQ(AngleFromPoints(200, 150, x, y), c.degrees);
        obj.RotateHandleTo(8, x, y, pView, TRUE);
        EXPECT_EQ(obj.m_nAngle, c.snapped) << c.degrees;
        // Resetting the angle puts handle 8 back at direction 0, so in the second drag the result
        // must equal the mouse direction itself. The same view is used, which leaves the last
        // argument as the only thing that decides about snapping.
        obj.m_nAngle = 0;
        obj.RotateHandleTo(8, x, y, pView, FALSE);
        EXPECT_EQ(obj.m_nAngle, c.degrees);
    }
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(CGraphObjOnView, InvalidRectCoversTheTurnedBox)
{
    CGraphObj obj(CRect(100, 100, 300, 200));
    obj.m_pDocument = pDoc;
    CRect flat;
    // The rectangle is delivered twice, through the pointer and as the return value, and both must
    // agree.
    const CRect returned = obj.GetInvalidRect(&flat, pView);
    EXPECT_TRUE(sameRect(returned, flat));
    obj.m_nAngle = 90;
    CRect turned;
    obj.GetInvalidRect(&turned, pView);
    // A quarter turn swaps the extents about the same centre.
    EXPECT_NEAR(turned.Width(), flat.Height(), 1);
    EXPECT_NEAR(turned.Height(), flat.Width(), 1);
    EXPECT_NEAR(turned.CenterPoint().x, flat.CenterPoint().x, 1);
    EXPECT_NEAR(turned.CenterPoint().y, flat.CenterPoint().y, 1);

    // Moving with the view shows frames on the window and sets the position; OnOpen asks for
    // the shading dialog.
    EXPECT_TRUE(obj.MoveTo(CRect(120, 120, 320, 220), pView, 0));
    EXPECT_TRUE(sameRect(obj.m_position, CRect(120, 120, 320, 220)));
    // Nothing is checked after this call; it exercises the path that shows a tracking frame on a
    // real window, which the tests without a view never enter.
    obj.MoveHandleTo(8, 400, 170, pView, FALSE);
    EXPECT_TRUE(obj.OnOpen(pView, 0));
}

TEST_F(CGraphObjOnView, PictureOfTurnedHandlesAndBoxModes)
{
    QImage img = Page();
    const QImage original = img.copy();
    CDC dc(&img);
    pView->OnPrepareDC(&dc);
    struct Item { CRect rect; int angle; int mode; COLORREF fill; UINT style; };
    const Item items[] = {
        {{40, 40, 240, 160}, 0, 1110, RGB(255, 255, 255), 0},
        {{300, 40, 500, 160}, 30, 1109, RGB(255, 255, 0), 0},
        {{40, 220, 240, 340}, 90, 1111, RGB(0, 0, 160), 5},
        {{300, 220, 500, 340}, 135, 1112, RGB(0, 0, 0), 0},
    };
    // The objects are kept alive beyond their drawing, because the same ones must draw their
    // trackers twice further down.
    std::vector<std::unique_ptr<CGraphObj>> objs;
    for (const Item& it : items) {
        auto obj = std::make_unique<CGraphObj>(it.rect);
        obj->m_pDocument = pDoc;
        obj->m_nAngle = it.angle;
        // The constructor leaves the centre at (0, 0) and no refresh runs here, so it is set by
        // hand before the object is drawn.
        obj->m_ptCenter = RectCenter(it.rect);
        obj->m_border.pen = LOGPEN{it.style, {3, 3}, RGB(160, 0, 0)};
        obj->m_fill = FillBlock{0, it.fill, 0, 0, it.mode};
        obj->Draw(&dc, pView, 0);
        objs.push_back(std::move(obj));
    }
    CDrawRect disc(CRect(560, 60, 760, 260));
    disc.m_pDocument = pDoc;
    disc.m_nShape = SHAPE_ELLIPSE;
    disc.m_border.pen.lopnWidth = POINT{4, 4};
    disc.m_fill = FillBlock{0, RGB(250, 230, 120), 0, 0, 1110};
    disc.Draw(&dc, pView, 0);
    // This copy, with boxes but without trackers, is the state that the second round of tracker
    // drawing must restore.
    const QImage boxes = img.copy();
    for (auto& obj : objs) obj->DrawTracker(&dc);
    disc.DrawTracker(&dc);
    // The picture is saved for looking at; no check reads it back.
    img.save(velmet::test::outputDir(QStringLiteral("document")) + QStringLiteral("/graph_turned_handles.png"));

    // The handles of the turned object sit on its turned box: handle 2 of the 90-degree box is
    // on its left side. (Its own point is inverted twice: by the outline a box without border
    // shows, and by the handle square.)
    CPoint h = objs[2]->GetHandle(2);
    EXPECT_EQ(h, CPoint(80, 280));
    pView->DocToClient(h);
    // These three checks bracket the size of the handle square: it covers 2 pixels either way from
    // its middle but does not reach 5.
    EXPECT_NE(img.pixel(h.x + 2, h.y + 2), boxes.pixel(h.x + 2, h.y + 2));
    EXPECT_NE(img.pixel(h.x - 2, h.y - 2), boxes.pixel(h.x - 2, h.y - 2));
    EXPECT_EQ(img.pixel(h.x + 5, h.y + 5), boxes.pixel(h.x + 5, h.y + 5));
    // Drawing the trackers again takes them away.
    for (auto& obj : objs) obj->DrawTracker(&dc);
    disc.DrawTracker(&dc);
    EXPECT_EQ(img, boxes);
    EXPECT_NE(boxes, original);
}

// ---- the shape object in its least form ----------------------------------------------------------

TEST(CDrawRect, ConstructionDefaults)
{
    // No shape arguments are given here, so this pins the values an object starts with. A change
    // to any of them alters newly made objects that rely on the defaults.
    const CDrawRect plain(CRect(0, 0, 100, 50));
    EXPECT_EQ(plain.m_nRecordFlag, 1);
    EXPECT_EQ(plain.m_nShape, 0u);
    EXPECT_EQ(plain.m_roundness, CSize(16, 16));
    EXPECT_FLOAT_EQ(plain.m_fHandleParam, 0.25f);
    EXPECT_EQ(plain.m_dwFlip, 0u);
    EXPECT_EQ(plain.m_border.pen.lopnStyle, 0u);   // solid, unlike the base
    EXPECT_EQ(plain.m_border.pen.lopnWidth.x, 1);
    EXPECT_EQ(plain.m_border.pen.lopnColor, 0u);
    EXPECT_EQ(plain.m_fill.nKind, 1);
    EXPECT_EQ(plain.m_fill.crBack, 0xFFFFFFu);
    EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(CGraphObj)));

    // After the rectangle come the shape, the two corner sizes and the handle parameter. The
    // setters below replace the last two groups without touching the shape.
    CDrawRect star(CRect(0, 0, 100, 50), SHAPE_FOURPOINTSTAR, 8, 6, 0.41875f);
    EXPECT_EQ(star.m_nShape, 17u);
    EXPECT_EQ(star.m_roundness, CSize(8, 6));
    EXPECT_FLOAT_EQ(star.m_fHandleParam, 0.41875f);
    EXPECT_EQ(star.m_nRecordFlag, 1);
    star.SetRoundness(20, 30);
    star.SetHandleParam(0.5f);
    EXPECT_EQ(star.m_roundness, CSize(20, 30));
    EXPECT_FLOAT_EQ(star.m_fHandleParam, 0.5f);
}

TEST(CDrawRect, OutlinePointCountsOfEveryKind)
{
    // One entry per shape kind, 0 to 17, giving the exact number of points its outline has. The
    // plain default shape, 0, has 4 corners, and the four-pointed star, 17, has 8 for its tips and
    // notches.
    const int counts[18] = {4, 372, 361, 91, 3, 4, 4, 4, 6, 8, 12, 7, 5, 7, 375, 10, 19, 8};
    std::vector<POINT> pts(400);
    for (UINT kind = 0; kind < 18; ++kind) {
        CDrawRect shape(CRect(100, 200, 500, 400), kind, 40, 20, 0.25f);
        // Starting from -1 shows that the count is really written, also in the failing case, where
        // it must become 0.
        int n = -1;
        // OutlineRoom is an upper bound for sizing a buffer and need not equal the count. It must
        // never be smaller, since callers pass it as the space available.
        EXPECT_GE(CDrawRect::OutlineRoom(kind), counts[kind]);
        EXPECT_TRUE(shape.GetOutlinePoints(shape.m_position, pts.data(), CDrawRect::OutlineRoom(kind), &n)) << kind;
        EXPECT_EQ(n, counts[kind]) << kind;
    }
    // Kind 18 is the first number past the table. Such a shape has no outline and needs no room,
    // and the call reports FALSE with a count of 0.
    CDrawRect none(CRect(0, 0, 10, 10), 18, 16, 16, 0.25f);
    int n = -1;
    EXPECT_FALSE(none.GetOutlinePoints(none.m_position, pts.data(), 400, &n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(CDrawRect::OutlineRoom(18), 0);
}

TEST(CDrawRect, EllipseWithBorderAndSolidFillDraws)
{
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        CDrawRect disc(CRect(10, 10, 110, 110), SHAPE_ELLIPSE, 16, 16, 0.25f);
        disc.m_border.pen = LOGPEN{0, {3, 3}, RGB(0, 0, 255)};
        disc.m_fill = FillBlock{0, RGB(255, 0, 0), 0, 0, 1110};
        disc.Draw(&dc, nullptr, 0);
    }
    // The disc has its centre at (60, 60) and a radius of 50. The point (12, 12) is about 68 away
    // and stays white. The border is 3 wide on an edge at y = 10, so it covers y = 11, while y =
    // 115 is beyond the lower edge at 110.
    EXPECT_EQ(img.pixel(60, 60), qRgb(255, 0, 0));    // filled inside
    EXPECT_EQ(img.pixel(12, 12), qRgb(255, 255, 255));   // the corner stays outside the disc
    EXPECT_EQ(img.pixel(60, 11), qRgb(0, 0, 255));    // border at the top
    EXPECT_EQ(img.pixel(60, 115), qRgb(255, 255, 255));
}

// ---- GDI+ pen and brush ------------------------------------------------------------------------

TEST(CGraphObj, GdiplusPenIsSolidWithRoundEnds)
{
    BorderBlock block;
    block.pen = LOGPEN{2, {6, 6}, RGB(10, 20, 30)};   // dotted in the block: the pen stays solid
    std::unique_ptr<Gdiplus::Pen> pen(CGraphObj::CreateGdiplusPen(block));
    EXPECT_FLOAT_EQ(pen->GetWidth(), 6.0f);
    Gdiplus::Color color;
    pen->GetColor(&color);
    EXPECT_EQ(color.GetValue(), Gdiplus::Color(255, 10, 20, 30).GetValue());
    EXPECT_EQ(pen->GetLineJoin(), Gdiplus::LineJoinRound);
    EXPECT_EQ(pen->GetStartCap(), Gdiplus::LineCapRound);
    EXPECT_EQ(pen->GetEndCap(), Gdiplus::LineCapRound);
    EXPECT_EQ(pen->GetDashCap(), Gdiplus::DashCapRound);
    EXPECT_EQ(pen->GetDashStyle(), Gdiplus::DashStyleSolid);
    // A border of style 5 still yields a pen object, so callers need no null check, but its width
    // is 0.
    block.pen.lopnStyle = 5;
    std::unique_ptr<Gdiplus::Pen> none(CGraphObj::CreateGdiplusPen(block));
    EXPECT_FLOAT_EQ(none->GetWidth(), 0.0f);
}

TEST(CGraphObj, GdiplusBrushOfEachFill)
{
    CGraphObj obj(CRect(0, 0, 200, 100));
    const COLORREF back = RGB(250, 240, 230), fore = RGB(10, 20, 30);
    const Gdiplus::ARGB backArgb = Gdiplus::Color(255, 250, 240, 230).GetValue(), foreArgb = Gdiplus::Color(255, 10, 20, 30).GetValue();
    // The solid column is compared only for brushes of the solid type, so its 0 in the other rows
    // means nothing.
    struct Case { int kind, param; Gdiplus::BrushType type; Gdiplus::ARGB solid; };
    // For kind 3 the parameter decides: 243 gives a solid brush in the foreground colour, 228 one
    // in the background colour and 230 a texture. A number that is not known, such as 999, falls
    // back to the background colour, as do kinds 0 and 1.
    const Case cases[] = {
        {100, 50, Gdiplus::BrushTypeLinearGradient, 0}, {101, 5, Gdiplus::BrushTypeLinearGradient, 0},
        {102, 95, Gdiplus::BrushTypePathGradient, 0},   {3, 243, Gdiplus::BrushTypeSolidColor, foreArgb},
        {3, 228, Gdiplus::BrushTypeSolidColor, backArgb}, {3, 230, Gdiplus::BrushTypeTextureFill, 0},
        {3, 999, Gdiplus::BrushTypeSolidColor, backArgb}, {0, 0, Gdiplus::BrushTypeSolidColor, backArgb},
        {1, 0, Gdiplus::BrushTypeSolidColor, backArgb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.param);
        std::unique_ptr<Gdiplus::Brush> brush(obj.CreateGdiplusBrush(FillBlock{c.kind, back, fore, c.param, 1110}, 30));
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->GetType(), c.type);
        if (c.type == Gdiplus::BrushTypeSolidColor) {
            Gdiplus::Color color;
            static_cast<Gdiplus::SolidBrush*>(brush.get())->GetColor(&color);
            EXPECT_EQ(color.GetValue(), c.solid);
        }
        // The middle of the blend at the parameter, limited to 13..87.
        const float x = float(std::clamp(c.param, 13, 87)) / 100.0f;
        float factors[3] = {}, positions[3] = {};
        // The two casts choose which checks apply. For solid and texture brushes both give null
        // and the arrays stay zero, which is why the final comparison is limited to kinds from 100
        // up.
        if (auto* linear = dynamic_cast<Gdiplus::LinearGradientBrush*>(brush.get())) {
            Gdiplus::Color colors[2];
            linear->GetLinearColors(colors);
            EXPECT_EQ(colors[0].GetValue(), foreArgb);
            EXPECT_EQ(colors[1].GetValue(), backArgb);
            // The blend must have exactly three points before it is fetched, because the arrays
            // have room for three.
            ASSERT_EQ(linear->GetBlendCount(), 3);
            linear->GetBlend(factors, positions, 3);
        }
        if (auto* path = dynamic_cast<Gdiplus::PathGradientBrush*>(brush.get())) {
            Gdiplus::Color centre;
            path->GetCenterColor(&centre);
            // The path gradient has the background colour in its centre, whereas the linear one
            // starts with the foreground colour and ends with the background.
            EXPECT_EQ(centre.GetValue(), backArgb);
            ASSERT_EQ(path->GetBlendCount(), 3);
            path->GetBlend(factors, positions, 3);
        }
        if (c.kind >= 100) {
            EXPECT_FLOAT_EQ(factors[1], 1.0f - x);
            EXPECT_FLOAT_EQ(positions[1], x);
            EXPECT_FLOAT_EQ(factors[2], 1.0f);
        }
    }
}

TEST(CDrawRect, DamagedValuesGiveNoOutline)
{
    std::vector<POINT> pts(400);
    struct Case { CRect rect; float x; CSize corner; };
    // The first rectangle is wider than an int can express, NaN and 1e30 have no usable integer
    // result, and INT_MIN has no positive counterpart. Every shape kind must refuse all four,
    // including kinds whose outline would not need the damaged value.
    const Case cases[] = {
        {{INT_MIN, 0, INT_MAX, 10}, 0.25f, {16, 16}},
        {{0, 0, 100, 100}, std::nanf(""), {16, 16}},
        {{0, 0, 100, 100}, 1e30f, {16, 16}},
        {{0, 0, 100, 100}, 0.25f, {INT_MIN, 16}},
    };
    for (UINT kind = 0; kind < 18; ++kind) {
        for (const Case& c : cases) {
            CDrawRect shape(c.rect, kind, c.corner.cx, c.corner.cy, c.x);
            int n = -1;
            EXPECT_FALSE(shape.GetOutlinePoints(shape.m_position, pts.data(), 400, &n)) << kind;
            EXPECT_EQ(n, 0);
            QImage img(20, 20, QImage::Format_RGB32);
            CDC dc(&img);
            shape.Draw(&dc, nullptr, 0);   // draws nothing, and does not fail
        }
    }
}

TEST(CGraphObj, PlaceholderShadesTheInsetBoxInACheckerboard)
{
    QImage img(60, 60, QImage::Format_RGB32);
    // Green is neither of the checkerboard's colours, so untouched pixels can be recognised.
    img.fill(QColor(0, 200, 0));
    {
        CDC dc(&img);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
        // Put in order, the box is 10..50 both ways, and taking 2 off each side leaves 12..48.
        // With the right edge excluded, pixels 11 and 48 must both still be green.
        CGraphObj obj(CRect(50, 50, 10, 10));   // not in normal order
        obj.m_ptCenter = CPoint(30, 30);
        obj.m_border.pen.lopnStyle = 5;
        obj.DrawPlaceholder(&dc);
    }
    // Two pixels in from the position on every side; inside, neighbours alternate black and white.
    EXPECT_EQ(img.pixel(11, 30), qRgb(0, 200, 0));
    EXPECT_EQ(img.pixel(48, 30), qRgb(0, 200, 0));
    EXPECT_EQ(img.pixel(30, 11), qRgb(0, 200, 0));
    // The loop keeps clear of the inset edges. Each pixel must differ from its right and lower
    // neighbours, which tells a checkerboard from stripes, since stripes would agree in one of the
    // two directions.
    for (int x = 14; x < 46; ++x) {
        const QRgb a = img.pixel(x, 30), b = img.pixel(x + 1, 30), below = img.pixel(x, 31);
        EXPECT_TRUE(a == qRgb(0, 0, 0) || a == qRgb(255, 255, 255)) << x;
        EXPECT_NE(a, b) << x;
        EXPECT_NE(a, below) << x;
    }
}
