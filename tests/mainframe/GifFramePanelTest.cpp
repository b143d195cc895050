// The animated banner's frame panel in the main window: the strip rebuilt with a thumbnail per
// frame and following the view, the navigation, new, duplicate, delete and reverse buttons,
// moving a frame by dragging its thumbnail, the frame length through its dialog, playing each
// frame for its own length with the main window disabled, the view's banner commands, and the
// panel as it looks.
#include "MainFrameTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "framework/dc/CBitmap.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "document/MainFrameMessages.h"
#include "pictures/CDLGGifSetting.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CGIFFrameWnd.h"
#include "view/CGifListBox.h"

#include <QImage>

#include <cmath>
#include <limits>

using namespace mftest;
namespace win = velmet::test::win;

namespace {

CString Str(const char16_t* s) { return CString(QString::fromUtf16(s)); }

// Drives the frame panel through window messages and compares three records of the same state: the
// document's page list, the view's current page, and the strip's items and selection. A button's
// work is done when all three agree again.
class GifFramePanelTest : public MainFrameTest {
protected:
    // The buttons find their pictures in the shipped skin.
    void SetUp() override
    {
        // The folder is switched before the base set-up runs, so whatever that set-up loads
        // already looks in the test data.
        m_savedProgDir = g_strProgDir;
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        // The length test installs a handler that captures its local variables by reference.
        // Putting an empty one in its place keeps a later dialog from calling into a stack frame
        // that is gone.
        velmet::test::AnswerModal<CDLGGifSetting>({});
        g_nDocType = m_savedKind;
        MainFrameTest::TearDown();
        // Restored after the base tear-down, so that step still runs with the folder the set-up
        // used.
        g_strProgDir = m_savedProgDir;
    }

    // A banner of frames 468 x 60 with these lengths, frame nCurrent shown, the strip rebuilt.
    void OpenBanner(const std::vector<float>& lengths, int nCurrent)
    {
        // A test may open several banners in turn, so the previous pages go first. The objects are
        // reached through their page's list and must be deleted before the page is.
        while (!m_doc->m_pages.IsEmpty()) {
            auto* pOld = static_cast<CDtpPage*>(m_doc->m_pages.RemoveHead());
            CDtpObj::DeleteObjects(pOld->m_objects);
            delete pOld;
        }
        // The old pointers no longer name live pages, and Order() takes its numbers from positions
        // in this vector, so it has to start empty.
        pages.clear();
        // The kind is kept twice, in the document and in the global. Both are set here, and
        // TearDown puts the global back.
        m_doc->m_nDocKind = CDtpDocument::kindGifBanner;
        g_nDocType = CDtpDocument::kindGifBanner;
        // Bar i runs from x = 10 to 60 + 90 * i: 50 pixels wide on frame 0, 140 on frame 1, and
        // ending at 420 on frame 4. A sixth frame's bar would end at 510, past the 468 pixel page.
        for (size_t i = 0; i < lengths.size(); ++i) {
            auto* pPage = new CDtpPage(468, 60, 0, 0, FALSE);
            pPage->m_pDocument = m_doc;
            pPage->m_fFrameDelay = lengths[i];
            // A bar whose width tells the frames apart in their thumbnails.
            auto* pBar = new CDrawRect(CRect(10, 10, 60 + 90 * int(i), 50));
            pBar->m_pDocument = m_doc;
            pPage->AddObject(pBar);
            m_doc->m_pages.AddTail(pPage);
            pages.push_back(pPage);
        }
        // Set before the rebuild message, because the rebuilt strip selects the frame the view is
        // on.
        View()->m_nCurPage = nCurrent;
        m_frame->MoveWindow(0, 0, 900, 700);
        m_frame->RecalcLayout();
        m_frame->SendMessage(WM_GIFFRAMES_REBUILD);
        // The thumbnails come from a posted refresh, so they can be relied on only after the queue
        // has run.
        win::settle();
    }

    CGIFFrameWnd& Panel() { return m_frame->GetFolderFrame()->GetGIFFrameWnd(); }
    CGifListBox& List() { return Panel().GetList(); }
    // Sends the command to the panel itself, with notification code 0 as for a click. No mouse
    // input or button window is involved, so a disabled button does not hold the message back.
    void Press(UINT nButton) { Panel().SendMessage(WM_COMMAND, WPARAM(nButton), 0); }

