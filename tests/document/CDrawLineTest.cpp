// The line object: record at every level, handles and constrained dragging, mirroring and
// turning, arrow-head geometry, drawing of dashes, waves, heads and the colouring-book mode,
// copies, the web-print section, and the shading record exchanging the line-end settings.
#include "document/CDrawLine.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "DocumentTestSupport.h"
#include "ViewTestSupport.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"
#include "view/PropertyCommand.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using doctest::load;
using doctest::sameRect;
using doctest::store;

// Most tests build a line with MakeLine, draw it on a white image with Render, and judge the
// result by pixels through IsInk, InkCount and Runs. Others store and reload the record, or call
// the geometry, wave and dash helpers directly and compare exact numbers. A line's rectangle is
// its start and end point, not a normalised box, so many cases use reversed corners to prove the
// order survives. The last tests repeat dragging and repaint areas with a real view, where
// coordinates are converted to window pixels.
constexpr COLORREF kRed = RGB(200, 0, 0);

// Builds a line whose start is the left/top pair and whose end is the right/bottom pair of pos.
// The width goes into both members of the pen's POINT, and round defaults to 1, the value the
// constructor also gives.
CDrawLine MakeLine(CRect pos, int type, int width, COLORREF color = kRed, int round = 1)
{
    CDrawLine line(pos);
    line.m_nLineType = type;
    line.m_nRoundEnds = round;
    line.m_border.pen.lopnWidth = POINT{width, width};
    line.m_border.pen.lopnColor = color;
    return line;
}

// Lends the document to the line only for the drawing and sets the pointer back to null, so the
// line never keeps a pointer to a document that may be destroyed first.
QImage Render(CDrawLine& line, int w, int h, CDtpDocument* pDoc = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the device context before the image is returned, so nothing is
        // still painting on it.
        CDC dc(&img);
        line.m_pDocument = pDoc;
        line.Draw(&dc, nullptr, 0);
    }
    line.m_pDocument = nullptr;
    return img;
}

// One channel below 250 is enough, so pure blue counts as ink because its red and green are 0.
// Values from 250 up pass as white, which lets the faintest edge smoothing through.
bool IsInk(QRgb c) { return qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250; }

int InkCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += IsInk(img.pixel(x, y));
    return n;
}

// Lengths of the inked runs along row y between x0 and x1 (pixels at least half dark).
std::vector<int> Runs(const QImage& img, int y, int x0, int x1)
{
    std::vector<int> runs;
    int run = 0;
    for (int x = x0; x <= x1; ++x) {
        const bool ink = qGray(img.pixel(x, y)) < 200;
        if (ink) ++run;
        else if (run) { runs.push_back(run); run = 0; }
    }
    // A run that reaches x1 has no light pixel after it to close it, so it is added here.
    if (run) runs.push_back(run);
    return runs;
}

}  // namespace

TEST(CDrawLine, ConstructionDefaults)
{
    CDrawLine empty;
    CDrawLine placed(CRect(30, 40, 10, 5));
    for (CDrawLine* p : {&empty, &placed}) {
        EXPECT_EQ(p->m_border.pen.lopnStyle, 0u);
        EXPECT_EQ(p->m_nLineType, 0);
        EXPECT_EQ(p->m_nRoundEnds, 1);
        EXPECT_EQ(p->m_nRecordFlag, 0);
        EXPECT_EQ(p->GetHandleCount(), 2);
    }
    // The position keeps its order: start (30, 40), end (10, 5).
    EXPECT_EQ(placed.GetHandle(1), CPoint(30, 40));
    EXPECT_EQ(placed.GetHandle(2), CPoint(10, 5));
    // A number beyond the two handles answers with the end point: 7 gives the same as 2.
    EXPECT_EQ(placed.GetHandle(7), CPoint(10, 5));
    // The class must be registered under its name, since archives in the MFC manner create objects
    // from the stored class name.
    EXPECT_TRUE(CRuntimeClass::FromName("CDrawLine") != nullptr);
}

