// The print options dialog: which controls each document kind shows, the margin edits'
// rounding and range, the tile count's grid, the sides of business cards and folded cards, the
// calendar's modes, and what "確定" and "列印" store in the view and the document.
#include "../view/ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "catalogue/CDtpPreview.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CPrintOptionDlg.h"
#include "resources/PrintOptionBitmaps.h"
#include "resources/ProgramBitmaps.h"
#include "resources/PrintDialogs.h"

#include "support/WinTestKit.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

namespace win = velmet::test::win;

// Every control a kind may show (the preview frame, the margins' placeholder and the button
// placeholders are never shown themselves).
const std::vector<UINT> kOptionControls = {
    IDC_PRTOPT_AUTOSCALE,      IDC_PRTOPT_CUTLINES,       IDC_PRTOPT_MERGE_ORDER,   IDC_PRTOPT_ONE_ONLY,
    IDC_PRTOPT_TILES,          IDC_PRTOPT_INSIDE,         IDC_PRTOPT_OUTSIDE,       IDC_PRTOPT_ROWS,
    IDC_PRTOPT_KIND_GROUP,     IDC_PRTOPT_CARD_GROUP,     IDC_PRTOPT_FOLDED_GROUP,  IDC_PRTOPT_TILES_LABEL,
    IDC_PRTOPT_MERGE_GROUP,    IDC_PRTOPT_SCULPT_GROUP,   IDC_PRTOPT_SCULPT_BOTH,   IDC_PRTOPT_SCULPT_FIRST,
    IDC_PRTOPT_SCULPT_SECOND,  IDC_PRTOPT_CARD_FRONT,     IDC_PRTOPT_CARD_BACK,     IDC_PRTOPT_MARGIN_GROUP,
    IDC_PRTOPT_LEFT_LABEL,     IDC_PRTOPT_LEFT_MM,        IDC_PRTOPT_TOP_MM,        IDC_PRTOPT_TOP_LABEL,
    IDC_PRTOPT_LEFT,           IDC_PRTOPT_TOP,            IDC_PRTOPT_TWO_SIDED,     IDC_PRTOPT_ONE_SIDED,
    IDC_PRTOPT_CARD_BOTH,      IDC_PRTOPT_BORDERLESS,     IDC_PRTOPT_JOIN_NUMBERS,  IDC_PRTOPT_HINT_PICTURE,
    IDC_PRTOPT_HINT_TEXT,      IDC_PRTOPT_POSTCARD_BOTH,  IDC_PRTOPT_POSTCARD_FRONT, IDC_PRTOPT_POSTCARD_BACK,
    IDC_PRTOPT_POSTCARD_GROUP, IDC_PRTOPT_MODE_NORMAL,    IDC_PRTOPT_MODE_TILES,    IDC_PRTOPT_FLYER_BOTH,
    IDC_PRTOPT_FLYER_FRONT,    IDC_PRTOPT_FLYER_BACK};

// Building blocks for the expected control sets below. They are sets, so the order of the ids
// plays no part when they are compared with what Visible returns.
const std::set<UINT> kMargins = {IDC_PRTOPT_MARGIN_GROUP, IDC_PRTOPT_LEFT_LABEL, IDC_PRTOPT_TOP_LABEL, IDC_PRTOPT_LEFT,
                                 IDC_PRTOPT_TOP,          IDC_PRTOPT_LEFT_MM,    IDC_PRTOPT_TOP_MM};
const std::set<UINT> kTiles = {IDC_PRTOPT_KIND_GROUP, IDC_PRTOPT_TILES_LABEL,  IDC_PRTOPT_TILES,
                               IDC_PRTOPT_BORDERLESS, IDC_PRTOPT_JOIN_NUMBERS, IDC_PRTOPT_HINT_PICTURE,
                               IDC_PRTOPT_HINT_TEXT};
// Shared by the two card kinds in the table, 6 and 21, which differ in the controls around these
// three.
const std::set<UINT> kCardSides = {IDC_PRTOPT_CARD_FRONT, IDC_PRTOPT_CARD_BACK, IDC_PRTOPT_CARD_BOTH};

