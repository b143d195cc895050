// The picture insert commands through the main window: the Insert menu's picture items with
// their prompts, enabled while a page is shown, the command reaching the view, and a scanned
// page saved by the main window landing on the active view's page.
#include "MainFrameTestSupport.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/strings/StringTable.h"
#include "pictures/CDrawImage.h"
#include "support/WinTestKit.h"

#include <QTemporaryDir>

namespace win = velmet::test::win;
using mftest::MainFrameTest;

namespace {

// Runs the picture commands through a real main window against a document with a page. SetUp adds
// that page, makes it the view's current one and shows the window; the tests then send a command
// or call the frame and look at the objects that land on m_page. File prompts are answered through
// Seam callbacks that hand back a path at once. These callbacks hold references to a test's
// locals, so each is cleared when it is no longer needed.
class PictureInsertCommandTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below would go on with a null document or frame.
        ASSERT_FALSE(HasFatalFailure());
        auto* page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
        page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(page);
        // The document's list holds the page; the fixture just keeps a pointer to it and does not
        // delete it.
        m_page = page;
        ASSERT_NE(View(), nullptr);
        View()->m_nCurPage = 0;
        m_frame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // The chooser set by a test refers to locals that are gone by now, so it must not stay
        // behind for later tests.
        Seam<CDtpView::PictureFileChooser>::Set(nullptr);
        MainFrameTest::TearDown();
    }
    // The menu bar's pop-up that holds nID.
    CMenu* PopupOf(UINT nID)
    {
        CMenu* pBar = ::GetMenu(m_frame);
        for (int i = 0; pBar && i < pBar->GetMenuItemCount(); ++i) {
            CMenu* pPopup = pBar->GetSubMenu(i);
            // GetMenuState answers UINT(-1) for a command it cannot find, which tells a missing
            // item from one whose state is 0. A bar entry without a submenu gives a null popup and
            // is passed over.
            if (pPopup && pPopup->GetMenuState(nID, MF_BYCOMMAND) != UINT(-1))
                return pPopup;
        }
        return nullptr;
    }
    CDtpPage* m_page = nullptr;
};

} // namespace

TEST_F(PictureInsertCommandTest, TheInsertMenuHoldsThePictureItemsWithTheirPrompts)
{
    struct Item {
        UINT nID;
        const char16_t* text;
        const char16_t* prompt;
    };
    const Item items[] = {{32772, u"插畫(&I)...", u"加入插畫"},
                          {32776, u"影像檔(&I)...", u"加入影像檔"},
                          {32783, u"背景(&B)...", u"改變本頁背景"},
                          {32774, u"花邊(&B)...", u"改變本頁花邊"}};
    // The popup is found by one of its commands, so the test does not depend on its position in
    // the bar.
    CMenu* pInsert = PopupOf(32771);
    ASSERT_NE(pInsert, nullptr);
    // Item states are refreshed by the update handlers; without this call the flags read below
    // could be stale.
    CMenu::UpdateMenuItems(pInsert->GetSafeHmenu(), m_frame);
    for (const Item& it : items) {
        CString text;
        ASSERT_TRUE(pInsert->GetMenuString(it.nID, text, MF_BYCOMMAND)) << it.nID;
        EXPECT_EQ(QString(text), QString::fromUtf16(it.text));
        EXPECT_EQ(pInsert->GetMenuState(it.nID, MF_BYCOMMAND) & MF_GRAYED, 0u) << it.nID;
        const char16_t* prompt = StringTable::Lookup(it.nID);
        ASSERT_NE(prompt, nullptr) << it.nID;
        // Just the start is compared, since a prompt string may hold more after this part.
        EXPECT_TRUE(QString::fromUtf16(prompt).startsWith(QString::fromUtf16(it.prompt))) << it.nID;
    }
    // The photo-load item of the File menu is for photo books only.
    CMenu* pFile = PopupOf(33264);
    ASSERT_NE(pFile, nullptr);
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), m_frame);
    EXPECT_NE(pFile->GetMenuState(33264, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Document kind 19 enables the photo item; the same update with kind 0 left it grey.
    m_doc->m_nDocKind = 19;
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), m_frame);
    EXPECT_EQ(pFile->GetMenuState(33264, MF_BYCOMMAND) & MF_GRAYED, 0u);
    ASSERT_NE(StringTable::Lookup(33264), nullptr);
    EXPECT_EQ(QString::fromUtf16(StringTable::Lookup(33264)), QStringLiteral("載入相片"));
    // Back to 0 so that the next checks depend on the missing page alone.
    m_doc->m_nDocKind = 0;

    // Without a page every picture item is greyed.
    View()->m_nCurPage = 4;
    // Index 4 has no page behind it, and the states must be updated again to show that.
    CMenu::UpdateMenuItems(pInsert->GetSafeHmenu(), m_frame);
    for (const Item& it : items)
        EXPECT_NE(pInsert->GetMenuState(it.nID, MF_BYCOMMAND) & MF_GRAYED, 0u) << it.nID;
    View()->m_nCurPage = 0;
}

TEST_F(PictureInsertCommandTest, PictureFileCommandThroughTheMainWindowAddsThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.png"));
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
    // Stands in for the file dialog: it fills the list with one path and returns IDOK, as if the
    // user had picked that file.
    Seam<CDtpView::PictureFileChooser>::Set([&](UINT, BOOL, std::vector<CString>& out) {
        out = {CString(path)};
        return std::intptr_t(IDOK);
    });
    // SendMessage returns after the command has been handled, so the page can be checked right
    // away.
    m_frame->SendMessage(WM_COMMAND, 32776);
    ASSERT_EQ(m_page->m_objects.GetCount(), 1);
    auto* pPicture = dynamic_cast<CDrawImage*>(m_page->m_objects.GetHead());
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(QString(pPicture->m_strFileName), path);
    EXPECT_TRUE(View()->IsSelected(pPicture));
}

TEST_F(PictureInsertCommandTest, ASavedScannedPageLandsOnTheActiveViewsPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    QImage sheet(60, 40, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    Seam<CMainFrame::ScanSaveAsPrompt>::Set([&](CString& p) {
        p = CString(path);
        return TRUE;
    });
    m_frame->SaveScannedPage(&sheet);
    // Cleared here because TearDown resets just the picture chooser, and before the assertions,
    // since a failing one would leave the test with the prompt still set.
    Seam<CMainFrame::ScanSaveAsPrompt>::Set({});
    ASSERT_EQ(m_page->m_objects.GetCount(), 1);
    auto* pPicture = dynamic_cast<CDrawImage*>(m_page->m_objects.GetHead());
    ASSERT_NE(pPicture, nullptr);
    // A scanned page is marked with source kind 3.
    EXPECT_EQ(pPicture->m_nSourceKind, 3);
    EXPECT_EQ(QString(pPicture->m_strFileName), path);
    EXPECT_NE(pPicture->GetSource(), nullptr);
    EXPECT_TRUE(View()->IsSelected(pPicture));
}
