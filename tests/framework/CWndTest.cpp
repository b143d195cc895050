// CWnd: creation and destruction order, the family and ids, child order, geometry and the
// size messages, visibility, enabling, text, styles, FindWindow, timers, posted messages,
// the modal loop, attaching Qt widgets and temporary wrappers.
#include "WndTestSupport.h"

#include "framework/wnd/CWndT.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/WinApi.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// Records into a shared journal, so the order across windows shows.
class JournalWnd : public LogWnd {
public:
    // Null records nothing. The vector belongs to the test and must outlive the window, because
    // destroying the window still writes to it.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Zero passes WM_CREATE on to CWnd. Another value is returned as it stands, so -1 makes the
    // creation fail.
    int createResult = 0;
    // A flag owned by the test. It is the one trace of PostNcDestroy when no journal is set.
    bool* postNcDestroyed = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override
    {
        note("create");
        EXPECT_NE(cs, nullptr);
        return createResult ? createResult : CWnd::OnCreate(cs);
    }
    void OnDestroy() override
    {
        // Noted before the base handler runs, so the entry marks the arrival of the message and
        // not the end of the work it starts.
        note("destroy");
        EXPECT_TRUE(IsWindow(m_hWnd)) << "the handle is valid during WM_DESTROY";
        CWnd::OnDestroy();
    }
    void OnNcDestroy() override
    {
        note("ncdestroy");
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override
    {
        if (postNcDestroyed)
            *postNcDestroyed = true;
        EXPECT_FALSE(m_hWnd) << "detached before PostNcDestroy";
    }

private:
    // Entries have the form "name:event", such as "p:destroy", so windows that share one journal
    // can be told apart.
    void note(const char* what)
    {
        if (journal)
            journal->push_back(name + ":" + what);
    }
};

TEST(CWnd, CreationSendsItsMessagesInOrder)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(10, 20, 110, 70)));
    // The two lists must match exactly, so a repeated WM_SIZE or WM_MOVE fails here as surely as a
    // wrong order.
    EXPECT_EQ(w.ids({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    const auto size = w.only({WM_SIZE});
    EXPECT_EQ(size[0].wParam, SIZE_RESTORED);
    // lParam packs the client size: 110 - 10 = 100 in the low word and 70 - 20 = 50 in the high
    // word.
    EXPECT_EQ(LOWORD(DWORD(size[0].lParam)), 100);
    EXPECT_EQ(HIWORD(DWORD(size[0].lParam)), 50);
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.GetClassName(), CString(u"AfxWnd"));
    EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
}

// Creation can fail at three points: in the window's own WM_CREATE handler, at the class lookup
// and at the check for a parent.
TEST(CWnd, FailedCreationLeavesNoWindow)
{
    JournalWnd w;
    bool post = false;
    w.postNcDestroyed = &post;
    w.createResult = -1;
    EXPECT_FALSE(w.CreateTop(CRect(0, 0, 10, 10)));
    EXPECT_FALSE(w.m_hWnd);
    // A window refused in WM_CREATE still goes through its final cleanup, so code that frees
    // things in PostNcDestroy runs for it too.
    EXPECT_TRUE(post);

    LogWnd unknownClass;
    EXPECT_FALSE(unknownClass.CreateTop(CRect(0, 0, 10, 10), u"NoSuchClass"));
    LogWnd orphan;
    EXPECT_FALSE(orphan.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), nullptr, 1))
        << "a child needs a parent";
}

