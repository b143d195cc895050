// The tool box's drawing buttons reach the editing view in the main window: a click on the
// line button makes the line tool current, and a drag on the page then draws a line.
#include "MainFrameTestSupport.h"

#include "document/CDrawLine.h"
#include "document/CDtpPage.h"
#include "framework/frame/BarConst.h"
#include "mainframe/CDtpToolBox.h"
#include "view/CDtpTool.h"

using mftest::MainFrameTest;
namespace win = velmet::test::win;

TEST_F(MainFrameTest, ToolBoxButtonsChooseTheViewsTool)
{
    CDtpView* view = View();
    ASSERT_NE(view, nullptr);
    if (m_doc->GetPageCount() == 0) {
        auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
        page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(page);
    }
    view->m_nCurPage = 0;
    CDtpPage* page = view->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    m_frame->ShowWindow(SW_SHOW);
    CDtpToolBox& box = m_frame->GetToolBox();
    m_frame->ShowControlBar(&box, TRUE, FALSE);
    win::settle();
    box.OnUpdateCmdUI(m_frame, TRUE);

    struct Case {
        UINT nCommand;
        UINT nTool;
    };
    for (const Case c : {Case{32853, kToolPolygon}, Case{32914, kToolPolyline}, Case{32849, kToolLine}}) {
        SCOPED_TRACE(c.nCommand);
        const int i = box.CommandToIndex(c.nCommand);
        ASSERT_GE(i, 0);
        CRect rc;
        box.GetItemRect(i, &rc);
        win::click(&box, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        EXPECT_EQ(CDtpTool::s_nCurrentTool, c.nTool);
        box.OnUpdateCmdUI(m_frame, TRUE);
        EXPECT_NE(box.GetButtonStyle(i) & TBBS_CHECKED, 0u);
    }

    // The line tool is current: a drag draws a line, and the select tool takes over.
    CPoint a(100, 100), b(300, 200);
    view->DocToClient(a);
    view->DocToClient(b);
    win::press(view, QPoint(a.x, a.y));
    win::move(view, QPoint(b.x, b.y), Qt::LeftButton);
    win::release(view, QPoint(b.x, b.y));
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_NE(dynamic_cast<CDrawLine*>(static_cast<CDtpObj*>(page->m_objects.GetHead())), nullptr);
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect));
}
