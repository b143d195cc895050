// The page list and the three page commands: enabling rules, inserting and deleting with the
// view's current page, the page tabs, the printed-page list and the e-diary index kept in step,
// copies of the shown page's objects, and the comic book's cover part.
#include "PageCommandsTestSupport.h"

#include <algorithm>

#include "document/CDrawRect.h"
#include "document/DiaryNode.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/PositionCommand.h"
#include "settings/CurrentDocumentKind.h"

namespace {

using pagetest::PageFixture;

// Run sends these ids to the frame as WM_COMMAND, and States asks the update handlers about the
// same ids through CTestCmdUI, so the enabling rules and the actions are tested on one set of
// commands.
constexpr UINT kAdd = 32897, kInsert = 32941, kDelete = 32898;

class PageCommands : public PageFixture {};

// Build gives the document and g_nDocType the same kind, so this table cannot show which of the
// two a rule reads; the next test sets them apart.
TEST_F(PageCommands, EnablingRulesByKindPagesAndCurrentPage)
{
    struct Case {
        int kind;
        const char* subKind;
        int pages;
        int cur;
        int covers;          // leading cover pages (comic book)
        const char* expect;  // add, insert, delete
    };
    // A row reads, for example, {17, "", 3, 0, 1, "100"}: three comic pages with the cover on show
    // allow only adding, while the same book with page 1, an inner page, on show allows all three.
    // Kinds 6, 21 and 25 can add at one page and delete at two, but never insert here.
    const Case cases[] = {
        {13, "", 0, 0, 0, "000"},
        {13, "", 1, 0, 0, "110"},
        {13, "", 2, 1, 0, "111"},
        {5, "RDMC_007", 1, 0, 0, "110"},
        {5, "RDMC_008", 2, 0, 0, "111"},
        {5, "RDMC_001", 2, 0, 0, "000"},
        {6, "", 1, 0, 0, "100"},
        {6, "", 2, 0, 0, "001"},
        {21, "", 1, 0, 0, "100"},
        {21, "", 2, 0, 0, "001"},
        {27, "", 1, 0, 0, "100"},
        {27, "", 2, 0, 0, "000"},
        {17, "", 3, 0, 1, "100"},
        {17, "", 3, 1, 1, "111"},
        {17, "", 0, 0, 0, "100"},
        {19, "", 0, 0, 0, "100"},
        {19, "", 1, 0, 0, "110"},
        {19, "", 2, 0, 0, "111"},
        {24, "", 2, 1, 0, "111"},
        {25, "", 1, 0, 0, "100"},
        {25, "", 2, 0, 0, "001"},
        {1, "", 2, 0, 0, "000"},
        {26, "", 3, 0, 0, "000"},
    };
    for (const Case& c : cases) {
        Build(c.kind, c.pages, c.cur, c.subKind);
        // Build makes pages without marking covers, so the cover flag on each page and the
        // document's cover count are both set afterwards, before the handlers are asked.
        for (int i = 0; i < c.covers; ++i)
            Page(i)->m_nCover = 1;
        m_doc->m_nCoverPages = c.covers;
        EXPECT_EQ(States({kAdd, kInsert, kDelete}), c.expect)
            << "kind " << c.kind << " " << c.subKind << " pages " << c.pages << " cur " << c.cur;
    }
}

TEST_F(PageCommands, AddAndInsertRuleTestsCurrentKindOrDocumentKind)
{
    // The add command reads the program-wide kind for business cards, the document's for 21.
    Build(1, 1);
    // With one page, kind 1 would give "000"; the "100" here is the answer of kind 6, so it comes
    // from the global and not from the document.
    g_nDocType = 6;
    EXPECT_EQ(States({kAdd, kInsert, kDelete}), "100");
    Build(21, 1);
    g_nDocType = 1;
    EXPECT_EQ(States({kAdd}), "1");
    // Insert and delete read the document's kind throughout.
    Build(19, 2);
    // Two pages of kind 19 give "111" when both kinds agree. Changing only the global turns off
    // the first digit, so for this kind too the add rule depends on g_nDocType.
    g_nDocType = 1;
    EXPECT_EQ(States({kAdd, kInsert, kDelete}), "011");
}

// Other tests lean on this: the delete test asks for the pages at cur - 1 and cur + 1 without
// checking the range, and takes null to mean that there is no such neighbour.
TEST_F(PageCommands, GetPageIsNullOutsideTheList)
{
    Build(19, 3);
    EXPECT_EQ(m_doc->GetPage(-1), nullptr);
    EXPECT_EQ(m_doc->GetPage(3), nullptr);
    EXPECT_EQ(m_doc->GetPage(2), static_cast<CDtpPage*>(m_doc->m_pages.GetTail()));
}

TEST_F(PageCommands, InsertMovesTheViewAndRebuildsTabs)
{
    struct Case {
        int pages, cur, ref, expectCur;
    };
    // The reference page need not be the shown one. In {3, 1, 0, 2} the new page lands at index 1
    // and pushes the page shown before from 1 to 2, so the view still shows that page. In {3, 0,
    // 1, 1} the new page lands at 2, yet the view only moves from 0 to 1.
    const Case cases[] = {
        {3, 2, 2, 3},   // after the last page: the new last page shows
        {3, 0, 1, 1},   // after another page: one page on
        {3, 1, 0, 2},
        {1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Build(19, c.pages, c.cur);
        CDtpPage* pRef = Page(c.ref);
        // Cleared after Build so that the modified flag checked below can only come from the
        // insertion.
        m_doc->SetModifiedFlag(FALSE);
        m_doc->InsertPageAfter(pRef, FALSE);
        ASSERT_EQ(m_doc->GetPageCount(), c.pages + 1);
        // The reference page keeps its index because the new page goes in behind it, at c.ref + 1.
        EXPECT_EQ(m_doc->IndexOfPage(pRef), c.ref);
        EXPECT_EQ(Page(c.ref + 1)->m_nWidth, 827);
        EXPECT_EQ(Page(c.ref + 1)->m_pDocument, m_doc);
        EXPECT_EQ(View()->m_nCurPage, c.expectCur) << c.pages << " " << c.cur << " " << c.ref;
        EXPECT_EQ(Tabs().GetItemCount(), c.pages + 1);
        EXPECT_EQ(Tabs().GetSelectedItem(), c.expectCur);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(PageCommands, InsertAfterNullDoesNothingAndUnknownPageAppends)
{
    Build(19, 2);
    m_doc->InsertPageAfter(nullptr, TRUE);
    EXPECT_EQ(m_doc->GetPageCount(), 2);
    // This page is never put in the list. It only serves as a reference the document does not
    // know, with a size unlike Build's 827 x 1169.
    CDtpPage stray(300, 200, 0, 0, FALSE);
    m_doc->InsertPageAfter(&stray, FALSE);
    ASSERT_EQ(m_doc->GetPageCount(), 3);
    // The width of 300 shows that a new page takes its size from the reference page, not from the
    // page on show.
    EXPECT_EQ(Page(2)->m_nWidth, 300);
    // The view jumps from page 0 straight to the appended page instead of moving on by one.
    EXPECT_EQ(View()->m_nCurPage, 2);
}

TEST_F(PageCommands, DeleteShowsTheFollowingPageOrThePreviousLastOne)
{
    struct Case {
        int pages, cur, expectCur;
    };
    // In {3, 1, 1} the follower slides into index 1, so the number stays and the page changes. In
    // {3, 2, 1} there is no follower, so the view steps back to the page before.
    const Case cases[] = {{3, 2, 1}, {3, 0, 0}, {3, 1, 1}, {2, 1, 0}, {2, 0, 0}};
    AnswerBoxes(IDYES);
    for (const Case& c : cases) {
        Build(19, c.pages, c.cur);
        // The three pointers are taken before the command runs, because the indexes behind the
        // deleted page shift down by one. Afterwards pDoomed serves only as a value to look up in
        // the list.
        CDtpPage* pDoomed = Page(c.cur);
        CDtpPage* pNext = Page(c.cur + 1);
        CDtpPage* pPrev = Page(c.cur - 1);
        Run(kDelete);
        ASSERT_EQ(m_doc->GetPageCount(), c.pages - 1);
        EXPECT_EQ(m_doc->IndexOfPage(pDoomed), -1);
        EXPECT_EQ(View()->m_nCurPage, c.expectCur) << c.pages << " " << c.cur;
        EXPECT_EQ(View()->GetCurrentPage(), pNext ? pNext : pPrev);
        EXPECT_EQ(Tabs().GetItemCount(), c.pages - 1);
        EXPECT_EQ(Tabs().GetSelectedItem(), c.expectCur);
    }
    // The hook is installed once before the loop, so its calls add up over the cases: one question
    // for each deletion and no further box.
    ASSERT_EQ(m_boxes->Calls().size(), std::size(cases));
    EXPECT_EQ(m_boxes->Calls()[0].text, QStringLiteral("刪除目前選定的頁面？"));
}

TEST_F(PageCommands, DeleteAnsweredNoOrOnAnEntryStartChangesNothing)
{
    AnswerBoxes(IDNO);
    Build(13, 3, 1);
    Run(kDelete);
    EXPECT_EQ(m_doc->GetPageCount(), 3);

    // A fresh hook starts with an empty call list, so the single call counted below belongs to
    // this second attempt. It is the refusal text, which means the user is not asked to confirm
    // first.
    AnswerBoxes(IDYES);
    Page(1)->SetDiaryEntryStart(TRUE);
    Run(kDelete);
    EXPECT_EQ(m_doc->GetPageCount(), 3);
    ASSERT_EQ(m_boxes->Calls().size(), 1u);
    EXPECT_EQ(m_boxes->Calls()[0].text, QStringLiteral("無法刪除本頁面，\n該頁面是第一頁！"));
}

TEST_F(PageCommands, DeletePageRefusesStrangersAndDocumentsWithoutView)
{
    Build(19, 2);
    CDtpPage stray;
    EXPECT_FALSE(m_doc->DeletePage(&stray));
    EXPECT_FALSE(m_doc->DeletePage(nullptr));
    EXPECT_EQ(m_doc->GetPageCount(), 2);

    // A document built on its own has no view, so deletion is refused even though the page is in
    // its list.
    CDtpDocument loose;
    auto* pPage = new CDtpPage(10, 10, 0, 0, FALSE);
    loose.m_pages.AddTail(pPage);
    EXPECT_FALSE(loose.DeletePage(pPage));
    // Without a view a page is still inserted, with nothing copied.
    pPage->AddObject(new CDrawRect(CRect(0, 0, 5, 5)));
    // Copying is asked for and the reference page has an object, yet the new page stays empty: the
    // source of copies is the page on show, and without a view there is none.
    loose.InsertPageAfter(pPage, TRUE);
    ASSERT_EQ(loose.GetPageCount(), 2);
    EXPECT_TRUE(loose.GetPage(1)->m_objects.IsEmpty());
}

TEST_F(PageCommands, DeletingAPageDropsItsSelectionAndUndoRecords)
{
    AnswerBoxes(IDYES);
    Build(19, 2, 1);
    auto* pObj = new CDrawRect(CRect(10, 10, 50, 50));
    Page(1)->AddObject(pObj);
    View()->Select(pObj, FALSE);
    // The record is made from the page's own object list and the object. Both belong to the page
    // about to go, so the record has to leave the undo list with the page, or a later undo would
    // act on them.
    m_doc->GetCommandProcessor()->Submit(new PositionCommand(&Page(1)->m_objects, pObj, 0), TRUE);
    Run(kDelete);
    EXPECT_TRUE(View()->m_selection.IsEmpty());
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCount(), 0);
    EXPECT_FALSE(m_doc->Undo());
}

TEST_F(PageCommands, PrintedPageListFollowsInsertAndDelete)
{
    AnswerBoxes(IDYES);
    Build(13, 2, 0);
    // The helper looks pages up at the moment of the call, so page(1) can be a different page
    // before and after a command. The expected lists below use the numbering after the command.
    auto page = [&](int n) { return m_doc->GetPage(n); };
    using Pages = std::vector<CDtpPage*>;
    // A reference, so each check sees what the command did to the view's own list, and each
    // assignment sets that list up.
    auto& printed = View()->m_lstDiaryPrintPages;
    printed = {page(0), page(1)};
    Run(kAdd);   // new last page joins after the old last one
    EXPECT_EQ(printed, (Pages{page(0), page(1), page(2)}));
    // Adding moved the view to the new last page; inserting works from the shown page, so the view
    // is put back first.
    View()->m_nCurPage = 0;
    Run(kInsert);   // new page 1 after page 0, listed after it
    EXPECT_EQ(printed, (Pages{page(0), page(1), page(2), page(3)}));
    // Page 1 is left out of the list before it is deleted, so the other three entries must stay.
    // After the deletion the old pages 2 and 3 answer to page(1) and page(2).
    printed = {page(0), page(2), page(3)};
    CDtpPage* gone = page(1);
    View()->m_nCurPage = 1;
    Run(kDelete);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), gone), 0);
    EXPECT_EQ(printed, (Pages{page(0), page(1), page(2)}));
    // Pages missing from the list stay out of it; the list keeps its own order.
    printed = {page(1)};
    // The insertion follows page 0, which is not listed, so the new page is not listed either. The
    // listed page moves from index 1 to 2.
    View()->m_nCurPage = 0;
    Run(kInsert);
    EXPECT_EQ(printed, (Pages{page(2)}));
    printed = {page(2), page(0)};
    // The list runs against page order here. The new page 3 is placed directly behind page 2 in
    // the list, ahead of page 0, so its place comes from its predecessor's entry and not from its
    // page number.
    View()->m_nCurPage = 2;
    Run(kInsert);
    EXPECT_EQ(printed, (Pages{page(2), page(3), page(0)})) << "the inserted page prints with its entry";
}

