// Qt input becoming window messages: mouse flags and points, Windows' double-click order,
// WM_SETCURSOR before mouse messages, keys and their lParam bits, input-method text, the key
// state, the wheel, capture, PreTranslateMessage, and the default processing reaching the
// Qt control.
#include "WndTestSupport.h"

#include "framework/wnd/CWndT.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// One row of the button table. The down flags include the button itself and the up flags do not,
// because Windows reports the state after the change: the middle button with Ctrl and Shift goes
// down with MK_MBUTTON, MK_CONTROL and MK_SHIFT and comes up with the last two.
struct MouseCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    UINT down;
    UINT up;
    WPARAM downFlags;
    WPARAM upFlags;
};

class MouseFlags : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseFlags, ButtonMessagesCarryFlagsAndClientPoint)
{
    const MouseCase& c = GetParam();
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 300, 260)));
    LogWnd child;
    // The child sits at (20, 30) in a window at (100, 100) on the screen. The point must still
    // arrive as (11, 22), so neither offset may leak into the client coordinates.
    ASSERT_TRUE(child.CreateChild(&top, 5, CRect(20, 30, 120, 130)));
    child.log.clear();

    win::click(&child, QPoint(11, 22), c.button, c.mods);
    const auto msgs = child.only({c.down, c.up});
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, c.down);
    EXPECT_EQ(msgs[0].wParam, c.downFlags);
    EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), 11);
    EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), 22);
    EXPECT_EQ(msgs[1].message, c.up);
    EXPECT_EQ(msgs[1].wParam, c.upFlags);
    EXPECT_EQ(top.count(c.down), 0) << "a child's click is not the parent's";
}

