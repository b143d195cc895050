// The record kinds: each exchange run as undo and again as redo brings the object back and
// forth; ownership of removed objects; stacking order; the year-and-month and colouring-book
// switches on a real document.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CGraphObj.h"
#include "framework/collections/CObList.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "document/CloneCommand.h"
#include "view/CropCommand.h"
#include "view/FlipCommand.h"
#include "view/InsDelCommand.h"
#include "view/MovingCommand.h"
#include "view/MovingHandleCommand.h"
#include "document/NestCommand.h"
#include "document/OnYearCommand.h"
#include "view/PositionCommand.h"
#include "view/PropertyCommand.h"
#include "view/RotateCommand.h"
#include "view/SetLineCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace viewtest;

namespace {

// A page object that counts FreeMembers calls and its destruction.
struct Tracked : CDtpObj {
    // The counters are passed in by pointer so that they outlive the object: a test can still read
    // them after a record has deleted it.
    Tracked(char c, int* pFreed, int* pDeleted) : tag(c), freed(pFreed), deleted(pDeleted) {}
    ~Tracked() override { ++*deleted; }
    // Only counts the call, so a test can tell an object that was freed and deleted from one that
    // was just deleted.
    void FreeMembers() override { ++*freed; }
    char tag;
    int* freed;
    int* deleted;
};

// A list of plain objects named by letters; the list owns nothing, the fixture does.
class Letters {
public:
    explicit Letters(const std::string& letters)
    {
        for (char c : letters)
            Add(c);
    }
    // Empties the list while the objects it points to still exist; they go afterwards, when the
    // members are destroyed.
    ~Letters()
    {
        list.RemoveAll();
    }
    // The returned pointer stays valid as more letters are added: the vector may move its
    // unique_ptrs, but not the objects they point to.
    Tracked* Add(char c)
    {
        owned.push_back(std::make_unique<Tracked>(c, &freed, &deleted));
        list.AddTail(owned.back().get());
        return owned.back().get();
    }
    // Searches the owned objects, not the list, so a letter taken out of the list is still found.
    // With duplicate letters the first one added wins; an unknown letter gives null.
    Tracked* Get(char c) const
    {
        for (const auto& p : owned)
            if (p->tag == c)
                return p.get();
        return nullptr;
    }
    // GetNext returns the current element and steps pos on, so the loop needs no step of its own.
    // The cast holds because Add puts nothing but Tracked objects in the list.
    std::string Order() const
    {
        std::string s;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            s += static_cast<Tracked*>(list.GetNext(pos))->tag;
        return s;
    }
    // The index counts places in the list after the letter has been taken out: in "ABC", moving
    // 'A' to 1 leaves "BC" and inserts before C, giving "BAC". An index past the end appends. The
    // letter must be in the list, because the result of Find goes straight to RemoveAt.
    void Move(char c, int nIndex)
    {
        list.RemoveAt(list.Find(Get(c)));
        POSITION before = list.FindIndex(nIndex);
        if (before)
            list.InsertBefore(before, Get(c));
        else
            list.AddTail(Get(c));
    }
    // Takes the letter out of the list only; the object stays owned and Get still returns it, so
    // it can be put back.
    void Remove(char c) { list.RemoveAt(list.Find(Get(c))); }
    int IndexOf(char c) const
    {
        int i = 0;
        for (POSITION pos = list.GetHeadPosition(); pos; ++i)
            if (list.GetNext(pos) == Get(c))
                return i;
        return -1;
    }

    CObList list;
    int freed = 0;
    int deleted = 0;

private:
    // Must stay declared after the counters: members are destroyed in reverse order, and each
    // Tracked destructor still writes to deleted.
    std::vector<std::unique_ptr<Tracked>> owned;
};

// The undo names are loaded once for the whole suite, after the strings are installed, because the
// records' names are compared with fixed texts.
class UndoRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
};

} // namespace

