// CSpinButtonCtrl: steps asked of the parent (UDN_DELTAPOS, which may refuse or change the
// step), then WM_VSCROLL; the buddy edit box gets the number and is read back; alignment on
// the buddy, wrapping, the inverted default range, arrow keys in the buddy.
// CProgressCtrl: positions kept in the range, StepIt starting over.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CEdit.h"
#include "framework/ctrl/CProgressCtrl.h"
#include "framework/ctrl/CSpinButtonCtrl.h"
#include "framework/ctrl/SpinWidget.h"

#include <QProgressBar>
#include <climits>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

constexpr int IDC_EDIT = 30;
constexpr int IDC_SPIN = 31;

// Holds a parent, an edit box and a spin button, and answers UDN_DELTAPOS for the parent. Call
// make() first. The handler keeps a pointer to the fixture, so the fixture must stay where it is
// afterwards. The controls are declared after the parent and are therefore destroyed before it.
struct SpinFixture {
    CtrlParent parent;
    CEdit edit;
    CSpinButtonCtrl spin;
    // Copies of the questions as the spin button asked them, taken before changeDelta is applied.
    std::vector<NMUPDOWN> asked;
    // Returned to the spin button: 0 allows the step, anything else refuses it.
    LRESULT answer = 0;
    // 0 leaves the proposed step as it is, so it cannot be used to ask for a step of zero.
    int changeDelta = 0;

    bool make(DWORD spinStyle)
    {
        if (!parent.CreateParent())
            return false;
        parent.onNotify = [this](NMHDR* hdr) -> LRESULT {
            if (int(hdr->code) != UDN_DELTAPOS)
                return 0;
            auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
            asked.push_back(*nm);
            if (changeDelta)
                nm->iDelta = changeDelta;
            return answer;
        };
        // The edit box has to be created before the spin button, because UDS_AUTOBUDDY looks for
        // the sibling made just before.
        if (!edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 110, 34), &parent, IDC_EDIT))
            return false;
        return spin.Create(WS_VISIBLE | spinStyle, CRect(0, 0, 16, 20), &parent, IDC_SPIN) != FALSE;
    }
    // The widget is asked at the time of the call, so the point is right even after the spin
    // button was resized to fit its buddy.
    QPoint up() const { return spin.GetSpinWidget()->PartRect(SpinWidget::Up).center(); }
    QPoint down() const { return spin.GetSpinWidget()->PartRect(SpinWidget::Down).center(); }
};

} // namespace

TEST(CSpinButtonCtrl, StepWritesTheBuddyAndReportsAfterAsking)
{
    SpinFixture f;
    ASSERT_TRUE(f.make(UDS_SETBUDDYINT | UDS_ALIGNRIGHT));
    f.spin.SetBuddy(&f.edit);
    CRect spinRc, editRc;
    f.spin.GetWindowRect(&spinRc);
    f.edit.GetWindowRect(&editRc);
    f.parent.ScreenToClient(&spinRc);
    f.parent.ScreenToClient(&editRc);
    // The spin keeps its width of 16, so its left edge is 110 - 16 = 94, where the buddy now ends.
    // Its height grows from 20 to the buddy's 24.
    EXPECT_EQ(spinRc, CRect(94, 10, 110, 34)) << "inside the buddy's right edge, at its height";
    EXPECT_EQ(editRc, CRect(10, 10, 94, 34)) << "the buddy makes room";

    f.spin.SetRange32(0, 2000);
    f.spin.SetPos32(999);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"999"));
    // Setting up may already have told the parent something; the order checked below must begin
    // with the click.
    f.parent.notes.clear();

    win::click(&f.spin, f.up());
    ASSERT_EQ(f.asked.size(), 1u);
    // The question carries the position before the step and the step proposed, not the result.
    EXPECT_EQ(f.asked[0].iPos, 999);
    EXPECT_EQ(f.asked[0].iDelta, 1);
    EXPECT_EQ(f.asked[0].hdr.hwndFrom, f.spin.m_hWnd);
    EXPECT_EQ(f.asked[0].hdr.idFrom, UINT_PTR(IDC_SPIN));
    EXPECT_EQ(f.spin.GetPos32(), 1000);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"1,000"));
    // The order the parent sees: the question, then the report, then the end.
    std::vector<UINT> order;
    // The question is stored as 0 and scroll codes are raised by one, because a scroll code can
    // itself be 0. Messages of other kinds, such as those of the edit box, are left out.
    for (const Note& n : f.parent.notes)
        if (n.message == WM_NOTIFY || n.message == WM_VSCROLL)
            order.push_back(n.message == WM_NOTIFY ? 0u : n.code + 1);
    EXPECT_EQ(order, (std::vector<UINT>{0u, SB_THUMBPOSITION + 1, SB_ENDSCROLL + 1}));
    EXPECT_EQ(f.parent.notes.back().pos, 1000);
}

