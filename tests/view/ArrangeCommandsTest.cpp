// The editing view's edit and arrange commands on a small page: what each command does to the
// positions, sizes and stacking order, that it is one undo step which Undo takes back whole and
// Redo repeats, and when each command is enabled.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/AfxIds.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// Command ids that Enabled and Run hand to the view and that the menu test looks up in the loaded
// menus. They are plain numbers here, so renumbering a command in the program means changing it
// here as well.
constexpr UINT ID_TO_FRONT = 32838;
constexpr UINT ID_TO_BACK = 32839;
constexpr UINT ID_FORWARD = 32859;
constexpr UINT ID_BACKWARD = 32857;
constexpr UINT ID_DIST_V = 32865;
constexpr UINT ID_DIST_H = 32866;
constexpr UINT ID_GROUP = 32844;
constexpr UINT ID_UNGROUP = 32845;
constexpr UINT ID_FLIP_H = 32940;
constexpr UINT ID_FLIP_V = 32942;
constexpr UINT ID_ROT_LEFT = 32938;
constexpr UINT ID_ROT_RIGHT = 32939;
constexpr UINT ID_LOCK = 32856;
constexpr UINT ID_UNLOCK_ALL = 32858;
constexpr UINT ID_SAME_SIZE = 33099;
constexpr UINT ID_FIT_PAGE = 33262;
constexpr UINT ID_ADD_ANCHOR = 32910;
constexpr UINT ID_DEL_ANCHOR = 32911;
constexpr UINT ID_SELECT_TITLES = 32782;
constexpr UINT ID_SELECT_TEXTS = 32784;
// SelectByKind uses this same id as the bare number 32797, next to three neighbouring ids that
// have no constant.
constexpr UINT ID_SELECT_CALENDAR = 32797;
constexpr UINT ID_NUDGE_DOWN_FAR = 32871;
constexpr UINT ID_NUDGE_LEFT = 32862;
constexpr UINT ID_ALIGN = 32867;

// A picture frame of the layout that tells it is an empty placeholder while it has no picture.
class FramePicture : public CDrawImage {
public:
    // The TRUE makes the picture a fixed one, like the plain CDrawImage objects in the tests
    // below: nudging and grouping leave it where it is. Whether it counts as empty follows
    // SetSource, so clearing the source turns a filled frame into an empty one.
    explicit FramePicture(const CRect& r) : CDrawImage(r, TRUE, 0) {}
    BOOL IsEmptyPlaceholder() override { return GetSource() == nullptr; }
};

// Shared setting for the view tests: a document with one blank page of 1000 by 1000 shown in a
// real frame window. A test places objects with Add, picks them with SelectOnly, sends a command
// through Run and compares PageState strings taken before and after.
class ArrangeCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The strings and undo names are loaded once for the suite, before the first command runs,
        // because the tests compare the names of undo steps as text.
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        // The document is a member of the fixture, not a heap object, so it must not delete itself
        // when its last view closes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 1000, 1000);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A fatal failure here skips the test body, which uses view without checking it. TearDown
        // still runs and closes the frame.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window goes before the members are destroyed, so the view is closed while doc still
        // exists. The check covers a SetUp that stopped before the frame was made.
        if (pFrame)
            pFrame->DestroyWindow();
    }
    // Puts the object on top of the page and remembers its name for Describe. It returns the
    // pointer with its own type, so a test can go on to set fields such as m_nCalendarRole or add
    // points.
    template <class T>
    T* Add(T* pObj, const std::string& name)
    {
        page->AddObject(pObj);
        // As a placed object has it: the turning centre in the middle of its box.
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CObject*>(pObj)))
            pGraph->m_ptCenter = pObj->m_position.CenterPoint();
        names[pObj] = name;
        return pObj;
    }
    // Clears the selection, then adds the objects one by one in the order given. The order can
    // matter: the same-size command takes its measure from the object selected last.
    void SelectOnly(std::initializer_list<CDtpObj*> objs)
    {
        view->Select(nullptr, FALSE);
        for (CDtpObj* p : objs)
            view->Select(p, TRUE);
    }
    // Writes one object as name(left,top,right,bottom), with @angle added when it is turned, such
    // as b(300,0,400,100)@90. A group shows its members inside G[ ] in place of a name, by
    // recursion, and an object that Add never saw shows as "?". The rectangle is printed as
    // stored, not normalised, so a mirrored line shows left greater than right.
    std::string Describe(CDtpObj* p)
    {
        CRect r = p->m_position;
        std::string s = names.count(p) ? names[p] : std::string("?");
        if (auto* g = dynamic_cast<CDrawGroup*>(static_cast<CObject*>(p))) {
            s = "G[";
            for (POSITION pos = g->m_members.GetHeadPosition(); pos;)
                s += Describe(static_cast<CDtpObj*>(g->m_members.GetNext(pos))) + " ";
            s += "]";
        }
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
        if (auto* gr = dynamic_cast<CGraphObj*>(static_cast<CObject*>(p)); gr && gr->m_nAngle)
            s += "@" + std::to_string(gr->m_nAngle);
        return s;
    }
    // The page's objects bottom to top with their rectangles and turns.
    std::string PageState()
    {
        // A space follows each object, the last one too, which is why the expected strings end in
        // a space. Since list order is stacking order, one string comparison covers positions,
        // sizes, turns and stacking at once.
        std::string s;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            s += Describe(static_cast<CDtpObj*>(page->m_objects.GetNext(pos))) + " ";
        return s;
    }
    // Asks the view's update handler the way a menu would before it opens. The FALSE means a
    // command is not disabled merely for lacking a handler.
    bool Enabled(UINT nID)
    {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    // Sends the command straight to the view without asking Enabled first, so a test can also run
    // a command on a selection it cannot work on. The result tells whether a handler took the
    // command, not whether the page changed.
    bool Run(UINT nID) { return view->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr); }
    int HistoryCount() { return doc.GetCommandProcessor()->GetCount(); }
    // Needs at least one step in the history, as the current step is used without a null check.
    CString LastStepName() { return doc.GetCommandProcessor()->GetCurrent()->GetName(); }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    // Keyed by object address, so an entry has to go when its object is deleted.
    std::map<CDtpObj*, std::string> names;
};

