// Sticker cells: the fixed pictures of a sheet laid out on the paper style's grid (surplus
// pictures deleted, missing ones cloned, the undo history emptied), the layout pages of the
// book kinds, the copy of one sticker into its row or the whole sheet, and the sticker
// alignment handed to the other selected stickers.
#include "support/ModalAnswer.h"
#include "view/ViewTestSupport.h"
#include "adapters/imaging/KitBitmap.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CStickerAlign.h"
#include "publishing/CDlgStick.h"
#include "publishing/PublishingCommands.h"
#include "support/WinTestKit.h"
#include "document/CDrawRect.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Records what an update handler asked for.
class ProbeCmdUI : public CCmdUI {
public:
    // The base call comes first so the override only adds a record of the state, which the test
    // can read back once the handler has returned.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_bOn = bOn;
    }
    // Starts at -1, neither TRUE nor FALSE, so a handler that never calls Enable fails the
    // comparison with either expected value.
    BOOL m_bOn = -1;
};

// A raster source of w by h pixels.
CImage* RasterSource(int w, int h)
{
    KitBitmap bitmap;
    bitmap.image = QImage(w, h, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(200, 30, 30));
    bitmap.nBitsPerPixel = 24;
    return CreateRasterSourceFromBitmap(bitmap);
}

