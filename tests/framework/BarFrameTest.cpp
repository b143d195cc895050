// The frame's control bars: a frame with a toolbar, a status bar and a dialog bar. Update
// handlers drive buttons, panes and controls at idle; clicks reach the frame's handlers (and a
// disabled button's do not); the bar-toggle command and its menu check; floating and docking
// again; fly-by text and tips from the string table; the view gets what the bars leave.
#include "WndTestSupport.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/frame/CDialogBar.h"
#include "framework/frame/CStatusBar.h"
#include "framework/frame/CToolBar.h"
#include "framework/frame/MiniFrameCaption.h"
#include "framework/frame/ToolBarTemplate.h"
#include "framework/listctrl/CImageList.h"
#include "framework/menu/IdleUpdate.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinApi.h"

#include <QDockWidget>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// Commands, status panes and dialog bar controls share one number range, because the frame's
// single message map routes all of them by id. A new id must differ from every other one here.
constexpr UINT ID_TEST_NEW = 32800;
constexpr UINT ID_TEST_BOLD = 32801;
constexpr UINT ID_TEST_ITALIC = 32802;
constexpr UINT ID_TEST_UNDERLINE = 32803; // no handler anywhere
constexpr UINT ID_INDICATOR_PAGE = 32810;
constexpr UINT ID_INDICATOR_ZOOM = 32811; // no handler
constexpr UINT IDD_TEST_BAR = 900;
constexpr UINT ID_TEST_DIALOGBAR = 901;
constexpr UINT IDC_APPLY = 32820;
constexpr UINT IDC_NOHANDLER = 32821;
constexpr UINT IDC_NAME = 32822;
constexpr UINT IDC_AUTOCHECK = 32823;
constexpr UINT IDR_TEST_TOOLBAR = 902;

// The string lookup that the fixture installs. Text before the newline is the status bar message
// and text after it is the tip. An id that is not listed gives null, which the tests use for "no
// string".
const char16_t* testStrings(UINT id)
{
    static const std::map<UINT, const char16_t*> table = {
        {ID_TEST_NEW, u"開新文件\n新增"},
        {ID_TEST_BOLD, u"將選取的文字設為粗體\n粗體"},
        {ID_TEST_ITALIC, u"將選取的文字設為斜體\n斜體"},
        {ID_INDICATOR_PAGE, u"第 999 頁"},
        {ID_INDICATOR_ZOOM, u"100%"},
        {IDC_APPLY, u"套用目前的設定\n套用"},
    };
    const auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

// Four 16 x 15 pictures on the key grey: a square, a "B", an "I" and a "U".
QImage testStrip()
{
    // The strip is 4 * 16 = 64 pixels wide, one picture for each real button. The separator in the
    // toolbar's item list takes none.
    QImage img(64, 15, QImage::Format_RGB32);
    img.fill(qRgb(192, 192, 192));
    QPainter p(&img);
    p.fillRect(3, 2, 10, 11, QColor(30, 90, 200));
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(16, 0, 16, 15), Qt::AlignCenter, QStringLiteral("B"));
    p.drawText(QRect(32, 0, 16, 15), Qt::AlignCenter, QStringLiteral("I"));
    p.drawText(QRect(48, 0, 16, 15), Qt::AlignCenter, QStringLiteral("U"));
    return img;
}

// The frame under test. Command handlers only log their id (OnBold also flips its flag), and
// update handlers copy the public flags into whatever CCmdUI they are given. A test therefore sets
// a flag, runs an update and looks at the bar.
class BarTestFrame : public CFrameWnd {
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndDialogBar;
    // Ids in the order in which their handlers ran; tests compare the whole list, so a command
    // sent twice is noticed.
    std::vector<UINT> commands;
    bool bold = false;
    bool italicEnabled = true;
    bool applyEnabled = true;
    bool pageEnabled = true;
    bool pagePopout = false;
    CString pageText = CString(u"第 1 頁");

protected:
    void OnNew() { commands.push_back(ID_TEST_NEW); }
    // Flipping the flag does not touch the button. The check appears when OnUpdateBold next runs.
    void OnBold()
    {
        commands.push_back(ID_TEST_BOLD);
        bold = !bold;
    }
    void OnItalic() { commands.push_back(ID_TEST_ITALIC); }
    void OnApply() { commands.push_back(IDC_APPLY); }
    void OnUpdateBold(CCmdUI* pCmdUI) { pCmdUI->SetCheck(bold ? 1 : 0); }
    void OnUpdateItalic(CCmdUI* pCmdUI) { pCmdUI->Enable(italicEnabled); }
    void OnUpdateApply(CCmdUI* pCmdUI) { pCmdUI->Enable(applyEnabled); }
    // Uses all three calls that a pane can answer: the text, enabled or SBPS_DISABLED, and checked
    // or SBPS_POPOUT.
    void OnUpdatePage(CCmdUI* pCmdUI)
    {
        pCmdUI->SetText(pageText);
        pCmdUI->Enable(pageEnabled);
        pCmdUI->SetCheck(pagePopout ? 1 : 0);
    }
    DECLARE_MESSAGE_MAP()
};

// The gaps in this map matter. ID_TEST_UNDERLINE, ID_INDICATOR_ZOOM and IDC_NOHANDLER have no
// entry, so tests can see what each bar does without a handler. ID_TEST_NEW has a command handler
// but no update handler, and its button must stay enabled.
BEGIN_MESSAGE_MAP(BarTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_NEW, &BarTestFrame::OnNew)
    ON_COMMAND(ID_TEST_BOLD, &BarTestFrame::OnBold)
    ON_COMMAND(ID_TEST_ITALIC, &BarTestFrame::OnItalic)
    ON_COMMAND(IDC_APPLY, &BarTestFrame::OnApply)
    ON_UPDATE_COMMAND_UI(ID_TEST_BOLD, &BarTestFrame::OnUpdateBold)
    ON_UPDATE_COMMAND_UI(ID_TEST_ITALIC, &BarTestFrame::OnUpdateItalic)
    ON_UPDATE_COMMAND_UI(IDC_APPLY, &BarTestFrame::OnUpdateApply)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_PAGE, &BarTestFrame::OnUpdatePage)
END_MESSAGE_MAP()

