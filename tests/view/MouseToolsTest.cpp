// The editing view's mouse tools driven with real mouse events in the order Windows sends
// them: selecting, the rubber band, moving past the drag threshold, resizing by each handle,
// turning by a handle, drawing lines, polygons, poly-lines and curves, and stamp mode. After
// each change the page is serialized before and after, and one undo must give the bytes back.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDrawLine.h"
#include "document/CDrawRect.h"
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "pictures/CDrawImage.h"
#include "framework/archive/CArchive.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/file/CMemFile.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "view/CDtpView.h"
#include "view/CPolyTool.h"

#include "support/WinTestKit.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// The ids that Command() sends as WM_COMMAND. They are not the tool numbers: the current tool is
// compared with the kTool values, and ToolCommandsSetTheCurrentToolAndTheirMarks pairs the two.
constexpr UINT ID_TOOL_SELECT = 32770;
constexpr UINT ID_TOOL_ROTATE = 32937;
constexpr UINT ID_TOOL_LINE = 32849;
constexpr UINT ID_TOOL_POLYGON = 32853;
constexpr UINT ID_TOOL_POLYLINE = 32914;
constexpr UINT ID_TOOL_CURVE = 32915;
constexpr UINT ID_STAMP = 62491;
constexpr UINT ID_CANCEL_EDIT = 32768;
// These two ids are never sent as commands. They mark the first item of each pop-up, so that a
// test can tell which one was shown.
constexpr UINT kLockId = 32856;
constexpr UINT kSelectAllId = 57642;

// Records what an update handler asks for.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; }
    // Writes the same flag as SetRadio, so a tool counts as marked whichever of the two calls its
    // handler makes.
    void SetCheck(int nCheck = 1) override { m_bRadio = nCheck != 0; }
    void SetRadio(BOOL bOn = TRUE) override { m_bRadio = bOn; }
    void SetText(const CString&) override {}
    // Both flags start out FALSE, so an update handler that does nothing fails the expectations.
    BOOL m_bEnabled = FALSE;
    BOOL m_bRadio = FALSE;
};

