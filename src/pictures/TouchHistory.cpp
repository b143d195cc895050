/*
 * Keeps snapshots in a doubly linked list with a flag on the current node. Push adds after that
 * node and discards what followed it, Undo and Redo only move the flag, and PopFront trims the old
 * end. Init must run first, as it sets the limit and the free procedure that FreeNode hands a
 * removed node's data to.
 */
#include "pictures/TouchHistory.h"

#include <new>

int TouchHistory::Init(TouchHistory* pList, FreeProc pfnFree, int nLimit)
{
    if (!pList || !pfnFree || nLimit == 0)
        return kMissingArgument;
    // Entries already in the list are not freed here, so a list in use needs Clear first.
    pList->m_pHead = nullptr;
    pList->m_pfnFree = pfnFree;
    pList->m_nLimit = nLimit;
    return kOk;
}

TouchHistoryNode* TouchHistory::Current() const
{
    for (TouchHistoryNode* p = m_pHead; p; p = p->pNext)
        if (p->bCurrent)
            return p;
    return nullptr;
}

void TouchHistory::FreeNode(TouchHistoryNode* pNode)
{
    if (m_pfnFree)
        m_pfnFree(pNode->pData, pNode->nOwnership);
    delete pNode;
}

// A result of 1 can mean a dropped oldest entry or one freed redo entry; pbTruncated tells them
// apart and is left untouched when nothing was freed.
int TouchHistory::Push(TouchHistory* pList, TouchState* pData, int nOwnership, int* pbTruncated)
{
    if (!pList)
        return kMissingArgument;
    auto* pNode = new (std::nothrow) TouchHistoryNode;
    // pData has been neither stored nor freed at this point, so it stays with the caller.
    if (!pNode)
        return kNoMemory;
    pNode->bCurrent = true;
    pNode->nOwnership = nOwnership;
    pNode->pData = pData;
    if (!pList->m_pHead) {
        pList->m_pHead = pNode;
        return 0;
    }
    // The current entry and its place; a list without one (never made by these calls) takes
    // its last entry.
    TouchHistoryNode* pCurrent = pList->m_pHead;
    int i = 0;
    while (!pCurrent->bCurrent && pCurrent->pNext) {
        pCurrent = pCurrent->pNext;
        ++i;
    }
    TouchHistoryNode* pTail = pCurrent->pNext;
    pCurrent->bCurrent = false;
    pCurrent->pNext = pNode;
    pNode->pPrev = pCurrent;
    if (!pTail) {
        // i is the current entry's index, so i + 1 was the count before the push. With limit 3 and
        // i = 2 the list now holds four, and the oldest goes.
        if (i + 1 == pList->m_nLimit) {
            PopFront(pList);
            if (pbTruncated)
                *pbTruncated = 0;
            return 1;
        }
        return 0;
    }
    // With five entries and the current at index 2, two are freed and the new one makes four, so
    // the list does not grow here.
    int nFreed = 0;
    while (pTail) {
        TouchHistoryNode* pNext = pTail->pNext;
        pList->FreeNode(pTail);
        pTail = pNext;
        ++nFreed;
    }
    if (pbTruncated)
        *pbTruncated = 1;
    return nFreed;
}

int TouchHistory::PopFront(TouchHistory* pList)
{
    if (!pList)
        return kMissingArgument;
    TouchHistoryNode* pOld = pList->m_pHead;
    if (!pOld)
        return kEmpty;
    pList->m_pHead = pOld->pNext;
    if (pList->m_pHead) {
        pList->m_pHead->pPrev = nullptr;
        // The flag moves on before the node goes, or the list would be left without a current
        // entry.
        if (pOld->bCurrent)
            pList->m_pHead->bCurrent = true;
    }
    pList->FreeNode(pOld);
    return kOk;
}

int TouchHistory::Clear(TouchHistory* pList)
{
    if (!pList)
        return kMissingArgument;
    TouchHistoryNode* p = pList->m_pHead;
    pList->m_pHead = nullptr;
    while (p) {
        TouchHistoryNode* pNext = p->pNext;
        pList->FreeNode(p);
        p = pNext;
    }
    return kOk;
}

int TouchHistory::Step(TouchHistory* pList, TouchState** ppData, int* pnOwnership, bool bBack)
{
    if (!pList || !ppData || !pnOwnership)
        return kMissingArgument;
    if (!pList->m_pHead)
        return kEmpty;
    TouchHistoryNode* pCurrent = pList->Current();
    TouchHistoryNode* pTarget = pCurrent ? (bBack ? pCurrent->pPrev : pCurrent->pNext) : nullptr;
    if (!pTarget)
        return kNothingThere;
    // Past the checks only the flag moves. The pointer handed back is the node's own data, which
    // the list still frees later.
    pCurrent->bCurrent = false;
    pTarget->bCurrent = true;
    *ppData = pTarget->pData;
    *pnOwnership = pTarget->nOwnership;
    return kOk;
}

int TouchHistory::Undo(TouchHistory* pList, TouchState** ppData, int* pnOwnership)
{
    return Step(pList, ppData, pnOwnership, true);
}

int TouchHistory::Redo(TouchHistory* pList, TouchState** ppData, int* pnOwnership)
{
    return Step(pList, ppData, pnOwnership, false);
}

bool TouchHistory::CanUndo(const TouchHistory* pList)
{
    return pList && pList->m_pHead && !pList->m_pHead->bCurrent;
}

bool TouchHistory::CanRedo(const TouchHistory* pList)
{
    if (!pList)
        return false;
    const TouchHistoryNode* pCurrent = pList->Current();
    return pCurrent && pCurrent->pNext;
}

int TouchHistory::Count() const
{
    int n = 0;
    for (const TouchHistoryNode* p = m_pHead; p; p = p->pNext)
        ++n;
    return n;
}

int TouchHistory::CurrentIndex() const
{
    int i = 0;
    for (const TouchHistoryNode* p = m_pHead; p; p = p->pNext, ++i)
        if (p->bCurrent)
            return i;
    return -1;
}