// Fixture with one blank page of 827 x 1169 units (100 to the inch) shown in a live frame. Tests
// add stickers, run a view command, then read the stickers back from the page in list order, which
// is also the order of the cells.
class StickerCells : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        // The document is a member of the fixture, not a heap object, so it must not delete itself
        // when its frame closes.
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindSticker;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // Empty answers replace the ones a test installed. Those lambdas capture the test body's
        // locals by reference, and the locals are gone by the time TearDown runs.
        velmet::test::AnswerModal<CStickerAlign>({});
        velmet::test::AnswerModal<CDlgStick>({});
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
    }
    // A sheet of rows by columns: margins 10 mm, cells 50 by 30 mm, gaps 5 and 4 mm.
    void Sheet(int rows, int columns)
    {
        // Cells repeat every 50 + 5 = 55 mm across and 30 + 4 = 34 mm down, counted row by row. On
        // three columns, cell 1 starts at 10 + 55 = 65 mm.
        CPaperStyle& s = doc.m_paperStyle;
        s.m_nRows = rows;
        s.m_nColumns = columns;
        s.m_fTopMargin = 10.0f;
        s.m_fLeftMargin = 10.0f;
        s.m_fCellWidth = 50.0f;
        s.m_fCellHeight = 30.0f;
        s.m_fRowGap = 4.0f;
        s.m_fColumnGap = 5.0f;
        s.m_nShape = CPaperStyle::shapeRoundRect;
    }
    // The hue serves as a label: tests number the stickers with it and later tell from it which
    // picture was cloned, copied or restored. Without pPage the sticker goes on the fixture's
    // page.
    CDrawImage* AddSticker(const CRect& rect, int nHue = 0, CDtpPage* pPage = nullptr)
    {
        auto* p = new CDrawImage(rect, TRUE, 0);
        p->m_nHue = nHue;
        (pPage ? pPage : page)->AddObject(p);
        return p;
    }
    // Returns a snapshot of raw pointers in list order, leaving out other objects and pictures
    // that are not fixed in place. A layout can delete stickers, so call it again afterwards
    // instead of relying on an older result.
    std::vector<CDrawImage*> Stickers(CDtpPage* pPage = nullptr) const
    {
        std::vector<CDrawImage*> all;
        CObList& list = (pPage ? pPage : page)->m_objects;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            // GetNext returns the current object and moves pos on, so the loop header has no step
            // of its own.
            CObject* p = list.GetNext(pos);
            if (p->IsKindOf(RUNTIME_CLASS(CDrawImage)) && static_cast<CDrawImage*>(p)->IsFixedInPlace())
                all.push_back(static_cast<CDrawImage*>(p));
        }
        return all;
    }
    CCommandProcessor* History() { return doc.GetCommandProcessor(); }
    // Undoes the whole history, checking each step's name on the way, and returns the number of
    // steps. The document is back in its earlier state afterwards, so check the result of a
    // command before calling this.
    int UndoSteps(const char16_t* name)
    {
        int n = 0;
        while (History()->CanUndo()) {
            EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QString::fromUtf16(name));
            History()->Undo();
            ++n;
        }
        return n;
    }
    // Keeps the order of the list: the first picture given becomes the head of the selection,
    // which the alignment test depends on.
    void SelectOnly(std::initializer_list<CDrawImage*> pictures)
    {
        view->m_selection.RemoveAll();
        for (CDrawImage* p : pictures)
            view->m_selection.AddTail(p);
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

TEST_F(StickerCells, CellRectanglesTruncateOrRoundThePageUnits)
{
    CPaperStyle s;
    s.m_nRows = 2;
    s.m_nColumns = 3;
    s.m_fLeftMargin = 10.0f;
    s.m_fTopMargin = 0.0f;
    s.m_fCellWidth = 50.0f;
    s.m_fCellHeight = 20.0f;
    s.m_fColumnGap = 5.0f;
    s.m_fRowGap = 0.0f;
    // Cell 1's left edge is 65 mm: 255.9 units.
    EXPECT_EQ(CDtpView::StickerCellRect(s, 1, FALSE), CRect(255, 0, 452, 78));
    // Each edge is converted from its own distance. The right edge lies at 115 mm, or 452.76
    // units, giving 452 or 453; adding a truncated width of 196 to 255 would give 451. The bottom
    // at 20 mm is 78.74 units, giving 78 or 79.
    EXPECT_EQ(CDtpView::StickerCellRect(s, 1, TRUE), CRect(256, 0, 453, 79));
    // Cell 4 is row 1, column 1.
    EXPECT_EQ(CDtpView::StickerCellRect(s, 4, FALSE).TopLeft(), CPoint(255, 78));
}

TEST_F(StickerCells, SurplusPicturesAreDeletedInReadingOrder)
{
    Sheet(3, 2);
    // The rectangle ahead of the stickers and the free picture behind them show that cells are
    // counted over stickers alone, not over all objects of the page.
    page->AddObject(new CDrawRect(CRect(0, 0, 50, 50)));
    std::vector<CDrawImage*> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(AddSticker(CRect(i * 10, 0, i * 10 + 40, 40), i));
    auto* pFree = new CDrawImage(CRect(500, 500, 600, 600), FALSE, 0);
    page->AddObject(pFree);
    // Gives the history something to lose; otherwise the CanUndo check at the end would hold even
    // if the layout never emptied it.
    History()->Submit(new CCommand(CString(u"earlier")), TRUE);
    view->LayoutStickerImages();

    const std::vector<CDrawImage*> after = Stickers();
    ASSERT_EQ(after.size(), 6u);
    // Eight stickers meet six cells, so the last two go. Their entries in the older vector may no
    // longer be used, and the loop stops before them.
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(after[size_t(n)], before[size_t(n)]);
        EXPECT_EQ(after[size_t(n)]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, n, FALSE)) << n;
        EXPECT_EQ(after[size_t(n)]->GetFrameShape(), CPaperStyle::shapeRoundRect);
    }
    // Frame 2 is row 1, column 0: 10 mm across, 10 + 30 + 4 mm down.
    EXPECT_EQ(after[2]->m_position.TopLeft(), CPoint(int(10.0f * 1000.0f / 254.0f), int(44.0f * 1000.0f / 254.0f)));
    EXPECT_EQ(page->m_objects.GetCount(), 8);   // the rectangle, six stickers, the free picture
    EXPECT_EQ(pFree->m_position, CRect(500, 500, 600, 600));
    EXPECT_FALSE(History()->CanUndo());
    EXPECT_TRUE(view->m_selection.IsEmpty());
}

