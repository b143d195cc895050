#pragma once
// A client frame in a plain main window, with an editing view on a real document: the pieces
// the client-frame and page-tab tests share.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/FolderFrameLayout.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace foldertest {

namespace win = velmet::test::win;

constexpr UINT kPageTabsRebuild = 3024;
constexpr int kArrow = 17;         // scroll-bar arrow size
constexpr int kTabArea = 2 * 17;   // where the tabs start, right of the two arrow buttons

// A main window that rebuilds the page tabs when asked, as the program's main window does.
class HostFrame : public CFrameWnd {
public:
    CFolderFrame* pFolder = nullptr;
    int nRebuilds = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPageTabsRebuild) {
            ++nRebuilds;
            return pFolder ? pFolder->RebuildPageTabs() : 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

inline CString Str(const char16_t* s) { return CString(QString::fromUtf16(s)); }

class FolderFrameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }

    void SetUp() override { doc.m_bAutoDelete = FALSE; }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (host)
            host->DestroyWindow(); // the main window and the view delete themselves
        host = nullptr;
        m_pFolder = std::make_unique<CFolderFrame>();
    }

    // Closes the frame and drops the document's pages, for the next case of a table.
    void Reset()
    {
        TearDown();
        while (!doc.m_pages.IsEmpty())
            delete doc.m_pages.RemoveHead();
        pages.clear();
        doc.SetModifiedFlag(FALSE);
    }

    // Pages of kind nKind (distinct sizes so a moved page can be told apart), shown in a
    // client frame of w x h pixels; bCover marks comic-book cover-part pages.
    void Open(int nKind, int nPages, int w = 800, int h = 600, std::vector<bool> cover = {},
              bool bWithDocument = true)
    {
        doc.m_nDocKind = nKind;
        for (int i = 0; i < nPages; ++i) {
            auto* pPage = new CDtpPage(827 + i, 1169, 0, 0, FALSE);
            pPage->m_pDocument = &doc;
            pPage->m_nCover = i < int(cover.size()) && cover[size_t(i)] ? 1 : 0;
            doc.m_pages.AddTail(pPage);
            pages.push_back(pPage);
        }
        host = new HostFrame;
        host->pFolder = &Folder();
        ASSERT_TRUE(host->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
        app.m_pMainWnd = host;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
        context.m_pCurrentDoc = bWithDocument ? &doc : nullptr;
        ASSERT_TRUE(Folder().Create(host, RUNTIME_CLASS(CDtpView), &context, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        host->GetQtWidget()->setCentralWidget(Folder().GetWidget());
        host->MoveWindow(0, 0, w, h);
        host->ShowWindow(SW_SHOW);
        win::settle();
        view = dynamic_cast<CDtpView*>(Folder().GetView());
        ASSERT_NE(view, nullptr);
        // An A4 page opens whole in this window; the layouts here are those of 100 per cent
        // (a banner's frame panel keeps the layout its initial update gave it).
        view->m_bFitPage = FALSE;
        view->SetZoom(1.0f);
        if (nKind != CDtpDocument::kindGifBanner)
            view->UpdateScrollSizes();
        win::settle();
        CRect client;
        Folder().GetClientRect(&client);
        ASSERT_EQ(client.Size(), CSize(w, h));
    }

    // A child's rectangle in the client frame's client coordinates.
    CRect ChildRect(int nID)
    {
        CWnd* p = Folder().GetDlgItem(nID);
        if (!p)
            return CRect(-1, -1, -1, -1);
        CRect rc;
        p->GetWindowRect(&rc);
        Folder().ScreenToClient(&rc);
        return rc;
    }
    CFolderTabCtrl& Tabs() { return Folder().GetTabCtrl(); }
    int PageIndex(CDtpPage* pPage) const
    {
        int i = 0;
        for (POSITION pos = doc.m_pages.GetHeadPosition(); pos; ++i)
            if (doc.m_pages.GetNext(pos) == pPage)
                return i;
        return -1;
    }
    std::vector<CString> Labels()
    {
        std::vector<CString> v;
        for (int i = 0; i < Tabs().GetItemCount(); ++i)
            v.push_back(Tabs().GetItem(i)->m_sText);
        return v;
    }
    // The middle of tab i as the strip shows it now (x, y in the strip's client area).
    QPoint TabPoint(int i)
    {
        const CFolderTab* pTab = Tabs().GetItem(i);
        const CFolderTab* pFirst = Tabs().GetItem(Tabs().GetFirstVisible());
        return QPoint(pTab->m_rect.CenterPoint().x + kTabArea - pFirst->m_rect.left, 6);
    }

    CWinApp app;
    CDtpDocument doc;
    std::vector<CDtpPage*> pages;
    HostFrame* host = nullptr;
    std::unique_ptr<CFolderFrame> m_pFolder = std::make_unique<CFolderFrame>();
    CFolderFrame& Folder() { return *m_pFolder; }
    CDtpView* view = nullptr;
};

} // namespace foldertest
