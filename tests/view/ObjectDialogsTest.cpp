// The view's shading-and-border and alignment commands: the dialog is filled from the first
// selected object, its answer is applied to the selection as one undo step, and undoing puts
// every object back byte for byte.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDrawLine.h"
#include "document/CDrawRect.h"
#include "document/CGraphAlignDlg.h"
#include "document/CGraphPropertyDlg.h"
#include "controls/FillPatterns.h"
#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/file/CMemFile.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "document/CCommandProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace viewtest;

namespace {

// Sent through OnCmdMsg, so a test that uses it also checks that the view routes the command to
// its handler.
constexpr UINT ID_SHADING_BORDER = 32788;
constexpr UINT ID_OBJECT_ALIGN = 32867;

// The object as a document stores it.
QByteArray Stored(CObject& obj, CDtpDocument* pDoc)
{
    // The bytes serve as a snapshot: two calls give equal arrays only if what Serialize writes is
    // equal, which is how the undo checks compare objects.
    CMemFile file;
    {
        // The inner scope ends the archive before Detach takes the buffer; bytes still held by the
        // archive would otherwise be absent from the result.
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = pDoc;
        obj.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

class ObjectDialogsTest : public ::testing::Test {
protected:
    // The undo names are loaded once for the suite, because two tests compare the name of a
    // history step with its literal text.
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        // The document is a member of the fixture, so closing the frame must not delete it as it
        // would a heap document.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        // Created with new and not deleted here: destroying the window in TearDown also disposes
        // of the frame, as with MFC frame windows.
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A fatal failure in SetUp skips the test body but still runs TearDown.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The hook's lambda captures locals of the test body by reference, and those are gone by
        // now, so it is removed before the window is destroyed.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        if (pFrame)
            pFrame->DestroyWindow();
    }
    // Hands the object to the page and returns the same pointer with its concrete type, so a test
    // can set members of that type. Tests do not delete what they add.
    template <class T>
    T* Add(T* pObj)
    {
        page->AddObject(pObj);
        return pObj;
    }
    // The result keeps the order of the argument, so two snapshots compare object by object only
    // when both calls list the same objects in the same order.
    std::vector<QByteArray> StoreAll(const std::vector<CDtpObj*>& objs)
    {
        std::vector<QByteArray> bytes;
        for (CDtpObj* p : objs)
            bytes.push_back(Stored(*p, &doc));
        return bytes;
    }
    bool Enabled(UINT nID)
    {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

// The two rectangles start out different: the first has a gradient and a wide border, the second
// its defaults. That shows which one fills the dialog and that both receive the answer.
TEST_F(ObjectDialogsTest, ShadingTwoObjectsIsOneUndoStep)
{
    auto* a = Add(new CDrawRect(CRect(10, 10, 110, 90)));
    auto* b = Add(new CDrawRect(CRect(200, 10, 300, 90)));
    FillBlock gradient;
    // Kind 102 with parameter 30 must reach the dialog as gradient 3 with middle 30.
    gradient.nKind = 102;
    gradient.nParam = 30;
    gradient.crFore = RGB(1, 2, 3);
    gradient.crBack = RGB(4, 5, 6);
    a->SetFillBlock(gradient);
    BorderBlock border;
    border.pen = LOGPEN{0, {24, 24}, RGB(7, 8, 9)};
    a->SetBorderBlock(border);
    // FALSE starts a new selection and TRUE extends it, which makes the gradient rectangle the
    // first one.
    view->Select(a, FALSE);
    view->Select(b, TRUE);
    EXPECT_TRUE(Enabled(ID_SHADING_BORDER));
    // Taken after the fill and border are set, so undo has to bring those back and not the
    // defaults.
    const std::vector<QByteArray> before = StoreAll({a, b});

    // What the dialog is given, and a user choosing pattern 5, width index 3 and colours.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CGraphPropertyDlg*>(&d);
        // gtest's ASSERT macros need a function returning void, so the lambda uses EXPECT and then
        // leaves by hand before the null pointer is used.
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        EXPECT_EQ(dlg->m_nGradient, 3);
        EXPECT_EQ(dlg->m_nGradientMiddle, 30);
        // A gradient is no pattern, so none is preselected; likewise the line type below is -1
        // because a rectangle is not a line.
        EXPECT_EQ(dlg->m_nPattern, -1);
        EXPECT_EQ(dlg->m_nWidthIndex, 21); // width 24
        EXPECT_EQ(dlg->m_crBorder, RGB(7, 8, 9));
        EXPECT_EQ(dlg->m_crPattern, RGB(1, 2, 3));
        EXPECT_EQ(dlg->m_crBack, RGB(4, 5, 6));
        EXPECT_EQ(dlg->m_nLineType, -1);
        EXPECT_EQ(dlg->m_bLineMode, 0);
        // The dialog opened with gradient 3. It goes back to 0 here because gradient 0 together
        // with a pattern number is the answer that means a pattern.
        dlg->m_nGradient = 0;
        dlg->m_nPattern = 5;
        dlg->m_nWidthIndex = 3;
        dlg->m_crBorder = RGB(200, 0, 0);
        dlg->m_crPattern = RGB(0, 0, 200);
        dlg->m_crBack = RGB(255, 255, 0);
        return IDOK;
    });
    ASSERT_TRUE(view->OnCmdMsg(ID_SHADING_BORDER, CN_COMMAND, nullptr, nullptr));

    for (CDtpObj* p : {static_cast<CDtpObj*>(a), static_cast<CDtpObj*>(b)}) {
        EXPECT_EQ(p->GetFillBlock()->nKind, g_FillPatterns[5].nKind);
        EXPECT_EQ(p->GetFillBlock()->nParam, g_FillPatterns[5].nParam);
        EXPECT_EQ(p->GetFillBlock()->crFore, RGB(0, 0, 200));
        EXPECT_EQ(p->GetFillBlock()->crBack, RGB(255, 255, 0));
        EXPECT_EQ(p->GetBorderBlock()->pen.lopnStyle, 0u);
        // Up to 20 the width index equals the width, so index 3 gives 3.
        EXPECT_EQ(p->GetBorderBlock()->pen.lopnWidth.x, 3);
        EXPECT_EQ(p->GetBorderBlock()->pen.lopnColor, RGB(200, 0, 0));
    }
    EXPECT_TRUE(doc.IsModified());
    CCommandProcessor* pHistory = doc.GetCommandProcessor();
    // One step for two changed objects. The assertion is fatal because GetCurrent is used next.
    ASSERT_EQ(pHistory->GetCount(), 1);
    EXPECT_EQ(pHistory->GetCurrent()->GetName(), CString(u"網底或邊線"));
    const std::vector<QByteArray> after = StoreAll({a, b});
    // Without a difference here, the undo comparison below would pass even if the command had done
    // nothing.
    EXPECT_NE(after, before);

    view->OnEditUndo();
    EXPECT_EQ(StoreAll({a, b}), before);
    view->OnEditRedo();
    EXPECT_EQ(StoreAll({a, b}), after);
}

TEST_F(ObjectDialogsTest, ShadingALineSetsItsLineTypeAndKeepsItsFill)
{
    auto* line = Add(new CDrawLine(CRect(10, 10, 300, 10)));
    line->m_nLineType = 2;
    line->m_nRoundEnds = 0;
    // Copied by value, since the pointer would show the fill as it is after the command.
    const FillBlock fill = *line->GetFillBlock();
    view->Select(line, FALSE);
    const QByteArray before = Stored(*line, &doc);
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CGraphPropertyDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        EXPECT_EQ(dlg->m_bLineMode, 1);
        EXPECT_EQ(dlg->m_nLineType, 2);
        // The pattern is left at -1 in the answer, and that is what keeps the line's fill.
        EXPECT_EQ(dlg->m_nPattern, -1);
        dlg->m_nLineType = 14;
        dlg->m_bRoundEnds = 1;
        dlg->m_nWidthIndex = 25; // width 40
        return IDOK;
    });
    // Calls the handler directly, without command routing.
    view->OnShadingBorder();
    EXPECT_EQ(line->m_nLineType, 14);
    EXPECT_EQ(line->m_nRoundEnds, 1);
    EXPECT_EQ(line->GetBorderBlock()->pen.lopnWidth.x, 40);
    EXPECT_EQ(line->GetFillBlock()->nKind, fill.nKind);
    EXPECT_EQ(line->GetFillBlock()->nParam, fill.nParam);
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    view->OnEditUndo();
    EXPECT_EQ(Stored(*line, &doc), before);
}