INSTANTIATE_TEST_SUITE_P(
    MessageTranslator, MouseFlags,
    ::testing::Values(
        MouseCase{"Left", Qt::LeftButton, Qt::NoModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0},
        MouseCase{"LeftShift", Qt::LeftButton, Qt::ShiftModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT,
                  MK_SHIFT},
        MouseCase{"LeftCtrl", Qt::LeftButton, Qt::ControlModifier, WM_LBUTTONDOWN, WM_LBUTTONUP,
                  MK_LBUTTON | MK_CONTROL, MK_CONTROL},
        MouseCase{"Right", Qt::RightButton, Qt::NoModifier, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
        MouseCase{"MiddleCtrlShift", Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, WM_MBUTTONDOWN,
                  WM_MBUTTONUP, MK_MBUTTON | MK_CONTROL | MK_SHIFT, MK_CONTROL | MK_SHIFT}),
    [](const auto& info) { return std::string(info.param.name); });

// A window class of the sample kind, with the message map handler receiving the click.
class ClickWnd : public CWnd {
public:
    UINT flags = 0;
    // Starts at a point no click in the client area can give, so a handler that was not called is
    // told apart from a click at (0, 0).
    CPoint point{-1, -1};
    int downs = 0;

protected:
    void OnLButtonDown(UINT nFlags, CPoint pt) override
    {
        flags = nFlags;
        point = pt;
        ++downs;
        CWnd::OnLButtonDown(nFlags, pt);
    }
    DECLARE_MESSAGE_MAP()
};

// The entry takes no function argument; it binds to OnLButtonDown by name and unpacks wParam and
// lParam into the flags and the CPoint.
BEGIN_MESSAGE_MAP(ClickWnd, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(MessageTranslator, HandlerInMessageMapGetsFlagsAndPoint)
{
    ClickWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, HWND(), 0));
    win::click(&w, QPoint(40, 17), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.flags, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(w.point, CPoint(40, 17));
}

struct DblCase {
    const char* name;
    bool dblclks;
    // The complete order of down, up and double-click messages, so an extra or missing message
    // fails as well as a swapped one.
    std::vector<UINT> expected;
};

class DoubleClickOrder : public ::testing::TestWithParam<DblCase> {};

// The window class decides what the second press becomes. With the double-click style it is
// WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, not in addition to it; without the style
// it is an ordinary press. Either way four messages arrive.
TEST_P(DoubleClickOrder, FollowsTheClassStyle)
{
    const DblCase& c = GetParam();
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100), c.dblclks ? dblClass() : plainClass()));
    w.log.clear();
    win::doubleClick(&w, QPoint(5, 5));
    EXPECT_EQ(w.ids({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MessageTranslator, DoubleClickOrder,
    ::testing::Values(DblCase{"WithDblClks", true, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
                      DblCase{"WithoutDblClks", false, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTranslator, SetCursorComesBeforeEachMouseMessage)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100)));
    w.log.clear();
    win::move(&w, QPoint(3, 4));
    win::press(&w, QPoint(3, 4));
    // A move and a press give two pairs, each WM_SETCURSOR followed by its mouse message. The
    // press is at the point just moved to, so it must not add another move; the count of four
    // checks that.
    const auto seq = w.only({WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN});
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(seq[0].message, UINT(WM_SETCURSOR));
    EXPECT_EQ(HWND::fromParam(seq[0].wParam), w.m_hWnd);
    // The low word of lParam is the hit-test code and the high word is the mouse message about to
    // follow, which is how a WM_SETCURSOR handler can tell a move from a press.
    EXPECT_EQ(LOWORD(DWORD(seq[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(DWORD(seq[0].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(seq[1].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(seq[2].message, UINT(WM_SETCURSOR));
    EXPECT_EQ(HIWORD(DWORD(seq[2].lParam)), WM_LBUTTONDOWN);
    EXPECT_EQ(seq[3].message, UINT(WM_LBUTTONDOWN));
    // Lets the button go again, because the held buttons are part of the key state that outlives
    // this window.
    win::release(&w, QPoint(3, 4));
}

TEST(MessageTranslator, SetCursorGoesToTheParentFirstAndTheClassCursorIsSet)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 200)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 1, CRect(10, 10, 60, 60)));
    top.log.clear();
    win::move(&child, QPoint(1, 1));
    // The child's default passes WM_SETCURSOR to its parent, with the child as wParam.
    const auto seen = top.only({WM_SETCURSOR});
    // The mouse is moved over the child alone, so the single WM_SETCURSOR seen by the parent must
    // have come up from it.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(HWND::fromParam(seen[0].wParam), child.m_hWnd);
    // The class cursor of "AfxWnd" is the arrow.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST(MessageTranslator, CommittedChineseGivesOneCharPerUtf16Unit)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100)));
    activate(&w);
    w.SetFocus();
    w.log.clear();
    win::commitText(&w, QStringLiteral("中文"));
    const auto chars = w.only({WM_CHAR});
    // Both characters are inside the BMP, so each takes one UTF-16 unit and gives one WM_CHAR.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, WPARAM(0x4E2D));
    EXPECT_EQ(chars[1].wParam, WPARAM(0x6587));

    w.log.clear();
    win::commitText(&w, QString::fromUtf16(u"\U0002000B")); // outside the BMP: a surrogate pair
    const auto pair = w.only({WM_CHAR});
    ASSERT_EQ(pair.size(), 2u);
    // U+2000B less 0x10000 is 0x1000B. Its upper ten bits, 0x40, added to 0xD800 give 0xD840, and
    // its lower ten bits, 0x0B, added to 0xDC00 give 0xDC0B. The high half has to arrive first for
    // the receiver to join them.
    EXPECT_EQ(pair[0].wParam, WPARAM(0xD840));
    EXPECT_EQ(pair[1].wParam, WPARAM(0xDC0B));

    w.log.clear();
    win::preeditText(&w, QStringLiteral("ㄓ"));
    EXPECT_EQ(w.count(WM_CHAR), 0) << "composition text is not typed yet";
}

// An edit box that refuses one character; what it lets through reaches the Qt control.
class FilterEdit : public LogWndT<CWndT<QLineEdit>> {
public:
    // Public and changeable, so that one edit box can refuse a different character in the second
    // half of the test.
    char16_t refused = u'文';

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        // Returning without calling the base is what drops the character: the Qt control gets its
        // text through the default processing, which is then not reached.
        if (nChar == refused)
            return;
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }
};

// Follows the text through the filter. Three characters are committed and the middle one is
// refused, leaving two; typing abc with b refused adds ac; Backspace then removes the c. The last
// check reads the same text through the parent by control id 7, so the control and the window text
// must agree.
TEST(MessageTranslator, DefaultProcessingHandsTheTextToTheQtControl)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 300, 100)));
    FilterEdit edit;
    ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 200, 30), &top, 7));
    activate(&top);
    edit.SetFocus();
    win::commitText(&edit, QStringLiteral("中文字"));
    EXPECT_EQ(edit.GetQtWidget()->text(), QStringLiteral("中字"));

    edit.refused = u'b';
    win::typeKeys(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.GetQtWidget()->text(), QStringLiteral("中字ac"));
    // The keys themselves still reach the control: Backspace has no character to refuse.
    win::pressKey(&edit, VK_BACK, {}, QStringLiteral("\b"));
    EXPECT_EQ(edit.GetQtWidget()->text(), QStringLiteral("中字a"));
    EXPECT_EQ(win::text(&top, 7), CString(u"中字a"));
}