// Unites the groups into one expected set; an id named in two groups counts once. The seven margin
// ids, the seven tile ids and the cut lines box give the 15 controls of a poster.
std::set<UINT> Join(std::initializer_list<std::set<UINT>> parts)
{
    std::set<UINT> all;
    for (const auto& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

// Holds one document and one view for the length of a test and lets Open put a dialog over them as
// often as needed. The helpers drive that dialog through its controls and messages, so its own
// handlers do the work, and the tests then read the dialog, the view and the document.
class PrintOptionDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallStrings();
        // The document kind and the current printer are shared by the whole program and changed by
        // tests, so both are saved here and put back in TearDown.
        m_savedKind = g_nDocType;
        m_savedPrinter = PrinterModel::Current();
        // The document is a member of the fixture, so the framework must not delete it when its
        // last view goes.
        doc.m_bAutoDelete = FALSE;
        doc.m_nPageWidth = 827;
        doc.m_nPageHeight = 1169;
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 700, 500);
    }
    void TearDown() override
    {
        // The dialog goes before the frame, because its parent is the view inside that frame. Its
        // window may be gone already when a test destroyed it, hence the check of the handle.
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        if (pFrame && pFrame->GetSafeHwnd())
            pFrame->DestroyWindow();
        g_nDocType = m_savedKind;
        PrinterModel::SetCurrent(m_savedPrinter);
    }
    // A document of nKind with nPages portrait pages, and the dialog opened over it as the
    // print options command opens it (without its modal loop).
    CPrintOptionDlg* Open(int nKind, int nPages = 1, int nWidth = 827, int nHeight = 1169)
    {
        // Nothing else in Open tells the dialog its kind, so this has to be set before the dialog
        // is built and filled.
        g_nDocType = nKind;
        // Pages are added but not taken away. A test that opens a second dialog with fewer pages
        // must call DeleteContents first, and the width and height apply just to pages added here.
        while (doc.GetPageCount() < nPages)
            AddBlankPage(doc, nWidth, nHeight);
        // The assignment deletes the dialog object of an earlier Open, so tests destroy its window
        // beforehand.
        dlg = std::make_unique<CPrintOptionDlg>(view);
        dlg->FillFrom(view, &doc);
        // Create returns at once, unlike DoModal, so the test can go on working the dialog while
        // it is shown.
        EXPECT_TRUE(dlg->Create(IDD_PRINT_OPTIONS, view));
        dlg->ShowWindow(SW_SHOW);
        win::settle();
        return dlg.get();
    }
    // Looks through kOptionControls alone, so an id missing from that list is not reported even
    // when its control is on screen. A control the dialog does not have counts as hidden.
    std::set<UINT> Visible()
    {
        // IsWindowVisible is true for a control only while its parents are visible too, which is
        // why Open shows the dialog first.
        std::set<UINT> shown;
        for (UINT id : kOptionControls)
            if (CWnd* p = dlg->GetDlgItem(int(id)); p && p->IsWindowVisible())
                shown.insert(id);
        return shown;
    }
    // A control the dialog does not have counts as disabled.
    bool Enabled(UINT id)
    {
        CWnd* p = dlg->GetDlgItem(int(id));
        return p && p->IsWindowEnabled();
    }
    void Click(UINT id)
    {
        CWnd* p = dlg->GetDlgItem(int(id));
        ASSERT_NE(p, nullptr) << id;
        win::clickItem(dlg.get(), int(id));
        win::settle();
    }
    // Changes the text and no more; a margin is taken over when the edit loses the focus, so
    // KillFocus has to follow.
    void SetText(UINT id, const char16_t* text) { dlg->GetDlgItem(int(id))->SetWindowText(CString(text)); }
    void KillFocus(UINT id)
    {
        // The message a parent gets from an edit that loses the focus: the id in the low word, the
        // notification in the high word and the edit's handle beside them. Sending it directly
        // makes the test independent of which window really has the focus.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(int(id), EN_KILLFOCUS),
                         LPARAM(dlg->GetDlgItem(int(id))->GetSafeHwnd().toParam()));
    }
    void SelectTiles(int nIndex)
    {
        // Setting the selection from code sends no CBN_SELCHANGE, so the notification is sent by
        // hand; without it the dialog would not learn of the new tile count.
        dlg->m_comboTiles.SetCurSel(nIndex);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(int(IDC_PRTOPT_TILES), CBN_SELCHANGE),
                         LPARAM(dlg->m_comboTiles.GetSafeHwnd().toParam()));
    }

    int m_savedKind = 0;
    PrinterModel m_savedPrinter;
    CDtpDocument doc;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    std::unique_ptr<CPrintOptionDlg> dlg;
};