TEST_F(PageCommands, CopiedObjectsByKindAndCopyFlag)
{
    struct Case {
        int kind;
        BOOL copy;
        const char* expect;   // which of the six objects reach the new page
    };
    // rect, plain text, fixed text, header text, plain picture, header picture
    const Case cases[] = {
        {13, TRUE, "101011"},   // every text that is neither fixed nor a calendar text stays
        {13, FALSE, "000101"},
        {19, TRUE, "111111"},
        {19, FALSE, "000000"},
    };
    // The digits follow the order in which the objects are added below. For kind 13, "000101"
    // means that only the header text and the header picture arrive without copying, while
    // "101011" leaves out the plain text and the header text.
    for (const Case& c : cases) {
        Build(c.kind, 2, 0);
        CDtpPage* pShown = Page(0);
        // Every object gets a rectangle of its own, because the comparison below recognises a copy
        // by its position.
        auto* pRect = new CDrawRect(CRect(1, 1, 10, 10));
        auto* pPlain = new CDrawText(CRect(2, 2, 20, 20));
        auto* pFixed = new CDrawText(CRect(3, 3, 30, 30));
        pFixed->m_bFixed = TRUE;
        auto* pHeader = new CDrawText(CRect(4, 4, 40, 40));
        pHeader->m_nHeaderRole = 1;
        pHeader->m_nCalendarRole = 0;
        auto* pPicture = new CDrawImage(CRect(5, 5, 50, 50), FALSE, 0);
        auto* pHeaderPicture = new CDrawImage(CRect(6, 6, 60, 60), FALSE, 0);
        pHeaderPicture->m_nHeaderRole = 2;
        for (CDtpObj* p : {static_cast<CDtpObj*>(pRect), static_cast<CDtpObj*>(pPlain),
                           static_cast<CDtpObj*>(pFixed), static_cast<CDtpObj*>(pHeader),
                           static_cast<CDtpObj*>(pPicture), static_cast<CDtpObj*>(pHeaderPicture)})
            pShown->AddObject(p);
        // The reference page is not the shown one: objects come from the shown page.
        m_doc->InsertPageAfter(Page(1), c.copy);
        CDtpPage* pNew = Page(2);
        std::string got;
        // The new page is walked in step with the originals, and the position moves on only after
        // a match. With "000101" it waits at the header text's copy while the first three
        // originals score 0. Copies must therefore keep the originals' order, and an unexpected
        // object would turn all later digits to 0.
        POSITION pos = pNew->m_objects.GetHeadPosition();
        for (CDtpObj* p : {static_cast<CDtpObj*>(pRect), static_cast<CDtpObj*>(pPlain),
                           static_cast<CDtpObj*>(pFixed), static_cast<CDtpObj*>(pHeader),
                           static_cast<CDtpObj*>(pPicture), static_cast<CDtpObj*>(pHeaderPicture)}) {
            auto* pCopy = pos ? static_cast<CDtpObj*>(pNew->m_objects.GetAt(pos)) : nullptr;
            // The pointers must differ, so an original shared with or moved to the new page does
            // not count as a copy.
            const bool same = pCopy && pCopy != p && pCopy->m_position == p->m_position;
            got += same ? '1' : '0';
            if (same)
                pNew->m_objects.GetNext(pos);
        }
        EXPECT_EQ(got, c.expect) << "kind " << c.kind << " copy " << c.copy;
        // The shown page still has its six objects, so they were copied and not taken away.
        EXPECT_EQ(pShown->m_objects.GetCount(), 6);
    }
}

