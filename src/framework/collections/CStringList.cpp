/*
 * Keeps an ordered run of strings in a doubly linked chain of heap nodes and hands out node
 * addresses, cast to POSITION, as places in it. Insertions end in Link and single removals in
 * RemoveAt, so those two and RemoveAll are where head, tail and count change together. A null link
 * marks either end, and an empty list has both ends null and a count of zero. Reading an end of an
 * empty list, or going through a null position, throws std::logic_error.
 */
#include "framework/collections/CStringList.h"

#include "framework/archive/CArchive.h"

#include <stdexcept>

IMPLEMENT_SERIAL(CStringList, CObject, 0)

struct CStringList::Node {
    Node* pNext;
    Node* pPrev;
    CString data;
};

namespace {

[[noreturn]] void misuse(const char* what)
{
    throw std::logic_error(what);
}

} // namespace

CStringList::CStringList(int)
{
}

CStringList::~CStringList()
{
    RemoveAll();
}

// Only null is caught here; the caller must pass a position of this list whose node still exists.
CStringList::Node* CStringList::ToNode(POSITION pos)
{
    if (!pos)
        misuse("CStringList: null position");
    return reinterpret_cast<Node*>(pos);
}

POSITION CStringList::ToPos(Node* node)
{
    return reinterpret_cast<POSITION>(node);
}

// Puts a new node between two neighbours. A null neighbour means that side is an end of the list,
// so the head or tail pointer is set instead of a neighbour's link; in an empty list both are null
// and the node becomes head and tail at once. The node is built before any pointer changes, so a
// failed allocation leaves the list as it was.
CStringList::Node* CStringList::Link(Node* prev, Node* next, const CString& element)
{
    Node* node = new Node{next, prev, element};
    (prev ? prev->pNext : m_pNodeHead) = node;
    (next ? next->pPrev : m_pNodeTail) = node;
    ++m_nCount;
    return node;
}

CString& CStringList::GetHead()
{
    if (!m_pNodeHead)
        misuse("CStringList::GetHead on an empty list");
    return m_pNodeHead->data;
}

const CString& CStringList::GetHead() const
{
    if (!m_pNodeHead)
        misuse("CStringList::GetHead on an empty list");
    return m_pNodeHead->data;
}

CString& CStringList::GetTail()
{
    if (!m_pNodeTail)
        misuse("CStringList::GetTail on an empty list");
    return m_pNodeTail->data;
}

const CString& CStringList::GetTail() const
{
    if (!m_pNodeTail)
        misuse("CStringList::GetTail on an empty list");
    return m_pNodeTail->data;
}

CString CStringList::RemoveHead()
{
    // Copied first, because GetHead returns a reference into the node that RemoveAt frees. GetHead
    // also throws when the list is empty.
    CString s = GetHead();
    RemoveAt(ToPos(m_pNodeHead));
    return s;
}

CString CStringList::RemoveTail()
{
    CString s = GetTail();
    RemoveAt(ToPos(m_pNodeTail));
    return s;
}

POSITION CStringList::AddHead(const CString& newElement)
{
    return ToPos(Link(nullptr, m_pNodeHead, newElement));
}

POSITION CStringList::AddTail(const CString& newElement)
{
    return ToPos(Link(m_pNodeTail, nullptr, newElement));
}

void CStringList::AddTail(const CStringList* pNewList)
{
    if (!pNewList)
        return;
    // Counted first, so adding a list to itself copies it once.
    const int n = pNewList->m_nCount;
    Node* node = pNewList->m_pNodeHead;
    for (int i = 0; i < n; ++i, node = node->pNext)
        AddTail(node->data);
}

void CStringList::RemoveAll()
{
    for (Node* node = m_pNodeHead; node;) {
        // Read before the delete, since the link lives in the node.
        Node* next = node->pNext;
        delete node;
        node = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CStringList::GetHeadPosition() const
{
    return ToPos(m_pNodeHead);
}

POSITION CStringList::GetTailPosition() const
{
    return ToPos(m_pNodeTail);
}

CString& CStringList::GetNext(POSITION& rPosition)
{
    Node* node = ToNode(rPosition);
    // The position moves on before the caller gets the string, so a loop may remove the element
    // just returned and carry on.
    rPosition = ToPos(node->pNext);
    return node->data;
}

const CString& CStringList::GetNext(POSITION& rPosition) const
{
    Node* node = ToNode(rPosition);
    rPosition = ToPos(node->pNext);
    return node->data;
}

CString& CStringList::GetPrev(POSITION& rPosition)
{
    Node* node = ToNode(rPosition);
    rPosition = ToPos(node->pPrev);
    return node->data;
}

const CString& CStringList::GetPrev(POSITION& rPosition) const
{
    Node* node = ToNode(rPosition);
    rPosition = ToPos(node->pPrev);
    return node->data;
}

CString& CStringList::GetAt(POSITION position)
{
    return ToNode(position)->data;
}

const CString& CStringList::GetAt(POSITION position) const
{
    return ToNode(position)->data;
}

void CStringList::SetAt(POSITION pos, const CString& newElement)
{
    ToNode(pos)->data = newElement;
}

void CStringList::RemoveAt(POSITION position)
{
    // Each neighbour is joined to the other one; where one is missing, the head or tail pointer
    // takes the link. Removing the sole node therefore sets both ends to null.
    Node* node = ToNode(position);
    (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
    (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
    delete node;
    --m_nCount;
}

POSITION CStringList::InsertBefore(POSITION position, const CString& newElement)
{
    if (!position)
        return AddHead(newElement);
    Node* at = ToNode(position);
    return ToPos(Link(at->pPrev, at, newElement));
}

POSITION CStringList::InsertAfter(POSITION position, const CString& newElement)
{
    if (!position)
        return AddTail(newElement);
    Node* at = ToNode(position);
    return ToPos(Link(at, at->pNext, newElement));
}

POSITION CStringList::Find(const CString& searchValue, POSITION startAfter) const
{
    // The search begins after startAfter, so passing the last hit back in finds the next equal
    // string.
    Node* node = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext)
        if (static_cast<const QString&>(node->data) == static_cast<const QString&>(searchValue))
            return ToPos(node);
    return nullptr;
}

POSITION CStringList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    // Walks from the head, so the cost grows with nIndex: index 2 takes two steps.
    Node* node = m_pNodeHead;
    while (nIndex-- > 0)
        node = node->pNext;
    return ToPos(node);
}

void CStringList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(ULONGLONG(m_nCount));
        for (Node* node = m_pNodeHead; node; node = node->pNext)
            ar << node->data;
    } else {
        // Each string read is checked against the bytes left, so a huge count fails cleanly.
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            // An empty string costs one byte of stream but a node here.
            ar.ChargeLoad(sizeof(Node) + CArchive::kHeapBlockOverhead);
            CString s;
            ar >> s;
            AddTail(s);
        }
    }
}