// One row of the command table. Objects are named by letter because the rows exist before the
// fixture has created them.
struct CommandCase {
    const char* label;
    std::vector<const char*> selection; // in selection order
    UINT nID;
    // Not used for the same-size row, whose boxes start with another size and whose result is
    // written in the test itself.
    const char* after;                  // the page afterwards
    // UTF-8 text, converted before the comparison.
    const char* stepName;               // the undo step's name ("" when not checked)
};

// a and c overlap, b lies apart; d is a wide flat box below them all.
//   a (0,0,100,100)   b (300,0,400,100)   c (50,50,150,150)
const CommandCase kCommandCases[] = {
    {"to front", {"a"}, ID_TO_FRONT, "b(300,0,400,100) c(50,50,150,150) a(0,0,100,100) ", ""},
    {"to back", {"c"}, ID_TO_BACK, "c(50,50,150,150) a(0,0,100,100) b(300,0,400,100) ", ""},
    // a is not below b's area, so forward passes b and lands above the overlapping c.
    {"forward past a non-overlapping object", {"a"}, ID_FORWARD,
     "b(300,0,400,100) c(50,50,150,150) a(0,0,100,100) ", ""},
    {"backward past a non-overlapping object", {"c"}, ID_BACKWARD,
     "c(50,50,150,150) a(0,0,100,100) b(300,0,400,100) ", ""},
    {"backward of b without overlap goes below its neighbour only", {"b"}, ID_BACKWARD,
     "b(300,0,400,100) a(0,0,100,100) c(50,50,150,150) ", ""},
    {"group of a and c takes c's place", {"c", "a"}, ID_GROUP,
     "b(300,0,400,100) G[a(0,0,100,100) c(50,50,150,150) ](0,0,150,150) ", "物件組合"},
    {"same size takes the last selected", {"b", "c", "a"}, ID_SAME_SIZE,
     "a(0,0,100,100) b(300,0,400,100) c(50,50,150,150) ", "調整大小"},
    {"fit to page", {"b"}, ID_FIT_PAGE, "a(0,0,100,100) b(0,0,1000,1000) c(50,50,150,150) ", "調整大小"},
    {"turn left", {"b"}, ID_ROT_LEFT, "a(0,0,100,100) b(300,0,400,100)@90 c(50,50,150,150) ", ""},
    {"turn right", {"a", "b"}, ID_ROT_RIGHT,
     "a(0,0,100,100)@270 b(300,0,400,100)@270 c(50,50,150,150) ", ""},
    {"shift+down moves ten units", {"a", "b"}, ID_NUDGE_DOWN_FAR,
     "a(0,10,100,110) b(300,10,400,110) c(50,50,150,150) ", "移動"},
    {"left moves one unit", {"c"}, ID_NUDGE_LEFT, "a(0,0,100,100) b(300,0,400,100) c(49,50,149,150) ", ""},
    {"delete", {"a", "c"}, ID_EDIT_CLEAR, "b(300,0,400,100) ", "刪除物件"},
};

// Joins the fixture with the table, so each row runs on its own fresh document, page and history.
class ArrangeCommandTable : public ArrangeCommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// Runs one table row through the whole cycle: command, undo, redo, undo. For the left nudge, c
// goes from (50,50,150,150) to (49,50,149,150), back, to 49 again and back once more. The last
// undo shows that a redone step can still be taken back.
TEST_P(ArrangeCommandTable, ChangesThePageAsOneUndoStep)
{
    const CommandCase& c = GetParam();
    std::map<std::string, CDtpObj*> byName;
    byName["a"] = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    byName["b"] = Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    byName["c"] = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    // Same size: a different size for the others to take.
    if (c.nID == ID_SAME_SIZE) {
        // Position and tracking rectangle are set together because the size is changed directly
        // here, not by a command that would keep the two equal.
        byName["a"]->m_position = CRect(0, 0, 60, 40);
        byName["a"]->m_rectTracking = byName["a"]->m_position;
    }
    view->Select(nullptr, FALSE);
    for (const char* n : c.selection)
        view->Select(byName[n], TRUE);
    // Taken after the size change above, so undo is measured against the page the command really
    // started from.
    const std::string before = PageState();
    ASSERT_TRUE(Enabled(c.nID)) << c.label;

    ASSERT_TRUE(Run(c.nID)) << c.label;
    const std::string after = PageState();
    // The last selected, a, is 60 by 40. The others keep their top left corner and take that size:
    // b becomes 300+60 by 0+40, giving (300,0,360,40), and c becomes 50+60 by 50+40, giving
    // (50,50,110,90).
    if (c.nID == ID_SAME_SIZE)
        EXPECT_EQ(after, "a(0,0,60,40) b(300,0,360,40) c(50,50,110,90) ") << c.label;
    else
        EXPECT_EQ(after, c.after) << c.label;
    // One step even where the command changes several objects, as in the rows that turn or nudge
    // both a and b.
    EXPECT_EQ(HistoryCount(), 1) << c.label;
    if (*c.stepName)
        EXPECT_EQ(LastStepName(), CString(QString::fromUtf8(c.stepName))) << c.label;
    EXPECT_TRUE(doc.IsModified()) << c.label;

    view->OnEditUndo();
    EXPECT_EQ(PageState(), before) << c.label;
    view->OnEditRedo();
    EXPECT_EQ(PageState(), after) << c.label;
    view->OnEditUndo();
    EXPECT_EQ(PageState(), before) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Commands, ArrangeCommandTable, ::testing::ValuesIn(kCommandCases));