TEST_F(PageCommands, NewPageTakesFrameDelayDiaryFlagAndAttribute)
{
    Build(26, 1);
    Page(0)->m_fFrameDelay = 0.7f;
    Page(0)->m_wAttribute = 3;
    m_doc->InsertPageAfter(Page(0), TRUE);
    EXPECT_FLOAT_EQ(Page(1)->m_fFrameDelay, 0.7f);
    EXPECT_EQ(Page(1)->m_wAttribute, 3);
    // The first insertion moved the view, so it is put back to page 0. The second new page again
    // lands at index 1 and pushes the first one to 2, which is why Page(1) is read once more.
    View()->m_nCurPage = 0;
    m_doc->InsertPageAfter(Page(0), FALSE);
    EXPECT_FLOAT_EQ(Page(1)->m_fFrameDelay, 0.1f);

    Build(13, 1);
    Page(0)->m_bDiaryPage = TRUE;
    // The diary flag passes to the new page although copying is off, unlike the frame delay above.
    m_doc->InsertPageAfter(Page(0), FALSE);
    EXPECT_TRUE(Page(1)->m_bDiaryPage);
}

TEST_F(PageCommands, AddAtEndRebuildsTheDiaryIndexAndCarriesTheHeader)
{
    Build(13, 2, 0);
    Page(0)->SetDiaryEntryStart(TRUE);
    // The entry start was set directly on the page, so the index is rebuilt by hand to get one
    // entry of two pages before the command runs.
    m_doc->RebuildPageIndex();
    ASSERT_EQ(m_doc->m_diaryIndex.size(), 1u);
    EXPECT_EQ(m_doc->m_diaryIndex[0]->m_nPageCount, 2);
    Run(kAdd);
    ASSERT_EQ(m_doc->GetPageCount(), 3);
    ASSERT_EQ(m_doc->m_diaryIndex.size(), 1u);
    // The added page is no entry start, so it lengthens the existing entry from 2 to 3 pages
    // instead of opening a second one.
    EXPECT_EQ(m_doc->m_diaryIndex[0]->m_nPageCount, 3);
    EXPECT_EQ(View()->m_nCurPage, 2);
    EXPECT_EQ(Tabs().GetItemCount(), 3);
}