class RecordingCmdUI : public CCmdUI {
public:
    // -1 means that the call was never made, which keeps "not touched" apart from "set to 0".
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL bOn = TRUE) override
    {
        enabled = bOn ? 1 : 0;
        // In MFC, DoUpdate reads this flag to learn whether a handler has already settled the
        // enabled state. An override that left it unset would have that answer replaced by the
        // default one.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
};

// Lets the event loop go idle once (the idle handlers run when it is about to wait).
void runIdle()
{
    // The loop has nothing to do for most of the 30 ms, so it is about to wait at least once
    // before the timer ends it.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

QPoint centreOf(const CRect& rc) { return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

// Builds the whole frame for each test: a toolbar, a status bar and a dialog bar around a view
// that logs its messages. The string table and the two template registries are shared by the
// process, so TearDown has to undo what SetUp puts there.
class BarFrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back the lookup that was installed before.
        m_previousStrings = StringTable::Installed();
        StringTable::Install(&testStrings);

        ToolBarTemplate tb;
        tb.nID = IDR_TEST_TOOLBAR;
        tb.sizeImage = CSize(16, 15);
        tb.bitmap = testStrip();
        // The order fixes the indices that tests use: New 0, separator 1, Bold 2, Italic 3,
        // Underline 4. The picture index skips the separator, so Bold uses picture 1.
        tb.items = {ID_TEST_NEW, ID_SEPARATOR, ID_TEST_BOLD, ID_TEST_ITALIC, ID_TEST_UNDERLINE};
        ToolBarTemplate::Register(tb);

        // The four controls differ in what an idle update does to them: a button with a handler,
        // one without, an edit field and an automatic check box.
        DialogTemplate dlg;
        dlg.nID = IDD_TEST_BAR;
        dlg.dwStyle = WS_CHILD;
        dlg.size = CSize(230, 22);
        dlg.Add(IDC_APPLY, CString(u"Button"), CString(u"套用"), WS_TABSTOP, 4, 4, 40, 14);
        dlg.Add(IDC_NOHANDLER, CString(u"Button"), CString(u"其他"), WS_TABSTOP, 48, 4, 40, 14);
        dlg.Add(IDC_NAME, CString(u"Edit"), CString(u"名稱"), WS_TABSTOP | WS_BORDER, 92, 4, 70, 14);
        dlg.Add(IDC_AUTOCHECK, CString(u"Button"), CString(u"自動"), WS_TABSTOP | 0x3 /*auto check box*/, 166, 4, 56,
                14);
        DialogTemplate::Register(dlg);

        // A failed ASSERT in SetUp skips the test body but TearDown still runs, so it must cope
        // with a frame whose window was never made.
        frame = std::make_unique<BarTestFrame>();
        ASSERT_TRUE(frame->CreateEx(0, nullptr, u"bars", WS_OVERLAPPEDWINDOW, 40, 40, 640, 400, HWND(), 0));
        // The small rectangle does not matter, since the view becomes the central widget on the
        // next line and is sized by the frame's layout.
        ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame.get(),
                                AFX_IDW_PANE_FIRST));
        frame->GetQtWidget()->setCentralWidget(view.GetWidget());
        frame->EnableDocking(CBRS_ALIGN_ANY);

        CToolBar& tbar = frame->m_wndToolBar;
        // CBRS_TOOLTIPS and CBRS_FLYBY are what the hover tests rely on, for the tip and for the
        // status bar text.
        ASSERT_TRUE(tbar.CreateEx(frame.get(), TBSTYLE_FLAT,
                                  WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY));
        ASSERT_TRUE(tbar.LoadToolBar(IDR_TEST_TOOLBAR));
        // The bar has to allow docking before DockControlBar is called, because the frame picks
        // the side from what the bar allows.
        tbar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&tbar);

        // The separator in first place becomes the stretching message pane 0; the page and zoom
        // indicators are panes 1 and 2. Their strings must be in the installed table, or
        // SetIndicators fails.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_PAGE, ID_INDICATOR_ZOOM};
        ASSERT_TRUE(frame->m_wndStatusBar.Create(frame.get()));
        ASSERT_TRUE(frame->m_wndStatusBar.SetIndicators(indicators, 3));

        ASSERT_TRUE(frame->m_wndDialogBar.Create(frame.get(), IDD_TEST_BAR,
                                                 WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                                 ID_TEST_DIALOGBAR));
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOW);
        win::settle();
    }

    void TearDown() override
    {
        // A frame deletes itself when its window is destroyed.
        if (BarTestFrame* f = frame.release(); f && f->m_hWnd)
            f->DestroyWindow();
        else
            delete f;
        win::settle();
        ToolBarTemplate::Unregister(IDR_TEST_TOOLBAR);
        DialogTemplate::Unregister(IDD_TEST_BAR);
        // The lookup goes back last, after the frame and its bars are gone.
        StringTable::Install(m_previousStrings);
    }

    CToolBar& toolbar() { return frame->m_wndToolBar; }
    CStatusBar& status() { return frame->m_wndStatusBar; }
    CDialogBar& dialogBar() { return frame->m_wndDialogBar; }

    // Clicks the middle of the button as it lies now, asking for the rectangle each time, so it
    // also works after the bar has been floated or docked elsewhere.
    void clickButton(UINT nID)
    {
        CRect rc;
        toolbar().GetItemRect(toolbar().CommandToIndex(nID), &rc);
        win::click(&toolbar(), centreOf(rc));
    }

    std::unique_ptr<BarTestFrame> frame;
    LogWnd view;

private:
    StringTable::LookupFn m_previousStrings = nullptr;
};

// ---- toolbar --------------------------------------------------------------------------------------------

using CToolBarInFrame = BarFrameFixture;

