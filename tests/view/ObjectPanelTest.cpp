// The object panel: its rows (order, names, numbering), how it follows the view's selection
// and page, what each button sends and when it is enabled, the lock and unlock commands, the
// popup menu's states, dragging a row onto another, and a look at the drawn panel.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "settings/CMProfile.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "framework/core/Seam.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CColoringBook.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "resources/ProgramBitmaps.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpListBox.h"
#include "view/CObjControlDlg.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

class ObjectPanelTest : public ::testing::Test {
protected:
    // The program folder is a global that other suites may read, so its value is saved here and
    // put back when the suite ends.
    static void SetUpTestSuite()
    {
        InstallStrings();
        ProgramBitmaps::Install();
        // The skin pictures (button faces, the tiled pattern) come from the program folder.
        s_savedProgDir = g_strProgDir;
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    }
    static void TearDownTestSuite() { g_strProgDir = s_savedProgDir; }
    static inline CString s_savedProgDir;
    void SetUp() override
    {
        // Also a global. TearDown sets it back to 0, which covers the test that changes it in a
        // loop.
        g_nDocType = 1;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = 1;
        page = AddBlankPage(doc, 1000, 1000);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Still null if SetUp stopped before creating the frame.
        if (pFrame)
            pFrame->DestroyWindow();
        g_nDocType = 0;
    }
    // Adds the object to the top of the page's stacking order and returns it with its concrete
    // type.
    template <class T>
    T* Add(T* pObj)
    {
        page->AddObject(pObj);
        // A runtime check, so the same template serves objects that are not CGraphObj; for those
        // that are, the centre is set to match the rectangle.
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CObject*>(pObj)))
            pGraph->m_ptCenter = pObj->m_position.CenterPoint();
        return pObj;
    }
    // Opens the panel with the view's command (after the objects are on the page).
    CObjControlDlg* Open()
    {
        // Goes through the view's command, as a user would open the panel. The pointer is null if
        // no panel came up, so callers assert on it before use.
        view->SendMessage(WM_COMMAND, 32913, 0);
        CObjControlDlg* pPanel = view->GetObjectPanel();
        // Lets pending window messages run, so that the panel is ready when the test looks at it.
        if (pPanel)
            win::settle();
        return pPanel;
    }
    // Reads the names stored with the rows, from the top row down. A row without a record gives
    // "?", which shows up as a mismatch in the comparison instead of a null access.
    std::vector<std::string> Names(CObjControlDlg* pPanel)
    {
        std::vector<std::string> names;
        CDtpListBox& list = pPanel->GetList();
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetRowRecord(i) ? list.GetRowRecord(i)->name.toStdString() : "?");
        return names;
    }
    // The list repaints (as after the view's selection hint) and syncs its current row.
    void Repaint(CObjControlDlg* pPanel)
    {
        pPanel->GetList().Invalidate(TRUE);
        // Paints at once. Tests read m_nCurItem straight after, and it is the painting that brings
        // it up to date.
        pPanel->GetList().UpdateWindow();
    }
    // A button that does not exist counts as disabled.
    bool Enabled(CObjControlDlg* pPanel, UINT nID)
    {
        COlvenarButton* pButton = pPanel->GetButton(nID);
        return pButton && pButton->IsWindowEnabled();
    }
    // Sends the panel the notification a pressed button would send, without needing mouse
    // positions.
    void Click(CObjControlDlg* pPanel, UINT nID) { pPanel->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Position in the page's list, where 0 is the bottom of the stack. The counter is raised after
    // the comparison, so it still belongs to the object GetNext just returned; -1 means the object
    // is not on the page.
    int Order(CDtpObj* pObj)
    {
        int i = 0;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos; ++i)
            if (page->m_objects.GetNext(pos) == pObj)
                return i;
        return -1;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

// Objects are added from the bottom up, so the expected names read in reverse. The two plain
// rectangles show the numbering: the first one added is 01 although it is in the last row, the
// later one is 02.
TEST_F(ObjectPanelTest, RowsListTheTopmostObjectFirstAndCountNamesFromTheBottom)
{
    Add(new CDrawRect(CRect(0, 0, 100, 100)));
    Add(new CDrawRect(CRect(0, 0, 100, 100), SHAPE_ELLIPSE, 0, 0, 0.f));
    Add(new CDrawText(CRect(0, 0, 300, 100)));
    Add(new CDrawRect(CRect(0, 0, 100, 100)));
    Add(new CDrawLine(CRect(0, 0, 100, 100)));
    auto* poly = Add(new CDrawPoly(CRect(0, 0, 100, 100)));
    // Without this the polygon name would be given, as for a new CDrawPoly in the test of the
    // other kinds.
    poly->m_nKind = CDrawPoly::kindPolyline;
    // Source kind 3 is the one named as a numbered picture.
    Add(new CDrawImage(CRect(0, 0, 100, 100), FALSE, 0))->m_nSourceKind = 3;
    Add(new CDrawRect(CRect(0, 0, 100, 100), SHAPE_FOURPOINTSTAR, 0, 0, 0.f));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    const std::vector<std::string> expected = {"四角星形01", "影像01", "連續線段01", "線段01",
                                               "矩形02",     "文字01", "橢圓形01",   "矩形01"};
    EXPECT_EQ(Names(pPanel), expected);
    // The tail of the page's list is the topmost object, hence the first row.
    EXPECT_EQ(pPanel->GetList().GetRowObject(0), page->m_objects.GetTail());
}

// With eleven equal objects, row i shows number 11 - i, so the change from two padded digits to
// plain ones falls between rows 1 and 2.
TEST_F(ObjectPanelTest, NumbersHaveTwoDigitsBelowTenAndAllDigitsFromTen)
{
    for (int i = 0; i < 11; ++i)
        Add(new CDrawRect(CRect(0, 0, 10, 10)));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    const auto names = Names(pPanel);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[0], "矩形11");
    EXPECT_EQ(names[1], "矩形10");
    EXPECT_EQ(names[2], "矩形09");
    EXPECT_EQ(names[10], "矩形01");
}