    // The frames' order as indices into the pages made by OpenBanner.
    std::vector<int> Order()
    {
        // Frames 0, 1, 2 with the middle one deleted give {0, 2}. A page added after OpenBanner is
        // not found and comes out as pages.size(). Pointers are only compared here, so an entry
        // whose page has been deleted does no harm.
        std::vector<int> order;
        for (int i = 0; i < m_doc->GetPageCount(); ++i) {
            CDtpPage* pPage = m_doc->GetPage(i);
            order.push_back(int(std::find(pages.begin(), pages.end(), pPage) - pages.begin()));
        }
        return order;
    }

    // The centre of frame nItem's column in the strip.
    QPoint Centre(int nItem) { return QPoint(nItem * CGifListBox::kItemWidth + 65, 70); }

    // The pages in the order they were made, which stays fixed while the document's order changes.
    // The vector does not own them; OpenBanner deletes them through the document's list.
    std::vector<CDtpPage*> pages;
    // Read when the fixture is constructed, so it holds the value from before OpenBanner changes
    // the global.
    int m_savedKind = g_nDocType;
    CString m_savedProgDir;
};

// A step the undo history can hold.
class NoteCommand : public CCommand {};

} // namespace

TEST_F(GifFramePanelTest, RebuildListsEveryFrameWithItsThumbnailAndTheStripFollowsTheView)
{
    OpenBanner({1.f, 2.f, 0.5f}, 1);
    EXPECT_EQ(Panel().GetFrameCount(), 3);
    EXPECT_EQ(Panel().GetCurrentFrame(), 1);
    EXPECT_TRUE(Panel().IsEditingEnabled());
    EXPECT_FALSE(Panel().GetButton(CGIFFrameWnd::ID_STOP).IsWindowEnabled());
    // The posted refresh gave every frame its thumbnail, kept by the page.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CBitmap* pThumb = pages[size_t(i)]->GetBitmap();
        ASSERT_NE(pThumb, nullptr);
        EXPECT_EQ(List().GetItemDataPtr(i), pThumb);
        BITMAP bm{};
        pThumb->GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, CGifListBox::kThumbWidth);
        // The bitmap is shorter than the nominal thumbnail height by the height of the scroll bar.
        EXPECT_EQ(bm.bmHeight, CGifListBox::kThumbHeight - CGifListBox::kScrollBarHeight);
    }
    // Layout: the strip on top, the buttons in a row under it.
    CRect list, play, length;
    List().GetWindowRect(&list);
    // GetWindowRect gives screen coordinates; the expected positions are relative to the panel's
    // client area.
    Panel().ScreenToClient(&list);
    Panel().GetButton(CGIFFrameWnd::ID_PLAY).GetWindowRect(&play);
    Panel().ScreenToClient(&play);
    Panel().GetButton(CGIFFrameWnd::ID_LENGTH).GetWindowRect(&length);
    Panel().ScreenToClient(&length);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.Height(), CGIFFrameWnd::kListHeight);
    EXPECT_EQ(play, CRect(20, 172, 44, 196));
    EXPECT_EQ(length.left, 460);

    const QString png = win::grabPng(&Panel(), QStringLiteral("mainframe"), QStringLiteral("gif-frame-panel"));
    const QImage shot(png);
    ASSERT_FALSE(shot.isNull());
    // The current frame's column is the darker grey, the others the light one.
    EXPECT_EQ(QColor(shot.pixel(130 + 8, 20)), QColor(172, 172, 172));
    // Both samples lie 8 pixels inside their column, x = 138 for the current frame 1 and x = 8 for
    // frame 0, so they differ only by the selection.
    EXPECT_EQ(QColor(shot.pixel(8, 20)), QColor(214, 214, 214));

    // The strip follows the view, redraws the current frame's thumbnail, and empties.
    View()->m_nCurPage = 2;
    m_frame->SendMessage(WM_GIFFRAMES_SYNC);
    EXPECT_EQ(Panel().GetCurrentFrame(), 2);
    // Kept for its address alone; nothing reads through it after the redraw.
    CBitmap* pOld = pages[0]->GetBitmap();
    // No sync is sent after this change. The strip was last set to frame 2, so the redraw has to
    // go by the view's page to renew frame 0's thumbnail.
    View()->m_nCurPage = 0;
    m_frame->SendMessage(WM_GIFFRAMES_REDRAW);
    EXPECT_NE(pages[0]->GetBitmap(), pOld);
    EXPECT_EQ(List().GetItemDataPtr(0), pages[0]->GetBitmap());
    m_frame->SendMessage(WM_GIFFRAMES_CLEAR);
    EXPECT_EQ(Panel().GetFrameCount(), 0);
    EXPECT_FALSE(Panel().IsEditingEnabled());
    EXPECT_FALSE(Panel().GetButton(CGIFFrameWnd::ID_NEXT).IsWindowEnabled());
}