// Checks the fresh state of each record kind: its name, that it can be undone, and that Do
// succeeds.
TEST_F(UndoRecords, NamesComeFromTheStringTable)
{
    // Declared before the rows, so both objects are destroyed after the records that point to
    // them.
    CDtpObj obj;
    CDrawImage image;
    struct Row {
        std::unique_ptr<CCommand> record;
        const char16_t* name;
    };
    // Some rows have a null list or document. That works because Undo and Redo are not run here;
    // Do has to succeed without needing either.
    Row rows[] = {
        {std::make_unique<PositionCommand>(nullptr, &obj, 0), u"改變物件前後位置"},
        {std::make_unique<MovingHandleCommand>(&obj, 1, 0, 0), u"調整大小"},
        {std::make_unique<MovingCommand>(&obj, 0, 0, 1, 1, 0), u"移動或調整大小"},
        {std::make_unique<RotateCommand>(&obj, 0, 0, 10), u"旋轉"},
        {std::make_unique<FlipCommand>(&obj, 0, 0, 1), u"鏡射"},
        {std::make_unique<PropertyCommand>(&obj, FillBlock{}, BorderBlock{}, -1, -1), u"網底或邊線"},
        {std::make_unique<OnYearCommand>(nullptr, 2024, 0), u"改變年月"},
        {std::make_unique<CropCommand>(&image), u"裁剪圖片"},
        {std::make_unique<SetLineCommand>(nullptr, 1), u""},
        {std::make_unique<InsDelCommand>(CString(u"貼上"), nullptr, &obj, 0, 0, 2), u"貼上"},
    };
    for (Row& r : rows) {
        EXPECT_EQ(r.record->GetName(), CString(r.name));
        EXPECT_TRUE(r.record->CanUndo());
        EXPECT_TRUE(r.record->Do());
    }
}

// Undo takes the object out, inserts it at the stored index and keeps the index it came from for
// Redo. With "XACB" and B stored at 1, Undo gives "XAC", then "XBAC", and stores 3; Redo finds no
// place 3 in "XAC" and appends, giving "XACB" again.
TEST_F(UndoRecords, PositionCommandPutsTheObjectBack)
{
    struct Case {
        const char* what;
        const char* before;   // the order the record was taken in
        char obj;
        const char* edit;     // the order after the edit and any later changes
        const char* undone;
        const char* redone;
    };
    const Case cases[] = {
        {"brought to front", "ABC", 'B', "ACB", "ABC", "ACB"},
        {"sent to back", "ABC", 'C', "CAB", "ABC", "CAB"},
        {"objects added since", "ABC", 'B', "XACB", "XBAC", "XACB"},
        {"list too short now: on top", "ABCD", 'D', "DA", "AD", "DA"},
    };
    for (const Case& c : cases) {
        // The list starts in its edited order, while the index comes from the order before the
        // edit, as when a record is taken for a change already made.
        Letters letters(c.edit);
        const int nIndex = int(std::string(c.before).find(c.obj));
        PositionCommand record(&letters.list, letters.Get(c.obj), nIndex);
        EXPECT_TRUE(record.Undo());
        EXPECT_EQ(letters.Order(), c.undone) << c.what;
        EXPECT_TRUE(record.Redo());
        EXPECT_EQ(letters.Order(), c.redone) << c.what;
    }

    Letters letters("ABC");
    // A negative index counts as no place in the list, so A goes to the end. The record then holds
    // 0, the place A came from.
    PositionCommand negative(&letters.list, letters.Get('A'), -1);
    negative.Undo();
    EXPECT_EQ(letters.Order(), "BCA");
    EXPECT_EQ(negative.GetIndex(), 0);

    // An object that is not in the list leaves the order alone, and Undo still reports success.
    CDtpObj stranger;
    PositionCommand absent(&letters.list, &stranger, 0);
    EXPECT_TRUE(absent.Undo());
    EXPECT_EQ(letters.Order(), "BCA");
}

// A record that ends while its object is out of the list disposes of it by mode: 0 frees the
// members and deletes, 1 only deletes, 2 leaves the object to the caller. If the object is back in
// the list, the record touches nothing in any mode.
TEST_F(UndoRecords, InsDelCommandOwnsOnlyWhatIsOutOfTheList)
{
    struct Case {
        int nMode;
        bool removedAtEnd;
        int freed;
        int deleted;
    };
    const Case cases[] = {
        {0, true, 1, 1},  {1, true, 0, 1},  {2, true, 0, 0},
        {0, false, 0, 0}, {1, false, 0, 0}, {2, false, 0, 0},
    };
    for (const Case& c : cases) {
        int freed = 0, deleted = 0;
        CObList list;
        auto* pObj = new Tracked('A', &freed, &deleted);
        list.AddTail(pObj);
        {
            // An insertion record: undo takes the object out, redo puts it back.
            InsDelCommand record(CString(u"加入物件"), &list, pObj, 0, 0, c.nMode);
            EXPECT_TRUE(record.Undo());
            EXPECT_TRUE(list.IsEmpty());
            if (!c.removedAtEnd) {
                EXPECT_TRUE(record.Redo());
                EXPECT_EQ(list.GetCount(), 1);
            }
            EXPECT_EQ(bool(record.IsRemoved()), c.removedAtEnd);
        }
        // Read after the inner block has closed, since the record's destructor is what frees the
        // object.
        EXPECT_EQ(freed, c.freed) << "mode " << c.nMode;
        EXPECT_EQ(deleted, c.deleted) << "mode " << c.nMode;
        // If the record did not delete the object, the test has to. The list may still hold its
        // pointer, which RemoveAll then drops without following it.
        if (deleted == 0)
            delete pObj;
        list.RemoveAll();
    }
}