TEST_F(CToolBarInFrame, IdleUpdateEnablesAndChecksButtons)
{
    // The flags are set directly, without a click, so the change on the buttons can only come from
    // the update handlers.
    frame->bold = true;
    frame->italicEnabled = false;
    runIdle();
    EXPECT_TRUE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_BOLD)) & TBBS_CHECKED);
    EXPECT_TRUE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_ITALIC)) & TBBS_DISABLED);
    EXPECT_TRUE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_UNDERLINE)) & TBBS_DISABLED)
        << "a command nobody handles is disabled";
    EXPECT_FALSE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_NEW)) & TBBS_DISABLED);
    // An exact comparison: the separator has no handler either, yet it must not gain the disabled
    // bit.
    EXPECT_EQ(toolbar().GetButtonStyle(1), TBBS_SEPARATOR) << "separators are left alone";

    // The second pass goes the other way and shows that an update clears the checked and disabled
    // bits as well as setting them.
    frame->bold = false;
    frame->italicEnabled = true;
    runIdle();
    EXPECT_FALSE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_BOLD)) & TBBS_CHECKED);
    EXPECT_TRUE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_BOLD)) & TBBS_CHECKBOX)
        << "a button that shows a check state becomes a check button";
    EXPECT_FALSE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_ITALIC)) & TBBS_DISABLED);
}

// One row of the click table: which button is pressed, whether the mouse leaves it before the
// release, and whether the frame should get the command.
struct ClickCase {
    const char* name;
    UINT id;
    bool moveOffBeforeRelease;
    bool expectCommand;
};

class CToolBarClick : public BarFrameFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CToolBarClick, ReachesTheFrameOnlyWhenEnabledAndReleasedOnTheButton)
{
    const ClickCase& c = GetParam();
    runIdle(); // disables the button without a handler
    const int index = toolbar().CommandToIndex(c.id);
    CRect rc;
    toolbar().GetItemRect(index, &rc);
    win::press(&toolbar(), centreOf(rc));
    if (c.moveOffBeforeRelease) {
        // The point is 40 pixels past the button's right edge. The move keeps the left button
        // held, as in a real drag off the button, and the release there must cancel the click.
        const QPoint away(rc.right + 40, rc.top + 2);
        win::move(&toolbar(), away, Qt::LeftButton);
        win::release(&toolbar(), away);
    } else {
        win::release(&toolbar(), centreOf(rc));
    }
    // The list must hold exactly one entry, so a command sent on both press and release would
    // fail.
    if (c.expectCommand)
        EXPECT_EQ(frame->commands, std::vector<UINT>{c.id});
    else
        EXPECT_TRUE(frame->commands.empty());
    // This and the capture check hold for all cases, the cancelled and the disabled ones too. A
    // bar that kept the capture would go on receiving the mouse input meant for other windows.
    EXPECT_FALSE(toolbar().GetButtonStyle(index) & TBBS_PRESSED) << "no button stays held down";
    EXPECT_NE(CWnd::GetCapture(), &toolbar());
}

