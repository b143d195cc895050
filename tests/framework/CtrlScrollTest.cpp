// CScrollBar and CSliderCtrl: what the user does reaches the parent as WM_HSCROLL /
// WM_VSCROLL with the right codes and positions; a scroll bar's position is the program's
// (clamped by the page), a track bar moves itself.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CScrollBar.h"
#include "framework/ctrl/CSliderCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/ListCtrlConst.h"

#include <QScrollBar>
#include <climits>
#include <QSlider>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

// Remembers the scroll bar the parent's OnVScroll was given.
class ScrollParent : public CtrlParent {
public:
    // Stays null until the first vertical scroll message arrives.
    CScrollBar* lastBar = nullptr;
    // Filled only while the thumb is dragged, so the messages that end the drag leave the last
    // tracked values in place.
    SCROLLINFO infoDuringTrack;

protected:
    // The scroll info has to be read inside the call: after the drag the bar is back at its old
    // position and the tracked one could no longer be compared with it.
    void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) override
    {
        lastBar = pScrollBar;
        if (nSBCode == SB_THUMBTRACK && pScrollBar)
            pScrollBar->GetScrollInfo(&infoDuringTrack, SIF_ALL);
    }
};

QPoint centre(const QRect& r) { return r.center(); }

} // namespace

// The first four numbers go into the bar. pageGot and posGot are what must come back after the
// page and then the position have been limited.
struct ScrollInfoCase {
    const char* name;
    int nMin, nMax;
    UINT nPage;
    int nPos;
    UINT pageGot;
    int posGot;
};

class CScrollBarInfo : public ::testing::TestWithParam<ScrollInfoCase> {};

// The page may not exceed the number of positions, nMax - nMin + 1, and the position may not
// exceed nMax - (page - 1). The page has to be limited first, because the limit of the position
// depends on it.
TEST_P(CScrollBarInfo, PageAndPositionAreKeptInTheRange)
{
    const ScrollInfoCase& c = GetParam();
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(10, 10, 26, 210), &parent, 5));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = c.nMin;
    si.nMax = c.nMax;
    si.nPage = c.nPage;
    si.nPos = c.nPos;
    bar.SetScrollInfo(&si);
    SCROLLINFO got;
    ASSERT_TRUE(bar.GetScrollInfo(&got));
    EXPECT_EQ(got.nPage, c.pageGot);
    EXPECT_EQ(got.nPos, c.posGot);
    EXPECT_EQ(bar.GetScrollPos(), c.posGot);
    // With 0..100 and a page of 10 the limit is 100 - 9 = 91. The max keeps a page of 0 from
    // giving nMax + 1.
    EXPECT_EQ(bar.GetScrollLimit(), c.nMax - std::max<int>(int(c.pageGot) - 1, 0));
    EXPECT_TRUE(parent.notes.empty()) << "setting tells nobody";
}