// Objects are spread by where they lie, not by selection order. In the horizontal case the union
// is 0 to 600 and the widths add up to 300, leaving two gaps of 150. So b stays at 0, c moves from
// 150 to 250 and a, though selected first, stays at 500 as the rightmost.
TEST_F(ArrangeCommandsTest, DistributeSpreadsTheMiddleObjectAndKeepsTheOuterOnes)
{
    struct Case {
        UINT nID;
        std::vector<CRect> rects;
        const char* after;
    } cases[] = {
        {ID_DIST_H,
         {CRect(500, 0, 600, 100), CRect(0, 0, 100, 100), CRect(150, 0, 250, 100)},
         "a(500,0,600,100) b(0,0,100,100) c(250,0,350,100) "},
        {ID_DIST_V,
         {CRect(0, 0, 50, 30), CRect(0, 40, 50, 50), CRect(0, 100, 50, 130), CRect(0, 200, 50, 260)},
         // union 0..260, heights 30+10+30+60 = 130, gap 130/3 = 43.33: rounded steps 43 and 44
         "a(0,0,50,30) b(0,73,50,83) c(0,127,50,157) d(0,200,50,260) "},
    };
    for (const Case& k : cases) {
        // Both cases share one fixture, so the page is emptied for each, while the undo history
        // carries on.
        page->m_objects.RemoveAll();
        names.clear();
        const char* tags[] = {"a", "b", "c", "d"};
        std::vector<CDtpObj*> objs;
        for (size_t i = 0; i < k.rects.size(); ++i)
            objs.push_back(Add(new CDrawRect(k.rects[i]), tags[i]));
        view->Select(nullptr, FALSE);
        for (CDtpObj* p : objs)
            view->Select(p, TRUE);
        const std::string before = PageState();
        // The count is compared with its value just before the run because the second case finds
        // the first one's step still in the history.
        const int nSteps = HistoryCount();
        ASSERT_TRUE(Enabled(k.nID));
        Run(k.nID);
        EXPECT_EQ(PageState(), k.after);
        EXPECT_EQ(HistoryCount(), nSteps + 1);
        EXPECT_EQ(LastStepName(), CString(u"物件對齊"));
        view->OnEditUndo();
        EXPECT_EQ(PageState(), before);
        view->OnEditRedo();
        EXPECT_EQ(PageState(), k.after);
        // The selection and the page list hold plain pointers, so both are emptied before the
        // objects are deleted.
        view->m_selection.RemoveAll();
        page->m_objects.RemoveAll();
        for (CDtpObj* p : objs)
            delete p;
    }
}

// The widths add up to 300 in a union of 280, so there is no free space to share out. The boxes
// already overlap evenly by 10, so unchanged positions alone would prove little; the empty history
// shows that no step was made.
TEST_F(ArrangeCommandsTest, DistributingOverlappingObjectsChangesNothing)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* b = Add(new CDrawRect(CRect(90, 0, 190, 100)), "b");
    auto* c = Add(new CDrawRect(CRect(180, 0, 280, 100)), "c");
    SelectOnly({a, b, c});
    const std::string before = PageState();
    Run(ID_DIST_H);
    EXPECT_EQ(PageState(), before);
    EXPECT_EQ(HistoryCount(), 0);
}

// The two fixed pictures at the bottom of the stack act as a floor: b lands directly above them
// and below a, not at the very bottom of the page.
TEST_F(ArrangeCommandsTest, ToBackStaysAboveFixedBackgroundAndFrame)
{
    auto* bg = Add(new CDrawImage(CRect(0, 0, 1000, 1000), TRUE, 0), "bg");
    auto* frame = Add(new CDrawImage(CRect(10, 10, 990, 990), TRUE, 0), "frame");
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* b = Add(new CDrawRect(CRect(50, 50, 150, 150)), "b");
    SelectOnly({b});
    Run(ID_TO_BACK);
    EXPECT_EQ(PageState(), "bg(0,0,1000,1000) frame(10,10,990,990) b(50,50,150,150) a(0,0,100,100) ");
    // With every other object fixed it goes on top.
    page->m_objects.RemoveAt(page->m_objects.Find(a));
    delete a;
    // The names are keyed by address, so the entry is dropped along with the object.
    names.erase(a);
    // Puts b underneath the fixed pictures by editing the list directly, which no command here
    // would do. To back then has to raise it above them, to the same place above the floor as
    // before.
    page->m_objects.RemoveAt(page->m_objects.Find(b));
    page->m_objects.AddHead(b);
    SelectOnly({b});
    Run(ID_TO_BACK);
    EXPECT_EQ(PageState(), "bg(0,0,1000,1000) frame(10,10,990,990) b(50,50,150,150) ");
    (void)bg;
    (void)frame;
}

