// The alignment dialog: its picture buttons over the template, what clicking them chooses,
// the codes OK hands back, and how the buttons look.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CGraphAlignDlg.h"
#include "framework/CtrlTestSupport.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <vector>

namespace win = velmet::test::win;
using velmet::test::golden::MatchesGolden;

namespace {

const QString kArea = QStringLiteral("documents");

// Fixture for tests that open the real dialog. SetUp points g_strProgDir at the source tree's data
// folder before the skin pictures are loaded, so whatever is looked up through it comes from
// there, then creates the parent window the dialogs hang on. TearDown frees the pictures and puts
// the old folder back.
class GraphAlignDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        // g_strProgDir is global and outlives the test, so its old value is kept for TearDown.
        m_savedProg = g_strProgDir;
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_app.LoadSkinPictures();
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // folder.
        ASSERT_TRUE(parent.CreateParent(CRect(20, 20, 700, 560)));
    }
    void TearDown() override
    {
        m_app.FreeSkinPictures();
        g_strProgDir = m_savedProg;
    }
    // Clicks the middle of the client rectangle, so a test exercises the button's own mouse
    // handling instead of sending the dialog a command.
    static void Click(CWnd& button)
    {
        CRect rc;
        button.GetClientRect(&rc);
        win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    // Finds the id in kButtons and returns the control at the same index in m_btnAlign, so both
    // arrays must keep the same order of six. An unknown id records a failure and yields the first
    // button, because a reference has to be returned.
    static CDtpButton& Button(CGraphAlignDlg& dlg, UINT nID)
    {
        for (int i = 0; i < 6; ++i)
            if (CGraphAlignDlg::kButtons[i].nID == nID)
                return dlg.m_btnAlign[i];
        ADD_FAILURE() << "no button " << nID;
        return dlg.m_btnAlign[0];
    }

    CString m_savedProg;
    CDtpApp m_app;
    ctrltest::CtrlParent parent;
};

} // namespace

TEST_F(GraphAlignDlgTest, ButtonsLieWhereTheDialogPutsThem)
{
    CGraphAlignDlg dlg(&parent);
    // Both pictures must be there after construction alone, before any window exists.
    ASSERT_NE(dlg.m_hDibNormal, nullptr);
    ASSERT_NE(dlg.m_hDibPressed, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_GRAPH_ALIGN, &parent));
    EXPECT_EQ(dlg.GetWindowText(), CString(u"物件對齊"));
    struct Expect {
        UINT id;
        const char16_t* caption;
        CRect rect;
    };
    // Rectangles are left, top, right, bottom in the dialog's client area. Each button is 95 wide;
    // the upper row is 76 high (112 - 36) and the lower 77 (211 - 134). 1056 and 1012 share a
    // caption, so only the id tells them apart.
    for (const Expect& e : {Expect{1055, u"靠左", CRect(42, 36, 137, 112)}, Expect{1056, u"靠中", CRect(148, 36, 243, 112)},
                            Expect{1057, u"靠右", CRect(253, 36, 348, 112)}, Expect{1058, u"靠上", CRect(42, 134, 137, 211)},
                            Expect{1012, u"靠中", CRect(148, 134, 243, 211)},
                            Expect{1013, u"靠下", CRect(253, 134, 348, 211)}}) {
        CDtpButton& button = Button(dlg, e.id);
        ASSERT_TRUE(button.GetSafeHwnd()) << e.id;
        EXPECT_EQ(button.GetDlgCtrlID(), int(e.id));
        EXPECT_EQ(button.GetWindowText(), CString(e.caption)) << e.id;
        EXPECT_TRUE(button.GetStyle() & WS_VISIBLE);
        CRect rc;
        button.GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
        EXPECT_EQ(rc, e.rect) << e.id;
    }
    CRect frame;
    ASSERT_NE(dlg.GetDlgItem(CGraphAlignDlg::IDC_FRAME), nullptr);
    dlg.GetDlgItem(CGraphAlignDlg::IDC_FRAME)->GetWindowRect(&frame);
    dlg.ScreenToClient(&frame);
    EXPECT_EQ(frame, CRect(28, 16, 360, 228));
    for (CDtpButton1* b : {&dlg.m_btnOK, &dlg.m_btnCancel, &dlg.m_btnHelp})
        EXPECT_TRUE(b->GetSafeHwnd());
    EXPECT_EQ(dlg.m_btnHelp.GetDlgCtrlID(), 1062);
    dlg.DestroyWindow();
}