TEST_F(PageCommands, AppendAsCopyForcesCopyingAndRestoresTheSetting)
{
    for (int kind : {19, 26}) {
        Build(kind, 1, 0);
        Page(0)->AddObject(new CDrawRect(CRect(0, 0, 10, 10)));
        // The two kinds start with opposite settings. Kind 19 starts with copying off and still
        // gets the object, kind 26 starts with it on and gets none. The last check would catch a
        // setting left forced on as well as one simply reset to off.
        m_doc->m_bCopyPage = kind == 26;
        m_doc->AppendPageAsCopy();
        ASSERT_EQ(m_doc->GetPageCount(), 2);
        EXPECT_EQ(Page(1)->m_objects.GetCount(), kind == 26 ? 0 : 1) << kind;
        EXPECT_EQ(m_doc->m_bCopyPage, kind == 26);
    }
}

// ---- comic book ---------------------------------------------------------------------------------

class ComicBook : public PageFixture {
protected:
    // nCovers cover pages then inner pages, nPages in all, a grid of columns x rows.
    void BuildComic(int nPages, int nCovers, int nColumns, int nRows)
    {
        // The cover count doubles as the current page number, so the first inner page is on show.
        // When all pages are covers, that number lies one past the last page.
        Build(17, nPages, nCovers);
        CPaperStyle& s = m_doc->m_paperStyle;
        s.m_nColumns = nColumns;
        s.m_nRows = nRows;
        // Cell sizes, margins and gaps are in millimetres while pages measure in hundredths of an
        // inch, hence the factor 1000 / 254 in the checks.
        s.m_fCellWidth = 90.0f;
        s.m_fCellHeight = 120.0f;
        s.m_fLeftMargin = 10.0f;
        s.m_fTopMargin = 20.0f;
        s.m_fColumnGap = 5.0f;
        s.m_fRowGap = 3.0f;
        for (int i = 0; i < nCovers; ++i) {
            Page(i)->m_nCover = 1;
            // The object on a cover is the model for the cells of further cover pages;
            // AddCoverPage adds nothing when the cover has no object.
            Page(i)->AddObject(new CDrawRect(CRect(0, 0, 100, 100)));
        }
        m_doc->m_nCoverPages = nCovers;
    }
};

