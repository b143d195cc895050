#pragma once
// An editing view on a document with one A4 page, in a shown frame: the set-up the page-object
// tests share when they drive an object through a real view.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QMainWindow>

namespace doctest {

class PageViewTest : public ::testing::Test {
protected:
    // The frame's outer size in pixels.
    explicit PageViewTest(int cx = 600, int cy = 500) : m_cx(cx), m_cy(cy) {}

    void SetUp() override { OpenView(new CFrameWnd); }

    // Builds the document and its page and shows the view in pNewFrame, which deletes itself
    // with its window.
    void OpenView(CFrameWnd* pNewFrame)
    {
        pDoc = new CDtpDocument;
        pDoc->m_bAutoDelete = FALSE;
        pPage = new CDtpPage(827, 1169, 0, 0, FALSE);
        pPage->m_pDocument = pDoc;
        pDoc->m_pages.AddTail(pPage);
        pFrame = pNewFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
        context.m_pCurrentDoc = pDoc;
        ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
        pFrame->MoveWindow(0, 0, m_cx, m_cy);
        pView = dynamic_cast<CDtpView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
        ASSERT_NE(pView, nullptr);
        ASSERT_EQ(pView->GetDocument(), pDoc);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
    }

    // Objects a test leaves on the page are deleted with it.
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        velmet::test::win::settle();
        if (!pDoc)
            return;
        pPage->RemoveAllObjects();
        pDoc->m_pages.RemoveAll();
        delete pPage;
        delete pDoc;
    }

    CDtpDocument* pDoc = nullptr;
    CDtpPage* pPage = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* pView = nullptr;

private:
    int m_cx, m_cy;
};

} // namespace doctest