TEST_F(StickerCells, MissingPicturesAreClonedFromTheLast)
{
    Sheet(4, 4);
    for (int i = 0; i < 10; ++i)
        AddSticker(CRect(0, 0, 40, 40), i);
    view->LayoutStickerImages();
    const std::vector<CDrawImage*> after = Stickers();
    ASSERT_EQ(after.size(), 16u);
    // Ten stickers on sixteen cells leave frames 10 to 15 to be made, all with hue 9, the label of
    // the last original.
    for (int n = 10; n < 16; ++n) {
        EXPECT_EQ(after[size_t(n)]->m_nHue, 9) << n;
        EXPECT_EQ(after[size_t(n)]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, n, FALSE)) << n;
        EXPECT_EQ(after[size_t(n)]->GetFrameShape(), CPaperStyle::shapeRoundRect);
    }
    EXPECT_FALSE(History()->CanUndo());
}

// With no fixed picture there is nothing to clone, so the four cells stay empty. Both layout calls
// must also leave the earlier command in the history, unlike a layout that does its work.
TEST_F(StickerCells, PagesWithoutStickersAreLeftAlone)
{
    Sheet(2, 2);
    auto* pFree = new CDrawImage(CRect(5, 5, 60, 60), FALSE, 0);
    page->AddObject(pFree);
    History()->Submit(new CCommand(CString(u"earlier")), TRUE);
    view->LayoutStickerImages();
    // Marks the page as a layout page, so the second call is not turned away for that reason and
    // has to cope with the lack of stickers itself.
    page->m_nCover = 1;
    view->LayoutPageStickerImages(page);
    EXPECT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_EQ(pFree->m_position, CRect(5, 5, 60, 60));
    EXPECT_TRUE(History()->CanUndo());
}

TEST_F(StickerCells, LayoutPagesDropSurplusFramesAndAddEmptyRoundedOnes)
{
    Sheet(1, 3);
    doc.m_nDocKind = CDtpDocument::kindComicBook;
    CDtpPage* layout = AddBlankPage(doc, 827, 1169);
    layout->m_nCover = 1;
    CDrawImage* pFirst = AddSticker(CRect(0, 0, 40, 40), 1, layout);
    CDrawImage* pSecond = AddSticker(CRect(0, 0, 40, 40), 2, layout);
    // Gives the last frame a source, so that finding none after the layout means the layout
    // removed it.
    pSecond->SetSource(new CImage);
    History()->Submit(new CCommand(CString(u"earlier")), TRUE);
    view->LayoutPageStickerImages(layout);
    std::vector<CDrawImage*> after = Stickers(layout);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], pFirst);
    EXPECT_EQ(after[1], pSecond);
    // Frames already present get truncated edges: cell 1 starts at 65 mm, so at 255, where
    // rounding would give 256. The added frame is compared with the rounded rectangle instead.
    EXPECT_EQ(after[1]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, 1, FALSE));
    EXPECT_EQ(after[2]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, 2, TRUE));
    EXPECT_EQ(after[2]->m_nHue, 2);
    EXPECT_EQ(pSecond->GetSource(), nullptr);
    // No records, and the earlier one stays.
    EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QStringLiteral("earlier"));

    // Fewer cells: the surplus frames leave the page.
    Sheet(1, 1);
    view->LayoutPageStickerImages(layout);
    ASSERT_EQ(Stickers(layout).size(), 1u);
    EXPECT_EQ(Stickers(layout)[0], pFirst);

    // A page that is no layout page is not touched.
    CDtpPage* plain = AddBlankPage(doc, 827, 1169);
    // The style has a single cell by now, so a layout would drop one of these two stickers and
    // move the other off the corner.
    AddSticker(CRect(0, 0, 40, 40), 0, plain);
    AddSticker(CRect(0, 0, 40, 40), 0, plain);
    view->LayoutPageStickerImages(plain);
    EXPECT_EQ(Stickers(plain).size(), 2u);
    EXPECT_EQ(Stickers(plain)[1]->m_position, CRect(0, 0, 40, 40));
}

