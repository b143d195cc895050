// Message maps: the most derived class's entry wins for commands, ranges and messages;
// update handlers, ContinueRouting and the handler lookup; menu commands dropped when their
// item is disabled; control notifications, WM_NOTIFY and their reflection to the control;
// user and registered messages; map entries before the fixed handlers.
#include "WndTestSupport.h"

#include "framework/dc/CBrush.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"

#include <gtest/gtest.h>

#include <string>

using namespace wndtest;

namespace {

// Windows leaves WM_USER up to 0x7FFF to window classes for private messages, so this id cannot
// meet a system message such as WM_SIZE, which the derived map also handles.
constexpr UINT WM_TEST_USER = WM_USER + 7;
// The id is known at run time, not at compile time, so it cannot be constexpr, and the derived map
// lists it with ON_REGISTERED_MESSAGE instead of ON_MESSAGE.
const UINT g_scanFinish = RegisterWindowMessage(QStringLiteral("SCAN_FINISH"));

// Base half of the overlap under test. Ids 100 and 205 and WM_TEST_USER are also covered by the
// derived map, while 300 is left to this class alone. The command and message handlers append a
// token to trace, which shows both which one ran and in what order.
class BaseTarget : public LogWnd {
public:
    std::string trace;
    // Read by OnUpdate100 each time it runs, so a test can flip it between two messages to the
    // same window.
    BOOL enable100 = TRUE;

protected:
    void OnBase100() { trace += "base100;"; }
    void OnBase205() { trace += "base205;"; }
    void OnBase300() { trace += "base300;"; }
    void OnUpdate100(CCmdUI* pCmdUI) { pCmdUI->Enable(enable100); }
    // Adds where the derived version multiplies, so the result alone tells which ran: 6 and 7 give
    // 13 here and 42 there.
    LRESULT OnUser(WPARAM w, LPARAM l) { trace += "baseUser;"; return LRESULT(w + l); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, LogWnd)
    ON_COMMAND(100, &BaseTarget::OnBase100)
    ON_COMMAND(205, &BaseTarget::OnBase205)
    ON_COMMAND(300, &BaseTarget::OnBase300)
    ON_UPDATE_COMMAND_UI(100, &BaseTarget::OnUpdate100)
    ON_MESSAGE(WM_TEST_USER, &BaseTarget::OnUser)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    UINT lastRangeId = 0;
    // Counted apart from trace, because UserAndRegisteredMessages compares the whole trace after
    // creating a window, and a token for each WM_SIZE would spoil that comparison.
    int sizes = 0;
    bool continueRouting = false;

protected:
    void OnDerived100() { trace += "derived100;"; }
    void OnRange(UINT nID)
    {
        lastRangeId = nID;
        trace += "range;";
    }
    void OnUpdateRange(CCmdUI* pCmdUI)
    {
        // The check is set before routing is continued, so the request counts as unhandled
        // although this handler has already changed the item.
        pCmdUI->SetCheck(1);
        if (continueRouting)
            pCmdUI->ContinueRouting();
    }
    LRESULT OnUser(WPARAM w, LPARAM l) { trace += "derivedUser;"; return LRESULT(w * l); }
    LRESULT OnScanFinish(WPARAM w, LPARAM) { trace += "scan;"; return LRESULT(w + 1); }
    LRESULT OnSizeMessage(WPARAM, LPARAM) { ++sizes; return 0; }
    // Leaves a token that must not appear: the map entry for WM_SIZE answers 0 without passing the
    // message on, so this override should stay silent.
    void OnSize(UINT, int, int) override { trace += "OnSize;"; }
    DECLARE_MESSAGE_MAP()
};

// Overlaps the base map in two ways: 100 is a single entry over a single entry, and 200 to 210 is
// a range over the base's single 205.
BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(100, &DerivedTarget::OnDerived100)
    ON_COMMAND_RANGE(200, 210, &DerivedTarget::OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(200, 210, &DerivedTarget::OnUpdateRange)
    ON_MESSAGE(WM_TEST_USER, &DerivedTarget::OnUser)
    ON_REGISTERED_MESSAGE(g_scanFinish, &DerivedTarget::OnScanFinish)
    ON_MESSAGE(WM_SIZE, &DerivedTarget::OnSizeMessage)
END_MESSAGE_MAP()

// A recording CCmdUI.
class RecordingCmdUI : public CCmdUI {
public:
    // -1 stands for "never called", which differs from 0 (disabled) and 1 (enabled).
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL bOn = TRUE) override
    {
        enabled = bOn ? 1 : 0;
        // This override replaces the base Enable, so it must set the flag itself. In MFC, DoUpdate
        // reads it to see whether a handler has already decided the state; without it the
        // automatic enabling could overrule the handler.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
};

struct RouteCase {
    const char* name;
    UINT id;
    // The whole expected trace, so a case also fails if the base handler runs after the derived
    // one.
    std::string trace;
};

class CommandRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(CommandRouting, MostDerivedEntryWins)
{
    const RouteCase& c = GetParam();
    DerivedTarget t;
    // OnCmdMsg is called directly and no window is created: command routing works on the object,
    // not on a handle.
    EXPECT_TRUE(t.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(t.trace, c.trace);
}

// For 205 the derived range beats the base's exact entry: the depth of the class decides, not how
// narrow the entry is. 200 and 210 show that both ends belong to the range.
INSTANTIATE_TEST_SUITE_P(MessageMap, CommandRouting,
                         ::testing::Values(RouteCase{"DerivedSingleOverBase", 100, "derived100;"},
                                           RouteCase{"DerivedRangeOverBaseSingle", 205, "range;"},
                                           RouteCase{"RangeFirstId", 200, "range;"},
                                           RouteCase{"RangeLastId", 210, "range;"},
                                           RouteCase{"BaseOnly", 300, "base300;"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 199 and 211 are the nearest ids outside the range 200 to 210, and neither map lists them.
TEST(MessageMap, UnknownCommandIsNotHandled)
{
    DerivedTarget t;
    EXPECT_FALSE(t.OnCmdMsg(211, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(t.OnCmdMsg(199, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(t.trace.empty());
}

TEST(MessageMap, RangeHandlerGetsTheId)
{
    DerivedTarget t;
    t.OnCmdMsg(207, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(t.lastRangeId, 207u);
}

// Passing a handler-info structure turns the call into a question: target and entry are filled in
// and nothing runs. Id 300 comes from the base map, yet the target is the derived object itself.
TEST(MessageMap, HandlerLookupReportsWithoutCalling)
{
    DerivedTarget t;
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(t.OnCmdMsg(300, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &t);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_EQ(info.pEntry->nID, 300u);
    EXPECT_TRUE(t.trace.empty());
}

// Id 100 is updated through DoUpdate, which reaches OnUpdate100 and records 0 because enable100 is
// FALSE. Id 204 goes through OnCmdMsg directly, since there the return value is what matters.
TEST(MessageMap, UpdateHandlersAndContinueRouting)
{
    DerivedTarget t;
    RecordingCmdUI ui;
    ui.m_nID = 100;
    t.enable100 = FALSE;
    EXPECT_TRUE(ui.DoUpdate(&t, FALSE));
    EXPECT_EQ(ui.enabled, 0);

    ui.m_nID = 204;
    EXPECT_TRUE(t.OnCmdMsg(204, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.checked, 1);
    t.continueRouting = true;
    EXPECT_FALSE(t.OnCmdMsg(204, CN_UPDATE_COMMAND_UI, &ui, nullptr))
        << "ContinueRouting leaves the request to the next target";
}

// Three outcomes for the second argument. With TRUE, 300 is enabled because a command handler
// exists, and 999 is disabled because none does. With FALSE, 999 is left alone and stays at -1.
// Each case takes a fresh object so that no earlier result carries over.
TEST(MessageMap, DoUpdateDisablesCommandsWithoutHandler)
{
    DerivedTarget t;
    RecordingCmdUI withHandler;
    withHandler.m_nID = 300; // a command handler, no update handler
    withHandler.DoUpdate(&t, TRUE);
    EXPECT_EQ(withHandler.enabled, 1);
    RecordingCmdUI without;
    without.m_nID = 999;
    without.DoUpdate(&t, TRUE);
    EXPECT_EQ(without.enabled, 0);
    RecordingCmdUI untouched;
    untouched.m_nID = 999;
    untouched.DoUpdate(&t, FALSE);
    EXPECT_EQ(untouched.enabled, -1);
}

TEST(MessageMap, MenuCommandOfADisabledItemIsDropped)
{
    DerivedTarget t;
    ASSERT_TRUE(t.CreateTop(CRect(0, 0, 50, 50)));
    t.enable100 = FALSE;
    // A zero high word and a zero lParam mark a menu item, not a control. The update handler is
    // consulted first; the answer 1 says the command was consumed even though OnDerived100 did not
    // run.
    EXPECT_EQ(t.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0), 1) << "taken, and ignored";
    EXPECT_TRUE(t.trace.empty());
    t.enable100 = TRUE;
    t.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    EXPECT_EQ(t.trace, "derived100;");
}

TEST(MessageMap, UserAndRegisteredMessages)
{
    DerivedTarget t;
    ASSERT_TRUE(t.CreateTop(CRect(0, 0, 50, 50)));
    EXPECT_EQ(t.SendMessage(WM_TEST_USER, 6, 7), 42) << "the derived entry";
    EXPECT_GE(g_scanFinish, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("scan_finish")), g_scanFinish) << "names ignore case";
    EXPECT_NE(RegisterWindowMessage(QStringLiteral("SCAN_ERROR")), g_scanFinish);
    EXPECT_EQ(t.SendMessage(g_scanFinish, 9, 0), 10);
    EXPECT_EQ(t.trace, "derivedUser;scan;");
}

TEST(MessageMap, EntryComesBeforeTheFixedHandler)
{
    DerivedTarget t;
    ASSERT_TRUE(t.CreateTop(CRect(0, 0, 50, 50)));
    t.trace.clear();
    // Creating the window may already have sent WM_SIZE, so growth is measured from here. Going
    // from 50x50 to 80x60 changes the size and forces a new one.
    const int before = t.sizes;
    t.MoveWindow(0, 0, 80, 60);
    EXPECT_GT(t.sizes, before);
    EXPECT_EQ(t.trace.find("OnSize;"), std::string::npos);
}

// ---- control notifications and reflection ------------------------------------------------------

class Control : public LogWnd {
public:
    std::string trace;
    // Decides what OnReflectedClick answers: TRUE ends the routing at the control, FALSE lets the
    // parent have the click.
    bool takeClicks = false;
    // A borrowed handle: the test that sets it keeps the CBrush alive.
    HBRUSH brush = nullptr;
    int drawn = 0;

    // The reflection entries for drawing and colours name no function; they bind to DrawItem and
    // CtlColor by name, so renaming either breaks the map.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS)
    {
        ++drawn;
        trace += "draw" + std::to_string(lpDIS->itemID) + ";";
    }
    HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        trace += "color" + std::to_string(nCtlColor) + ";";
        return brush;
    }

protected:
    BOOL OnReflectedClick()
    {
        trace += "reflected;";
        return takeClicks ? TRUE : FALSE;
    }
    void OnReflectedNotify(NMHDR*, LRESULT* pResult)
    {
        trace += "reflectedNotify;";
        *pResult = 77;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Control, LogWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &Control::OnReflectedClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, &Control::OnReflectedNotify)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class Owner : public LogWnd {
public:
    std::string trace;
    // 0 lies outside the range 20 to 29, so it means that no range notification has arrived.
    UINT notifyId = 0;

protected:
    void OnClicked() { trace += "clicked;"; }
    void OnEditChange() { trace += "change;"; }
    // The value stored in pResult becomes the result of SendMessage, here 5.
    void OnClickNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        trace += "notify" + std::to_string(pNMHDR->idFrom) + ";";
        *pResult = 5;
    }
    void OnRangeNotify(UINT nID, NMHDR*, LRESULT*) { notifyId = nID; }
    // Competes with the button's own NM_RCLICK reflection for the same id, and must lose.
    void OnRClickNotify(NMHDR*, LRESULT*) { trace += "ownerRClick;"; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, LogWnd)
    ON_BN_CLICKED(11, &Owner::OnClicked)
    ON_EN_CHANGE(12, &Owner::OnEditChange)
    ON_NOTIFY(NM_CLICK, 11, &Owner::OnClickNotify)
    ON_NOTIFY_RANGE(NM_DBLCLK, 20, 29, &Owner::OnRangeNotify)
    ON_NOTIFY(NM_RCLICK, 11, &Owner::OnRClickNotify)
END_MESSAGE_MAP()

struct Family {
    // Declared first and so destroyed last: the two controls go before the window that is their
    // parent.
    Owner owner;
    Control button; // id 11
    Control edit;   // id 12
    Family()
    {
        owner.CreateTop(CRect(0, 0, 200, 200));
        button.CreateChild(&owner, 11, CRect(0, 0, 50, 20));
        edit.CreateChild(&owner, 12, CRect(0, 30, 50, 50));
    }
};

// The owner receives WM_COMMAND and offers it to the control named in lParam first. With FALSE
// both traces grow; with TRUE the owner's stays empty. The edit has no reflection entry for
// EN_CHANGE, so that one goes straight to the owner.
TEST(MessageMap, ControlNotificationReachesTheParentUnlessTheControlTakesIt)
{
    Family f;
    f.owner.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), LPARAM(f.button.m_hWnd.toParam()));
    EXPECT_EQ(f.button.trace, "reflected;");
    EXPECT_EQ(f.owner.trace, "clicked;") << "an _EX reflection that answers FALSE lets the parent have it";

    f.button.takeClicks = true;
    f.owner.trace.clear();
    f.owner.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), LPARAM(f.button.m_hWnd.toParam()));
    EXPECT_TRUE(f.owner.trace.empty()) << "the control took its own notification";

    f.owner.SendMessage(WM_COMMAND, MAKEWPARAM(12, EN_CHANGE), LPARAM(f.edit.m_hWnd.toParam()));
    EXPECT_EQ(f.owner.trace, "change;");
}

TEST(MessageMap, NotifyByCodeAndIdAndRange)
{
    Family f;
    NMHDR hdr;
    hdr.hwndFrom = f.button.m_hWnd;
    hdr.idFrom = 11;
    hdr.code = UINT(NM_CLICK);
    EXPECT_EQ(f.owner.SendMessage(WM_NOTIFY, 11, LPARAM(&hdr)), 5);
    EXPECT_EQ(f.owner.trace, "notify11;");

    hdr.hwndFrom = HWND(); // a sender that is no window of ours: idFrom names it
    hdr.idFrom = 23;
    hdr.code = UINT(NM_DBLCLK);
    f.owner.SendMessage(WM_NOTIFY, 23, LPARAM(&hdr));
    EXPECT_EQ(f.owner.notifyId, 0u) << "WM_NOTIFY without a sending window is not routed";

    // Gives the edit a new id inside the range 20 to 29, so the same notification now comes from a
    // real window and reaches the range handler.
    f.edit.SetDlgCtrlID(23);
    hdr.hwndFrom = f.edit.m_hWnd;
    f.owner.SendMessage(WM_NOTIFY, 23, LPARAM(&hdr));
    EXPECT_EQ(f.owner.notifyId, 23u);
}

TEST(MessageMap, ReflectedNotifyIsAnsweredByTheControl)
{
    Family f;
    NMHDR hdr;
    hdr.hwndFrom = f.button.m_hWnd;
    hdr.idFrom = 11;
    hdr.code = UINT(NM_RCLICK);
    // The control's entry is the plain form, which has no way to decline, so its 77 is the final
    // answer and the owner's handler does not run.
    EXPECT_EQ(f.owner.SendMessage(WM_NOTIFY, 11, LPARAM(&hdr)), 77);
    EXPECT_EQ(f.button.trace, "reflectedNotify;");
    EXPECT_EQ(f.owner.trace.find("ownerRClick"), std::string::npos);
}

TEST(MessageMap, OwnerDrawAndColoursAreReflected)
{
    Family f;
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 11;
    dis.itemID = 3;
    dis.hwndItem = f.button.m_hWnd;
    EXPECT_EQ(f.owner.SendMessage(WM_DRAWITEM, 11, LPARAM(&dis)), TRUE);
    EXPECT_EQ(f.button.drawn, 1);

    CBrush brush(RGB(1, 2, 3));
    f.button.brush = static_cast<HBRUSH>(brush.GetSafeHandle());
    const LRESULT r = f.owner.SendMessage(WM_CTLCOLORSTATIC, 0, LPARAM(f.button.m_hWnd.toParam()));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(r), f.button.brush);
    // 3 is the itemID set above, and 6 is CTLCOLOR_STATIC, the type matching WM_CTLCOLORSTATIC.
    EXPECT_EQ(f.button.trace, "draw3;color6;");
    f.button.brush = nullptr;
    EXPECT_EQ(f.owner.SendMessage(WM_CTLCOLORBTN, 0, LPARAM(f.button.m_hWnd.toParam())), 0)
        << "a control that answers no brush leaves the default";
}

} // namespace
