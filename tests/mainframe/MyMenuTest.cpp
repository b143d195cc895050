// The owner-drawn menu bar: converting a menu, measuring and drawing its entries, the bar as
// the main window shows it, and an open popup.
#include "MainToolbarTestSupport.h"

#include "controls/DibHelpers.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CGdiObject.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuHandleTable.h"
#include "framework/wnd/WinMessages.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

namespace win = velmet::test::win;
using mftest::SkinnedFrameTest;

// Checks the owner-drawn menu bar on two levels. The plain tests build a menu or a record by hand
// and look at the converted entries and their measured sizes. The fixture tests open the main
// window through SkinnedFrameTest and look at the Qt menu bar that shows the frame's menu, found
// by MenuBar through the menu handle table. Expected builds, from Tile and a text, the picture
// that an entry must match pixel for pixel. Tests that look at the bar call Show first, so that
// the window is laid out at 900 by 600 before anything is measured or grabbed.
class MyMenuTest : public SkinnedFrameTest {
protected:
    // Null when the frame's menu has no record or is not shown in a bar, so callers assert on the
    // result before using it.
    QMenuBar* MenuBar()
    {
        MenuRecord* rec = MenuHandleTable::Find(::GetMenu(m_frame)->GetSafeHmenu());
        return rec ? rec->shownIn.data() : nullptr;
    }

    // Converted to RGB32 like the grabbed pictures, because QImage compares unequal when the
    // formats differ in kind.
    static QImage Tile()
    {
        return QImage(velmet::test::sourceDir() + QStringLiteral("/data/skin/toolbar/MENUBAR.bmp"))
            .convertToFormat(QImage::Format_RGB32);
    }

    // What an entry should look like: the strip along its top and its text without
    // ampersands at (3, 3), as the bar's DC draws text.
    static QImage Expected(const QString& text, int width)
    {
        QImage image(width, CMyMenu::kBarRowHeight, QImage::Format_RGB32);
        const QImage tile = Tile();
        {
            // The painter lives in its own block because a QImage takes one active painter at a
            // time; it must be finished before the CDC below opens on the same image.
            QPainter p(&image);
            for (int x = 0; x < width; x += tile.width())
                p.drawImage(x, 0, tile);
        }
        CDC dc(&image);
        dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
        // A device context starts out opaque and would fill a box behind the text, covering the
        // strip.
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(3, 3, CString(text));
        return image;
    }
};

// Three entries cover the cases of the conversion: a submenu with a short text, a plain command,
// and a submenu whose text is longer than a record keeps.
TEST(CMyMenu, ConvertsTheEntriesWithSubmenusOnly)
{
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu file, help;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 100, CString(u"開新檔案(&N)"));
    help.CreatePopupMenu();
    help.AppendMenu(MF_STRING, 200, CString(u"說明(&H)"));
    // Detach gives the popup's handle to the bar, so the local CMenu does not destroy it when it
    // goes out of scope.
    bar.AppendMenu(MF_POPUP, UINT_PTR(std::uintptr_t(file.Detach())), CString(u"檔案(&F)"));
    bar.AppendMenu(MF_STRING, 300, CString(u"直接(&D)"));
    // 1100 characters go in and the record is expected to hold the first 1024.
    bar.AppendMenu(MF_POPUP, UINT_PTR(std::uintptr_t(help.Detach())), CString(QString(1100, u'長')));

    auto menu = std::make_unique<CMyMenu>();
    menu->Attach(bar.Detach());
    menu->ConvertMenu(menu.get());

    struct Row {
        QString text;
        bool ownerDrawn;
        BOOL last;
    };
    // The last flag follows the position in the whole bar: it is set for index 2 and not for the
    // two entries before it.
    const Row rows[] = {
        {QStringLiteral("檔案(&F)"), true, FALSE},
        {QStringLiteral("直接(&D)"), false, FALSE},
        {QString(1024, u'長'), true, TRUE},
    };
    ASSERT_EQ(menu->Records().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A reference, not a copy: the item data checked below must be the address of this very
        // record.
        const auto& rec = *menu->Records()[size_t(i)];
        EXPECT_EQ(QString(rec.text), rows[i].text);
        EXPECT_EQ(rec.bLast, rows[i].last);
        const UINT state = menu->GetMenuState(UINT(i), MF_BYPOSITION);
        EXPECT_EQ((state & MF_OWNERDRAW) != 0, rows[i].ownerDrawn);
        // An owner-drawn entry carries its record as item data, which is how measuring and drawing
        // get the text; the plain command keeps 0.
        EXPECT_EQ(menu->GetMenuItemData(UINT(i), MF_BYPOSITION), rows[i].ownerDrawn ? UINT_PTR(&rec) : UINT_PTR(0));
    }
    // The submenus stay, wrapped, and their own items are not converted.
    ASSERT_EQ(menu->SubMenus().size(), 2u);
    CMenu* pFile = menu->GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->GetSafeHmenu(), menu->SubMenus()[0]->GetSafeHmenu());
    EXPECT_EQ(pFile->GetMenuState(100, MF_BYCOMMAND) & MF_OWNERDRAW, 0u);
    EXPECT_EQ(menu->GetMenuItemID(1), 300u);

    // Deleting the menu lets go of the submenus and destroys the menu it holds.
    const HMENU hBar = menu->GetSafeHmenu();
    // Both handles are read before the reset, since pFile belongs to the menu and dangles
    // afterwards.
    const HMENU hFile = pFile->GetSafeHmenu();
    menu.reset();
    EXPECT_EQ(MenuHandleTable::Find(hBar), nullptr);
    EXPECT_EQ(MenuHandleTable::Find(hFile), nullptr);
}