// Opens the dialog once for each row and compares the complete set of visible controls, so a
// control too many fails the test just as a missing one does.
TEST_F(PrintOptionDlgTest, EachKindShowsItsOwnControls)
{
    const struct {
        int kind;
        int pages;
        // Makes a difference in the two rows of kind 7: with 1 the box for a single copy is shown
        // beside the cut lines, with 0 it is not.
        int kindOption;
        std::set<UINT> shown;
        const char* caption;
    } cases[] = {
        {1, 1, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES}}), "海報"},
        {8, 1, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES}}), "課表"},
        {28, 1, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES}}), "教學字卡"},
        {5, 1, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES}}), "月曆"},
        {5, 2, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_MODE_NORMAL, IDC_PRTOPT_MODE_TILES}}), "月曆"},
        {25, 1, 0, Join({kMargins, kTiles, {IDC_PRTOPT_CUTLINES}}), "活動傳單"},
        {25, 2, 0,
         Join({kMargins, kTiles,
               {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_FLYER_BOTH, IDC_PRTOPT_FLYER_FRONT, IDC_PRTOPT_FLYER_BACK}}),
         "活動傳單"},
        {2, 3, 0,
         Join({kMargins,
               {IDC_PRTOPT_FOLDED_GROUP, IDC_PRTOPT_ONE_SIDED, IDC_PRTOPT_TWO_SIDED, IDC_PRTOPT_INSIDE,
                IDC_PRTOPT_OUTSIDE, IDC_PRTOPT_BORDERLESS}}),
         "賀卡"},
        {22, 3, 0,
         Join({kMargins,
               {IDC_PRTOPT_FOLDED_GROUP, IDC_PRTOPT_ONE_SIDED, IDC_PRTOPT_TWO_SIDED, IDC_PRTOPT_INSIDE,
                IDC_PRTOPT_OUTSIDE, IDC_PRTOPT_BORDERLESS}}),
         "海報"},
        {3, 1, 0, kMargins, "信紙"},
        {4, 1, 0, kMargins, "信封"},
        {19, 1, 0, Join({kMargins, {IDC_PRTOPT_BORDERLESS}}), "海報"},
        {6, 2, 0,
         Join({kCardSides,
               {IDC_PRTOPT_CARD_GROUP, IDC_PRTOPT_ONE_ONLY, IDC_PRTOPT_ROWS, IDC_PRTOPT_MERGE_GROUP,
                IDC_PRTOPT_MERGE_ORDER, IDC_PRTOPT_CUTLINES}}),
         "名片"},
        {21, 2, 0, Join({kMargins, kCardSides, {IDC_PRTOPT_CUTLINES}}), "海報"},
        {9, 2, 0,
         Join({kMargins,
               {IDC_PRTOPT_SCULPT_GROUP, IDC_PRTOPT_SCULPT_BOTH, IDC_PRTOPT_SCULPT_FIRST, IDC_PRTOPT_SCULPT_SECOND}}),
         "紙雕"},
        {27, 2, 0,
         {IDC_PRTOPT_POSTCARD_GROUP, IDC_PRTOPT_POSTCARD_BOTH, IDC_PRTOPT_POSTCARD_FRONT, IDC_PRTOPT_POSTCARD_BACK},
         "海報"},
        {10, 1, 0, {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_ONE_ONLY}, "CD圓標"},
        {12, 1, 0, {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_ONE_ONLY}, "書籤"},
        {26, 1, 0, {IDC_PRTOPT_CUTLINES}, "網誌專區"},
        {29, 1, 0, {IDC_PRTOPT_CUTLINES}, "網誌專區"},
        {7, 1, 1, {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_ONE_ONLY}, "證照 && 貼紙"},
        {7, 1, 0, {IDC_PRTOPT_CUTLINES}, "證照 && 貼紙"},
        {17, 1, 0, {IDC_PRTOPT_CUTLINES}, "漫畫書"},
        {11, 1, 0, {IDC_PRTOPT_CUTLINES, IDC_PRTOPT_ONE_ONLY}, "海報"},
        {14, 1, 0, {}, "海報"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.pages) + " pages");
        // Empties the document so that Open's loop ends at the row's page count. Without it the
        // flyer with one page would keep the two pages of the calendar before it and show the side
        // radios.
        doc.DeleteContents();
        doc.m_nKindOption = c.kindOption;
        Open(c.kind, c.pages);
        EXPECT_EQ(Visible(), c.shown);
        // The caption is compared even where the group box itself is hidden, as for kind 14, which
        // shows no option at all. In a caption "&&" stands for one drawn ampersand, since a single
        // one marks a shortcut key.
        EXPECT_EQ(win::text(dlg.get(), int(IDC_PRTOPT_KIND_GROUP)), CString(c.caption));
        EXPECT_FALSE(dlg->GetDlgItem(int(IDC_PRTOPT_AUTOSCALE))->IsWindowVisible());
        if (c.shown.count(IDC_PRTOPT_CUTLINES))
            EXPECT_TRUE(Enabled(IDC_PRTOPT_CUTLINES));
        dlg->DestroyWindow();
        dlg.reset();
    }
}

// Types into the margin edits and leaves them, then checks three things per row: the text shown,
// the value in the document and whether a message came up. The document follows as soon as the
// focus is lost, before any confirmation.
TEST_F(PrintOptionDlgTest, MarginsRoundToHundredthsAndRefuseOutOfRange)
{
    // Neither start value occurs in the table, so a margin that was not stored cannot pass for one
    // that was.
    doc.m_fPrintOffsetLeft = 5.0f;
    doc.m_fPrintOffsetTop = 7.5f;
    Open(1);
    std::vector<CString> messages;
    // Answers the refusal message in place of the user, who would otherwise have to close it, and
    // keeps its text so that the messages can be counted.
    AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
        messages.push_back(call.text);
        return IDOK;
    });
    // The rows share one dialog and depend on their order: a refused entry expects the value an
    // earlier row left in the same edit. So 1000 falls back to the 12.35 of the first row, and -1
    // to the 999.9 of the third.
    const struct {
        UINT id;
        const char16_t* typed;
        const char* shown;
        float stored;
        bool refused;
    } cases[] = {
        {IDC_PRTOPT_LEFT, u"12.346", "12.35", 12.35f, false},
        {IDC_PRTOPT_TOP, u"0.004", "0", 0.0f, false},
        {IDC_PRTOPT_TOP, u"999.9", "999.9", 999.9f, false},
        // Refused: the previous value comes back and the document keeps it.
        {IDC_PRTOPT_LEFT, u"1000", "12.35", 12.35f, true},
        {IDC_PRTOPT_TOP, u"-1", "999.9", 999.9f, true},
        {IDC_PRTOPT_LEFT, u"abc", "12.35", 12.35f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Emptied for each row, so the count at the end of the loop belongs to this entry alone.
        messages.clear();
        SetText(c.id, c.typed);
        KillFocus(c.id);
        EXPECT_EQ(win::text(dlg.get(), int(c.id)), CString(c.shown));
        const float stored = c.id == IDC_PRTOPT_LEFT ? doc.m_fPrintOffsetLeft : doc.m_fPrintOffsetTop;
        EXPECT_FLOAT_EQ(stored, c.stored);
        EXPECT_EQ(messages.size(), c.refused ? 1u : 0u);
    }
    EXPECT_FALSE(doc.m_bKeepPrintOffsets); // only the confirmation marks the margins as set
}

