// The page panel: the item texts by document kind, the e-diary's entries with their pages,
// choosing an item (the view shows that page, its selection and undo history are cleared),
// following the view's page turns, the page-control command, sizing, and a look at it.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "document/DiaryNode.h"
#include "framework/listctrl/DragImage.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ProgramBitmaps.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CDrawText.h"

#include "document/CCommandProcessor.h"
#include "view/CPageControlDlg.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Checks the page panel by messages, mouse events and direct calls. Build makes a document of a
// given kind with blank pages and loads a frame and view on it; Open then creates the window of
// the panel the document holds, and Items reads its tree back as text, so Build must come first.
// Tests that loop over several documents skip Build and make their own. The kind is kept both in
// the document and in the global g_nDocType, which goes back to 0 afterwards, and the program
// folder is swapped for the whole suite.
class PagePanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        ProgramBitmaps::Install();
        // The skin pictures (button faces, the tiled pattern) come from the program folder.
        s_savedProgDir = g_strProgDir;
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    }
    // The folder is a global of the test process, so later suites get back the value they would
    // have had.
    static void TearDownTestSuite() { g_strProgDir = s_savedProgDir; }
    static inline CString s_savedProgDir;
    void Build(int nKind, int nPages)
    {
        g_nDocType = nKind;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = nKind;
        for (int i = 0; i < nPages; ++i)
            AddBlankPage(doc, 1000, 1000);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    // Runs before the fixture's members are destroyed, so the windows go while the document still
    // exists. pFrame is null in tests that never call Build.
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        g_nDocType = 0;
    }
    // Returns null when the document has no panel or its window cannot be created; callers assert
    // on that before going on.
    CPageControlDlg* Open()
    {
        CPageControlDlg* pPanel = doc.m_pPageControlDlg;
        if (!pPanel || !pPanel->Create())
            return nullptr;
        pPanel->ShowWindow(SW_SHOW);
        win::settle();
        return pPanel;
    }
    // The items' texts in tree order, children indented by two blanks.
    std::vector<std::string> Items(CPageControlDlg* pPanel)
    {
        std::vector<std::string> texts;
        CTreeCtrl& tree = pPanel->m_tree;
        // Two levels are read, which is as deep as the expected trees go: entries and their pages
        // in an e-diary, pages alone elsewhere.
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
            texts.push_back(tree.GetItemText(h).toStdString());
            for (HTREEITEM c = tree.GetChildItem(h); c; c = tree.GetNextSiblingItem(c))
                texts.push_back("  " + tree.GetItemText(c).toStdString());
        }
        return texts;
    }
    CDtpPage* Page(int i) { return doc.GetPage(i); }

    CDtpDocument doc;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(PagePanelTest, ItemTextsByKind)
{
    struct Case {
        int kind;
        int pages;
        Texts texts;
    };
    // Kinds 2 and 27 name a fixed set of pages, and a page past the set gets an empty text. Kind
    // 18 shows two numbers per item after the cover: page index i gives 2i - 1 and 2i, so index 3
    // reads 5 and 6. Kind 1 simply shows i + 1.
    const Case cases[] = {
        {2, 4, {"賀卡封面", "賀卡內頁", "賀卡封底", ""}},
        {6, 2, {"名片正面", "名片背面"}},
        {27, 3, {"明信片正面", "明信片背面", ""}},
        {18, 4, {"封底|封面", "第 1 頁|第 2 頁", "第 3 頁|第 4 頁", "第 5 頁|第 6 頁"}},
        {1, 3, {"第 1 頁", "第 2 頁", "第 3 頁"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new document for each case keeps the page count at c.pages; PageItemText needs only
        // the document and an index, so no view or panel is made.
        CDtpDocument scratch;
        scratch.m_bAutoDelete = FALSE;
        scratch.m_nDocKind = c.kind;
        for (int i = 0; i < c.pages; ++i)
            AddBlankPage(scratch, 100, 100);
        Texts texts;
        for (int i = 0; i < c.pages; ++i)
            texts.push_back(CPageControlDlg::PageItemText(&scratch, i).toStdString());
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(PagePanelTest, TheTreeListsThePagesAndSelectsTheViewsPage)
{
    Build(2, 3);
    // Set before the panel opens, so that filling the tree has a page other than the first to
    // select.
    view->m_nCurPage = 1;
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->GetWindowText(), CString(u"頁面控制項"));
    EXPECT_EQ(Items(pPanel), Texts({"賀卡封面", "賀卡內頁", "賀卡封底"}));
    HTREEITEM hSel = pPanel->m_tree.GetSelectedItem();
    ASSERT_NE(hSel, nullptr);
    // An item's data is the pointer to its page, which ties a row to a page whatever its text
    // says.
    EXPECT_EQ(pPanel->m_tree.GetItemData(hSel), DWORD_PTR(Page(1)));
    // Selecting the row while the tree is filled must not turn the view's page.
    EXPECT_EQ(view->m_nCurPage, 1);

    // The view's page turn moves the selection.
    view->OnNextPage();
    hSel = pPanel->m_tree.GetSelectedItem();
    EXPECT_EQ(pPanel->m_tree.GetItemData(hSel), DWORD_PTR(Page(2)));
    EXPECT_EQ(view->m_nCurPage, 2);
}

TEST_F(PagePanelTest, ChoosingAnItemShowsThatPageAndClearsSelectionAndUndo)
{
    Build(1, 3);
    auto* obj = new CDrawRect(CRect(0, 0, 100, 100));
    Page(0)->AddObject(obj);
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    view->Select(obj, FALSE);
    view->SendMessage(WM_COMMAND, 32839, 0); // to the back: one undo step
    // Selected again so that there is a selection for the click to clear.
    view->Select(obj, FALSE);
    // Without a step in the history here, the count of 0 after the click would prove nothing.
    ASSERT_EQ(doc.GetCommandProcessor()->GetCount(), 1);

    // Root, next, next: the row of page index 2.
    HTREEITEM hThird = pPanel->m_tree.GetNextSiblingItem(pPanel->m_tree.GetNextSiblingItem(pPanel->m_tree.GetRootItem()));
    CRect item;
    // TRUE asks for the rectangle of the text alone, so the click in its centre lands on the
    // label.
    ASSERT_TRUE(pPanel->m_tree.GetItemRect(hThird, &item, TRUE));
    win::click(&pPanel->m_tree, QPoint(item.CenterPoint().x, item.CenterPoint().y));
    win::settle();
    EXPECT_EQ(view->m_nCurPage, 2);
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
}

TEST_F(PagePanelTest, PageChangesRebuildTheTree)
{
    Build(1, 2);
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(Items(pPanel).size(), 2u);
    AddBlankPage(doc, 1000, 1000);
    // The refresh follows the page's addition, so the rebuilt tree can include it.
    doc.RefreshPageControl();
    EXPECT_EQ(Items(pPanel), Texts({"第 1 頁", "第 2 頁", "第 3 頁"}));
}

TEST_F(PagePanelTest, AnEDiaryListsEntriesWithTheirPages)
{
    Build(13, 3);
    // An entry covers a run of pages given by its first page and a count: this one has page
    // indexes 0 and 1, the second has index 2. Numbering starts again in each entry, so index 2 is
    // listed as page 1 of the second.
    auto* first = new DiaryNode;
    first->m_pFirstPage = Page(0);
    first->m_nPageCount = 2;
    ASSERT_NE(first->m_pTitleText, nullptr);
    ASSERT_NE(first->m_pDateText, nullptr);
    first->m_pTitleText->m_strText = CString(u"旅行");
    first->m_pDateText->m_strText = CString(u"2024-05-01");
    // Title and date are left as constructed; the tree lists such an entry as "Document".
    auto* second = new DiaryNode;
    second->m_pFirstPage = Page(2);
    second->m_nPageCount = 1;
    // The index must be in place before the panel opens, as the tree is read straight after.
    doc.m_diaryIndex = {first, second};
    view->m_nCurPage = 2;
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(Items(pPanel), Texts({"旅行 2024-05-01", "  第 1 頁", "  第 2 頁", "Document", "  第 1 頁"}));
    HTREEITEM hSel = pPanel->m_tree.GetSelectedItem();
    EXPECT_EQ(pPanel->m_tree.GetItemData(hSel), DWORD_PTR(Page(2)));
    // The selected row is a page beneath its entry, not an entry row.
    EXPECT_NE(pPanel->m_tree.GetParentItem(hSel), nullptr);

    view->m_nCurPage = 1;
    // Assigning m_nCurPage is no page turn, so the panel is told directly.
    pPanel->UpdateTree(1);
    hSel = pPanel->m_tree.GetSelectedItem();
    EXPECT_EQ(pPanel->m_tree.GetItemData(hSel), DWORD_PTR(Page(1)));
}

TEST_F(PagePanelTest, TheCommandShowsAndHidesAndSizingKeepsTheWidth)
{
    Build(1, 2);
    view->SendMessage(WM_COMMAND, 32927, 0);
    CPageControlDlg* pPanel = doc.m_pPageControlDlg;
    ASSERT_NE(pPanel->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(pPanel->IsWindowVisible());
    // The close box and Esc only hide it.
    pPanel->SendMessage(WM_CLOSE);
    EXPECT_FALSE(pPanel->IsWindowVisible());
    // The window handle is still there after closing, so the next command has a window to show
    // again.
    ASSERT_NE(pPanel->GetSafeHwnd(), nullptr);
    view->SendMessage(WM_COMMAND, 32927, 0);
    EXPECT_TRUE(pPanel->IsWindowVisible());

    CRect before;
    pPanel->GetWindowRect(&before);
    // Asks for 40 more pixels on the left and right and 60 at the bottom. Only the 60 may take
    // effect: the left edge and the width stay as they were.
    CRect proposed(before.left - 40, before.top, before.right + 40, before.bottom + 60);
    // WM_SIZING carries a pointer to the proposed RECT. The window's own rectangle is read back
    // afterwards, so the handler has to resize the panel itself.
    pPanel->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, LPARAM(static_cast<RECT*>(&proposed)));
    CRect after;
    pPanel->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height() + 60);
    CRect client, tree;
    pPanel->GetClientRect(&client);
    pPanel->m_tree.GetWindowRect(&tree);
    // GetWindowRect gives screen coordinates; in the panel's client area the tree keeps margins of
    // 5 pixels, and 15 at the top.
    pPanel->ScreenToClient(&tree);
    EXPECT_EQ(tree, CRect(5, 15, client.right - 5, client.bottom - 5));
}

TEST_F(PagePanelTest, LooksAsDrawn)
{
    Build(2, 3);
    view->m_nCurPage = 1;
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    pPanel->UpdateWindow();
    win::settle();
    const QString path = win::grabPng(pPanel, QStringLiteral("view-page-panel"), QStringLiteral("panel"));
    // Checks only that a readable picture was written; its contents are not compared.
    EXPECT_FALSE(QImage(path).isNull());
}

// Photo books reorder pages by dragging them in the tree: a page dropped on another takes its
// place, the view shows it, and the old order's undo steps are gone.
TEST_F(PagePanelTest, DraggingAPhotoBookPageTakesTheTargetsPlace)
{
    // order holds, for each position after the move, the page's index before it.
    struct Case {
        int from, to;
        std::vector<int> order;
        int shown;
    };
    // The page is taken out first and then put at the target's old index. Moving 1 to 4 leaves 0 2
    // 3 4 and gives 0 2 3 4 1; moving 4 to 1 leaves 0 1 2 3 and gives 0 4 1 2 3.
    for (const Case& c : {Case{1, 4, {0, 2, 3, 4, 1}, 4}, Case{4, 1, {0, 4, 1, 2, 3}, 1}}) {
        SCOPED_TRACE(c.from);
        CDtpDocument scratch;
        scratch.m_bAutoDelete = FALSE;
        scratch.m_nDocKind = CPageControlDlg::kDragKind;
        // Keeps the pages in their first order, since GetPage follows the new one after the move.
        std::vector<CDtpPage*> pages;
        for (int i = 0; i < 5; ++i)
            pages.push_back(AddBlankPage(scratch, 1000, 1000));
        auto* frame = new CFrameWnd;
        CDtpView* pView = LoadViewFrame(frame, scratch);
        ASSERT_NE(pView, nullptr);
        ASSERT_TRUE(scratch.m_pPageControlDlg->Create());
        // Calls the move itself, without the mouse; the drag that leads to it has its own test.
        EXPECT_TRUE(scratch.m_pPageControlDlg->MovePage(pages[size_t(c.from)], pages[size_t(c.to)]));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(scratch.GetPage(i), pages[size_t(c.order[size_t(i)])]) << i;
        EXPECT_EQ(pView->m_nCurPage, c.shown);
        frame->DestroyWindow();
    }
}

TEST_F(PagePanelTest, ADragWithTheMouseMovesThePageInAPhotoBookOnly)
{
    // The same gesture runs on a kind that allows dragging and on one that does not.
    for (int nKind : {CPageControlDlg::kDragKind, 1}) {
        SCOPED_TRACE(nKind);
        CDtpDocument scratch;
        scratch.m_bAutoDelete = FALSE;
        scratch.m_nDocKind = nKind;
        g_nDocType = nKind;
        std::vector<CDtpPage*> pages;
        for (int i = 0; i < 5; ++i)
            pages.push_back(AddBlankPage(scratch, 1000, 1000));
        auto* frame = new CFrameWnd;
        CDtpView* pView = LoadViewFrame(frame, scratch);
        ASSERT_NE(pView, nullptr);
        frame->MoveWindow(0, 0, 800, 600);
        frame->ShowWindow(SW_SHOW);
        CPageControlDlg* pPanel = scratch.m_pPageControlDlg;
        ASSERT_TRUE(pPanel->Create());
        pPanel->ShowWindow(SW_SHOW);
        win::settle();
        CTreeCtrl& tree = pPanel->m_tree;
        HTREEITEM hSecond = tree.GetNextSiblingItem(tree.GetRootItem());
        // Three steps on from index 1 reach index 4, the last page.
        HTREEITEM hFifth = hSecond;
        for (int i = 0; i < 3; ++i)
            hFifth = tree.GetNextSiblingItem(hFifth);
        CRect from, to;
        ASSERT_TRUE(tree.GetItemRect(hSecond, &from, TRUE));
        ASSERT_TRUE(tree.GetItemRect(hFifth, &to, TRUE));
        const QPoint a(from.CenterPoint().x, from.CenterPoint().y), b(to.CenterPoint().x, to.CenterPoint().y);
        win::press(&tree, a);
        // A short move with the button held starts the drag; the next one carries it to the target
        // row.
        win::move(&tree, a + QPoint(0, 6), Qt::LeftButton);
        win::move(&tree, b, Qt::LeftButton);
        // The drop highlight on the target appears only where dragging is allowed.
        EXPECT_EQ(tree.GetDropHilightItem() != nullptr, nKind == CPageControlDlg::kDragKind);
        win::release(&tree, b);
        win::settle();
        EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
        EXPECT_FALSE(pPanel->m_bDragging);
        if (nKind == CPageControlDlg::kDragKind) {
            EXPECT_EQ(scratch.GetPage(4), pages[1]);
            EXPECT_EQ(pView->m_nCurPage, 4);
        } else {
            EXPECT_EQ(scratch.GetPage(1), pages[1]) << "other kinds keep their order";
        }
        frame->DestroyWindow();
    }
    g_nDocType = 0;
}

// While a photo-book page is dragged, a picture of its row (its image and its text, as the row
// shows them) follows the pointer with its top-left corner at the pointer; the release ends it.
TEST_F(PagePanelTest, APictureOfTheDraggedRowFollowsThePointer)
{
    Build(CPageControlDlg::kDragKind, 5);
    CPageControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CTreeCtrl& tree = pPanel->m_tree;
    HTREEITEM hSecond = tree.GetNextSiblingItem(tree.GetRootItem());
    HTREEITEM hFourth = tree.GetNextSiblingItem(tree.GetNextSiblingItem(hSecond));
    CRect from, to;
    ASSERT_TRUE(tree.GetItemRect(hSecond, &from, TRUE));
    ASSERT_TRUE(tree.GetItemRect(hFourth, &to, TRUE));
    // The row as the tree shows it before the drag, from its image to the end of its text.
    tree.UpdateWindow();
    win::settle();
    // Grabbed before the button goes down, so that the press and the drag cannot change how the
    // row looks.
    const QImage shownTree =
        static_cast<CWnd&>(tree).GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int cx = 0, cy = 0;
    ASSERT_TRUE(pPanel->m_imageList.GetIconSize(&cx, &cy));
    // The item rectangle covers the text only, so the row is widened to the left by the image's
    // width and a gap of 3. With a 16 pixel image and text from x 40 to 100, it starts at 21 and
    // is 79 wide.
    const QRect row(from.left - cx - 3, from.top, from.right - (from.left - cx - 3), from.Height());

    const QPoint a(from.CenterPoint().x, from.CenterPoint().y), b(to.CenterPoint().x, to.CenterPoint().y);
    win::press(&tree, a);
    win::move(&tree, a + QPoint(0, 6), Qt::LeftButton);
    ASSERT_TRUE(pPanel->m_bDragging);
    ASSERT_TRUE(DragImage::IsDragging());
    const QImage picture = DragImage::Picture().convertToFormat(QImage::Format_RGB32);
    picture.save(velmet::test::outputDir(QStringLiteral("view-page-panel")) + QStringLiteral("/drag-picture.png"));
    // Both pictures were converted to Format_RGB32, so the comparison comes down to size and
    // pixels.
    EXPECT_EQ(picture, shownTree.copy(row));

    win::move(&tree, b, Qt::LeftButton);
    EXPECT_TRUE(DragImage::IsShown());
    CPoint pointer(b.x(), b.y());
    // The picture's corner is given in screen coordinates, while the mouse position is relative to
    // the tree.
    tree.ClientToScreen(&pointer);
    EXPECT_EQ(DragImage::TopLeft(), QPoint(pointer.x, pointer.y));

    win::release(&tree, b);
    win::settle();
    EXPECT_FALSE(DragImage::IsDragging());
    // The panel must let go of its own drag picture as well as ending the shared drag state.
    EXPECT_FALSE(pPanel->m_pDragImage);
}

} // namespace
