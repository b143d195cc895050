// The all-kinds chooser: its tabs list their catalogue sections, the grid pages three by three
// with the arrows and the scroll track, a picked cell sets the kind and the sub-kind, goes to
// the front of the recent list and closes the chooser, and Back or Esc cancel. The kind chooser
// opens it from its search button.
#include "controls/SkinFixtures.h"

#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/AppTestSupport.h"
#include "app/CDtpApp.h"
#include "catalogue/CBtnListBox.h"
#include "catalogue/CDocSeachDlg.h"
#include "catalogue/CDocTypeDlg.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "resources/FileDialogs.h"
#include "resources/SearchDialogs.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

using namespace skintest;

namespace {

namespace win = velmet::test::win;

// The twenty categories in tab order: the section each lists and the kind it gives.
struct Category {
    const char* section;
    int kind;
    const char16_t* name; // of the one sub-kind a catalogue with bOthers lists
};
// Entry i belongs to tab i + 1, since tab 0 is the "All" tab. The kind numbers follow no order
// (the third entry gives kind 6), so a test has to take the kind from this table and never work it
// out from the tab.
constexpr Category kCategories[20] = {
    {"RDMS", 1, u"海報"},       {"RDMG", 2, u"生日賀卡"},   {"RDMB", 6, u"個人名片"},   {"RDME", 4, u"中式信封"},
    {"RDML", 3, u"橫式信紙"},   {"RDMX", 13, u"心情日誌"},  {"RDMA", 9, u"立體紙雕"},   {"RDMC", 5, u"桌曆"},
    {"RDMT", 8, u"週課表"},     {"RDMO", 12, u"花草書籤"},  {"RDMD", 10, u"光碟標籤"},  {"RDMK", 7, u"獎狀"},
    {"RDMQ", 16, u"Q版全家福"}, {"RDMR", 17, u"四格漫畫"},  {"RDMH", 18, u"旅遊相本"},  {"RDMF", 20, u"生活小卡"},
    {"RDMP", 24, u"簡報"},      {"RDMM", 27, u"風景明信片"}, {"RDMI", 26, u"網誌"},      {"RDMY", 28, u"注音字卡"},
};

void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

// A catalogue as the main CFG holds it; nPosters sub-kinds in [RDMS] and, with bOthers, one in
// each other category. The sections are written in reverse tab order, so an "All" list in tab
// order shows that the tabs' order wins over the file's.
QString Catalogue(int nPosters, bool bOthers)
{
    QString text;
    // Counts down from the last category, so the posters' section, entry 0, ends up at the bottom
    // of the file.
    for (int i = 19; i >= 0; --i) {
        const QString section = QString::fromLatin1(kCategories[i].section);
        text += u'[' + section + QStringLiteral("]\r\n");
        // The posters are numbered with three digits from 001, so Catalogue(2, ...) writes
        // rdms_001 and rdms_002. With nPosters 0 the section has its heading and no keys.
        if (i == 0) {
            for (int n = 1; n <= nPosters; ++n)
                text += QStringLiteral("rdms_%1=海報%2\r\n").arg(n, 3, 10, QChar(u'0')).arg(n);
        } else if (bOthers) {
            // The keys are written in lower case while the tests expect codes such as RDMG_001, so
            // the tests also cover the change to upper case. The value carries a group before the
            // backslash, which the listed name is expected to keep.
            text += section.toLower() + QStringLiteral("_001=類別\\") + QString::fromUtf16(kCategories[i].name) +
                    QStringLiteral("\r\n");
        }
    }
    return text;
}

// The program folder (the pictures of data/), a user folder with the current skin's
// background and skin.ini, and the application with a catalogue.
class AllKindsChooser : public ::testing::Test {
protected:
    // g_strUserDir must already name the test's user folder here, as the path of skin.ini and the
    // skin folder are built from it. A failed copy is fatal, so the test body does not run without
    // its background picture.
    void SetUp() override
    {
        StringResources::Install();
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        m_ini = g_strUserDir + QStringLiteral("skin.ini");
        WriteProfile(m_ini, QStringLiteral("[Default]\r\nCurSkin=CLASSIC\r\n"));
        QDir().mkpath(g_strUserDir + QStringLiteral("Skin/CLASSIC"));
        ASSERT_TRUE(QFile::copy(g_strProgDir + QStringLiteral("skin/CLASSIC/search.png"),
                                g_strUserDir + QStringLiteral("Skin/CLASSIC/search.png")));
        m_savedKind = g_nDocType;
        m_savedPreselect = g_strPreselectTemplate;
        // Starts with no kind, so a test can tell a picked kind from one left over by an earlier
        // test.
        g_nDocType = 0;
    }