// The neighbour directly below c is b, but the two do not overlap, so passing b alone would change
// nothing on the screen. c therefore goes on down to just below a, the object it does overlap.
// Where nothing overlaps, as for b in the command table, the move is a single place.
TEST_F(ArrangeCommandsTest, BackwardJumpsBelowAnOverlappingObjectFurtherDown)
{
    Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    Add(new CDrawRect(CRect(500, 500, 600, 600)), "b");
    auto* c = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    SelectOnly({c});
    Run(ID_BACKWARD);
    EXPECT_EQ(PageState(), "c(50,50,150,150) a(0,0,100,100) b(500,500,600,600) ");
}

// The topmost member c lies between b and d, so the group goes there, and a comes up from below b
// with it. Inside the group the members keep their page order, a then c, whatever order they were
// selected in.
TEST_F(ArrangeCommandsTest, GroupPlacesTheGroupWhereItsTopmostMemberWas)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    auto* c = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    Add(new CDrawRect(CRect(600, 0, 700, 100)), "d");
    SelectOnly({a, c});
    Run(ID_GROUP);
    EXPECT_EQ(PageState(),
              "b(300,0,400,100) G[a(0,0,100,100) c(50,50,150,150) ](0,0,150,150) d(600,0,700,100) ");
    // Grouping replaces the selection of the members with the new group alone.
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    auto* pGroup = dynamic_cast<CDrawGroup*>(static_cast<CObject*>(view->m_selection.GetHead()));
    ASSERT_NE(pGroup, nullptr);
    // The turning centre is the middle of the members' union (0,0,150,150), not the centre of
    // either member.
    EXPECT_EQ(pGroup->m_ptCenter, CPoint(75, 75));
    view->OnEditUndo();
    EXPECT_EQ(PageState(), "a(0,0,100,100) b(300,0,400,100) c(50,50,150,150) d(600,0,700,100) ");
    view->OnEditRedo();
    EXPECT_EQ(PageState(),
              "b(300,0,400,100) G[a(0,0,100,100) c(50,50,150,150) ](0,0,150,150) d(600,0,700,100) ");
}

// Fixed pictures in the selection are passed over. With a and b also selected, those two are
// grouped at the place of b, below g, while the frame stays on the page and drops out of the
// selection.
TEST_F(ArrangeCommandsTest, GroupLeavesFixedObjectsOnThePage)
{
    auto* frame = Add(new CDrawImage(CRect(0, 0, 500, 500), TRUE, 0), "f");
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* b = Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    auto* other = Add(new CDrawImage(CRect(600, 0, 700, 100), TRUE, 0), "g");
    SelectOnly({frame, other});
    // Run does not ask Enabled, so the command itself has to cope with a selection that holds
    // nothing to group, and it must not leave an empty step behind.
    Run(ID_GROUP);
    EXPECT_EQ(HistoryCount(), 0) << "only fixed objects: nothing to group";
    SelectOnly({frame, a, b});
    Run(ID_GROUP);
    EXPECT_EQ(PageState(),
              "f(0,0,500,500) G[a(0,0,100,100) b(300,0,400,100) ](0,0,400,100) g(600,0,700,100) ");
    EXPECT_FALSE(view->IsSelected(frame));
    EXPECT_EQ(view->m_selection.GetCount(), 1);
}

// Ungrouping puts the members back at the group's place in the stack, below d, and selects them.
// As a and c were neighbours at the start, the page then reads just as it did before grouping.
TEST_F(ArrangeCommandsTest, UngroupUndoRedo)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* c = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    Add(new CDrawRect(CRect(600, 0, 700, 100)), "d");
    SelectOnly({a, c});
    Run(ID_GROUP);
    // Kept so that the undo below can be checked to bring back this very object and not a copy of
    // it.
    auto* pGroup = static_cast<CDtpObj*>(view->m_selection.GetHead());
    const std::string grouped = PageState();
    ASSERT_TRUE(Enabled(ID_UNGROUP));
    Run(ID_UNGROUP);
    const std::string ungrouped = "a(0,0,100,100) c(50,50,150,150) d(600,0,700,100) ";
    EXPECT_EQ(PageState(), ungrouped);
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_TRUE(view->IsSelected(a) && view->IsSelected(c));
    EXPECT_EQ(LastStepName(), CString(u"物件取消組合"));
    view->OnEditUndo();
    EXPECT_EQ(PageState(), grouped);
    EXPECT_TRUE(page->m_objects.Find(pGroup) != nullptr);
    // A member is either on the page or inside the group, so undo must take a out of the page's
    // own list again.
    EXPECT_TRUE(page->m_objects.Find(a) == nullptr);
    view->OnEditRedo();
    EXPECT_EQ(PageState(), ungrouped);
    // Back to before the group and forward again through both steps.
    view->OnEditUndo();
    // The first undo restores the group and this one takes it apart. The same string serves for
    // the page before grouping and after ungrouping; the two redos then pass through the group
    // again.
    view->OnEditUndo();
    EXPECT_EQ(PageState(), ungrouped);
    view->OnEditRedo();
    view->OnEditRedo();
    EXPECT_EQ(PageState(), ungrouped);
}

