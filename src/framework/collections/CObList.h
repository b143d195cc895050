#pragma once
// The framework's list of CObject pointers, walked by POSITION:
//
//   for (POSITION pos = list.GetHeadPosition(); pos;) {
//       CObject* p = list.GetNext(pos);   // returns the element at pos, moves pos on
//   }
//
// The list does not own its elements: RemoveAll and the destructor leave the objects alone.
// A POSITION stays valid until its own element is removed. Serialize writes the count
// (CArchive::WriteCount) and then each element as an object pointer; loading appends the
// objects read to the list (on an exception the ones read so far stay in the list for the
// owner to delete).
#include "framework/collections/Position.h"
#include "framework/object/CObject.h"

#include <cstddef>

class CObList : public CObject {
    DECLARE_SERIAL(CObList)
public:
    // nBlockSize is accepted for compatibility; nodes are allocated one by one.
    explicit CObList(int nBlockSize = 10);
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty.
    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;
    CObject* RemoveHead();
    CObject* RemoveTail();

    POSITION AddHead(CObject* newElement);
    POSITION AddTail(CObject* newElement);
    void AddHead(CObList* pNewList);
    void AddTail(CObList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Return the element at rPosition and move rPosition to the next (previous) one, or null.
    CObject*& GetNext(POSITION& rPosition);
    CObject* GetNext(POSITION& rPosition) const;
    CObject*& GetPrev(POSITION& rPosition);
    CObject* GetPrev(POSITION& rPosition) const;

    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION pos, CObject* newElement);
    void RemoveAt(POSITION position);
    // With a null position, InsertBefore adds at the head and InsertAfter at the tail.
    POSITION InsertBefore(POSITION position, CObject* newElement);
    POSITION InsertAfter(POSITION position, CObject* newElement);

    // The first position holding searchValue after startAfter (from the head when null).
    POSITION Find(const CObject* searchValue, POSITION startAfter = nullptr) const;
    // The position of the nIndex-th element from the head, null when out of range.
    POSITION FindIndex(int nIndex) const;

    void Serialize(CArchive& ar) override;

private:
    struct Node;
    static Node* ToNode(POSITION pos);
    static POSITION ToPos(Node* node);
    Node* NewNode(Node* prev, Node* next, CObject* element);
    void FreeNode(Node* node);

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
};