// WM_DESTROY travels from the parent down while the children still exist, and WM_NCDESTROY comes
// back from the deepest child up. A parent may thus still use its children in OnDestroy but not in
// OnNcDestroy.
TEST(CWnd, DestroyWindowDestroysChildrenBetweenTheParentsMessages)
{
    // Declared ahead of the three windows, so it is destroyed after them and their pointers to it
    // stay valid.
    std::vector<std::string> journal;
    JournalWnd parent, child, grandChild;
    bool parentPost = false;
    parent.journal = child.journal = grandChild.journal = &journal;
    parent.name = "p";
    child.name = "c";
    grandChild.name = "g";
    parent.postNcDestroyed = &parentPost;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.CreateChild(&parent, 1, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(grandChild.CreateChild(&child, 2, CRect(0, 0, 20, 20)));
    // Copies of the handles, since m_hWnd is cleared during the destruction and could not be asked
    // about afterwards.
    const HWND hp = parent.m_hWnd, hc = child.m_hWnd;
    // QPointer turns null when its QWidget is deleted, which shows that the widget went together
    // with the window.
    QPointer<QWidget> widget = parent.GetWidget();
    // Drops the "create" entries, so the comparison below sees the destruction alone.
    journal.clear();

    ASSERT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(journal, (std::vector<std::string>{"p:destroy", "c:destroy", "g:destroy", "g:ncdestroy", "c:ncdestroy",
                                                 "p:ncdestroy"}));
    EXPECT_TRUE(parentPost);
    EXPECT_FALSE(IsWindow(hp));
    EXPECT_FALSE(IsWindow(hc));
    EXPECT_FALSE(child.m_hWnd) << "the child object lives on without its window";
    EXPECT_TRUE(widget.isNull());
    // With no window left the call reports failure and does nothing, so destroying twice does no
    // harm.
    EXPECT_FALSE(parent.DestroyWindow());
}

TEST(CWnd, CloseDestroysByDefault)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 40, 40)));
    const HWND h = w.m_hWnd;
    // QWidget::close returns false when the close event was not accepted. The window is destroyed
    // by the WM_CLOSE handling and not by Qt's own closing.
    EXPECT_TRUE(w.GetWidget()->close() == false) << "Qt's close becomes WM_CLOSE";
    EXPECT_FALSE(IsWindow(h));
    win::settle();
}

// The tree is top with a, b and c below it, and inner below b. Ids, parents and sibling order are
// all read from this one tree.
TEST(CWnd, FamilyIdsAndChildOrder)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 300, 300)));
    LogWnd a, b, c, inner;
    ASSERT_TRUE(a.CreateChild(&top, 101, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.CreateChild(&top, 102, CRect(60, 0, 110, 50)));
    ASSERT_TRUE(c.CreateChild(&top, 103, CRect(120, 0, 170, 50)));
    ASSERT_TRUE(inner.CreateChild(&b, 201, CRect(0, 0, 10, 10)));

    EXPECT_EQ(top.GetDlgItem(102), &b);
    EXPECT_EQ(top.GetDlgItem(201), &inner) << "found below the first level too";
    EXPECT_EQ(top.GetDlgItem(999), nullptr);
    EXPECT_EQ(b.GetDlgCtrlID(), 102);
    EXPECT_EQ(inner.GetParent(), &b);
    EXPECT_EQ(inner.GetTopLevelParent(), &top);
    EXPECT_TRUE(top.IsChild(&inner));
    EXPECT_FALSE(b.IsChild(&a));
    EXPECT_EQ(GetDlgItem(top.m_hWnd, 103), c.m_hWnd);

    // GW_CHILD then GW_HWNDNEXT walk the children in creation order.
    std::vector<CWnd*> order;
    // The walk ends on the null that GW_HWNDNEXT returns after the last sibling.
    for (CWnd* p = top.GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        order.push_back(p);
    EXPECT_EQ(order, (std::vector<CWnd*>{&a, &b, &c}));
    EXPECT_EQ(c.GetWindow(GW_HWNDPREV), &b);

    // Bringing one to the top makes it first.
    c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // GW_CHILD gives the first child in the current order, so after the move c comes before a and
    // b although it was created last.
    EXPECT_EQ(top.GetWindow(GW_CHILD), &c);
    a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // GW_HWNDLAST can be asked of any sibling. The order is now c, b, a.
    EXPECT_EQ(top.GetWindow(GW_CHILD)->GetWindow(GW_HWNDLAST), &a);
}

// A hidden widget gets its Qt resize and move events late, so the window has to report its new
// geometry at the time of the call.
TEST(CWnd, GeometryAndSizeMessagesAlsoWhileHidden)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(100, 50, 400, 350)));
    LogWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(10, 20, 60, 80), &top, 1)); // hidden
    child.log.clear();
    // The arguments are x, y, width and height, unlike the corner pairs of CRect used for
    // creation.
    child.MoveWindow(30, 40, 70, 20);
    const auto size = child.only({WM_SIZE});
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(LOWORD(DWORD(size[0].lParam)), 70);
    EXPECT_EQ(HIWORD(DWORD(size[0].lParam)), 20);
    const auto moved = child.only({WM_MOVE});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moved[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moved[0].lParam), 40);

    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 70, 20));
    CRect window;
    child.GetWindowRect(&window);
    // The parent's origin (100, 50) plus the child's (30, 40) gives (130, 90). Adding the size 70
    // by 20 gives (200, 110).
    EXPECT_EQ(window, CRect(130, 90, 200, 110)) << "screen coordinates";
    CPoint pt(5, 6);
    child.ClientToScreen(&pt);
    // (130, 90) + (5, 6) = (135, 96). Taking off the parent's origin below leaves (35, 46).
    EXPECT_EQ(pt, CPoint(135, 96));
    top.ScreenToClient(&pt);
    EXPECT_EQ(pt, CPoint(35, 46));
    CRect r(0, 0, 10, 10);
    child.MapWindowPoints(&top, &r);
    // Mapping to the parent shifts both corners by the child's position (30, 40), so the size
    // stays 10 by 10.
    EXPECT_EQ(r, CRect(30, 40, 40, 50));

    child.log.clear();
    child.ShowWindow(SW_SHOW);
    EXPECT_EQ(child.count(WM_SIZE), 0) << "no repeated WM_SIZE when Qt shows the widget";
}