INSTANTIATE_TEST_SUITE_P(CToolBar, CToolBarClick,
                         ::testing::Values(ClickCase{"EnabledButton", ID_TEST_NEW, false, true},
                                           ClickCase{"CheckButton", ID_TEST_BOLD, false, true},
                                           ClickCase{"DisabledButton", ID_TEST_UNDERLINE, false, false},
                                           ClickCase{"ReleasedElsewhere", ID_TEST_NEW, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CToolBarInFrame, CheckButtonsToggleAndGroupsKeepOneChecked)
{
    CToolBar& tb = toolbar();
    const int iNew = tb.CommandToIndex(ID_TEST_NEW);
    // New has no update handler, so the check seen here comes from the bar itself toggling a
    // TBBS_CHECKBOX button on each click.
    tb.SetButtonStyle(iNew, TBBS_CHECKBOX);
    clickButton(ID_TEST_NEW);
    EXPECT_TRUE(tb.GetButtonStyle(iNew) & TBBS_CHECKED);
    clickButton(ID_TEST_NEW);
    EXPECT_FALSE(tb.GetButtonStyle(iNew) & TBBS_CHECKED);

    const int iBold = tb.CommandToIndex(ID_TEST_BOLD);
    const int iItalic = tb.CommandToIndex(ID_TEST_ITALIC);
    // Bold and Italic stand next to each other and so form one group; checking Italic has to
    // uncheck Bold. The test runs no idle update in between, because OnUpdateBold would then set
    // Bold's check from the frame's flag.
    tb.SetButtonStyle(iBold, TBBS_CHECKGROUP | TBBS_CHECKED);
    tb.SetButtonStyle(iItalic, TBBS_CHECKGROUP);
    clickButton(ID_TEST_ITALIC);
    EXPECT_TRUE(tb.GetButtonStyle(iItalic) & TBBS_CHECKED);
    EXPECT_FALSE(tb.GetButtonStyle(iBold) & TBBS_CHECKED);
    clickButton(ID_TEST_ITALIC);
    EXPECT_TRUE(tb.GetButtonStyle(iItalic) & TBBS_CHECKED) << "a checked group button stays checked";
}

TEST_F(CToolBarInFrame, HoverShowsStatusTextAndTipFromTheStringTable)
{
    EXPECT_EQ(status().GetPaneText(0), CString(u"就緒"));
    CRect rc;
    // Bold's string has both parts, so this shows the split: the long text goes to pane 0 and the
    // short word after the newline to the tip.
    toolbar().GetItemRect(toolbar().CommandToIndex(ID_TEST_BOLD), &rc);
    win::move(&toolbar(), centreOf(rc));
    EXPECT_EQ(status().GetPaneText(0), CString(u"將選取的文字設為粗體"));
    EXPECT_EQ(toolbar().GetWidget()->toolTip(), QStringLiteral("粗體"));

    toolbar().GetItemRect(toolbar().CommandToIndex(ID_TEST_UNDERLINE), &rc);
    win::move(&toolbar(), centreOf(rc));
    EXPECT_EQ(status().GetPaneText(0), CString()) << "an id without a string shows an empty message";

    CRect client;
    toolbar().GetClientRect(&client);
    // A point inside the bar but past its last button. With no button under the mouse, both the
    // message and the tip must go back.
    win::move(&toolbar(), QPoint(client.right - 2, client.bottom / 2));
    EXPECT_EQ(status().GetPaneText(0), CString(u"就緒"));
    EXPECT_TRUE(toolbar().GetWidget()->toolTip().isEmpty());
}

TEST_F(CToolBarInFrame, IdleMessageReturnsOnceTheMouseHasGoneElsewhere)
{
    CRect rc;
    toolbar().GetItemRect(toolbar().CommandToIndex(ID_TEST_BOLD), &rc);
    win::move(&toolbar(), centreOf(rc));
    ASSERT_EQ(status().GetPaneText(0), CString(u"將選取的文字設為粗體"));
    // The mouse moves on over another window without the bar hearing that it left.
    win::move(&view, QPoint(50, 50));
    // Polls for up to 3 seconds, since the bar gets no leave event and has to find out for itself
    // that the mouse is elsewhere.
    EXPECT_TRUE(win::runUntil([&] { return status().GetPaneText(0) == CString(u"就緒"); }, 3000));
}

// Fills a list with four solid 16 x 15 pictures of one colour.
void fillList(CImageList& list, QRgb colour)
{
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    ASSERT_TRUE(list.Create(16, 15, ILC_COLOR24, 4, 1));
    QImage img(16, 15, QImage::Format_ARGB32);
    img.fill(colour);
    // Four equal pictures, one for each real button, so whichever index a button uses, its colour
    // tells only which list it came from.
    for (int i = 0; i < 4; ++i)
        list.Add(img);
}

TEST_F(CToolBarInFrame, ButtonsDrawFromTheImageListOfTheirState)
{
    // Solid colours mark the lists: blue for normal, green for disabled, red for hot.
    CImageList normal;
    CImageList disabled;
    CImageList hot;
    fillList(normal, qRgb(0, 0, 255));
    fillList(disabled, qRgb(0, 160, 0));
    fillList(hot, qRgb(255, 0, 0));
    CToolBar& tb = toolbar();
    tb.SetImageList(&normal);
    tb.SetDisabledImageList(&disabled);
    tb.SetHotImageList(&hot);
    runIdle(); // the underline button has no handler: disabled

    // Repaints the bar before reading, so that the pixel shows the current state, and masks off
    // the alpha byte so that only the colour is compared.
    auto pixelAt = [&](UINT id) {
        CRect rc;
        tb.GetItemRect(tb.CommandToIndex(id), &rc);
        tb.UpdateWindow();
        return tb.GetSurfaceImage()->pixel(centreOf(rc)) & 0xFFFFFF;
    };
    EXPECT_EQ(pixelAt(ID_TEST_NEW), 0x0000FFu);
    EXPECT_EQ(pixelAt(ID_TEST_UNDERLINE), 0x00A000u);
    CRect rc;
    tb.GetItemRect(tb.CommandToIndex(ID_TEST_NEW), &rc);
    win::move(&tb, centreOf(rc));
    EXPECT_EQ(pixelAt(ID_TEST_NEW), 0xFF0000u) << "the button under the mouse shows its hot picture";
    // Only the button under the mouse turns hot; Italic keeps the normal picture.
    EXPECT_EQ(pixelAt(ID_TEST_ITALIC), 0x0000FFu);

    // The lists are locals that die when this function returns, while the bar lives on until
    // TearDown. It must let go of them first.
    tb.SetImageList(nullptr);
    tb.SetDisabledImageList(nullptr);
    tb.SetHotImageList(nullptr);
}

TEST(CToolBar, LayoutFollowsOrientationAndFixedWraps)
{
    // No window is created: the layout is worked out from the sizes, styles and borders alone.
    CToolBar tb;
    std::vector<UINT> ids(14);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = UINT(33000 + i);
    tb.SetSizes(CSize(37, 36), CSize(30, 30));
    tb.SetButtons(ids.data(), int(ids.size()));
    // With the borders at zero the sizes below are exact multiples of the 37 x 36 button.
    tb.SetBorders(0, 0, 0, 0);

    // Along a top edge: one row.
    tb.SetBarStyle(CBRS_ALIGN_TOP);
    // 14 * 37 = 518 wide and one button high.
    EXPECT_EQ(tb.CalcFixedLayout(FALSE, TRUE), CSize(14 * 37, 36));
    // At a side: one column.
    tb.SetBarStyle(CBRS_ALIGN_LEFT);
    EXPECT_EQ(tb.CalcFixedLayout(FALSE, FALSE), CSize(37, 14 * 36));
    // Fixed size with every odd button wrapped: seven rows of two, wherever it stands.
    for (int i = 0; i < 14; ++i)
        tb.SetButtonStyle(i, (i % 2) ? TBBS_WRAPPED : TBBS_BUTTON);
    // A wrapped button ends its row, so the rows are 0-1, 2-3 and so on up to 12-13.
    // CBRS_SIZE_FIXED keeps these wraps although the bar is aligned left, where it would otherwise
    // be one column.
    tb.SetBarStyle(CBRS_ALIGN_LEFT | CBRS_SIZE_FIXED | CBRS_FLOATING);
    EXPECT_EQ(tb.CalcFixedLayout(FALSE, FALSE), CSize(2 * 37, 7 * 36));
    CRect rc;
    tb.GetItemRect(13, &rc);
    // Button 13 is in row 13 / 2 = 6 and column 1, so it runs from (37, 216) to (74, 252).
    EXPECT_EQ(rc, CRect(37, 6 * 36, 74, 7 * 36));
    // The point (40, 219) lies in that rectangle, and id 33000 + 13 must come back.
    EXPECT_EQ(tb.HitTestCommand(CPoint(40, 6 * 36 + 3)), UINT(33013));
    // Asked to stretch horizontally, the bar answers with 32767, MFC's value for "as wide as there
    // is room".
    EXPECT_EQ(tb.CalcFixedLayout(TRUE, TRUE).cx, 32767);
}

TEST(CToolBar, ButtonInfoAndSeparators)
{
    CToolBar tb;
    const UINT ids[] = {ID_TEST_NEW, ID_SEPARATOR, ID_TEST_BOLD};
    tb.SetButtons(ids, 3);
    // The outputs start with values that differ from the expected ones, so the checks show that
    // GetButtonInfo wrote them.
    UINT nID = 1;
    UINT nStyle = 1;
    int iImage = -1;
    tb.GetButtonInfo(2, nID, nStyle, iImage);
    EXPECT_EQ(nID, ID_TEST_BOLD);
    EXPECT_EQ(nStyle, TBBS_BUTTON);
    EXPECT_EQ(iImage, 1) << "separators take no picture";
    tb.GetButtonInfo(1, nID, nStyle, iImage);
    EXPECT_EQ(nStyle, TBBS_SEPARATOR);
    // Replaces the separator in place. The count stays the same, and the lookup by id must now
    // find the new command at index 1.
    tb.SetButtonInfo(1, ID_TEST_ITALIC, TBBS_BUTTON, 5);
    EXPECT_EQ(tb.CommandToIndex(ID_TEST_ITALIC), 1);
    EXPECT_EQ(tb.GetItemID(1), ID_TEST_ITALIC);
    EXPECT_EQ(tb.CommandToIndex(12345), -1);
    EXPECT_EQ(tb.GetItemID(7), 0u) << "an index out of range names no command";
    tb.GetButtonInfo(-1, nID, nStyle, iImage);
    EXPECT_EQ(nID, 0u);
}

// ---- status bar --------------------------------------------------------------------------------------------

using CStatusBarInFrame = BarFrameFixture;

TEST_F(CStatusBarInFrame, PanesFollowTheirUpdateHandlers)
{
    CStatusBar& sb = status();
    ASSERT_EQ(sb.GetCount(), 3);
    // SetIndicators gives the first pane the stretch style without being asked.
    EXPECT_TRUE(sb.GetPaneStyle(0) & SBPS_STRETCH);
    EXPECT_EQ(sb.GetPaneText(1), CString(u"第 999 頁")) << "an indicator shows its string until updated";

    runIdle();
    EXPECT_EQ(sb.GetPaneText(1), CString(u"第 1 頁"));
    // Zoom has no update handler, so its text stays as loaded from the string table. This differs
    // from the toolbar, where a button without a handler is disabled.
    EXPECT_EQ(sb.GetPaneText(2), CString(u"100%"));
    EXPECT_FALSE(sb.GetPaneStyle(2) & SBPS_DISABLED) << "a pane without a handler is never disabled";

    // The three changes reach pane 1 only through the next idle update.
    frame->pageEnabled = false;
    frame->pagePopout = true;
    frame->pageText = CString(u"第 2 頁");
    runIdle();
    EXPECT_EQ(sb.GetPaneText(1), CString(u"第 2 頁"));
    EXPECT_TRUE(sb.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_TRUE(sb.GetPaneStyle(1) & SBPS_POPOUT);
}

TEST_F(CStatusBarInFrame, MessagePaneStretchesAndTakesMessages)
{
    CStatusBar& sb = status();
    CRect client;
    sb.GetClientRect(&client);
    CRect r0;
    CRect r1;
    CRect r2;
    sb.GetItemRect(0, &r0);
    sb.GetItemRect(1, &r1);
    sb.GetItemRect(2, &r2);
    EXPECT_GT(r0.Width(), r1.Width() + r2.Width()) << "the message pane takes the room the others leave";
    EXPECT_LT(r0.right, r1.left);
    EXPECT_LE(r2.right, client.right);

    frame->SetMessageText(u"正在列印");
    EXPECT_EQ(sb.GetPaneText(0), CString(u"正在列印"));
    // The overload that takes an id looks up the string and drops the tip after the newline, as
    // hovering does.
    frame->SetMessageText(ID_TEST_ITALIC);
    EXPECT_EQ(sb.GetPaneText(0), CString(u"將選取的文字設為斜體")) << "the text before the newline";
    // Setting the bar's window text writes pane 0, so both ways of showing a message end in the
    // same place.
    sb.SetWindowText(CString(u"視窗文字"));
    EXPECT_EQ(sb.GetPaneText(0), CString(u"視窗文字"));
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(sb.GetPaneText(0), CString(u"就緒"));

    // Writes a style and width and reads them back; pane 1 must return exactly what was set.
    sb.SetPaneInfo(1, ID_INDICATOR_PAGE, SBPS_NOBORDERS, 11);
    UINT nID = 0;
    UINT nStyle = 0;
    int cx = 0;
    sb.GetPaneInfo(1, nID, nStyle, cx);
    EXPECT_EQ(nID, ID_INDICATOR_PAGE);
    EXPECT_EQ(nStyle, SBPS_NOBORDERS);
    EXPECT_EQ(cx, 11);
}

// Records which pane it was asked to draw and where, then fills that rectangle with red, so the
// test can check both the request and the pixels.
class OwnerDrawStatusBar : public CStatusBar {
public:
    std::vector<std::pair<UINT, CRect>> drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        drawn.emplace_back(lpDrawItemStruct->itemID, CRect(lpDrawItemStruct->rcItem));
        CDC::FromHandle(lpDrawItemStruct->hDC)->FillSolidRect(&lpDrawItemStruct->rcItem, RGB(255, 0, 0));
    }
};

TEST_F(CStatusBarInFrame, OwnerDrawnPaneIsPaintedByDrawItem)
{
    auto* sb = new OwnerDrawStatusBar;
    // The bar deletes itself when its window is destroyed, so it has to be on the heap and must
    // not be used after DestroyWindow.
    sb->m_bAutoDelete = TRUE;
    // A second status bar in the same frame needs an id of its own, so that looking up
    // AFX_IDW_STATUS_BAR still finds the fixture's bar.
    ASSERT_TRUE(sb->Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 9));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_ZOOM};
    ASSERT_TRUE(sb->SetIndicators(indicators, 2));
    sb->SetPaneStyle(1, SBPS_OWNERDRAW);
    frame->RecalcLayout();
    win::settle();
    // Invalidate marks the bar and UpdateWindow paints it at once, so at least one drawing request
    // is recorded by the next line.
    sb->Invalidate();
    sb->UpdateWindow();
    ASSERT_FALSE(sb->drawn.empty());
    // The last entry is used because earlier paints may have recorded a rectangle from before the
    // final layout. For a status bar, itemID is the pane's index.
    EXPECT_EQ(sb->drawn.back().first, 1u);
    CRect pane;
    sb->GetItemRect(1, &pane);
    const CRect inner = sb->drawn.back().second;
    EXPECT_TRUE(pane.PtInRect(inner.TopLeft()) && inner.Width() > 0 && inner.Height() > 0);
    EXPECT_EQ(sb->GetSurfaceImage()->pixel(centreOf(inner)) & 0xFFFFFF, 0xFF0000u);
    sb->DestroyWindow();
    EXPECT_TRUE(status().IsVisible()) << "the other status bar stays";
}

