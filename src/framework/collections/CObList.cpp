/*
 * Implements a doubly linked list of CObject pointers whose POSITION values are node addresses.
 * The list owns its nodes but not the objects, so removal leaves the objects alive. Single
 * insertions and removals go through NewNode and FreeNode, which keep m_nCount in step with the
 * chain. An empty list has both end pointers null and a list of one has them equal, so changes to
 * the links treat the ends apart from the middle. Serialize stores the count and then the
 * elements, and loading appends them with AddTail.
 */
#include "framework/collections/CObList.h"

#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"

#include <climits>
#include <stdexcept>

IMPLEMENT_SERIAL(CObList, CObject, 0)

struct CObList::Node {
    // Null at the tail, as pPrev is at the head; the walks stop on this.
    Node* pNext;
    Node* pPrev;
    // Borrowed, may be null, and not deleted by any method here.
    CObject* data;
};

namespace {

// Does not return, so callers may dereference right after their check.
[[noreturn]] void misuse(const char* what)
{
    throw std::logic_error(what);
}

} // namespace

// The argument has no effect: NewNode allocates each node singly.
CObList::CObList(int)
{
}

CObList::~CObList()
{
    RemoveAll();
}

// The cast cannot tell whether the position is live. It is valid only until its node is removed,
// and only with the list that gave it.
CObList::Node* CObList::ToNode(POSITION pos)
{
    return reinterpret_cast<Node*>(pos);
}

POSITION CObList::ToPos(Node* node)
{
    return reinterpret_cast<POSITION>(node);
}

// Sets the new node's own links only; the caller must still hook up the neighbours and the end
// pointers. The count rises after the allocation, so a failed new leaves the list unchanged.
CObList::Node* CObList::NewNode(Node* prev, Node* next, CObject* element)
{
    Node* node = new Node{next, prev, element};
    ++m_nCount;
    return node;
}

void CObList::FreeNode(Node* node)
{
    delete node;
    --m_nCount;
}

// Returns a reference into the node, so the caller can replace the element through it; it dangles
// once the node is removed.
CObject*& CObList::GetHead()
{
    if (!m_pNodeHead)
        misuse("CObList::GetHead on an empty list");
    return m_pNodeHead->data;
}

CObject* CObList::GetHead() const
{
    if (!m_pNodeHead)
        misuse("CObList::GetHead on an empty list");
    return m_pNodeHead->data;
}

CObject*& CObList::GetTail()
{
    if (!m_pNodeTail)
        misuse("CObList::GetTail on an empty list");
    return m_pNodeTail->data;
}

CObject* CObList::GetTail() const
{
    if (!m_pNodeTail)
        misuse("CObList::GetTail on an empty list");
    return m_pNodeTail->data;
}

CObject* CObList::RemoveHead()
{
    if (!m_pNodeHead)
        misuse("CObList::RemoveHead on an empty list");
    Node* old = m_pNodeHead;
    // Copied out before FreeNode destroys the node that holds it.
    CObject* ret = old->data;
    m_pNodeHead = old->pNext;
    // If that was the last node, the tail still points at it and must be cleared too.
    if (m_pNodeHead)
        m_pNodeHead->pPrev = nullptr;
    else
        m_pNodeTail = nullptr;
    FreeNode(old);
    return ret;
}

CObject* CObList::RemoveTail()
{
    if (!m_pNodeTail)
        misuse("CObList::RemoveTail on an empty list");
    Node* old = m_pNodeTail;
    CObject* ret = old->data;
    m_pNodeTail = old->pPrev;
    if (m_pNodeTail)
        m_pNodeTail->pNext = nullptr;
    else
        m_pNodeHead = nullptr;
    FreeNode(old);
    return ret;
}

POSITION CObList::AddHead(CObject* newElement)
{
    // Created while m_pNodeHead is still the old head, which becomes the new node's successor.
    Node* node = NewNode(nullptr, m_pNodeHead, newElement);
    if (m_pNodeHead)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return ToPos(node);
}

POSITION CObList::AddTail(CObject* newElement)
{
    Node* node = NewNode(m_pNodeTail, nullptr, newElement);
    if (m_pNodeTail)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return ToPos(node);
}

void CObList::AddHead(CObList* pNewList)
{
    if (!pNewList)
        return;
    // Walk from the tail so the other list keeps its order at our head; a list added to
    // itself is walked over the nodes that existed before.
    const int n = pNewList->m_nCount;
    Node* node = pNewList->m_pNodeTail;
    // Adding {1, 2} ahead of {3} inserts 2 and then 1, giving 1, 2, 3.
    for (int i = 0; i < n && node; ++i, node = node->pPrev)
        AddHead(node->data);
}

void CObList::AddTail(CObList* pNewList)
{
    if (!pNewList)
        return;
    // Taken before the loop, because a list added to itself grows as it is walked: {A, B} becomes
    // A, B, A, B and stops, where a walk to the end would not finish.
    const int n = pNewList->m_nCount;
    Node* node = pNewList->m_pNodeHead;
    for (int i = 0; i < n && node; ++i, node = node->pNext)
        AddTail(node->data);
}

