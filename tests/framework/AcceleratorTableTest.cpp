// Accelerators: which key messages an entry matches (virtual keys with exact modifiers,
// characters), and keys pressed in a window whose PreTranslateMessage translates them:
// Ctrl+S becomes the save command, a disabled command's key does nothing and is used up.
#include "WndTestSupport.h"

#include "framework/menu/AcceleratorTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CWndT.h"
#include "framework/wnd/KeyState.h"

#include <QMainWindow>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// Tests accelerator tables at three levels: matching a single message, loading a table by id, and
// real key presses in a window. One shared table feeds them all. In the window test a key press
// reaches AccelFrame::PreTranslateMessage, which hands it to TranslateAccelerator; a matching,
// enabled entry comes back as a WM_COMMAND whose id is recorded in commands. Modifier keys live in
// the global KeyState, so tests that change it reset it when they finish.
constexpr UINT kTableId = 9128;

// The table is a function static, so the address that the frame keeps as its accelerator handle
// stays valid for the whole run.
const AcceleratorTable& testTable()
{
    // Entries with FVIRTKEY compare key codes from key-down messages; the last two compare
    // characters, with FALT asking for Alt as well.
    static const AcceleratorTable t{
        {FVIRTKEY | FCONTROL, 'S', WORD(ID_FILE_SAVE)},
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', WORD(ID_FILE_SAVE_AS)},
        {FVIRTKEY, VK_DELETE, WORD(ID_EDIT_CLEAR)},
        {FVIRTKEY | FALT, VK_BACK, WORD(ID_EDIT_UNDO)},
        {0, '+', 32900},
        {FALT, 'z', 32901},
    };
    return t;
}

using FrameBase = LogWndT<CWndT<QMainWindow>>;

// A logging frame that offers each message to the accelerators before it is dispatched. Returning
// TRUE from PreTranslateMessage stops the message there, which is why a used-up key never appears
// in the log.
class AccelFrame : public FrameBase {
public:
    BOOL canSave = TRUE;
    std::vector<UINT> commands;
    // Null until a test sets it, so no key is translated before then. The frame does not own the
    // table.
    HACCEL hAccel = nullptr;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        return hAccel && TranslateAccelerator(m_hWnd, hAccel, pMsg);
    }

protected:
    void OnCommandId(UINT nID) { commands.push_back(nID); }
    void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(canSave); }
    DECLARE_MESSAGE_MAP()
};

// The range macro passes the command id to its handler, so one handler can record them all; Clear
// uses a range of one id for that reason. Only Save has an update handler.
BEGIN_MESSAGE_MAP(AccelFrame, FrameBase)
    ON_COMMAND_RANGE(ID_FILE_SAVE, ID_FILE_SAVE_AS, &AccelFrame::OnCommandId)
    ON_COMMAND_RANGE(ID_EDIT_CLEAR, ID_EDIT_CLEAR, &AccelFrame::OnCommandId)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &AccelFrame::OnUpdateSave)
END_MESSAGE_MAP()

MSG keyMsg(UINT message, WPARAM w, LPARAM l = 0)
{
    MSG m;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    return m;
}

} // namespace

TEST(AcceleratorTable, MatchesKeysWithExactModifiers)
{
    struct Case {
        const char* what;
        MSG msg;
        bool shift, ctrl, alt;
        UINT expected; // 0: no entry
    };
    // Bit 29 of lParam is the flag Windows sets while Alt is held. The Alt+Backspace row leaves
    // the Alt key state off, so this bit alone must be enough for a match.
    const LPARAM altBit = LPARAM(1) << 29;
    // Character rows ignore Shift, since the character already reflects it: + matches with Shift
    // down. They do respect case, so Z does not match the entry for z.
    const Case cases[] = {
        {"Ctrl+S", keyMsg(WM_KEYDOWN, 'S'), false, true, false, ID_FILE_SAVE},
        {"Ctrl+Shift+S", keyMsg(WM_KEYDOWN, 'S'), true, true, false, ID_FILE_SAVE_AS},
        {"S alone", keyMsg(WM_KEYDOWN, 'S'), false, false, false, 0},
        {"Ctrl+Alt+S", keyMsg(WM_KEYDOWN, 'S'), false, true, true, 0},
        {"Ctrl+S released", keyMsg(WM_KEYUP, 'S'), false, true, false, 0},
        {"Delete", keyMsg(WM_KEYDOWN, VK_DELETE), false, false, false, ID_EDIT_CLEAR},
        {"Shift+Delete", keyMsg(WM_KEYDOWN, VK_DELETE), true, false, false, 0},
        {"Alt+Backspace (system key)", keyMsg(WM_SYSKEYDOWN, VK_BACK, altBit), false, false, false, ID_EDIT_UNDO},
        {"Backspace", keyMsg(WM_KEYDOWN, VK_BACK), false, false, false, 0},
        {"character +", keyMsg(WM_CHAR, '+'), true, false, false, 32900},
        {"key code of + is not the character", keyMsg(WM_KEYDOWN, '+'), false, false, false, 0},
        {"Alt+z character", keyMsg(WM_SYSCHAR, 'z', altBit), false, false, true, 32901},
        {"z without Alt", keyMsg(WM_CHAR, 'z'), false, false, false, 0},
        {"Alt+Z is another character", keyMsg(WM_SYSCHAR, 'Z', altBit), false, false, true, 0},
    };
    for (const Case& c : cases) {
        // Clears what the previous row left, then sets exactly this row's modifiers.
        KeyState::Reset();
        KeyState::SyncModifiers(c.shift, c.ctrl, c.alt);
        const ACCEL* a = testTable().Match(c.msg);
        // A null result counts as 0, so rows without an entry go through the same comparison.
        EXPECT_EQ(a ? UINT(a->cmd) : 0u, c.expected) << c.what;
    }
    KeyState::Reset();
}