    // The application is optional: some tests never call UseCatalogue and one drops its
    // application itself. Where it exists, its profiles are deleted before the object goes, and
    // the two globals get back what SetUp saved.
    void TearDown() override
    {
        if (m_app)
            m_app->DeleteProfiles();
        m_app.reset();
        g_nDocType = m_savedKind;
        g_strPreselectTemplate = m_savedPreselect;
    }

    // Call this before making a chooser, which lists what the application's profiles hold. Only
    // the main CFG gets content; the other three files are written empty, so nothing in them can
    // add to the counts the tests check.
    void UseCatalogue(const QString& cfg)
    {
        // The new application is constructed before the assignment destroys an old one. A test
        // that calls this more than once therefore deletes the profiles and resets m_app between
        // calls.
        m_app = std::make_unique<CDtpApp>();
        m_app->m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        m_app->m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        m_app->m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        m_app->m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        WriteProfile(m_app->m_strCfgPath, cfg);
        WriteProfile(m_app->m_strDetailCatyPath, QString());
        WriteProfile(m_app->m_strGifTemplatePath, QString());
        WriteProfile(m_app->m_strFramePath, QString());
        // Comes last because the four paths have to be set and the four files written before the
        // profiles are created from them.
        m_app->CreateProfiles();
    }

    // Gives the codes of the whole list of the current tab, in list order, wherever the grid is
    // scrolled to.
    static QStringList Codes(CDocSeachDlg& dlg)
    {
        QStringList codes;
        for (const ITEMCONTENT& item : dlg.GetGrid().GetItems())
            codes << QString(item.strCode);
        return codes;
    }

    // Gives only the codes in the grid's filled slots. GetPageCount is the number of items on the
    // page shown, at most nine, and not a number of pages.
    static QStringList PageCodes(CDocSeachDlg& dlg)
    {
        QStringList codes;
        for (int i = 0; i < dlg.GetGrid().GetPageCount(); ++i)
            codes << QString(dlg.GetGrid().GetSlot(i).strCode);
        return codes;
    }

    // Sends the message a clicked button would send its parent. SendMessage returns after the
    // handler has run, so the caller can check the result on the next line without settling.
    static void Command(CDocSeachDlg& dlg, UINT nID) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED)); }

    // A press and release of the left button at a point of the chooser's client area.
    static void TrackClick(CDocSeachDlg& dlg, CPoint down, CPoint up)
    {
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        // A plain click sends no move. Only when the two points differ is one sent, with the
        // button held, so that the same helper makes a drag of the thumb.
        if (up != down)
            dlg.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, up.y));
        dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    }

    // Reads place nPlace of the recent list, which lies in section [button] under the bare number
    // as key. An unused place gives an empty string.
    QString Recent(int nPlace) const
    {
        return GetPrivateProfileStringW(QStringLiteral("button"), QString::number(nPlace), QString(), m_ini);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    FolderGuard m_folders;
    std::unique_ptr<CDtpApp> m_app;
    QString m_ini;
    int m_savedKind = 0;
    CString m_savedPreselect;
};

// The code the chooser gives for poster n of Catalogue, counted from 1: Poster(7) is RDMS_007.
QString Poster(int n) { return QStringLiteral("RDMS_%1").arg(n, 3, 10, QChar(u'0')); }

} // namespace