TEST_F(StickerCells, ThePaperStyleCommandLaysOutTheSheetsThatAreNotRepeated)
{
    struct Case {
        int kind;
        int option;
        size_t stickers;   // after a 2 by 2 style on a sheet of 3
    };
    // Each case starts with three stickers and four cells: a count of 4 means the sheet was laid
    // out, 3 that the command changed only the style. Kind 7 appears with both options because the
    // option alone decides there.
    const Case cases[] = {{7, 0, 4u}, {20, 0, 4u}, {7, 1, 3u}, {11, 0, 3u}};
    for (const Case& c : cases) {
        doc.m_nDocKind = c.kind;
        doc.m_nKindOption = c.option;
        for (int i = 0; i < 3; ++i)
            AddSticker(CRect(0, 0, 40, 40), i);
        // Stands in for the user: it writes the new style straight into the document the dialog
        // points to, then closes with OK.
        velmet::test::AnswerModal<CDlgStick>([&](CDlgStick& dlg) -> INT_PTR {
            CPaperStyle& s = dlg.m_pDocument->m_paperStyle;
            s.m_nRows = 2;
            s.m_nColumns = 2;
            s.m_fCellWidth = 60.0f;
            s.m_fCellHeight = 40.0f;
            return IDOK;
        });
        PublishingCommands(doc).OnPaperStyle();
        const std::vector<CDrawImage*> after = Stickers();
        EXPECT_EQ(after.size(), c.stickers) << c.kind << " " << c.option;
        if (after.size() == 4u)
            EXPECT_EQ(after[3]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, 3, FALSE));
        // Every case adds its own three stickers, so the page has to be cleared first. Each one
        // leaves the page's list before it is deleted, so the list never holds a dead pointer.
        for (CDrawImage* p : after)
            page->RemoveObject(p), delete p;
    }
}

TEST_F(StickerCells, CopyToTheRowTakesOnlyStickersWithTheSameTopEdge)
{
    Sheet(3, 2);
    for (int i = 0; i < 6; ++i)
        AddSticker(CRect(0, 0, 40, 40), i);
    view->LayoutStickerImages();
    std::vector<CDrawImage*> s = Stickers();
    // A sticker one unit lower than row 0 is not on that row.
    CDrawImage* pLower = AddSticker(s[1]->m_position + CPoint(0, 1), 60);
    // Set after the layout, so the hues 0 to 5 still identify the other stickers and only the copy
    // can spread 77.
    s[0]->m_nHue = 77;
    SelectOnly({s[0]});
    view->OnCopyStickerRow();
    EXPECT_EQ(s[1]->m_nHue, 77);
    EXPECT_EQ(s[1]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, 1, FALSE));
    for (int n = 2; n < 6; ++n)
        EXPECT_EQ(s[size_t(n)]->m_nHue, n);
    EXPECT_EQ(pLower->m_nHue, 60);
    // Row 0 has two cells and the selected sticker is the source, so only its one neighbour is
    // recorded.
    EXPECT_EQ(UndoSteps(u"貼上"), 1);
    EXPECT_EQ(s[1]->m_nHue, 1);
}

TEST_F(StickerCells, CopyToAllIsOneUndoStepPerSticker)
{
    Sheet(4, 3);
    for (int i = 0; i < 12; ++i)
        AddSticker(CRect(0, 0, 40, 40), i);
    view->LayoutStickerImages();
    std::vector<CDrawImage*> s = Stickers();
    s[4]->m_nHue = 50;
    s[4]->m_nAlign = 2;
    SelectOnly({s[4]});
    view->OnCopyStickerAll();
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(s[size_t(n)]->m_nHue, 50) << n;
        EXPECT_EQ(s[size_t(n)]->m_nAlign, 2) << n;
        EXPECT_EQ(s[size_t(n)]->m_position, CDtpView::StickerCellRect(doc.m_paperStyle, n, FALSE)) << n;
    }
    // Each undo step gives one sticker back.
    int restored = 0;
    // The stickers are read from the page again after each undo. None of the original hues 0 to 11
    // is 50, so after k steps exactly k stickers must differ from 50.
    while (History()->CanUndo()) {
        History()->Undo();
        ++restored;
        int back = 0;
        for (CDrawImage* p : Stickers())
            back += p->m_nHue != 50;
        EXPECT_EQ(back, restored);
    }
    // Twelve stickers less the source, which gets no step of its own.
    EXPECT_EQ(restored, 11);

    // Two selected objects: nothing is copied.
    SelectOnly({s[0], s[1]});
    view->OnCopyStickerAll();
    EXPECT_FALSE(History()->CanUndo());
}