void CObList::RemoveAll()
{
    Node* node = m_pNodeHead;
    while (node) {
        // Read before the delete, after which the node's link is gone.
        Node* next = node->pNext;
        delete node;
        node = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CObList::GetHeadPosition() const
{
    return ToPos(m_pNodeHead);
}

POSITION CObList::GetTailPosition() const
{
    return ToPos(m_pNodeTail);
}

CObject*& CObList::GetNext(POSITION& rPosition)
{
    Node* node = ToNode(rPosition);
    if (!node)
        misuse("CObList::GetNext at no position");
    // Moves on before returning, so the position turns null after the tail, which ends a caller's
    // loop. The caller may then remove the returned element's node by a saved copy of the old
    // position, since rPosition no longer refers to it.
    rPosition = ToPos(node->pNext);
    return node->data;
}

CObject* CObList::GetNext(POSITION& rPosition) const
{
    // The cast is harmless because the other overload changes only rPosition, and the element is
    // returned by value here.
    return const_cast<CObList*>(this)->GetNext(rPosition);
}

CObject*& CObList::GetPrev(POSITION& rPosition)
{
    Node* node = ToNode(rPosition);
    if (!node)
        misuse("CObList::GetPrev at no position");
    rPosition = ToPos(node->pPrev);
    return node->data;
}

CObject* CObList::GetPrev(POSITION& rPosition) const
{
    return const_cast<CObList*>(this)->GetPrev(rPosition);
}

CObject*& CObList::GetAt(POSITION position)
{
    Node* node = ToNode(position);
    if (!node)
        misuse("CObList::GetAt at no position");
    return node->data;
}

CObject* CObList::GetAt(POSITION position) const
{
    return const_cast<CObList*>(this)->GetAt(position);
}

void CObList::SetAt(POSITION pos, CObject* newElement)
{
    // The previous element is overwritten, not deleted; GetAt throws on a null position.
    GetAt(pos) = newElement;
}

void CObList::RemoveAt(POSITION position)
{
    Node* old = ToNode(position);
    if (!old)
        misuse("CObList::RemoveAt at no position");
    // Each end is tested separately, so a null neighbour is never dereferenced; for a sole node
    // both tests hold and the list becomes empty.
    if (old == m_pNodeHead)
        m_pNodeHead = old->pNext;
    else
        old->pPrev->pNext = old->pNext;
    if (old == m_pNodeTail)
        m_pNodeTail = old->pPrev;
    else
        old->pNext->pPrev = old->pPrev;
    FreeNode(old);
}

POSITION CObList::InsertBefore(POSITION position, CObject* newElement)
{
    // A null position means the head here, and the tail in InsertAfter.
    Node* old = ToNode(position);
    if (!old)
        return AddHead(newElement);
    // Takes its links from old before these change; old's own back link is redirected last,
    // because the lines between still need the former neighbour.
    Node* node = NewNode(old->pPrev, old, newElement);
    if (old->pPrev)
        old->pPrev->pNext = node;
    else
        m_pNodeHead = node;
    old->pPrev = node;
    return ToPos(node);
}

POSITION CObList::InsertAfter(POSITION position, CObject* newElement)
{
    Node* old = ToNode(position);
    if (!old)
        return AddTail(newElement);
    Node* node = NewNode(old, old->pNext, newElement);
    if (old->pNext)
        old->pNext->pPrev = node;
    else
        m_pNodeTail = node;
    old->pNext = node;
    return ToPos(node);
}

// Compares addresses, not contents. The search starts behind startAfter, so passing the last
// result back finds the next duplicate, and null starts at the head.
POSITION CObList::Find(const CObject* searchValue, POSITION startAfter) const
{
    Node* node = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext) {
        if (node->data == searchValue)
            return ToPos(node);
    }
    return nullptr;
}

POSITION CObList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    Node* node = m_pNodeHead;
    // Steps from the head, so the cost grows with the index: index 2 takes two steps to the third
    // node.
    while (nIndex--)
        node = node->pNext;
    return ToPos(node);
}

void CObList::Serialize(CArchive& ar)
{
    // Comes first when storing and when loading alike; the two orders must match.
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(ULONGLONG(m_nCount));
        for (Node* node = m_pNodeHead; node; node = node->pNext)
            ar << node->data;
    } else {
        // Loading appends to whatever the list already holds; it does not clear it first.
        const DWORD count = ar.ReadCount();
        // Every element takes at least its WORD tag.
        ar.EnsureAvailable(ULONGLONG(count) * 2);
        // Added in 64 bits so that the sum cannot wrap. The total must fit an int, the type in
        // which the list's loops and FindIndex count.
        if (ULONGLONG(count) + ULONGLONG(m_nCount) > ULONGLONG(INT_MAX))
            throw CArchiveException(CArchiveException::endOfFile);
        for (DWORD i = 0; i < count; ++i) {
            // A null or a reference costs two bytes of stream but a node here.
            ar.ChargeLoad(sizeof(Node) + CArchive::kHeapBlockOverhead);
            CObject* pOb = nullptr;
            ar >> pOb;
            // Appended one by one, so if a later read throws, the elements read so far are in the
            // list and its links and count agree.
            AddTail(pOb);
        }
    }
}