TEST_F(GraphAlignDlgTest, ClicksChooseAndOkGivesTheCodes)
{
    struct Case {
        const char* name;
        std::vector<UINT> clicks;
        int vertical, verticalPartner, horizontal, horizontalPartner;
    };
    // A row that has no choice gives 0 for both its values. Otherwise the partner is the code plus
    // 6, as in 1131 and 1137 for the centre. Clicking the chosen button again clears its row only:
    // in the last case the second 1013 removes the vertical choice while 1055 keeps 1130 and 1136.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0},
        {"centre and bottom", {1056, 1013}, 1129, 1135, 1131, 1137},
        {"left twice clears the row", {1055, 1055}, 0, 0, 0, 0},
        {"left", {1055}, 0, 0, 1130, 1136},
        {"right replaces left", {1055, 1057}, 0, 0, 1132, 1138},
        {"top", {1058}, 1127, 1133, 0, 0},
        {"middle and right", {1012, 1057}, 1128, 1134, 1132, 1138},
        {"bottom twice, left kept", {1013, 1055, 1013}, 0, 0, 1130, 1136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphAlignDlg dlg(&parent);
        // DoModal does not return until the dialog ends, so the clicks have to come from a timer
        // running inside its loop. Early ticks find no visible window and just wait for the next
        // one.
        bool acted = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
                return;
            // Set before the clicks, so a tick that arrives while they are being handled cannot
            // click a second time.
            acted = true;
            for (UINT id : c.clicks)
                Click(Button(dlg, id));
            Click(dlg.m_btnOK);
        });
        timer.start();
        EXPECT_EQ(dlg.DoModal(), IDOK);
        timer.stop();
        EXPECT_TRUE(acted);
        EXPECT_EQ(dlg.m_nVerticalCode, c.vertical);
        EXPECT_EQ(dlg.m_nVerticalPartner, c.verticalPartner);
        EXPECT_EQ(dlg.m_nHorizontalCode, c.horizontal);
        EXPECT_EQ(dlg.m_nHorizontalPartner, c.horizontalPartner);
    }
}

TEST_F(GraphAlignDlgTest, CancelGivesNoCodes)
{
    CGraphAlignDlg dlg(&parent);
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dlg.GetSafeHwnd() || !dlg.IsWindowVisible())
            return;
        // Stopping the timer first keeps the clicks from being repeated by a later tick.
        timer.stop();
        Click(Button(dlg, 1055));
        Click(dlg.m_btnCancel);
    });
    timer.start();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The click is recorded in m_nHorizontal at once, but the codes are filled in only by OK, so
    // they stay 0 after Cancel.
    EXPECT_EQ(dlg.m_nHorizontal, 1);
    EXPECT_EQ(dlg.m_nHorizontalCode, 0);
    EXPECT_EQ(dlg.m_nVerticalCode, 0);
}

TEST_F(GraphAlignDlgTest, ChosenButtonsShowThePressedPicture)
{
    CGraphAlignDlg dlg(&parent);
    ASSERT_TRUE(dlg.Create(IDD_GRAPH_ALIGN, &parent));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    auto shot = [&](UINT id) {
        win::settle();
        // Converted to the format that part() uses, since images of different formats never
        // compare equal.
        return win::clientOf(&Button(dlg, id))->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The part of a picture under a button: its client rectangle less the pictures' origin.
    auto part = [](HDIB hDib, UINT id) {
        for (const auto& place : CGraphAlignDlg::kButtons) {
            if (place.nID != id)
                continue;
            CRect src(place.rect);
            // Moves the rectangle from dialog coordinates to picture coordinates; its size stays
            // the same.
            src.OffsetRect(-CGraphAlignDlg::kPictureX, -CGraphAlignDlg::kPictureY);
            QImage img(src.Width(), src.Height(), QImage::Format_RGB32);
            img.fill(Qt::black);
            CDC dc(&img);
            const CRect dst(0, 0, src.Width(), src.Height());
            PaintDIB(&dc, &dst, hDib, &src, nullptr);
            return img;
        }
        // A null image for an unknown id cannot equal a real shot, so the comparison fails.
        return QImage();
    };
    EXPECT_EQ(shot(1057), part(dlg.m_hDibNormal, 1057));
    Click(Button(dlg, 1057));
    EXPECT_EQ(dlg.m_nHorizontal, 3);
    EXPECT_EQ(shot(1057), part(dlg.m_hDibPressed, 1057));
    // Another of the row takes the choice: the first goes back to normal.
    Click(Button(dlg, 1055));
    EXPECT_EQ(shot(1057), part(dlg.m_hDibNormal, 1057));
    EXPECT_EQ(shot(1055), part(dlg.m_hDibPressed, 1055));
    // 1012 belongs to the other row, so the choice of 1055 stays and the picture shows one pressed
    // button in each row.
    Click(Button(dlg, 1012));
    const QImage picture = dlg.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(MatchesGolden(picture, kArea, QStringLiteral("graph-align-left-middle")));
    dlg.DestroyWindow();
}