// A refused step changes neither the position nor the text. A changed step replaces the proposed
// one, sign included: a click on the up arrow with -10 takes 1500 to 1490.
TEST(CSpinButtonCtrl, ParentMayRefuseOrChangeTheStep)
{
    SpinFixture f;
    ASSERT_TRUE(f.make(UDS_SETBUDDYINT | UDS_NOTHOUSANDS));
    f.spin.SetBuddy(&f.edit);
    f.spin.SetRange(0, 5000);
    f.spin.SetPos(1500);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"1500"));

    f.answer = 1;
    win::click(&f.spin, f.up());
    // GetPos packs two values into one: the position in the low word and an error flag in the high
    // word.
    EXPECT_EQ(LOWORD(DWORD(f.spin.GetPos())), 1500);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"1500"));
    EXPECT_EQ(f.parent.countCode(WM_VSCROLL, SB_THUMBPOSITION), 1) << "reported even when refused";

    f.answer = 0;
    f.changeDelta = -10;
    win::click(&f.spin, f.up());
    EXPECT_EQ(LOWORD(DWORD(f.spin.GetPos())), 1490);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"1490"));
}

TEST(CSpinButtonCtrl, GetPosReadsTheBuddyAndFlagsText)
{
    SpinFixture f;
    ASSERT_TRUE(f.make(UDS_SETBUDDYINT));
    f.spin.SetBuddy(&f.edit);
    f.spin.SetRange32(0, 9999);
    f.edit.SetWindowText(CString(u"1,234"));
    // Reading also stores what was read. No position was set in this test, so the 1234 expected
    // after the text turns into abc comes from this call.
    DWORD r = DWORD(f.spin.GetPos());
    EXPECT_EQ(LOWORD(r), 1234);
    EXPECT_EQ(HIWORD(r), 0);
    f.edit.SetWindowText(CString(u"abc"));
    r = DWORD(f.spin.GetPos());
    EXPECT_EQ(LOWORD(r), 1234) << "the position stays";
    EXPECT_NE(HIWORD(r), 0) << "and the error is flagged";
    BOOL err = FALSE;
    EXPECT_EQ(f.spin.GetPos32(&err), 1234);
    EXPECT_TRUE(err);
}

// expectDelta is the step the parent is asked about, expectPos the position after range and
// wrapping have been applied.
struct SpinStepCase {
    const char* name;
    DWORD style;
    int lower, upper, start;
    bool up;
    int expectDelta, expectPos;
};

class CSpinButtonCtrlStep : public ::testing::TestWithParam<SpinStepCase> {};

TEST_P(CSpinButtonCtrlStep, DirectionRangeAndWrap)
{
    const SpinStepCase& c = GetParam();
    SpinFixture f;
    ASSERT_TRUE(f.make(c.style));
    // 100..0 is the range a new spin button has, so for those cases it is left unset and the
    // control's own default is tested.
    if (c.lower != 100 || c.upper != 0)
        f.spin.SetRange32(c.lower, c.upper);
    f.spin.SetPos32(c.start);
    win::click(&f.spin, c.up ? f.up() : f.down());
    ASSERT_EQ(f.asked.size(), 1u);
    EXPECT_EQ(f.asked[0].iDelta, c.expectDelta);
    EXPECT_EQ(f.spin.GetPos32(), c.expectPos);
}

