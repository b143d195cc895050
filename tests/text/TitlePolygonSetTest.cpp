// The title's polygon set: records, the walk over all polygons, copies and painting.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "text/TitlePolygonSet.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Two records: a triangle and a square in the first, a single 5-point polygon in the second.
TitlePolygonSet TwoGlyphs()
{
    // The last argument of each call is the number of points and must equal the sum of the counts:
    // 3 + 4 = 7, then 5. EXPECT is used because a fatal assertion can't stand in a function that
    // returns a value.
    TitlePolygonSet set;
    const INT counts1[] = {3, 4};
    const POINT pts1[] = {{0, 0}, {10, 0}, {5, 8}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
    EXPECT_TRUE(AddPolygonRecord(&set, counts1, 2, pts1, 7));
    const INT counts2[] = {5};
    const POINT pts2[] = {{40, 0}, {50, 0}, {55, 5}, {50, 10}, {40, 10}};
    EXPECT_TRUE(AddPolygonRecord(&set, counts2, 1, pts2, 5));
    return set;
}

TEST(TitlePolygonSet, RefusesRecordsWhoseCountsDoNotAddUp)
{
    TitlePolygonSet set;
    const POINT pts[] = {{0, 0}, {1, 0}, {1, 1}};
    // The counts 4 and 2 miss the 3 points on either side, and 3 with -1 holds a negative count. 0
    // with 3 does add up but is refused too, because a polygon may not be empty.
    struct Case {
        std::vector<INT> counts;
        int points;
    } cases[] = {{{4}, 3}, {{2}, 3}, {{3, -1}, 3}, {{0, 3}, 3}};
    for (const Case& c : cases)
        EXPECT_FALSE(AddPolygonRecord(&set, c.counts.data(), int(c.counts.size()), pts, c.points));
    EXPECT_FALSE(AddPolygonRecord(nullptr, cases[0].counts.data(), 1, pts, 3));
    EXPECT_EQ(set.RecordCount(), 0);
    const INT three = 3;
    // The refused records left nothing behind, so the same set takes a good one as its first.
    EXPECT_TRUE(AddPolygonRecord(&set, &three, 1, pts, 3));
    EXPECT_EQ(set.RecordCount(), 1);
}

TEST(TitlePolygonSet, HoldsMoreThanAHundredAndTwentyEightGlyphs)
{
    TitlePolygonSet set;
    const INT three = 3;
    const POINT pts[] = {{0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(AddPolygonRecord(&set, &three, 1, pts, 3));
    EXPECT_EQ(set.RecordCount(), 300);
}

// FALSE starts at the first polygon and TRUE moves on, crossing from one record to the next. Past
// the end each call gives null and a count of 0 until FALSE starts again.
TEST(NextPolygon, WalksEveryPolygonOfEveryRecordInOrder)
{
    TitlePolygonSet set = TwoGlyphs();
    struct Step {
        BOOL next;
        int vertices;
        LONG firstX; // -1: null expected
    };
    const Step steps[] = {
        {FALSE, 3, 0}, {TRUE, 4, 20}, {TRUE, 5, 40}, {TRUE, 0, -1}, {TRUE, 0, -1}, // past the end stays null
        {FALSE, 3, 0}, {TRUE, 4, 20},                                              // restarts
        {FALSE, 3, 0},
    };
    for (const Step& s : steps) {
        // Starts at -1, so a count of 0 is known to have been written by the call.
        int n = -1;
        const POINT* p = NextPolygon(&set, s.next, &n);
        EXPECT_EQ(n, s.vertices);
        if (s.firstX < 0) {
            EXPECT_EQ(p, nullptr);
        } else {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->x, s.firstX);
        }
    }
    TitlePolygonSet empty;
    int n = -1;
    EXPECT_EQ(NextPolygon(&empty, FALSE, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(NextPolygon(nullptr, FALSE, &n), nullptr);
}

// The place of the walk belongs to the set. Here a stands on its second polygon and b on its
// first, so the next step gives x 40 for a and 20 for b.
TEST(NextPolygon, EachSetKeepsItsOwnPlace)
{
    TitlePolygonSet a = TwoGlyphs();
    TitlePolygonSet b = TwoGlyphs();
    int n = 0;
    NextPolygon(&a, FALSE, &n);
    NextPolygon(&a, TRUE, &n);
    NextPolygon(&b, FALSE, &n);
    EXPECT_EQ(NextPolygon(&a, TRUE, &n)->x, 40);
    EXPECT_EQ(NextPolygon(&b, TRUE, &n)->x, 20);

    // Walks on other threads, each over its own set.
    std::vector<std::thread> threads;
    // One slot a thread, sized before the threads start, so no two threads write the same number.
    // The totals are read only after the joins.
    std::vector<int> totals(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &totals] {
            TitlePolygonSet set = TwoGlyphs();
            for (int round = 0; round < 200; ++round) {
                int v = 0;
                for (POINT* p = NextPolygon(&set, FALSE, &v); p; p = NextPolygon(&set, TRUE, &v))
                    totals[size_t(t)] += v;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int total : totals)
        EXPECT_EQ(total, 200 * 12);
}

TEST(CopyPolygonSet, IsDeepAndFreeEmptiesTheSet)
{
    TitlePolygonSet set = TwoGlyphs();
    // The caller owns the copy, so it goes straight into a unique_ptr.
    std::unique_ptr<TitlePolygonSet> copy(CopyPolygonSet(&set));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->RecordCount(), 2);
    copy->records[0].points[0].x = 999;
    EXPECT_EQ(set.records[0].points[0].x, 0);
    EXPECT_EQ(copy->records[1].vertexCounts, std::vector<INT>({5}));
    EXPECT_EQ(CopyPolygonSet(nullptr), nullptr);

    // Frees the contents but not the set object, which the unique_ptr still owns and which can be
    // used as an empty set.
    FreePolygonSet(copy.get());
    EXPECT_EQ(copy->RecordCount(), 0);
    int n = -1;
    EXPECT_EQ(NextPolygon(copy.get(), FALSE, &n), nullptr);
    FreePolygonSet(nullptr);
}

TEST(PaintPolygonSet, FillsEachRecordWithTheCurrentBrush)
{
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    TitlePolygonSet set = TwoGlyphs();
    {
        // The inner block ends the device context's life before the pixels are read.
        CDC dc(&image);
        CBrush brush(RGB(255, 0, 0));
        CPen pen(PS_SOLID, 0, RGB(0, 0, 255));
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
        EXPECT_TRUE(PaintPolygonSet(&dc, &set));
    }
    // Inside the square and the pentagon: the brush; outside every polygon: untouched.
    EXPECT_EQ(image.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(47, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(5, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(60, 35) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(15, 12) & 0xFFFFFF, 0xFFFFFFu);
    // The pen draws the edges.
    EXPECT_EQ(image.pixel(25, 20) & 0xFFFFFF, 0x0000FFu);

    TitlePolygonSet empty;
    CDC dc(&image);
    // Painting reports FALSE when there is nothing to paint or nothing to paint on.
    EXPECT_FALSE(PaintPolygonSet(&dc, &empty));
    EXPECT_FALSE(PaintPolygonSet(nullptr, &set));
}

} // namespace