TEST(CStatusBar, IndicatorWithoutStringFails)
{
    // This test has no fixture, so it saves and restores the shared lookup itself. Its checks use
    // EXPECT so that the last line is reached even when one fails.
    const StringTable::LookupFn previous = StringTable::Installed();
    StringTable::Install(&testStrings);
    CStatusBar sb;
    const UINT ok[] = {ID_SEPARATOR, ID_INDICATOR_ZOOM};
    EXPECT_TRUE(sb.SetIndicators(ok, 2));
    // 40000 is not in the table, so the lookup gives null and the whole call reports failure.
    const UINT bad[] = {ID_SEPARATOR, 40000};
    EXPECT_FALSE(sb.SetIndicators(bad, 2));
    StringTable::Install(previous);
}

// ---- dialog bar --------------------------------------------------------------------------------------------

using CDialogBarInFrame = BarFrameFixture;

TEST_F(CDialogBarInFrame, ControlsFollowHandlersAndClicksReachTheFrame)
{
    CDialogBar& bar = dialogBar();
    CWnd* pApply = bar.GetDlgItem(IDC_APPLY);
    CWnd* pOther = bar.GetDlgItem(IDC_NOHANDLER);
    CWnd* pEdit = bar.GetDlgItem(IDC_NAME);
    CWnd* pCheck = bar.GetDlgItem(IDC_AUTOCHECK);
    ASSERT_TRUE(pApply && pOther && pEdit && pCheck) << "the template's controls exist";

    runIdle();
    EXPECT_TRUE(pApply->IsWindowEnabled());
    EXPECT_FALSE(pOther->IsWindowEnabled()) << "a push button without a handler is disabled";
    EXPECT_TRUE(pEdit->IsWindowEnabled()) << "only buttons are disabled for want of a handler";
    EXPECT_TRUE(pCheck->IsWindowEnabled()) << "an automatic check box keeps itself";

    // Sent through the control, so the command travels from the button by way of the bar to the
    // frame's map.
    win::clickItem(&bar, int(IDC_APPLY));
    EXPECT_EQ(frame->commands, std::vector<UINT>{IDC_APPLY});

    frame->applyEnabled = false;
    runIdle();
    EXPECT_FALSE(pApply->IsWindowEnabled());
    win::clickItem(&bar, int(IDC_APPLY));
    EXPECT_EQ(frame->commands.size(), 1u) << "a disabled control sends nothing";

    // GetWindowRect gives screen coordinates, while HitTestCommand takes the bar's own, hence the
    // conversion.
    CRect rc;
    pApply->GetWindowRect(&rc);
    bar.ScreenToClient(&rc);
    EXPECT_EQ(bar.HitTestCommand(CPoint(rc.left + 2, rc.top + 2)), IDC_APPLY);
}