// The width is 9 times the raw character count, ampersands included: "檔案(&F)" has 6 characters and
// gives 54, and "A&&B" has 4 and gives 36. The height is 23 even for an empty text.
TEST(CMyMenu, MeasuresNinePixelsACharacter)
{
    struct Case {
        const char16_t* text;
        UINT width;
    };
    const Case cases[] = {{u"檔案(&F)", 54}, {u"輔助說明(&H)", 72}, {u"A&&B", 36}, {u"", 0}};
    CMyMenu menu;
    for (const Case& c : cases) {
        CMyMenu::CMyMenuData data;
        data.text = CString(c.text);
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        // The item data is a bare pointer to the local record, so the record has to outlive the
        // MeasureItem call.
        mis.itemData = reinterpret_cast<UINT_PTR>(&data);
        menu.MeasureItem(&mis);
        EXPECT_EQ(mis.itemWidth, c.width) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(mis.itemHeight, 23u);
    }
    // With no record in the item data, the call must leave the width at 0 instead of following a
    // null pointer.
    MEASUREITEMSTRUCT none{};
    menu.MeasureItem(&none);
    EXPECT_EQ(none.itemWidth, 0u);
}

TEST_F(MyMenuTest, TheBarShowsItsEntriesEdgeToEdgeAtTheirMeasuredWidths)
{
    Show();
    QMenuBar* bar = MenuBar();
    ASSERT_NE(bar, nullptr);
    struct Row {
        QString text;
        int x, width;
    };
    // Each x is the sum of the widths before it: six entries of 54 end at 324, and the next two of
    // 72 put the last one at 468.
    const Row rows[] = {{QStringLiteral("檔案(&F)"), 0, 54},
                        {QStringLiteral("編輯(&E)"), 54, 54},
                        {QStringLiteral("顯示(&V)"), 108, 54},
                        {QStringLiteral("加入(&I)"), 162, 54},
                        {QStringLiteral("物件(&O)"), 216, 54},
                        {QStringLiteral("頁面(&P)"), 270, 54},
                        {QStringLiteral("動態橫幅(&G)"), 324, 72},
                        {QStringLiteral("電子日誌(&D)"), 396, 72},
                        {QStringLiteral("輔助說明(&H)"), 468, 72}};
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->text(), rows[i].text);
        EXPECT_EQ(bar->actionGeometry(actions[i]), QRect(rows[i].x, 0, rows[i].width, CMyMenu::kBarRowHeight));
    }
    EXPECT_EQ(bar->height(), CMyMenu::kBarRowHeight);
}

