// CToolTipCtrl: the tip shows after the mouse rests on a tool (mouse messages relayed from
// PreTranslateMessage), with texts given, by string id or asked of the window; a click hides
// it; Activate(FALSE) stops it; the shown tip follows UpdateTipText.
#include "CtrlTestSupport.h"

#include "framework/ctrl/CButton.h"
#include "framework/ctrl/CToolTipCtrl.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace ctrltest;
namespace win = velmet::test::win;

namespace {

struct TipFixture {
    CtrlParent parent;
    CButton a, b;
    CToolTipCtrl tip;

    bool make()
    {
        if (!parent.CreateParent())
            return false;
        if (!a.Create(u"甲", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, 1) ||
            !b.Create(u"乙", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 50, 90, 74), &parent, 2) || !tip.Create(&parent))
            return false;
        tip.SetDelayTime(TTDT_INITIAL, 20);
        tip.SetDelayTime(TTDT_RESHOW, 10);
        // The owner relays its controls' mouse messages, as programs do.
        parent.preTranslate = [this](MSG* pMsg) {
            tip.RelayEvent(pMsg);
            return FALSE;
        };
        return true;
    }
    bool shown() { return !tip.GetShownText().IsEmpty(); }
};

} // namespace

TEST(CToolTipCtrl, ShowsAfterTheMouseRestsAndHidesOnAClick)
{
    TipFixture f;
    ASSERT_TRUE(f.make());
    ASSERT_TRUE(f.tip.AddTool(&f.a, u"第一個按鈕"));
    EXPECT_EQ(f.tip.GetToolCount(), 1);
    win::move(&f.a, QPoint(5, 5));
    EXPECT_FALSE(f.shown()) << "not before the delay";
    ASSERT_TRUE(win::runUntil([&] { return f.shown(); }, 3000));
    EXPECT_EQ(f.tip.GetShownText(), CString(u"第一個按鈕"));
    EXPECT_TRUE(f.tip.IsWindowVisible());

    f.tip.UpdateTipText(u"改過的", &f.a);
    EXPECT_EQ(f.tip.GetShownText(), CString(u"改過的"));

    win::press(&f.a, QPoint(5, 5));
    EXPECT_FALSE(f.shown());
    win::release(&f.a, QPoint(5, 5));
    win::move(&f.a, QPoint(6, 6));
    win::runUntil([] { return false; }, 80);
    EXPECT_FALSE(f.shown()) << "not again until the mouse leaves the tool";
}

TEST(CToolTipCtrl, TextAskedOfTheWindowAndActivation)
{
    TipFixture f;
    ASSERT_TRUE(f.make());
    ASSERT_TRUE(f.tip.AddTool(&f.b)); // LPSTR_TEXTCALLBACK
    int asked = 0;
    f.parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == TTN_GETDISPINFO) {
            ++asked;
            auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
            EXPECT_EQ(hdr->idFrom, f.b.m_hWnd.toParam());
            std::u16string text = u"問來的";
            std::copy(text.begin(), text.end(), info->szText);
        }
        return 0;
    };
    f.tip.Activate(FALSE);
    win::move(&f.b, QPoint(5, 5));
    win::runUntil([] { return false; }, 80);
    EXPECT_FALSE(f.shown());
    f.tip.Activate(TRUE);
    win::move(&f.b, QPoint(20, 5));
    ASSERT_TRUE(win::runUntil([&] { return f.shown(); }, 3000));
    EXPECT_EQ(f.tip.GetShownText(), CString(u"問來的"));
    EXPECT_EQ(asked, 1);

    // Another tool right after: shown after the short reshow delay with its own text.
    ASSERT_TRUE(f.tip.AddTool(&f.a, u"甲的說明"));
    win::move(&f.a, QPoint(5, 5));
    EXPECT_FALSE(f.shown());
    ASSERT_TRUE(win::runUntil([&] { return f.shown(); }, 3000));
    EXPECT_EQ(f.tip.GetShownText(), CString(u"甲的說明"));
    f.tip.DelTool(&f.a);
    EXPECT_FALSE(f.shown());
    EXPECT_EQ(f.tip.GetToolCount(), 1);
}