// Names are built directly for objects that are not on the page. Each has a name of its own, so
// each is the first of its count and ends in 01.
TEST_F(ObjectPanelTest, NamesOfEveryOtherKind)
{
    struct Case {
        CDtpObj* obj;
        const char* name;
    };
    auto* timetable = new CDrawTable;
    timetable->SetTableKind(TABLE_KIND_TIMETABLE);
    auto* table = new CDrawTable;
    table->SetTableKind(TABLE_KIND_TABLE);
    auto* month = new CDrawText(CRect(0, 0, 10, 10));
    // The month and the planner share this role and differ only in the planner flag.
    month->m_nCalendarRole = CAL_ROLE_NEWBODY;
    month->m_wCalendarFlags = 0;
    auto* planner = new CDrawText(CRect(0, 0, 10, 10));
    planner->m_nCalendarRole = CAL_ROLE_NEWBODY;
    planner->m_wCalendarFlags = CAL_FLAG_PLANNER;
    auto* curve = new CDrawPoly(CRect(0, 0, 10, 10));
    curve->m_nKind = CDrawPoly::kindCurve;
    const Case cases[] = {
        {timetable, "課表01"}, {table, "表格01"}, {month, "月曆01"},   {planner, "計畫曆01"},
        {curve, "曲線01"},     {new CDrawPoly(CRect(0, 0, 10, 10)), "多邊形01"},
        {new CDrawGroup, "物件組合01"},  {new CDrawTitle, "標題01"},
        {new CDrawRect(CRect(0, 0, 10, 10), SHAPE_HEART, 0, 0, 0.f), "心形01"},
        {new CDrawRect(CRect(0, 0, 10, 10), SHAPE_BALLOON, 0, 0, 0.f), "汽球形01"},
        {new CDrawRect(CRect(0, 0, 10, 10), SHAPE_ARROW, 0, 0, 0.f), "箭號01"},
    };
    // The page is empty, so filling the list has not counted any names before the loop starts.
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    for (const Case& c : cases) {
        EXPECT_EQ(list.BuildItemName(c.obj).toStdString(), c.name);
        // The page never owned these objects, so the test frees them.
        delete c.obj;
    }
}

