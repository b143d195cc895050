// The main toolbar in the real main window: its buttons, their pictures under the mouse, the
// stamp state, the commands they send, their tips and the bar's background and place.
#include "MainToolbarTestSupport.h"

#include "controls/DibHelpers.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dib/PackedDib.h"
#include "framework/menu/CMenu.h"
#include "framework/frame/BarConst.h"
#include "framework/strings/CodePage.h"
#include "framework/wnd/WinMessages.h"
#include "settings/ProgramFolders.h"

#include <QGuiApplication>
#include <QScreen>

namespace mftest {
IMPLEMENT_DYNCREATE(SpyFrame, CMainFrame)
}

namespace {

namespace win = velmet::test::win;
using mftest::SkinnedFrameTest;

class MainToolbarTest : public SkinnedFrameTest {
protected:
    CWnd* ButtonWnd(int i) { return &Bar().GetButton(i); }

    // Moves the mouse onto the middle of button i, as the user does.
    void HoverButton(int i)
    {
        CRect rc;
        ButtonWnd(i)->GetClientRect(&rc);
        win::move(ButtonWnd(i), QPoint(rc.Width() / 2, rc.Height() / 2));
    }
    // One tick of the bar's fly-by timer.
    void Tick() { Bar().SendMessage(WM_TIMER, ID_TIMER_CHECK, 0); }

