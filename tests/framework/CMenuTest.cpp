// Menus: items built from a template and by calls, found by command inside popups; the
// update handlers of a popup's items running when it opens (an item without any handler
// greyed); a chosen item reaching the owner's message map as WM_COMMAND; popup menus
// tracked through the test hook; the menu bar of a frame window.
#include "WndTestSupport.h"

#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CWndT.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

constexpr UINT ID_ZOOM_25 = 32801;
constexpr UINT ID_ZOOM_50 = 32802;
constexpr UINT ID_ZOOM_100 = 32803;
constexpr UINT ID_NO_HANDLER = 32810;
constexpr UINT kTestMenuId = 9128;

using FrameBase = LogWndT<CWndT<QMainWindow>>;

class MenuFrame : public FrameBase {
public:
    BOOL canSave = TRUE;
    int checkCopy = 1;
    CString pasteText = CString(QStringLiteral("貼上文字(&P)"));
    UINT zoom = ID_ZOOM_50;
    std::vector<UINT> commands;

protected:
    void OnFileNew() { commands.push_back(ID_FILE_NEW); }
    void OnFileSave() { commands.push_back(ID_FILE_SAVE); }
    void OnEditCopy() { commands.push_back(ID_EDIT_COPY); }
    void OnEditPaste() { commands.push_back(ID_EDIT_PASTE); }
    void OnZoom(UINT nID) { commands.push_back(nID); }
    void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(canSave); }
    void OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->SetCheck(checkCopy); }
    void OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->SetText(pasteText); }
    void OnUpdateZoom(CCmdUI* pCmdUI) { pCmdUI->SetRadio(pCmdUI->m_nID == zoom); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuFrame, FrameBase)
    ON_COMMAND(ID_FILE_NEW, &MenuFrame::OnFileNew)
    ON_COMMAND(ID_FILE_SAVE, &MenuFrame::OnFileSave)
    ON_COMMAND(ID_EDIT_COPY, &MenuFrame::OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &MenuFrame::OnEditPaste)
    ON_COMMAND_RANGE(ID_ZOOM_25, ID_ZOOM_100, &MenuFrame::OnZoom)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &MenuFrame::OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &MenuFrame::OnUpdateCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &MenuFrame::OnUpdatePaste)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_25, ID_ZOOM_100, &MenuFrame::OnUpdateZoom)
END_MESSAGE_MAP()

// 檔案 | 編輯 (with the popup 比例 inside), registered for LoadMenu.
void registerTestTemplate()
{
    using M = MenuTemplate;
    MenuTemplate::Register(kTestMenuId, {{
        M::Popup(u"檔案(&F)", {M::Command(u"開新檔案(&N)\tCtrl+N", ID_FILE_NEW),
                              M::Command(u"儲存檔案(&S)\tCtrl+S", ID_FILE_SAVE), M::Separator(),
                              M::Command(u"結束(&X)", ID_APP_EXIT)}),
        M::Popup(u"編輯(&E)", {M::Command(u"剪下(&T)\tCtrl+X", ID_NO_HANDLER),
                              M::Command(u"複製(&C)\tCtrl+C", ID_EDIT_COPY),
                              M::Command(u"貼上(&P)\tCtrl+V", ID_EDIT_PASTE), M::Separator(),
                              M::Popup(u"比例(&Z)", {M::Command(u"25%", ID_ZOOM_25), M::Command(u"50%", ID_ZOOM_50),
                                                     M::Command(u"100%", ID_ZOOM_100)})}),
    }});
}

class CMenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateTop(CRect(40, 40, 440, 340)));
        registerTestTemplate();
        ASSERT_TRUE(menu.LoadMenu(kTestMenuId));
    }
    void TearDown() override
    {
        CMenu::SetTrackHook({});
        menu.DestroyMenu();
        frame.DestroyWindow();
        win::settle();
    }

    QMenu* editMenu() { return menu.GetSubMenu(1)->GetQtMenu(); }
    QAction* action(QMenu* m, int pos) { return m->actions().at(pos); }
    std::vector<UINT> commandMessages() const
    {
        std::vector<UINT> ids;
        for (const Logged& e : frame.only({WM_COMMAND}))
            ids.push_back(UINT(e.wParam));
        return ids;
    }

    MenuFrame frame;
    CMenu menu;
};

} // namespace