TEST_F(ObjectDialogsTest, CancelChangesNothing)
{
    auto* a = Add(new CDrawRect(CRect(10, 10, 110, 90)));
    view->Select(a, FALSE);
    const QByteArray before = Stored(*a, &doc);
    int runs = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t {
        ++runs;
        return IDCANCEL;
    });
    view->OnShadingBorder();
    view->OnObjectAlign(); // one object: nothing to align, no dialog
    // Only the shading command reached the dialog; the align command returned before opening one.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Stored(*a, &doc), before);
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
    EXPECT_FALSE(Enabled(ID_OBJECT_ALIGN));
}

// Indexes 0 to 20 are the widths themselves; the later pairs fit steps of 4 from 24: index 25 is
// 24 + 4 * 4 = 40 and index 40 is 24 + 19 * 4 = 100.
TEST_F(ObjectDialogsTest, BorderWidthIndexes)
{
    struct Case {
        int index;
        int width;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{20, 20}, Case{21, 24}, Case{25, 40}, Case{40, 100}})
        EXPECT_EQ(CDtpView::BorderWidthFromIndex(c.index), c.width) << c.index;
    // Width 22 lies between the entries 20 and 24 and falls back to index 20, the lower one.
    for (const Case& c : {Case{0, 0}, Case{20, 20}, Case{21, 24}, Case{20, 22}, Case{25, 40}})
        EXPECT_EQ(CDtpView::BorderIndexFromWidth(c.width), c.index) << c.width;
}