TEST(AcceleratorTable, RegisteredTablesLoadById)
{
    AcceleratorTable::Register(kTableId, testTable());
    const HACCEL h = LoadAccelerators(kTableId);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Entries().size(), testTable().Entries().size());
    // An id that was never registered gives null.
    EXPECT_EQ(LoadAccelerators(kTableId + 1), nullptr);
    MSG m = keyMsg(WM_KEYDOWN, 'S');
    EXPECT_FALSE(TranslateAccelerator(HWND(), h, &m)); // no window
    EXPECT_FALSE(TranslateAccelerator(HWND(), nullptr, &m));
}

TEST(AcceleratorTable, KeysPressedInAWindowBecomeCommands)
{
    AccelFrame frame;
    ASSERT_TRUE(frame.CreateTop(CRect(30, 30, 330, 230)));
    activate(&frame);
    frame.hAccel = &testTable();

    // Ctrl+S: the save command, sent at once with code 1; the key itself goes no further.
    win::keyDown(&frame, VK_CONTROL, Qt::ControlModifier);
    // The text is the control character that Ctrl+S types: S is the 19th letter, hex 13.
    win::pressKey(&frame, 'S', Qt::ControlModifier, QStringLiteral("\x13"));
    win::keyUp(&frame, VK_CONTROL);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_FILE_SAVE});
    const auto cmds = frame.only({WM_COMMAND});
    ASSERT_EQ(cmds.size(), 1u);
    // The low word is the command id. The high word 1 marks an accelerator, where a menu choice
    // would give 0.
    EXPECT_EQ(cmds[0].wParam, MAKEWPARAM(int(ID_FILE_SAVE), 1));
    EXPECT_EQ(cmds[0].lParam, 0);
    // Checks the key code instead of a message count, because pressing Ctrl may log a WM_KEYDOWN
    // of its own.
    for (const Logged& e : frame.only({WM_KEYDOWN, WM_CHAR}))
        EXPECT_NE(e.wParam, WPARAM('S')) << "the accelerator key reached the window";

    // Disabled by its update handler: no command, and the key is still used up.
    frame.canSave = FALSE;
    frame.log.clear();
    win::keyDown(&frame, VK_CONTROL, Qt::ControlModifier);
    win::pressKey(&frame, 'S', Qt::ControlModifier, QStringLiteral("\x13"));
    win::keyUp(&frame, VK_CONTROL);
    // commands is not cleared along with the log, so the 1 is still the first save.
    EXPECT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.count(WM_COMMAND), 0);
    for (const Logged& e : frame.only({WM_KEYDOWN}))
        EXPECT_NE(e.wParam, WPARAM('S'));

    // Ctrl+Shift+S has its own entry (no update handler: enabled).
    win::keyDown(&frame, VK_CONTROL, Qt::ControlModifier);
    win::pressKey(&frame, 'S', Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x13"));
    win::keyUp(&frame, VK_CONTROL);
    // canSave is still FALSE here, but it governs only the plain save command.
    EXPECT_EQ(frame.commands.back(), ID_FILE_SAVE_AS);

    // A key of no entry reaches the window as usual.
    frame.log.clear();
    win::pressKey(&frame, 'S', Qt::NoModifier, QStringLiteral("s"));
    EXPECT_EQ(frame.count(WM_KEYDOWN), 1);
    EXPECT_EQ(frame.count(WM_CHAR), 1);
    // Save and Save As from before; the plain S added nothing.
    EXPECT_EQ(frame.commands.size(), 2u);
    frame.DestroyWindow();
    KeyState::Reset();
}