TEST(CMenu, ItemsReadBackAsWritten)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(sub.AppendMenu(MF_STRING, 5, u"子項目"));
    ASSERT_TRUE(popup.AppendMenu(MF_STRING | MF_CHECKED, 10, u"物件上鎖(&L)\tCtrl+L"));
    ASSERT_TRUE(popup.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(popup.AppendMenu(MF_POPUP, UINT_PTR(sub.Detach()), u"更多(&M)"));
    ASSERT_TRUE(popup.AppendMenu(MF_STRING | MF_GRAYED, 11, CString(QStringLiteral("超連結 && 書籤"))));
    ASSERT_TRUE(popup.InsertMenu(0, MF_BYPOSITION | MF_STRING, 9, u"第一"));
    ASSERT_TRUE(popup.InsertMenu(11, MF_BYCOMMAND | MF_STRING, 12, u"插在超連結前"));
    EXPECT_FALSE(popup.InsertMenu(999, MF_BYCOMMAND | MF_STRING, 13, u"無處可插"));

    ASSERT_EQ(popup.GetMenuItemCount(), 6);
    const UINT ids[] = {9, 10, 0, kMenuPopupItemId, 12, 11};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(popup.GetMenuItemID(i), ids[i]) << "position " << i;
    EXPECT_EQ(popup.GetMenuItemID(6), kMenuPopupItemId);

    CString s;
    EXPECT_EQ(popup.GetMenuString(10, s, MF_BYCOMMAND), 15);
    EXPECT_EQ(s, CString(QStringLiteral("物件上鎖(&L)\tCtrl+L")));
    popup.GetMenuString(5, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString(QStringLiteral("超連結 && 書籤")));
    char16_t buf[4];
    EXPECT_EQ(popup.GetMenuString(3, buf, 4, MF_BYPOSITION), 3);
    EXPECT_EQ(std::u16string(buf), u"更多(");

    EXPECT_EQ(popup.GetMenuState(10, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(popup.GetMenuState(11, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(popup.GetMenuState(2, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(popup.GetMenuState(3, MF_BYPOSITION), MF_POPUP | (1u << 8)); // one item inside
    EXPECT_EQ(popup.GetMenuState(77, MF_BYCOMMAND), kMenuNoItem);
    // An item inside the popup is found by command from the outer menu.
    EXPECT_EQ(popup.GetMenuState(5, MF_BYCOMMAND), MF_ENABLED);

    // The Qt side shows the same.
    QMenu* q = popup.GetQtMenu();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->actions().at(1)->isChecked());
    EXPECT_FALSE(q->actions().at(5)->isEnabled());
    EXPECT_TRUE(q->actions().at(2)->isSeparator());
    ASSERT_NE(popup.GetSubMenu(3), nullptr);
    EXPECT_EQ(q->actions().at(3)->menu(), popup.GetSubMenu(3)->GetQtMenu());
    EXPECT_EQ(popup.GetSubMenu(1), nullptr);
}

TEST(CMenu, TemplateTextsMayComeFromTheStringTable)
{
    const StringTable::LookupFn prev = StringTable::Installed();
    StringTable::Install([](UINT id) -> const char16_t* {
        return id == 62489 ? u"釘圖釘" : id == 62000 ? u"圖釘(&P)" : nullptr;
    });
    using M = MenuTemplate;
    MenuTemplate::Register(kTestMenuId + 1, {{M::PopupFromString(62000, {M::CommandFromString(62489, 62450),
                                                                         M::CommandFromString(1, 62451, MF_GRAYED)})}});
    CMenu m;
    ASSERT_TRUE(m.LoadMenu(kTestMenuId + 1));
    StringTable::Install(prev);
    CString s;
    m.GetMenuString(0, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString(QStringLiteral("圖釘(&P)")));
    m.GetMenuString(62450, s, MF_BYCOMMAND);
    EXPECT_EQ(s, CString(QStringLiteral("釘圖釘")));
    EXPECT_EQ(m.GetMenuString(62451, s, MF_BYCOMMAND), 0); // unknown string: empty text
    EXPECT_EQ(m.GetMenuState(62451, MF_BYCOMMAND), MF_GRAYED);

    CMenu none;
    EXPECT_FALSE(none.LoadMenu(kTestMenuId + 2));
    EXPECT_EQ(none.m_hMenu, HMENU());
}

TEST(CMenu, StateChangesReturnThePreviousState)
{
    CMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    m.AppendMenu(MF_STRING, 1, u"一");
    m.AppendMenu(MF_STRING, 2, u"二");
    m.AppendMenu(MF_STRING, 3, u"三");
    QMenu* q = m.GetQtMenu();

    EXPECT_EQ(m.EnableMenuItem(2, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(q->actions().at(1)->isEnabled());
    EXPECT_EQ(m.EnableMenuItem(1, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(q->actions().at(1)->isEnabled());
    EXPECT_EQ(m.EnableMenuItem(2, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(m.GetMenuState(2, MF_BYCOMMAND), MF_DISABLED);
    EXPECT_EQ(m.EnableMenuItem(99, MF_BYCOMMAND | MF_GRAYED), kMenuNoItem);

    EXPECT_EQ(m.CheckMenuItem(3, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m.CheckMenuItem(3, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(q->actions().at(2)->isChecked());

    // A radio group: one bullet, the others cleared, by command and by position.
    m.CheckMenuItem(1, MF_BYCOMMAND | MF_CHECKED);
    ASSERT_TRUE(m.CheckMenuRadioItem(1, 3, 2, MF_BYCOMMAND));
    EXPECT_EQ(m.GetMenuState(1, MF_BYCOMMAND), MF_UNCHECKED);
    EXPECT_EQ(m.GetMenuState(2, MF_BYCOMMAND), MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_TRUE(q->actions().at(1)->isChecked());
    ASSERT_NE(q->actions().at(1)->actionGroup(), nullptr); // drawn as a bullet
    ASSERT_TRUE(m.CheckMenuRadioItem(0, 2, 2, MF_BYPOSITION));
    EXPECT_FALSE(q->actions().at(1)->isChecked());
    EXPECT_EQ(q->actions().at(1)->actionGroup(), nullptr);
    EXPECT_TRUE(q->actions().at(2)->isChecked());
    EXPECT_FALSE(m.CheckMenuRadioItem(0, 5, 1, MF_BYPOSITION));
    EXPECT_FALSE(m.CheckMenuRadioItem(0, 1, 2, MF_BYPOSITION));
}

TEST(CMenu, PopupLifetimeFollowsDeleteAndRemove)
{
    CMenu outer;
    ASSERT_TRUE(outer.CreateMenu());
    CMenu a, b;
    a.CreatePopupMenu();
    b.CreatePopupMenu();
    a.AppendMenu(MF_STRING, 1, u"甲");
    b.AppendMenu(MF_STRING, 2, u"乙");
    const HMENU ha = a.Detach(), hb = b.Detach();
    outer.AppendMenu(MF_POPUP, UINT_PTR(ha), u"A");
    outer.AppendMenu(MF_POPUP, UINT_PTR(hb), u"B");

    // A menu cannot become a popup of itself or of its own popup.
    EXPECT_FALSE(CMenu::FromHandle(ha)->AppendMenu(MF_POPUP, UINT_PTR(outer.m_hMenu), u"loop"));
    EXPECT_FALSE(outer.AppendMenu(MF_POPUP, UINT_PTR(HMENU(std::uintptr_t(0x7FFFFFF0u))), u"no such menu"));

    ASSERT_TRUE(outer.RemoveMenu(1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(hb));
    ASSERT_TRUE(outer.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(ha));
    EXPECT_EQ(outer.GetMenuItemCount(), 0);
    EXPECT_EQ(CMenu::FromHandle(ha), nullptr);

    // Destroying a menu destroys the popups it holds.
    CMenu c;
    c.CreatePopupMenu();
    outer.AppendMenu(MF_POPUP, UINT_PTR(c.Detach()), u"C");
    const HMENU hc = outer.GetSubMenu(0)->m_hMenu;
    outer.DestroyMenu();
    EXPECT_FALSE(IsMenu(hc));
    EXPECT_FALSE(outer.DestroyMenu());
    CMenu::FromHandle(hb)->DestroyMenu();
    EXPECT_FALSE(IsMenu(hb));
}

TEST_F(CMenuFixture, ModifyAndDeleteByCommandReachIntoPopups)
{
    // From the top menu: items of 檔案 and of 比例 (two levels down).
    ASSERT_TRUE(menu.ModifyMenu(ID_FILE_SAVE, MF_BYCOMMAND | MF_STRING, ID_FILE_SAVE, u"另存新檔(&A)..."));
    CString s;
    menu.GetSubMenu(0)->GetMenuString(1, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString(QStringLiteral("另存新檔(&A)...")));
    EXPECT_EQ(menu.GetSubMenu(0)->GetQtMenu()->actions().at(1)->text(), QStringLiteral("另存新檔(&A)..."));

    CMenu* zoom = menu.GetSubMenu(1)->GetSubMenu(4);
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(menu.DeleteMenu(ID_ZOOM_50, MF_BYCOMMAND));
    EXPECT_EQ(zoom->GetMenuItemCount(), 2);
    EXPECT_EQ(zoom->GetMenuItemID(1), ID_ZOOM_100);
    EXPECT_FALSE(menu.DeleteMenu(ID_ZOOM_50, MF_BYCOMMAND));

    // Changing an item's command by command: the new id is what it sends.
    ASSERT_TRUE(menu.ModifyMenu(ID_ZOOM_100, MF_BYCOMMAND | MF_STRING | MF_CHECKED, ID_ZOOM_25, u"全版"));
    EXPECT_EQ(zoom->GetMenuItemID(1), ID_ZOOM_25);
    EXPECT_EQ(zoom->GetMenuState(1, MF_BYPOSITION), MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(ID_ZOOM_100, MF_BYCOMMAND), kMenuNoItem);
}

TEST_F(CMenuFixture, UpdateHandlersRunWhenAPopupOpens)
{
    ASSERT_TRUE(SetMenu(&frame, &menu));
    QMenu* edit = editMenu();
    emit edit->aboutToShow();

    // 剪下 has no handler anywhere: greyed. 複製 checked, 貼上 renamed keeping its accelerator.
    EXPECT_EQ(menu.GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
    EXPECT_FALSE(action(edit, 0)->isEnabled());
    EXPECT_TRUE(action(edit, 1)->isEnabled());
    EXPECT_TRUE(action(edit, 1)->isChecked());
    EXPECT_EQ(action(edit, 2)->text(), QStringLiteral("貼上文字(&P)\tCtrl+V"));
    // The popup item 比例 is not touched, and its own items wait for it to open.
    EXPECT_TRUE(action(edit, 4)->isEnabled());
    QMenu* zoom = action(edit, 4)->menu();
    EXPECT_FALSE(action(zoom, 1)->isChecked());
    emit zoom->aboutToShow();
    EXPECT_TRUE(action(zoom, 1)->isChecked());
    EXPECT_NE(action(zoom, 1)->actionGroup(), nullptr);
    EXPECT_FALSE(action(zoom, 0)->isChecked());

    // The next opening follows the handlers' new answers.
    frame.checkCopy = 0;
    frame.pasteText = CString(QStringLiteral("貼上\tShift+Ins"));
    frame.zoom = ID_ZOOM_100;
    emit edit->aboutToShow();
    emit zoom->aboutToShow();
    EXPECT_FALSE(action(edit, 1)->isChecked());
    EXPECT_EQ(action(edit, 2)->text(), QStringLiteral("貼上\tShift+Ins"));
    EXPECT_FALSE(action(zoom, 1)->isChecked());
    EXPECT_TRUE(action(zoom, 2)->isChecked());

    QMenu* file = menu.GetSubMenu(0)->GetQtMenu();
    frame.canSave = FALSE;
    emit file->aboutToShow();
    EXPECT_FALSE(action(file, 1)->isEnabled());
    EXPECT_TRUE(action(file, 0)->isEnabled());
    EXPECT_FALSE(action(file, 3)->isEnabled()); // 結束: nobody handles ID_APP_EXIT here
    frame.canSave = TRUE;
    emit file->aboutToShow();
    EXPECT_TRUE(action(file, 1)->isEnabled());
}

TEST_F(CMenuFixture, ChosenItemsReachTheOwnersMessageMap)
{
    ASSERT_TRUE(SetMenu(&frame, &menu));
    QMenu* file = menu.GetSubMenu(0)->GetQtMenu();
    QMenu* edit = editMenu();
    emit file->aboutToShow();
    action(file, 1)->trigger();
    // Posted like a menu command: it arrives once the menu's own event is over.
    EXPECT_TRUE(frame.commands.empty());
    win::settle();
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_FILE_SAVE});
    EXPECT_EQ(commandMessages(), std::vector<UINT>{ID_FILE_SAVE}); // code 0, no control

    // An item two levels down finds the frame through its menus.
    QMenu* zoom = action(edit, 4)->menu();
    emit zoom->aboutToShow();
    action(zoom, 2)->trigger();
    win::settle();
    EXPECT_EQ(frame.commands.back(), ID_ZOOM_100);
    // Choosing a checked item does not change its check mark; the handlers do.
    emit edit->aboutToShow();
    action(edit, 1)->trigger();
    EXPECT_TRUE(action(edit, 1)->isChecked());
    EXPECT_EQ(menu.GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND), MF_CHECKED);
    win::settle();
    EXPECT_EQ(frame.commands.back(), ID_EDIT_COPY);

    // A real click on an open menu.
    frame.commands.clear();
    edit->popup(QPoint(60, 60));
    ASSERT_TRUE(win::runUntil([&] { return edit->isVisible(); }));
    const QPoint at = edit->actionGeometry(action(edit, 2)).center();
    win::sendMouse(edit, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    win::sendMouse(edit, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    win::settle();
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_EDIT_PASTE});
    EXPECT_FALSE(edit->isVisible());

    // Moving over items tells the owner which one is highlighted; closing tells it the menu closed.
    frame.log.clear();
    edit->popup(QPoint(60, 60));
    ASSERT_TRUE(win::runUntil([&] { return edit->isVisible(); }));
    action(edit, 1)->hover();
    action(edit, 4)->hover(); // the popup item 比例: its position
    edit->hide();
    const auto selects = frame.only({WM_MENUSELECT});
    ASSERT_EQ(selects.size(), 3u);
    EXPECT_EQ(selects[0].wParam, MAKEWPARAM(int(ID_EDIT_COPY), int(MF_CHECKED | MF_HILITE)));
    EXPECT_EQ(selects[0].lParam, LPARAM(menu.GetSubMenu(1)->m_hMenu.id()));
    EXPECT_EQ(selects[1].wParam, MAKEWPARAM(4, int(MF_POPUP | MF_HILITE)));
    EXPECT_EQ(selects[2].wParam, MAKEWPARAM(0, 0xFFFF));
    EXPECT_EQ(selects[2].lParam, 0);

    // A command whose update handler disables it is dropped even when chosen some other way.
    frame.commands.clear();
    frame.canSave = FALSE;
    action(file, 1)->setEnabled(true);
    action(file, 1)->trigger();
    win::settle();
    EXPECT_TRUE(frame.commands.empty());
}

TEST_F(CMenuFixture, FrameShowsTheMenuAsItsMenuBar)
{
    ASSERT_TRUE(SetMenu(&frame, &menu));
    EXPECT_EQ(GetMenu(frame.m_hWnd), menu.m_hMenu);
    EXPECT_EQ(GetMenu(&frame), &menu);
    auto* mw = frame.GetQtWidget();
    QMenuBar* bar = qobject_cast<QMenuBar*>(mw->menuWidget());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions().at(1)->text(), QStringLiteral("編輯(&E)"));

    // Items added to and removed from the menu show in the bar.
    CMenu help;
    help.CreatePopupMenu();
    help.AppendMenu(MF_STRING, ID_APP_ABOUT, u"關於(&A)...");
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, UINT_PTR(help.Detach()), u"說明(&H)"));
    ASSERT_TRUE(menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_FILE_NEW, u"新(&W)"));
    ASSERT_EQ(bar->actions().size(), 4);
    EXPECT_EQ(bar->actions().at(1)->text(), QStringLiteral("新(&W)"));
    EXPECT_EQ(bar->actions().at(3)->text(), QStringLiteral("說明(&H)"));
    ASSERT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions().at(1)->text(), QStringLiteral("編輯(&E)"));

    win::settle();
    const QString png = win::grabPng(&frame, QStringLiteral("menu"), QStringLiteral("frame-menubar"));
    EXPECT_TRUE(QFile::exists(png));

    // A plain window cannot show a menu bar.
    LogWnd plain;
    ASSERT_TRUE(plain.CreateTop(CRect(0, 0, 50, 50)));
    EXPECT_FALSE(SetMenu(&plain, &menu));
    plain.DestroyWindow();

    // Taking the menu off leaves it alive.
    ASSERT_TRUE(SetMenu(&frame, nullptr));
    EXPECT_EQ(GetMenu(frame.m_hWnd), HMENU());
    EXPECT_TRUE(IsMenu(menu.m_hMenu));
}

TEST_F(CMenuFixture, WindowsMenuIsDestroyedWithTheWindow)
{
    const HMENU h = menu.Detach();
    ASSERT_TRUE(SetMenu(frame.m_hWnd, h));
    const HMENU hEdit = CMenu::FromHandle(h)->GetSubMenu(1)->m_hMenu;
    frame.DestroyWindow();
    win::settle();
    EXPECT_FALSE(IsMenu(h));
    EXPECT_FALSE(IsMenu(hEdit));
}

TEST_F(CMenuFixture, TrackPopupMenuThroughTheHook)
{
    CMenu* edit = menu.GetSubMenu(1);
    std::vector<UINT> seenStates;
    UINT pick = ID_EDIT_COPY;
    POINT seenAt{0, 0};
    CMenu::SetTrackHook([&](CMenu* pPopup, POINT pt) -> UINT {
        // The updates ran before the menu would show.
        seenStates.push_back(pPopup->GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND));
        seenStates.push_back(pPopup->GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND));
        seenAt = pt;
        pPopup->GetQtMenu()->actions().at(1)->hover();
        return pick;
    });

    // With TPM_RETURNCMD the choice comes back and nothing is sent.
    EXPECT_EQ(edit->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, 120, 90, &frame),
              BOOL(ID_EDIT_COPY));
    EXPECT_EQ(seenStates, (std::vector<UINT>{MF_GRAYED | MF_DISABLED, MF_CHECKED}));
    EXPECT_EQ(seenAt.x, 120);
    EXPECT_EQ(seenAt.y, 90);
    win::settle();
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_TRUE(commandMessages().empty());
    EXPECT_EQ(frame.count(WM_MENUSELECT), 0); // TPM_NONOTIFY

    // Without it the choice is posted to the window.
    EXPECT_TRUE(edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, &frame));
    win::settle();
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_EDIT_COPY});
    EXPECT_EQ(frame.count(WM_MENUSELECT), 1);

    // Dismissed: nothing chosen.
    pick = 0;
    EXPECT_EQ(edit->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &frame), 0);
    EXPECT_TRUE(edit->TrackPopupMenu(0, 10, 10, &frame));
    win::settle();
    EXPECT_EQ(frame.commands.size(), 1u);

    // Without an owner window there is no tracking.
    EXPECT_FALSE(edit->TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr));

    // After tracking the popup belongs to its menu again: its items go nowhere by themselves.
    frame.commands.clear();
    action(edit->GetQtMenu(), 1)->trigger();
    win::settle();
    EXPECT_TRUE(frame.commands.empty());
}

TEST_F(CMenuFixture, OpenMenuPicture)
{
    ASSERT_TRUE(SetMenu(&frame, &menu));
    frame.zoom = ID_ZOOM_25;
    QMenu* edit = editMenu();
    edit->popup(QPoint(50, 50));
    ASSERT_TRUE(win::runUntil([&] { return edit->isVisible(); }));
    QMenu* zoom = action(edit, 4)->menu();
    emit zoom->aboutToShow();
    win::settle();
    const QString dir = velmet::test::outputDir(QStringLiteral("menu"));
    ASSERT_TRUE(edit->grab().save(dir + QStringLiteral("/edit-popup.png")));
    zoom->adjustSize();
    ASSERT_TRUE(zoom->grab().save(dir + QStringLiteral("/zoom-popup.png")));
    edit->hide();
    // Greyed, checked and plain items as the picture shows them.
    EXPECT_FALSE(action(edit, 0)->isEnabled());
    EXPECT_TRUE(action(edit, 1)->isChecked());
}

// A greyed item draws no check mark or bullet, though it keeps its checked state; an enabled
// checked item draws its mark; every item draws its text. Probed on the popup as drawn.
TEST(CMenu, AGreyedItemShowsNoCheckMark)
{
    struct Row {
        UINT flags;
        bool markDrawn;
    };
    const Row rows[] = {
        {MF_STRING | MF_CHECKED, true},
        {MF_STRING | MF_CHECKED | MF_GRAYED, false},
        {MF_STRING, false},
        {MF_STRING | MF_GRAYED, false},
        {MF_STRING | MF_CHECKED | MFT_RADIOCHECK, true},
        {MF_STRING | MF_CHECKED | MFT_RADIOCHECK | MF_GRAYED, false},
    };
    CMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    UINT id = 100;
    for (const Row& r : rows)
        m.AppendMenu(r.flags, id++, u"GIF影格面板(&G)");
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(m.GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED, rows[i].flags & MF_CHECKED) << i;

    QMenu* q = m.GetQtMenu();
    ASSERT_NE(q, nullptr);
    q->popup(QPoint(0, 0));
    win::settle();
    const QImage shot = q->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(velmet::test::outputDir(QStringLiteral("menu")) + QStringLiteral("/greyed-checks.png"));
    q->hide();
    win::settle();

    // Pixels that differ from the item's background, left of the text and in the text.
    const auto marks = [&shot](const QRect& item, int from, int to) {
        const QRgb background = shot.pixel(item.right() - 2, item.center().y());
        int n = 0;
        for (int y = item.top() + 1; y < item.bottom(); ++y)
            for (int x = item.left() + from; x < item.left() + to && x < shot.width(); ++x)
                n += qGray(shot.pixel(x, y)) < qGray(background) - 40 ? 1 : 0;
        return n;
    };
    const QList<QAction*> actions = q->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(rows)));
    const int cxTextLeft = q->fontMetrics().horizontalAdvance(QStringLiteral("GIF")) / 3;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const QRect item = q->actionGeometry(actions[qsizetype(i)]);
        // The check column lies inside the item's first 24 pixels (past the popup's frame);
        // the text starts after it.
        EXPECT_EQ(marks(item, 3, 24) > 0, rows[i].markDrawn) << marks(item, 3, 24);
        EXPECT_GT(marks(item, 24 + cxTextLeft, item.width() - 4), 0) << "text drawn";
    }
}