// One key press and what it should produce. The down lParam is compared as a whole, so a stray bit
// fails; the character fields are used when a character message is expected, and otherwise the
// test demands that none came.
struct KeyCase {
    const char* name;
    UINT vk;
    Qt::KeyboardModifiers mods;
    QString text;
    bool autoRepeat;
    UINT downMessage;
    LPARAM downLParam;
    UINT charMessage; // 0: none
    WPARAM charCode;
};

class KeyMessages : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMessages, CarryCodesAndBits)
{
    const KeyCase& c = GetParam();
    // The key state is shared by the whole program, so it is cleared before and after. A Shift
    // left over from another case could change the messages here.
    KeyState::Reset();
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100)));
    activate(&w);
    w.SetFocus();
    w.log.clear();
    win::keyDown(&w, c.vk, c.mods, c.text, c.autoRepeat);
    // Both the plain and the system form are collected, so a key arriving in the wrong form shows
    // up as a wrong message and not as a missing one.
    const auto downs = w.only({WM_KEYDOWN, WM_SYSKEYDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].message, c.downMessage);
    EXPECT_EQ(downs[0].wParam, WPARAM(c.vk));
    EXPECT_EQ(downs[0].lParam, c.downLParam);
    const auto chars = w.only({WM_CHAR, WM_SYSCHAR});
    if (c.charMessage) {
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0].message, c.charMessage);
        EXPECT_EQ(chars[0].wParam, c.charCode);
    } else {
        EXPECT_TRUE(chars.empty());
    }
    w.log.clear();
    win::keyUp(&w, c.vk, c.mods);
    const auto ups = w.only({WM_KEYUP, WM_SYSKEYUP});
    ASSERT_EQ(ups.size(), 1u);
    // A release reports the key as previously down and now going up, so both bits must be set. The
    // mask leaves the scan code and the other bits unchecked.
    EXPECT_EQ(ups[0].lParam & (KF_REPEAT_BIT | KF_UP_BIT), KF_REPEAT_BIT | KF_UP_BIT);
    KeyState::Reset();
}

// The scan code occupies bits 16 to 23 of lParam, above the repeat count. For A, scan(0x1E) is
// 0x1E0000, and with a repeat count of 1 the expected value is 0x1E0001.
constexpr LPARAM scan(UINT s) { return LPARAM(s) << 16; }