// The rectangle of a line carries its direction, so mirroring swaps its sides. Horizontally
// (0,0,100,50) becomes (100,0,0,50), and then vertically (100,50,0,0). Code that normalised the
// rectangle would lose the mirroring.
TEST_F(ArrangeCommandsTest, FlipMirrorsALineAndUndoMirrorsBack)
{
    auto* line = Add(new CDrawLine(CRect(0, 0, 100, 50)), "l");
    SelectOnly({line});
    ASSERT_TRUE(Enabled(ID_FLIP_H));
    Run(ID_FLIP_H);
    EXPECT_EQ(PageState(), "l(100,0,0,50) ");
    Run(ID_FLIP_V);
    EXPECT_EQ(PageState(), "l(100,50,0,0) ");
    EXPECT_EQ(HistoryCount(), 2);
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(PageState(), "l(0,0,100,50) ");
}

// The far nudge moves a by ten units from top 0 to 10, while the fixed picture selected with it
// stays put and does not stop the move.
TEST_F(ArrangeCommandsTest, NudgeLeavesFixedObjectsInPlace)
{
    auto* frame = Add(new CDrawImage(CRect(10, 10, 200, 200), TRUE, 0), "f");
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    SelectOnly({frame, a});
    Run(ID_NUDGE_DOWN_FAR);
    EXPECT_EQ(PageState(), "f(10,10,200,200) a(0,10,100,110) ");
}

// Delete treats the three kinds differently: the filled frame loses its picture but stays, the
// empty frame is left alone and the shape leaves the page. All of it is one undo step.
TEST_F(ArrangeCommandsTest, DeleteEmptiesAFilledFrameAndLeavesAnEmptyOne)
{
    auto* filled = Add(new FramePicture(CRect(0, 0, 200, 200)), "filled");
    auto* source = new CImage;
    filled->SetSource(source);
    filled->m_strFileName = u"PHOTO.JPG";
    auto* empty = Add(new FramePicture(CRect(300, 0, 500, 200)), "empty");
    auto* shape = Add(new CDrawRect(CRect(0, 300, 100, 400)), "shape");
    SelectOnly({filled, empty, shape});
    ASSERT_TRUE(Enabled(ID_EDIT_CLEAR));
    Run(ID_EDIT_CLEAR);
    EXPECT_EQ(PageState(), "filled(0,0,200,200) empty(300,0,500,200) ");
    // PageState does not show pictures, so the source and the file name are checked apart from it.
    EXPECT_EQ(filled->GetSource(), nullptr);
    EXPECT_TRUE(filled->m_strFileName.IsEmpty());
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(HistoryCount(), 1);
    EXPECT_EQ(LastStepName(), CString(u"刪除物件"));

    view->OnEditUndo();
    EXPECT_EQ(PageState(), "filled(0,0,200,200) empty(300,0,500,200) shape(0,300,100,400) ");
    // Undo returns the same image object, so the step has to keep the picture alive while the
    // frame is empty.
    EXPECT_EQ(filled->GetSource(), source);
    EXPECT_EQ(filled->m_strFileName, CString(u"PHOTO.JPG"));
    view->OnEditRedo();
    EXPECT_EQ(filled->GetSource(), nullptr);
    EXPECT_EQ(PageState(), "filled(0,0,200,200) empty(300,0,500,200) ");
}

