// Run-time classes (kind tests, creation by name, the registry) and the object list.
#include "framework/collections/CObList.h"
#include "framework/object/CObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

// The root of the small test hierarchy: Shape, then Box, then RoundBox. The id lets the list tests
// tell elements apart.
class CObjectTestShape : public CObject {
    DECLARE_SERIAL(CObjectTestShape)
public:
    int m_id = 0;
};
IMPLEMENT_SERIAL(CObjectTestShape, CObject, 0)

class CObjectTestBox : public CObjectTestShape {
    // Adds no members; it is here to give the chain a middle link.
    DECLARE_SERIAL(CObjectTestBox)
};
IMPLEMENT_SERIAL(CObjectTestBox, CObjectTestShape, 0)

class CObjectTestRoundBox : public CObjectTestBox {
    // Can be created by name but not serialised, although its base can: that ability must not be
    // inherited.
    DECLARE_DYNCREATE(CObjectTestRoundBox)
};
IMPLEMENT_DYNCREATE(CObjectTestRoundBox, CObjectTestBox)

// Kind tests only: not creatable, not registered.
class CObjectTestAbstract : public CObject {
    // The pure virtual function means no object can be made, so the class has no creation
    // function.
    DECLARE_DYNAMIC(CObjectTestAbstract)
public:
    virtual void Draw() = 0;
};
IMPLEMENT_DYNAMIC(CObjectTestAbstract, CObject)

namespace {

// Creation function for the class records written by hand below. The caller owns the object.
CObject* createShape()
{
    return new CObjectTestShape;
}

} // namespace

TEST(CObject, IsKindOfFollowsTheBaseChain)
{
    CObjectTestShape shape;
    CObjectTestBox box;
    CObjectTestRoundBox round;
    // Covers a class itself, its direct and distant bases, a derived class, an unrelated class and
    // null. A round box is a Shape through Box, while a Shape is not a Box.
    struct Case {
        const CObject* object;
        const CRuntimeClass* cls;
        bool kind;
    };
    const Case cases[] = {
        {&shape, RUNTIME_CLASS(CObject), true},
        {&shape, RUNTIME_CLASS(CObjectTestShape), true},
        {&shape, RUNTIME_CLASS(CObjectTestBox), false},
        {&box, RUNTIME_CLASS(CObjectTestShape), true},
        {&box, RUNTIME_CLASS(CObjectTestRoundBox), false},
        {&round, RUNTIME_CLASS(CObjectTestShape), true},
        {&round, RUNTIME_CLASS(CObjectTestBox), true},
        {&round, RUNTIME_CLASS(CObjectTestAbstract), false},
        {&round, nullptr, false},
    };
    for (const Case& c : cases) {
        // The null class has no name to print, so it needs its own text here.
        SCOPED_TRACE(testing::Message() << c.object->GetRuntimeClass()->m_lpszClassName << " / "
                                        << (c.cls ? c.cls->m_lpszClassName : "null"));
        EXPECT_EQ(c.object->IsKindOf(c.cls), c.kind);
    }
}

TEST(CObject, ClassRecordsCarryNameSizeSchemaAndBase)
{
    const CRuntimeClass* box = RUNTIME_CLASS(CObjectTestBox);
    EXPECT_STREQ(box->m_lpszClassName, "CObjectTestBox");
    EXPECT_EQ(box->m_nObjectSize, int(sizeof(CObjectTestBox)));
    // Schema 0 is a valid version and still counts as serialisable. The mark for "not
    // serialisable" is 0xFFFF, checked below on the round box.
    EXPECT_EQ(box->m_wSchema, 0u);
    EXPECT_EQ(box->m_pBaseClass, RUNTIME_CLASS(CObjectTestShape));
    EXPECT_TRUE(box->IsSerializable());
    // The null base is what ends a walk up the chain.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_FALSE(RUNTIME_CLASS(CObjectTestRoundBox)->IsSerializable()) << "creatable, not serialisable";
    EXPECT_EQ(RUNTIME_CLASS(CObjectTestRoundBox)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CObjectTestAbstract)->m_pfnCreateObject, nullptr);
    // Both ways of asking must give the same record, since classes are compared by address.
    EXPECT_EQ(CObjectTestBox::GetThisClass(), box);
}

TEST(CRuntimeClass, LookupByNameAndCreation)
{
    struct Case {
        const char* name;
        const CRuntimeClass* found;
    };
    // The macros register creatable classes without any call from the test. Names must match whole
    // and in case, so a prefix or a lower-case spelling finds nothing.
    const Case cases[] = {
        {"CObjectTestShape", RUNTIME_CLASS(CObjectTestShape)},
        {"CObjectTestBox", RUNTIME_CLASS(CObjectTestBox)},
        {"CObjectTestRoundBox", RUNTIME_CLASS(CObjectTestRoundBox)},
        {"CObList", RUNTIME_CLASS(CObList)},
        {"CObjectTestAbstract", nullptr}, // IMPLEMENT_DYNAMIC does not register
        {"cobjecttestbox", nullptr},
        {"CObjectTestBo", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.found);
    }
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    // With a length given, only that many characters count: the first 14 spell "CObjectTestBox"
    // and the rest is ignored.
    EXPECT_EQ(CRuntimeClass::FromName("CObjectTestBoxTrailing", 14), RUNTIME_CLASS(CObjectTestBox));

    // CreateObject hands over ownership, hence the unique_ptr, which deletes the object through
    // its CObject base.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CObjectTestRoundBox)->CreateObject());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CObjectTestRoundBox));
    // Without a creation function the result is null, not an exception.
    EXPECT_EQ(RUNTIME_CLASS(CObjectTestAbstract)->CreateObject(), nullptr);
}

