// The editing view's context menu (its two sub-menus, which items the view enables with and
// without a selection, a right click showing it), copy, paste and copy page through the
// clipboard, and the default size of a new object.
#include "ViewTestSupport.h"

#include "settings/RegisteredIds.h"
#include "settings/UndoLabels.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/COleDataSource.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/file/CMemFile.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"

#include "support/WinTestKit.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Command ids the tests send to the view or look up in the loaded menus, so a menu that carries
// another id for one of these items fails here.
constexpr UINT kCopyPage = 32878, kUnlockAll = 32858, kLock = 32856, kStamp = 62491, kToFront = 32838;
constexpr UINT kRectangle = 32850, kWallCentre = 32899, kWallTile = 32900, kWallStretch = 32901,
               kWallRestore = 32943, kAlignStickers = 32891;

// The sub-menu of pMenu whose item text is text, or null.
CMenu* SubMenuNamed(CMenu* pMenu, const CString& text)
{
    // A sub-menu is found by the text of its parent item, so the search goes by position. The text
    // must match in full, including the ampersand of the mnemonic. Only the direct items of pMenu
    // are searched, not deeper levels.
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString s;
        pMenu->GetMenuString(UINT(i), s, MF_BYPOSITION);
        if (s == text)
            return pMenu->GetSubMenu(i);
    }
    return nullptr;
}