TEST_F(ComicBook, AddAtEndOfAFullCoverAddsACoverPageFirst)
{
    // One cover and four inner pages fill the 2 x 2 grid exactly. The fifth inner page needs a
    // second cover, so one command takes the book from 5 to 7 pages.
    BuildComic(5, 1, 2, 2);
    Run(kAdd);
    ASSERT_EQ(m_doc->GetPageCount(), 7);
    EXPECT_EQ(m_doc->m_nCoverPages, 2);
    // The new cover goes behind the existing one and ahead of the inner pages, so the covers stay
    // together at the front.
    CDtpPage* pCover = Page(1);
    EXPECT_EQ(pCover->m_nCover, 1);
    ASSERT_EQ(pCover->m_objects.GetCount(), 4);
    // Cell i: left = (gap + width) * column + margin, top = (gap + height) * row + margin.
    const CRect expect[] = {
        {int(10 * 1000 / 254.0), int(20 * 1000 / 254.0), int(100 * 1000 / 254.0), int(140 * 1000 / 254.0)},
        {int(105 * 1000 / 254.0), int(20 * 1000 / 254.0), int(195 * 1000 / 254.0), int(140 * 1000 / 254.0)},
        {int(10 * 1000 / 254.0), int(143 * 1000 / 254.0), int(100 * 1000 / 254.0), int(263 * 1000 / 254.0)},
        {int(105 * 1000 / 254.0), int(143 * 1000 / 254.0), int(195 * 1000 / 254.0), int(263 * 1000 / 254.0)},
    };
    int i = 0;
    // GetNext moves the position on inside the check, so the loop header only counts. The cells
    // come row by row, and their edges are cut off rather than rounded: 100 mm gives 393.7 and is
    // expected as 393.
    for (POSITION pos = pCover->m_objects.GetHeadPosition(); pos; ++i)
        EXPECT_EQ(static_cast<CDtpObj*>(pCover->m_objects.GetNext(pos))->m_position, expect[i]) << i;
    // The new inner page has the cell size and no objects; it shows.
    CDtpPage* pLast = Page(6);
    EXPECT_EQ(pLast->m_nWidth, int(90 * 1000 / 254.0 + 0.5));
    EXPECT_EQ(pLast->m_nHeight, int(120 * 1000 / 254.0 + 0.5));
    EXPECT_EQ(pLast->m_nCover, 0);
    EXPECT_EQ(View()->m_nCurPage, 6);
    EXPECT_EQ(Tabs().GetItemCount(), 7);
    // The index: the cover part and the inner part.
    ASSERT_EQ(m_doc->m_diaryIndex.size(), 2u);
    EXPECT_EQ(m_doc->m_diaryIndex[0]->m_nPageCount, 2);
    EXPECT_EQ(m_doc->m_diaryIndex[1]->m_nPageCount, 5);
}