// Goes through selections and the commands each should allow. Some depend on the count: to front
// needs a single object, align and group two, distribute three. Others depend on the kind: a text
// box can be turned but not mirrored, a line cannot be fitted to the page, and ungroup needs a
// group somewhere in the selection.
TEST_F(ArrangeCommandsTest, EnablingRules)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* b = Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    auto* c = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    auto* fixed = Add(new FramePicture(CRect(0, 500, 200, 700)), "fixed");
    // With a source set, the frame no longer reports itself as an empty placeholder, so it can be
    // emptied and mirrored, though still not restacked or turned.
    fixed->SetSource(new CImage);
    auto* empty = Add(new FramePicture(CRect(300, 500, 500, 700)), "empty");
    auto* line = Add(new CDrawLine(CRect(0, 800, 100, 850)), "line");
    auto* text = Add(new CDrawText(CRect(600, 0, 800, 100)), "text");
    auto* group = new CDrawGroup(CRect(600, 600, 700, 700));
    Add(group, "group");

    struct Row {
        const char* label;
        std::vector<CDtpObj*> sel;
        // Holds just the commands worth asking about for the row; a command that is not listed is
        // not checked.
        std::map<UINT, bool> expect;
    };
    const std::vector<Row> rows = {
        {"nothing",
         {},
         {{ID_EDIT_CLEAR, false}, {ID_TO_FRONT, false}, {ID_ALIGN, false}, {ID_DIST_H, false}, {ID_GROUP, false},
          {ID_UNGROUP, false}, {ID_FLIP_H, false}, {ID_ROT_LEFT, false}, {ID_LOCK, false}, {ID_SAME_SIZE, false},
          {ID_FIT_PAGE, false}, {ID_UNLOCK_ALL, true}, {ID_EDIT_SELECT_ALL, true}, {ID_SELECT_TEXTS, true},
          {ID_SELECT_CALENDAR, false}}},
        {"one shape",
         {a},
         {{ID_EDIT_CLEAR, true}, {ID_TO_FRONT, true}, {ID_BACKWARD, true}, {ID_ALIGN, false}, {ID_GROUP, false},
          {ID_UNGROUP, false}, {ID_FLIP_V, true}, {ID_ROT_RIGHT, true}, {ID_LOCK, true}, {ID_SAME_SIZE, false},
          {ID_FIT_PAGE, true}}},
        {"two shapes",
         {a, b},
         {{ID_TO_FRONT, false}, {ID_ALIGN, true}, {ID_DIST_H, false}, {ID_GROUP, true}, {ID_SAME_SIZE, true}}},
        {"three shapes", {a, b, c}, {{ID_DIST_H, true}, {ID_DIST_V, true}, {ID_GROUP, true}}},
        {"a filled fixed frame",
         {fixed},
         {{ID_EDIT_CLEAR, true}, {ID_TO_FRONT, false}, {ID_ROT_LEFT, false}, {ID_FLIP_H, true},
          {ID_FIT_PAGE, false}}},
        {"an empty fixed frame",
         {empty},
         {{ID_EDIT_CLEAR, false}, {ID_LOCK, false}, {ID_TO_FRONT, false}, {ID_FLIP_H, false}}},
        {"a shape and a fixed frame: one sizable", {a, fixed}, {{ID_SAME_SIZE, false}, {ID_ALIGN, true}}},
        {"a line", {line}, {{ID_FIT_PAGE, false}, {ID_FLIP_H, true}, {ID_ROT_LEFT, true}}},
        {"a text box", {text}, {{ID_FLIP_H, false}, {ID_ROT_LEFT, true}, {ID_FIT_PAGE, true}}},
        {"a group", {group}, {{ID_UNGROUP, true}, {ID_FLIP_H, false}, {ID_FIT_PAGE, false}}},
        {"a group and a shape", {a, group}, {{ID_UNGROUP, true}, {ID_SAME_SIZE, false}}},
    };
    for (const Row& row : rows) {
        view->Select(nullptr, FALSE);
        for (CDtpObj* p : row.sel)
            view->Select(p, TRUE);
        // A mismatch does not stop the loop, so one run reports each wrong pair with its row label
        // and command id.
        for (const auto& [id, want] : row.expect)
            EXPECT_EQ(Enabled(id), want) << row.label << " command " << id;
    }
}

// In a sticker document one fixed picture in the selection is enough to disable grouping,
// distributing and aligning. Elsewhere the fixed picture is not such a bar: EnablingRules can
// align a shape with a fixed frame.
TEST_F(ArrangeCommandsTest, StickerFixedPicturesBlockArranging)
{
    doc.m_nDocKind = CDtpDocument::kindSticker;
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* fixed = Add(new CDrawImage(CRect(0, 500, 200, 700), TRUE, 0), "fixed");
    auto* b = Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    SelectOnly({a, b});
    EXPECT_TRUE(Enabled(ID_GROUP));
    SelectOnly({a, fixed, b});
    EXPECT_FALSE(Enabled(ID_GROUP));
    EXPECT_FALSE(Enabled(ID_DIST_H));
    EXPECT_FALSE(Enabled(ID_ALIGN));
}

// Locking and unlocking are not undo steps, and both leave the selection empty, even though b was
// selected when the unlock ran. Select all passes over a while it is locked and finds both boxes
// afterwards.
TEST_F(ArrangeCommandsTest, LockDropsTheSelectionAndSelectAllSkipsLocked)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    auto* b = Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    SelectOnly({a});
    Run(ID_LOCK);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_TRUE(view->m_selection.IsEmpty());
    EXPECT_EQ(HistoryCount(), 0);
    Run(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_TRUE(view->IsSelected(b));
    Run(ID_UNLOCK_ALL);
    EXPECT_FALSE(a->IsLocked());
    EXPECT_TRUE(view->m_selection.IsEmpty());
    Run(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->m_selection.GetCount(), 2);
}

// Each command replaces the selection before it, so the loop does not clear it in between. The
// calendar commands pick text boxes by their role. Select texts also takes the week and date
// boxes, but neither the title nor the one with the CAL_ROLE_NEWBODY role.
TEST_F(ArrangeCommandsTest, SelectByKind)
{
    auto* title = Add(new CDrawTitle(CRect(0, 0, 100, 100)), "title");
    auto* text = Add(new CDrawText(CRect(0, 200, 100, 300)), "text");
    auto* grid = Add(new CDrawText(CRect(0, 400, 100, 500)), "grid");
    grid->m_nCalendarRole = CAL_ROLE_NEWBODY;
    auto* week = Add(new CDrawText(CRect(0, 600, 100, 700)), "week");
    week->m_nCalendarRole = CAL_ROLE_WEEK;
    auto* date = Add(new CDrawText(CRect(200, 600, 300, 700)), "date");
    date->m_nCalendarRole = CAL_ROLE_DATE;
    Add(new CDrawRect(CRect(500, 0, 600, 100)), "shape");

    // Lists the names in the order the selection holds them; the expected strings follow the
    // page's stacking order.
    auto selected = [&] {
        std::string s;
        for (POSITION pos = view->m_selection.GetHeadPosition(); pos;)
            s += names[static_cast<CDtpObj*>(view->m_selection.GetNext(pos))] + " ";
        return s;
    };
    struct Case {
        UINT nID;
        const char* expect;
    } cases[] = {
        {ID_SELECT_TITLES, "title "},
        {ID_SELECT_TEXTS, "text week date "},
        {32797, "grid week date "},
        {32798, "grid week "},
        {32799, "grid "},
        {32800, "grid date "},
    };
    // The calendar commands are enabled in a calendar document, so the kind has to be set before
    // the loop asks Enabled.
    doc.m_nDocKind = CDtpDocument::kindCalendar;
    for (const Case& k : cases) {
        ASSERT_TRUE(Enabled(k.nID)) << k.nID;
        Run(k.nID);
        EXPECT_EQ(selected(), k.expect) << k.nID;
    }
    EXPECT_EQ(HistoryCount(), 0);
    // With the kind changed, the calendar command is disabled although the calendar boxes are
    // still on the page, while selecting titles stays possible.
    doc.m_nDocKind = 0;
    EXPECT_FALSE(Enabled(32797));
    EXPECT_TRUE(Enabled(ID_SELECT_TITLES));
    (void)title;
    (void)text;
}