// Either flag alone makes the item count as disabled. Whether the item exists at all is not asked
// here; tests that need to know compare the state with kMenuNoItem.
bool Enabled(CMenu* pMenu, UINT nId) { return (pMenu->GetMenuState(nId, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; }

// Returns the stored text unchanged, with the mnemonic ampersand and the shortcut after the tab,
// so the expected strings must spell out both.
CString Text(CMenu* pMenu, UINT nId)
{
    CString s;
    pMenu->GetMenuString(nId, s, MF_BYCOMMAND);
    return s;
}

// Every test gets its own document with one blank page, shown by a view in a real frame window.
// The clipboard and the current tool outlive a single test, so SetUp puts both into a known state.
class ContextMenuFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        RegisterObjectMenu(); // other suites register their own menu 138
        // The clipboard is shared by the whole process. Objects left there by an earlier test
        // would enable Paste, which the empty clipboard case expects to be grey.
        QGuiApplication::clipboard()->clear();
        CDtpTool::s_nCurrentTool = kToolSelect;
        // doc is a member of the fixture and not a heap object, so the framework must not delete
        // it when its last view closes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        // A test that stops in the middle of a mouse action can leave the capture set; it is
        // released while the window still exists.
        if (CWnd::GetCapture())
            ReleaseCapture();
        // The frame is created with new but not deleted here, because a CFrameWnd deletes itself
        // once its window is destroyed.
        if (pFrame)
            pFrame->DestroyWindow();
        QGuiApplication::clipboard()->clear();
    }
    // Puts the box straight on the page instead of going through a view command. The centre is set
    // by hand to match the rectangle: (300, 120, 380, 260) gives (340, 190), which the paste test
    // later expects to find moved along with the box.
    CGraphObj* AddBox(const CRect& rect)
    {
        auto* pObj = new CDrawRect(rect);
        pObj->m_ptCenter = rect.CenterPoint();
        page->AddObject(pObj);
        return pObj;
    }
    // Converts through the view's own mapping, so a click given in document units lands on the
    // right pixel. DocToClient changes the point in place.
    QPoint At(int x, int y)
    {
        CPoint p(x, y);
        view->DocToClient(p);
        return QPoint(p.x, p.y);
    }
    // A snapshot of the whole page in its stored form. Comparing two of them shows whether undo or
    // a refused paste left any serialized difference, without checking field by field.
    QByteArray Bytes()
    {
        QByteArray bytes;
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        page->Serialize(ar);
        // The archive buffers its output, so it has to be closed before bytes holds everything.
        ar.Close();
        return bytes;
    }
    // Tests compare this count with an earlier reading, not with a fixed number, so records made
    // during the preparation do not matter.
    int Records() { return doc.GetCommandProcessor()->GetCount(); }
    // Takes the same route as a menu choice: the id sits in the low word and the notification code
    // is zero. SendMessage returns only after the handler has run, so the result can be checked on
    // the next line.
    void Command(UINT nId) { view->SendMessage(WM_COMMAND, nId); }
    // The objects the clipboard holds, read back as a paste reads them (the caller deletes them).
    std::vector<CDtpObj*> ClipboardObjects()
    {
        COleDataObject data;
        EXPECT_TRUE(data.AttachClipboard());
        // ReadSelectionFromData puts what it reads into the view's selection, so the present
        // selection is set aside here and put back at the end. Only the pointers are copied, not
        // the objects.
        CObList kept;
        kept.AddTail(&view->m_selection);
        // Without this the objects already selected on the page would be returned together with
        // the read ones, and the caller would then delete them.
        view->m_selection.RemoveAll();
        EXPECT_TRUE(view->ReadSelectionFromData(&data));
        std::vector<CDtpObj*> objects;
        for (POSITION pos = view->m_selection.GetHeadPosition(); pos;)
            objects.push_back(static_cast<CDtpObj*>(view->m_selection.GetNext(pos)));
        // The read objects now belong to the caller; leaving them selected would give the view
        // pointers to objects that are about to be deleted.
        view->m_selection.RemoveAll();
        view->m_selection.AddTail(&kept);
        return objects;
    }
    // Meant for objects that are on no page, such as those from ClipboardObjects. The vector is
    // emptied as well, so no deleted pointer stays in it.
    static void Delete(std::vector<CDtpObj*>& objects)
    {
        for (CDtpObj* p : objects) {
            p->FreeMembers();
            delete p;
        }
        objects.clear();
    }

    // Declared as a value, so it lives until after TearDown has destroyed the frame and the view
    // that use it. The pointers below do not own what they point to.
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

TEST_F(ContextMenuFixture, MenuHoldsTheObjectAndTheNoneSubMenus)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_OBJECT_MENU));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    CString s;
    menu.GetMenuString(kObjectMenuSelection, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString(u"Object"));
    menu.GetMenuString(kObjectMenuNoSelection, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString(u"None"));

    // From here on items are looked up by id within one sub-menu, which ties each caption to the
    // command it sends.
    CMenu* pNone = menu.GetSubMenu(kObjectMenuNoSelection);
    ASSERT_NE(pNone, nullptr);
    EXPECT_EQ(Text(pNone, kCopyPage), CString(u"複製頁面(&C)"));
    EXPECT_EQ(Text(pNone, kUnlockAll), CString(u"解除所有上鎖物件(&U)"));
    EXPECT_EQ(Text(pNone, ID_EDIT_PASTE), CString(u"貼上(&P)\tCtrl+V"));
    EXPECT_EQ(Text(pNone, ID_EDIT_SELECT_ALL), CString(u"選擇全部(&A)\tCtrl+A"));
    CMenu* pInsert = SubMenuNamed(pNone, CString(u"加入(&I)"));
    ASSERT_NE(pInsert, nullptr);
    EXPECT_EQ(Text(pInsert, kRectangle), CString(u"矩形(&R)"));
    EXPECT_EQ(Text(pInsert, 32771), CString(u"文字(&T)..."));
    EXPECT_EQ(Text(pInsert, 32772), CString(u"插畫(&I)..."));
    EXPECT_EQ(Text(pInsert, 57856), CString(u"OLE物件(&O)..."));
    CMenu* pWallpaper = SubMenuNamed(pNone, CString(u"設定為桌面圖案(&B)"));
    ASSERT_NE(pWallpaper, nullptr);
    EXPECT_EQ(Text(pWallpaper, kWallCentre), CString(u"置中(&C)"));
    EXPECT_EQ(Text(pWallpaper, kWallTile), CString(u"並排顯示(&V)"));
    EXPECT_EQ(Text(pWallpaper, kWallStretch), CString(u"延展(&S)"));
    EXPECT_EQ(Text(pWallpaper, kWallRestore), CString(u"還原(&R)"));

    CMenu* pObject = menu.GetSubMenu(kObjectMenuSelection);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(Text(pObject, ID_EDIT_COPY), CString(u"複製(&C)\tCtrl+C"));
    EXPECT_EQ(Text(pObject, 32795), CString(u"開啟物件(&O)...\tEnter"));
    EXPECT_EQ(Text(pObject, kLock), CString(u"物件上鎖(&L)\tCtrl+L"));
    EXPECT_EQ(Text(pObject, 32865), CString(u"上下均分對齊(&H)"));
    CMenu* pPicture = SubMenuNamed(pObject, CString(u"圖像"));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(Text(pPicture, kAlignStickers), CString(u"貼紙格線對齊(&K)..."));
    // The bare-page commands are not offered for a selection, and the reverse.
    EXPECT_EQ(pObject->GetMenuState(kCopyPage, MF_BYCOMMAND), kMenuNoItem);
    EXPECT_EQ(pNone->GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND), kMenuNoItem);
}