// Pictures are named by where they came from: backdrop and border without a number, picture
// files numbered, clip art and character parts by the names the configuration profile gives
// their category and detail category.
TEST_F(ObjectPanelTest, PicturesAreNamedBySourceKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cfg = dir.filePath(QStringLiteral("names.cfg"));
    QFile file(cfg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A category key gives the first half of a name, and the section called after that category
    // gives the second: CTGY_001 is looked up in CTGY, then 03 in the section CTGY_001. Character
    // parts use CHARAC or PCHARAP for the first half.
    const QString text = QStringLiteral("[CTGY]\r\nCTGY_001=動物\r\n[CTGY_001]\r\n03=貓\r\n"
                                        "[CHARAC]\r\nC01=頭部\r\n[PCHARAP]\r\nP07=衣服\r\n[P07]\r\n02=外套\r\n");
    // The byte order mark for little-endian UTF-16; the text follows as 16-bit units, hence two
    // bytes per unit in the size.
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Closed before the profile opens it, so that the whole text is on disk.
    file.close();
    CDtpApp app;
    // The names are found through the application object's profile, so the test supplies an
    // application with this file in place.
    app.m_pCfgProfile = new CMProfile(CString(cfg), FALSE);

    // Makes a picture with the given origin. It stays with the test, which deletes it after its
    // name is checked.
    auto picture = [](int nKind, const char16_t* category, const char16_t* detail) {
        auto* p = new CDrawImage(CRect(0, 0, 10, 10), FALSE, 0);
        p->m_nSourceKind = nKind;
        p->m_strCategory = CString(category);
        p->m_strDetailCategory = CString(detail);
        return p;
    };
    struct Case {
        CDrawImage* obj;
        const char* name;
    };
    // Detail 09 has no entry in its section, so a number takes its place, and so it does for the
    // character part without a detail. The border keeps its fixed name even with a category set.
    const Case cases[] = {
        {picture(1, u"", u""), "背景"},
        {picture(2, u"CTGY_003", u""), "花邊"},
        {picture(3, u"", u""), "影像01"},
        {picture(3, u"", u""), "影像02"},
        {picture(0, u"CTGY_001", u"03"), "動物/貓"},
        {picture(0, u"CTGY_001", u"09"), "動物/01"},
        {picture(20, u"C01", u""), "頭部/01"},
        {picture(33, u"P07", u"02"), "衣服/外套"},
    };
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    for (const Case& c : cases) {
        // The order of the cases matters: the count runs on between calls, which makes the second
        // picture file 02.
        EXPECT_EQ(list.BuildItemName(c.obj).toStdString(), c.name);
        delete c.obj;
    }
    delete app.m_pCfgProfile;
    // Cleared so that nothing, the application's destructor included, meets the freed profile.
    app.m_pCfgProfile = nullptr;
}

// Rows run from the top of the stack, so c is row 0, b row 1 and a row 2.
TEST_F(ObjectPanelTest, TheHighlightFollowsTheSelectionAndALockedRowStays)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)));
    auto* b = Add(new CDrawRect(CRect(200, 0, 300, 100)));
    auto* c = Add(new CDrawRect(CRect(400, 0, 500, 100)));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    // Nothing is selected when the panel opens, so there is no current row.
    EXPECT_EQ(list.m_nCurItem, -1);

    view->Select(b, FALSE);
    Repaint(pPanel);
    EXPECT_EQ(list.m_nCurItem, 1);
    view->Select(a, FALSE);
    Repaint(pPanel);
    EXPECT_EQ(list.m_nCurItem, 2);
    view->Select(nullptr, FALSE);
    Repaint(pPanel);
    // With an unlocked row, emptying the selection clears the current row too. The locked row
    // below is the exception.
    EXPECT_EQ(list.m_nCurItem, -1);

    // The lock command on the current row empties the selection but the row stays current.
    view->Select(c, FALSE);
    Repaint(pPanel);
    ASSERT_EQ(list.m_nCurItem, 0);
    // Reset first, so that a modified document can only come from the lock.
    doc.SetModifiedFlag(FALSE);
    list.SendMessage(WM_COMMAND, CDtpListBox::ID_LOCK, 0);
    EXPECT_TRUE(c->IsLocked());
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_TRUE(doc.IsModified()) << "the lock is saved with the document";
    {
        // Closing now asks whether to save (answered "no", so nothing is written).
        AfxMessageBoxHook hook(IDNO);
        // Answering "no" still counts as permission to close, so the result is TRUE. The hook
        // lives in its own block and is gone before the test continues.
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_EQ(hook.Calls().size(), 1u) << "closing did not ask to save the lock";
    }
    Repaint(pPanel);
    // The selection is as empty as after selecting null above, yet the row stays: a locked object
    // cannot be selected, and the current row is what lets the lock button find it again.
    EXPECT_EQ(list.m_nCurItem, 0);
    // ... every button but the lock button is then disabled.
    for (UINT nID : CObjControlDlg::kButtonIds)
        EXPECT_EQ(Enabled(pPanel, nID), nID == 1351) << nID;
    // A refill keeps the locked current row.
    pPanel->RefillList();
    EXPECT_EQ(list.m_nCurItem, 0);
    // The lock button now unlocks and selects it.
    list.SetCurSel(0);
    // Reset again, because the unlock has to mark the document by itself.
    doc.SetModifiedFlag(FALSE);
    Click(pPanel, 1351);
    EXPECT_FALSE(c->IsLocked());
    EXPECT_TRUE(doc.IsModified());
    // Unlocking also puts the object back into the selection, where locking had removed it.
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_EQ(view->m_selection.GetHead(), c);
}