// Each test gets its own document with one blank page, shown in a real frame window. Tests give
// positions in page units, turn them into window points with At(), send the events, and then look
// at the page, the selection and the number of undo records.
class MouseToolsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        // The current tool is static and outlives a test, so it is set here and again in TearDown.
        // A test that stops half way then can't pass its tool on to the next one.
        CDtpTool::s_nCurrentTool = kToolSelect;
        // The document is a plain member of the fixture, so closing the frame must not delete it.
        doc.m_bAutoDelete = FALSE; // the fixture owns the document
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_NE(view, nullptr);
        // The frame size decides the client area, and with it the middle of the window where the
        // shape commands put their shapes.
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // A test that ends between press and release leaves the mouse captured. Letting go here
        // keeps the following test's events from going to a window that is gone.
        if (CWnd::GetCapture())
            ReleaseCapture();
        CDtpTool::s_nCurrentTool = kToolSelect;
        // The tools sit in a static list and outlive the document. A polygon tool that still
        // pointed at its unfinished object would carry a dangling pointer into the next test.
        for (CDtpTool* pTool : CDtpTool::s_toolList) {
            if (auto* pPoly = dynamic_cast<CPolyTool*>(pTool))
                pPoly->m_pDrawObj = nullptr;
        }
        // Null when the test destroyed the frame itself. The window goes while doc still exists,
        // because members are destroyed after TearDown.
        if (pFrame)
            pFrame->DestroyWindow();
        // The recording hook captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        if (m_bMenuHook)
            CMenu::SetTrackHook(m_previousHook);
    }
    // Menu 138 with one item in each pop-up, 物件上鎖 (kLockId) in the object menu and 全選
    // (kSelectAllId) in the other; the first item of every menu the view then tracks is noted,
    // none is chosen.
    const std::vector<UINT>& RecordContextMenus()
    {
        using M = MenuTemplate;
        MenuTemplate::Register(138, {{
            M::Popup(u"Object", {M::Command(u"物件上鎖(&L)\tCtrl+L", kLockId)}),
            M::Popup(u"None", {M::Command(u"全選(&A)", kSelectAllId)}),
        }});
        // The hook stands in for the menu's own tracking, so no menu waits for input. Returning 0
        // means that no command was chosen.
        m_previousHook = CMenu::SetTrackHook([this](CMenu* pPopup, POINT) {
            m_shownMenus.push_back(pPopup->GetMenuItemID(0));
            return 0u;
        });
        // Tells TearDown that there is a hook to put back. The returned reference is to the live
        // list, so a test can hold it and watch it grow with each menu.
        m_bMenuHook = true;
        return m_shownMenus;
    }
    // Adds a rectangle object at the end of the page's list. The centre is set by hand from the
    // rectangle, for example (150, 150) for a box from (100, 100) to (200, 200). The page holds
    // the object from here on.
    CGraphObj* AddBox(const CRect& rect)
    {
        auto* pObj = new CDrawRect(rect);
        pObj->m_ptCenter = rect.CenterPoint();
        page->AddObject(pObj);
        return pObj;
    }
    // Empties the history, the selection and the page, deleting the objects.
    void ClearPage()
    {
        // The history and the selection are emptied before the objects are deleted, so neither is
        // left holding pointers to them.
        doc.GetCommandProcessor()->ClearAll();
        view->m_selection.RemoveAll();
        while (!page->m_objects.IsEmpty()) {
            auto* pObj = static_cast<CDtpObj*>(page->m_objects.RemoveHead());
            // An object gives up its members first and is then deleted. Pointers a test kept to it
            // are invalid after this.
            pObj->FreeMembers();
            delete pObj;
        }
    }
    // The window point of a page point.
    QPoint At(int x, int y)
    {
        CPoint p(x, y);
        // DocToClient converts the point in place, hence the local copy. Whole pixels can cost a
        // unit on the way there and back, which is why positions made with the mouse are compared
        // with a tolerance of 1.
        view->DocToClient(p);
        return QPoint(p.x, p.y);
    }
    // Stores the page into memory and returns the bytes. Two equal results mean that nothing the
    // page serializes has changed, which is how the tests prove that an undo is complete.
    QByteArray Bytes()
    {
        QByteArray bytes;
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        page->Serialize(ar);
        // Closing flushes what the archive still buffers. Without it the returned bytes could be
        // cut short.
        ar.Close();
        return bytes;
    }
    // The number of commands in the history, which the tests read as the number of undo steps made
    // since it was last cleared.
    int Records() { return doc.GetCommandProcessor()->GetCount(); }
    // SendMessage returns after the command is handled, so its effect can be checked on the next
    // line.
    void Command(UINT nId) { view->SendMessage(WM_COMMAND, nId); }
    void Undo() { view->OnEditUndo(); }
    // The page's one object of type T that is not in before, or null.
    template <class T>
    T* Newest()
    {
        // Looks at the last object in the list and no further. The result is null when the page is
        // empty or when that last object is of another type, even if a T lies further up.
        return page->m_objects.IsEmpty() ? nullptr : dynamic_cast<T*>(static_cast<CDtpObj*>(page->m_objects.GetTail()));
    }
    // Reads the grab back as an image, so that two states of the view can be compared pixel by
    // pixel. Some tests drop the result and just want the picture taken.
    QImage Surface(const char* name) { return QImage(win::grabPng(view, QStringLiteral("view-tools"), QString::fromLatin1(name))); }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    std::vector<UINT> m_shownMenus;
    CMenu::TrackHook m_previousHook;
    bool m_bMenuHook = false;
};

} // namespace

