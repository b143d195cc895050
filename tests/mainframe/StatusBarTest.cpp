// The main window's status bar: its panes, the zoom pane's text and the three page buttons
// (where they stand, for which kinds they show, and the page a click shows).
#include "ToolBoxTestSupport.h"

#include "controls/DibHelpers.h"
#include "document/CDtpPage.h"
#include "framework/frame/BarConst.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CFolderTabCtrl.h"

#include <QImage>

namespace win = velmet::test::win;
using tbtest::RecordingFrame;

namespace {

class CDtpStatusBarTest : public tbtest::ToolBoxFrameTest {
protected:
    CDtpStatusBar& Status() { return m_frame->GetStatusBar(); }
    CDtpButton* Buttons(int i)
    {
        CDtpButton* all[3] = {&Status().m_btnFront, &Status().m_btnInside, &Status().m_btnBack};
        return all[i];
    }
    // A document of the kind with nPages pages, shown with its page tabs.
    void MakeDocument(int nKind, int nPages)
    {
        m_doc->m_nDocKind = nKind;
        for (int i = 0; i < nPages; ++i) {
            auto* page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
            page->m_pDocument = m_doc;
            m_doc->m_pages.AddTail(page);
        }
        m_doc->UpdateAllViews(nullptr);
        m_frame->SendMessage(WM_PAGETABS_REBUILD);
        ShowFrame();
    }
    // The button's rectangle in the status bar's client coordinates.
    CRect InBar(CWnd* pButton)
    {
        CRect rc;
        pButton->GetWindowRect(&rc);
        Status().ScreenToClient(&rc);
        return rc;
    }
};

} // namespace

TEST_F(CDtpStatusBarTest, PanesAndPageButtonsStandInOrder)
{
    ShowFrame();
    CDtpStatusBar& status = Status();
    EXPECT_EQ(status.GetDlgCtrlID(), 59393);
    const DWORD style = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    EXPECT_EQ(status.GetBarStyle() & style, style);
    struct Pane {
        UINT id;
        UINT style;
        int width;
    };
    const Pane panes[] = {{0, SBPS_NOBORDERS | SBPS_STRETCH, -1}, {133, 0, -1}, {0, SBPS_NOBORDERS, 0},
                          {129, SBPS_NOBORDERS, 11},             {130, SBPS_NOBORDERS, 23}, {131, SBPS_NOBORDERS, 11}};
    ASSERT_EQ(status.GetCount(), int(std::size(panes)));
    for (int i = 0; i < status.GetCount(); ++i) {
        UINT id = 0, st = 0;
        int cx = 0;
        status.GetPaneInfo(i, id, st, cx);
        EXPECT_EQ(id, panes[i].id) << i;
        EXPECT_EQ(st, panes[i].style) << i;
        if (panes[i].width >= 0) {
            EXPECT_EQ(cx, panes[i].width) << i;
        }
    }
    EXPECT_EQ(QString(status.GetPaneText(1)), QStringLiteral("100%"));

    // Each button carries its skin pictures, is as large as its picture and stands inside
    // the pane of its id.
    const struct {
        UINT id;
        CSize size;
    } buttons[] = {{129, CSize(11, 16)}, {130, CSize(23, 16)}, {131, CSize(11, 16)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i].id);
        CDtpButton* pButton = Buttons(i);
        ASSERT_EQ(status.GetDlgItem(int(buttons[i].id)), pButton);
        ASSERT_NE(pButton->GetUpPicture(), nullptr);
        ASSERT_NE(pButton->GetDownPicture(), nullptr);
        EXPECT_EQ(CSize(DIBWidth(pButton->GetUpPicture()), DIBHeight(pButton->GetUpPicture())), buttons[i].size);
        EXPECT_EQ(pButton->GetStyle() & BS_OWNERDRAW, DWORD(BS_OWNERDRAW));
        EXPECT_EQ(QString(pButton->GetWindowText()), QStringLiteral(" "));
        CRect pane;
        status.GetItemRect(status.CommandToIndex(buttons[i].id), &pane);
        const CRect rc = InBar(pButton);
        EXPECT_EQ(rc.Size(), buttons[i].size);
        EXPECT_TRUE(pane.PtInRect(rc.TopLeft()) && pane.PtInRect(CPoint(rc.right - 1, rc.bottom - 1)))
            << "button " << rc.left << "," << rc.top << " pane " << pane.left << "," << pane.top << "-" << pane.right
            << "," << pane.bottom;
    }
    // They keep their places when the window is resized.
    m_frame->MoveWindow(0, 0, 700, 500);
    m_frame->RecalcLayout();
    win::settle();
    CRect pane;
    status.GetItemRect(5, &pane);
    EXPECT_TRUE(pane.PtInRect(InBar(&status.m_btnBack).TopLeft()));
}

