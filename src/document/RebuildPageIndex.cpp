/*
 * Throws away the document's diary index and builds it anew from the page list, by cover and inner
 * part for a comic book and by entry starts otherwise. The records point at pages, so the index
 * has to be rebuilt when pages change.
 */
#include "document/RebuildPageIndex.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"

BOOL RebuildPageIndex(CDtpDocument* pDoc)
{
    if (!pDoc)
        return 1;
    // The index owns its records: clearing it alone would leak them.
    for (DiaryNode* pNode : pDoc->m_diaryIndex)
        delete pNode;
    pDoc->m_diaryIndex.clear();

    std::vector<CDtpPage*> pages;
    for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos;)
        pages.push_back(static_cast<CDtpPage*>(pDoc->m_pages.GetNext(pos)));
    const int n = int(pages.size());

    if (pDoc->m_nDocKind == CDtpDocument::kindComicBook) {
        const int nCover = pDoc->m_nCoverPages;
        if (n > 0) {
            auto* pCover = new DiaryNode;
            pCover->m_pFirstPage = pages.front();
            pCover->m_nPageCount = nCover;
            pDoc->m_diaryIndex.push_back(pCover);
        }
        // With 10 pages and 2 cover pages the inner part starts at page index 2 and counts 8. The
        // test also keeps that index inside the list.
        if (n > nCover && nCover >= 0) {
            auto* pInner = new DiaryNode;
            pInner->m_pFirstPage = pages[std::size_t(nCover)];
            pInner->m_nPageCount = n - nCover;
            pDoc->m_diaryIndex.push_back(pInner);
        }
        return 1;
    }

    int nCount = 0;
    // Walking backwards, the count is complete when an entry start is met. Of six pages with
    // starts at 1 and 4, page 4 gets 2 and page 1 gets 3; page 0 belongs to no entry. Inserting at
    // the front restores page order.
    for (int i = n - 1; i >= 0; --i) {
        ++nCount;
        if (!pages[std::size_t(i)]->IsDiaryEntryStart())
            continue;
        auto* pNode = new DiaryNode;
        pNode->m_pFirstPage = pages[std::size_t(i)];
        pNode->m_nPageCount = nCount;
        pages[std::size_t(i)]->CopyDiaryHeaderTo(pNode);
        pNode->m_nDateStyle = DiaryNode::dateDash;
        pDoc->m_diaryIndex.insert(pDoc->m_diaryIndex.begin(), pNode);
        nCount = 0;
    }
    return 1;
}