TEST_F(CDialogBarInFrame, HoverOverAControlShowsItsStatusTextAndTip)
{
    CWnd* pApply = dialogBar().GetDlgItem(IDC_APPLY);
    ASSERT_NE(pApply, nullptr);
    // The point is in the control's own coordinates. The mouse is over the button and not over the
    // bar, yet the bar has to supply the message and the tip.
    win::move(pApply, QPoint(3, 3));
    EXPECT_EQ(status().GetPaneText(0), CString(u"套用目前的設定"));
    EXPECT_EQ(pApply->GetWidget()->toolTip(), QStringLiteral("套用"));
}

// Answers the tip request of its controls with their window texts.
class TipDialogBar : public CDialogBar {
protected:
    BOOL OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
        *pResult = 0;
        // With TTF_IDISHWND set, idFrom holds a window handle and not a control id. Without the
        // flag it must not be turned into a window, so the request is passed on.
        if (!(info->uFlags & TTF_IDISHWND))
            return FALSE;
        CWnd* pCtrl = CWnd::FromHandle(HWND::fromParam(info->hdr.idFrom));
        const CString text = pCtrl ? pCtrl->GetWindowText() : CString();
        // szText has room for 80 characters, so at most 79 are copied and the last place is kept
        // for the closing zero.
        const int n = std::min(int(text.size()), 79);
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, info->szText);
        info->szText[n] = 0;
        // TRUE marks the request as answered and keeps the string table from being asked.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TipDialogBar, CDialogBar)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFO, 0, 0xFFFF, &TipDialogBar::OnToolTipText)
END_MESSAGE_MAP()

TEST_F(CDialogBarInFrame, TipsComeFromTheBarsAnswerBeforeTheStringTable)
{
    // A second bar made from the fixture's template under its own id; it deletes itself when its
    // window is destroyed at the end.
    auto* bar = new TipDialogBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame.get(), IDD_TEST_BAR, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, 903));
    CWnd* pOther = bar->GetDlgItem(IDC_NOHANDLER);
    ASSERT_NE(pOther, nullptr);
    // The new text differs from the template's caption, so the tip must have been fetched when the
    // mouse arrived and not when the bar was created.
    pOther->SetWindowText(CString(u"另一個按鈕"));
    win::move(pOther, QPoint(3, 3));
    EXPECT_EQ(pOther->GetWidget()->toolTip(), QStringLiteral("另一個按鈕"));
    bar->DestroyWindow();
}

TEST(CDialogBar, UnknownTemplateFails)
{
    auto* frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->CreateEx(0, nullptr, u"bars", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(), 0));
    // Template 4321 was never registered. A failed Create must also leave no trace in the frame,
    // or GetControlBar would return a bar that never got a window.
    CDialogBar bar;
    EXPECT_FALSE(bar.Create(frame, 4321, WS_CHILD | WS_VISIBLE | CBRS_TOP, 905));
    EXPECT_EQ(frame->GetControlBar(905), nullptr);
    frame->DestroyWindow();
}

// ---- the frame's bar members ------------------------------------------------------------------------------

using CFrameWndBars = BarFrameFixture;

