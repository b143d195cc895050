// The editing view's least form: the screen mapping between window pixels and page units,
// the selection, recording a selection move and the Undo and Redo commands with their
// update handlers.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/COleObj.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "view/CDtpView.h"

#include "support/WinTestKit.h"

#include <QImage>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

// Sets up one A4 page, measured in hundredths of an inch, in a view inside a frame window. The
// member named frame is the menu helper; the window itself is pFrame.
class CDtpViewFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        doc.m_bAutoDelete = FALSE; // the fixture owns the document
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        frame.Build();
        // The menu has to be built and attached before the window becomes the history's menu
        // owner, since the history writes its texts into the items of that menu.
        ASSERT_TRUE(SetMenu(pFrame, &frame.m_menu));
        pFrame->ShowWindow(SW_SHOW);
        doc.GetCommandProcessor()->SetMenuOwner(pFrame);
    }
    void TearDown() override
    {
        // The document and its history are members and outlive the windows, so the history must
        // drop its pointer to the frame before the frame deletes itself.
        doc.GetCommandProcessor()->SetMenuOwner(nullptr);
        if (pFrame) {
            // Detached first, the menu does not go down with the window and can be destroyed by
            // its owner below.
            SetMenu(pFrame, nullptr);
            pFrame->DestroyWindow(); // frame and view delete themselves with their windows
        }
        frame.m_menu.DestroyMenu();
    }
    CDtpObj* AddObject(const CRect& rect)
    {
        auto* pObj = new CGraphObj(rect);
        page->AddObject(pObj);
        return pObj;
    }
    // The expected sizes are worked out from the density of the view's own device context, so the
    // tests do not depend on the screen they run on.
    int Dpi()
    {
        CClientDC dc(view);
        return dc.GetDeviceCaps(LOGPIXELSX);
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    EditMenu frame;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(CDtpViewFixture, ScreenMappingScalesAndCentresThePage)
{
    CRect client;
    view->GetClientRect(&client);
    const int dpi = Dpi();
    struct Case {
        float zoom;
    };
    for (const Case& c : {Case{1.0f}, Case{0.5f}, Case{0.25f}, Case{2.0f}}) {
        view->SetZoom(c.zoom);
        // Pixels per page inch, cut to a whole number. At 96 dpi and a zoom of 0.25 it is 24, so
        // 100 page units cover 24 pixels.
        const int ext = int(float(dpi) * c.zoom);
        // Window width in page units; a narrower page is centred.
        const int wl = client.Width() * 100 / ext;
        const int hl = client.Height() * 100 / ext;
        // Half the spare width in page units, or 0 when the page is as wide as the window or
        // wider. A client area 780 pixels wide at 24 pixels per inch holds 3250 units, which gives
        // (3250 - 827) / 2 = 1211 units, or 290 pixels.
        const int ox = 827 < wl ? (wl - 827) / 2 : 0;
        const int oy = 1169 < hl ? (hl - 1169) / 2 : 0;

        CPoint p(0, 0);
        view->DocToClient(p);
        EXPECT_NEAR(p.x, ox * ext / 100, 1) << c.zoom;
        EXPECT_NEAR(p.y, oy * ext / 100, 1) << c.zoom;

        // One inch on the page is dpi * zoom pixels.
        CRect r(100, 200, 200, 300);
        view->DocToClient(r);
        EXPECT_NEAR(r.Width(), ext, 1) << c.zoom;
        EXPECT_NEAR(r.Height(), ext, 1) << c.zoom;

        // And back: within one pixel's worth of page units.
        view->ClientToDoc(r);
        // One pixel covers 100 / ext page units, so the tolerance grows as the scale shrinks: 5
        // units at 24 pixels per inch, 1 unit at 192.
        EXPECT_NEAR(r.left, 100, 100 / ext + 1) << c.zoom;
        EXPECT_NEAR(r.bottom, 300, 100 / ext + 1) << c.zoom;
    }

    // A degenerate scale still maps both ways.
    view->SetZoom(0.0f);
    CPoint q(827, 1169);
    view->DocToClient(q);
    view->ClientToDoc(q);
    // At a scale of one pixel per inch a single pixel already covers 100 units, so the way back
    // can be no more exact than this.
    EXPECT_NEAR(q.x, 827, 100);
}

// The document has one page, so both 3 and -1 are out of range. Both must give a null page, and
// the mapping then leaves the point as it is instead of reaching for a page size.
TEST_F(CDtpViewFixture, WithoutAPageTheMappingIsOneToOne)
{
    view->m_nCurPage = 3;
    EXPECT_EQ(view->GetCurrentPage(), nullptr);
    view->m_nCurPage = -1;
    EXPECT_EQ(view->GetCurrentPage(), nullptr);
    CPoint p(123, 45);
    view->DocToClient(p);
    EXPECT_EQ(p, CPoint(123, 45));
    view->m_nCurPage = 0;
    EXPECT_EQ(view->GetCurrentPage(), page);
}

// The second argument of Select tells whether to add to the selection or to start a new one.
// Locked objects and those with a header role are turned down without a message, even when added.
TEST_F(CDtpViewFixture, SelectionRules)
{
    CDtpObj* a = AddObject(CRect(0, 0, 100, 100));
    CDtpObj* b = AddObject(CRect(200, 0, 300, 100));
    auto* locked = static_cast<CGraphObj*>(AddObject(CRect(0, 200, 100, 300)));
    locked->Lock();
    auto* dateText = new CDrawText(CRect(0, 400, 100, 450));
    dateText->m_nHeaderRole = 1;
    page->AddObject(dateText);
    auto* moodIcon = new CDrawImage(CRect(0, 500, 50, 550), FALSE, 0);
    moodIcon->m_nHeaderRole = 1;
    page->AddObject(moodIcon);

    view->Select(a, FALSE);
    view->Select(b, TRUE);
    view->Select(a, TRUE); // already selected: stays once
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_TRUE(view->IsSelected(a));

    for (CDtpObj* refused : {static_cast<CDtpObj*>(locked), static_cast<CDtpObj*>(dateText),
                             static_cast<CDtpObj*>(moodIcon)}) {
        view->Select(refused, TRUE);
        EXPECT_FALSE(view->IsSelected(refused));
    }

    view->Select(b, FALSE); // a fresh selection
    EXPECT_FALSE(view->IsSelected(a));
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    view->Deselect(b);
    EXPECT_TRUE(view->m_selection.IsEmpty());
    // Selecting null without adding clears the selection and must not put the null pointer itself
    // into it.
    view->Select(nullptr, FALSE);
    EXPECT_FALSE(view->IsSelected(nullptr));
}

// The rotate tool turns one plain object: a selection of several, an OLE object or an animated
// picture makes the select tool current; one plain object keeps the rotate tool.
TEST_F(CDtpViewFixture, SelectionsTheRotateToolCannotTurnTakeTheSelectTool)
{
    // Gives the picture a still 8 by 8 bitmap and sets the animated flag on its source by hand,
    // since the flag alone is what this case needs.
    auto animated = [&] {
        auto* pImage = new CDrawImage(CRect(0, 600, 100, 700), FALSE, 0);
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::red);
        KitBitmap bitmap;
        bitmap.image = frame;
        bitmap.nBitsPerPixel = 24;
        CLeadTool* pSource = CreateRasterSourceFromBitmap(bitmap);
        pSource->m_bAnimated = 1;
        pImage->SetSource(pSource);
        page->AddObject(pImage);
        return std::vector<CDtpObj*>{pImage};
    };
    struct Case {
        const char* what;
        // A function rather than a ready list, so that the objects of a case are put on the page
        // when its turn comes.
        std::function<std::vector<CDtpObj*>()> make;
        UINT tool;
    };
    const Case cases[] = {
        {"two objects",
         [&] { return std::vector<CDtpObj*>{AddObject(CRect(0, 0, 100, 100)), AddObject(CRect(200, 0, 300, 100))}; },
         kToolSelect},
        {"an OLE object",
         [&] {
             auto* pOle = new COleObj(CRect(0, 300, 100, 400));
             page->AddObject(pOle);
             return std::vector<CDtpObj*>{pOle};
         },
         kToolSelect},
        {"an animated picture", animated, kToolSelect},
        {"one plain object", [&] { return std::vector<CDtpObj*>{AddObject(CRect(0, 800, 100, 900))}; }, kToolRotate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CDtpObj*> objects = c.make();
        ASSERT_FALSE(objects.empty());
        // An earlier case may have switched to the select tool, so the rotate tool is set again
        // before each selection.
        CDtpTool::s_nCurrentTool = kToolRotate;
        view->Select(objects.front(), FALSE);
        for (size_t i = 1; i < objects.size(); ++i)
            view->Select(objects[i], TRUE);
        EXPECT_EQ(view->m_selection.GetCount(), int(objects.size()));
        // In the case of two objects the first alone would keep the rotate tool; it is the second,
        // added one that causes the switch.
        EXPECT_EQ(CDtpTool::s_nCurrentTool, c.tool);
    }
    view->Select(nullptr, FALSE);
    // The current tool is static and outlives this fixture, so it is set back for the tests that
    // follow.
    CDtpTool::s_nCurrentTool = kToolSelect;
}

TEST_F(CDtpViewFixture, MovingTwoObjectsIsOneUndoStep)
{
    CDtpObj* a = AddObject(CRect(0, 0, 100, 100));
    CDtpObj* b = AddObject(CRect(200, 0, 300, 100));
    view->Select(a, FALSE);
    view->Select(b, TRUE);
    // The positions are recorded before the objects move. Called after MoveTo, the record would
    // hold the new positions and undo would change nothing.
    view->RecordSelectionMove();
    a->MoveTo(CRect(10, 20, 110, 120), nullptr, 1);
    b->MoveTo(CRect(210, 20, 310, 120), nullptr, 1);

    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    // Several objects give one nested record with the name for moving. A single object is recorded
    // under the name for moving or resizing.
    EXPECT_EQ(frame.ItemText(kUndoId), CString(u"復原(&U) 移動\tCtrl+Z"));

    CTestCmdUI ui;
    ui.m_nID = kUndoId;
    ASSERT_TRUE(ui.DoUpdate(view, FALSE));
    EXPECT_TRUE(ui.m_bEnabled);
    ui.m_nID = kRedoId;
    ui.DoUpdate(view, FALSE);
    EXPECT_FALSE(ui.m_bEnabled);

    // Undo through the view's message map.
    ASSERT_TRUE(view->OnCmdMsg(kUndoId, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(a->m_position, CRect(0, 0, 100, 100));
    EXPECT_EQ(b->m_position, CRect(200, 0, 300, 100));
    // Undo also empties the selection, so nothing stays selected at a position the objects have
    // left.
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_FALSE(frame.ItemEnabled(kUndoId));
    EXPECT_EQ(frame.ItemText(kRedoId), CString(u"重覆(&R) 移動\tShift+Ctrl+Z"));
    // The ui still carries the Redo command set above, so this checks that Redo has become
    // available.
    ui.DoUpdate(view, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);

    ASSERT_TRUE(view->OnCmdMsg(kRedoId, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(a->m_position, CRect(10, 20, 110, 120));
    EXPECT_EQ(b->m_position, CRect(210, 20, 310, 120));
    // Redo with nothing undone does nothing.
    view->OnEditRedo();
    EXPECT_EQ(a->m_position, CRect(10, 20, 110, 120));
}

// The record again has to be made before MoveTo. With an empty selection no record may appear, or
// the user would get an undo step that does nothing.
TEST_F(CDtpViewFixture, MovingOneObjectRecordsItDirectly)
{
    CDtpObj* a = AddObject(CRect(0, 0, 100, 100));
    view->RecordSelectionMove(); // nothing selected: nothing recorded
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
    view->Select(a, FALSE);
    view->RecordSelectionMove();
    a->MoveTo(CRect(50, 50, 150, 150), nullptr, 1);
    EXPECT_EQ(frame.ItemText(kUndoId), CString(u"復原(&U) 移動或調整大小\tCtrl+Z"));
    view->OnEditUndo();
    EXPECT_EQ(a->m_position, CRect(0, 0, 100, 100));
}

TEST_F(CDtpViewFixture, DrawsThePageOnTheWorkspace)
{
    CDtpObj* box = AddObject(CRect(100, 100, 500, 400));
    box->m_fill.nKind = 0;
    box->m_fill.crBack = RGB(200, 40, 40);
    box->m_fill.crFore = RGB(200, 40, 40);
    view->SetZoom(0.25f);
    EXPECT_EQ(view->m_nZoom, 25);
    view->Invalidate(FALSE);
    velmet::test::win::settle();
    const QString png = velmet::test::win::grabPng(view, QStringLiteral("view"), QStringLiteral("page-quarter"));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());

    // Takes page units, maps them as the view does and drops the alpha byte, so the result
    // compares with a plain RGB value. None of the three points below lies on the box.
    auto pixelAt = [&](int x, int y) {
        CPoint p(x, y);
        view->DocToClient(p);
        return image.pixelColor(p.x, p.y).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(pixelAt(700, 1000), 0xFFFFFFu);              // the page
    // A negative x lies left of the page. At a quarter of full size the page is narrower than the
    // window and centred, so there is workspace to sample at that point.
    EXPECT_EQ(pixelAt(-200, 500), 0x808080u);              // the workspace
    EXPECT_EQ(pixelAt(0, 500), 0x000000u);                 // the page's outline
}