TEST_F(AllKindsChooser, EachTabListsItsSectionAndAllListsTheTwentyInTabOrder)
{
    // Two posters and one sub-kind in each of the other nineteen categories make the 21 items
    // checked below.
    UseCatalogue(Catalogue(2, true));
    CDocSeachDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    // Creating the chooser alone must not choose a kind.
    EXPECT_EQ(g_nDocType, 0);
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(800, 600));
    EXPECT_TRUE(dlg.GetBackground().IsAllocated());
    CRect grid;
    dlg.GetGrid().GetWindowRect(&grid);
    dlg.ScreenToClient(&grid);
    EXPECT_EQ(grid, CRect(105, 222, 694, 516)) << "the grid keeps its whole height";

    // "All": the posters first (file order), then one of each other category in tab order.
    EXPECT_EQ(dlg.GetCurrentTab(), 17000);
    QStringList all{Poster(1), Poster(2)};
    for (int i = 1; i < 20; ++i)
        all << QString::fromLatin1(kCategories[i].section) + QStringLiteral("_001");
    EXPECT_EQ(Codes(dlg), all);
    EXPECT_EQ(dlg.GetItemCount(), 21);
    const std::vector<ITEMCONTENT>& items = dlg.GetGrid().GetItems();
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[0].nKind, 1);
    // The two posters take places 0 and 1, so category i stands at i + 1: the birthday cards,
    // entry 1, are items[2].
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(items[size_t(i + 1)].nKind, kCategories[i].kind) << kCategories[i].section;
    EXPECT_EQ(QString(items[2].strName), QStringLiteral("類別\\生日賀卡"));

    for (int tab = 1; tab <= 20; ++tab) {
        const Category& c = kCategories[tab - 1];
        SCOPED_TRACE(c.section);
        EXPECT_EQ(QString(CDocSeachDlg::TabSection(tab)), QString::fromLatin1(c.section));
        EXPECT_EQ(CDocSeachDlg::TabKind(tab), c.kind);
        // A tab's command number is 17000 plus its index, and 17000 itself is "All", which is why
        // the loop starts at 1.
        Command(dlg, 17000 + UINT(tab));
        EXPECT_EQ(dlg.GetCurrentTab(), 17000 + tab);
        const QStringList expected = tab == 1 ? QStringList{Poster(1), Poster(2)}
                                              : QStringList{QString::fromLatin1(c.section) + QStringLiteral("_001")};
        EXPECT_EQ(Codes(dlg), expected);
        EXPECT_EQ(dlg.GetItemCount(), int(expected.size()));
        for (const ITEMCONTENT& item : dlg.GetGrid().GetItems())
            EXPECT_EQ(item.nKind, c.kind);
    }
    // The current tab again changes nothing; "All" lists everything once more.
    Command(dlg, 17020);
    // The loop above ended on tab 20, so 17020 was the current tab already and its single item
    // must still be there, not listed twice.
    EXPECT_EQ(dlg.GetItemCount(), 1);
    Command(dlg, 17000);
    EXPECT_EQ(Codes(dlg), all);
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, TheTabStripShowsFiveTabsAndStopsAtEitherEnd)
{
    // The catalogue is empty on purpose: the tab strip does not depend on what the sections hold.
    UseCatalogue(Catalogue(0, false));
    CDocSeachDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    auto shown = [&dlg] {
        std::vector<int> tabs;
        // Reads each button's own WS_VISIBLE style, because the chooser itself is created but not
        // shown in this test.
        for (int i = 0; i < CDocSeachDlg::kTabCount; ++i)
            if (dlg.GetTabButton(i).GetStyle() & WS_VISIBLE)
                tabs.push_back(i);
        return tabs;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    CRect rect;
    dlg.GetTabButton(2).GetWindowRect(&rect);
    dlg.ScreenToClient(&rect);
    // Tabs stand 134 pixels apart from x = 89. Tab 2 is in the third place, so its left edge is 89
    // + 268 = 357 and its right edge 446.
    EXPECT_EQ(rect, CRect(89 + 2 * 134, 54, 89 + 2 * 134 + 89, 162));
    // Far more presses than needed, to reach the stop. With 21 tabs and five shown, the last
    // possible first tab is 21 - 5 = 16.
    for (int i = 0; i < 30; ++i)
        Command(dlg, CDocSeachDlg::kIdTabRight);
    EXPECT_EQ(dlg.GetFirstTab(), 16);
    EXPECT_EQ(shown(), (std::vector<int>{16, 17, 18, 19, 20}));
    dlg.GetTabButton(20).GetWindowRect(&rect);
    dlg.ScreenToClient(&rect);
    // The last tab now stands in the fifth place, at 89 + 536 = 625: positions follow the place in
    // the strip and not the tab's index.
    EXPECT_EQ(rect.left, 89 + 4 * 134);
    Command(dlg, CDocSeachDlg::kIdTabLeft);
    EXPECT_EQ(shown(), (std::vector<int>{15, 16, 17, 18, 19}));
    for (int i = 0; i < 30; ++i)
        Command(dlg, CDocSeachDlg::kIdTabLeft);
    EXPECT_EQ(dlg.GetFirstTab(), 0);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4}));
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, TheArrowsPageAColumnAtATimeUpToThePartialLastPage)
{
    UseCatalogue(Catalogue(31, false));
    CDocSeachDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    ASSERT_EQ(dlg.GetItemCount(), 31);
    // 31 items fill eleven columns of three, the last with one item. Three columns show at a time,
    // so the last position is 11 - 3 = 8.
    EXPECT_EQ(dlg.GetLastScrollPos(), 8);
    // The first page: items 0 to 8; left at the start does nothing.
    EXPECT_EQ(PageCodes(dlg).front(), Poster(1));
    EXPECT_EQ(PageCodes(dlg).size(), 9);
    Command(dlg, CDocSeachDlg::kIdGridLeft);
    EXPECT_EQ(dlg.GetScrollPos(), 0);
    // 519 / 8 + 3 = 67.875 pixels a column.
    for (int pos = 1; pos <= 8; ++pos) {
        Command(dlg, CDocSeachDlg::kIdGridRight);
        EXPECT_EQ(dlg.GetScrollPos(), pos);
        EXPECT_EQ(dlg.GetFirstItem(), 3 * pos);
        // The offset is cut to a whole pixel, not rounded: position 3 gives 203.625 and so 203.
        EXPECT_EQ(dlg.GetThumbOffset(), int(67.875f * float(pos)));
        EXPECT_EQ(PageCodes(dlg).front(), Poster(3 * pos + 1));
    }
    // The last page holds items 24 to 30 only, and right stops there.
    EXPECT_EQ(dlg.GetThumbOffset(), 543);
    // The page starts at item 24, so only 31 - 24 = 7 of its nine slots are filled.
    EXPECT_EQ(PageCodes(dlg), (QStringList{Poster(25), Poster(26), Poster(27), Poster(28), Poster(29), Poster(30),
                                          Poster(31)}));
    Command(dlg, CDocSeachDlg::kIdGridRight);
    EXPECT_EQ(dlg.GetScrollPos(), 8);
    EXPECT_EQ(dlg.GetFirstItem(), 24);
    Command(dlg, CDocSeachDlg::kIdGridLeft);
    EXPECT_EQ(dlg.GetScrollPos(), 7);
    EXPECT_EQ(dlg.GetFirstItem(), 21);
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, TheScrollTrackPagesByThreeAndTheThumbDrags)
{
    UseCatalogue(Catalogue(31, false));
    CDocSeachDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    struct Step {
        CPoint down, up;
        int pos, first, offset;
    };
    // The steps run on one chooser and each starts where the one before left it, so their order
    // matters. The thumb comes to rest at its column's offset, not under the pointer: column 5 is
    // 339.375, so 339.
    const Step steps[] = {
        {{400, 570}, {400, 570}, 3, 9, 203},  // right of the thumb: three columns on
        {{700, 570}, {700, 570}, 6, 18, 407}, // again
        {{700, 570}, {700, 570}, 8, 24, 543}, // no further than the last position
        {{100, 570}, {100, 570}, 5, 15, 339}, // left of the thumb: three columns back
        {{100, 570}, {100, 570}, 2, 6, 135},
        {{100, 570}, {100, 570}, 0, 0, 0},    // no further than the first
        {{90, 570}, {484, 570}, 5, 15, 339},  // the thumb dragged 400 pixels: column 5
        {{300, 500}, {300, 500}, 5, 15, 339}, // above the track: nothing
        {{430, 570}, {60, 570}, 5, 15, 339},  // the thumb dragged out of the track: nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.down.x << " to " << s.up.x);
        TrackClick(dlg, s.down, s.up);
        EXPECT_EQ(dlg.GetScrollPos(), s.pos);
        EXPECT_EQ(dlg.GetFirstItem(), s.first);
        EXPECT_EQ(dlg.GetThumbOffset(), s.offset);
        // Items count from 0 and posters from 1, so first item 9 is poster 10.
        EXPECT_EQ(PageCodes(dlg).front(), Poster(s.first + 1));
    }
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, AnEmptyOrShortListNeitherPagesNorScrolls)
{
    // Nine is the edge case: it fills the page exactly and must still leave nothing to scroll. One
    // more item would need a fourth column.
    for (const int posters : {0, 1, 9}) {
        SCOPED_TRACE(posters);
        UseCatalogue(Catalogue(posters, false));
        CDocSeachDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
        EXPECT_EQ(dlg.GetItemCount(), posters);
        EXPECT_EQ(dlg.GetGrid().GetPageCount(), posters);
        EXPECT_EQ(dlg.GetGrid().GetCount(), posters);
        EXPECT_EQ(dlg.GetLastScrollPos(), 0);
        Command(dlg, CDocSeachDlg::kIdGridRight);
        Command(dlg, CDocSeachDlg::kIdGridLeft);
        // With 31 posters this click moves three columns on, and the drag below starts where the
        // thumb could be caught. Here both must leave the position at 0.
        TrackClick(dlg, {400, 570}, {400, 570});
        TrackClick(dlg, {90, 570}, {500, 570});
        EXPECT_EQ(dlg.GetScrollPos(), 0);
        EXPECT_EQ(dlg.GetFirstItem(), 0);
        EXPECT_EQ(dlg.GetThumbOffset(), 0);
        // A category with nothing in it gives an empty grid.
        Command(dlg, 17005);
        // Only the posters' section has keys in this catalogue, so tab 5 is empty even when there
        // are nine posters.
        EXPECT_EQ(dlg.GetItemCount(), 0);
        EXPECT_EQ(dlg.GetGrid().GetCount(), 0);
        dlg.DestroyWindow();
        // Dropped here rather than left to TearDown, because the next round makes its own
        // application and rewrites the same files.
        m_app->DeleteProfiles();
        m_app.reset();
    }
}

