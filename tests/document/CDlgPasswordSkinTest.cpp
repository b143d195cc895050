// The password dialog in the skin: the pattern tiled behind it, labels drawn over the pattern,
// and the skinned buttons over the hidden placeholders in every layout.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CDlgPassword.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(CDlgPasswordSkin, EachLayoutOnTheTiledPatternMatchesItsGolden)
{
    StringResources::Install();
    const CString savedProg = g_strProgDir;
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    CDtpApp app;
    app.LoadSkinPictures();
    ASSERT_TRUE(app.m_hPatternDib);
    struct Case {
        int layout;
        BOOL retry;
        const char* name;
    };
    for (const Case& c : {Case{0, FALSE, "dialog-367-set"}, Case{1, FALSE, "dialog-367-change"},
                          Case{2, TRUE, "dialog-367-retry"}}) {
        SCOPED_TRACE(c.name);
        CDlgPassword dlg;
        dlg.m_nLayout = c.layout;
        dlg.m_bRetry = c.retry;
        ASSERT_TRUE(dlg.Create(IDD_PASSWORD));
        dlg.ShowWindow(SW_SHOW);
        // The skinned buttons stand where the layout moved the hidden placeholders.
        for (CDtpButton1* pButton : {&dlg.m_btnOK, &dlg.m_btnCancel}) {
            ASSERT_TRUE(pButton->GetSafeHwnd());
            EXPECT_TRUE(pButton->GetStyle() & WS_VISIBLE);
            EXPECT_EQ(pButton->GetToolTip(), nullptr);
            CWnd* pPlace = dlg.GetDlgItem(pButton->GetDlgCtrlID());
            ASSERT_NE(pPlace, nullptr);
            CRect place, rect;
            pPlace->GetWindowRect(&place);
            pButton->GetWindowRect(&rect);
            EXPECT_EQ(rect.TopLeft(), place.TopLeft());
            EXPECT_EQ(rect.Width(), place.Width());
            EXPECT_EQ(rect.Height(), 22);
        }
        EXPECT_EQ(dlg.m_btnCancel.GetDlgCtrlID(), CDlgPassword::kIdCancel);
        EXPECT_EQ(dlg.m_btnOK.GetCaption(), CString(u"確定"));
        EXPECT_EQ(dlg.m_btnCancel.GetCaption(), CString(u"取消"));
        // The focus on the OK button: no blinking caret in the picture.
        dlg.m_btnOK.SetFocus();
        velmet::test::win::settle();
        const QImage shot = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot, QStringLiteral("controls"), QString::fromLatin1(c.name)));
        dlg.DestroyWindow();
    }
    app.FreeSkinPictures();
    g_strProgDir = savedProg;
}