TEST_F(PrintOptionDlgTest, RoundingHalvesGoAwayFromZero)
{
    // 12.346 and 12.344 go to the nearer hundredth on either side, and 0.005, halfway between 0
    // and 0.01, goes up. The comparison allows for float error, as values like 12.35 have no exact
    // float.
    const struct {
        float in, out;
    } cases[] = {{12.346f, 12.35f}, {12.344f, 12.34f}, {0.005f, 0.01f}, {999.9f, 999.9f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CPrintOptionDlg::RoundHundredths(c.in), c.out) << c.in;
}

TEST_F(PrintOptionDlgTest, BorderlessClearsBothMargins)
{
    // Both margins start above zero, so the "0" in each edit can come only from the click.
    doc.m_fPrintOffsetLeft = 5.0f;
    doc.m_fPrintOffsetTop = 7.5f;
    Open(1);
    Click(IDC_PRTOPT_BORDERLESS);
    EXPECT_TRUE(dlg->m_bBorderless);
    EXPECT_EQ(win::text(dlg.get(), int(IDC_PRTOPT_LEFT)), CString(u"0"));
    EXPECT_EQ(win::text(dlg.get(), int(IDC_PRTOPT_TOP)), CString(u"0"));
}

// Follows a tile count from the combo box to the preview and on to the view. The grid is doubled
// for counts that are twice a square: 2 is 1x2, 8 is 2x4 and 18 is 3x6, while 1, 4, 16 and 100 are
// squares. In these rows the joining numbers can be chosen from 4 tiles up.
TEST_F(PrintOptionDlgTest, TileCountsGiveTheirGridAndJoinNumbers)
{
    const struct {
        int index;
        int count;
        BOOL doubled;
        bool joinEnabled;
    } cases[] = {{0, 1, FALSE, false}, {1, 2, TRUE, false}, {2, 4, FALSE, true},  {3, 8, TRUE, true},
                 {5, 16, FALSE, true}, {6, 18, TRUE, true}, {16, 100, FALSE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        doc.DeleteContents();
        Open(1);
        SelectTiles(c.index);
        EXPECT_EQ(Enabled(IDC_PRTOPT_JOIN_NUMBERS), c.joinEnabled);
        ASSERT_NE(dlg->m_pPreview, nullptr);
        // The preview takes the new grid at the selection itself, before the dialog is confirmed.
        EXPECT_EQ(dlg->m_pPreview->GetCellCount(), c.count);
        Click(IDOK);
        dlg->StoreOptions(); // the opener's part
        EXPECT_EQ(view->m_nTileCount, c.count);
        EXPECT_EQ(view->m_bTileGridDoubled, c.doubled);
        dlg->DestroyWindow();
        dlg.reset();
    }
    // The names share the combo box's index: entry 6 is the row with 18 tiles above, and 3 times 6
    // is 18.
    EXPECT_EQ(CString(CPrintOptionDlg::kPosterSplitNames[6]), CString(u"18 (3x6)"));
}

TEST_F(PrintOptionDlgTest, ChosenTilesFollowThePreviewsCells)
{
    Open(1);
    SelectTiles(4); // 9 tiles
    // The cells count from 0, so after these two calls the stored flags should read 0 0 1 0 0 0 1
    // 0 0.
    dlg->m_pPreview->ToggleCell(2);
    dlg->m_pPreview->ToggleCell(6);
    Click(IDOK);
    // Read without a call of StoreOptions: the chosen tiles reach the view through the
    // confirmation itself, one flag for each cell.
    ASSERT_EQ(view->m_chosenTiles.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(view->m_chosenTiles[size_t(i)], i == 2 || i == 6 ? 1 : 0) << i;
}

TEST_F(PrintOptionDlgTest, CalendarNormalModeResetsTheTilesToOne)
{
    // Starts from four tiles in tile mode, so the return to one tile is a visible change. The
    // calendar needs its two pages, since with one page the mode radios are not shown.
    view->m_nTileCount = 4;
    view->m_nPrintMode = 1;
    Open(5, 2);
    EXPECT_TRUE(Enabled(IDC_PRTOPT_TILES));
    Click(IDC_PRTOPT_MODE_NORMAL);
    EXPECT_EQ(dlg->m_nTileMode, 0);
    EXPECT_EQ(dlg->m_comboTiles.GetCurSel(), 0);
    EXPECT_FALSE(Enabled(IDC_PRTOPT_TILES));
    EXPECT_FALSE(Enabled(IDC_PRTOPT_JOIN_NUMBERS));
    EXPECT_TRUE(dlg->IsNormalMode());
    Click(IDOK);
    dlg->StoreOptions();
    EXPECT_EQ(view->m_nTileCount, 1);
    EXPECT_EQ(view->m_nPrintMode, 0);
    // With the normal mode confirmed no per-tile flags are kept, not even a single one for the one
    // tile.
    EXPECT_TRUE(view->m_chosenTiles.empty());
}

// Three radios drive two values, the mode and the side. Both pages means mode 0 with a single tile
// and the combo box disabled; front or back means mode 1 with side 0 or 1 and the combo box
// enabled again.
TEST_F(PrintOptionDlgTest, FlyerPagesChooseWholePagesOrTheTiledSide)
{
    // FillFrom takes the starting state from the view, so it has to be in place before Open.
    view->m_nTileCount = 4;
    view->m_nPrintMode = 1;
    view->m_nCurPage = 1;
    Open(25, 2);
    // Opened on the back page in tiles.
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 1);
    EXPECT_EQ(dlg->GetDlgItem(int(IDC_PRTOPT_FLYER_BACK))->SendMessage(BM_GETCHECK), 1);
    Click(IDC_PRTOPT_FLYER_BOTH);
    EXPECT_EQ(dlg->m_nTileMode, 0);
    EXPECT_EQ(dlg->m_comboTiles.GetCurSel(), 0);
    EXPECT_FALSE(Enabled(IDC_PRTOPT_TILES));
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 0);
    Click(IDC_PRTOPT_FLYER_FRONT);
    EXPECT_EQ(dlg->m_nTileMode, 1);
    EXPECT_EQ(dlg->m_nFlyerSide, 0);
    EXPECT_TRUE(Enabled(IDC_PRTOPT_TILES));
    Click(IDC_PRTOPT_FLYER_BACK);
    EXPECT_EQ(dlg->m_nFlyerSide, 1);
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 1);
    // Chosen after the radios, because the click on both pages has set the combo box back to one
    // tile. Index 2 is four tiles.
    SelectTiles(2);
    Click(IDOK);
    dlg->StoreOptions();
    EXPECT_EQ(view->m_nPrintMode, 1);
    EXPECT_EQ(view->m_nFlyerTilePage, 1);
    EXPECT_EQ(view->m_nTileCount, 4);
    view->m_nCurPage = 0;
}