// The rows cover the less obvious rules. Ctrl+C gives character 3 ('C' less 0x40) although Qt
// supplies no text. Delete comes with a text but must give no WM_CHAR. F10 is a system key without
// Alt, so its Alt bit stays clear. The arrow and Delete carry the extended bit, which the number
// pad's 7 does not. Ctrl+Shift+Plus has no control character.
INSTANTIATE_TEST_SUITE_P(
    MessageTranslator, KeyMessages,
    ::testing::Values(
        KeyCase{"LetterA", 'A', Qt::NoModifier, "a", false, WM_KEYDOWN, 1 | scan(0x1E), WM_CHAR, 'a'},
        KeyCase{"ShiftedA", 'A', Qt::ShiftModifier, "A", false, WM_KEYDOWN, 1 | scan(0x1E), WM_CHAR, 'A'},
        KeyCase{"Repeat", 'A', Qt::NoModifier, "a", true, WM_KEYDOWN, 1 | scan(0x1E) | KF_REPEAT_BIT, WM_CHAR, 'a'},
        KeyCase{"CtrlC", 'C', Qt::ControlModifier, "", false, WM_KEYDOWN, 1 | scan(0x2E), WM_CHAR, 3},
        KeyCase{"AltF", 'F', Qt::AltModifier, "f", false, WM_SYSKEYDOWN, 1 | scan(0x21) | KF_ALTDOWN_BIT,
                WM_SYSCHAR, 'f'},
        KeyCase{"Enter", VK_RETURN, Qt::NoModifier, "\r", false, WM_KEYDOWN, 1 | scan(0x1C), WM_CHAR, 13},
        KeyCase{"Escape", VK_ESCAPE, Qt::NoModifier, "\x1b", false, WM_KEYDOWN, 1 | scan(0x01), WM_CHAR, 27},
        KeyCase{"Left", VK_LEFT, Qt::NoModifier, "", false, WM_KEYDOWN, 1 | scan(0x4B) | KF_EXTENDED_BIT, 0, 0},
        KeyCase{"Delete", VK_DELETE, Qt::NoModifier, "\x7f", false, WM_KEYDOWN, 1 | scan(0x53) | KF_EXTENDED_BIT, 0,
                0},
        KeyCase{"F10", VK_F10, Qt::NoModifier, "", false, WM_SYSKEYDOWN, 1 | scan(0x44), 0, 0},
        KeyCase{"CtrlShiftPlus", VK_OEM_PLUS, Qt::ControlModifier | Qt::ShiftModifier, "", false, WM_KEYDOWN,
                1 | scan(0x0D), 0, 0},
        KeyCase{"Numpad7", VK_NUMPAD7, Qt::NoModifier, "7", false, WM_KEYDOWN, 1 | scan(0x47), WM_CHAR, '7'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTranslator, KeyStateFollowsHeldKeys)
{
    KeyState::Reset();
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100)));
    activate(&w);
    w.SetFocus();
    // A held key sets the top bit of the SHORT, which makes the value negative; the comparisons
    // with 0 test that bit and ignore the toggle bit at the bottom.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Pressing the left Shift must show under its own code and under the general VK_SHIFT, since
    // callers may ask for either.
    win::keyDown(&w, VK_LSHIFT, Qt::ShiftModifier);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "held Shift";
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    // A mouse message made while Shift is held carries MK_SHIFT.
    w.log.clear();
    win::move(&w, QPoint(1, 1), Qt::NoButton, Qt::ShiftModifier);
    ASSERT_EQ(w.only({WM_MOUSEMOVE}).size(), 1u);
    EXPECT_EQ(w.only({WM_MOUSEMOVE})[0].wParam, MK_SHIFT);
    win::keyUp(&w, VK_LSHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // The low bit toggles with each press (Caps Lock's light).
    const SHORT before = GetKeyState(VK_CAPITAL) & 1;
    // The light may be on or off at the start, so the test compares with the earlier value: one
    // press flips the bit and a second brings it back.
    win::pressKey(&w, VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
    win::pressKey(&w, VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);

    // Mouse buttons are keys too.
    win::press(&w, QPoint(2, 2), Qt::RightButton);
    // The right button is read through the same call as a key, and must be up again after the
    // release.
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    win::release(&w, QPoint(2, 2), Qt::RightButton);
    EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
    KeyState::Reset();
}

// The parent is shown messages addressed to its child before they are delivered, and a true answer
// eats them. Eating the key press must also suppress the character made from it, while the release
// still arrives because the hook lets it through. Q is the counter-check: the hook declines it, so
// its character reaches the child.
TEST(MessageTranslator, PreTranslateMessageOfTheParentEatsKeysAndTheirCharacters)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 200)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 3, CRect(0, 0, 100, 100)));
    activate(&top);
    child.SetFocus();
    std::vector<UINT> seenByParent;
    top.preTranslate = [&](MSG* pMsg) {
        seenByParent.push_back(pMsg->message);
        // The handle is compared too, which shows that the message still names the child as its
        // target while the parent looks at it.
        return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && pMsg->hwnd == child.m_hWnd;
    };
    child.log.clear();
    win::pressKey(&child, VK_ESCAPE, {}, QStringLiteral("\x1b"));
    EXPECT_EQ(child.count(WM_KEYDOWN), 0);
    EXPECT_EQ(child.count(WM_CHAR), 0) << "an eaten key is not translated";
    EXPECT_EQ(child.count(WM_KEYUP), 1);
    win::pressKey(&child, 'Q', {}, QStringLiteral("q"));
    EXPECT_EQ(child.count(WM_CHAR), 1);
    EXPECT_NE(std::find(seenByParent.begin(), seenByParent.end(), UINT(WM_CHAR)), seenByParent.end())
        << "characters pass PreTranslateMessage too";
}