// Up moves towards the upper bound, which is 0 in the default range, so the step is -1 and 50
// becomes 49. HeldAtTheTop: a step of 1 is still asked for, but 11 is held at 10. With UDS_WRAP
// the same step leads to 0, and -1 from 0 leads to 10.
INSTANTIATE_TEST_SUITE_P(
    CSpinButtonCtrl, CSpinButtonCtrlStep,
    ::testing::Values(SpinStepCase{"DefaultRangeUpLowers", 0, 100, 0, 50, true, -1, 49},
                      SpinStepCase{"DownRaisesInDefaultRange", 0, 100, 0, 50, false, 1, 51},
                      SpinStepCase{"HeldAtTheTop", 0, 0, 10, 10, true, 1, 10},
                      SpinStepCase{"WrapsToTheBottom", UDS_WRAP, 0, 10, 10, true, 1, 0},
                      SpinStepCase{"WrapsToTheTop", UDS_WRAP, 0, 10, 0, false, -1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// SetBuddy is not called; the spin button finds the edit box itself. The keys go to the edit box,
// yet they move the spin button, which writes the number back: 5, 6, 5, 4.
TEST(CSpinButtonCtrl, AutoBuddyAndArrowKeysInTheBuddy)
{
    SpinFixture f;
    ASSERT_TRUE(f.make(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS));
    EXPECT_EQ(f.spin.GetBuddy(), &f.edit) << "the sibling created just before";
    f.spin.SetRange32(0, 20);
    f.spin.SetPos32(5);
    f.edit.SetFocus();
    win::pressKey(&f.edit, VK_UP);
    EXPECT_EQ(f.spin.GetPos32(), 6);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"6"));
    win::pressKey(&f.edit, VK_DOWN);
    win::pressKey(&f.edit, VK_DOWN);
    EXPECT_EQ(f.edit.GetWindowText(), CString(u"4"));
}

struct ProgressCase {
    const char* name;
    int lower, upper, step, start;
    int afterStep;
};

class CProgressCtrlStep : public ::testing::TestWithParam<ProgressCase> {};

// A step past an end carries on from the other end with what is left over, unlike SetPos and
// OffsetPos, which stop at the end.
TEST_P(CProgressCtrlStep, StepItStartsOverPastTheEnd)
{
    const ProgressCase& c = GetParam();
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CProgressCtrl p;
    ASSERT_TRUE(p.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 3));
    p.SetRange32(c.lower, c.upper);
    p.SetStep(c.step);
    p.SetPos(c.start);
    EXPECT_EQ(p.StepIt(), c.start) << "returns the previous position";
    EXPECT_EQ(p.GetPos(), c.afterStep);
}

// Leaving the range shifts the position by upper - lower. 95 + 10 = 105 becomes 5, 5 - 10 = -5
// becomes 95, and in 50..60, 58 + 4 = 62 becomes 52. Landing exactly on the end, 90 + 10 = 100,
// does not start over.
INSTANTIATE_TEST_SUITE_P(CProgressCtrl, CProgressCtrlStep,
                         ::testing::Values(ProgressCase{"Inside", 0, 100, 10, 20, 30},
                                           ProgressCase{"ToTheEnd", 0, 100, 10, 90, 100},
                                           ProgressCase{"PastTheEnd", 0, 100, 10, 95, 5},
                                           ProgressCase{"BackPastTheStart", 0, 100, -10, 5, 95},
                                           ProgressCase{"OffsetRange", 50, 60, 4, 58, 52}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CProgressCtrl, PositionsAreKeptInTheRange)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CProgressCtrl p;
    ASSERT_TRUE(p.Create(WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 210, 30), &parent, 3));
    int lo = -1, hi = -1;
    p.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(p.SetPos(150), 0);
    EXPECT_EQ(p.GetPos(), 100);
    // Returns the position before the move, 100; the sum of -200 is then held at 0.
    EXPECT_EQ(p.OffsetPos(-300), 100);
    EXPECT_EQ(p.GetPos(), 0);
    // A new range also applies to the position already held, so 0 becomes 10 without a call to
    // SetPos.
    p.SetRange(10, 20);
    EXPECT_EQ(p.GetPos(), 10);
    // The returned 10 is the step a new bar starts with, not the position, which happens to be 10
    // as well.
    EXPECT_EQ(p.SetStep(3), 10);
    p.SetRange32(0, 0);
    EXPECT_EQ(p.GetPos(), 0);
    // QProgressBar shows a busy indicator when its minimum and maximum are both 0, so an empty
    // range has to reach it as something else.
    EXPECT_FALSE(p.GetQProgressBar()->minimum() == 0 && p.GetQProgressBar()->maximum() == 0)
        << "an empty range is an empty bar, not a busy one";
}

TEST(CProgressCtrl, OffsetsNearTheEndsOfIntStayInTheRange)
{
    CtrlParent parent;
    ASSERT_TRUE(parent.CreateParent());
    CProgressCtrl p;
    ASSERT_TRUE(p.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 3));
    p.SetRange32(INT_MIN, INT_MAX);
    p.SetPos(INT_MAX - 1);
    // The sum is close to twice INT_MAX and does not fit an int, so it must be formed in a wider
    // type before it is held at the end of the range.
    p.OffsetPos(INT_MAX);
    EXPECT_EQ(p.GetPos(), INT_MAX);
    p.SetStep(INT_MAX);
    p.StepIt();
    EXPECT_GE(p.GetPos(), INT_MIN);
    p.SetPos(INT_MIN);
    // The same at the lower end: INT_MIN + INT_MIN is -2^32, which cut down to 32 bits would turn
    // into 0 instead of INT_MIN.
    p.OffsetPos(INT_MIN);
    EXPECT_EQ(p.GetPos(), INT_MIN);
}