TEST_F(CDtpStatusBarTest, PageButtonsShowForTheKindsWithSuchPages)
{
    struct Case {
        int kind;
        bool front, inside, back;
    };
    const Case cases[] = {{2, true, true, true},    {22, true, true, true},    {6, true, false, true},
                          {27, true, false, true},  {1, false, false, false},  {5, false, false, false},
                          {13, false, false, false}, {26, false, false, false}};
    ShowFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_doc->m_nDocKind = c.kind;
        Status().ShowPageButtons(TRUE);
        EXPECT_EQ(bool(Status().m_btnFront.IsWindowVisible()), c.front);
        EXPECT_EQ(bool(Status().m_btnInside.IsWindowVisible()), c.inside);
        EXPECT_EQ(bool(Status().m_btnBack.IsWindowVisible()), c.back);
        // Opening a document hides them, whatever the kind.
        AfxGetMainWnd()->SendMessage(WM_PAGEBUTTONS_HIDE);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(Buttons(i)->IsWindowVisible()) << i;
    }
}

TEST_F(CDtpStatusBarTest, ClickingAPageButtonShowsItsPage)
{
    struct Case {
        int kind;
        int pages;
        std::vector<std::pair<int, int>> clicks; // button (0 front, 1 inside, 2 back), page shown after
    };
    const Case cases[] = {
        {2, 3, {{2, 2}, {1, 1}, {0, 0}, {2, 2}}},
        {22, 3, {{1, 1}, {2, 2}, {0, 0}}},
        {6, 2, {{2, 1}, {0, 0}}},
        {2, 1, {{2, 0}, {1, 0}}}, // a card that lacks the pages stays where it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        while (!m_doc->m_pages.IsEmpty())
            delete m_doc->m_pages.RemoveHead();
        MakeDocument(c.kind, c.pages);
        Status().ShowPageButtons(TRUE);
        CDtpView* pView = View();
        ASSERT_NE(pView, nullptr);
        for (const auto& [button, page] : c.clicks) {
            CDtpButton* pButton = Buttons(button);
            ASSERT_TRUE(pButton->IsWindowVisible()) << button;
            CRect rc;
            pButton->GetClientRect(&rc);
            win::click(pButton, Centre(rc));
            EXPECT_EQ(pView->m_nCurPage, page) << "button " << button;
            EXPECT_EQ(m_frame->GetFolderFrame()->GetTabCtrl().GetSelectedItem(), page) << "button " << button;
        }
        // No command reaches the frame for the page buttons.
        for (UINT id : RecordingFrame::commands)
            EXPECT_TRUE(id < 129 || id > 131) << id;
    }
}

TEST_F(CDtpStatusBarTest, ZoomPaneShowsWhatItsUpdateHandlerSets)
{
    ShowFrame();
    CDtpStatusBar& status = Status();
    ASSERT_EQ(status.CommandToIndex(133), 1);
    // Without a handler the pane keeps its string.
    status.OnUpdateCmdUI(m_frame, TRUE);
    EXPECT_EQ(QString(status.GetPaneText(1)), QStringLiteral("100%"));
    // The editing view answers first: its scale's text.
    for (const char16_t* text : {u"50%", u"全版", u"200%"}) {
        RecordingFrame::zoomText = CString(text);
        if (CDtpView* pView = View())
            pView->SendMessage(WM_COMMAND, text[0] == u'5' ? 32777 : text[0] == u'2' ? 32781 : 32958);
        status.OnUpdateCmdUI(m_frame, TRUE);
        EXPECT_EQ(QString(status.GetPaneText(1)), QString::fromUtf16(text));
    }
}

TEST_F(CDtpStatusBarTest, LooksRightWithThePageButtons)
{
    MakeDocument(2, 3);
    Status().ShowPageButtons(TRUE);
    RecordingFrame::zoomText = CString(u"75%");
    Status().OnUpdateCmdUI(m_frame, TRUE);
    Status().Invalidate();
    win::settle();
    const QImage image(win::grabPng(&Status(), QStringLiteral("mainframe"), QStringLiteral("status-bar")));
    ASSERT_FALSE(image.isNull());
    // The front button shows its red heart, the inside button its fold line in the middle.
    const CRect front = InBar(&Status().m_btnFront);
    bool red = false;
    for (int y = front.top; y < front.bottom; ++y)
        for (int x = front.left; x < front.right; ++x) {
            const QColor c(image.pixel(x, y));
            red = red || (c.red() > 180 && c.green() < 80);
        }
    EXPECT_TRUE(red);
    const CRect inside = InBar(&Status().m_btnInside);
    const QColor fold(image.pixel(inside.left + 11, inside.top + inside.Height() / 2));
    EXPECT_LT(fold.value(), 160);
}