TEST_F(ComicBook, CoverPageNeedsByInnerPageCount)
{
    struct Case {
        int pages, covers, expectCovers;
    };
    // 4 cells per cover page.
    const Case cases[] = {{2, 1, 1}, {4, 1, 1}, {5, 1, 2}, {9, 2, 2}, {10, 2, 3}, {6, 2, 2}};
    // The covers needed are the inner pages after adding, divided by 4 and rounded up. {10, 2, 3}
    // has 8 inner pages, becomes 9 and needs 3 covers; {9, 2, 2} goes from 7 to 8, which still
    // fits on 2.
    for (const Case& c : cases) {
        BuildComic(c.pages, c.covers, 2, 2);
        Run(kAdd);
        EXPECT_EQ(m_doc->m_nCoverPages, c.expectCovers) << c.pages << " " << c.covers;
        EXPECT_EQ(m_doc->GetPageCount(), c.pages + 1 + (c.expectCovers - c.covers));
    }
}

TEST_F(ComicBook, InsertKeepsShowingTheSamePageWhenACoverGoesIn)
{
    BuildComic(5, 1, 2, 2);
    // The second inner page is on show. The new page goes in behind it at index 3, then the extra
    // cover at index 1 moves both on, to 3 and 4.
    View()->m_nCurPage = 2;
    CDtpPage* pShown = Page(2);
    Run(kInsert);
    ASSERT_EQ(m_doc->GetPageCount(), 7);
    EXPECT_EQ(m_doc->m_nCoverPages, 2);
    const int nShown = m_doc->IndexOfPage(pShown);
    EXPECT_EQ(nShown, 3);
    // The view's number has to follow the shift caused by the cover, so that it ends on the
    // inserted page at 4.
    EXPECT_EQ(View()->m_nCurPage, nShown + 1);
    EXPECT_EQ(Page(nShown + 1)->m_nCover, 0);
}