TEST_F(MouseToolsFixture, ClickShiftClickAndEmptyClickSelect)
{
    CGraphObj* a = AddBox(CRect(100, 100, 200, 200));
    CGraphObj* b = AddBox(CRect(300, 100, 400, 200));
    const QByteArray before = Bytes();

    win::click(view, At(150, 150));
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(a));

    // Shift adds to the selection, so the first box must still be in it.
    win::click(view, At(350, 150), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(view->IsSelected(a));
    EXPECT_TRUE(view->IsSelected(b));

    // Shift-click on a selected object takes it out again.
    win::click(view, At(150, 150), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(view->IsSelected(a));
    EXPECT_TRUE(view->IsSelected(b));

    // So does a Shift double click.
    win::click(view, At(150, 150), Qt::LeftButton, Qt::ShiftModifier);
    // An assertion, because the double click below proves nothing unless the box is selected at
    // this point.
    ASSERT_TRUE(view->IsSelected(a));
    win::doubleClick(view, At(150, 150), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(view->IsSelected(a));

    win::click(view, At(600, 600));
    EXPECT_TRUE(view->m_selection.IsEmpty());
    // Selecting changes neither the history nor the stored page, and the mouse is no longer
    // captured after the last click.
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(MouseToolsFixture, RubberBandSelectsWhatItMeetsAndLeavesNoTrace)
{
    CGraphObj* a = AddBox(CRect(100, 100, 200, 200));
    CGraphObj* b = AddBox(CRect(300, 100, 400, 200));
    // A control box that neither band reaches. The count of 2 at the end shows that it was left
    // out.
    AddBox(CRect(100, 500, 200, 600));
    // Lets the new boxes be painted first. Otherwise the clean picture could lack them and differ
    // from the later one for the wrong reason.
    win::settle();
    const QImage clean = Surface("band-before");

    // A band over empty paper only: drawn, moved, erased, nothing selected, pixels as before.
    win::press(view, At(500, 300));
    win::move(view, At(560, 340), Qt::LeftButton);
    const QImage during = Surface("band-during");
    EXPECT_NE(during, clean);
    win::move(view, At(600, 420), Qt::LeftButton);
    win::release(view, At(600, 420));
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(Surface("band-after"), clean);

    // A band from the paper across the top two boxes.
    win::press(view, At(50, 50));
    win::move(view, At(250, 150), Qt::LeftButton);
    // The band ends at (350, 150), while the boxes reach down to 200 and the second one runs on to
    // x = 400. It covers both just in part, so touching is enough to select.
    win::move(view, At(350, 150), Qt::LeftButton);
    win::release(view, At(350, 150));
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_TRUE(view->IsSelected(a));
    EXPECT_TRUE(view->IsSelected(b));
    EXPECT_EQ(Records(), 0);
}

TEST_F(MouseToolsFixture, MoveStartsPastTwoPixelsAndIsOneUndoStep)
{
    struct Case {
        int dx;
        bool moves;
    };
    // The values sit on both sides of the threshold: 2 pixels is still a click, and 3 is a move,
    // to the left as well as to the right.
    for (const Case c : {Case{2, false}, Case{3, true}, Case{-3, true}, Case{40, true}}) {
        SCOPED_TRACE(c.dx);
        ClearPage();
        doc.GetCommandProcessor()->ClearAll();
        CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
        const QByteArray before = Bytes();
        const QPoint from = At(150, 150);
        win::press(view, from);
        // The offset is added after At(), so it counts window pixels and not page units. The
        // threshold is measured in pixels.
        win::move(view, from + QPoint(c.dx, 0), Qt::LeftButton);
        win::release(view, from + QPoint(c.dx, 0));
        if (!c.moves) {
            EXPECT_EQ(box->m_position, CRect(100, 100, 200, 200));
            EXPECT_EQ(Records(), 0);
            continue;
        }
        // The distance is left open. What is checked is that the box shifted sideways, with its
        // width and its top edge unchanged.
        EXPECT_NE(box->m_position.left, 100);
        EXPECT_EQ(box->m_position.Width(), 100);
        EXPECT_EQ(box->m_position.top, 100);
        EXPECT_EQ(Records(), 1);
        Undo();
        EXPECT_EQ(Bytes(), before);
    }
    ClearPage();
}

TEST_F(MouseToolsFixture, ResizeFromEveryHandleIsOneUndoStep)
{
    for (int nHandle = 1; nHandle <= 8; ++nHandle) {
        for (const bool shift : {false, true}) {
            SCOPED_TRACE(testing::Message() << "handle " << nHandle << (shift ? " with Shift" : ""));
            ClearPage();
            view->m_selection.RemoveAll();
            doc.GetCommandProcessor()->ClearAll();
            // Twice as wide as high, which gives the ratio of 2.0 that a Shift drag from a corner
            // has to keep.
            CGraphObj* box = AddBox(CRect(200, 200, 400, 300));
            win::click(view, At(300, 250));
            ASSERT_TRUE(view->IsSelected(box));
            const QByteArray before = Bytes();
            // The handle's place is asked of the object, so the test does not depend on how the
            // eight handles are numbered around the box.
            const CPoint h = box->GetHandle(nHandle);
            const QPoint from = At(h.x, h.y);
            // A step that would spoil the ratio if Shift did nothing. With one pixel to a unit, a
            // top left corner pulled in by (30, 20) leaves 170 by 80, a ratio of 2.125 and outside
            // the 0.05 allowed.
            const QPoint to = from + QPoint(30, 20);
            const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
            win::press(view, from, Qt::LeftButton, mods);
            win::move(view, from + QPoint(15, 10), Qt::LeftButton, mods);
            win::move(view, to, Qt::LeftButton, mods);
            win::release(view, to, Qt::LeftButton, mods);
            EXPECT_NE(box->m_position, CRect(200, 200, 400, 300));
            EXPECT_EQ(Records(), 1);
            // Odd handles are the corners and even ones the sides. The ratio is checked for
            // corners, since a side handle alters one dimension.
            const bool corner = nHandle % 2 == 1;
            if (shift && corner) {
                CRect r = box->m_position;
                // Works on a copy, so that a rectangle with swapped edges still gives a positive
                // ratio and the object itself is not altered.
                r.NormalizeRect();
                EXPECT_NEAR(double(r.Width()) / r.Height(), 2.0, 0.05);
            }
            Undo();
            EXPECT_EQ(Bytes(), before);
            // Reading box here relies on undo putting the old state back into the same object
            // rather than making a new one.
            EXPECT_EQ(box->m_position, CRect(200, 200, 400, 300));
        }
    }
    ClearPage();
}

TEST_F(MouseToolsFixture, RotateToolTurnsABoxAndBakesALineIntoItsPoints)
{
    CGraphObj* box = AddBox(CRect(200, 200, 400, 300));
    win::click(view, At(300, 250));
    Command(ID_TOOL_ROTATE);
    ASSERT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolRotate));
    QByteArray before = Bytes();
    CPoint h = box->GetHandle(7);
    win::press(view, At(h.x, h.y));
    win::move(view, At(h.x + 20, h.y + 60), Qt::LeftButton);
    win::move(view, At(h.x - 20, h.y + 140), Qt::LeftButton);
    win::release(view, At(h.x - 20, h.y + 140));
    // A box keeps its turn as an angle. The line further down has to end with angle 0 and moved
    // points instead.
    EXPECT_NE(box->m_nAngle, 0);
    EXPECT_EQ(Records(), 1);
    Surface("rotated-box");
    Undo();
    EXPECT_EQ(box->m_nAngle, 0);
    EXPECT_EQ(Bytes(), before);

    ClearPage();
    doc.GetCommandProcessor()->ClearAll();
    view->m_selection.RemoveAll();
    auto* line = new CDrawLine(CRect(200, 400, 400, 400));
    line->m_ptCenter = CPoint(300, 400);
    page->AddObject(line);
    // The rotate tool is still current from the first half, so the select tool is put back before
    // the line is clicked.
    CDtpTool::s_nCurrentTool = kToolSelect;
    win::click(view, At(300, 400));
    ASSERT_TRUE(view->IsSelected(line));
    Command(ID_TOOL_ROTATE);
    before = Bytes();
    h = line->GetHandle(2);
    win::press(view, At(h.x, h.y));
    win::move(view, At(h.x, h.y + 50), Qt::LeftButton);
    win::move(view, At(h.x - 100, h.y + 100), Qt::LeftButton);
    win::release(view, At(h.x - 100, h.y + 100));
    // The turn has gone into the end points. An angle kept as well would turn the line a second
    // time.
    EXPECT_EQ(line->m_nAngle, 0);
    EXPECT_NE(line->m_position, CRect(200, 400, 400, 400));
    EXPECT_EQ(Records(), 1);
    Undo();
    EXPECT_EQ(Bytes(), before);
    ClearPage();
}

TEST_F(MouseToolsFixture, LineToolDrawsOneLineAsOneUndoStep)
{
    const QByteArray before = Bytes();
    Command(ID_TOOL_LINE);
    ASSERT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolLine));
    win::press(view, At(100, 100));
    win::move(view, At(250, 180), Qt::LeftButton);
    win::move(view, At(300, 200), Qt::LeftButton);
    win::release(view, At(300, 200));
    // The pointer is valid until the undo below, which takes the line off the page. After that
    // just the page is looked at.
    auto* line = Newest<CDrawLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_NEAR(line->StartPoint().x, 100, 1);
    EXPECT_NEAR(line->StartPoint().y, 100, 1);
    EXPECT_NEAR(line->EndPoint().x, 300, 1);
    EXPECT_NEAR(line->EndPoint().y, 200, 1);
    EXPECT_EQ(Records(), 1);
    // A drawing tool is good for one object and then gives way to the select tool.
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Surface("line");
    Undo();
    EXPECT_TRUE(page->m_objects.IsEmpty());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(MouseToolsFixture, LineToolClickWithoutDragKeepsNoLineAndSelects)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    const QByteArray before = Bytes();
    Command(ID_TOOL_LINE);
    win::click(view, At(150, 150));
    // The one object is the box. The line begun by the press had no length and was dropped, and
    // the same click then selected what lay under it.
    EXPECT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(box));
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(MouseToolsFixture, PolygonClosesOnItsFirstPoint)
{
    const QByteArray before = Bytes();
    Command(ID_TOOL_POLYGON);
    const CPoint pts[] = {{100, 100}, {300, 120}, {200, 300}};
    for (const CPoint& p : pts) {
        // The pointer is moved first because the polygon being drawn has a trailing point that
        // follows it.
        win::move(view, At(p.x, p.y));
        win::click(view, At(p.x, p.y));
    }
    win::move(view, At(100, 100));
    // The fourth click falls on the first point, so it closes the shape and adds nothing: three
    // points remain.
    win::click(view, At(100, 100));
    auto* poly = Newest<CDrawPoly>();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nKind, int(CDrawPoly::kindPolygon));
    ASSERT_EQ(poly->m_nPoints, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(poly->m_points[i].x, pts[i].x, 1);
        EXPECT_NEAR(poly->m_points[i].y, pts[i].y, 1);
    }
    // Four clicks make one record, so a single undo removes the whole polygon.
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Surface("polygon");
    Undo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(MouseToolsFixture, DoubleClickFinishesPolylineAndCurve)
{
    struct Case {
        UINT nCommand;
        int nClicks;
        int nKind;
        int nPoints;
    };
    // A curve of 8 points keeps whole segments: 7.
    for (const Case c : {Case{ID_TOOL_POLYLINE, 3, CDrawPoly::kindPolyline, 3},
                         Case{ID_TOOL_CURVE, 8, CDrawPoly::kindCurve, 7},
                         Case{ID_TOOL_CURVE, 4, CDrawPoly::kindCurve, 4}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", " << c.nClicks << " points");
        ClearPage();
        doc.GetCommandProcessor()->ClearAll();
        const QByteArray before = Bytes();
        Command(c.nCommand);
        for (int i = 0; i < c.nClicks; ++i) {
            // A zigzag with neighbours 60 units apart across and 150 down, so no click comes near
            // an earlier point. The eighth lies at (520, 300).
            const QPoint p = At(100 + 60 * i, i % 2 ? 300 : 150);
            win::move(view, p);
            // The double click sets the last point and ends the shape, so it counts as one of
            // nClicks. A curve needs 3n + 1 points: 4 make one segment and 7 make two, which
            // leaves the eighth over.
            if (i + 1 < c.nClicks)
                win::click(view, p);
            else
                win::doubleClick(view, p);
        }
        auto* poly = Newest<CDrawPoly>();
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->m_nKind, c.nKind);
        ASSERT_EQ(poly->m_nPoints, c.nPoints);
        for (int i = 1; i < poly->m_nPoints; ++i) {
            const POINT& a = poly->m_points[i - 1];
            const POINT& b = poly->m_points[i];
            // A double click presses twice on the same spot. A second point stored there would
            // show up as a segment of no length.
            EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << "segment " << i;
        }
        EXPECT_EQ(Records(), 1);
        EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
        Undo();
        EXPECT_EQ(Bytes(), before);
    }
    ClearPage();
}

