// The menus, the keyboard table, the main toolbar and the two tool boxes against the commands
// the program answers. The command targets are those the main window routes a command through:
// the character-parts bar, the editing view, the document, the main window and the application
// (each with the maps it inherits). Every menu item must reach a handler or an update rule that
// greys it; every handled command must be reachable from a menu item, a key, a toolbar or tool
// box button, unless it is listed below with the reason it has none; every button must send a
// handled command; and every item of the menu bar has a status prompt. Items and buttons of
// parts not built yet are listed apart.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "document/DocumentCommandTargets.h"
#include "framework/menu/AcceleratorTable.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/strings/CString.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMapCommands.h"
#include "mainframe/CDtpToolBox.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/CMainToolbar.h"
#include "pictures/CQPeoplePropertyBar.h"
#include "resources/MainAccelerators.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "resources/StringResources.h"
#include "view/CDtpView.h"
#include "view/ViewCommandTargets.h"
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Handled commands that deliberately have no menu item, key or button of their own.
const std::map<UINT, const char*> kWithoutItem = {
    // Sent by other windows or by the program itself, never chosen by the user.
    {1016, "the start screen's samples button"},
    {1027, "the calendar's second id for changing the year and month, sent by its page"},
    {1267, "the start screen's new-document button"},
    {1268, "the document's second save id, sent when a save is asked for from elsewhere"},
    {1372, "the character-parts bar's own male button"},
    {1373, "the character-parts bar's own female button"},
    {32770, "the selection tool, which the view takes back itself when a drawing tool ends"},
    {32805, "a new document with the kind reset, sent by the start screen"},
    {32951, "the calendar's refresh after a template, sent by the main window"},
    // Selecting calendar parts by kind: the calendar's own commands, without items.
    {32798, "select the week texts of a calendar"},
    {32799, "select the number texts of a calendar"},
    {32800, "select the date texts of a calendar"},
    {32801, "select the day pictures of a calendar"},
    // The framework's aliases of commands that have items, and its shell printing.
    {ID_FILE_PRINT_DIRECT, "printing without the print dialog, asked for by the desktop"},
    {ID_HELP_FILE, "the help file, as the help topics item opens it"},
    {ID_HELP_INDEX, "the help file's index, as the help topics item opens it"},
    {ID_DEFAULT_HELP, "the help file, as F1 opens it"},
    // The status bar's own buttons.
    {1014, "the status bar's previous-page button"},
    {1015, "the status bar's next-page button"},
    // The picture toolbar that carries it is not built yet.
    {1026, "the picture toolbar's picture-file button, the Insert menu's picture files"},
    // The mail: the page mail's second id, sent by other windows' mail buttons.
    {1012, "send the page as a picture, the second id of the File menu's send item"},
    // In the document's command map, but no item, key, button or window of the program sends it:
    // the timetable dialog is opened from the timetable object itself.
    {32827, "the document's timetable settings, which nothing sends"},
    // Print options sent by the program itself.
    {33936, "both sides of the business cards, sent after a 3-D business card template"},
};

// Items and buttons whose commands come with parts of the program not built yet (or that
// another part removes before the user sees them): they may stay without a handler, greyed by
// the framework, until their commands arrive; then the other checks hold for them too.
const std::map<UINT, const char*> kAwaitingCommand = {
    {32959, "File: web printing (removed when the main window is made)"},
    {33938, "File: my web-print list (removed when the main window is made)"},
    {32960, "File: parse a web-print document (removed when the main window is made)"},
};

// The framework's commands that the menus name through a placeholder: the recent-file list
// shows its files in place of the first entry. The framework also shows and hides any control
// bar by its id; the menu uses the toolbar's and the status bar's.
bool IsFrameworkListCommand(UINT nID)
{
    return (nID > ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_FILE1 + 15) ||
           (nID >= AFX_IDW_CONTROLBAR_FIRST && nID <= AFX_IDW_CONTROLBAR_LAST);
}

struct MenuItem {
    UINT nID;
    std::string path;
};

