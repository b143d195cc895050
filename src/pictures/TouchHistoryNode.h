#pragma once
// One entry of the background-removal dialog's undo list (TouchHistory): its neighbours, whether
// it is the current entry, who owns its data, and the snapshot it holds.
struct TouchState;

struct TouchHistoryNode {
    TouchHistoryNode* pPrev = nullptr;
    TouchHistoryNode* pNext = nullptr;
    bool bCurrent = false;
    // 0: the list owns the data and frees it with the node; anything else: the data is left alone.
    int nOwnership = 0;
    TouchState* pData = nullptr;
};