TEST_F(MouseToolsFixture, EscapeLeavesThePointsWithoutAnUndoRecord)
{
    Command(ID_TOOL_POLYLINE);
    win::click(view, At(100, 100));
    win::move(view, At(200, 150));
    win::click(view, At(200, 150));
    Command(ID_CANCEL_EDIT);
    auto* poly = Newest<CDrawPoly>();
    ASSERT_NE(poly, nullptr);
    // The object stays on the page with at least its two clicked points, though no undo record was
    // made for it.
    EXPECT_GE(poly->m_nPoints, 2);
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(MouseToolsFixture, StampPlacesThreeCopiesEachOneUndoStep)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 160));
    box->m_fill.nKind = 0;
    // A strong colour makes the copies easy to see in the picture taken below.
    box->m_fill.crBack = RGB(40, 90, 200);
    box->m_fill.crFore = RGB(40, 90, 200);
    // The stamp command takes its source from the selection, so the box has to be selected first.
    win::click(view, At(150, 130));
    const QByteArray before = Bytes();
    Command(ID_STAMP);
    ASSERT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolStamp));
    EXPECT_EQ(view->m_pStampSource, box);
    // Each copy is centred on its click. The box of 100 by 60 stamped at (400, 200) should cover
    // (350, 170) to (450, 230), give or take a unit.
    const CPoint centres[] = {{400, 200}, {400, 400}, {600, 300}};
    for (const CPoint& c : centres)
        win::click(view, At(c.x, c.y));
    ASSERT_EQ(page->m_objects.GetCount(), 4);
    int i = 0;
    // Starts at index 1 to pass over the source at the head. The copies follow in the order of the
    // clicks, so i runs along with centres.
    for (POSITION pos = page->m_objects.FindIndex(1); pos; ++i) {
        auto* pCopy = static_cast<CDtpObj*>(page->m_objects.GetNext(pos));
        EXPECT_EQ(pCopy->m_position.Width(), 100);
        EXPECT_EQ(pCopy->m_position.Height(), 60);
        EXPECT_NEAR(pCopy->m_position.CenterPoint().x, centres[i].x, 1);
        EXPECT_NEAR(pCopy->m_position.CenterPoint().y, centres[i].y, 1);
    }
    EXPECT_EQ(Records(), 3);
    // Unlike the drawing tools, the stamp stays current after use.
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolStamp));
    view->Invalidate(FALSE);
    win::settle();
    Surface("stamped");
    Undo();
    EXPECT_EQ(page->m_objects.GetCount(), 3);
    Undo();
    Undo();
    EXPECT_EQ(Bytes(), before);
    // The same command given again ends stamp mode.
    Command(ID_STAMP);
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
}