// The program registers its menus at start-up through RegisterMainMenu; the context menu is
// among them.
TEST_F(ContextMenuFixture, StartUpRegistersTheContextMenu)
{
    // An empty template replaces the one SetUp registered. The menu can therefore show its two
    // items below only if RegisterMainMenu registers it again.
    MenuTemplate::Register(IDR_OBJECT_MENU, MenuTemplate{});
    RegisterMainMenu();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_OBJECT_MENU));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    ASSERT_NE(menu.GetSubMenu(kObjectMenuNoSelection), nullptr);
    EXPECT_NE(menu.GetSubMenu(kObjectMenuNoSelection)->GetMenuState(kCopyPage, MF_BYCOMMAND), kMenuNoItem);
}

TEST_F(ContextMenuFixture, ViewEnablesWhatItServes)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    struct Case {
        const char* name;
        // Position of the sub-menu in the top level of the context menu, which need not agree with
        // bSelect: several cases update the object menu with nothing selected.
        int nSubMenu;
        bool bSelect;   // the box selected
        bool bEmptyPage;
        UINT nId;
        bool bEnabled;
    };
    // Some commands depend on the page and not on the selection. Unlock all is enabled although
    // the box is not locked, and goes grey only once the page is empty.
    const Case cases[] = {
        {"copy page", kObjectMenuNoSelection, false, false, kCopyPage, true},
        {"copy page, empty page", kObjectMenuNoSelection, false, true, kCopyPage, true},
        {"unlock all", kObjectMenuNoSelection, false, false, kUnlockAll, true},
        {"unlock all, empty page", kObjectMenuNoSelection, false, true, kUnlockAll, false},
        {"select all", kObjectMenuNoSelection, false, false, ID_EDIT_SELECT_ALL, true},
        {"select all, empty page", kObjectMenuNoSelection, false, true, ID_EDIT_SELECT_ALL, false},
        {"paste, empty clipboard", kObjectMenuNoSelection, false, false, ID_EDIT_PASTE, false},
        {"insert rectangle", kObjectMenuNoSelection, false, false, kRectangle, true},
        // The tests' session names no desktop with a picture setting: the desktop picture is grey.
        {"wallpaper centred", kObjectMenuNoSelection, false, false, kWallCentre, false},
        {"wallpaper tiled", kObjectMenuNoSelection, false, false, kWallTile, false},
        {"wallpaper stretched", kObjectMenuNoSelection, false, false, kWallStretch, false},
        {"wallpaper restored", kObjectMenuNoSelection, false, false, kWallRestore, false},
        {"align stickers", kObjectMenuSelection, true, false, kAlignStickers, false},
        {"cut", kObjectMenuSelection, true, false, ID_EDIT_CUT, true},
        {"cut, nothing selected", kObjectMenuSelection, false, false, ID_EDIT_CUT, false},
        {"copy", kObjectMenuSelection, true, false, ID_EDIT_COPY, true},
        {"copy, nothing selected", kObjectMenuSelection, false, false, ID_EDIT_COPY, false},
        {"stamp", kObjectMenuSelection, true, false, kStamp, true},
        {"unlock all, selection", kObjectMenuSelection, true, false, kUnlockAll, true},
        {"delete", kObjectMenuSelection, true, false, ID_EDIT_CLEAR, true},
        {"delete, nothing selected", kObjectMenuSelection, false, false, ID_EDIT_CLEAR, false},
        {"to front", kObjectMenuSelection, true, false, kToFront, true},
        {"lock", kObjectMenuSelection, true, false, kLock, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box leaves the page for this case only and is added again below, so later cases find
        // the page as before. The empty page cases never select it.
        if (c.bEmptyPage)
            page->RemoveObject(box);
        view->Select(c.bSelect ? box : nullptr, FALSE);
        // Loaded afresh for each case, so the grey states set for one case cannot carry over into
        // the next.
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_OBJECT_MENU));
        CMenu* pPopup = menu.GetSubMenu(c.nSubMenu);
        view->UpdatePopupMenuItems(pPopup);
        EXPECT_EQ(Enabled(pPopup, c.nId), c.bEnabled);
        if (c.bEmptyPage)
            page->AddObject(box);
    }
    view->Select(nullptr, FALSE);
}