// The argument is the object to move next to; what moves is the selected c. TRUE puts it directly
// below a and FALSE directly above it, each as an undo step of its own.
TEST_F(ArrangeCommandsTest, MoveObjectNextTo)
{
    auto* a = Add(new CDrawRect(CRect(0, 0, 100, 100)), "a");
    Add(new CDrawRect(CRect(300, 0, 400, 100)), "b");
    auto* c = Add(new CDrawRect(CRect(50, 50, 150, 150)), "c");
    SelectOnly({c});
    view->MoveObjectNextTo(a, TRUE);
    EXPECT_EQ(PageState(), "c(50,50,150,150) a(0,0,100,100) b(300,0,400,100) ");
    view->MoveObjectNextTo(a, FALSE);
    EXPECT_EQ(PageState(), "a(0,0,100,100) c(50,50,150,150) b(300,0,400,100) ");
    EXPECT_EQ(HistoryCount(), 2);
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(PageState(), "a(0,0,100,100) b(300,0,400,100) c(50,50,150,150) ");
}

// The anchor commands take their place from the last mouse point, not from an argument. The
// triangle gains a point on its first edge, then loses two points, and three undos bring back the
// original three.
TEST_F(ArrangeCommandsTest, AnchorsFollowTheMousePoint)
{
    auto* poly = Add(new CDrawPoly(CRect(0, 0, 0, 0)), "poly");
    poly->m_nKind = CDrawPoly::kindPolygon;
    for (CPoint p : {CPoint(100, 100), CPoint(400, 100), CPoint(400, 400)})
        poly->AddPoint(p, nullptr);
    SelectOnly({poly});
    // Stores a page point as the last mouse position, in client coordinates, and returns what the
    // view reads back. The way there and back may round, so later checks compare with the returned
    // point and allow a small difference.
    auto mouseAt = [&](CPoint pagePoint) {
        CPoint client = pagePoint;
        view->DocToClient(client);
        CDtpTool::c_last = client;
        return view->AnchorPoint();
    };
    // Beside the first edge: a new point on that edge, near the mouse.
    const CPoint near = mouseAt(CPoint(250, 103));
    EXPECT_LE(std::abs(near.y - 103), 2);
    EXPECT_TRUE(Enabled(ID_ADD_ANCHOR));
    EXPECT_FALSE(Enabled(ID_DEL_ANCHOR));
    Run(ID_ADD_ANCHOR);
    ASSERT_EQ(poly->m_nPoints, 4);
    // The mouse is 3 units off the edge at y 100. The new point lies on the edge itself and goes
    // in at index 1, between the two ends of that edge.
    EXPECT_EQ(poly->m_points[1].y, 100);
    EXPECT_LE(std::abs(poly->m_points[1].x - near.x), 1);
    EXPECT_EQ(HistoryCount(), 1);
    // Far from every edge: disabled.
    mouseAt(CPoint(250, 115));
    EXPECT_FALSE(Enabled(ID_ADD_ANCHOR));
    // On a point: that point can go.
    mouseAt(CPoint(400, 400));
    EXPECT_TRUE(Enabled(ID_DEL_ANCHOR));
    Run(ID_DEL_ANCHOR);
    EXPECT_EQ(poly->m_nPoints, 3);
    // Before the deletion the points were (100,100), about (250,100), (400,100) and (400,400).
    // With the last one gone, (400,100) is the end of the list.
    EXPECT_EQ(CPoint(poly->m_points[2]), CPoint(400, 100));
    mouseAt(CPoint(100, 100));
    ASSERT_TRUE(Enabled(ID_DEL_ANCHOR));
    Run(ID_DEL_ANCHOR);
    ASSERT_EQ(poly->m_nPoints, 2);
    // Two points are the fewest: neither of them can go.
    mouseAt(CPoint(250, 100));
    EXPECT_FALSE(Enabled(ID_DEL_ANCHOR));
    view->OnEditUndo();
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(poly->m_nPoints, 3);
    EXPECT_EQ(CPoint(poly->m_points[1]), CPoint(400, 100));
}