// The buttons stop at the ends and do not wrap: previous on frame 0 stays at 0, and next on frame
// 3 of four stays at 3. Playing, by contrast, goes from the last frame to the first.
TEST_F(GifFramePanelTest, NavigationButtonsMoveTheViewAndTheStripTogether)
{
    struct Case {
        int from;
        UINT button;
        int to;
    } cases[] = {
        {0, CGIFFrameWnd::ID_FIRST, 0},    {2, CGIFFrameWnd::ID_FIRST, 0}, {2, CGIFFrameWnd::ID_PREVIOUS, 1},
        {0, CGIFFrameWnd::ID_PREVIOUS, 0}, {1, CGIFFrameWnd::ID_NEXT, 2},  {3, CGIFFrameWnd::ID_NEXT, 3},
        {0, CGIFFrameWnd::ID_LAST, 3},     {3, CGIFFrameWnd::ID_LAST, 3},
    };
    OpenBanner({1.f, 1.f, 1.f, 1.f}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " button " << c.button);
        // Assigning the member does not tell the strip, so the sync message must follow for both
        // to start from the same frame.
        View()->m_nCurPage = c.from;
        m_frame->SendMessage(WM_GIFFRAMES_SYNC);
        Press(c.button);
        EXPECT_EQ(View()->m_nCurPage, c.to);
        EXPECT_EQ(Panel().GetCurrentFrame(), c.to);
    }
}