// Each index is the place at the moment of removal: B at 1 in "ABCDE", D at 2 in "ACDE", E at 2 in
// "ACE". Undo must therefore run backwards: "AC", "ACE", "ACDE", "ABCDE". Run forwards, D would go
// in at 2 of "ABC" and land before C.
TEST_F(UndoRecords, UndoingAThreeObjectDeleteReinsertsAtStoredIndexes)
{
    int freed = 0, deleted = 0;
    CObList list;
    std::vector<Tracked*> objs;
    for (char c : std::string("ABCDE")) {
        objs.push_back(new Tracked(c, &freed, &deleted));
        list.AddTail(objs.back());
    }
    auto order = [&] {
        std::string s;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            s += static_cast<Tracked*>(list.GetNext(pos))->tag;
        return s;
    };
    {
        CCommandProcessor history(120);
        auto* pNested = new CCommandProcessor(120);
        // The nested history is handed over empty and filled afterwards through pNested, so one
        // Undo on the outer history brings back all three objects.
        history.Submit(new NestCommand(CString(u"刪除物件"), pNested), TRUE);
        // Delete B, D and E as the delete command does: index, removal, record.
        for (int i : {1, 3, 4}) {
            Tracked* pObj = objs[i];
            int nIndex = 0;
            // Counts the place before the removal, as the place is lost afterwards. The object
            // must be in the list, or the walk would run off the end.
            for (POSITION pos = list.GetHeadPosition(); list.GetAt(pos) != pObj; list.GetNext(pos))
                ++nIndex;
            list.RemoveAt(list.Find(pObj));
            // The 1 marks the object as already out of the list, where the insertion records pass
            // 0; mode 0 lets the record free and delete it.
            pNested->Submit(new InsDelCommand(CString(u"刪除物件"), &list, pObj, nIndex, 1, 0), TRUE);
        }
        ASSERT_EQ(order(), "AC");
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(order(), "ABCDE");
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(order(), "AC");
        // After Redo the three objects are out of the list but must stay alive, because another
        // Undo could still need them.
        EXPECT_EQ(deleted, 0);
    }
    // The history held the three removed objects and freed them.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(freed, 3);
    // A and C never left the list, so no record owned them and the test deletes them itself.
    delete objs[0];
    delete objs[2];
    list.RemoveAll();
}

// The record is given the rectangle from before the edit and swaps it with the object's at each
// step, so GetRect returns whichever one the object does not have. Undo also leaves the rectangle
// it replaced in m_rectTracking.
TEST_F(UndoRecords, MovingCommandRoundTripOnPlainObjects)
{
    struct Case {
        CRect before;
        CRect after;
    };
    const Case cases[] = {
        {CRect(10, 10, 110, 60), CRect(50, 70, 150, 120)},    // a move
        {CRect(10, 10, 110, 60), CRect(10, 10, 300, 200)},    // a resize
        {CRect(-40, -30, 20, 10), CRect(0, 0, 60, 40)},       // partly off the page
    };
    for (const Case& c : cases) {
        CDtpObj obj(c.before);
        MovingCommand record(&obj, c.before.left, c.before.top, c.before.right, c.before.bottom, 0);
        obj.MoveTo(c.after, nullptr, 1);
        EXPECT_TRUE(record.Undo());
        EXPECT_EQ(obj.m_position, c.before);
        EXPECT_EQ(obj.m_rectTracking, c.after);
        EXPECT_EQ(record.GetRect(), c.after);
        EXPECT_TRUE(record.Redo());
        EXPECT_EQ(obj.m_position, c.after);
        EXPECT_EQ(record.GetRect(), c.before);
    }
}