TEST_F(PrintOptionDlgTest, PostcardAndSculpturePagesAreStored)
{
    Open(27, 2);
    Click(IDC_PRTOPT_POSTCARD_BACK);
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 1);
    Click(IDOK);
    dlg->StoreOptions();
    // The stored number counts from 1 here, while the preview's page index counts from 0: the back
    // is 2 in the view and 1 in the preview.
    EXPECT_EQ(view->m_nPostcardSides, 2);
    dlg->DestroyWindow();

    // The two pages added for the postcard serve again, so Open adds none.
    Open(9, 2);
    Click(IDC_PRTOPT_SCULPT_FIRST);
    // A sculpture choice reaches the view twice: m_nSculpturePages changes with the click, and
    // m_nSculptureChoice is checked after StoreOptions.
    EXPECT_EQ(view->m_nSculpturePages, 1); // at once
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 0);
    Click(IDC_PRTOPT_SCULPT_SECOND);
    EXPECT_EQ(view->m_nSculpturePages, 2);
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 1);
    Click(IDOK);
    dlg->StoreOptions();
    EXPECT_EQ(view->m_nSculptureChoice, 2);
}

TEST_F(PrintOptionDlgTest, OnePageCalendarWorksInTiles)
{
    // The view asks for the normal mode, but a calendar of one page has no radios to leave it
    // with, so the dialog must open in tile mode regardless.
    view->m_nPrintMode = 0;
    Open(5, 1);
    EXPECT_EQ(dlg->m_nTileMode, 1);
    EXPECT_FALSE(dlg->IsNormalMode());
}

TEST_F(PrintOptionDlgTest, OnePageBusinessCardHasNoBackAndNoBothSides)
{
    // Choices such as a card with two pages could have left in the view. With one page the dialog
    // has to drop them, or it would start on a back that does not exist.
    view->m_bCardBothSides = TRUE;
    view->m_nSide = 1;
    Open(6, 1);
    EXPECT_FALSE(Enabled(IDC_PRTOPT_CARD_BACK));
    EXPECT_FALSE(Enabled(IDC_PRTOPT_CARD_BOTH));
    EXPECT_EQ(dlg->m_bCardTwoSided, FALSE);
    EXPECT_EQ(dlg->m_nCardSide, 0);
}