TEST_F(CFrameWndBars, ViewToolbarTogglesTheBarAndItsMenuCheck)
{
    ASSERT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR), &toolbar());
    ASSERT_TRUE(toolbar().IsVisible());
    RecordingCmdUI ui;
    ui.m_nID = ID_VIEW_TOOLBAR;
    // TRUE asks for the item to be disabled when nobody handles it, as a menu does when it opens.
    // The frame answers for its own bar ids, so the item stays enabled and is checked while the
    // bar is visible.
    ui.DoUpdate(frame.get(), TRUE);
    EXPECT_EQ(ui.checked, 1);
    EXPECT_NE(ui.enabled, 0);

    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(toolbar().IsVisible());
    // The surrounding host widget must be hidden with the bar, or an empty strip would stay in the
    // frame.
    EXPECT_TRUE(toolbar().GetHostWidget()->isHidden());
    RecordingCmdUI after;
    after.m_nID = ID_VIEW_TOOLBAR;
    after.DoUpdate(frame.get(), TRUE);
    EXPECT_EQ(after.checked, 0);

    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(status().IsVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_TRUE(toolbar().IsVisible());

    RecordingCmdUI none;
    // This id lies in the control bar range but belongs to no bar, so the command has nothing to
    // toggle and its item is disabled.
    none.m_nID = AFX_IDW_CONTROLBAR_FIRST + 0x40;
    none.DoUpdate(frame.get(), TRUE);
    EXPECT_EQ(none.enabled, 0) << "no bar with that id";
}

TEST_F(CFrameWndBars, HiddenBarsAreNotUpdated)
{
    // The last argument asks for no delay, so the bar is hidden before the update below runs.
    frame->ShowControlBar(&toolbar(), FALSE, FALSE);
    frame->italicEnabled = false;
    frame->UpdateControlBarsCmdUI();
    EXPECT_FALSE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_ITALIC)) & TBBS_DISABLED);
    // A bar shown again takes its states from the next update, so what was skipped while it was
    // hidden is not lost.
    frame->ShowControlBar(&toolbar(), TRUE, FALSE);
    frame->UpdateControlBarsCmdUI();
    EXPECT_TRUE(toolbar().GetButtonStyle(toolbar().CommandToIndex(ID_TEST_ITALIC)) & TBBS_DISABLED);
}

TEST_F(CFrameWndBars, FloatingAndDockingAgainKeepTheButtons)
{
    CToolBar& tb = toolbar();
    const int count = tb.GetCount();
    // Floating with a left alignment makes the bar vertical, which is what the column checks below
    // rely on.
    frame->FloatControlBar(&tb, CPoint(300, 200), CBRS_ALIGN_LEFT);
    win::settle();
    auto* dock = qobject_cast<QDockWidget*>(tb.GetHostWidget());
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(tb.IsFloating());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_FALSE(tb.IsHorizontal());
    EXPECT_TRUE(tb.IsVisible());
    EXPECT_EQ(tb.GetParent(), frame.get()) << "a floating bar still belongs to its frame";
    tb.SetWindowText(CString(u"標準"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("標準")) << "the small window shows the bar's caption";
    ASSERT_EQ(tb.GetCount(), count);
    CRect rcNew;
    CRect rcBold;
    tb.GetItemRect(tb.CommandToIndex(ID_TEST_NEW), &rcNew);
    tb.GetItemRect(tb.CommandToIndex(ID_TEST_BOLD), &rcBold);
    EXPECT_EQ(rcNew.left, rcBold.left) << "a vertical bar stands in one column";
    // Strictly greater, because the separator between New and Bold takes up some height.
    EXPECT_GT(rcBold.top, rcNew.bottom);
    clickButton(ID_TEST_NEW);
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_TEST_NEW});

    // The same host widget is docked again, so the pointer taken above remains valid and the
    // buttons must survive the change from column to row.
    frame->DockControlBar(&tb, AFX_IDW_DOCKBAR_BOTTOM);
    win::settle();
    EXPECT_FALSE(tb.IsFloating());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(frame->GetQtWidget()->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(tb.GetBarStyle() & CBRS_ALIGN_BOTTOM);
    ASSERT_EQ(tb.GetCount(), count);
    for (const UINT id : {ID_TEST_NEW, ID_TEST_BOLD, ID_TEST_ITALIC, ID_TEST_UNDERLINE})
        EXPECT_GE(tb.CommandToIndex(id), 0) << id;
    clickButton(ID_TEST_BOLD);
    // The list still holds the command from the floating bar, and each click has added exactly one
    // entry.
    EXPECT_EQ(frame->commands, (std::vector<UINT>{ID_TEST_NEW, ID_TEST_BOLD}));
}

TEST_F(CFrameWndBars, ABarMovedByTheUserFollowsItsNewSide)
{
    CToolBar& tb = toolbar();
    auto* dock = qobject_cast<QDockWidget*>(tb.GetHostWidget());
    ASSERT_NE(dock, nullptr);
    // What a drag to the left edge does.
    frame->GetQtWidget()->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // The test moves the dock through Qt and not through the frame, so the bar has to learn its
    // new side from the dock widget and change its style and layout to match.
    win::settle();
    EXPECT_TRUE(tb.GetBarStyle() & CBRS_ALIGN_LEFT);
    EXPECT_FALSE(tb.IsHorizontal());
    CRect rcNew;
    CRect rcBold;
    tb.GetItemRect(tb.CommandToIndex(ID_TEST_NEW), &rcNew);
    tb.GetItemRect(tb.CommandToIndex(ID_TEST_BOLD), &rcBold);
    EXPECT_EQ(rcNew.left, rcBold.left);
    // And a drag out of the frame.
    dock->setFloating(true);
    win::settle();
    EXPECT_TRUE(tb.IsFloating());
    // A floating bar has a caption: its own text, in the small caption.
    auto* caption = dynamic_cast<MiniFrameCaption*>(dock->titleBarWidget());
    ASSERT_NE(caption, nullptr) << "a floating bar has a caption";
    EXPECT_EQ(caption->Caption(), QString(tb.GetWindowText()));
    EXPECT_GT(caption->height(), 0);
}