// The first selected rectangle is the reference and stays put; the others keep their size and move
// to its centre x of 150 and its bottom of 160.
TEST_F(ObjectDialogsTest, AligningIsOneUndoStep)
{
    auto* a = Add(new CDrawRect(CRect(100, 100, 200, 160)));
    auto* b = Add(new CDrawRect(CRect(300, 400, 340, 420)));
    auto* c = Add(new CDrawRect(CRect(10, 50, 90, 250)));
    view->Select(a, FALSE);
    view->Select(b, TRUE);
    view->Select(c, TRUE);
    EXPECT_TRUE(Enabled(ID_OBJECT_ALIGN));
    const std::vector<QByteArray> before = StoreAll({a, b, c});
    // Centre and bottom, as the dialog hands them back.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CGraphAlignDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        // The dialog's own helpers fill the code and partner of each axis, so the test need not
        // know the values behind choices 3 and 2.
        CGraphAlignDlg::VerticalCodes(3, dlg->m_nVerticalCode, dlg->m_nVerticalPartner);
        CGraphAlignDlg::HorizontalCodes(2, dlg->m_nHorizontalCode, dlg->m_nHorizontalPartner);
        return IDOK;
    });
    ASSERT_TRUE(view->OnCmdMsg(ID_OBJECT_ALIGN, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(a->m_position, CRect(100, 100, 200, 160));
    // Width 40 around x 150 gives 130 to 170; height 20 ending at 160 starts at 140.
    EXPECT_EQ(b->m_position, CRect(130, 140, 170, 160));
    // Height 200 ending at 160 starts at -40: the result is not held inside the page.
    EXPECT_EQ(c->m_position, CRect(110, -40, 190, 160));
    CCommandProcessor* pHistory = doc.GetCommandProcessor();
    ASSERT_EQ(pHistory->GetCount(), 1);
    EXPECT_EQ(pHistory->GetCurrent()->GetName(), CString(u"物件對齊"));
    view->OnEditUndo();
    EXPECT_EQ(StoreAll({a, b, c}), before);
}

TEST_F(ObjectDialogsTest, DialogChoicesBecomeTheFillKind)
{
    // The start values are the object's fill before the command, the middle row is the dialog's
    // answer, and the last row is the fill expected afterwards.
    struct Case {
        const char* name;
        int startKind, startParam;
        int gradient, pattern, middle;
        int kind, param;
    };
    // Gradients 2, 1 and 3 become kinds 100, 101 and 102, with the middle as parameter. With
    // gradient 0 the pattern decides, and -1 leaves even kind 3 with parameter 240 untouched.
    const Case cases[] = {
        {"no gradient and pattern 0 is no fill", 102, 30, 0, 0, 30, 1, g_FillPatterns[0].nParam},
        {"left to right", 1, 0, 2, 0, 40, 100, 40},
        {"top to bottom", 1, 0, 1, 0, 13, 101, 13},
        {"outside in", 1, 0, 3, 0, 87, 102, 87},
        {"a pattern", 1, 0, 0, 38, 50, g_FillPatterns[38].nKind, g_FillPatterns[38].nParam},
        {"no pattern chosen keeps the fill", 3, 240, 0, -1, 50, 3, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of earlier cases stay on the page; selecting with FALSE leaves just this one for
        // the command.
        auto* obj = Add(new CDrawRect(CRect(10, 10, 110, 90)));
        FillBlock fill;
        fill.nKind = c.startKind;
        fill.nParam = c.startParam;
        obj->SetFillBlock(fill);
        view->Select(obj, FALSE);
        // Installed anew in each round so that it answers with this case's values.
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CGraphPropertyDlg*>(&d);
            if (!dlg)
                return IDCANCEL;
            dlg->m_nGradient = c.gradient;
            dlg->m_nPattern = c.pattern;
            dlg->m_nGradientMiddle = c.middle;
            return IDOK;
        });
        view->OnShadingBorder();
        EXPECT_EQ(obj->GetFillBlock()->nKind, c.kind);
        EXPECT_EQ(obj->GetFillBlock()->nParam, c.param);
    }
}