// Every command item of the menu and its sub-menus, with its place ("編輯(&E) > 刪除(&D)").
void CollectItems(CMenu* pMenu, const std::string& path, std::vector<MenuItem>& items)
{
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        pMenu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        const std::string here = path.empty() ? text.toStdString() : path + " > " + text.toStdString();
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            CollectItems(pSub, here, items);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID != 0 && nID != UINT(-1))
            items.push_back({nID, here});
    }
}

std::vector<MenuItem> LoadItems(UINT nMenuID)
{
    CMenu menu;
    std::vector<MenuItem> items;
    if (menu.LoadMenu(nMenuID))
        CollectItems(&menu, std::string(), items);
    return items;
}

class MenuCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StringResources::Install();
        RegisterMainMenu();
        RegisterMainAccelerators();
    }

    void SetUp() override
    {
        const CQPeoplePropertyBar partsBar;
        CDtpView view;
        CDtpDocument doc;
        const CMainFrame frame;
        const CDtpApp app;
        std::vector<const CCmdTarget*> targets{&partsBar, &view, &doc, &frame, &app};
        // The command targets the rooms above register with the document and the view take
        // the commands whose work lives there.
        std::vector<std::unique_ptr<CCmdTarget>> registered = DocumentCommandTargets::MakeFor(doc);
        for (std::unique_ptr<CCmdTarget>& target : ViewCommandTargets::MakeFor(view))
            registered.push_back(std::move(target));
        for (const std::unique_ptr<CCmdTarget>& target : registered)
            targets.push_back(target.get());
        for (const CCmdTarget* target : targets) {
            const std::set<UINT> commands = CommandIdsOf(*target);
            m_commands.insert(commands.begin(), commands.end());
            const std::set<UINT> updates = UpdateIdsOf(*target);
            m_updates.insert(updates.begin(), updates.end());
        }
    }

    std::set<UINT> m_commands;   // ids with a command handler
    std::set<UINT> m_updates;    // ids with an update rule
};

TEST_F(MenuCommands, EveryItemReachesAHandlerOrIsGreyedByARule)
{
    for (UINT nMenu : {IDR_MAINMENU, IDR_OBJECT_MENU, IDR_ZOOM_MENU}) {
        const std::vector<MenuItem> items = LoadItems(nMenu);
        ASSERT_FALSE(items.empty()) << "menu " << nMenu;
        for (const MenuItem& item : items) {
            if (item.nID == ID_FILE_MRU_FILE1 || kAwaitingCommand.count(item.nID))
                continue;
            EXPECT_TRUE(m_commands.count(item.nID) || m_updates.count(item.nID))
                << "menu " << nMenu << ": " << item.path << " (" << item.nID << ") reaches nothing";
        }
    }
}

TEST_F(MenuCommands, EveryHandledCommandCanBeReached)
{
    std::set<UINT> reachable;
    for (UINT nMenu : {IDR_MAINMENU, IDR_OBJECT_MENU, IDR_ZOOM_MENU})
        for (const MenuItem& item : LoadItems(nMenu))
            reachable.insert(item.nID);
    for (const ACCEL& accel : MainAccelerators().Entries())
        reachable.insert(accel.cmd);
    for (const CMainToolbar::ButtonDef& button : CMainToolbar::kButtons)
        reachable.insert(button.nID);
    reachable.insert(std::begin(CDtpToolBox::kToolButtons), std::end(CDtpToolBox::kToolButtons));
    reachable.insert(std::begin(CDtpToolBox::kShapeButtons), std::end(CDtpToolBox::kShapeButtons));

    for (UINT nID : m_commands) {
        if (reachable.count(nID) || kWithoutItem.count(nID) || IsFrameworkListCommand(nID))
            continue;
        CString prompt;
        prompt.LoadString(nID);
        ADD_FAILURE() << "command " << nID << " (" << prompt.toStdString()
                      << ") has no menu item, key or button and is not listed as having none";
    }
    // The list names only commands that exist and stay out of sight.
    for (const auto& [nID, why] : kWithoutItem) {
        EXPECT_TRUE(m_commands.count(nID)) << nID << " is listed but not handled: " << why;
        EXPECT_FALSE(reachable.count(nID)) << nID << " is listed as having no item but has one: " << why;
    }
}