TEST(CRuntimeClass, ExplicitRegistration)
{
    // Static because the registry keeps the pointer itself, as the lookup below shows, so the
    // record must outlive this test.
    static const CRuntimeClass late = {"CObjectTestLate", int(sizeof(CObjectTestShape)), 0, createShape,
                                       RUNTIME_CLASS(CObject)};
    // Same name but another address, which is what separates a clash from a harmless repeat.
    static const CRuntimeClass impostor = {"CObjectTestLate", 0, 0, createShape, RUNTIME_CLASS(CObject)};
    EXPECT_EQ(CRuntimeClass::FromName("CObjectTestLate"), nullptr);
    EXPECT_TRUE(CRuntimeClass::RegisterClass(&late));
    EXPECT_TRUE(CRuntimeClass::RegisterClass(&late)) << "registering twice is harmless";
    EXPECT_FALSE(CRuntimeClass::RegisterClass(&impostor)) << "the name is taken";
    // The refused record must not have replaced the first one.
    EXPECT_EQ(CRuntimeClass::FromName("CObjectTestLate"), &late);
    EXPECT_FALSE(CRuntimeClass::RegisterClass(nullptr));
}

// ---- CObList ---------------------------------------------------------------------------

namespace {

// Elements are distinguished by address: element i is &pool[i].
struct Pool {
    CObjectTestShape items[10];
    Pool()
    {
        for (int i = 0; i < 10; ++i)
            items[i].m_id = i;
    }
    CObject* operator[](int i) { return &items[i]; }
};

// GetNext returns the element at pos and then moves pos on. It becomes null after the last
// element, which ends the loop.
std::vector<int> ids(const CObList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(static_cast<const CObjectTestShape*>(list.GetNext(pos))->m_id);
    return out;
}

// Follows the links from tail to head, so a wrong back link shows up even when the forward order
// is right.
std::vector<int> idsBackwards(const CObList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetTailPosition(); pos;)
        out.push_back(static_cast<const CObjectTestShape*>(list.GetPrev(pos))->m_id);
    return out;
}

} // namespace