// Qt offers a key event that a widget ignores to the parent widget. Windows has no such rule, so
// the translation must stop the event there, or the parent would get a WM_KEYDOWN meant for its
// child.
TEST(MessageTranslator, KeysAChildIgnoresDoNotReachTheParentWindow)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 300, 100)));
    LogWndT<CWndT<QLineEdit>> edit;
    ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 200, 30), &top, 9));
    activate(&top);
    edit.SetFocus();
    top.log.clear();
    win::pressKey(&edit, VK_F5); // QLineEdit ignores F5; on Windows the parent never sees it
    EXPECT_EQ(edit.count(WM_KEYDOWN), 1);
    EXPECT_EQ(top.count(WM_KEYDOWN), 0);
}

TEST(MessageTranslator, WheelNotTakenByAChildGoesToItsParent)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 300, 300)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 2, CRect(10, 10, 60, 60)));
    top.log.clear();
    child.log.clear();
    win::wheel(&child, QPoint(5, 6), -2, Qt::ControlModifier);
    const auto c = child.only({WM_MOUSEWHEEL});
    ASSERT_EQ(c.size(), 1u);
    // Two notches towards the user at 120 units each give -240. The delta is signed, in the high
    // word, with the key flags in the low word.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(c[0].wParam), -240);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(c[0].wParam), MK_CONTROL);
    // Screen coordinates.
    EXPECT_EQ(GET_X_LPARAM(c[0].lParam), 100 + 10 + 5);
    EXPECT_EQ(GET_Y_LPARAM(c[0].lParam), 100 + 10 + 6);
    const auto p = top.only({WM_MOUSEWHEEL});
    ASSERT_EQ(p.size(), 1u);
    // The parent gets the same wParam as the child, so neither the delta nor the keys are lost on
    // the way up.
    EXPECT_EQ(p[0].wParam, c[0].wParam);
}