TEST_F(PrintOptionDlgTest, BusinessCardBothSidesLocksTheFront)
{
    Open(6, 2);
    EXPECT_TRUE(Enabled(IDC_PRTOPT_CARD_BACK));
    // The back is chosen first so that the next click has something to undo: both sides must bring
    // the side and the preview's page from 1 back to 0.
    Click(IDC_PRTOPT_CARD_BACK);
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 1);
    Click(IDC_PRTOPT_CARD_BOTH);
    EXPECT_TRUE(dlg->m_bCardTwoSided);
    EXPECT_EQ(dlg->m_nCardSide, 0);
    EXPECT_FALSE(Enabled(IDC_PRTOPT_CARD_FRONT));
    EXPECT_FALSE(Enabled(IDC_PRTOPT_CARD_BACK));
    EXPECT_EQ(dlg->m_pPreview->GetPageIndex(), 0);
    Click(IDOK);
    dlg->StoreOptions();
    EXPECT_TRUE(view->m_bCardBothSides);
    EXPECT_EQ(view->m_nSide, 0);
}

// The choice between inside and outside counts only for printing by sides, so it starts disabled
// and is enabled by the two-sided radio. The same click changes the shape of the preview.
TEST_F(PrintOptionDlgTest, FoldedCardSidesEnableTheFaceChoice)
{
    Open(2, 3);
    EXPECT_FALSE(Enabled(IDC_PRTOPT_INSIDE));
    Click(IDC_PRTOPT_TWO_SIDED);
    EXPECT_EQ(dlg->m_nFoldedTwoSided, 1);
    EXPECT_TRUE(Enabled(IDC_PRTOPT_INSIDE));
    EXPECT_TRUE(Enabled(IDC_PRTOPT_OUTSIDE));
    ASSERT_NE(dlg->m_pPreview, nullptr);
    EXPECT_EQ(dlg->m_pPreview->m_nTwoSided, 1);
    // A portrait page printed by sides: twice as wide as high.
    EXPECT_NEAR(double(dlg->m_rcPreview.Width()) / dlg->m_rcPreview.Height(), 2.0 * 827 / 1169, 0.05);
    Click(IDC_PRTOPT_OUTSIDE);
    EXPECT_EQ(dlg->m_nFoldedSide, 1);
    Click(IDOK);
    dlg->StoreOptions();
    EXPECT_TRUE(view->m_bFoldedDoubleSided);
    EXPECT_EQ(view->m_nSide, 1);
    // The dialog has closed: no preview is left among the document's views.
    dlg->DestroyWindow();
    // Counts the previews still registered with the document. The dialog object is still alive at
    // this point, so it is the destruction of its window that has to take the preview out of the
    // list.
    int nPreviews = 0;
    for (POSITION pos = doc.GetFirstViewPosition(); pos;)
        nPreviews += dynamic_cast<CDtpPreview*>(doc.GetNextView(pos)) != nullptr;
    EXPECT_EQ(nPreviews, 0);
}

TEST_F(PrintOptionDlgTest, FoldedSidesCentreTheMarginsOnTheDefaultPrinter)
{
    // Besides the global kind, which Open sets, the document's own kind is made a folded card
    // here.
    doc.m_nDocKind = 2;
    const struct {
        bool printer;
        bool computed;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer ? "A4 printer" : "no printer");
        // The printer has to be in place before the click, which is what computes the margins.
        PrinterModel::SetCurrent(c.printer ? PrinterModel::ModelA4() : PrinterModel::NoPrinter());
        // Put back in each round, since the round with a printer computes new margins. 1.5 then
        // serves as the mark of a margin that was left alone.
        doc.m_fPrintOffsetLeft = 1.5f;
        doc.m_fPrintOffsetTop = 1.5f;
        Open(2, 3);
        Click(IDC_PRTOPT_TWO_SIDED);
        if (c.computed) {
            // A half sheet turned across an A4 page: centred, so inside the sheet and off 1.5.
            EXPECT_GT(dlg->m_fLeftMargin, 0.0f);
            // 148.5 and 105 are half of A4's 297 and 210 millimetres; a centred area cannot start
            // beyond the middle of the sheet.
            EXPECT_LT(dlg->m_fLeftMargin, 148.5f);
            EXPECT_GT(dlg->m_fTopMargin, 0.0f);
            EXPECT_LT(dlg->m_fTopMargin, 105.0f);
            EXPECT_NE(dlg->m_fLeftMargin, 1.5f);
            // Rounding once more changes nothing, so the computed margin is already in hundredths,
            // like a typed one.
            EXPECT_FLOAT_EQ(CPrintOptionDlg::RoundHundredths(dlg->m_fLeftMargin), dlg->m_fLeftMargin);
        } else {
            // Without a printer there is no sheet to centre on, and the document's margins stay.
            EXPECT_FLOAT_EQ(dlg->m_fLeftMargin, 1.5f);
            EXPECT_FLOAT_EQ(dlg->m_fTopMargin, 1.5f);
        }
        // The rest of the side change happens either way.
        EXPECT_EQ(dlg->m_nFoldedTwoSided, 1);
        EXPECT_TRUE(Enabled(IDC_PRTOPT_INSIDE));
        dlg->DestroyWindow();
        dlg.reset();
    }
}

