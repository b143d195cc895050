#pragma once
// The framework's list of strings, walked by POSITION like CObList:
//
//   for (POSITION pos = list.GetHeadPosition(); pos;) {
//       const CString& s = list.GetNext(pos);
//   }
//
// A POSITION stays valid until its own element is removed. Serialize writes the count and then
// each string in the archive's string form.
#include "framework/collections/Position.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CStringList : public CObject {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(int nBlockSize = 10);
    ~CStringList() override;
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty.
    CString& GetHead();
    const CString& GetHead() const;
    CString& GetTail();
    const CString& GetTail() const;
    CString RemoveHead();
    CString RemoveTail();

    POSITION AddHead(const CString& newElement);
    POSITION AddTail(const CString& newElement);
    void AddTail(const CStringList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    CString& GetNext(POSITION& rPosition);
    const CString& GetNext(POSITION& rPosition) const;
    CString& GetPrev(POSITION& rPosition);
    const CString& GetPrev(POSITION& rPosition) const;
    CString& GetAt(POSITION position);
    const CString& GetAt(POSITION position) const;
    void SetAt(POSITION pos, const CString& newElement);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, const CString& newElement);
    POSITION InsertAfter(POSITION position, const CString& newElement);

    // Exact, case-sensitive comparison.
    POSITION Find(const CString& searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int nIndex) const;

    void Serialize(CArchive& ar) override;

private:
    struct Node;
    static Node* ToNode(POSITION pos);
    static POSITION ToPos(Node* node);
    Node* Link(Node* prev, Node* next, const CString& element);

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
};