// The pages hold different kinds and numbers of objects, so a list left over from the other page
// would show in the names.
TEST_F(ObjectPanelTest, TheListFollowsThePageAndItsChanges)
{
    Add(new CDrawRect(CRect(0, 0, 100, 100)));
    // Adding a page does not turn the view to it: the panel opened below lists the first page.
    CDtpPage* second = AddBlankPage(doc, 1000, 1000);
    second->AddObject(new CDrawLine(CRect(0, 0, 100, 100)));
    second->AddObject(new CDrawLine(CRect(0, 0, 100, 100)));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(Names(pPanel), std::vector<std::string>({"矩形01"}));

    view->OnNextPage();
    // Read without a repaint, so the page change itself has to refill the rows.
    EXPECT_EQ(Names(pPanel), std::vector<std::string>({"線段02", "線段01"}));
    // Deleting through the view refills at once.
    view->Select(static_cast<CDtpObj*>(second->m_objects.GetTail()), FALSE);
    // 1010 is the delete button. The tail is the topmost line, number 02, so 01 is left.
    Click(pPanel, 1010);
    EXPECT_EQ(Names(pPanel), std::vector<std::string>({"線段01"}));
    view->OnPrevPage();
    EXPECT_EQ(Names(pPanel), std::vector<std::string>({"矩形01"}));
}