TEST_F(PrintOptionDlgTest, NameRowsAreStoredInListOrder)
{
    for (const char16_t* name : {u"王小明", u"李大華", u"陳美玲", u"林志豪"})
        doc.m_nameList.AddRow(CString(name), {}, CString());
    // A row beyond the list is not selected.
    doc.m_pChosenRows = new int[2]{2, 9};
    // Must match the length of the array above. Row 9 is past the four names, so of the two rows
    // just row 2 is selected when the dialog opens.
    doc.m_nChosenRowCount = 2;
    Open(6, 2);
    EXPECT_EQ(dlg->m_listRows.GetCount(), 4);
    EXPECT_EQ(dlg->m_listRows.GetSelCount(), 1);
    // Selected out of order, 3 before 0, to show that the stored rows follow the list and not the
    // clicks: 0, 2, 3.
    dlg->m_listRows.SetSel(3, TRUE);
    dlg->m_listRows.SetSel(0, TRUE);
    Click(IDOK);
    ASSERT_EQ(doc.m_nChosenRowCount, 3);
    EXPECT_EQ(std::vector<int>(doc.m_pChosenRows, doc.m_pChosenRows + 3), (std::vector<int>{0, 2, 3}));

    // No row selected: no array at all.
    dlg->DestroyWindow();
    Open(6, 2);
    // An index of -1 applies to all rows of a list box, so this clears the selection that the
    // reopened dialog took from the three stored rows.
    dlg->m_listRows.SetSel(-1, FALSE);
    Click(IDOK);
    EXPECT_EQ(doc.m_nChosenRowCount, 0);
    EXPECT_EQ(doc.m_pChosenRows, nullptr);
}

TEST_F(PrintOptionDlgTest, PrintStoresWhatOkStoresAndAsksToPrint)
{
    // The same choices confirmed with "確定" and its opener, and with "列印".
    auto choose = [this] {
        // The tile count and the borderless box go through the dialog's handlers; the two flags
        // are set as members instead. UpdateData(FALSE) then copies them to the check boxes, as
        // confirming would otherwise read the old marks back over them.
        SelectTiles(3); // 8 tiles
        Click(IDC_PRTOPT_BORDERLESS);
        dlg->m_bCutLines = FALSE;
        dlg->m_bJoinNumbers = FALSE;
        dlg->UpdateData(FALSE);
    };
    struct Stored {
        int tiles;
        BOOL doubled, cut, join, keep, borderless;
        float left;
        // Compares all members, so one check below covers every stored value.
        bool operator==(const Stored&) const = default;
    };
    auto stored = [this] {
        return Stored{view->m_nTileCount,   view->m_bTileGridDoubled, view->m_bCutLines, view->m_bPartitionLabels,
                      doc.m_bKeepPrintOffsets, doc.m_bBorderless,     doc.m_fPrintOffsetLeft};
    };
    doc.m_fPrintOffsetLeft = 3.0f;
    Open(1);
    choose();
    Click(IDOK);
    dlg->StoreOptions();
    const Stored viaOk = stored();
    EXPECT_EQ(viaOk.tiles, 8);
    EXPECT_TRUE(viaOk.doubled);
    EXPECT_TRUE(viaOk.keep);
    dlg->DestroyWindow();

    // Back to the start, then "列印".
    view->m_nTileCount = 1;
    // The tile count, the grid and the flag for kept margins now differ from what the first pass
    // stored, so the print button must write them itself to match.
    view->m_bTileGridDoubled = FALSE;
    view->m_bCutLines = TRUE;
    view->m_bPartitionLabels = TRUE;
    doc.m_bKeepPrintOffsets = false;
    doc.m_bBorderless = FALSE;
    doc.m_fPrintOffsetLeft = 3.0f;
    int printDialogs = 0;
    // Stands in for the system's print dialog: it counts the call and cancels, so nothing is
    // printed. It refers to a local variable and is therefore removed at the end of the test.
    CPrintDialog::SetModalHook([&](CPrintDialog&) {
        ++printDialogs;
        return INT_PTR(IDCANCEL);
    });
    Open(1);
    choose();
    Click(IDC_PRTOPT_PRINT);
    // No StoreOptions this time: the print button does the opener's part as well.
    EXPECT_EQ(stored(), viaOk);
    EXPECT_FALSE(dlg->IsWindowVisible()); // closed, not confirmed
    // The print command follows once the dialog has closed.
    EXPECT_TRUE(win::runUntil([&] { return printDialogs == 1; }));
    CPrintDialog::SetModalHook(nullptr);
}