TEST(CDrawLine, RecordRoundTripsAtEveryLevel)
{
    // The tail is the last six bytes of the record: three 16-bit numbers, low byte first, holding
    // the record flag, the line type and the round-ends setting. Type 70000 is 0x11170, of which
    // the file keeps 0x1170, stored as 70 11 and read back as 4464.
    struct Case { int type, round; QByteArray tail; int typeBack, roundBack; };
    const Case cases[] = {
        {0, 1, QByteArray::fromHex("000000000100"), 0, 1},
        {15, 0, QByteArray::fromHex("00000f000000"), 15, 0},
        {19, 7, QByteArray::fromHex("000013000700"), 19, 7},
        {70000, 1, QByteArray::fromHex("000070110100"), 4464, 1},   // 16 bits in the file
    };
    for (int level = 0; level <= 3; ++level) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << level << " type " << c.type);
            CDtpDocument doc;
            doc.m_nSaveLevel = level;
            // The corners are deliberately reversed, with the start to the right of and below the
            // end, so a normalising step anywhere in storing or loading would show.
            CDrawLine original = MakeLine(CRect(110, 220, 10, 20), c.type, 6);
            original.m_nRoundEnds = c.round;
            original.m_nLock = 1;
            const QByteArray bytes = store(original, &doc);
            ASSERT_GE(bytes.size(), 6);
            EXPECT_EQ(bytes.right(6).toHex(), c.tail.toHex());

            CDtpDocument reader;
            // The reading document must carry the file version that belongs to the save level,
            // because the record is read according to it.
            reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
            CDrawLine copy;
            ASSERT_TRUE(doctest::readsWhole(copy, bytes, &reader));
            EXPECT_TRUE(sameRect(copy.m_position, CRect(110, 220, 10, 20)));   // not normalised
            EXPECT_EQ(copy.m_nLineType, c.typeBack);
            EXPECT_EQ(copy.m_nRoundEnds, c.roundBack);
            EXPECT_EQ(copy.m_nLock, 1);
            EXPECT_EQ(copy.m_border.pen.lopnWidth.x, 6);
            // Cutting one to six bytes ends the data somewhere inside the tail, and each cut must
            // be reported as end of file instead of leaving a half-read line accepted.
            for (int cut = 1; cut <= 6; ++cut) {
                CDrawLine partial;
                EXPECT_EQ(load(partial, bytes.left(bytes.size() - cut), &reader), int(CArchiveException::endOfFile)) << cut;
            }
        }
    }
    // A nonzero record flag in a file is read and ignored.
    CDtpDocument doc;
    CDrawLine line = MakeLine(CRect(0, 0, 5, 5), 3, 1);
    QByteArray bytes = store(line, &doc);
    // Six bytes from the end is the low byte of the record flag. The line type after it must still
    // read as 3, which shows the flag is consumed and not merely skipped over wrongly.
    bytes[bytes.size() - 6] = 9;
    CDrawLine copy;
    ASSERT_EQ(load(copy, bytes, &doc), -1);
    EXPECT_EQ(copy.m_nLineType, 3);
    EXPECT_EQ(copy.m_nRecordFlag, 0);
}

TEST(CDrawLine, HandleDragsAndConstraint)
{
    // With constrain set, the dragged end snaps to the axis of the larger offset and keeps the
    // mouse's distance from the fixed end. Dragging the end to (130, 140) gives offsets 30 and 40,
    // distance 50, so it lands at (100, 150). Without constrain the point is taken as it is.
    struct Case { int handle; CPoint to; BOOL constrain; CRect expected; };
    // Start (100, 100), end (200, 150).
    const Case cases[] = {
        {1, {40, 60}, FALSE, {40, 60, 200, 150}},
        {2, {7, 9}, FALSE, {100, 100, 7, 9}},
        {5, {7, 9}, FALSE, {100, 100, 7, 9}},                 // any other number is the end
        {2, {130, 140}, TRUE, {100, 100, 100, 150}},          // |dx| < |dy|: vertical, below
        {2, {140, 130}, TRUE, {100, 100, 150, 100}},          // horizontal, right: x + 50
        {2, {60, 130}, TRUE, {100, 100, 50, 100}},            // horizontal, left: x - 50
        {2, {130, 60}, TRUE, {100, 100, 100, 50}},            // vertical, above: y - 50
        {1, {200, 230}, TRUE, {200, 230, 200, 150}},          // start around the end, below
        {2, {103, 104}, TRUE, {100, 100, 100, 105}},          // D = 5, |dx| < |dy|: below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handle << " to " << c.to.x << "," << c.to.y << " " << c.constrain);
        CDrawLine line(CRect(100, 100, 200, 150));
        // The view is null here, so the geometry must work without anything to repaint.
        line.MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr, c.constrain);
        EXPECT_TRUE(sameRect(line.m_position, c.expected));
    }
}

TEST(CDrawLine, FlipAndTurnKeepStartAsStart)
{
    // Direction 1 swaps the x values and direction 0 the y values, each within the line's own box.
    // The start stays the start: (10, 20) becomes (110, 20), not the other end of the line.
    struct Case { int direction; CRect expected; };
    const Case flips[] = {{1, {110, 20, 10, 220}}, {0, {10, 220, 110, 20}}};
    for (const Case& c : flips) {
        CDrawLine line(CRect(10, 20, 110, 220));
        // The far-off point must have no influence on the result; the second flip passes a
        // different point and still restores the original.
        line.Flip(CPoint(-500, 900), c.direction);
        EXPECT_TRUE(sameRect(line.m_position, c.expected));
        // The tracking rectangle still holds the position from before the flip.
        EXPECT_TRUE(sameRect(line.m_rectTracking, CRect(10, 20, 110, 220)));
        line.Flip(CPoint(0, 0), c.direction);
        EXPECT_TRUE(sameRect(line.m_position, CRect(10, 20, 110, 220)));
    }
    CDrawLine line(CRect(10, 0, 110, 0));
    line.RotateBy(CPoint(10, 0), 90);   // counter-clockwise on the page: the end goes up
    EXPECT_TRUE(sameRect(line.m_position, CRect(10, 0, 10, -100)));
    // A turn goes straight into the two points, so no angle is left over in the object.
    EXPECT_EQ(line.m_nAngle, 0);
    line.RotateBy(CPoint(10, 0), -90);
    EXPECT_TRUE(sameRect(line.m_position, CRect(10, 0, 110, 0)));
}