// The return value tells whether the window was visible before the call. It is not a sign of
// success.
TEST(CWnd, ShowWindowReportsThePreviousStateAndSendsShowWindowOnChange)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100), nullptr, WS_POPUP));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 1, CRect(0, 0, 10, 10)));
    // The style bit is the child's own wish to be seen. IsWindowVisible also asks its ancestors,
    // so the two differ under a hidden parent.
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(child.IsWindowVisible()) << "its parent is hidden";
    top.log.clear();
    EXPECT_FALSE(top.ShowWindow(SW_SHOW));
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_TRUE(top.ShowWindow(SW_SHOWNA));
    // The second show changed nothing, so it added no WM_SHOWWINDOW.
    EXPECT_EQ(top.count(WM_SHOWWINDOW), 1);
    EXPECT_TRUE(top.ShowWindow(SW_HIDE));
    EXPECT_EQ(top.count(WM_SHOWWINDOW), 2);
    // Index 1 is the message of the hide, whose wParam is FALSE.
    EXPECT_FALSE(top.only({WM_SHOWWINDOW})[1].wParam);
}

TEST(CWnd, EnableWindowReportsThePreviousState)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 1, CRect(0, 0, 10, 10)));
    // The result answers "was it disabled before?", so FALSE means that the window had been
    // enabled.
    EXPECT_FALSE(top.EnableWindow(FALSE));
    EXPECT_FALSE(top.IsWindowEnabled());
    EXPECT_TRUE(child.IsWindowEnabled()) << "a window's own state, as on Windows";
    EXPECT_TRUE(top.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(top.EnableWindow(TRUE));
    const auto en = top.only({WM_ENABLE});
    // One message per real change: disabled, then enabled again.
    ASSERT_EQ(en.size(), 2u);
    EXPECT_EQ(en[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(en[1].wParam, WPARAM(TRUE));

    // Modal state disables the window while it lasts, and ending it enables the window again.
    top.BeginModalState();
    EXPECT_FALSE(top.IsWindowEnabled());
    top.EndModalState();
    EXPECT_TRUE(top.IsWindowEnabled());
}

TEST(CWnd, WindowTextOfPlainWindowsAndQtControls)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100), nullptr, WS_POPUP | WS_VISIBLE, u"標題"));
    EXPECT_EQ(top.GetWindowText(), CString(u"標題"));
    top.SetWindowText(CString(u"另存"));
    EXPECT_EQ(top.GetWidget()->windowTitle(), QStringLiteral("另存"));
    EXPECT_EQ(top.GetWindowTextLength(), 2);
    char16_t buf[2];
    // Room for two units holds one character and the terminator, and the result counts the
    // character alone.
    EXPECT_EQ(top.GetWindowText(buf, 2), 1) << "truncated to the buffer, terminated";
    EXPECT_EQ(buf[0], u'另');
    EXPECT_EQ(buf[1], 0);

    CWndT<QLineEdit> edit;
    ASSERT_TRUE(edit.Create(nullptr, u"中文", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &top, 5));
    EXPECT_EQ(edit.GetQtWidget()->text(), QStringLiteral("中文"));
    edit.SetWindowText(CString(u"abc"));
    // The text set through the wrapper is read back by control id, so both routes reach the same
    // QLineEdit.
    EXPECT_EQ(win::text(&top, 5), CString(u"abc"));
}