TEST_F(ComicBook, DeletingAnInnerPageDropsASurplusCoverPage)
{
    AnswerBoxes(IDYES);
    BuildComic(7, 2, 2, 2);   // 5 inner pages need 2 cover pages
    View()->m_nCurPage = 6;
    Run(kDelete);
    EXPECT_EQ(m_doc->m_nCoverPages, 1);
    // One inner page and one cover are gone, 7 - 2 = 5, and index 1 now holds the first inner
    // page.
    EXPECT_EQ(m_doc->GetPageCount(), 5);
    EXPECT_EQ(Page(1)->m_nCover, 0);
    // Deleting with still enough inner pages keeps the covers.
    BuildComic(8, 2, 2, 2);
    // Six inner pages become five, which still need two covers of four cells, so only the inner
    // page goes.
    View()->m_nCurPage = 7;
    Run(kDelete);
    EXPECT_EQ(m_doc->m_nCoverPages, 2);
}

TEST_F(ComicBook, DropSurplusEdgeCases)
{
    struct Case {
        int pages, covers, expectCovers;
    };
    const Case cases[] = {
        {3, 2, 2},   // one inner page: nothing happens
        {2, 2, 2},   // no inner page: none needed, nothing happens
        {7, 2, 1},   // 4 inner pages once one is gone: one cover page
        {8, 2, 2},   // 5 inner pages once one is gone: still two
        {10, 3, 2},  // 6: two of three
    };
    for (const Case& c : cases) {
        BuildComic(c.pages, c.covers, 2, 2);
        // The method is called without deleting a page, and it reckons with one inner page fewer
        // than the book has. {7, 2, 1} has 5 inner pages, counts 4 and drops a cover. It therefore
        // belongs before the removal of an inner page; called afterwards it would count one page
        // too few.
        m_doc->DropSurplusCoverPage();
        EXPECT_EQ(m_doc->m_nCoverPages, c.expectCovers) << c.pages << " " << c.covers;
        EXPECT_EQ(m_doc->GetPageCount(), c.pages - (c.covers - c.expectCovers));
    }
}