TEST_F(MenuCommands, EveryButtonSendsAHandledCommand)
{
    for (const CMainToolbar::ButtonDef& button : CMainToolbar::kButtons)
        EXPECT_TRUE(m_commands.count(button.nID) || kAwaitingCommand.count(button.nID))
            << "toolbar button " << button.nID << " sends nothing handled";
    for (UINT nID : CDtpToolBox::kToolButtons)
        EXPECT_TRUE(m_commands.count(nID)) << "tool box button " << nID << " sends nothing handled";
    for (UINT nID : CDtpToolBox::kShapeButtons)
        EXPECT_TRUE(m_commands.count(nID)) << "shape box button " << nID << " sends nothing handled";
}

TEST_F(MenuCommands, EveryItemOfTheMenuBarHasAStatusPrompt)
{
    for (const MenuItem& item : LoadItems(IDR_MAINMENU)) {
        // The recent files have no prompt; the insert pop-up's prompts come with the insert
        // commands themselves.
        if (item.nID == ID_FILE_MRU_FILE1 || kAwaitingCommand.count(item.nID) || item.path.rfind("加入(&I)", 0) == 0)
            continue;
        CString prompt;
        EXPECT_TRUE(prompt.LoadString(item.nID) && !prompt.IsEmpty())
            << item.path << " (" << item.nID << ") has no status prompt";
    }
}

// The places chosen for the object, picture and page commands.
TEST_F(MenuCommands, ObjectPictureAndPageCommandsStandInTheirMenus)
{
    std::map<UINT, std::string> where;
    for (const MenuItem& item : LoadItems(IDR_MAINMENU))
        where.emplace(item.nID, item.path);
    const std::pair<UINT, const char*> expected[] = {
        {32795, "物件(&O) > 開啟(&O)...\tEnter"},
        {32788, "物件(&O) > 網底/邊線(&P)...\tAlt+Enter"},
        {32945, "物件(&O) > 超連結(&W)..."},
        {32796, "物件(&O) > 圖像 > 動畫設定(&A)...\t"},
        {32893, "物件(&O) > 圖像 > 圖像效果(&N)..."},
        {2040, "物件(&O) > 圖像 > 顏色轉換(&C)..."},
        {2041, "物件(&O) > 圖像 > 顏色刷淡(&F)..."},
        {2042, "物件(&O) > 圖像 > 明暗/對比調整(&B)..."},
        {2043, "物件(&O) > 圖像 > 色調/飽和度調整(&U)..."},
        {33979, "物件(&O) > 圖像 > 濾鏡(&S)...\t"},
        {33980, "物件(&O) > 圖像 > 去背(&T)...\t"},
        {33912, "物件(&O) > 圖像 > 圖片裁切/遮罩(&M)..."},
        {1008, "物件(&O) > 圖像 > 恢復原圖比例(&I)"},
        {32785, "編輯(&E) > 選擇(&S) > 插畫(&I)"},
        {32789, "編輯(&E) > 選擇(&S) > 影像檔(&I)"},
        {32952, "編輯(&E) > 複製貼紙(&V) > 一列(&C)"},
        {32953, "編輯(&E) > 複製貼紙(&V) > 全部(&A)"},
        {32897, "頁面(&P) > 新增頁面於尾端(&N)"},
        {32826, "頁面(&P) > 設定紙張樣式(&L)..."},
    };
    for (const auto& [nID, path] : expected)
        EXPECT_EQ(where[nID], std::string(path)) << nID;
}

// The e-diary menu: a new entry, its properties, the entry list and the password.
TEST_F(MenuCommands, DiaryCommandsStandInTheDiaryMenu)
{
    std::map<UINT, std::string> where;
    for (const MenuItem& item : LoadItems(IDR_MAINMENU))
        where.emplace(item.nID, item.path);
    const std::pair<UINT, const char*> expected[] = {
        {32928, "電子日誌(&D) > 新日誌(&N)..."},
        {32929, "電子日誌(&D) > 日誌屬性(&P)..."},
        {32903, "電子日誌(&D) > 日誌清單(&L)..."},
        {32905, "電子日誌(&D) > 日誌密碼(&W)..."},
    };
    for (const auto& [nID, path] : expected)
        EXPECT_EQ(where[nID], std::string(path)) << nID;
}

} // namespace