TEST(MessageTranslator, CaptureRoutesAClickOutsideThePopupToIt)
{
    LogWnd main;
    ASSERT_TRUE(main.CreateTop(CRect(0, 0, 400, 300)));
    LogWnd popup;
    ASSERT_TRUE(popup.CreateTop(CRect(100, 100, 200, 180)));
    popup.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &popup);
    main.log.clear();
    popup.log.clear();

    win::click(&main, QPoint(20, 30)); // far outside the popup
    EXPECT_EQ(main.count(WM_LBUTTONDOWN), 0);
    const auto downs = popup.only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    // The click at (20, 30) in the main window becomes (-80, -70) for the popup at (100, 100).
    // Negative values are normal under capture, so they must be read as signed: an unsigned low
    // word would give 65456 instead of -80.
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 20 - 100) << "in the popup's client coordinates";
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 30 - 100);
    EXPECT_EQ(popup.count(WM_SETCURSOR), 0) << "no WM_SETCURSOR while the mouse is captured";

    ReleaseCapture();
    const auto changed = popup.only({WM_CAPTURECHANGED});
    ASSERT_EQ(changed.size(), 1u);
    // lParam names the window gaining the capture; a null handle means that nobody does.
    EXPECT_EQ(HWND::fromParam(UINT_PTR(changed[0].lParam)), HWND());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    main.log.clear();
    // The same click as before now reaches the main window, which shows that the capture alone had
    // diverted it.
    win::click(&main, QPoint(20, 30));
    EXPECT_EQ(main.count(WM_LBUTTONDOWN), 1);
}

// SetCapture returns the holder it replaces, and that holder learns from WM_CAPTURECHANGED who
// took over. Destroying the new holder must clear the capture, or later mouse input would be sent
// to a handle without a window.
TEST(MessageTranslator, SetCaptureTellsThePreviousHolder)
{
    LogWnd a, b;
    ASSERT_TRUE(a.CreateTop(CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.CreateTop(CRect(60, 0, 110, 50)));
    a.SetCapture();
    a.log.clear();
    EXPECT_EQ(b.SetCapture(), &a);
    const auto changed = a.only({WM_CAPTURECHANGED});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(HWND::fromParam(UINT_PTR(changed[0].lParam)), b.m_hWnd);
    b.DestroyWindow();
    EXPECT_EQ(GetCapture(), HWND()) << "a destroyed window keeps no capture";
}

TEST(MessageTranslator, ContextMenuFollowsTheRightButtonRelease)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(50, 50, 250, 250)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&top, 4, CRect(10, 10, 100, 100)));
    top.log.clear();
    child.log.clear();
    win::click(&child, QPoint(7, 8), Qt::RightButton);
    // The menu request comes after the release, not the press, so a handler for WM_RBUTTONUP runs
    // before any menu opens.
    EXPECT_EQ(child.ids({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}));
    // Not handled by the child: its parent is asked, with the child's handle and the screen point.
    const auto menus = top.only({WM_CONTEXTMENU});
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(HWND::fromParam(menus[0].wParam), child.m_hWnd);
    // The child's point (7, 8) becomes (67, 68) on the screen once both window origins are added.
    // The point is not converted again when the request passes to the parent.
    EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), 50 + 10 + 7);
    EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), 50 + 10 + 8);
}

TEST(MessageTranslator, MouseLeaveIsSentOnceWhenTracked)
{
    LogWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 100)));
    // The leave event is sent straight to the client widget, so the test does not depend on where
    // the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.GetClientWidget(), &leave);
    EXPECT_EQ(w.count(WM_MOUSELEAVE), 0) << "only when asked for";
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = w.m_hWnd;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // Two leave events follow one request. The first uses it up and the second gives no message; a
    // window wanting another must call TrackMouseEvent again.
    QApplication::sendEvent(w.GetClientWidget(), &leave);
    QApplication::sendEvent(w.GetClientWidget(), &leave);
    EXPECT_EQ(w.count(WM_MOUSELEAVE), 1);
}

