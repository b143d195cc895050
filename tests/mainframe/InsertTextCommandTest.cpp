// Adding a text box through the main window: the Insert menu holds the text item, enabled
// while a page is shown, and the command (the toolbar's text button sends the same) reaches
// the view, whose dialog puts the new box on the page.
#include "MainFrameTestSupport.h"
#include "document/CDtpPage.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/wnd/CCmdUI.h"
#include "resources/TextDialogs.h"
#include "support/WinTestKit.h"
#include "text/CDrawText.h"
#include "text/CTextDlg.h"

#include <QApplication>
#include <QTimer>

namespace win = velmet::test::win;
using mftest::MainFrameTest;

namespace {

constexpr UINT ID_INSERT_TEXT = 32771;

class InsertTextCommandTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto* page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
        page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(page);
        m_page = page;
        ASSERT_NE(View(), nullptr);
        View()->m_nCurPage = 0;
        m_frame->ShowWindow(SW_SHOW);
        win::settle();
    }
    CDtpPage* m_page = nullptr;
};

} // namespace

TEST_F(InsertTextCommandTest, TheInsertMenuHoldsTheTextItemEnabledWithAPage)
{
    CMenu* pBar = ::GetMenu(m_frame);
    ASSERT_NE(pBar, nullptr);
    // The bar's entries are drawn by the main window; the pop-up is found by its item.
    CMenu* pInsert = nullptr;
    for (int i = 0; i < pBar->GetMenuItemCount(); ++i) {
        CMenu* pPopup = pBar->GetSubMenu(i);
        if (pPopup && pPopup->GetMenuState(ID_INSERT_TEXT, MF_BYCOMMAND) != UINT(-1))
            pInsert = pPopup;
    }
    ASSERT_NE(pInsert, nullptr);
    CString item;
    pInsert->GetMenuString(ID_INSERT_TEXT, item, MF_BYCOMMAND);
    EXPECT_EQ(QString(item), QStringLiteral("文字(&T)..."));
    CMenu::UpdateMenuItems(pInsert->GetSafeHmenu(), m_frame);
    EXPECT_EQ(pInsert->GetMenuState(ID_INSERT_TEXT, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(InsertTextCommandTest, TheCommandThroughTheMainWindowAddsTheBox)
{
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDlg = dynamic_cast<CTextDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (shown || !pDlg || !pDlg->IsWindowVisible())
            return;
        shown = true;
        pDlg->m_edit.SetFocus();
        win::commitText(&pDlg->m_edit, QStringLiteral("賀年卡"));
        CRect rc;
        pDlg->m_btnOK.GetClientRect(&rc);
        win::click(&pDlg->m_btnOK, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    });
    timer.start();
    m_frame->SendMessage(WM_COMMAND, ID_INSERT_TEXT);
    timer.stop();
    ASSERT_TRUE(shown);
    ASSERT_EQ(m_page->m_objects.GetCount(), 1);
    auto* pText = dynamic_cast<CDrawText*>(m_page->m_objects.GetHead());
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(QString(pText->m_strText), QStringLiteral("賀年卡"));
    EXPECT_TRUE(View()->IsSelected(pText));
}