TEST_F(MouseToolsFixture, StampSourceIsForgottenWhenItLeavesThePage)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 160));
    // A second page for OnNextPage to turn to. The member page still points at the first one.
    AddBlankPage(doc, 827, 1169);
    win::click(view, At(150, 130));
    Command(ID_STAMP);
    ASSERT_EQ(view->m_pStampSource, box);

    // Removed from the page (as a delete does): clicks place nothing.
    page->RemoveObject(box);
    // This click finds the source gone from the page, so it places nothing and clears the pointer.
    win::click(view, At(400, 400));
    EXPECT_TRUE(page->m_objects.IsEmpty());
    EXPECT_EQ(view->m_pStampSource, nullptr);
    EXPECT_EQ(Records(), 0);
    // RemoveObject took the box off the page without deleting it, so the same object can go back.
    page->AddObject(box);

    // Picked again, then the page turns.
    Command(ID_STAMP);
    // The command just before ended stamp mode, so this click selects the box again. The command
    // after it then takes the box as the source.
    win::click(view, At(150, 130));
    Command(ID_STAMP);
    ASSERT_EQ(view->m_pStampSource, box);
    view->OnNextPage();
    EXPECT_EQ(view->m_pStampSource, nullptr);
    win::click(view, At(400, 400));
    EXPECT_TRUE(doc.GetPage(1)->m_objects.IsEmpty());
    Command(ID_STAMP);
}