TEST(MessageTranslator, FocusMessagesNameTheOtherWindow)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 100)));
    LogWnd a, b;
    ASSERT_TRUE(a.CreateChild(&top, 1, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.CreateChild(&top, 2, CRect(60, 0, 110, 50)));
    activate(&top);
    a.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &a);
    // Giving the focus to the first child already produced messages, so both logs are cleared to
    // leave just the change under test.
    a.log.clear();
    b.log.clear();
    EXPECT_EQ(b.SetFocus(), &a);
    const auto kill = a.only({WM_KILLFOCUS});
    const auto set = b.only({WM_SETFOCUS});
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // Each message names the opposite side: the window losing the focus is told who gets it, and
    // the one gaining it is told who had it.
    EXPECT_EQ(HWND::fromParam(kill[0].wParam), b.m_hWnd);
    EXPECT_EQ(HWND::fromParam(set[0].wParam), a.m_hWnd);
}

} // namespace

TEST(MessageTranslator, DisablingTheCaptureHolderReleasesTheMouse)
{
    LogWnd top;
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 100)));
    LogWnd button;
    ASSERT_TRUE(button.CreateChild(&top, 1, CRect(10, 10, 60, 40)));
    button.SetCapture();
    button.log.clear();
    button.EnableWindow(FALSE);
    // The order matters: the button is told to give up its mode and loses the mouse before it
    // hears that it is disabled, so by WM_ENABLE it holds no capture.
    EXPECT_EQ(button.ids({WM_CANCELMODE, WM_CAPTURECHANGED, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED, WM_ENABLE}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "a dialog opened from the click would not get the mouse";

    // Disabling a window that does not hold the mouse leaves the capture alone.
    LogWnd other;
    ASSERT_TRUE(other.CreateChild(&top, 2, CRect(70, 10, 120, 40)));
    // The parent holds the mouse while its child is disabled, so releasing the capture must depend
    // on who holds it and not on the mere fact of disabling.
    top.SetCapture();
    other.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetCapture(), &top);
    ReleaseCapture();
}

// A click whose handler runs a modal loop, inside which the window's parent is destroyed (the
// program being closed while a dialog opened from a button is up).
TEST(MessageTranslator, AWindowDestroyedInAModalLoopOfItsOwnHandlerOutlivesTheHandler)
{
    // Made on the heap so that the C++ object survives its window: its m_hWnd is read after
    // DestroyWindow, and the test deletes it itself at the end.
    auto* top = new LogWnd;
    ASSERT_TRUE(top->CreateTop(CRect(0, 0, 200, 100)));
    // A QPointer turns null when its widget is deleted, so the checks below can ask whether the
    // widget is gone without touching freed memory.
    QPointer<QWidget> topWidget = top->GetWidget();
    LogWnd button;
    ASSERT_TRUE(button.CreateChild(top, 1, CRect(10, 10, 60, 40)));
    QPointer<QWidget> buttonWidget = button.GetWidget();
    bool loopRan = false;
    button.hook = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
        // The first button release starts the loop; loopRan, set once the loop has ended, keeps a
        // later one from starting another.
        if (m != WM_LBUTTONUP || loopRan)
            return false;
        QEventLoop loop;
        // The timer cannot fire before the loop runs, so the parent is destroyed while the
        // button's handler is still on the call stack. Deleting the button's widget at that moment
        // would pull it from under the code that called the handler.
        QTimer::singleShot(0, &loop, [&] {
            top->DestroyWindow();
            // The loop goes on a little, running what was posted, as a dialog's would.
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        });
        loop.exec();
        // Reached once the quit timer has ended the loop, so a set flag also shows that the
        // handler ran on after its window was destroyed.
        loopRan = true;
        return true;
    };

    win::click(&button, QPoint(5, 5));
    EXPECT_TRUE(loopRan);
    EXPECT_EQ(top->m_hWnd, HWND()) << "the window is destroyed at once";
    // Qt holds back deferred deletions until control returns to a suitable event loop. None is
    // running at this level of the test, so they are carried out explicitly before the widgets are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(topWidget) << "its widget goes once the handler has ended";
    EXPECT_FALSE(buttonWidget);
    delete top;
}