TEST_F(ContextMenuFixture, RightClickShowsTheMenuWithItsItemsUpdated)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    struct Shown {
        bool bNone;
        bool bWallpaperEnabled;
        bool bCopyEnabled;
    };
    std::vector<Shown> shown;
    // Stands in for the modal menu loop and answers 0, meaning nothing was chosen, so no command
    // follows. The states are read inside the hook, while the menu is up, and only the results are
    // kept.
    const CMenu::TrackHook previous = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) {
        // Copy page exists only in the sub-menu for no selection, so its presence tells which of
        // the two was shown.
        const bool bNone = pPopup->GetMenuState(kCopyPage, MF_BYCOMMAND) != kMenuNoItem;
        shown.push_back({bNone, bNone && Enabled(pPopup, kWallCentre), !bNone && Enabled(pPopup, ID_EDIT_COPY)});
        return 0u;
    });
    // The box covers 100 to 200 in both directions: the first click misses it and the second lands
    // in its middle.
    win::click(view, At(500, 500), Qt::RightButton);
    win::click(view, At(150, 150), Qt::RightButton);
    // The hook refers to the local vector, so it is taken out before the assertion below, which
    // could leave the function early.
    CMenu::SetTrackHook(previous);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].bNone);
    EXPECT_FALSE(shown[0].bWallpaperEnabled);
    EXPECT_FALSE(shown[1].bNone);
    EXPECT_TRUE(shown[1].bCopyEnabled);
    // Nothing was selected beforehand, so it was the right click itself that selected the box.
    EXPECT_TRUE(view->IsSelected(box));
}

TEST_F(ContextMenuFixture, CopyPageUnlocksCopiesAndClearsTheSelection)
{
    CGraphObj* locked = AddBox(CRect(100, 100, 200, 200));
    locked->Lock();
    CGraphObj* free = AddBox(CRect(300, 120, 380, 260));
    // A colour set on one box only, so the copy can be shown to carry its own properties and not
    // just its position.
    free->m_fill.crBack = RGB(12, 34, 56);

    Command(kCopyPage);
    EXPECT_FALSE(locked->IsLocked());
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_TRUE(view->m_bPageCopied);

    // The copies come back in page order, so index 0 is the formerly locked box and index 1 the
    // coloured one.
    std::vector<CDtpObj*> copies = ClipboardObjects();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->m_position, locked->m_position);
    EXPECT_EQ(copies[1]->m_position, free->m_position);
    EXPECT_EQ(copies[1]->m_fill.crBack, RGB(12, 34, 56));
    EXPECT_NE(dynamic_cast<CDrawRect*>(copies[1]), nullptr);
    EXPECT_EQ(copies[0]->m_pDocument, &doc);
    EXPECT_EQ(page->m_objects.GetCount(), 2) << "reading the clipboard puts nothing on the page";
    Delete(copies);
}