    bool Shows(int i, const QString& suffix)
    {
        const QString name = QString::fromUtf16(CMainToolbar::kButtons[size_t(i)].name);
        const QImage want = Picture(name + suffix);
        return !want.isNull() && Shown(ButtonWnd(i)) == want;
    }
};

int ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

TEST_F(MainToolbarTest, TwentyTwoButtonsAcrossTheTopWithTheirTips)
{
    // A window wide enough for every button.
    Show();
    struct Row {
        int index;
        UINT id;
        const char16_t* name;
        const char16_t* tip;
    };
    const Row rows[] = {
        {0, 57600, u"FILEOPEN", u"回主畫面選取應用類別\n"},
        {5, 33266, u"MAIL", u"以電子郵件傳送工作中文件\n"},
        {6, 32786, u"PREPAGE", u"前一頁\n"},
        {7, 32787, u"NEXTPAGE", u"後一頁\n"},
        {8, 57643, u"UNDO", u"取消前次的動作"},
        {11, 132, u"PROPORTION", u"選擇顯示模式\n"},
        {18, 62491, u"STAMP", u"印章"},
        {19, 32806, u"MODIFY", u"更改年月曆的年份或月份\n"},
        {21, 33950, u"REPORTPLAY", u"簡報播放"},
    };
    const auto& list = Bar().Buttons();
    ASSERT_EQ(list.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        const auto& info = *list[size_t(i)];
        EXPECT_EQ(info.rect, CRect(3 + 38 * i, 5, 41 + 38 * i, 43));
        EXPECT_EQ(QString(info.name), QString::fromUtf16(CMainToolbar::kButtons[size_t(i)].name));
        EXPECT_EQ(info.bEnabled, info.name == u"MODIFY" ? 0 : 1);
        EXPECT_EQ(info.pButton, &Bar().GetButton(i));
        EXPECT_EQ(info.bHover, 0);
        ASSERT_NE(info.pButton->GetSafeHwnd(), HWND(nullptr));
        EXPECT_TRUE(info.pButton->IsWindowVisible());
        CRect rc;
        info.pButton->GetWindowRect(&rc);
        Bar().ScreenToClient(&rc);
        EXPECT_EQ(rc, info.rect);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(Bar().GetButton(row.index).GetDlgCtrlID(), int(row.id));
        EXPECT_EQ(QString(list[size_t(row.index)]->name), QString::fromUtf16(row.name));
        EXPECT_EQ(QString(Bar().GetButton(row.index).GetWindowText()), QString::fromUtf16(row.tip));
    }
    // The two template buttons the bar never shows.
    for (int id : {1028, 32959}) {
        CWnd* p = Bar().GetDlgItem(id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_FALSE(p->IsWindowVisible()) << id;
    }
    // The bar lies across the whole screen from just above the top.
    CRect bar;
    Bar().GetWindowRect(&bar);
    m_frame->ScreenToClient(&bar);
    const QRect geometry = Bar().GetWidget()->geometry();
    EXPECT_EQ(geometry, QRect(0, -1, ScreenWidth(), CMainToolbar::kBarHeight));
}

// A bar that notes, after each size notification, which one it was and how many buttons it had.
class ProbeBar : public CMainToolbar {
public:
    std::vector<std::pair<int, size_t>> seen;

protected:
    void OnSize(UINT nType, int cx, int cy) override
    {
        const int n = GetSizeCount();
        CMainToolbar::OnSize(nType, cx, cy);
        seen.emplace_back(n, Buttons().size());
    }
};

TEST_F(MainToolbarTest, ButtonsAppearAtTheThirdSizeNotificationOnly)
{
    ProbeBar bar;
    EXPECT_EQ(bar.GetSizeCount(), 1);
    ASSERT_TRUE(bar.Create(m_frame, 274, 0x2838, 275));
    while (bar.seen.size() < 4)
        bar.SendMessage(WM_SIZE, 0, MAKELPARAM(800, 51));
    // The first two show only the background; the third makes the buttons, once.
    using Seen = std::vector<std::pair<int, size_t>>;
    const Seen want = {{1, 0}, {2, 0}, {3, 22}, {4, 22}};
    // Placing itself may nest a notification inside another: in the order they came.
    Seen first = bar.seen;
    std::sort(first.begin(), first.end());
    first.resize(4);
    EXPECT_EQ(first, want);
    bar.SendMessage(WM_SIZE, 0, MAKELPARAM(800, 51));
    EXPECT_EQ(bar.Buttons().size(), 22u);
    bar.DestroyWindow();
    EXPECT_TRUE(bar.Buttons().empty());
    EXPECT_EQ(bar.GetHoverButton(), nullptr);
}

TEST_F(MainToolbarTest, HoverLightsAButtonAndLeavingPutsItBack)
{
    Show();
    for (int i : {0, 1, 20})
        EXPECT_TRUE(Shows(i, QStringLiteral("U"))) << i;

    HoverButton(0);
    // The fly-by timer of the bar ticks while the mouse is over it.
    ASSERT_TRUE(win::runUntil([&] { return Bar().Buttons()[0]->bHover == 1; }, 2000));
    EXPECT_TRUE(Shows(0, QStringLiteral("R")));
    EXPECT_EQ(Bar().GetHoverButton(), Bar().Buttons()[0].get());

    // From FILEOPEN to FILESAVE within one period: both swap at the next tick.
    HoverButton(1);
    EXPECT_TRUE(Shows(0, QStringLiteral("R")));
    Tick();
    EXPECT_TRUE(Shows(0, QStringLiteral("U")));
    EXPECT_TRUE(Shows(1, QStringLiteral("R")));
    EXPECT_EQ(Bar().Buttons()[0]->bHover, 0);
    EXPECT_EQ(Bar().Buttons()[1]->bHover, 1);

    // Off the buttons (the strip above them): the button gets its up pictures back.
    win::move(&Bar(), QPoint(100, 2));
    Tick();
    EXPECT_TRUE(Shows(1, QStringLiteral("U")));
    EXPECT_EQ(Bar().Buttons()[1]->bHover, 0);
    EXPECT_EQ(Bar().GetHoverButton(), Bar().Buttons()[1].get());

    win::grabPng(&Bar(), QStringLiteral("mainframe"), QStringLiteral("toolbar"));
    HoverButton(20);
    Tick();
    win::grabPng(&Bar(), QStringLiteral("mainframe"), QStringLiteral("toolbar-hover-help"));
    EXPECT_TRUE(Shows(20, QStringLiteral("R")));
}

TEST_F(MainToolbarTest, PressedAndDisabledPictures)
{
    Show();
    CBitmapButton& save = Bar().GetButton(1);
    save.EnableWindow(FALSE);
    win::settle();
    EXPECT_TRUE(Shows(1, QStringLiteral("X")));
    save.EnableWindow(TRUE);
    win::settle();
    CRect rc;
    save.GetClientRect(&rc);
    win::press(&save, QPoint(rc.Width() / 2, rc.Height() / 2));
    win::settle();
    EXPECT_TRUE(Shows(1, QStringLiteral("D")));
    win::release(&save, QPoint(rc.Width() / 2, rc.Height() / 2));
}

TEST_F(MainToolbarTest, StampModeKeepsTheStampPictures)
{
    Show();
    const int stamp = 18;
    EXPECT_TRUE(m_frame->SetStampMode(1));
    EXPECT_TRUE(Shows(stamp, QStringLiteral("D")));
    EXPECT_EQ(Bar().GetButton(stamp).m_bitmapFocus.GetSafeHandle() != nullptr, true);

    // The mouse passing over it changes nothing while the stamp mode is on.
    HoverButton(stamp);
    Tick();
    EXPECT_TRUE(Shows(stamp, QStringLiteral("D")));
    EXPECT_EQ(Bar().Buttons()[size_t(stamp)]->bHover, 0);
    HoverButton(stamp + 1);
    Tick();
    EXPECT_TRUE(Shows(stamp, QStringLiteral("D")));
    EXPECT_TRUE(Shows(stamp + 1, QStringLiteral("R")));

    // Off again: the normal pictures, and hovering lights it as any other.
    EXPECT_TRUE(m_frame->SetStampMode(0));
    EXPECT_TRUE(Shows(stamp, QStringLiteral("U")));
    HoverButton(stamp);
    Tick();
    EXPECT_TRUE(Shows(stamp, QStringLiteral("R")));
}

TEST_F(MainToolbarTest, AClickSendsTheButtonsCommand)
{
    Show();
    for (int i = 0; i < CMainToolbar::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        m_frame->commands.clear();
        win::clickItem(&Bar(), int(CMainToolbar::kButtons[size_t(i)].nID));
        win::settle();
        EXPECT_EQ(m_frame->commands, std::vector<UINT>{CMainToolbar::kButtons[size_t(i)].nID});
    }
}

TEST_F(MainToolbarTest, HitButtonWidensEachRectangleByOnePixel)
{
    struct Case {
        int x, y;
        int index; // -1: none
    };
    const Case cases[] = {
        {3, 5, 0},   {2, 4, 0},   {1, 5, -1},  {3, 3, -1}, {40, 42, 0},
        {41, 20, 0}, {42, 20, 1}, {40, 43, 0}, {40, 44, -1},
        {3 + 38 * 21 + 37, 42, 21}, {3 + 38 * 22 + 1, 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CMainToolbar::CButtonInfo* hit = Bar().HitButton(c.x, c.y);
        EXPECT_EQ(hit, c.index < 0 ? nullptr : Bar().Buttons()[size_t(c.index)].get());
    }
}

TEST_F(MainToolbarTest, EnabledFlagsAndTheirUpdateHandlers)
{
    struct Case {
        const char16_t* name;
        BOOL enabled;
    };
    for (const Case& c : {Case{u"MODIFY", FALSE}, Case{u"FILEOPEN", TRUE}, Case{u"UPDATE", TRUE},
                          Case{u"modify", TRUE}, Case{u"", TRUE}})
        EXPECT_EQ(Bar().IsButtonEnabled(CString(c.name)), c.enabled) << QString::fromUtf16(c.name).toStdString();

    for (UINT id : {1267u, 1016u, 1017u, 1025u, 1028u}) {
        mftest::RecordingCmdUI ui;
        ui.m_nID = id;
        ui.enabled = FALSE;
        EXPECT_TRUE(Bar().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
        EXPECT_TRUE(ui.enabled) << id;
    }
}

TEST_F(MainToolbarTest, TooltipTextsInBothForms)
{
    const QString save = QStringLiteral("將目前編輯的文件予以存檔\n");
    // The Unicode form: by window or by id; id 0 gets nothing.
    struct Case {
        bool byWindow;
        UINT id;
        QString text;
    };
    const Case cases[] = {
        {true, 57603, save},
        {true, 33266, QStringLiteral("以電子郵件傳送工作中文件\n")},
        {false, 57603, save},
        {false, 0, QString()},
        {false, 4242, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NMTTDISPINFO info;
        info.szText[0] = u'x';
        info.hdr.code = UINT(TTN_GETDISPINFO);
        info.hdr.hwndFrom = Bar().GetSafeHwnd();
        if (c.byWindow) {
            info.uFlags = TTF_IDISHWND;
            info.hdr.idFrom = Bar().GetDlgItem(int(c.id))->GetSafeHwnd().toParam();
        } else {
            info.hdr.idFrom = c.id;
        }
        EXPECT_EQ(Bar().SendMessage(WM_NOTIFY, WPARAM(info.hdr.idFrom), LPARAM(&info)), 0);
        EXPECT_EQ(QString::fromUtf16(info.szText), c.text);
    }

    // At most 79 characters and the terminating zero.
    CWnd* pUndo = Bar().GetDlgItem(57643);
    pUndo->SetWindowText(CString(QString(100, u'字')));
    NMTTDISPINFO longInfo;
    longInfo.hdr.code = UINT(TTN_GETDISPINFO);
    longInfo.hdr.hwndFrom = Bar().GetSafeHwnd();
    longInfo.hdr.idFrom = 57643;
    Bar().SendMessage(WM_NOTIFY, 57643, LPARAM(&longInfo));
    EXPECT_EQ(QString::fromUtf16(longInfo.szText), QString(79, u'字'));
    EXPECT_EQ(longInfo.szText[79], u'\0');

    // The ANSI form: the text in the ANSI code page, in an 80-byte field.
    struct AnsiInfo {
        NMHDR hdr;
        char* lpszText = nullptr;
        char szText[80] = {};
        void* hinst = nullptr;
        UINT uFlags = 0;
        LPARAM lParam = 0;
    } ansi;
    ansi.hdr.code = UINT(TTN_FIRST - 0);
    ansi.hdr.hwndFrom = Bar().GetSafeHwnd();
    ansi.hdr.idFrom = 57603;
    Bar().SendMessage(WM_NOTIFY, 57603, LPARAM(&ansi));
    EXPECT_EQ(QByteArray(ansi.szText), CodePage::ToAnsi(save));
    pUndo->SetWindowText(CString(QString(100, u'字')));
    ansi.hdr.idFrom = 57643;
    Bar().SendMessage(WM_NOTIFY, 57643, LPARAM(&ansi));
    EXPECT_EQ(std::strlen(ansi.szText), 79u);
}

TEST_F(MainToolbarTest, BackgroundIsTheTiledSkinPicture)
{
    Show();
    ASSERT_NE(Bar().GetBackground(), nullptr);
    const QImage shot = Bar().GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage tile =
        QImage(velmet::test::sourceDir() + QStringLiteral("/data/skin/bgSection.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(tile.isNull());
    // Above the buttons and at the bar's bottom, across the whole bar.
    for (int y : {0, 2, 4, 44, 49}) {
        for (int x : {0, 1, 15, 16, 17, 200, shot.width() - 1}) {
            if (x >= shot.width() || y >= shot.height())
                continue;
            EXPECT_EQ(shot.pixel(x, y), tile.pixel(x % tile.width(), y % tile.height())) << x << "," << y;
        }
    }
}

TEST_F(MainToolbarTest, WithoutTheSkinPictureTheBarKeepsItsPlainBackground)
{
    g_strProgDir = CString(QStringLiteral("/nonexistent-folder/"));
    CMainToolbar bar;
    EXPECT_EQ(bar.GetBackground(), nullptr);
    ASSERT_TRUE(bar.Create(m_frame, 274, 0x2838, 276));
    while (bar.GetSizeCount() <= 3)
        bar.SendMessage(WM_SIZE, 0, MAKELPARAM(800, 51));
    // The buttons exist, with no pictures to show; nothing breaks.
    EXPECT_EQ(bar.Buttons().size(), 22u);
    EXPECT_EQ(bar.GetButton(0).m_bitmap.GetSafeHandle(), nullptr);
    EXPECT_FALSE(bar.SetStampState(TRUE) && bar.GetButton(18).m_bitmap.GetSafeHandle());
    bar.DestroyWindow();
}

// A main window narrower than the bar's buttons shows the buttons that fit whole and an
// overflow button after them; its list holds the others, by their tips, and choosing one
// sends that button's command. Wide enough again, every button shows and the list goes.
TEST_F(MainToolbarTest, ANarrowWindowShowsTheRestBehindAnOverflowButton)
{
    Show();
    // The dock area may keep a few pixels of the window's width for itself.
    const int margin = 900 - Bar().GetVisibleWidth();
    ASSERT_GE(margin, 0);
    ASSERT_LE(margin, 8);
    struct Case {
        int width; // of the part of the bar that shows
        int shown; // buttons (the i-th ends 41 + 38 i pixels from the left) left of the overflow button
    };
    // 22 buttons need 839 pixels; with less, the overflow button takes 19 at the end.
    const Case cases[] = {{900, 22}, {400, 9}, {600, 15}, {839, 22}, {838, 21}, {800, 20}, {900, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m_frame->MoveWindow(0, 0, c.width + margin, 600);
        m_frame->RecalcLayout();
        win::settle();
        CMainToolbar& bar = Bar();
        EXPECT_EQ(bar.GetVisibleWidth(), c.width);
        EXPECT_EQ(bar.GetShownButtonCount(), c.shown);
        for (int i = 0; i < CMainToolbar::kButtonCount; ++i)
            EXPECT_EQ(ButtonWnd(i)->IsWindowVisible() != FALSE, i < c.shown) << i;
        CToolbarChevron& more = bar.GetOverflowButton();
        ASSERT_NE(more.GetSafeHwnd(), HWND(nullptr));
        EXPECT_EQ(more.IsWindowVisible() != FALSE, c.shown < CMainToolbar::kButtonCount);
        if (c.shown == CMainToolbar::kButtonCount)
            continue;
        // The overflow button stands whole inside the part that shows, after the last button.
        CRect rc;
        more.GetWindowRect(&rc);
        bar.ScreenToClient(&rc);
        EXPECT_LE(rc.right, c.width);
        EXPECT_GE(rc.left, bar.Buttons()[size_t(c.shown - 1)]->rect.right);
        EXPECT_TRUE(more.IsWindowEnabled());

        // The list: the hidden buttons' tips in order; the last one chosen.
        std::vector<CString> items;
        CMenu::TrackHook previous = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
            for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
                CString text;
                pPopup->GetMenuString(UINT(i), text, MF_BYPOSITION);
                items.push_back(text);
            }
            return pPopup->GetMenuItemID(pPopup->GetMenuItemCount() - 1);
        });
        m_frame->commands.clear();
        win::clickItem(&bar, int(CMainToolbar::kOverflowButton));
        win::settle();
        CMenu::SetTrackHook(previous);
        ASSERT_EQ(int(items.size()), CMainToolbar::kButtonCount - c.shown);
        for (size_t j = 0; j < items.size(); ++j) {
            const CMainToolbar::ButtonDef& def = CMainToolbar::kButtons[size_t(c.shown) + j];
            CString tip;
            tip.LoadString(def.nTipID);
            EXPECT_EQ(items[j], CString(tip.section(u'\n', 0, 0))) << j;
        }
        EXPECT_EQ(m_frame->commands, std::vector<UINT>{CMainToolbar::kButtons.back().nID});
        if (c.width == 400)
            win::grabPng(m_frame, QStringLiteral("mainframe"), QStringLiteral("toolbar-overflow"));
    }
}

} // namespace
