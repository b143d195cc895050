// The insert-clip-art command with the real picker: the user picks a picture of the library and
// presses OK, and the picture lands on the page with its category; Cancel adds nothing.
#include "ViewTestSupport.h"

#include "../app/AppTestSupport.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CImageDlg.h"
#include "framework/core/Seam.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/CDrawImage.h"
#include "resources/PickerDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT ID_INSERT_CLIP_ART = 32772;

// Runs the real clip-art picker against a small library description in a temporary folder. SetUp
// redirects the program's global folders, writes the category files, loads them through CDtpApp
// and then builds the view. PickWith installs a script that operates the dialog, after which the
// test sends the insert command and inspects the page. The globals and the dialog hook outlive a
// test, so TearDown has to put both back.
class ClipArtPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        InstallStrings();
        ProgramBitmaps::Install();
        const QString user = m_tmp.filePath(QStringLiteral("user"));
        QDir().mkpath(user);
        // The trailing slash matters, because the configuration paths below are made by appending
        // a file name.
        g_strUserDir = CString(user + QStringLiteral("/"));
        // The pictures come from the source tree's own library, so the file names listed below
        // must exist there for a picture to load.
        g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
        g_strUserIni = CString(m_tmp.filePath(QStringLiteral("user.ini")));
        g_strExeName = CString(u"velmet");
        m_app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        m_app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        m_app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        m_app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        auto write = [](const CString& path, const QString& text) {
            apptest::WriteFile(path, apptest::CfgBytes(text));
        };
        // Combo index 0 is CTGY_500 with two pictures and index 1 is CTGY_510 with one. PickWith
        // counts the same way: category 0, row 1 is MOOD02.PNG.
        write(m_app.m_strCfgPath, QStringLiteral("[CTGY]\r\nCTGY_500=心情\r\nCTGY_510=天氣\r\n"
                                                 "[CTGY_500]\r\nMOOD01.PNG=開心\r\nMOOD02.PNG=微笑\r\n"
                                                 "[CTGY_510]\r\nWEATHER01.PNG=晴天\r\n"));
        write(m_app.m_strDetailCatyPath, QString());
        write(m_app.m_strGifTemplatePath, QString());
        write(m_app.m_strFramePath, QString());
        m_app.CreateProfiles();
        // The remembered category is the second one, so the picker should open at index 1, and
        // choosing index 0 is then a real change.
        WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("LastSelKind"), QStringLiteral("CTGY_510"),
                                   QString(g_strUserIni));

        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = 2;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The hook is static and its lambda refers to this fixture, so it must be gone before the
        // fixture is.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        if (pFrame)
            pFrame->DestroyWindow();
        m_app.DeleteProfiles();
        g_strUserDir = m_saved[0];
        g_strLibsDir = m_saved[1];
        g_strUserIni = m_saved[2];
        g_strExeName = m_saved[3];
    }
    std::vector<CDrawImage*> Pictures()
    {
        std::vector<CDrawImage*> out;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            if (auto* p = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetNext(pos))))
                out.push_back(p);
        return out;
    }
    // The picker runs for real; the user picks category n, row r and presses button nButton.
    void PickWith(int nCategory, int nRow, UINT nButton)
    {
        Seam<CDtpView::DialogRun>::Set([=](CDialog& d) -> std::intptr_t {
            // Any dialog other than the picker is answered with Cancel without being shown, so it
            // cannot block the test.
            auto* pick = dynamic_cast<CImageDlg*>(&d);
            if (!pick)
                return IDCANCEL;
            // DoModal does not return until the dialog closes, so the script is queued beforehand.
            // The timer fires inside the dialog's own message loop, when its controls exist.
            QTimer::singleShot(0, [=] {
                auto* pCombo = dynamic_cast<CComboBox*>(pick->GetDlgItem(IDC_CLIPART_CATEGORY));
                // Read before the script changes anything, to record the category the picker
                // opened with.
                m_presetCategory = pCombo ? pCombo->GetCurSel() : -1;
                pCombo->SetCurSel(nCategory);
                // Setting a selection from code sends no notification in Win32, so the message a
                // user's choice would cause is sent by hand. The category comes first, because the
                // row is an index into that category's pictures.
                pick->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_CATEGORY, CBN_SELCHANGE),
                                  LPARAM(pCombo->m_hWnd.toParam()));
                pick->GetThumbnails().SetCurSel(nRow);
                pick->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIPART_LIST, LBN_SELCHANGE),
                                  LPARAM(pick->GetThumbnails().m_hWnd.toParam()));
                // The button ends the modal loop and lets DoModal return its result to the view.
                win::clickItem(pick, int(nButton));
            });
            return d.DoModal();
        });
    }

    QTemporaryDir m_tmp;
    // Filled when the fixture is constructed, before SetUp overwrites the globals. TearDown
    // restores them by the same order.
    CString m_saved[4] = {g_strUserDir, g_strLibsDir, g_strUserIni, g_strExeName};
    CDtpApp m_app;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    // -2 means that the script never ran, -1 that the combo box was missing or had no selection.
    int m_presetCategory = -2;
};

} // namespace

TEST_F(ClipArtPickerViewTest, OKPutsTheChosenClipArtOnThePage)
{
    PickWith(0, 1, IDC_CLIPART_OK);
    view->SendMessage(WM_COMMAND, ID_INSERT_CLIP_ART, 0);
    EXPECT_EQ(m_presetCategory, 1) << "the picker starts from the last category";
    const std::vector<CDrawImage*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    CDrawImage* p = pictures[0];
    EXPECT_EQ(p->m_nSourceKind, 0);
    EXPECT_EQ(p->m_strFileName, CString(u"MOOD02.PNG"));
    EXPECT_EQ(p->m_strCategory, CString(u"CTGY_500"));
    EXPECT_NE(p->GetSource(), nullptr) << "the library picture was read";
    EXPECT_FALSE(p->m_position.IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 827, 1169).PtInRect(p->m_position.CenterPoint()));
    EXPECT_EQ(view->m_selection.GetHead(), p);
}

TEST_F(ClipArtPickerViewTest, CancelAddsNothing)
{
    // A category and a row are chosen here too, so only the button tells this case from the one
    // above.
    PickWith(0, 0, IDC_CLIPART_CANCEL);
    view->SendMessage(WM_COMMAND, ID_INSERT_CLIP_ART, 0);
    EXPECT_TRUE(Pictures().empty());
}