// The centre has to follow the exchanged rectangle: (0, 0, 100, 100) gives (50, 50) and (200, 100,
// 300, 200) gives (250, 150).
TEST_F(UndoRecords, MovingCommandRecentresAGraphicObject)
{
    CGraphObj obj(CRect(0, 0, 100, 100));
    obj.m_ptCenter = CPoint(50, 50);
    MovingCommand record(&obj, 0, 0, 100, 100, 0);
    obj.MoveTo(CRect(200, 100, 300, 200), nullptr, 1);
    obj.m_ptCenter = CPoint(250, 150);
    record.Undo();
    EXPECT_EQ(obj.m_position, CRect(0, 0, 100, 100));
    EXPECT_EQ(obj.m_ptCenter, CPoint(50, 50));
    record.Redo();
    EXPECT_EQ(obj.m_ptCenter, CPoint(250, 150));
}

TEST_F(UndoRecords, MovingHandleCommandRoundTrip)
{
    struct Case {
        int nHandle;
        CPoint to;
        CRect resized;
    };
    const Case cases[] = {
        {7, CPoint(150, 120), CRect(0, 0, 150, 120)},  // bottom right
        {3, CPoint(-20, 30), CRect(-20, 30, 100, 100)}, // top left
        {6, CPoint(0, 40), CRect(0, 0, 100, 40)},       // bottom edge
    };
    for (const Case& c : cases) {
        CDtpObj obj(CRect(0, 0, 100, 100));
        // Read before the drag: the record needs the handle's old point to drag it back there. For
        // handle 7 that is (100, 100), and the drag to (150, 120) stretches the right and bottom
        // edges.
        const CPoint from = obj.GetHandle(c.nHandle);
        MovingHandleCommand record(&obj, c.nHandle, from.x, from.y);
        obj.MoveHandleTo(c.nHandle, c.to.x, c.to.y, nullptr, FALSE);
        ASSERT_EQ(obj.m_position, c.resized);
        record.Undo();
        EXPECT_EQ(obj.m_position, CRect(0, 0, 100, 100)) << c.nHandle;
        record.Redo();
        EXPECT_EQ(obj.m_position, c.resized) << c.nHandle;
    }
}

// The record is made after the turn and holds the angle that was applied. Undo turns back by it
// and leaves the opposite sign, -90, for Redo; the second Undo shows that the sign changes back
// again. The pivot lies outside the object, so the position must return as well as the angle.
TEST_F(UndoRecords, RotateCommandTurnsBackAndForth)
{
    CGraphObj obj(CRect(100, 100, 200, 160));
    obj.m_ptCenter = CPoint(150, 130);
    const CPoint pivot(0, 0);
    obj.RotateBy(pivot, 90);
    const CRect turned = obj.m_position;
    const int nAngle = obj.m_nAngle;
    RotateCommand record(&obj, pivot.x, pivot.y, 90);
    record.Undo();
    EXPECT_EQ(obj.m_nAngle, 0);
    EXPECT_EQ(obj.m_position, CRect(100, 100, 200, 160));
    EXPECT_EQ(record.GetAngle(), -90);
    record.Redo();
    EXPECT_EQ(obj.m_nAngle, nAngle);
    EXPECT_EQ(obj.m_position, turned);
    record.Undo();
    EXPECT_EQ(obj.m_nAngle, 0);
}

// A mirror is its own inverse, so Undo and Redo both pass the same centre and direction. The
// override notes the calls instead of mirroring, which also shows that each step flips exactly
// once.
TEST_F(UndoRecords, FlipCommandMirrorsAgainWithTheSameArguments)
{
    struct Mirror : CGraphObj {
        void Flip(CPoint center, int nDirection) override { calls.push_back({center, nDirection}); }
        std::vector<std::pair<CPoint, int>> calls;
    } obj;
    FlipCommand record(&obj, 40, 60, 1);
    record.Undo();
    record.Redo();
    ASSERT_EQ(obj.calls.size(), 2u);
    for (const auto& call : obj.calls) {
        EXPECT_EQ(call.first, CPoint(40, 60));
        EXPECT_EQ(call.second, 1);
    }
}

TEST_F(UndoRecords, PropertyCommandExchangesFillAndBorder)
{
    CDtpObj obj;
    const FillBlock oldFill = obj.m_fill;
    const BorderBlock oldBorder = obj.m_border;
    // Takes the old blocks as arguments, and the object is edited afterwards; each step then swaps
    // the record's blocks with the object's, so after Undo the record holds the new colour.
    PropertyCommand record(&obj, oldFill, oldBorder, -1, -1);
    obj.m_fill.nKind = 0;
    obj.m_fill.crBack = 0x112233;
    obj.m_border.pen.lopnStyle = 0;
    obj.m_border.pen.lopnColor = 0x0000FF;
    record.Undo();
    EXPECT_EQ(obj.m_fill.crBack, oldFill.crBack);
    EXPECT_EQ(obj.m_fill.nKind, oldFill.nKind);
    EXPECT_EQ(obj.m_border.pen.lopnStyle, oldBorder.pen.lopnStyle);
    EXPECT_EQ(record.GetFill().crBack, 0x112233u);
    record.Redo();
    EXPECT_EQ(obj.m_fill.crBack, 0x112233u);
    EXPECT_EQ(obj.m_border.pen.lopnColor, 0x0000FFu);
}