// Every case rebuilds the same stack a, b, c from the bottom, presses one button and compares the
// order, then undoes it.
TEST_F(ObjectPanelTest, EachButtonSendsItsViewCommandAsOneUndoStep)
{
    struct Case {
        UINT button;
        int pickRow;       // the row of the selected object (rows: c b a from the top)
        const char* order; // the page's stacking order from the bottom afterwards
    };
    // Row 0 is c and row 2 is a. Moving c down one level turns abc into acb, and moving a up one
    // level turns it into bac; deleting row 1 takes out b.
    const Case cases[] = {
        {1013, 0, "cab"}, // to the bottom
        {1336, 0, "acb"}, // one level down
        {1335, 2, "bac"}, // one level up
        {1058, 2, "bca"}, // to the top
        {1010, 1, "ac"},  // delete
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // Emptied before the objects are deleted, so the selection holds no pointers to freed
        // objects.
        view->Select(nullptr, FALSE);
        while (!page->m_objects.IsEmpty())
            delete static_cast<CDtpObj*>(page->m_objects.RemoveHead());
        // Steps of the previous case refer to its deleted objects, and the count of 1 below needs
        // an empty history to start from.
        doc.GetCommandProcessor()->Reset();
        auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)));
        auto* b = Add(new CDrawRect(CRect(50, 50, 150, 150)));
        auto* c = Add(new CDrawRect(CRect(100, 100, 200, 200)));
        // The panel stays open between cases; only the first one has to open it.
        CObjControlDlg* pPanel = view->GetObjectPanel() ? view->GetObjectPanel() : Open();
        ASSERT_NE(pPanel, nullptr);
        // The objects were exchanged directly on the page, past the view's commands, so the list
        // has to be told.
        pPanel->RefillList();
        CDtpObj* picked = pPanel->GetList().GetRowObject(k.pickRow);
        view->Select(picked, FALSE);
        // Button states are set from the picked object directly, since no repaint has run after
        // the selection.
        pPanel->GetList().UpdateButtons(picked);
        ASSERT_TRUE(Enabled(pPanel, k.button));
        Click(pPanel, k.button);
        std::string order;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;) {
            CDtpObj* p = static_cast<CDtpObj*>(page->m_objects.GetNext(pos));
            // An object that is none of the three shows as "?", so an unexpected replacement fails
            // the comparison.
            order += p == a ? 'a' : p == b ? 'b' : p == c ? 'c' : '?';
        }
        EXPECT_EQ(order, k.order);
        EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
        view->OnEditUndo();
        // Three objects with a at 0 and c at 2 mean the original order is back, with the third one
        // between them.
        EXPECT_EQ(page->m_objects.GetCount(), 3);
        EXPECT_EQ(Order(a), 0);
        EXPECT_EQ(Order(c), 2);
    }
}

// Calls UpdateButtons with each object and document kind, without selecting anything, so only
// those two inputs decide the result.
TEST_F(ObjectPanelTest, ButtonStatesFollowTheObject)
{
    auto* rect = Add(new CDrawRect(CRect(0, 0, 100, 100)));
    auto* picture = Add(new CDrawImage(CRect(0, 0, 100, 100), FALSE, 0));
    auto* title = Add(new CDrawTitle);
    auto* fixedText = Add(new CDrawText(CRect(0, 0, 100, 100)));
    fixedText->m_bFixed = TRUE;
    auto* locked = Add(new CDrawRect(CRect(0, 0, 100, 100)));
    locked->Lock();
    auto* header = Add(new CDrawImage(CRect(0, 0, 100, 100), FALSE, 0));
    // Makes this picture part of a header. It then loses even the effects and link buttons that an
    // ordinary picture has.
    header->m_nHeaderRole = 1;
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    // Columns: the move and delete buttons (1335 1336 1058 1013 1010), effects 32766, link 1369.
    struct Case {
        CDtpObj* obj;
        int kind;
        bool move, effects, link;
    };
    // The picture and the title appear twice with different document kinds: the picture loses its
    // link at kind 5 but keeps its effects, and the title has a link at 13 but not at 3.
    const Case cases[] = {
        {nullptr, 1, false, false, false}, {rect, 1, true, false, false},    {picture, 1, true, true, true},
        {picture, 5, true, true, false},   {title, 13, true, false, true},   {title, 3, true, false, false},
        {fixedText, 1, false, false, false}, {locked, 1, false, false, false}, {header, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj ? pPanel->GetList().BuildItemName(c.obj).toStdString() : std::string("none"));
        SCOPED_TRACE(c.kind);
        g_nDocType = c.kind;
        pPanel->GetList().UpdateButtons(c.obj);
        for (UINT nID : {1335u, 1336u, 1058u, 1013u, 1010u})
            EXPECT_EQ(Enabled(pPanel, nID), c.move) << nID;
        EXPECT_EQ(Enabled(pPanel, 32766), c.effects);
        EXPECT_EQ(Enabled(pPanel, 1369), c.link);
        // The lock button stays available in every case, even with no object and for locked or
        // fixed ones.
        EXPECT_TRUE(Enabled(pPanel, 1351));
    }
}