// Leaves pictures of three dialogs for a person to look at; the test itself checks no more than
// that each file can be loaded again.
TEST_F(PrintOptionDlgTest, PicturesOfThreeKinds)
{
    const struct {
        int kind, pages;
        const char* name;
    } cases[] = {{1, 1, "print-options-poster"}, {2, 3, "print-options-folded"}, {6, 2, "print-options-cards"}};
    for (const auto& c : cases) {
        doc.DeleteContents();
        Open(c.kind, c.pages);
        // The poster is shown in four tiles and the folded card printed by sides, states that the
        // dialogs do not open in.
        if (c.kind == 1)
            SelectTiles(2);
        if (c.kind == 2)
            Click(IDC_PRTOPT_TWO_SIDED);
        win::settle();
        const QString path = win::grabPng(dlg.get(), QStringLiteral("publishing"), QString::fromLatin1(c.name));
        EXPECT_FALSE(QImage(path).isNull()) << c.name;
        dlg->DestroyWindow();
        dlg.reset();
    }
}

// Finds the option pictures in a grab of the dialog by comparing pixels at the place where each
// should be, measured from a control's rectangle.
TEST_F(PrintOptionDlgTest, TheOptionPicturesSitBesideTheirControls)
{
    // Share of the picture's pixels the dialog shows unchanged at (x, y).
    auto shown = [](const QImage& shot, UINT id, QPoint at) {
        // Brought to the same pixel format as the comparison needs; the mask below leaves out the
        // top byte, which holds no colour.
        const QImage picture = PrintOptionBitmaps::Lookup(id).convertToFormat(QImage::Format_RGB32);
        // A picture that was not found scores 0 and fails the check, and the division below cannot
        // meet an empty size.
        if (picture.isNull())
            return 0.0;
        int same = 0;
        // A pixel that would fall outside the grab counts as different, and the order of the
        // conditions keeps it from being read.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                same += QRect(QPoint(0, 0), shot.size()).contains(at + QPoint(x, y)) &&
                        (shot.pixel(at + QPoint(x, y)) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
        // For the 40x34 hint, 1360 pixels, a share above 0.9 means more than 1224 equal ones,
        // which leaves room for a few drawn over.
        return double(same) / (picture.width() * picture.height());
    };
    auto place = [&](UINT id) {
        CRect rect;
        // Comes in screen coordinates and is turned into the dialog's own, which are those of the
        // grab.
        dlg->GetDlgItem(int(id))->GetWindowRect(&rect);
        dlg->ScreenToClient(&rect);
        return rect;
    };
    // Has to come before the lookups in the program's table that follow.
    ProgramBitmaps::Install();
    for (UINT id : {IDB_PRTOPT_TILE_HINT, IDB_PRTOPT_ONE_SIDED, IDB_PRTOPT_OUTSIDE, IDB_PRTOPT_INSIDE})
        EXPECT_FALSE(ProgramBitmaps::Lookup(id).isNull()) << id;
    EXPECT_EQ(PrintOptionBitmaps::Lookup(IDB_PRTOPT_TILE_HINT).size(), QSize(40, 34));
    EXPECT_EQ(PrintOptionBitmaps::Lookup(IDB_PRTOPT_ONE_SIDED).size(), QSize(35, 35));

    // A poster split into tiles: the hint over the note on choosing them.
    Open(1, 1);
    SelectTiles(2);
    win::settle();
    ASSERT_TRUE(dlg->GetDlgItem(int(IDC_PRTOPT_HINT_PICTURE))->IsWindowVisible());
    QImage shot(win::grabPng(dlg.get(), QStringLiteral("publishing"), QStringLiteral("print-options-tile-hint")));
    ASSERT_FALSE(shot.isNull());
    // The hint has a control of its own, so it is looked for at that control's top left corner.
    EXPECT_GT(shown(shot, IDB_PRTOPT_TILE_HINT, QPoint(place(IDC_PRTOPT_HINT_PICTURE).left, place(IDC_PRTOPT_HINT_PICTURE).top)), 0.9);
    dlg->DestroyWindow();
    dlg.reset();

    // A folded card: each choice's picture right of its radio.
    doc.DeleteContents();
    Open(2, 3);
    shot = QImage(win::grabPng(dlg.get(), QStringLiteral("publishing"), QStringLiteral("print-options-folded-pictures")));
    ASSERT_FALSE(shot.isNull());
    const CRect oneSided = place(IDC_PRTOPT_ONE_SIDED), inside = place(IDC_PRTOPT_INSIDE),
                outside = place(IDC_PRTOPT_OUTSIDE);
    // These pictures are found from their radios: 5 pixels right of the radio's edge, and 10 above
    // its top for the one-sided picture or 5 for the two faces. A change to that layout has to be
    // made here too.
    EXPECT_GT(shown(shot, IDB_PRTOPT_ONE_SIDED, QPoint(oneSided.right + 5, oneSided.top - 10)), 0.9);
    EXPECT_GT(shown(shot, IDB_PRTOPT_INSIDE, QPoint(inside.right + 5, inside.top - 5)), 0.9);
    EXPECT_GT(shown(shot, IDB_PRTOPT_OUTSIDE, QPoint(outside.right + 5, outside.top - 5)), 0.9);
}

} // namespace