TEST_F(StickerCells, CommandsAreOfferedForAFixedPictureWithASource)
{
    Sheet(1, 2);
    CDrawImage* pSticker = AddSticker(CRect(0, 0, 40, 40));
    CDrawImage* pOther = AddSticker(CRect(50, 0, 90, 40));
    auto* pFree = new CDrawImage(CRect(0, 0, 40, 40), FALSE, 0);
    pFree->SetSource(new CImage);
    page->AddObject(pFree);
    struct Case {
        int kind;
        std::vector<CDrawImage*> selection;
        bool source;
        BOOL copy;
        BOOL align;
    };
    // Copying needs exactly one selected sticker and is not offered for kind 20, while aligning
    // accepts several and both kinds. Kind 6, a free picture, a missing source and an empty
    // selection rule out both.
    const Case cases[] = {
        {7, {pSticker}, true, TRUE, TRUE},
        {7, {pSticker}, false, FALSE, FALSE},
        {7, {pSticker, pOther}, true, FALSE, TRUE},
        {20, {pSticker}, true, FALSE, TRUE},
        {6, {pSticker}, true, FALSE, FALSE},
        {7, {pFree}, true, FALSE, FALSE},
        {7, {}, true, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        doc.m_nDocKind = c.kind;
        pSticker->SetSource(c.source ? new CImage : nullptr);
        view->m_selection.RemoveAll();
        for (CDrawImage* p : c.selection)
            view->m_selection.AddTail(p);
        // New probes for every case, so a state left from the previous case cannot pass for an
        // answer.
        ProbeCmdUI copy, align;
        view->OnUpdateCopySticker(&copy);
        view->OnUpdateAlignStickers(&align);
        EXPECT_EQ(copy.m_bOn, c.copy) << c.kind;
        EXPECT_EQ(align.m_bOn, c.align) << c.kind;
    }
}

TEST_F(StickerCells, AlignmentGoesToEverySelectedStickerAsOneStepEach)
{
    Sheet(1, 3);
    for (int i = 0; i < 3; ++i)
        AddSticker(CRect(0, 0, 40, 40), i);
    view->LayoutStickerImages();
    std::vector<CDrawImage*> s = Stickers();
    for (CDrawImage* p : s) {
        // At 2:1 the source is wider in proportion than the 50 x 30 mm cell.
        p->SetSource(RasterSource(200, 100));   // wider than the cell: spans its width
        p->m_bFitWidth = 1;
        p->m_nAlign = 3;
    }
    // The head of the selection is deliberately not the first sticker on the page, so the source
    // check below can tell the two apart.
    SelectOnly({s[1], s[0], s[2]});

    // Cancelling leaves no trace in the document, so the counter is the proof that the dialog
    // opened at all.
    int runs = 0;
    velmet::test::AnswerModal<CStickerAlign>([&](CStickerAlign& dlg) -> INT_PTR {
        ++runs;
        EXPECT_EQ(dlg.m_bWidth, 1);
        EXPECT_EQ(dlg.m_nMode, 3);
        return IDCANCEL;
    });
    view->OnAlignStickers();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(History()->CanUndo());
    for (CDrawImage* p : s)
        EXPECT_EQ(p->m_nAlign, 3);

    velmet::test::AnswerModal<CStickerAlign>([&](CStickerAlign& dlg) -> INT_PTR {
        dlg.m_nMode = CStickerAlign::modeFill;
        return IDOK;
    });
    view->OnAlignStickers();
    const CRect cell = s[1]->m_position;
    for (CDrawImage* p : s) {
        EXPECT_EQ(p->m_nAlign, CStickerAlign::modeFill);
        EXPECT_EQ(p->m_bPrepareAgain, 1);
    }
    // The first selected picture's source is fitted over its whole cell.
    EXPECT_EQ(s[1]->GetSource()->m_nTargetWidth, cell.Width());
    EXPECT_EQ(s[1]->GetSource()->m_nTargetHeight, cell.Height());
    // Unlike the copy commands, the first selected sticker is changed and recorded too, so three
    // stickers make three steps.
    EXPECT_EQ(UndoSteps(u"貼上"), 3);
    for (CDrawImage* p : s)
        EXPECT_EQ(p->m_nAlign, 3);
}

} // namespace