TEST_F(MouseToolsFixture, ToolCommandsSetTheCurrentToolAndTheirMarks)
{
    struct Case {
        UINT nCommand;
        UINT nTool;
    };
    AddBox(CRect(100, 100, 200, 200));
    // The marks are checked with one object selected, so the loop says nothing about which
    // commands are enabled when nothing is.
    win::click(view, At(150, 150));
    for (const Case c : {Case{ID_TOOL_LINE, kToolLine}, Case{ID_TOOL_POLYGON, kToolPolygon},
                         Case{ID_TOOL_POLYLINE, kToolPolyline}, Case{ID_TOOL_CURVE, kToolCurve},
                         Case{ID_TOOL_ROTATE, kToolRotate}, Case{ID_TOOL_SELECT, kToolSelect}}) {
        Command(c.nCommand);
        EXPECT_EQ(CDtpTool::s_nCurrentTool, c.nTool) << c.nCommand;
        // A fresh recorder for each command, so that a mark left by the one before can't make the
        // test pass.
        RecordingCmdUI ui;
        ui.m_nID = c.nCommand;
        view->OnUpdateToolCommand(&ui);
        EXPECT_TRUE(ui.m_bRadio) << c.nCommand;
        EXPECT_TRUE(ui.m_bEnabled) << c.nCommand;
    }
}

TEST_F(MouseToolsFixture, RightClickShowsTheObjectOrTheNoneMenu)
{
    const std::vector<UINT>& shown = RecordContextMenus();
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));

    // On an object: pressed like the left button, so it is selected, and the object menu shows.
    win::click(view, At(150, 150), Qt::RightButton);
    EXPECT_TRUE(view->IsSelected(box));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), kLockId);

    // On empty paper: nothing selected, the other menu.
    win::click(view, At(500, 500), Qt::RightButton);
    EXPECT_TRUE(view->m_selection.IsEmpty());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), kSelectAllId);

    // The line tool: no line is kept, the click selects, the select tool is current, menu shown.
    Command(ID_TOOL_LINE);
    win::click(view, At(150, 150), Qt::RightButton);
    // One object means the box alone: the line started by the right button was not kept.
    EXPECT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(box));
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), kLockId);

    // A polygon tool: the right click adds a point and no menu shows.
    Command(ID_TOOL_POLYGON);
    win::click(view, At(400, 400), Qt::RightButton);
    auto* poly = Newest<CDrawPoly>();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nPoints, 2); // the point and the following point the pointer drags
    // Still three, the same as after the line tool, so the polygon's right click opened no menu.
    EXPECT_EQ(shown.size(), 3u);
    Command(ID_CANCEL_EDIT);
    EXPECT_EQ(Records(), 0);
}