// PositionHeldByPage: 95 is over the limit 91 and becomes 91. PageHeldByRange: 0..9 has ten
// positions, so page 50 becomes 10, the limit is 9 - 9 = 0 and position 3 becomes 0. NoPage: the
// limit is nMax itself, so 9 becomes 5.
INSTANTIATE_TEST_SUITE_P(CScrollBar, CScrollBarInfo,
                         ::testing::Values(ScrollInfoCase{"InRange", 0, 100, 10, 40, 10, 40},
                                           ScrollInfoCase{"PositionHeldByPage", 0, 100, 10, 95, 10, 91},
                                           ScrollInfoCase{"PageHeldByRange", 0, 9, 50, 3, 10, 0},
                                           ScrollInfoCase{"NoPage", -5, 5, 0, 9, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click gives a code followed by SB_ENDSCROLL and moves nothing by itself. The position is
// checked twice, in the bar and in the Qt widget below it, because the two must not drift apart.
TEST(CScrollBar, ArrowAndGrooveClicksReportCodesAndLeaveThePositionToTheProgram)
{
    ScrollParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(10, 10, 26, 210), &parent, 5));
    bar.SetScrollRange(0, 100);
    QScrollBar* sb = bar.GetQScrollBar();
    ASSERT_NE(sb, nullptr);

    // The point to click is taken from the style's own sub-control, so the test does not depend on
    // how large the arrows are drawn.
    win::click(&bar, centre(sliderPart(sb, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddLine)));
    EXPECT_EQ(parent.codes(WM_VSCROLL), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(parent.lastBar, &bar) << "OnVScroll gets the scroll bar";
    EXPECT_EQ(parent.notes[0].from, bar.m_hWnd);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    EXPECT_EQ(sb->value(), 0) << "the thumb waits for the program";

    parent.notes.clear();
    win::click(&bar, centre(sliderPart(sb, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddPage)));
    EXPECT_EQ(parent.codes(WM_VSCROLL), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));

    // A parent that follows the codes moves it.
    parent.notes.clear();
    // This runs during the click. Only SB_LINEDOWN is acted on, so the SB_ENDSCROLL of the same
    // click does not move the bar a second time: 0 becomes 1.
    parent.onScroll = [&](UINT, UINT code, int) {
        if (code == SB_LINEDOWN)
            bar.SetScrollPos(bar.GetScrollPos() + 1);
    };
    win::click(&bar, centre(sliderPart(sb, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddLine)));
    EXPECT_EQ(bar.GetScrollPos(), 1);
    EXPECT_EQ(sb->value(), 1);
}

// The drag sends at least one SB_THUMBTRACK, then SB_THUMBPOSITION and SB_ENDSCROLL. The number of
// tracking messages is left open, so the last two are counted from the end.
TEST(CScrollBar, DraggingTheThumbTracksThenReportsThePosition)
{
    ScrollParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(10, 10, 26, 210), &parent, 5));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 99;
    si.nPage = 10;
    // A page of 10 in a range ending at 99 leaves 90 as the highest position.
    bar.SetScrollInfo(&si);
    QScrollBar* sb = bar.GetQScrollBar();
    const QPoint start = centre(sliderPart(sb, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarSlider));
    win::press(&bar, start);
    win::move(&bar, start + QPoint(0, 60), Qt::LeftButton);
    win::release(&bar, start + QPoint(0, 60));

    const std::vector<UINT> codes = parent.codes(WM_VSCROLL);
    // Must stop the test when it fails, since size() - 2 is unsigned and would wrap round on a
    // shorter list.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    // The first message already carries a position above 0, so the press alone must not have
    // reported anything.
    const int tracked = parent.notes[0].pos;
    EXPECT_GT(tracked, 0);
    // An index into codes is used on notes. That works only while the parent has received nothing
    // but WM_VSCROLL.
    EXPECT_EQ(parent.notes[codes.size() - 2].pos, tracked);
    EXPECT_EQ(parent.infoDuringTrack.nTrackPos, tracked);
    // During the drag nTrackPos runs ahead while nPos keeps the position the program set last.
    EXPECT_EQ(parent.infoDuringTrack.nPos, 0);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    EXPECT_EQ(sb->value(), 0) << "the thumb goes back when the program does not move it";
}

// A key press gives the code and its release gives SB_ENDSCROLL, so three keys give six messages.
// The bar stands at 0 throughout, and VK_LEFT is still reported though there is nowhere further
// left to go.
TEST(CScrollBar, KeysReportCodesAndEndScrollOnRelease)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(10, 10, 210, 26), &parent, 5));
    bar.SetScrollRange(0, 50);
    bar.SetFocus();
    win::pressKey(&bar, VK_NEXT);
    win::pressKey(&bar, VK_LEFT);
    win::pressKey(&bar, VK_END);
    EXPECT_EQ(parent.codes(WM_HSCROLL),
              (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
}

TEST(CSliderCtrl, RangePageAndPosition)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CSliderCtrl s;
    ASSERT_TRUE(s.Create(WS_VISIBLE | TBS_HORZ | TBS_AUTOTICKS, CRect(10, 10, 210, 40), &parent, 8));
    EXPECT_EQ(s.GetRangeMin(), 0);
    EXPECT_EQ(s.GetRangeMax(), 100);
    EXPECT_EQ(s.GetPageSize(), 20);
    EXPECT_EQ(s.GetLineSize(), 1);
    // Until a page size is set, it is a fifth of the range and follows it: 100 / 5 = 20 before
    // this call and (60 - 10) / 5 = 10 after it.
    s.SetRange(10, 60);
    EXPECT_EQ(s.GetPageSize(), 10);
    s.SetPos(200);
    EXPECT_EQ(s.GetPos(), 60);
    s.SetTicFreq(5);
    EXPECT_EQ(s.GetQSlider()->tickInterval(), 5);
    // The setter returns the previous page size, here the 10 worked out from the range.
    EXPECT_EQ(s.SetPageSize(7), 10);
    EXPECT_EQ(s.GetPageSize(), 7);
    EXPECT_TRUE(parent.notes.empty());
}