TEST_F(ComicBook, SyncCoverPagesAfterTheGridChanged)
{
    BuildComic(6, 1, 1, 1);   // 5 inner pages, one cell per cover page
    View()->m_nCurPage = 3;
    // Unlike DropSurplusCoverPage, this counts the inner pages as they stand: 5 pages at one cell
    // each need 5 covers, so four are added in one call and the view returns to the first page.
    m_doc->SyncCoverPages();
    EXPECT_EQ(m_doc->m_nCoverPages, 5);
    EXPECT_EQ(m_doc->GetPageCount(), 10);
    EXPECT_EQ(View()->m_nCurPage, 0);
    EXPECT_EQ(Tabs().GetItemCount(), 10);

    // The other direction: 6 inner pages on 4 cells round up to 2 covers, so one of the three
    // goes.
    BuildComic(9, 3, 2, 2);   // 6 inner pages need 2
    m_doc->SyncCoverPages();
    EXPECT_EQ(m_doc->m_nCoverPages, 2);
    EXPECT_EQ(m_doc->GetPageCount(), 8);
}

TEST_F(ComicBook, CoverModelWithoutObjectsAddsNoPageAndPlaceholderIsPreferred)
{
    BuildComic(5, 1, 2, 2);
    Page(0)->RemoveAllObjects();
    m_doc->AddCoverPage();
    EXPECT_EQ(m_doc->GetPageCount(), 5);
    EXPECT_EQ(m_doc->m_nCoverPages, 1);

    // An empty picture placeholder wins over the last object.
    auto* pHolder = new CDrawImage(CRect(0, 0, 50, 50), FALSE, 0);
    // The expected type follows the picture's own answer. If it counts as an empty placeholder,
    // the new cover's cells are pictures; otherwise they are copied from the last object, a
    // rectangle.
    const bool placeholder = pHolder->IsEmptyPlaceholder();
    Page(0)->AddObject(pHolder);
    // Added after the picture so that the last object and the placeholder are different objects
    // and the choice between them shows.
    Page(0)->AddObject(new CDrawRect(CRect(0, 0, 20, 20)));
    m_doc->AddCoverPage();
    ASSERT_EQ(m_doc->GetPageCount(), 6);
    auto* pFirst = static_cast<CDtpObj*>(Page(1)->m_objects.GetHead());
    EXPECT_EQ(dynamic_cast<CDrawImage*>(pFirst) != nullptr, placeholder);
}

TEST_F(PageCommands, InsertInAPlannerTemplateAsksForTheCalendarRefresh)
{
    Build(5, 2, 0, "RDMC_007");
    // Cleared first, so that the flag found set at the end was raised by the insert command.
    m_doc->m_bCalendarPageAdded = FALSE;
    Run(kInsert);
    EXPECT_EQ(m_doc->GetPageCount(), 3);
    EXPECT_TRUE(m_doc->m_bCalendarPageAdded);
}

} // namespace
