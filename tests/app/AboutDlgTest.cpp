// The About box through the Help menu's command: its texts by control id, the skinned OK
// button over the placeholder, the tiled background, and OK closing it.
#include "FileCommandsTestSupport.h"

#include "app/CAboutDlg.h"
#include "controls/SkinBitmap.h"
#include "resources/AppDialogs.h"
#include "settings/ProgramFolders.h"

namespace win = velmet::test::win;

namespace {

using filetest::FileCommandsTest;
using filetest::ModalScript;

class AboutDlgTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        app->LoadSkinPictures();
        app->SetProgramIcon();
    }
    void TearDown() override
    {
        app->FreeSkinPictures();
        g_strProgDir = m_savedProg;
        FileCommandsTest::TearDown();
    }
    CString m_savedProg;
};

} // namespace

TEST_F(AboutDlgTest, TheCommandShowsNameAndVersionAndOKCloses)
{
    ASSERT_NE(app->m_hPatternDib, nullptr);
    bool seen = false;
    ModalScript script;
    script.Then([&](QWidget* w) {
        auto* pDlg = ModalScript::As<CAboutDlg>(w);
        ASSERT_NE(pDlg, nullptr);
        seen = true;
        EXPECT_EQ(pDlg->GetWindowText(), CString(u"關於"));
        EXPECT_EQ(win::text(pDlg, IDC_ABOUT_PRODUCT), CString(u"產品名稱：彩箋坊 Vellumetry"));
        EXPECT_EQ(win::text(pDlg, IDC_ABOUT_VERSION), CString(u"版本：v 9.00.00 "));
        // The skinned OK: where the placeholder is, 22 pixels high, captioned from the table.
        CRect place;
        pDlg->GetDlgItem(IDOK)->GetWindowRect(&place);
        pDlg->ScreenToClient(&place);
        CRect shown;
        pDlg->m_btnOK.GetWindowRect(&shown);
        pDlg->ScreenToClient(&shown);
        EXPECT_EQ(shown, CRect(place.left, place.top, place.right, place.top + 22));
        EXPECT_EQ(pDlg->m_btnOK.GetCaption(), CString(u"確定"));
        EXPECT_EQ(pDlg->m_btnOK.GetDlgCtrlID(), IDOK);
        EXPECT_TRUE(pDlg->m_btnOK.IsWindowVisible());
        EXPECT_TRUE(pDlg->m_wndIcon.GetSafeHwnd());
        EXPECT_EQ(CWnd::FromHandle(pDlg->GetDlgItem(IDC_ABOUT_ICON)->m_hWnd), &pDlg->m_wndIcon);
        EXPECT_NE(pDlg->m_wndIcon.GetIcon(), nullptr) << "the icon control shows the program icon";
        // Product and version each on one line: the two controls do not overlap.
        CRect product, version;
        pDlg->GetDlgItem(IDC_ABOUT_PRODUCT)->GetWindowRect(&product);
        pDlg->GetDlgItem(IDC_ABOUT_VERSION)->GetWindowRect(&version);
        EXPECT_LE(product.bottom, version.top);
        // The pattern behind the texts: more than one colour along a row beside the product line.
        win::settle();
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CRect inside = product;
        pDlg->ScreenToClient(&inside);
        QList<QRgb> colours;
        for (int x = inside.right - 40; x < inside.right; ++x)
            if (!colours.contains(image.pixel(x, inside.bottom - 1)))
                colours.append(image.pixel(x, inside.bottom - 1));
        EXPECT_GT(colours.size(), 1);
        win::grabPng(pDlg, QStringLiteral("app"), QStringLiteral("about-box"));
        CRect rc;
        pDlg->m_btnOK.GetClientRect(&rc);
        win::click(&pDlg->m_btnOK, QPoint(rc.Width() / 2, rc.Height() / 2));
    });
    EXPECT_TRUE(app->OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(AboutDlgTest, DoModalAnswersOK)
{
    ModalScript script;
    script.Then([](QWidget* w) {
        auto* pDlg = ModalScript::As<CAboutDlg>(w);
        ASSERT_NE(pDlg, nullptr);
        CRect rc;
        pDlg->m_btnOK.GetClientRect(&rc);
        win::click(&pDlg->m_btnOK, QPoint(rc.Width() / 2, rc.Height() / 2));
    });
    CAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
}