TEST_F(UndoRecords, CloneCommandSwapsWholeCopies)
{
    // An object whose copies carry one value.
    struct Valued : CDtpObj {
        explicit Valued(int v) : value(v) {}
        CDtpObj* Clone(CDtpPage*) override { return new Valued(value); }
        // The cast relies on the other object being a Valued too, which holds for copies made by
        // Clone above.
        void CopyFrom(CDtpObj* pOther) override { value = static_cast<Valued*>(pOther)->value; }
        int value;
    } obj(1);
    {
        // The copy is taken on construction, so the record must exist before the value changes.
        // Undo then puts 1 back and keeps a copy with 2 for Redo.
        CloneCommand record(CString(u"文字屬性"), &obj);
        obj.value = 2;
        record.Undo();
        EXPECT_EQ(obj.value, 1);
        EXPECT_EQ(static_cast<Valued*>(record.GetSavedCopy())->value, 2);
        record.Redo();
        EXPECT_EQ(obj.value, 2);
    }

    CDrawTitle title(CRect(0, 0, 100, 40));
    CloneCommand titleRecord(CString(u"標題屬性"), &title);
    titleRecord.Undo();
    titleRecord.Redo();
    // One outline build for each exchange: a title has to rebuild its outline whenever its
    // properties are copied back.
    EXPECT_EQ(title.m_nOutlineBuilds, 2);
}

TEST_F(UndoRecords, CropCommandExchangesCropPositionAndMask)
{
    CDrawImage image;
    image.m_position = CRect(0, 0, 200, 100);
    image.SetSource(new CImage);
    image.m_strMaskName = CString(u"heart.msk");
    // Captures the uncropped state, the first rectangle and the heart mask; everything set below
    // is what Undo must swap out.
    CropCommand record(&image);
    image.SetCropRatio(0.25f, 0.1f, 0.5f, 0.8f);
    image.m_position = CRect(10, 10, 110, 90);
    image.m_strMaskName = CString(u"star.msk");

    record.Undo();
    float l, t, w, h;
    image.GetCropRatio(&l, &t, &w, &h);
    EXPECT_FLOAT_EQ(l, 0.f);
    EXPECT_FLOAT_EQ(w, 1.f);
    EXPECT_EQ(image.m_position, CRect(0, 0, 200, 100));
    EXPECT_EQ(image.m_strMaskName, CString(u"heart.msk"));
    // The mask name has to reach the source picture too. The test sets it on the image alone, so
    // the name found on the source comes from the record's exchange.
    EXPECT_EQ(image.GetSource()->m_strMaskName, CString(u"heart.msk"));

    record.Redo();
    image.GetCropRatio(&l, &t, &w, &h);
    EXPECT_FLOAT_EQ(l, 0.25f);
    EXPECT_FLOAT_EQ(h, 0.8f);
    EXPECT_EQ(image.m_position, CRect(10, 10, 110, 90));
    EXPECT_EQ(image.GetSource()->m_strMaskName, CString(u"star.msk"));
}

// Both records are made after the document has its new state. OnYearCommand is given the earlier
// year and month, 2024 and 11, and after Undo it holds 2025, the year it replaced, ready for Redo.
TEST_F(UndoRecords, DocumentSwitchesExchangeBothWays)
{
    CDtpDocument doc;
    doc.m_bColoringMode = TRUE;
    SetLineCommand line(&doc, 1);
    line.Undo();
    EXPECT_FALSE(doc.m_bColoringMode);
    line.Redo();
    EXPECT_TRUE(doc.m_bColoringMode);

    doc.ApplyYearMonth(2025, 4);
    OnYearCommand year(&doc, 2024, 11);
    year.Undo();
    EXPECT_EQ(doc.m_nAppliedYear, 2024);
    EXPECT_EQ(doc.m_nAppliedMonth, 11);
    EXPECT_EQ(year.GetYear(), 2025);
    year.Redo();
    EXPECT_EQ(doc.m_nAppliedYear, 2025);
    EXPECT_EQ(doc.m_nAppliedMonth, 4);
}