// The effects command of a picture row opens the picture's colour effects; an empty picture
// and a locked one open nothing.
TEST_F(ObjectPanelTest, TheEffectsCommandOpensThePicturesEffects)
{
    auto* picture = Add(new CDrawImage(CRect(0, 0, 100, 100), FALSE, 0));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    // Set by hand because the command works on the current row; nothing is selected in this test.
    list.m_nCurItem = 0;
    doc.SetModifiedFlag(FALSE);
    int runs = 0;
    // Counts only the colour effects dialog and cancels it, so the picture is left as it was.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        if (dynamic_cast<CColoringBook*>(&d))
            ++runs;
        return IDCANCEL;
    });
    list.SendMessage(WM_COMMAND, CDtpListBox::ID_EFFECTS, 0);
    EXPECT_EQ(runs, 0) << "no picture yet";
    EXPECT_FALSE(doc.IsModified());

    KitBitmap bitmap;
    bitmap.image = QImage(20, 10, QImage::Format_RGB32);
    bitmap.image.fill(Qt::red);
    bitmap.nBitsPerPixel = 24;
    // With a source the picture is no longer empty, and the same command now opens the dialog.
    picture->SetSource(CreateRasterSourceFromBitmap(bitmap));
    list.SendMessage(WM_COMMAND, CDtpListBox::ID_EFFECTS, 0);
    EXPECT_EQ(runs, 1);
    picture->Lock();
    list.SendMessage(WM_COMMAND, CDtpListBox::ID_EFFECTS, 0);
    // The count stays at 1: the lock stops the command although the picture now has a source.
    EXPECT_EQ(runs, 1);
    // This fixture's TearDown leaves the hook alone, and the lambda refers to the local counter,
    // so it must be removed before the test returns.
    Seam<CDtpView::DialogRun>::Set(nullptr);
}