TEST_F(ContextMenuFixture, PasteAfterCopyPageLandsHundredUnitsOffAsOneUndoStep)
{
    AddBox(CRect(100, 100, 200, 200));
    AddBox(CRect(300, 120, 380, 260));
    Command(kCopyPage);
    // Snapshot and record count are taken after the copy, so whatever Copy page itself changes is
    // not put down to the paste.
    const QByteArray before = Bytes();
    const int nRecords = Records();

    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 4);
    // FindIndex counts from zero: 0 and 1 are the original boxes, 2 is the first pasted one and
    // the tail is the second.
    auto* first = static_cast<CDtpObj*>(page->m_objects.GetAt(page->m_objects.FindIndex(2)));
    auto* second = static_cast<CDtpObj*>(page->m_objects.GetTail());
    EXPECT_EQ(first->m_position, CRect(200, 200, 300, 300));
    EXPECT_EQ(second->m_position, CRect(400, 220, 480, 360));
    // The centre is stored apart from the rectangle and has to move with it: (340, 190) plus 100
    // each way gives (440, 290).
    EXPECT_EQ(static_cast<CGraphObj*>(second)->m_ptCenter, CPoint(440, 290));
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_TRUE(view->IsSelected(first));
    // Two objects were pasted but only one record was added, so the single undo below removes
    // both.
    EXPECT_EQ(Records(), nRecords + 1);
    EXPECT_FALSE(view->m_bPageCopied) << "the paste copies the pasted objects again";

    view->OnEditUndo();
    EXPECT_EQ(page->m_objects.GetCount(), 2);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ContextMenuFixture, CopyThenPasteLandsTenUnitsOffAndAgainTenFurther)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    view->Select(box, FALSE);
    Command(ID_EDIT_COPY);
    EXPECT_FALSE(view->m_bPageCopied);
    const QByteArray before = Bytes();
    const int nRecords = Records();

    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 2);
    EXPECT_EQ(static_cast<CDtpObj*>(page->m_objects.GetTail())->m_position, CRect(110, 110, 210, 210));
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 3);
    // The first paste copies its own result again, so the second one starts from 110 and lands at
    // 120 instead of covering the first.
    EXPECT_EQ(static_cast<CDtpObj*>(page->m_objects.GetTail())->m_position, CRect(120, 120, 220, 220));
    EXPECT_EQ(Records(), nRecords + 2);

    // Each paste made its own record, so it takes two undo steps to get back to the snapshot.
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ContextMenuFixture, PasteOnAnotherPageKeepsThePlace)
{
    CGraphObj* box = AddBox(CRect(100, 100, 200, 200));
    view->Select(box, FALSE);
    Command(ID_EDIT_COPY);
    CDtpPage* other = AddBlankPage(doc, 827, 1169);
    // Page indexes start at zero, so 1 shows the page just added. The offset keeps a copy from
    // hiding its original, and on this page there is no original to hide.
    view->OnPageTabChanged(1);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(other->m_objects.GetCount(), 1);
    EXPECT_EQ(static_cast<CDtpObj*>(other->m_objects.GetHead())->m_position, CRect(100, 100, 200, 200));
}

// Bytes under the object format that do not read as objects: the program says so, the page
// and the history stay as they were.
TEST_F(ContextMenuFixture, UnreadableClipboardObjectsAreRefused)
{
    AddBox(CRect(100, 100, 200, 200));
    const QByteArray before = Bytes();
    const int nRecords = Records();
    // The lengths are given explicitly because the first sample contains zero bytes; built from
    // the pointer alone it would end after its first byte.
    const QByteArray garbage[] = {QByteArray("\x05\x00\xFF\xFF\x01\x00\x03\x00Zzz", 11), QByteArray(1, '\x09'),
                                  QByteArray(64, '\xFF')};
    for (const QByteArray& bytes : garbage) {
        COleDataSource source;
        source.CacheGlobalData(g_cfObjects, bytes);
        source.SetClipboard();
        // Answers the message box so the test does not wait for a user, and records the call. A
        // new hook in each pass lets the count start from zero.
        AfxMessageBoxHook hook(IDOK);
        Command(ID_EDIT_PASTE);
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(hook.Calls()[0].text, CString(u"檔案格式不正確！"));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Records(), nRecords);
        EXPECT_TRUE(view->m_selection.IsEmpty());
    }
}

TEST_F(ContextMenuFixture, NewObjectSizeFollowsSmallPageKinds)
{
    struct Case {
        int nKind;
        CSize page;
        CSize expected;
    };
    // For kinds 10, 12, 26 and 16 each side follows the page: a side of 150 or more is kept, a
    // smaller one shrinks to three quarters, rounded down. So 120 gives 90, and 149 gives 111
    // while 150 stays 150. Kinds 3 and 7 get 150 by 150.
    const Case cases[] = {
        {3, {827, 1169}, {150, 150}},
        {10, {200, 600}, {200, 600}},
        {12, {120, 600}, {90, 600}},
        {26, {100, 60}, {75, 45}},
        {16, {150, 149}, {150, 111}},
        {7, {100, 100}, {150, 150}}, // a sheet of stickers is not one small item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        doc.m_nDocKind = c.nKind;
        page->m_nWidth = c.page.cx;
        page->m_nHeight = c.page.cy;
        CSize size;
        view->GetNewObjectSize(size);
        EXPECT_EQ(size, c.expected);
        // Only the size of the rectangle is checked, not where the view places it.
        const CRect rc = view->GetNewObjectRect();
        EXPECT_EQ(rc.Size(), c.expected);
    }
    view->m_nCurPage = 3; // no page shown: the default size
    // Kind 10 follows the page size in the table above, and the page is still 100 by 100 from the
    // last case. Getting 150 by 150 therefore shows that the page was not consulted.
    doc.m_nDocKind = 10;
    CSize size;
    view->GetNewObjectSize(size);
    EXPECT_EQ(size, CSize(150, 150));
}

} // namespace