struct SliderKeyCase {
    const char* name;
    UINT vk;
    UINT code;
    int pos; // from 50 in 0..100
};

class CSliderCtrlKeys : public ::testing::TestWithParam<SliderKeyCase> {};

// Keys work alike in both orientations; only the message differs. Up and PageUp lower the position
// while PageDown raises it, the reverse of what a plain QSlider does.
TEST_P(CSliderCtrlKeys, KeysMoveThenReportAndEndTrack)
{
    const SliderKeyCase& c = GetParam();
    for (const DWORD orient : {DWORD(TBS_HORZ), DWORD(TBS_VERT)}) {
        CtrlParent parent;
        ASSERT_TRUE(parent.CreateParent());
        CSliderCtrl s;
        ASSERT_TRUE(s.Create(WS_VISIBLE | orient, CRect(10, 10, 210, 210), &parent, 8));
        s.SetPos(50);
        s.SetFocus();
        // -1 lies outside 0..100, so a code that never arrives cannot pass for a position.
        int posSeen = -1;
        parent.onScroll = [&](UINT, UINT code, int) {
            if (code == c.code)
                posSeen = s.GetPos();
        };
        win::pressKey(&s, c.vk);
        const UINT msg = orient == TBS_VERT ? WM_VSCROLL : WM_HSCROLL;
        EXPECT_EQ(parent.codes(msg), (std::vector<UINT>{c.code, TB_ENDTRACK})) << orient;
        EXPECT_EQ(posSeen, c.pos) << "the bar has moved when the parent hears of it";
        EXPECT_EQ(s.GetPos(), c.pos);
    }
}

// Lines move by 1 and pages by 20, a fifth of the default range 0..100, so PageDown goes from 50
// to 70 and PageUp to 30. Home and End go to the ends of the range.
INSTANTIATE_TEST_SUITE_P(CSliderCtrl, CSliderCtrlKeys,
                         ::testing::Values(SliderKeyCase{"Right", VK_RIGHT, TB_LINEDOWN, 51},
                                           SliderKeyCase{"Up", VK_UP, TB_LINEUP, 49},
                                           SliderKeyCase{"PageDown", VK_NEXT, TB_PAGEDOWN, 70},
                                           SliderKeyCase{"PageUp", VK_PRIOR, TB_PAGEUP, 30},
                                           SliderKeyCase{"Home", VK_HOME, TB_TOP, 0},
                                           SliderKeyCase{"End", VK_END, TB_BOTTOM, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the scroll bar, the track bar keeps the dragged position without any help from the
// parent, and the position it reports last is the one it then holds.
TEST(CSliderCtrl, DraggingTheThumbTracksThenReportsThePosition)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CSliderCtrl s;
    ASSERT_TRUE(s.Create(WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &parent, 8));
    QSlider* qs = s.GetQSlider();
    const QPoint start = centre(sliderPart(qs, QStyle::CC_Slider, QStyle::SC_SliderHandle));
    win::press(&s, start);
    win::move(&s, start + QPoint(80, 0), Qt::LeftButton);
    win::release(&s, start + QPoint(80, 0));
    const std::vector<UINT> codes = parent.codes(WM_HSCROLL);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], TB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], TB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), TB_ENDTRACK);
    EXPECT_GT(s.GetPos(), 0);
    EXPECT_EQ(parent.notes[codes.size() - 2].pos, s.GetPos());
}