TEST_F(ObjectPanelTest, ThePopupMenuOffersWhatTheRowsObjectAllows)
{
    auto* rect = Add(new CDrawRect(CRect(0, 0, 100, 100)));
    auto* picture = Add(new CDrawImage(CRect(0, 0, 100, 100), FALSE, 0));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    // Either flag, grayed or disabled, makes an item count as unavailable.
    auto enabled = [&](UINT nID) {
        return (list.GetMenu().GetMenuState(nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    };
    // The states are worked out for the object passed in, not for the selection. An unlocked
    // rectangle can be locked but has neither effects nor a link.
    list.PrepareMenu(rect);
    EXPECT_TRUE(enabled(CDtpListBox::ID_LOCK));
    EXPECT_FALSE(enabled(CDtpListBox::ID_UNLOCK));
    EXPECT_FALSE(enabled(CDtpListBox::ID_EFFECTS));
    EXPECT_FALSE(enabled(CDtpListBox::ID_HYPERLINK));
    list.PrepareMenu(picture);
    EXPECT_TRUE(enabled(CDtpListBox::ID_EFFECTS));
    EXPECT_TRUE(enabled(CDtpListBox::ID_HYPERLINK));
    // The lock swaps the lock and unlock items and takes away effects and link, which the same
    // picture had just before.
    picture->Lock();
    list.PrepareMenu(picture);
    EXPECT_FALSE(enabled(CDtpListBox::ID_LOCK));
    EXPECT_TRUE(enabled(CDtpListBox::ID_UNLOCK));
    EXPECT_FALSE(enabled(CDtpListBox::ID_EFFECTS));
    EXPECT_FALSE(enabled(CDtpListBox::ID_HYPERLINK));

    // A right press on the locked row makes it current without selecting it; the menu
    // chosen there unlocks it.
    CMenu::TrackHook old = CMenu::SetTrackHook([](CMenu*, POINT) -> UINT { return CDtpListBox::ID_UNLOCK; });
    const CRect row0 = list.GetRowRect(0);
    // Row 0 is the picture, the last object added, and it is still locked from above.
    win::click(&list, QPoint(row0.CenterPoint().x, row0.CenterPoint().y), Qt::RightButton);
    // The hook answers in place of a visible menu, so pending messages have to run before the old
    // hook is put back.
    win::settle();
    CMenu::SetTrackHook(old);
    EXPECT_EQ(list.m_nCurItem, 0);
    // Unlocked only if the menu's answer was carried out as a command on that row.
    EXPECT_FALSE(picture->IsLocked());
}

// The selection names the object that moves; the row number and the screen point given to Dropped
// say where the drag began and ended.
TEST_F(ObjectPanelTest, DroppingARowPutsTheSelectedObjectNextToTheTarget)
{
    std::vector<CDtpObj*> objs;
    for (int i = 0; i < 6; ++i)
        objs.push_back(Add(new CDrawRect(CRect(i * 10, 0, i * 10 + 50, 50))));
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    CDtpListBox& list = pPanel->GetList();
    // Rows 0..5 show objs 5..0. Row 1 (objs[4]) dragged onto row 4 (objs[1]) goes right below it.
    view->Select(objs[4], FALSE);
    const CRect target = list.GetRowRect(4);
    CPoint screen = target.CenterPoint();
    // Row rectangles are in the list's client coordinates, while Dropped takes a screen point.
    list.ClientToScreen(&screen);
    list.Dropped(4, screen); // onto itself: nothing
    EXPECT_EQ(Order(objs[4]), 4);
    list.Dropped(1, screen);
    // Taking objs[4] out and putting it in below objs[1] gives 0 4 1 2 3 5 from the bottom. So it
    // has index 1, objs[1] moves up to 2, and the row counted from the top is 5 - 1 = 4.
    EXPECT_EQ(Order(objs[4]), 1);
    EXPECT_EQ(Order(objs[1]), 2);
    EXPECT_EQ(list.GetRowObject(4), objs[4]);
}

// Draws different shapes, one selected and one locked, saves pictures for a look by eye, and
// checks two background colours by pixel.
TEST_F(ObjectPanelTest, LooksAsDrawn)
{
    auto* r = Add(new CDrawRect(CRect(100, 100, 600, 500)));
    r->m_fill.nKind = 0;
    r->m_fill.crFore = RGB(230, 120, 40);
    r->m_fill.crBack = RGB(230, 120, 40);
    Add(new CDrawRect(CRect(0, 0, 800, 400), SHAPE_ELLIPSE, 0, 0, 0.f));
    auto* star = Add(new CDrawRect(CRect(0, 0, 500, 500), SHAPE_STAR, 0, 0, 0.f));
    Add(new CDrawLine(CRect(0, 0, 500, 300)));
    auto* locked = Add(new CDrawRect(CRect(0, 0, 300, 300), SHAPE_HEART, 0, 0, 0.f));
    locked->Lock();
    CObjControlDlg* pPanel = Open();
    ASSERT_NE(pPanel, nullptr);
    view->Select(star, FALSE);
    // The list is painted first, since that makes the star the current row; then the panel is
    // painted and messages run before the grab.
    Repaint(pPanel);
    pPanel->UpdateWindow();
    win::settle();
    const QString path = win::grabPng(pPanel, QStringLiteral("view-object-panel"), QStringLiteral("panel"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The current row (the star, third from the top) is filled with the highlight blue.
    CDtpListBox& list = pPanel->GetList();
    const CRect row2 = list.GetRowRect(2);
    const QImage listShot = win::clientOf(&list)->grab().toImage();
    // Saved for viewing only; the colours are read from the image in memory.
    listShot.save(velmet::test::outputDir(QStringLiteral("view-object-panel")) + QStringLiteral("/list.png"));
    // Sampled close to the right edge of the row, so that the pixel shows the row's fill.
    EXPECT_EQ(QColor(listShot.pixel(row2.right - 8, row2.top + 5)), QColor(25, 97, 146));
    // The row above, the line, is neither selected nor current and shows the ordinary grey, so the
    // blue is limited to the current row.
    const CRect row1 = list.GetRowRect(1);
    EXPECT_EQ(QColor(listShot.pixel(row1.right - 8, row1.top + 5)), QColor(192, 192, 192));
}

} // namespace