TEST(CWnd, ModifyStyleSendsTheStyleMessages)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 50, 50), nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER));
    // Forgets the messages of the creation, so the style messages below come from ModifyStyle.
    w.log.clear();
    // The result tells whether the style changed. Bits are removed by the first argument and added
    // by the second.
    EXPECT_TRUE(w.ModifyStyle(WS_BORDER, WS_CLIPCHILDREN));
    EXPECT_FALSE(w.GetStyle() & WS_BORDER);
    EXPECT_TRUE(w.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_EQ(w.ids({WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_FALSE(w.ModifyStyle(0, WS_CLIPCHILDREN)) << "no change, no messages";
    // WS_VISIBLE is more than a stored bit: removing it really hides the window.
    EXPECT_TRUE(w.ModifyStyle(WS_VISIBLE, 0));
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_TRUE(w.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_EQ(w.GetExStyle(), WS_EX_TOOLWINDOW);
}

TEST(CWnd, FindWindowByClassAndTitle)
{
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = u"FindMeFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    // Compared by atom: a repeated registration with equal values returns the existing one. The
    // lookup in lower case shows that the name's case does not matter.
    EXPECT_EQ(RegisterClass(&wc), WindowClassRegistry::Find(QStringLiteral("findmeframe"))->atom)
        << "the same class again is accepted";
    wc.style = 0;
    EXPECT_EQ(RegisterClass(&wc), 0) << "the same name with other values is refused";

    LogWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 50, 50), u"FindMeFrame", WS_POPUP | WS_VISIBLE, u"選擇紙張與印刷資訊"));
    EXPECT_EQ(CWnd::FindWindow(u"FindMeFrame", nullptr), &frame);
    EXPECT_EQ(FindWindow(u"findmeframe", nullptr), frame.m_hWnd) << "class names ignore case";
    EXPECT_EQ(CWnd::FindWindow(nullptr, u"選擇紙張與印刷資訊"), &frame);
    // When both are given, class and title must both match. The class alone would have found the
    // frame.
    EXPECT_EQ(CWnd::FindWindow(u"FindMeFrame", u"購買訊息"), nullptr);
    EXPECT_EQ(frame.GetClassStyle(), UINT(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    frame.DestroyWindow();
    EXPECT_EQ(CWnd::FindWindow(u"FindMeFrame", nullptr), nullptr);
}

TEST(CWnd, TimersFireWithTheirIdAndStopWhenKilled)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 20, 20)));
    EXPECT_EQ(w.SetTimer(7, 10), 7u);
    EXPECT_EQ(w.SetTimer(8, 15), 8u);
    auto countId = [&](UINT_PTR id) {
        int n = 0;
        for (const Logged& e : w.only({WM_TIMER}))
            n += e.wParam == id;
        return n;
    };
    // Waits for a condition rather than a fixed time, so a slow machine makes the test longer but
    // does not fail it early.
    ASSERT_TRUE(win::runUntil([&] { return countId(7) >= 2; }));
    EXPECT_TRUE(w.KillTimer(7));
    EXPECT_FALSE(w.KillTimer(7));
    const int after = countId(7);
    // Timer 8 serves as the clock. Three more of its 15 ms ticks leave room for several 10 ms
    // ticks of timer 7, had it survived.
    const int eights = countId(8);
    ASSERT_TRUE(win::runUntil([&] { return countId(8) >= eights + 3; }));
    EXPECT_EQ(countId(7), after) << "a killed timer sends nothing more";

    // Timers end with their window.
    LogWnd other;
    ASSERT_TRUE(other.CreateTop(CRect(0, 0, 20, 20)));
    other.SetTimer(1, 10);
    // Timer 8 is still running here. The other window's timer then measures the time in which it
    // could wrongly fire.
    w.DestroyWindow();
    const int total = w.count(WM_TIMER);
    ASSERT_TRUE(win::runUntil([&] { return other.count(WM_TIMER) >= 3; }));
    EXPECT_EQ(w.count(WM_TIMER), total);
}