TEST(BtnListBox, CellsLieInThreeColumnsOfThreeAndPointsOutsideThemHitNothing)
{
    struct Case {
        CPoint point;
        int cell;
    };
    // Cells are numbered down each column, so a cell is 3 * column + row. Columns start at x = 4,
    // 201 and 398 and rows at y = 0, 102 and 204. Many points sit on an edge: x = 198 is still in
    // cell 0 and 199 is in the gap, and y = 293 is the last line of the bottom row.
    const Case cases[] = {
        {{4, 0}, 0},     {{198, 89}, 0},   {{4, 102}, 1},  {{100, 250}, 2}, {{201, 0}, 3},  {{300, 150}, 4},
        {{395, 293}, 5}, {{398, 0}, 6},    {{500, 150}, 7}, {{592, 293}, 8}, {{2, 40}, -1},  {{199, 40}, -1},
        {{100, 95}, -1}, {{100, 200}, -1}, {{593, 40}, -1}, {{300, 294}, -1}, {{-5, -5}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBtnListBox::CellFromPoint(c.point), c.cell) << c.point.x << "," << c.point.y;
    EXPECT_EQ(CBtnListBox::CellPictureRect(4), CRect(201, 102, 276, 192));
    EXPECT_EQ(CBtnListBox::CellCropRect(0), CRect(105, 222, 180, 312));
    // Two columns and two rows on from cell 0: 105 + 2 * 197 = 499 and 222 + 2 * 102 = 426.
    EXPECT_EQ(CBtnListBox::CellCropRect(8), CRect(499, 426, 574, 516));
    // Index 9 is one past the last cell and gives an empty rectangle, which no point can hit.
    EXPECT_TRUE(CBtnListBox::CellHitRect(9).IsRectEmpty());
}

TEST(BtnListBox, APageHoldsAtMostNineItemsFromItsFirst)
{
    CBtnListBox list;
    for (int i = 0; i < 12; ++i)
        list.AddItem(CString(QStringLiteral("C%1").arg(i)), CString(u"n"), 1);
    list.ShowFrom(0);
    EXPECT_EQ(list.GetPageCount(), 9);
    list.ResetPage();
    list.ShowFrom(9);
    // Twelve items from item 9 on leave three, C9 to C11, so slot 2 holds C11.
    EXPECT_EQ(list.GetPageCount(), 3);
    EXPECT_EQ(QString(list.GetSlot(2).strCode), QStringLiteral("C11"));
    list.ResetPage();
    // A start beyond the end of the list gives an empty page and leaves the twelve items alone
    // until Clear.
    list.ShowFrom(40);
    EXPECT_EQ(list.GetPageCount(), 0);
    list.Clear();
    EXPECT_EQ(list.GetItemTotal(), 0);
}

TEST_F(AllKindsChooser, TheRecentListTakesAPickedCodeAtItsFirstUnpinnedPlace)
{
    struct Case {
        const char* name;
        QString status;   // section [Status]
        QString code;
        QStringList after; // places 0 to 10
    };
    QStringList old;
    for (int i = 0; i < 11; ++i)
        old << QStringLiteral("OLD_%1").arg(i);
    QString allPinned;
    for (int i = 0; i < 11; ++i)
        allPinned += QStringLiteral("status%1=1\r\n").arg(i);
    // The new code goes to place 0, OLD_0 to OLD_9 each move down one place, and OLD_10 drops out
    // of the eleven.
    QStringList shifted{QStringLiteral("NEW")};
    shifted << old.mid(0, 10);
    // OLD_0 keeps its pinned place, the new code takes place 1 and OLD_1 to OLD_9 follow, so
    // OLD_10 drops out again.
    QStringList pinnedFirst{old[0], QStringLiteral("NEW")};
    pinnedFirst << old.mid(1, 9);
    // Places 0 and 3 pinned: 1 gets the code, 2 takes 1's, 4 takes 2's, ... 10's drops out.
    QStringList twoPinned{old[0], QStringLiteral("NEW"), old[1], old[3], old[2], old[4],
                          old[5], old[6], old[7], old[8], old[9]};
    // A listed code is found whatever its case, so old_4 matches OLD_4, and it is not moved to the
    // front. When every place is pinned the new code is not taken at all. Only the status 1 pins a
    // place.
    const Case cases[] = {
        {"none pinned", QString(), QStringLiteral("NEW"), shifted},
        {"first pinned", QStringLiteral("status0=1\r\n"), QStringLiteral("NEW"), pinnedFirst},
        {"two pinned", QStringLiteral("status0=1\r\nstatus3=1\r\n"), QStringLiteral("NEW"), twoPinned},
        {"already listed", QString(), QStringLiteral("old_4"), old},
        {"all pinned", allPinned, QStringLiteral("NEW"), old},
        {"a status other than 1", QStringLiteral("status0=2\r\n"), QStringLiteral("NEW"), shifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QStringLiteral("[Default]\r\nCurSkin=CLASSIC\r\n[button]\r\n");
        for (int i = 0; i < 11; ++i)
            text += QStringLiteral("%1=%2\r\n").arg(i).arg(old[i]);
        text += QStringLiteral("[Status]\r\n") + c.status;
        WriteProfile(m_ini, text);
        // In the Windows API a call with no section, key or value flushes the cached profile. The
        // file has just been rewritten directly, so without this the next reads could still see
        // the previous case's list.
        WritePrivateProfileStringW(static_cast<const WCHAR*>(nullptr), nullptr, nullptr, m_ini);
        CBtnListBox::PutInRecentList(CString(c.code), m_ini);
        QStringList after;
        for (int i = 0; i < 11; ++i)
            after << Recent(i);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(AllKindsChooser, APickedCellSetsTheKindAndSubKindAndClosesWithOk)
{
    UseCatalogue(Catalogue(2, true));
    // Two older entries are put in the recent list, so the pick below can be seen to push them
    // down one place each.
    WriteProfile(m_ini, QStringLiteral("[Default]\r\nCurSkin=CLASSIC\r\n[button]\r\n0=RDMC_009\r\n1=RDMG_004\r\n"));
    WritePrivateProfileStringW(static_cast<const WCHAR*>(nullptr), nullptr, nullptr, m_ini);
    CDocSeachDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    const QString allPng = win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("all-kinds-all"));
    CBtnListBox& grid = dlg.GetGrid();
    // The 21 items are more than a page, so all nine cells must have been painted once the window
    // was shown.
    EXPECT_EQ(grid.GetDrawnCount(), 9);

    // The pointer over a cell shows its hover face; between cells nothing is hovered.
    grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(250, 150));
    // The point (250, 150) lies in the second column, from x = 201, and the second row, from y =
    // 102, so the cell is 3 * 1 + 1 = 4. The next point, y = 96, falls in the gap between rows 0
    // and 1.
    EXPECT_EQ(grid.GetHoverCell(), 4);
    grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 96));
    EXPECT_EQ(grid.GetHoverCell(), -1);

    // A release outside every cell picks nothing.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 40));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 40));
    win::settle();
    EXPECT_EQ(g_nDocType, 0);
    EXPECT_TRUE(dlg.IsWindowVisible());

    // Page on a column to the envelope (item 4: the second page's second cell).
    Command(dlg, CDocSeachDlg::kIdGridRight);
    win::settle();
    // One column on, the page starts at item 3. The list runs two posters, birthday card, name
    // card, envelope, so slot 1 is item 4, and the point (60, 150) below lies in that cell.
    ASSERT_EQ(QString(grid.GetSlot(1).strCode), QStringLiteral("RDME_001"));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 150));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 150));
    // The kind, the sub-kind and the recent list are all set by the time the release has been
    // handled; only the closing waits for the message loop.
    EXPECT_EQ(g_nDocType, 4);
    EXPECT_EQ(QString(g_strPreselectTemplate), QStringLiteral("RDME_001"));
    EXPECT_EQ(Recent(0), QStringLiteral("RDME_001"));
    EXPECT_EQ(Recent(1), QStringLiteral("RDMC_009"));
    EXPECT_EQ(Recent(2), QStringLiteral("RDMG_004"));
    EXPECT_EQ(dlg.GetEndResult(), 0) << "the window ends once the posted message arrives";
    win::settle();
    EXPECT_EQ(dlg.GetEndResult(), IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(QFile::exists(allPng));
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, BackAndEscCancelWithNoKind)
{
    UseCatalogue(Catalogue(4, true));
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        CDocSeachDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        // Set to a kind on purpose: SetUp leaves 0, so without this the check for 0 at the end
        // would pass even if cancelling did not clear the kind.
        g_nDocType = 5;
        if (esc) {
            win::pressKey(&dlg, VK_ESCAPE);
        } else {
            // A second tab before leaving, pictured with the strip moved on to it.
            for (int i = 0; i < 4; ++i)
                Command(dlg, CDocSeachDlg::kIdTabRight);
            // After four steps the strip shows tabs 4 to 8, so tab 8, the desk calendars, is its
            // last visible one.
            Command(dlg, 17008);
            EXPECT_EQ(dlg.GetItemCount(), 1);
            win::settle();
            EXPECT_TRUE(QFile::exists(win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("all-kinds-calendars"))));
            Command(dlg, 17001);
            win::settle();
            EXPECT_TRUE(QFile::exists(win::grabPng(&dlg, QStringLiteral("catalogue"), QStringLiteral("all-kinds-posters"))));
            win::clickItem(&dlg, IDCANCEL);
        }
        win::settle();
        EXPECT_EQ(dlg.GetEndResult(), IDCANCEL);
        EXPECT_EQ(g_nDocType, 0);
        EXPECT_FALSE(dlg.IsWindowVisible());
        dlg.DestroyWindow();
    }
}