TEST(CDrawLine, RotateHandleKeepsPointsAndHoldsPendingTurn)
{
    CDrawLine line(CRect(0, 0, 200, 0));
    // Handle 2 at (200, 0) seen from (100, 0) is 0 degrees; the mouse straight above is 90.
    line.RotateHandleTo(2, 100, -100, nullptr, FALSE);
    EXPECT_EQ(line.m_nAngle, 90);
    EXPECT_TRUE(sameRect(line.m_position, CRect(0, 0, 200, 0)));
    // Applies the pending angle about the middle of the line. The start lies 100 to the left of
    // (100, 0), and a quarter turn counter-clockwise puts it 100 below, at (100, 100), because y
    // grows downwards.
    line.RotateBy(CPoint(100, 0), line.m_nAngle);
    EXPECT_TRUE(sameRect(line.m_position, CRect(100, 100, 100, -100)));
}

TEST(CDrawLine, ArrowHeadGeometry)
{
    // The head is 2 * width + 12 long: 20 for width 4, so the base on the shaft is (980, 0), and
    // 12 for width 0. The corners fit sides of that length set 15 degrees off the shaft: 20 * cos
    // 15 is about 19.3 and 20 * sin 15 about 5.2, which rounds to (981, 5) and (981, -5).
    struct Case { CPoint from, tip; int width; CPoint base; POINT c1, c2; };
    const Case cases[] = {
        {{0, 0}, {1000, 0}, 4, {980, 0}, {981, 5}, {981, -5}},
        {{1000, 0}, {0, 0}, 4, {20, 0}, {19, -5}, {19, 5}},
        {{0, 0}, {0, 100}, 0, {0, 88}, {-3, 88}, {3, 88}},
        {{0, 0}, {300, 400}, 4, {288, 384}, {284, 388}, {293, 381}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.tip.x << "," << c.tip.y);
        POINT pts[3];
        // The return value is where the shaft should stop, while the array receives the tip first
        // and then the two back corners.
        EXPECT_EQ(CDrawLine::ArrowHeadPoints(c.from, c.tip, c.width, pts), c.base);
        EXPECT_EQ(CPoint(pts[0].x, pts[0].y), c.tip);
        EXPECT_EQ(CPoint(pts[1].x, pts[1].y), CPoint(c.c1.x, c.c1.y));
        EXPECT_EQ(CPoint(pts[2].x, pts[2].y), CPoint(c.c2.x, c.c2.y));
    }
    POINT pts[3];
    // Equal points give no direction to work from, and the point itself comes back.
    EXPECT_EQ(CDrawLine::ArrowHeadPoints(CPoint(5, 5), CPoint(5, 5), 4, pts), CPoint(5, 5));
    // 2 * 4 + 12 = 20: a 15-unit line has no room for its shaft, a 25-unit one has.
    EXPECT_TRUE(CDrawLine::IsShaftLeftOut(CPoint(0, 0), CPoint(15, 0), 4));
    EXPECT_FALSE(CDrawLine::IsShaftLeftOut(CPoint(0, 0), CPoint(25, 0), 4));
}