TEST_F(MouseToolsFixture, AStickersFixedPictureStaysSelectedWhereItIs)
{
    const std::vector<UINT>& shown = RecordContextMenus();
    // The document kind is set before any click, since it is what makes the picture a sticker's
    // fixed one.
    doc.m_nDocKind = CDtpDocument::kindSticker;
    auto* sticker = new CDrawImage(CRect(100, 100, 300, 300), TRUE, 0);
    page->AddObject(sticker);
    const QByteArray before = Bytes();

    // A click selects the sticker, and a drag from it moves nothing.
    win::click(view, At(200, 200));
    EXPECT_TRUE(view->IsSelected(sticker));
    // The drag covers 60 by 40 units, far past the two pixels that hold back a move, so the
    // picture stays put because it is fixed and not because the drag was too short.
    win::press(view, At(200, 200));
    win::move(view, At(230, 220), Qt::LeftButton);
    win::move(view, At(260, 240), Qt::LeftButton);
    win::release(view, At(260, 240));
    EXPECT_TRUE(view->IsSelected(sticker));
    EXPECT_EQ(sticker->m_position, CRect(100, 100, 300, 300));

    // A right click on it, with nothing selected before, shows the object menu.
    win::click(view, At(600, 600));
    ASSERT_TRUE(view->m_selection.IsEmpty());
    win::click(view, At(200, 200), Qt::RightButton);
    EXPECT_TRUE(view->IsSelected(sticker));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), kLockId);

    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);}

TEST_F(MouseToolsFixture, AViewClosedWhileItsMenuIsOpenIsNotTouchedAfterwards)
{
    RecordContextMenus();
    AddBox(CRect(100, 100, 200, 200));
    // The program ends while the menu is open: the frame and its view are destroyed before the
    // menu returns.
    const CMenu::TrackHook recording = CMenu::SetTrackHook([this](CMenu*, POINT) {
        pFrame->DestroyWindow();
        // Cleared so that TearDown does not destroy the frame a second time.
        pFrame = nullptr;
        return 0u;
    });
    // The handle is fetched beforehand. Once the menu has returned, the view must not be reached
    // through its pointer any more, but a handle can still be asked about.
    const HWND hView = view->GetSafeHwnd();
    win::click(view, At(150, 150), Qt::RightButton);
    EXPECT_FALSE(::IsWindow(hView));
    CMenu::SetTrackHook(recording);
}

TEST_F(MouseToolsFixture, AMoveIsRecordedOnceBeforeItsFirstStep)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    const QByteArray before = Bytes();
    const QPoint from = At(150, 150);
    win::press(view, from);
    for (int step = 1; step <= 6; ++step) {
        win::move(view, from + QPoint(10 * step, 5 * step), Qt::LeftButton);
        // The first step of 10 pixels is already past the threshold, so the record exists from
        // then on, and the five later steps must add none.
        EXPECT_EQ(Records(), 1) << "step " << step;
    }
    win::release(view, from + QPoint(60, 30));
    // The drag adds up to (60, 30) pixels. With one pixel to a unit the box would end at (160,
    // 130), and the limits leave some room below that.
    EXPECT_GT(box->m_position.left, 150);
    EXPECT_GT(box->m_position.top, 120);
    EXPECT_EQ(Records(), 1);
    Undo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(MouseToolsFixture, ShiftKeepsANewLineStraight)
{
    Command(ID_TOOL_LINE);
    win::press(view, At(100, 100), Qt::LeftButton, Qt::ShiftModifier);
    win::move(view, At(250, 130), Qt::LeftButton, Qt::ShiftModifier);
    // The pointer has gone 200 across and 40 down, so the line is held to the horizontal. The two
    // heights are then compared for equality, without the usual tolerance.
    win::move(view, At(300, 140), Qt::LeftButton, Qt::ShiftModifier);
    win::release(view, At(300, 140), Qt::LeftButton, Qt::ShiftModifier);
    auto* line = Newest<CDrawLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->EndPoint().y, line->StartPoint().y);
    EXPECT_GT(line->EndPoint().x, 250);
    EXPECT_EQ(Records(), 1);
}

