#pragma once
// The small undo list of the background-removal dialog: snapshots of its editing state, oldest
// first, with exactly one current entry, kept to a depth limit. It is separate from the
// document's undo history and answers with integer codes; a null list is a missing argument.
#include "pictures/TouchHistoryNode.h"

class TouchHistory {
public:
    // Frees a node's data; called with the node's ownership value.
    using FreeProc = void (*)(TouchState* pData, int nOwnership);

    static constexpr int kOk = 0;
    static constexpr int kNothingThere = -1;    // no earlier (undo) or later (redo) entry
    static constexpr int kNoMemory = -2;
    static constexpr int kMissingArgument = -3;
    static constexpr int kEmpty = -4;

    TouchHistory() = default;
    TouchHistory(const TouchHistory&) = delete;
    TouchHistory& operator=(const TouchHistory&) = delete;

    // An empty list with the free procedure and the limit; kMissingArgument when any is missing or 0.
    static int Init(TouchHistory* pList, FreeProc pfnFree, int nLimit);
    // Adds data after the current entry and makes it current. 0; 1 when the oldest entry was
    // dropped to keep the limit; or the number of later (redo) entries freed. *pbTruncated,
    // when given, is 0 after a drop and 1 after freeing redo entries.
    static int Push(TouchHistory* pList, TouchState* pData, int nOwnership, int* pbTruncated = nullptr);
    // Removes the oldest entry (the next one becomes current when it was).
    static int PopFront(TouchHistory* pList);
    // Frees every entry; the list stays usable and empty.
    static int Clear(TouchHistory* pList);
    // Makes the entry before (Undo) or after (Redo) the current one current and hands back its
    // data and ownership value.
    static int Undo(TouchHistory* pList, TouchState** ppData, int* pnOwnership);
    static int Redo(TouchHistory* pList, TouchState** ppData, int* pnOwnership);
    static bool CanUndo(const TouchHistory* pList);
    static bool CanRedo(const TouchHistory* pList);

    // The number of entries, and the current entry's position from the oldest (-1 when empty).
    int Count() const;
    int CurrentIndex() const;
    TouchHistoryNode* Head() const { return m_pHead; }
    FreeProc GetFreeProc() const { return m_pfnFree; }
    int GetLimit() const { return m_nLimit; }

private:
    TouchHistoryNode* Current() const;
    void FreeNode(TouchHistoryNode* pNode);
    static int Step(TouchHistory* pList, TouchState** ppData, int* pnOwnership, bool bBack);

    TouchHistoryNode* m_pHead = nullptr;
    FreeProc m_pfnFree = nullptr;
    int m_nLimit = 0;
};
