// Keeping and giving back the document that web printing fits to the print size.
#include "publishing/CWebPrintSnapshot.h"

#include "document/CDrawGroup.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "view/CDtpView.h"

namespace {

// The copy and the members of a copied group draw and write for this document.
void SetObjectDocument(CDtpObj* pObj, CDtpDocument* pDoc)
{
    // Nested groups are followed down, since every member has its own document pointer that
    // setting the group's would not change.
    pObj->m_pDocument = pDoc;
    if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
        for (POSITION pos = pGroup->m_members.GetHeadPosition(); pos;)
            SetObjectDocument(static_cast<CDtpObj*>(pGroup->m_members.GetNext(pos)), pDoc);
    }
}

void DeselectEverywhere(CDtpDocument& doc)
{
    // Selections are emptied before page objects are swapped or deleted, so that no view goes on
    // selecting an object that has left its page.
    for (POSITION pos = doc.GetFirstViewPosition(); pos;) {
        if (auto* pView = dynamic_cast<CDtpView*>(doc.GetNextView(pos)))
            pView->m_selection.RemoveAll();
    }
}

} // namespace

// Saves the sizes, then swaps each page's objects for clones in the same order. From here until
// Restore the snapshot owns the originals.
CWebPrintSnapshot::CWebPrintSnapshot(CDtpDocument& doc) : m_doc(doc)
{
    m_nPaperWidth = doc.m_nPageWidth;
    m_nPaperHeight = doc.m_nPageHeight;
    m_nSheetWidth = doc.m_nWebPrintSheetWidth;
    m_nSheetHeight = doc.m_nWebPrintSheetHeight;
    m_fCardWidthMm = doc.m_fCardWidthMm;
    m_fCardHeightMm = doc.m_fCardHeightMm;
    DeselectEverywhere(doc);
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        CDtpPage* pPage = doc.GetPage(i);
        if (!pPage)
            continue;
        PageState state;
        state.pPage = pPage;
        state.nWidth = pPage->m_nWidth;
        state.nHeight = pPage->m_nHeight;
        state.nX = pPage->m_nX;
        state.nY = pPage->m_nY;
        state.nCenterX = pPage->m_nCenterX;
        state.nCenterY = pPage->m_nCenterY;
        // Clones gather in a list of their own because the page's list is still being walked.
        CObList copies;
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
            state.originals.push_back(pObj);
            if (CDtpObj* pCopy = pObj->Clone(nullptr)) {
                SetObjectDocument(pCopy, &doc);
                copies.AddTail(pCopy);
            }
        }
        // RemoveAll empties the list without deleting the objects, which live on through
        // state.originals.
        pPage->m_objects.RemoveAll();
        while (!copies.IsEmpty())
            pPage->m_objects.AddTail(copies.RemoveHead());
        m_pages.push_back(std::move(state));
    }
}

CWebPrintSnapshot::~CWebPrintSnapshot()
{
    // After Restore the originals are back on their pages or already deleted, so deleting them
    // here would free them twice.
    if (m_bRestored)
        return;
    for (PageState& state : m_pages) {
        for (CDtpObj* pObj : state.originals)
            delete pObj;
    }
}

void CWebPrintSnapshot::Restore()
{
    if (m_bRestored)
        return;
    // Makes a second call do nothing and stops the destructor from deleting the originals.
    m_bRestored = true;
    DeselectEverywhere(m_doc);
    m_doc.m_nPageWidth = m_nPaperWidth;
    m_doc.m_nPageHeight = m_nPaperHeight;
    m_doc.m_nWebPrintSheetWidth = m_nSheetWidth;
    m_doc.m_nWebPrintSheetHeight = m_nSheetHeight;
    m_doc.m_fCardWidthMm = m_fCardWidthMm;
    m_doc.m_fCardHeightMm = m_fCardHeightMm;
    for (PageState& state : m_pages) {
        // The page may have been deleted meanwhile, so the pointer is only compared, not followed,
        // until it is found among the document's pages.
        CDtpPage* pPage = state.pPage;
        // A page the document no longer holds was deleted with its copies.
        bool present = false;
        for (int i = 0; i < m_doc.GetPageCount() && !present; ++i)
            present = m_doc.GetPage(i) == pPage;
        if (!present) {
            // These originals have no page to return to, and the destructor skips them once
            // m_bRestored is set, so they must go here.
            for (CDtpObj* pObj : state.originals)
                delete pObj;
            continue;
        }
        // Deletes whatever the page holds now, including objects added since the snapshot, before
        // the originals return in their old order.
        while (!pPage->m_objects.IsEmpty())
            delete static_cast<CDtpObj*>(pPage->m_objects.RemoveHead());
        for (CDtpObj* pObj : state.originals)
            pPage->m_objects.AddTail(pObj);
        pPage->m_nWidth = state.nWidth;
        pPage->m_nHeight = state.nHeight;
        pPage->m_nX = state.nX;
        pPage->m_nY = state.nY;
        pPage->m_nCenterX = state.nCenterX;
        pPage->m_nCenterY = state.nCenterY;
    }
    // Views are told last, when sizes and objects match again.
    m_doc.UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}