// Every button of the shape tool box puts its kind of shape, 150 units square, on the middle of
// the window, selected alone, as one undo step that takes it off the page again.
TEST_F(MouseToolsFixture, ShapeCommandsPlaceTheirKindInTheMiddleAsOneUndoStep)
{
    struct Case {
        UINT nId;
        UINT nShape;
    };
    const Case cases[] = {
        {32850, SHAPE_RECTANGLE}, {32851, SHAPE_ROUNDRECT}, {32852, SHAPE_ELLIPSE}, {32860, SHAPE_ARC},
        {32916, SHAPE_TRIANGLE}, {32917, SHAPE_TRAPEZOID}, {32918, SHAPE_PARALLELOGRAM}, {32919, SHAPE_DIAMOND},
        {32920, SHAPE_HEXAGON}, {32921, SHAPE_OCTAGON}, {32922, SHAPE_CROSS}, {32923, SHAPE_BOX3D},
        {32924, SHAPE_BALLOON}, {32925, SHAPE_PENTAGON}, {32932, SHAPE_HEART}, {32933, SHAPE_FOURPOINTSTAR},
        {32936, SHAPE_STAR}, {32948, SHAPE_ARROW},
    };
    CRect client;
    view->GetClientRect(&client);
    // Works out the expected centre from the middle of the client area, turned into page units in
    // place by ClientToDoc.
    CPoint middle = client.CenterPoint();
    view->ClientToDoc(middle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        ClearPage();
        // Cleared before each command, so that IsModified() below shows the command itself set the
        // flag.
        doc.SetModifiedFlag(FALSE);
        const QByteArray before = Bytes();
        Command(c.nId);
        auto* pShape = Newest<CDrawRect>();
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(page->m_objects.GetCount(), 1);
        EXPECT_EQ(pShape->m_nShape, c.nShape);
        // 75 units to each side of the middle make the square of 150.
        EXPECT_EQ(pShape->m_position, CRect(middle.x - 75, middle.y - 75, middle.x + 75, middle.y + 75));
        EXPECT_EQ(pShape->m_ptCenter, pShape->m_position.CenterPoint());
        EXPECT_EQ(view->m_selection.GetCount(), 1);
        EXPECT_TRUE(view->IsSelected(pShape));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Records(), 1);
        if (c.nShape == SHAPE_FOURPOINTSTAR)
            EXPECT_FLOAT_EQ(pShape->m_fHandleParam, 0.41875f);
        Undo();
        EXPECT_EQ(Bytes(), before);
    }
    // Other commands make no shape.
    EXPECT_EQ(CDtpView::ShapeKindOfCommand(32853), -1);
    EXPECT_EQ(CDtpView::ShapeKindOfCommand(32931), -1);
}

// On a page that is one small item the new shape takes the page's size, a side below 150 units
// cut to three quarters; without a page the commands make nothing.
TEST_F(MouseToolsFixture, ShapeOnASmallItemPageTakesThePageSize)
{
    struct Case {
        int nKind, cx, cy;
        CSize expected;
    };
    // Kind 10 and 12 pages pass on their own size: 200 by 600 is taken as it is, 120 becomes 120 *
    // 3 / 4 = 90, and 100 becomes 75. The poster is 120 wide too but still gets the usual 150 by
    // 150.
    const Case cases[] = {
        {CDtpDocument::kindPoster, 120, 600, CSize(150, 150)},
        {10, 200, 600, CSize(200, 600)},
        {10, 120, 600, CSize(90, 600)},
        {12, 600, 100, CSize(600, 75)},
    };
    const int oldKind = doc.m_nDocKind;
    for (const Case& c : cases) {
        // Joins kind and width into one number for the failure message, for example 10120 for kind
        // 10 and width 120.
        SCOPED_TRACE(c.nKind * 1000 + c.cx);
        ClearPage();
        doc.m_nDocKind = c.nKind;
        page->m_nWidth = c.cx;
        page->m_nHeight = c.cy;
        Command(32852);
        auto* pShape = Newest<CDrawRect>();
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->m_position.Size(), c.expected);
        EXPECT_EQ(pShape->m_nShape, UINT(SHAPE_ELLIPSE));
    }
    // Also empties the history that the loop filled, without which the count of 0 below could not
    // hold.
    ClearPage();
    doc.m_nDocKind = oldKind;
    view->m_nCurPage = 5; // no such page
    Command(32850);
    EXPECT_TRUE(page->m_objects.IsEmpty());
    EXPECT_EQ(Records(), 0);
    view->m_nCurPage = 0;
}