TEST(CDrawLine, ArrowHeadsAndShaftOnThePage)
{
    // Type 3 has a head at both ends, so one picture covers both directions.
    CDrawLine line = MakeLine(CRect(0, 50, 1000, 50), 3, 4);
    const QImage img = Render(line, 1010, 100);
    // Heads: filled triangles reaching from the tips back to x 19/981 with half-height 5.
    for (POINT p : {POINT{995, 50}, POINT{985, 53}, POINT{985, 47}, POINT{5, 50}, POINT{15, 53}})
        EXPECT_TRUE(IsInk(img.pixel(p.x, p.y))) << p.x << "," << p.y;
    // These points lie at least 6 units off the axis, outside the half-height of 5, so they must
    // stay white.
    for (POINT p : {POINT{985, 57}, POINT{985, 43}, POINT{990, 56}, POINT{15, 43}})
        EXPECT_FALSE(IsInk(img.pixel(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_EQ(qRed(img.pixel(500, 50)), 200);   // the shaft in the border colour
    EXPECT_FALSE(IsInk(img.pixel(500, 44)));

    // A direct call fills the head and returns the shaft's end.
    QImage one(1010, 100, QImage::Format_RGB32);
    one.fill(Qt::white);
    {
        CDC dc(&one);
        // The first point is where the shaft comes from and the second is the tip. The head is 20
        // long for width 4, so the shaft would end at 1000 - 20 = 980.
        EXPECT_EQ(line.ComputeArrowEnds(&dc, CPoint(0, 50), CPoint(1000, 50)), CPoint(980, 50));
        EXPECT_EQ(line.ComputeArrowEnds(&dc, CPoint(7, 7), CPoint(7, 7)), CPoint(7, 7));
    }
    EXPECT_TRUE(IsInk(one.pixel(995, 50)));
    EXPECT_FALSE(IsInk(one.pixel(500, 50)));
}

TEST(CDrawLine, ShortArrowedLineDrawsOnlyTheHeads)
{
    // 15 units with width 4 is shorter than 2 * 4 + 12: the picture is the two heads alone.
    for (int length : {15, 30}) {
        CDrawLine line = MakeLine(CRect(20, 20, 20 + length, 20), 3, 4, kRed, 0);
        const QImage img = Render(line, 80, 40);
        QImage heads(80, 40, QImage::Format_RGB32);
        heads.fill(Qt::white);
        {
            CDC dc(&heads);
            // The arguments are swapped to put a tip at the start; the next call puts one at the
            // end.
            line.ComputeArrowEnds(&dc, line.EndPoint(), line.StartPoint());
            line.ComputeArrowEnds(&dc, line.StartPoint(), line.EndPoint());
        }
        EXPECT_GT(InkCount(img), 0);
        // At 15 units the shaft is left out and the pictures match exactly. At 30 units it is
        // drawn between the heads, so they must differ.
        EXPECT_EQ(img == heads, length == 15) << length;
    }
}

TEST(CDrawLine, NothingDrawnCases)
{
    // Each row has one reason to leave the page white: a type past 19, a width that is not
    // positive, pen style 5 (PS_NULL), or two equal points. The last wave spans 4,000,000,000
    // units, more than a signed 32-bit number can hold, and must end without drawing.
    struct Case { const char* name; CRect pos; int type, width; UINT style; };
    const Case cases[] = {
        {"type 20", {10, 10, 90, 10}, 20, 4, 0},
        {"type 21", {10, 10, 90, 10}, 21, 4, 0},
        {"width 0", {10, 10, 90, 10}, 0, 0, 0},
        {"no border", {10, 10, 90, 10}, 0, 4, 5},
        {"zero-length arrow", {40, 20, 40, 20}, 3, 4, 0},
        {"zero-length wave", {40, 20, 40, 20}, 16, 4, 0},
        {"negative width", {10, 10, 90, 10}, 0, -3, 0},
        {"wave beyond any page", {-2000000000, 20, 2000000000, 20}, 16, 4, 0},
    };
    for (const Case& c : cases) {
        CDrawLine line = MakeLine(c.pos, c.type, c.width);
        line.m_border.pen.lopnStyle = c.style;
        EXPECT_EQ(InkCount(Render(line, 100, 40)), 0) << c.name;
    }
}

TEST(CDrawLine, DashRunsFollowThePenWidth)
{
    // Entries alternate between ink and gap, and their sum is the period: 28 for type 4, 44 for
    // type 8 and 60 for type 13.
    struct Case { int type; std::vector<int> pattern; };
    // Runs of 4w and dots of w with gaps of 3w, w = 4, flat dash caps.
    const Case cases[] = {
        {4, {16, 12}},
        {8, {16, 12, 4, 12}},
        {13, {16, 12, 4, 12, 4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CDrawLine line = MakeLine(CRect(10, 20, 290, 20), c.type, 4, RGB(0, 0, 0), 0);
        const QImage img = Render(line, 300, 40);
        // Inked runs along the middle row; the gaps between them follow from the positions.
        std::vector<int> starts, lengths;
        int run = 0;
        // The scan starts and stops 2 pixels outside the line, so a dash touching either end is
        // still closed by a white pixel. A start is noted when a run opens and a length when it
        // closes, so the same index in both lists means the same run.
        for (int x = 8; x <= 292; ++x) {
            const bool ink = qGray(img.pixel(x, 20)) < 128;
            if (ink) { if (!run) starts.push_back(x); ++run; }
            else if (run) { lengths.push_back(run); run = 0; }
        }
        ASSERT_GE(lengths.size(), 4u);
        int period = 0;
        for (int v : c.pattern) period += v;
        const size_t segments = c.pattern.size() / 2;
        // The first and last runs are left out, since the end of the line may cut the last one
        // short.
        for (size_t i = 1; i + 1 < lengths.size(); ++i) {
            // Ink lengths sit at the even places of the pattern. For type 8 there are two
            // segments, so run 1 takes pattern[2] = 4 and run 2 takes pattern[0] = 16.
            const int want = c.pattern[(i % segments) * 2];
            EXPECT_NEAR(lengths[i], want, 1) << "run " << i;
            if (i + segments < starts.size()) {
                // Comparing starts one full period apart checks the gaps too: for type 8, run i +
                // 2 must begin 44 pixels after run i, give or take one for rounding.
                EXPECT_NEAR(starts[i + segments] - starts[i], period, 1) << "run " << i;
            }
        }
    }
}

TEST(CDrawLine, WaveAmplitudeAndFrequency)
{
    struct Case { int width, amplitude, frequency; };
    // The amplitudes fit 5 + width / 5 in whole numbers: width 16 gives 8 and width 110 gives 27.
    // The frequency is in degrees per pixel; it falls as the pen widens and holds at 2 from width
    // 100 to 500 in these cases.
    const Case cases[] = {{1, 5, 9}, {4, 5, 9}, {15, 8, 9}, {16, 8, 8}, {40, 13, 6}, {100, 25, 2}, {110, 27, 2}, {500, 105, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(LineWaveAmplitude(c.width), c.amplitude) << c.width;
        EXPECT_EQ(LineWaveFrequency(c.width), c.frequency) << c.width;
    }
    // A quarter wave from the start lifts the point by the amplitude, turned with the line.
    struct PointCase { int width, angle; CPoint pixel, expected; };
    // The phase is the distance from the start times the frequency: width 110 advances 2 degrees
    // per pixel, so the crest comes at 45 pixels. The results fit adding 0.5 before truncating, so
    // 5.5 gives 5 but -4.5 gives -4. The offset is at right angles to the line, which is why the
    // 90 degree case moves in x.
    const PointCase points[] = {
        {4, 0, {10, 0}, {10, 5}},        // sin(10 * 9 degrees) = 1
        {4, 0, {30, 0}, {30, -4}},       // sin(270 degrees) = -1: -4.5 truncated toward zero
        {4, 0, {20, 0}, {20, 0}},
        {40, 0, {15, 0}, {15, 13}},
        {110, 0, {45, 0}, {45, 27}},
        {4, 90, {0, -10}, {5, -10}},     // turned a quarter about the pixel
    };
    for (const PointCase& p : points) {
        // The start point is left at its default, so the pixel coordinates serve as distances from
        // the origin.
        LineDdaState state;
        state.nWidth = p.width;
        state.nAngle = p.angle;
        EXPECT_EQ(LineWavePoint(state, p.pixel.x, p.pixel.y), p.expected) << p.width << " " << p.pixel.x;
    }
}

TEST(CDrawLine, WavyTypesDrawTheSameWave)
{
    // Type 16 serves as the reference for the other wavy types. At width 4 the amplitude is 5, so
    // around the axis at y = 40 the crests lie near 35 and 45.
    CDrawLine ref = MakeLine(CRect(10, 40, 190, 40), 16, 4, RGB(0, 0, 0));
    const QImage wave = Render(ref, 200, 80);
    // Ink reaches about the amplitude above and below the axis, and no further.
    bool above = false, below = false;
    for (int x = 10; x < 190; ++x) {
        above = above || qGray(wave.pixel(x, 35)) < 128;
        below = below || qGray(wave.pixel(x, 45)) < 128;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    // Rows 30 and 50 are 10 units from the axis, beyond amplitude plus half the pen width, 5 + 2.
    for (int x = 0; x < 200; ++x) {
        EXPECT_FALSE(IsInk(wave.pixel(x, 30))) << x;
        EXPECT_FALSE(IsInk(wave.pixel(x, 50))) << x;
    }
    for (int type : {17, 18, 19}) {
        CDrawLine other = MakeLine(CRect(10, 40, 190, 40), type, 4, RGB(0, 0, 0));
        // The whole images are compared, so a single differing pixel fails the type.
        EXPECT_TRUE(Render(other, 200, 80) == wave) << type;
    }
}

TEST(CDrawLine, ColouringBookDrawsBlack)
{
    CDtpDocument doc;
    // The mode belongs to the document, and the line learns of it only through its document
    // pointer, which Render sets for the drawing.
    doc.m_bColoringMode = TRUE;
    CDrawLine line = MakeLine(CRect(0, 50, 200, 50), 3, 4, RGB(0, 0, 255));
    const QImage img = Render(line, 210, 100, &doc);
    for (POINT p : {POINT{100, 50}, POINT{195, 50}, POINT{5, 50}})
        EXPECT_EQ(img.pixel(p.x, p.y) & 0xFFFFFF, 0u) << p.x;
    EXPECT_FALSE(IsInk(img.pixel(100, 44)));   // same width as the line's own
    // Without a document the line falls back to normal drawing in its own colour.
    const QImage normal = Render(line, 210, 100);
    EXPECT_EQ(qBlue(normal.pixel(100, 50)), 255);
}

TEST(CDrawLine, CloneAndCopyFrom)
{
    CDrawLine line = MakeLine(CRect(5, 6, 70, 80), 9, 3);
    line.m_nLock = 1;
    line.m_nAngle = 33;
    line.m_fill.crBack = 0x010203;
    // The extra bytes are numbered from 1 so that the memcmp below notices any that the clone
    // fails to carry over.
    for (int i = 0; i < int(sizeof line.m_border.extra); ++i) line.m_border.extra[i] = BYTE(i + 1);
    // The caller owns the clone, so the unique_ptr deletes it.
    std::unique_ptr<CDtpObj> pObj(line.Clone(nullptr));
    auto* pClone = dynamic_cast<CDrawLine*>(pObj.get());
    ASSERT_NE(pClone, nullptr);
    EXPECT_TRUE(sameRect(pClone->m_position, line.m_position));
    EXPECT_EQ(std::memcmp(&pClone->m_border, &line.m_border, sizeof(BorderBlock)), 0);
    EXPECT_EQ(pClone->m_fill.crBack, 0x010203u);
    EXPECT_EQ(pClone->m_nLock, 1);
    EXPECT_EQ(pClone->m_nLineType, 9);
    EXPECT_EQ(pClone->m_nRoundEnds, 1);
    EXPECT_EQ(pClone->m_nAngle, 0);   // the pending turn is not copied

    CDrawLine target(CRect(0, 0, 1, 1));
    // Changed away from the constructor's 1, so finding 0 in the target proves the value was
    // copied.
    line.m_nRoundEnds = 0;
    target.CopyFrom(&line);
    EXPECT_EQ(target.m_nLineType, 9);
    EXPECT_EQ(target.m_nRoundEnds, 0);
    EXPECT_EQ(target.m_border.pen.lopnWidth.x, 3);
    // CopyFrom takes over the appearance only; the target stays where it was, whereas Clone also
    // takes the position.
    EXPECT_TRUE(sameRect(target.m_position, CRect(0, 0, 1, 1)));
}

TEST(CDrawLine, IntersectsFollowsTheSegment)
{
    CDrawLine line = MakeLine(CRect(0, 0, 100, 100), 0, 2);
    // A hit depends on the segment and not on its bounding box. For (60, 50)-(62, 52), growing by
    // 4 moves the lower left corner to (56, 56), exactly on the diagonal; (80, 5)-(95, 20) still
    // falls short after growing.
    struct Case { CRect rect; bool hit; };
    const Case cases[] = {
        {{45, 45, 55, 55}, true},
        {{55, 55, 45, 45}, true},     // any corner order
        {{80, 5, 95, 20}, false},     // inside the box, off the diagonal
        {{60, 50, 62, 52}, true},     // 4 units of slack
        {{200, 200, 210, 210}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bool(line.Intersects(c.rect)), c.hit) << c.rect.left << "," << c.rect.top;
}

TEST(CDrawLine, InvalidRectMakesRoomForHeadsAndWaves)
{
    CDrawLine plain = MakeLine(CRect(10, 10, 110, 10), 0, 4);
    // The margin of 3 is half the width of 4 plus 1. Both pointers may be null, and the rectangle
    // is then had from the return value.
    EXPECT_TRUE(sameRect(plain.GetInvalidRect(nullptr, nullptr), CRect(7, 7, 113, 13)));
    // 10 long with heads 20 deep: 10 more on every side.
    CDrawLine shortArrow = MakeLine(CRect(10, 10, 20, 10), 2, 4);
    EXPECT_TRUE(sameRect(shortArrow.GetInvalidRect(nullptr, nullptr), CRect(-3, -3, 33, 23)));
    // A wave of width 10 grows by 5 + 2 + 5.
    CDrawLine wave = MakeLine(CRect(110, 50, 10, 50), 16, 10);
    CRect out;
    wave.GetInvalidRect(&out, nullptr);
    EXPECT_TRUE(sameRect(out, CRect(-2, 38, 122, 62)));
}

TEST(CDrawLine, ThumbnailSpansTheInnerRectangle)
{
    // The line is 80 wide and 280 high, with its corners reversed, to tell stretching apart from
    // keeping the proportions.
    CDrawLine line = MakeLine(CRect(100, 300, 20, 20), 0, 2, RGB(0, 0, 0));
    for (BOOL fill : {TRUE, FALSE}) {
        QImage img(60, 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            line.DrawInRect(&dc, CRect(0, 0, 60, 60), fill);
        }
        EXPECT_GT(InkCount(img), 0) << fill;
        // Inner rectangle (3, 3)-(57, 57); ink stays inside it grown by 1.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (x < 2 || y < 2 || x > 58 || y > 58) {
                    EXPECT_FALSE(IsInk(img.pixel(x, y))) << x << "," << y;
                }
        // With fill the line spans the inner square from corner to corner and passes through (10,
        // 10). Without it the height of 54 leaves a width of about 54 * 80 / 280 = 15, centred on
        // x = 30, so (10, 10) stays white.
        if (fill) {
            EXPECT_TRUE(IsInk(img.pixel(30, 30)));
            EXPECT_TRUE(IsInk(img.pixel(10, 10)));
        } else {
            // Taller than wide (80 by 280): the full inner height and a narrow width, centred.
            EXPECT_TRUE(IsInk(img.pixel(30, 30)));
            EXPECT_FALSE(IsInk(img.pixel(10, 10)));
        }
    }
    // Drawing the thumbnail must leave the object's own position as it was.
    EXPECT_TRUE(sameRect(line.m_position, CRect(100, 300, 20, 20)));
}

TEST(CDrawLine, WebPrintSection)
{
    CDrawLine line = MakeLine(CRect(10, 20, 110, 220), 6, 3, RGB(1, 2, 3));
    line.m_nRoundEnds = 0;
    line.m_nAngle = 0;
    struct Case { int kind; const char* pos; };
    // The offsets 5 and -7 are added after any scaling. Kind 0 gives 10 + 5 = 15 and 20 - 7 = 13.
    // Kind 2 scales first: 10 * 2.0 + 5 = 25 and 20 * 3.3 - 7 = 59.
    const Case cases[] = {{0, "POS=15,13,115,213"}, {2, "POS=25,59,225,719"}};
    for (const Case& c : cases) {
        CDtpDocument doc;
        doc.m_nDocKind = c.kind;
        doc.m_dWebPrintScaleX = 2.0;
        doc.m_dWebPrintScaleY = 3.3;
        line.m_pDocument = &doc;
        CMemFile file;
        line.WriteWebPrint(&file, 5, -7);
        // The document lives only for this pass of the loop while the line is used again, so the
        // pointer must not stay behind.
        line.m_pDocument = nullptr;
        const QByteArray text = file.Detach();
        // The same coordinates are written a second time under another key, so the expected text
        // is made by swapping the first three letters.
        const std::string pts = std::string(c.pos).replace(0, 3, "PTS");
        const std::string expectedHead = std::string("[UGP]\r\nKND=0\r\n") + c.pos + "\r\nROT=0\r\nPTC=2\r\n" + pts +
                                         "\r\nRDP=0\r\nLTP=6\r\nOLC=1,2,3\r\nOLW=3\r\n";
        EXPECT_EQ(text.left(int(expectedHead.size())).toStdString(), expectedHead) << c.kind;
        EXPECT_TRUE(text.endsWith("FPN=\r\n"));
    }
}

TEST(CDrawLine, ShadingRecordExchangesLineEnds)
{
    CDrawLine line = MakeLine(CRect(0, 0, 10, 10), 5, 2);
    line.m_nRoundEnds = 0;
    const FillBlock fill = line.m_fill;
    const BorderBlock border = line.m_border;
    // The record holds type 12 and round ends 1 while the line holds 5 and 0. Undo swaps the two
    // sets, so each side then keeps what the other had.
    PropertyCommand record(&line, fill, border, 12, 1);
    record.Undo();
    EXPECT_EQ(line.m_nLineType, 12);
    EXPECT_EQ(line.m_nRoundEnds, 1);
    record.Undo();   // redo is the same exchange
    EXPECT_EQ(line.m_nLineType, 5);
    EXPECT_EQ(line.m_nRoundEnds, 0);

    // With -1 for both values the record carries no line-end settings, and Undo leaves the line's
    // type and ends alone.
    PropertyCommand without(&line, fill, border, -1, -1);
    without.Undo();
    EXPECT_EQ(line.m_nLineType, 5);
    EXPECT_EQ(line.m_nRoundEnds, 0);

    // A record on an object that is not a line must still undo successfully, although it was given
    // line-end values.
    CGraphObj other;
    PropertyCommand notLine(&other, fill, border, 3, 3);
    EXPECT_TRUE(notLine.Undo());
}

TEST(CDrawLine, SampleOfLineTypesAndArrows)
{
    QImage img(420, 560, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        // One row for each type, 26 units apart: the last, type 19, lies at y = 514 and fits the
        // 560 high image.
        for (int t = 0; t <= 19; ++t) {
            const int y = 20 + t * 26;
            CDrawLine line = MakeLine(CRect(20, y, 200, y), t, 3, RGB(20, 40, 160));
            line.Draw(&dc, nullptr, 0);
            // The second column slopes, uses a thicker pen and alternates round and flat ends, so
            // rotated heads and waves appear in the sample as well.
            CDrawLine thick = MakeLine(CRect(230, y + 8, 400, y - 8), t, 6, RGB(160, 30, 30), t % 2);
            thick.Draw(&dc, nullptr, 0);
        }
    }
    EXPECT_GT(InkCount(img), 5000);
    img.save(velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/line_types_and_arrows.png"));
}

TEST(CDrawLine, DashRenderersWalkThePenUpAndDown)
{
    // Each routine is called for one pixel after another and keeps its place in the pattern in the
    // state structure. Only the ink lengths are listed here; the gaps are not measured.
    struct Case { LINEDDAPROC proc; std::vector<int> runs; };
    // Width 4 over 110 pixels: a dash lifts at 4c - 1 (15 pixels), a dot is c long.
    const Case cases[] = {
        {LineDdaDash, {15, 15, 15, 15}},
        {LineDdaDashDot, {15, 4, 15, 4, 15}},
        {LineDdaDashDotDot, {15, 4, 4, 15, 4}},
    };
    for (const Case& c : cases) {
        QImage img(130, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            dc.SelectObject(&pen);
            LineDdaState state;
            state.ptStart = CPoint(10, 10);
            state.nWidth = 4;
            state.pDC = &dc;
            // The routines draw from the current position when a dash ends, so the position must
            // be set to the start before the walk begins.
            dc.MoveTo(10, 10);
            // LineDDA hands its last argument to the callback untouched, which is how the state
            // reaches it. It does not call back for the end point itself.
            LineDDA(10, 10, 120, 10, c.proc, reinterpret_cast<LPARAM>(&state));
            // If the walk stops inside a dash, that dash has not been drawn yet and is finished
            // here.
            if (state.bPenDown) dc.LineTo(120, 10);
        }
        const std::vector<int> runs = Runs(img, 10, 0, 129);
        ASSERT_GE(runs.size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) EXPECT_NEAR(runs[i], c.runs[i], 1) << i;
    }
}

TEST(CDrawLine, TrackerInvertsSquaresAtBothEnds)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDrawLine line(CRect(50, 30, 10, 8));
    {
        CDC dc(&img);
        line.DrawTracker(&dc);
    }
    // Each end gets a square of 7 by 7 pixels, 49 in all, and two of them make 98. Inverting turns
    // the white ground black.
    EXPECT_EQ(InkCount(img), 98);
    for (POINT p : {POINT{47, 27}, POINT{53, 33}, POINT{7, 5}, POINT{13, 11}})
        EXPECT_EQ(img.pixel(p.x, p.y) & 0xFFFFFF, 0u) << p.x << "," << p.y;
    // These pixels are 4 away from an end point, one step outside the square, which reaches 3 to
    // each side.
    for (POINT p : {POINT{46, 30}, POINT{54, 30}, POINT{10, 4}, POINT{10, 12}})
        EXPECT_FALSE(IsInk(img.pixel(p.x, p.y))) << p.x << "," << p.y;
}

TEST(CDrawLine, MoveWithoutViewMarksTheDocument)
{
    CDtpDocument doc;
    CDrawLine line(CRect(1, 2, 3, 4));
    line.m_pDocument = &doc;
    doc.SetModifiedFlag(FALSE);
    // Moving to the same rectangle still reports success, but it must not mark the document as
    // changed.
    EXPECT_TRUE(line.MoveTo(CRect(1, 2, 3, 4), nullptr, 0));
    EXPECT_FALSE(doc.IsModified());   // the same rectangle changes nothing
    EXPECT_TRUE(line.MoveTo(CRect(90, 80, 7, 6), nullptr, 0));
    EXPECT_TRUE(sameRect(line.m_position, CRect(90, 80, 7, 6)));   // taken as given
    EXPECT_TRUE(doc.IsModified());
    line.m_pDocument = nullptr;

    CGraphObj box(CRect(1, 2, 3, 4));
    // A line has just two handles, and both borrow the cursor that a plain box shows on its handle
    // 3.
    EXPECT_EQ(line.GetHandleCursor(1), box.GetHandleCursor(3));
    EXPECT_EQ(line.GetHandleCursor(2), box.GetHandleCursor(3));
}

namespace {

// An editing view on a document with one page, in a shown frame.
class CDrawLineOnView : public doctest::PageViewTest {};

}  // namespace

TEST_F(CDrawLineOnView, DragsThroughTheViewKeepTheGivenPoints)
{
    CDrawLine line(CRect(100, 100, 300, 200));
    line.m_pDocument = pDoc;
    pDoc->SetModifiedFlag(FALSE);
    // Seen from the end (300, 200) the mouse is 60 to the right and 10 up, so the line turns
    // horizontal. The distance is about 60.8, cut to 60, which puts the start at (360, 200).
    line.MoveHandleTo(1, 360, 190, pView, TRUE);   // horizontal through the end, to its right
    EXPECT_TRUE(sameRect(line.m_position, CRect(360, 200, 300, 200)));
    EXPECT_TRUE(pDoc->IsModified());
    line.MoveTo(CRect(50, 60, 10, 20), pView, 0);
    EXPECT_TRUE(sameRect(line.m_position, CRect(50, 60, 10, 20)));
    line.RotateHandleTo(2, 90, 0, pView, FALSE);
    // Turning by a handle only prepares an angle, with a view as without one; the points stay
    // until the turn is applied.
    EXPECT_TRUE(sameRect(line.m_position, CRect(50, 60, 10, 20)));
    line.m_pDocument = nullptr;
}

TEST_F(CDrawLineOnView, WaveRepaintAreaInWindowPixels)
{
    CDrawLine wave = MakeLine(CRect(300, 200, 100, 200), 16, 10);
    wave.m_pDocument = pDoc;
    // The wave's margin is 12 at width 10, so the area around (100, 200)-(300, 200) is (88,
    // 188)-(312, 212) in document units.
    CRect expected(88, 188, 312, 212);
    pView->DocToClient(expected);
    expected.NormalizeRect();
    // The extra 2 is added after the conversion, so it is 2 window pixels whatever the scale of
    // the view. Normalising comes first, because inflating a rectangle with swapped edges would
    // shrink it.
    expected.InflateRect(2, 2);
    EXPECT_TRUE(sameRect(wave.GetInvalidRect(nullptr, pView), expected));
    wave.m_pDocument = nullptr;
}