// Both buttons insert right after the current frame and move to the result. With frame 0 current,
// the new page becomes page 1; duplicating frame 0 afterwards puts the copy at 1 and pushes the
// empty page to 2.
TEST_F(GifFramePanelTest, NewFrameIsEmptyAndDuplicateCopiesTheFrameAndItsLength)
{
    OpenBanner({0.3f, 1.f}, 0);
    Press(CGIFFrameWnd::ID_NEW);
    ASSERT_EQ(m_doc->GetPageCount(), 3);
    EXPECT_EQ(View()->m_nCurPage, 1);
    EXPECT_EQ(Panel().GetFrameCount(), 3);
    EXPECT_EQ(Panel().GetCurrentFrame(), 1);
    CDtpPage* pNew = m_doc->GetPage(1);
    EXPECT_TRUE(pNew->m_objects.IsEmpty());
    EXPECT_EQ(List().GetItemDataPtr(1), pNew->GetBitmap());
    EXPECT_NE(pNew->GetBitmap(), nullptr);

    // The new button left the view on the empty frame. Going back to frame 0 gives the copy
    // something to prove: one bar and a length of 0.3, unlike the other frame's 1.
    View()->m_nCurPage = 0;
    m_frame->SendMessage(WM_GIFFRAMES_SYNC);
    Press(CGIFFrameWnd::ID_DUPLICATE);
    ASSERT_EQ(m_doc->GetPageCount(), 4);
    CDtpPage* pCopy = m_doc->GetPage(1);
    EXPECT_EQ(pCopy->m_objects.GetCount(), 1);
    EXPECT_FLOAT_EQ(pCopy->m_fFrameDelay, 0.3f);
    EXPECT_EQ(Panel().GetFrameCount(), 4);
    EXPECT_EQ(Panel().GetCurrentFrame(), 1);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(GifFramePanelTest, DeleteRefusesTheFirstFrameAndAsksForAnyOther)
{
    OpenBanner({1.f, 1.f, 1.f}, 0);
    // Drops boxes recorded earlier, so the count below belongs to this press alone.
    m_boxes->Clear();
    Press(CGIFFrameWnd::ID_DELETE);
    ASSERT_EQ(m_boxes->Calls().size(), 1u);
    EXPECT_EQ(m_boxes->Calls()[0].text, Str(u"無法刪除本頁面，\n該頁面是第一頁！"));
    // The low four bits of the type hold the button set; the mask leaves out the icon and other
    // flags.
    EXPECT_EQ(m_boxes->Calls()[0].nType & 0xF, UINT(MB_OK));
    EXPECT_EQ(m_doc->GetPageCount(), 3);

    // The strip is not synced and still stands on frame 0. The question, and later the order {0,
    // 2}, show that deletion goes by the view's page.
    View()->m_nCurPage = 1;
    {
        // Each hook lives in its own block, so its answer covers a single press.
        AfxMessageBoxHook no(IDNO);
        Press(CGIFFrameWnd::ID_DELETE);
        ASSERT_EQ(no.Calls().size(), 1u);
        EXPECT_EQ(no.Calls()[0].text, Str(u"刪除目前選定的頁面？"));
        EXPECT_EQ(no.Calls()[0].nType & 0xF, UINT(MB_YESNO));
    }
    EXPECT_EQ(m_doc->GetPageCount(), 3);
    {
        AfxMessageBoxHook yes(IDYES);
        Press(CGIFFrameWnd::ID_DELETE);
    }
    EXPECT_EQ(Order(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Panel().GetFrameCount(), 2);
    EXPECT_EQ(Panel().GetCurrentFrame(), View()->m_nCurPage);
}

// Reversing n frames takes index i to n - 1 - i, so with five frames the current one goes from 1
// to 3.
TEST_F(GifFramePanelTest, ReverseKeepsTheCurrentFrameCurrentAtItsNewPlace)
{
    OpenBanner({1.f, 1.f, 1.f, 1.f, 1.f}, 1);
    // The same bitmap pointer is expected at index 3 afterwards: the thumbnail travels with its
    // frame and is not drawn anew.
    void* pThumb1 = List().GetItemDataPtr(1);
    Press(CGIFFrameWnd::ID_REVERSE);
    EXPECT_EQ(Order(), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(View()->m_nCurPage, 3);
    EXPECT_EQ(Panel().GetCurrentFrame(), 3);
    EXPECT_EQ(List().GetItemDataPtr(3), pThumb1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(List().GetItemDataPtr(i), m_doc->GetPage(i)->GetBitmap()) << i;
    EXPECT_TRUE(m_doc->IsModified());
}

// The dragged frame ends up at the target's index. Dragging 3 onto 1 puts it before the old frame
// 1, giving {0, 3, 1, 2}; dragging 1 onto 3 puts it after the old frame 3, as the frames between
// close up, giving {0, 2, 3, 1}.
TEST_F(GifFramePanelTest, DraggingAThumbnailMovesItsFrameOntoTheTarget)
{
    struct Case {
        int from, to;
        std::vector<int> order;
    } cases[] = {{3, 1, {0, 3, 1, 2}}, {1, 3, {0, 2, 3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " onto " << c.to);
        OpenBanner({1.f, 1.f, 1.f, 1.f}, 0);
        win::press(&List(), Centre(c.from));
        // The press alone already shows the pressed frame, before any movement.
        EXPECT_EQ(View()->m_nCurPage, c.from);
        win::move(&List(), Centre(c.to), Qt::LeftButton);
        EXPECT_EQ(List().m_nHoverItem, c.to);
        // Moving the start back 1000 ms stands in for a real wait. A release straight after the
        // press counts as a plain selection and moves nothing, as the next test shows.
        List().m_dwDragStart -= 1000; // held for a second
        win::release(&List(), Centre(c.to));
        win::settle();
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(View()->m_nCurPage, c.to);
        EXPECT_EQ(Panel().GetCurrentFrame(), c.to);
        EXPECT_EQ(List().m_nHoverItem, -1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(List().GetItemDataPtr(i), m_doc->GetPage(i)->GetBitmap()) << i;
    }
}

TEST_F(GifFramePanelTest, AQuickPressAndReleaseOnlySelectsAndAnotherFrameEndsTheUndoHistory)
{
    OpenBanner({1.f, 1.f, 1.f, 1.f}, 0);
    CCommandProcessor* pHistory = m_doc->GetCommandProcessor();
    // Each call adds one command, so a count of 1 afterwards means the history was kept and 0 that
    // it was emptied.
    auto note = [&] { pHistory->Submit(new NoteCommand, TRUE); };
    note();
    // The first press on the first frame keeps the history.
    win::click(&List(), Centre(0));
    EXPECT_EQ(pHistory->GetCount(), 1);
    // A click on frame 3, released at once over frame 2: frame 3 is shown, nothing moves.
    win::press(&List(), Centre(2));
    win::move(&List(), Centre(1), Qt::LeftButton);
    win::release(&List(), Centre(1));
    win::settle();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(List().m_nHoverItem, -1);
    EXPECT_EQ(View()->m_nCurPage, 2);
    EXPECT_EQ(Panel().GetCurrentFrame(), 2);
    EXPECT_EQ(pHistory->GetCount(), 0);
    // Pressing again on the same frame keeps the history.
    note();
    win::click(&List(), Centre(2));
    EXPECT_EQ(pHistory->GetCount(), 1);
    win::click(&List(), Centre(3));
    EXPECT_EQ(pHistory->GetCount(), 0);
}

TEST_F(GifFramePanelTest, FrameLengthGoesThroughItsDialog)
{
    OpenBanner({0.2f, 1.f}, 0);
    // Cleared so that the flag checked after the dialog can only come from the new length.
    m_doc->SetModifiedFlag(FALSE);
    CString given;
    CString answer(u"0.3s");
    INT_PTR result = IDOK;
    // The handler runs in place of the dialog: it records the text the panel filled in, then
    // answers. Because it captures by reference, changing answer and result below alters the next
    // reply without installing it again.
    velmet::test::AnswerModal<CDLGGifSetting>([&](CDLGGifSetting& dlg) -> INT_PTR {
        given = dlg.m_strFrameLength;
        dlg.m_strFrameLength = answer;
        return result;
    });
    Press(CGIFFrameWnd::ID_LENGTH);
    EXPECT_EQ(given, Str(u"0.2s"));
    EXPECT_FLOAT_EQ(pages[0]->m_fFrameDelay, 0.3f);
    EXPECT_TRUE(m_doc->IsModified());
    // Cancel keeps the length.
    result = IDCANCEL;
    answer = CString(u"0.1s");
    Press(CGIFFrameWnd::ID_LENGTH);
    EXPECT_EQ(given, Str(u"0.3s"));
    EXPECT_FLOAT_EQ(pages[0]->m_fFrameDelay, 0.3f);
}

TEST_F(GifFramePanelTest, LengthTextsAndTimerPeriods)
{
    // A space before the unit is accepted. Text that does not read as a number gives 0, and so
    // does a decimal comma: "1,5s" is 0, not 1 or 1.5.
    const struct {
        const char16_t* text;
        float seconds;
    } texts[] = {{u"0.3s", 0.3f}, {u"2.5s", 2.5f}, {u"0.5 s", 0.5f}, {u"abc", 0.f}, {u"s", 0.f}, {u"1,5s", 0.f}};
    for (const auto& t : texts)
        EXPECT_FLOAT_EQ(CGIFFrameWnd::ParseFrameLength(CString(t.text)), t.seconds) << QString::fromUtf16(t.text).toStdString();
    // Zero, negative, NaN and infinite lengths all give the shortest period, so text that parsed
    // as 0 still yields a usable timer. A finite but huge length is capped at the longest one:
    // 1.0e9 seconds would be 1.0e12 ms, more than a 32-bit UINT holds.
    const struct {
        float seconds;
        UINT ms;
    } periods[] = {{1.f, 1000},
                   {0.5f, 500},
                   {0.f, CGIFFrameWnd::kMinInterval},
                   {-2.f, CGIFFrameWnd::kMinInterval},
                   {std::numeric_limits<float>::quiet_NaN(), CGIFFrameWnd::kMinInterval},
                   {std::numeric_limits<float>::infinity(), CGIFFrameWnd::kMinInterval},
                   {1.0e9f, CGIFFrameWnd::kMaxInterval}};
    for (const auto& p : periods)
        EXPECT_EQ(CGIFFrameWnd::FrameInterval(p.seconds), p.ms) << p.seconds;
}

TEST_F(GifFramePanelTest, PlayingShowsEachFrameForItsOwnLengthWithTheMainWindowDisabled)
{
    // Starting on frame 1 tells the two lengths apart: play must set frame 0's 1000 ms, not the
    // 2000 ms of the frame still on show.
    OpenBanner({1.f, 2.f, 0.5f}, 1);
    Press(CGIFFrameWnd::ID_PLAY);
    // The test steps the timer itself.
    Panel().KillTimer(CGIFFrameWnd::kPlayTimer);
    EXPECT_EQ(Panel().GetLastInterval(), 1000u); // the first frame's length
    EXPECT_TRUE(m_frame->IsFramesPlaying());
    EXPECT_FALSE(Panel().GetButton(CGIFFrameWnd::ID_PLAY).IsWindowEnabled());
    EXPECT_TRUE(Panel().GetButton(CGIFFrameWnd::ID_STOP).IsWindowEnabled());
    EXPECT_FALSE(Panel().GetButton(CGIFFrameWnd::ID_NEW).IsWindowEnabled());
    EXPECT_FALSE(m_frame->GetMainToolbar().IsWindowEnabled());
    EXPECT_FALSE(m_frame->GetToolBox().IsWindowEnabled());
    CMenu* pMenu = ::GetMenu(m_frame);
    ASSERT_NE(pMenu, nullptr);
    // Walks the top-level entries by position. The same menu is checked again after stop, when
    // none may remain greyed.
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
        EXPECT_TRUE(pMenu->GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED) << i;
    // A press on the strip does nothing while playing.
    win::click(&List(), Centre(2));
    EXPECT_EQ(View()->m_nCurPage, 1);

    // Each tick shows the next frame and sets the timer to that frame's own length. From frame 1
    // the first tick goes to frame 0, then 1, then 2 for 500 ms, and then wraps to 0.
    const struct {
        int shown;
        UINT next;
    } ticks[] = {{0, 1000}, {1, 2000}, {2, 500}, {0, 1000}, {1, 2000}};
    for (const auto& t : ticks) {
        Panel().SendMessage(WM_TIMER, CGIFFrameWnd::kPlayTimer, 0);
        // The tick has just set the timer again; without this a real tick could slip in between
        // the simulated ones.
        Panel().KillTimer(CGIFFrameWnd::kPlayTimer);
        EXPECT_EQ(View()->m_nCurPage, t.shown);
        EXPECT_EQ(Panel().GetCurrentFrame(), t.shown);
        EXPECT_EQ(Panel().GetLastInterval(), t.next);
    }
    Press(CGIFFrameWnd::ID_STOP);
    EXPECT_FALSE(m_frame->IsFramesPlaying());
    EXPECT_EQ(Panel().m_bPlayStarted, 0);
    EXPECT_TRUE(Panel().IsEditingEnabled());
    EXPECT_FALSE(Panel().GetButton(CGIFFrameWnd::ID_STOP).IsWindowEnabled());
    EXPECT_TRUE(m_frame->GetMainToolbar().IsWindowEnabled());
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
        EXPECT_FALSE(pMenu->GetMenuState(UINT(i), MF_BYPOSITION) & MF_GRAYED) << i;
}

TEST_F(GifFramePanelTest, TheBannerMenuPressesThePanelsButtonsInTheBannerKindOnly)
{
    OpenBanner({1.f, 1.f, 1.f}, 0);
    // Asks the view's update handlers as a menu would. Every query uses a fresh object, so no
    // earlier answer carries over.
    auto enabled = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(View(), FALSE);
        return ui.m_bEnabled != FALSE;
    };
    EXPECT_TRUE(enabled(33982));
    EXPECT_FALSE(enabled(33983)); // first, on the first frame
    EXPECT_FALSE(enabled(33985)); // previous
    EXPECT_TRUE(enabled(33986));  // next
    EXPECT_TRUE(enabled(33984));  // last
    // This time the command goes to the view, and both the view and the panel's strip must move:
    // next from 0 to 1, then last to 2.
    View()->SendMessage(WM_COMMAND, 33986, 0);
    EXPECT_EQ(View()->m_nCurPage, 1);
    EXPECT_EQ(Panel().GetCurrentFrame(), 1);
    View()->SendMessage(WM_COMMAND, 33984, 0);
    EXPECT_EQ(View()->m_nCurPage, 2);
    EXPECT_FALSE(enabled(33986));
    EXPECT_TRUE(enabled(33985));
    // Another kind offers none of them.
    m_doc->m_nDocKind = 1;
    // Only the document's kind was changed; the global still says banner. The commands must
    // therefore go by the document.
    for (UINT nID = 33982; nID <= 33991; ++nID)
        EXPECT_FALSE(enabled(nID)) << nID;
}