TEST(CWnd, PostedMessagesArriveInOrderAndAreDroppedForDeadWindows)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 20, 20)));
    w.log.clear();
    EXPECT_TRUE(w.PostMessage(WM_USER + 1, 1, 0));
    // The free function takes the handle and shares the queue with the member function, so the
    // order holds across both.
    EXPECT_TRUE(PostMessage(w.m_hWnd, WM_USER + 2, 2, 0));
    EXPECT_EQ(w.count(WM_USER + 1), 0) << "not before the loop runs";
    win::settle();
    EXPECT_EQ(w.ids({WM_USER + 1, WM_USER + 2}), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

    LogWnd gone;
    ASSERT_TRUE(gone.CreateTop(CRect(0, 0, 20, 20)));
    gone.PostMessage(WM_USER + 3);
    gone.DestroyWindow();
    // Clears what creation and destruction logged, so the count below covers the time after the
    // window died.
    gone.log.clear();
    win::settle();
    EXPECT_EQ(gone.count(WM_USER + 3), 0);
}

class ModalWnd : public LogWnd {
public:
    int kicks = 0;

protected:
    // wParam carries the result, which RunModalLoop returns to its caller.
    LRESULT OnFinish(WPARAM wParam, LPARAM) { EndModalLoop(int(wParam)); return 0; }
    LRESULT OnKickIdle(WPARAM, LPARAM) { ++kicks; return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalWnd, LogWnd)
    ON_MESSAGE(WM_USER + 40, &ModalWnd::OnFinish)
    ON_MESSAGE(WM_KICKIDLE, &ModalWnd::OnKickIdle)
END_MESSAGE_MAP()

TEST(CWnd, RunModalLoopEndsWithEndModalLoopsResult)
{
    ModalWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 20, 20), nullptr, WS_POPUP));
    w.SetTimer(1, 20);
    w.hook = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
        // The equality holds at a single tick. With ">=" each later tick would post the finishing
        // message again.
        if (m == WM_TIMER && w.count(WM_TIMER) == 2)
            w.PostMessage(WM_USER + 40, 42);
        return false;
    };
    // The window was created without WS_VISIBLE, and the loop flag is what makes it appear.
    EXPECT_EQ(w.RunModalLoop(MLF_SHOWONIDLE), 42);
    EXPECT_GT(w.kicks, 0) << "WM_KICKIDLE when the queue ran empty";
    EXPECT_TRUE(w.IsWindowVisible()) << "shown at the first idle";
    EXPECT_FALSE(w.ContinueModal());
}

TEST(CWnd, AttachRoutesAnExistingWidgetAndDetachGivesItBack)
{
    auto* edit = new QLineEdit;
    LogWnd w;
    ASSERT_TRUE(w.Attach(edit));
    EXPECT_EQ(CWnd::FromWidget(edit), &w);
    w.SetWindowText(CString(u"x"));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_GT(w.count(WM_SETTEXT), 0);
    // Detach hands the widget back, so the test must delete it itself further down.
    const HWND h = w.Detach();
    EXPECT_TRUE(IsWindow(h)) << "the widget lives on";
    EXPECT_FALSE(w.m_hWnd);
    // A widget without a CWnd gets a temporary wrapper.
    CWnd* temp = CWnd::FromHandle(h);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(temp->GetWindowText(), CString(u"x"));
    // Drops the temporary wrappers, so temp must not be used from here on.
    CWnd::DeleteTempMap();
    delete edit;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

TEST(CWnd, DeletingTheWidgetBehindTheWindowsBackDetachesIt)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 20, 20)));
    const HWND h = w.m_hWnd;
    // Qt may delete a widget on its own, for instance with its parent. The CWnd must then lose its
    // handle, or its next call would reach a freed widget.
    delete w.GetWidget();
    EXPECT_FALSE(w.m_hWnd);
    EXPECT_FALSE(IsWindow(h));
}

} // namespace