TEST(CObList, EditingOperationsKeepOrderAndLinks)
{
    // The lambdas capture nothing, so they convert to plain function pointers; all they need comes
    // in as arguments.
    struct Case {
        const char* name;
        void (*edit)(CObList&, Pool&);
        std::vector<int> expected;
    };
    // Every case starts from 1, 2, 3. When a list is added to itself, the copying must stop after
    // the original three elements, or it would keep meeting the ones it has just added.
    const Case cases[] = {
        {"add tail", [](CObList& l, Pool& p) { l.AddTail(p[4]); }, {1, 2, 3, 4}},
        {"add head", [](CObList& l, Pool& p) { l.AddHead(p[0]); }, {0, 1, 2, 3}},
        {"insert before head", [](CObList& l, Pool& p) { l.InsertBefore(l.GetHeadPosition(), p[0]); }, {0, 1, 2, 3}},
        {"insert before middle", [](CObList& l, Pool& p) { l.InsertBefore(l.FindIndex(1), p[9]); }, {1, 9, 2, 3}},
        {"insert after tail", [](CObList& l, Pool& p) { l.InsertAfter(l.GetTailPosition(), p[4]); }, {1, 2, 3, 4}},
        {"insert after middle", [](CObList& l, Pool& p) { l.InsertAfter(l.FindIndex(1), p[9]); }, {1, 2, 9, 3}},
        {"insert before nothing adds at the head", [](CObList& l, Pool& p) { l.InsertBefore(nullptr, p[0]); },
         {0, 1, 2, 3}},
        {"insert after nothing adds at the tail", [](CObList& l, Pool& p) { l.InsertAfter(nullptr, p[4]); },
         {1, 2, 3, 4}},
        {"remove head position", [](CObList& l, Pool&) { l.RemoveAt(l.GetHeadPosition()); }, {2, 3}},
        {"remove middle position", [](CObList& l, Pool&) { l.RemoveAt(l.FindIndex(1)); }, {1, 3}},
        {"remove tail position", [](CObList& l, Pool&) { l.RemoveAt(l.GetTailPosition()); }, {1, 2}},
        {"remove head", [](CObList& l, Pool&) { l.RemoveHead(); }, {2, 3}},
        {"remove tail", [](CObList& l, Pool&) { l.RemoveTail(); }, {1, 2}},
        {"remove all", [](CObList& l, Pool&) { l.RemoveAll(); }, {}},
        {"remove all then add", [](CObList& l, Pool& p) {
             l.RemoveAll();
             l.AddTail(p[5]);
         },
         {5}},
        {"set at", [](CObList& l, Pool& p) { l.SetAt(l.FindIndex(2), p[7]); }, {1, 2, 7}},
        {"assign through GetAt", [](CObList& l, Pool& p) { l.GetAt(l.FindIndex(0)) = p[8]; }, {8, 2, 3}},
        {"append a list", [](CObList& l, Pool& p) {
             // This list is gone before the result is checked, so l must have nodes of its own and
             // not borrow these.
             CObList other;
             other.AddTail(p[5]);
             other.AddTail(p[6]);
             l.AddTail(&other);
         },
         {1, 2, 3, 5, 6}},
        {"prepend a list", [](CObList& l, Pool& p) {
             CObList other;
             other.AddTail(p[5]);
             other.AddTail(p[6]);
             // The added list keeps its order. Pushing its elements to the head one by one from
             // the front would give 6, 5 instead.
             l.AddHead(&other);
         },
         {5, 6, 1, 2, 3}},
        {"append itself", [](CObList& l, Pool&) { l.AddTail(&l); }, {1, 2, 3, 1, 2, 3}},
        {"prepend itself", [](CObList& l, Pool&) { l.AddHead(&l); }, {1, 2, 3, 1, 2, 3}},
        {"remove every element while walking", [](CObList& l, Pool&) {
             for (POSITION pos = l.GetHeadPosition(); pos;) {
                 // Step past the node before removing it: once RemoveAt has run, its position can
                 // no longer be used to reach the next one.
                 POSITION here = pos;
                 l.GetNext(pos);
                 l.RemoveAt(here);
             }
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        CObList list;
        list.AddTail(pool[1]);
        list.AddTail(pool[2]);
        list.AddTail(pool[3]);
        c.edit(list, pool);
        EXPECT_EQ(ids(list), c.expected);
        // Comparing with the reversed list checks the previous links: for 1, 9, 2, 3 the backward
        // walk must give 3, 2, 9, 1.
        std::vector<int> reversed(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(idsBackwards(list), reversed) << "back links";
        EXPECT_EQ(list.GetCount(), int(c.expected.size()));
        EXPECT_EQ(list.IsEmpty(), c.expected.empty());
        // GetHead and GetTail throw on an empty list, so they are checked only when something is
        // left.
        if (!c.expected.empty()) {
            EXPECT_EQ(static_cast<CObjectTestShape*>(list.GetHead())->m_id, c.expected.front());
            EXPECT_EQ(static_cast<CObjectTestShape*>(list.GetTail())->m_id, c.expected.back());
        }
    }
}

TEST(CObList, FindAndFindIndex)
{
    // The same element is added twice, giving 1, 2, 1, so a search has a second match to find.
    Pool pool;
    CObList list;
    list.AddTail(pool[1]);
    const POSITION second = list.AddTail(pool[2]);
    list.AddTail(pool[1]);
    const POSITION first = list.GetHeadPosition();

    EXPECT_EQ(list.Find(pool[1]), first);
    EXPECT_EQ(list.Find(pool[2]), second);
    // The search starts after the given position, not at it; otherwise it would return first
    // again.
    const POSITION third = list.Find(pool[1], first);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(list.Find(pool[1], third), nullptr);
    EXPECT_EQ(list.Find(pool[9]), nullptr);
    // Null is compared like any other element, and this list holds none.
    EXPECT_EQ(list.Find(nullptr), nullptr);

    EXPECT_EQ(list.FindIndex(0), first);
    EXPECT_EQ(list.FindIndex(1), second);
    EXPECT_EQ(list.FindIndex(2), third);
    // An index past the end or below zero gives a null position and does not throw.
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CObList, MisuseOnAnEmptyListThrowsInsteadOfCrashing)
{
    CObList list;
    EXPECT_THROW(list.GetHead(), std::logic_error);
    EXPECT_THROW(list.GetTail(), std::logic_error);
    EXPECT_THROW(list.RemoveHead(), std::logic_error);
    EXPECT_THROW(list.RemoveTail(), std::logic_error);
    // GetNext changes the position it is given, so it needs a variable and not a bare nullptr.
    POSITION none = nullptr;
    EXPECT_THROW(list.GetNext(none), std::logic_error);
    EXPECT_THROW(list.RemoveAt(nullptr), std::logic_error);
}

TEST(CObList, DoesNotOwnItsElements)
{
    // Heap elements survive RemoveAll and the list's destruction (ASan would see a double free).
    auto* a = new CObjectTestShape;
    {
        CObList list(64);
        // The same pointer goes in twice, so a list that deleted its elements would free it twice.
        list.AddTail(a);
        list.AddTail(a);
        list.RemoveAll();
        list.AddTail(a);
    }
    // Writing to the object after the list has gone would also show up under ASan if the list had
    // freed it.
    a->m_id = 5;
    delete a;
}