TEST_F(CFrameWndBars, BarsDockedAtOneSideStandInOrder)
{
    // The fixture's toolbar and dialog bar are at the top; one more goes below them, and
    // another on the first toolbar's row, beside it.
    CToolBar second;
    CToolBar beside;
    const UINT ids[] = {ID_TEST_NEW, ID_TEST_BOLD};
    for (CToolBar* pBar : {&second, &beside}) {
        // Each bar gets its own id, so that the frame can tell them apart from each other and from
        // the fixture's bars.
        ASSERT_TRUE(pBar->Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT(pBar == &second ? 0xE810 : 0xE811)));
        pBar->SetButtons(ids, 2);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
    }
    frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    win::settle();
    CRect first;
    toolbar().GetWindowRect(&first);
    CRect rcSecond;
    second.GetWindowRect(&rcSecond);
    EXPECT_GE(rcSecond.top, first.bottom) << "a new row below the bars already there";

    // The rectangle starts 5 pixels right of the toolbar and has the same top and bottom, which
    // places the bar on that row. Without a rectangle, as above, a new row is opened.
    CRect target(first.right + 5, first.top, first.right + 60, first.bottom);
    frame->DockControlBar(&beside, AFX_IDW_DOCKBAR_TOP, &target);
    win::settle();
    // Read again, because docking a neighbour on the same row may have moved or resized the
    // toolbar.
    toolbar().GetWindowRect(&first);
    CRect rcBeside;
    beside.GetWindowRect(&rcBeside);
    EXPECT_EQ(rcBeside.top, first.top) << "on the first toolbar's row";
    EXPECT_GE(rcBeside.left, first.right);
    // Both bars are locals, so their windows are destroyed here while the frame is still there to
    // drop them.
    second.DestroyWindow();
    beside.DestroyWindow();
}

TEST_F(CFrameWndBars, DockingIsLimitedToTheAllowedSides)
{
    CToolBar& tb = toolbar();
    auto* dock = qobject_cast<QDockWidget*>(tb.GetHostWidget());
    ASSERT_NE(dock, nullptr);
    // The bar stands at the top, which is no longer allowed. With no side given, DockControlBar
    // has to move it to one that is.
    tb.EnableDocking(CBRS_ALIGN_RIGHT);
    frame->DockControlBar(&tb);
    EXPECT_EQ(frame->GetQtWidget()->dockWidgetArea(dock), Qt::RightDockWidgetArea) << "the first allowed side";
    EXPECT_FALSE(tb.IsHorizontal());
    EXPECT_TRUE(dock->allowedAreas() == Qt::RightDockWidgetArea);

    // With no side allowed the bar keeps its place, and the user cannot drag it either.
    tb.EnableDocking(0);
    frame->DockControlBar(&tb);
    EXPECT_EQ(frame->GetQtWidget()->dockWidgetArea(dock), Qt::RightDockWidgetArea) << "nowhere to go: stays";
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetMovable);
}

TEST_F(CFrameWndBars, TheViewGetsTheAreaTheBarsLeave)
{
    CRect viewRect;
    // These rectangles are all in screen coordinates, so the edges of different windows can be
    // compared directly.
    view.GetWindowRect(&viewRect);
    CRect barRect;
    toolbar().GetWindowRect(&barRect);
    EXPECT_GE(viewRect.top, barRect.bottom) << "the view starts below the toolbar";
    CRect statusRect;
    status().GetWindowRect(&statusRect);
    EXPECT_LE(viewRect.bottom, statusRect.top) << "and ends above the status bar";

    const int before = viewRect.Height();
    // Marks the end of the log so far; only messages that arrive after the bar is hidden count
    // below.
    const size_t sizes = view.log.size();
    frame->ShowControlBar(&toolbar(), FALSE, FALSE);
    CRect after;
    view.GetClientRect(&after);
    EXPECT_GE(after.Height(), before + barRect.Height());
    bool sized = false;
    // The high word of WM_SIZE's lParam is the client height. Several sizes may be logged while
    // the layout settles, so one match with the final height is enough.
    for (size_t i = sizes; i < view.log.size(); ++i)
        if (view.log[i].message == WM_SIZE && int(HIWORD(DWORD(view.log[i].lParam))) == after.Height())
            sized = true;
    EXPECT_TRUE(sized) << "the view hears WM_SIZE with its new height";
}

TEST_F(CFrameWndBars, BarsLeaveTheListWhenDestroyed)
{
    // Two ways for a bar to go: this one by DestroyWindow, which also deletes it, and the one in
    // the block below by its destructor at the end of the scope.
    auto* extra = new CToolBar;
    extra->m_bAutoDelete = TRUE;
    ASSERT_TRUE(extra->Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 7));
    ASSERT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR + 7), extra);
    extra->DestroyWindow(); // deletes itself
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR + 7), nullptr);

    {
        CToolBar scoped;
        ASSERT_TRUE(scoped.Create(frame.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 8));
        EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR + 8), &scoped);
    }
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_TOOLBAR + 8), nullptr);
    // Both calls walk the frame's bars, so a pointer left behind by either bar would be used here.
    frame->UpdateControlBarsCmdUI();
    frame->RecalcLayout();
}

TEST_F(CFrameWndBars, PictureOfTheFrame)
{
    // Puts several button states into one picture: Bold checked, Italic and Underline disabled,
    // and New under the mouse.
    frame->bold = true;
    frame->italicEnabled = false;
    runIdle();
    CRect rc;
    toolbar().GetItemRect(toolbar().CommandToIndex(ID_TEST_NEW), &rc);
    win::move(&toolbar(), centreOf(rc));
    win::settle();
    const QString path = win::grabPng(frame.get(), QStringLiteral("bars"), QStringLiteral("frame"));
    // Only checks that the picture was written and can be read back; how it looks is left for a
    // person to judge.
    EXPECT_FALSE(QImage(path).isNull());
    // The bars' corner three times as large, to look at the buttons' states.
    QImage(path).copy(0, 0, 160, 70).scaled(480, 210).save(velmet::test::outputDir(QStringLiteral("bars")) +
                                                           QStringLiteral("/frame-corner-x3.png"));

    frame->FloatControlBar(&toolbar(), CPoint(100, 100), CBRS_ALIGN_LEFT);
    win::settle();
    auto* dock = qobject_cast<QDockWidget*>(toolbar().GetHostWidget());
    ASSERT_NE(dock, nullptr);
    const QString floating = velmet::test::outputDir(QStringLiteral("bars")) + QStringLiteral("/floating.png");
    // Grabs the dock and not the toolbar, so the picture includes the floating bar's caption.
    dock->grab().save(floating);
    EXPECT_FALSE(QImage(floating).isNull());
}

} // namespace