TEST(CSliderCtrl, WholeIntRangeKeepsPageAndPosition)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CSliderCtrl s;
    ASSERT_TRUE(s.Create(WS_VISIBLE, CRect(10, 10, 210, 40), &parent, 8));
    s.SetRange(INT_MIN, INT_MAX);
    // INT_MAX - INT_MIN is 4294967295, too large for an int, so the subtraction is done in 64
    // bits. A fifth of it, 858993459, fits again.
    EXPECT_EQ(s.GetPageSize(), int((qint64(INT_MAX) - INT_MIN) / 5));
    s.SetPos(INT_MAX);
    EXPECT_EQ(s.GetPos(), INT_MAX);
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 50, 210, 66), &parent, 9));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = INT_MIN;
    si.nMax = INT_MAX;
    // The range has 2^32 positions and this page covers all but one, so the thumb can stand only
    // at INT_MIN or INT_MIN + 1. The requested INT_MAX is held at the second.
    si.nPage = 0xFFFFFFFFu;
    si.nPos = INT_MAX;
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), INT_MIN + 1) << "the largest page leaves two positions";
}

// A bar that draws itself tells each custom-draw stage; the answer decides which parts it
// draws; letting the mouse go after a press sends NM_RELEASEDCAPTURE.
TEST(CSliderCtrl, ASelfDrawnBarTellsItsCustomDrawStages)
{
    struct Stage {
        DWORD stage;
        DWORD_PTR item;
    };
    std::vector<Stage> stages;
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    // The handler both records the stages and steers the drawing through its answers. Other
    // notifications, such as the release of the mouse, get 0.
    parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != UINT(NM_CUSTOMDRAW))
            return 0;
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
        stages.push_back({cd->dwDrawStage, cd->dwItemSpec});
        // This answer is what asks for the item stages; without it the bar would report only the
        // stage before painting.
        if (cd->dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        // The thumb is filled here, and CDRF_SKIPDEFAULT keeps the bar from drawing its own over
        // it.
        if (cd->dwItemSpec == TBCD_THUMB) {
            CDC::FromHandle(cd->hdc)->FillSolidRect(&cd->rc, RGB(255, 0, 0));
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    };
    CSliderCtrl s;
    s.SetPaintMode(CWnd::PaintMode::Surface);
    ASSERT_TRUE(s.Create(WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &parent, 8));
    s.SetPos(50);
    s.UpdateWindow();
    // One stage before painting and three items make four, so the bar must have been painted
    // exactly once, with no earlier paint from Create or SetPos.
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[0].stage, CDDS_PREPAINT);
    EXPECT_EQ(stages[1].item, TBCD_TICS);
    EXPECT_EQ(stages[2].item, TBCD_CHANNEL);
    EXPECT_EQ(stages[3].item, TBCD_THUMB);
    for (size_t i = 1; i < stages.size(); ++i)
        EXPECT_EQ(stages[i].stage, CDDS_ITEMPREPAINT);
    CRect thumb, channel;
    s.GetThumbRect(&thumb);
    s.GetChannelRect(&channel);
    EXPECT_FALSE(thumb.IsRectEmpty());
    EXPECT_GT(channel.Width(), thumb.Width());
    // A red centre shows that GetThumbRect gives the same place as the rectangle handed to the
    // custom-draw handler.
    EXPECT_EQ(QColor(s.GetSurfaceImage()->pixel(thumb.CenterPoint().x, thumb.CenterPoint().y)), QColor(255, 0, 0));
    // The thumb matches the one the mouse moves: a drag from it tracks.
    const QPoint start(thumb.CenterPoint().x, thumb.CenterPoint().y);
    win::press(&s, start);
    win::move(&s, start + QPoint(40, 0), Qt::LeftButton);
    win::release(&s, start + QPoint(40, 0));
    EXPECT_GT(s.GetPos(), 50);
    EXPECT_EQ(parent.countCode(WM_NOTIFY, UINT(NM_RELEASEDCAPTURE)), 1);
    // Once it shows the release, nothing changes and nothing is drawn again.
    win::settle();
    // Drops the stages drawn during the drag and the release, so that only needless repaints would
    // be counted from here on.
    stages.clear();
    win::settle();
    win::settle();
    EXPECT_TRUE(stages.empty());
    // The grab comes after the check, so any drawing it causes is not counted.
    win::grabPng(&parent, QStringLiteral("framework"), QStringLiteral("slider-self-drawn"));
}