TEST_F(MyMenuTest, TheBarIsPaintedOnItsTiledStrip)
{
    Show();
    QMenuBar* bar = MenuBar();
    ASSERT_NE(bar, nullptr);
    const QString png = velmet::test::outputDir(QStringLiteral("mainframe")) + QStringLiteral("/menu-bar.png");
    // The picture goes through a PNG file, which is lossless, so the pixels compared are those a
    // person sees when opening the file.
    bar->grab().save(png);
    const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.height(), CMyMenu::kBarRowHeight);

    // Each entry: the strip from its own left edge and its text without the ampersand.
    const QList<QAction*> actions = bar->actions();
    // The strip starts anew at each entry's left edge, so an entry can be compared with a picture
    // drawn from x 0.
    for (QAction* a : actions) {
        SCOPED_TRACE(a->text().toStdString());
        const QRect r = bar->actionGeometry(a);
        QString text = a->text();
        text.remove(u'&');
        EXPECT_EQ(shot.copy(r), Expected(text, r.width()));
        // The same picture with the ampersand left in must differ; this shows that the comparison
        // above really depends on the text.
        EXPECT_NE(shot.copy(r), Expected(a->text(), r.width()));
    }
    // After the last entry the strip runs on to the bar's right edge.
    const QImage tile = Tile();
    // QRect::right() is the last column inside the rectangle, so 1 is added: the last entry covers
    // 468 to 539 and the rest starts at 540.
    const int start = bar->actionGeometry(actions.last()).right() + 1;
    for (int x : {start, start + 4, start + 9, shot.width() - 1})
        for (int y : {0, 9, 18})
            EXPECT_EQ(shot.pixel(x, y), tile.pixel((x - start) % tile.width(), y)) << x << "," << y;
}

// Draws one entry by sending WM_DRAWITEM to the frame with different item states and compares each
// result with the stateless picture.
TEST_F(MyMenuTest, EveryStateLooksTheSame)
{
    CMyMenu* pMenu = m_frame->GetMyMenu();
    ASSERT_NE(pMenu, nullptr);
    const auto& record = *pMenu->Records()[1]; // "編輯(&E)", not the last
    auto draw = [&](UINT state) {
        QImage image(54, CMyMenu::kBarRowHeight, QImage::Format_RGB32);
        // The black ground makes any pixel that the drawing leaves out show up in the comparison
        // with Expected.
        image.fill(Qt::black);
        CDC dc(&image);
        dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = RECT{0, 0, 54, CMyMenu::kBarRowHeight};
        dis.itemData = reinterpret_cast<UINT_PTR>(&record);
        m_frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return image;
    };
    const QImage normal = draw(0);
    EXPECT_EQ(normal, Expected(QStringLiteral("編輯(E)"), 54));
    for (UINT state : {ODS_SELECTED, ODS_HOTLIGHT, ODS_GRAYED | ODS_DISABLED, ODS_CHECKED, ODS_FOCUS})
        EXPECT_EQ(draw(state), normal) << state;

    // Without a main window nothing is drawn.
    CWnd* pMain = m_app->m_pMainWnd;
    m_app->m_pMainWnd = nullptr;
    QImage image(54, CMyMenu::kBarRowHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    // QImage shares its data until one copy is written to, so this keeps the black picture even if
    // the drawing below changes the other.
    const QImage before = image;
    {
        CDC dc(&image);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = RECT{0, 0, 54, CMyMenu::kBarRowHeight};
        dis.itemData = reinterpret_cast<UINT_PTR>(&record);
        pMenu->DrawItem(&dis);
    }
    // Put back before the check, because TearDown destroys the window through this pointer.
    m_app->m_pMainWnd = pMain;
    EXPECT_EQ(image, before);
    // Outside the bar's painting the strip has nowhere to go.
    m_frame->TileMenuBar(0, 0);
}

TEST_F(MyMenuTest, TheBarFollowsTheWindowAndOpensItsPopups)
{
    Show();
    QMenuBar* bar = MenuBar();
    ASSERT_NE(bar, nullptr);
    // Renaming the File item 32947 shows in the open popup; the bar keeps its entries.
    ASSERT_EQ(m_frame->ShowPartsBar(TRUE), 1);
    QMenu* file = bar->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    // Unlike exec(), popup() returns at once, so the test has to wait until the menu is visible
    // before grabbing it.
    file->popup(bar->mapToGlobal(QPoint(0, bar->height())));
    ASSERT_TRUE(win::runUntil([&] { return file->isVisible(); }, 2000));
    win::settle();
    const QString png = velmet::test::outputDir(QStringLiteral("mainframe")) + QStringLiteral("/menu-file-popup.png");
    file->grab().save(png);
    QStringList texts;
    for (QAction* a : file->actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("儲存為大頭照(&M)...")));
    EXPECT_FALSE(texts.contains(QStringLiteral("線上印刷(W)…")));
    // The popup is closed before the whole window is pictured.
    file->hide();

    // The whole window, menu bar and toolbar at the top.
    win::grabPng(m_frame, QStringLiteral("mainframe"), QStringLiteral("main-window-menus"));
    EXPECT_EQ(bar->actions().size(), 9);
}

} // namespace