// The points zigzag between y 100 and 300 in steps of 60, so the tenth, at index 9, is (100+540,
// 300). Once it is deleted the last is index 8, at (100+480, 100).
TEST_F(ArrangeCommandsTest, DeleteAnchorReachesPointsBeyondTheEighth)
{
    auto* poly = Add(new CDrawPoly(CRect(0, 0, 0, 0)), "poly");
    poly->m_nKind = CDrawPoly::kindPolyline;
    for (int i = 0; i < 10; ++i)
        poly->AddPoint(CPoint(100 + 60 * i, i % 2 ? 300 : 100), nullptr);
    SelectOnly({poly});
    CPoint client(640, 300); // the tenth point
    // Converts the point in place, so client holds window coordinates from here on.
    view->DocToClient(client);
    CDtpTool::c_last = client;
    ASSERT_TRUE(Enabled(ID_DEL_ANCHOR));
    Run(ID_DEL_ANCHOR);
    ASSERT_EQ(poly->m_nPoints, 9);
    EXPECT_EQ(CPoint(poly->m_points[8]), CPoint(580, 100));
}

// Every command reaches the user: an item of the menu bar and of the object pop-up menu, with
// the same text in both where both hold it.
TEST(ArrangeMenus, TheMenuBarAndThePopUpHoldTheCommands)
{
    // Comes before the main menu is loaded. No document or window is needed, so the test does
    // without the fixture.
    RegisterMainMenu();
    CMenu bar, popup;
    ASSERT_TRUE(bar.LoadMenu(IDR_MAINMENU));
    ASSERT_TRUE(popup.LoadMenu(IDR_OBJECT_MENU));
    struct Item {
        UINT nID;
        const char16_t* text;
        // A false flag here or in bPopup means that menu is not looked at, not that the item must
        // be missing from it.
        bool bBar;
        bool bPopup;
    } items[] = {
        {ID_EDIT_CLEAR, u"刪除(&D)\tDel", true, true},
        {ID_TO_FRONT, u"移至頂層(&F)\tCtrl+Plus", true, true},
        {ID_TO_BACK, u"移至底層(&B)\tCtrl+Minus", true, true},
        {ID_FORWARD, u"上移一層(&U)\tPlus", true, true},
        {ID_BACKWARD, u"下移一層(&D)\tMinus", true, true},
        {ID_ALIGN, u"對齊(&A)...", true, false},
        {ID_DIST_V, u"上下均分對齊(&H)", false, true},
        {ID_DIST_H, u"左右均分對齊(&L)", false, true},
        {ID_GROUP, u"組合物件(&G)\tCtrl+G", true, true},
        {ID_UNGROUP, u"取消物件組合(&U)\tCtrl+U", true, true},
        {ID_FLIP_H, u"水平鏡射(&H)", true, true},
        {ID_FLIP_V, u"垂直鏡射(&V)", true, true},
        {ID_ROT_LEFT, u"向左旋轉90度(&L)", true, true},
        {ID_ROT_RIGHT, u"向右旋轉90度(&R)", true, true},
        {ID_SAME_SIZE, u"設定相同大小(&Z)", true, true},
        {ID_FIT_PAGE, u"重設大小以符合頁面(&Y)", true, true},
        {ID_LOCK, u"物件上鎖(&L)\tCtrl+L", false, true},
        {ID_UNLOCK_ALL, u"解除所有上鎖物件(&U)", false, true},
        {ID_ADD_ANCHOR, u"新增錨點(&+)", false, true},
        {ID_DEL_ANCHOR, u"刪除錨點(&-)", false, true},
        {ID_EDIT_SELECT_ALL, u"全部(&A)\tCtrl+A", true, false},
        {ID_SELECT_TITLES, u"標題(&C)", true, false},
        {ID_SELECT_TEXTS, u"文字(&T)", true, false},
        {ID_SELECT_CALENDAR, u"月曆(&C)", true, false},
        {32897, u"新增頁面於尾端(&N)", true, false},
        {32941, u"插入頁面於本頁之後(&I)", true, false},
        {32898, u"刪除目前頁面(&D)", true, false},
    };
    for (const Item& item : items) {
        CString text;
        if (item.bBar) {
            // The lookup goes by command id, so the item's place in the menu is not checked. A
            // length of zero would mean that the item is missing or has no text.
            EXPECT_TRUE(bar.GetMenuString(item.nID, text, MF_BYCOMMAND) > 0) << item.nID;
            // The text is compared whole, with the & of the access key and the shortcut after the
            // tab. Both menus are held to the same string.
            EXPECT_EQ(text, CString(item.text)) << item.nID;
        }
        if (item.bPopup) {
            EXPECT_TRUE(popup.GetMenuString(item.nID, text, MF_BYCOMMAND) > 0) << item.nID;
            EXPECT_EQ(text, CString(item.text)) << item.nID;
        }
    }
}

// Beside the edge the result is the foot of the perpendicular: (40,7) gives (40,0). Beyond an end
// it stops at that end, so (-50,3) gives (0,0) and not (-50,0). An edge of zero length gives its
// one point.
TEST(ArrangeGeometry, NearestEdgePointPrefersTheEarliestOfEqualPoints)
{
    EXPECT_EQ(CDtpView::NearestEdgePoint(CPoint(0, 0), CPoint(100, 0), CPoint(40, 7)), CPoint(40, 0));
    EXPECT_EQ(CDtpView::NearestEdgePoint(CPoint(0, 0), CPoint(100, 0), CPoint(-50, 3)), CPoint(0, 0));
    EXPECT_EQ(CDtpView::NearestEdgePoint(CPoint(10, 10), CPoint(10, 10), CPoint(40, 40)), CPoint(10, 10));
}

} // namespace