TEST_F(AllKindsChooser, WithoutItsBackgroundTheChooserSaysSoAndStillLists)
{
    // Removes the picture SetUp copied. It has to go before the chooser is constructed, since the
    // message about it already comes from the constructor.
    QFile::remove(g_strUserDir + QStringLiteral("Skin/CLASSIC/search.png"));
    UseCatalogue(Catalogue(3, false));
    // Must stand before the chooser: it catches the message box and answers it with OK, so the
    // test does not wait for a user.
    AfxMessageBoxHook boxes(IDOK);
    CDocSeachDlg dlg;
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(QString(boxes.Calls().front().text), QStringLiteral("不認得這種影像檔案格式！"));
    ASSERT_TRUE(dlg.Create(IDD_DOC_SEARCH, nullptr));
    EXPECT_FALSE(dlg.GetBackground().IsAllocated());
    EXPECT_EQ(dlg.GetItemCount(), 3);
    // Shown as well as created, so that painting without a background is tried too.
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    dlg.DestroyWindow();
}

TEST_F(AllKindsChooser, TheKindChoosersSearchButtonRunsItAndAKindChosenThereClosesBoth)
{
    UseCatalogue(Catalogue(1, false));
    // The kind chooser's own background beside the search's.
    ASSERT_TRUE(QFile::copy(g_strProgDir + QStringLiteral("skin/CLASSIC/BG.png"),
                            g_strUserDir + QStringLiteral("Skin/CLASSIC/BG.png")));
    struct Case {
        INT_PTR answer;
        int kind;
        bool closes;
    };
    // The first case picks a kind in the search and must close the kind chooser too; the second
    // cancels and must leave it open with no kind.
    for (const Case& c : {Case{IDOK, 1, true}, Case{IDCANCEL, 0, false}}) {
        SCOPED_TRACE(c.answer);
        g_nDocType = 0;
        CDocTypeDlg chooser(nullptr);
        ASSERT_TRUE(chooser.Create(IDD_DOC_TYPE, nullptr));
        chooser.ShowWindow(SW_SHOW);
        bool ran = false, disabled = false;
        // Set up before the click, because the click runs the search as a modal dialog. This
        // function then stands in for the user: it looks at the kind chooser while the search is
        // running, sets the kind and gives the dialog's result.
        velmet::test::AnswerModal<CDocSeachDlg>([&](CDocSeachDlg&) {
            ran = true;
            disabled = !chooser.GetDlgItem(int(CDocTypeDlg::kIdSearchKinds))->IsWindowEnabled();
            g_nDocType = c.kind;
            return c.answer;
        });
        win::clickItem(&chooser, int(CDocTypeDlg::kIdSearchKinds));
        win::settle();
        // Takes the answer away again. It refers to ran, disabled, chooser and c, which end with
        // this round of the loop.
        velmet::test::AnswerModal<CDocSeachDlg>(nullptr);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(disabled);
        EXPECT_EQ(chooser.IsWindowVisible() == FALSE, c.closes);
        // The button is disabled only while the search runs, and must be enabled again after
        // either answer.
        EXPECT_TRUE(chooser.GetDlgItem(int(CDocTypeDlg::kIdSearchKinds))->IsWindowEnabled());
        EXPECT_EQ(g_nDocType, c.kind);
        chooser.DestroyWindow();
    }
}
