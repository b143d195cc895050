/*
 * Holds one document pointer and runs New and Open around it. OpenDocumentFile reuses that
 * document once SaveModified agrees, or else creates one, and makes a frame if none is found. It
 * then initialises or loads the document and calls InitialUpdateFrame last, so the views first
 * update with the contents in place. What this call created is tracked separately for document and
 * frame, because a failure must undo those and leave a reused document alone.
 */
#include "framework/docview/CSingleDocTemplate.h"

#include "framework/docview/CDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/docview/FrameworkText.h"
#include "framework/object/RuntimeClassMacros.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc)
        RemoveDocument(m_pOnlyDoc);
}

// The document pointer serves as a non-null token; GetNextDoc tests it but does not read it back.
POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos ? m_pOnlyDoc : nullptr;
    // Clearing the position ends a walk after the one document.
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // Removing some other document leaves the current one in place.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName))
        title = CString(FrameworkText::kUntitled);
    pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const CString& pathName, BOOL bMakeVisible)
{
    CDocument* pDocument = nullptr;
    CFrameWnd* pFrame = nullptr;
    bool bCreated = false;
    bool bFrameCreated = false;

    if (m_pOnlyDoc) {
        // The one document is reused: ask to save it first.
        pDocument = m_pOnlyDoc;
        if (!pDocument->SaveModified())
            return nullptr;
        // A reused document without a view leaves pFrame null, and a new frame is made for it
        // below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (CView* pView = pDocument->GetNextView(pos))
            pFrame = pView->GetParentFrame();
    } else {
        pDocument = CreateNewDocument();
        if (!pDocument)
            return nullptr;
        bCreated = true;
    }

    if (!pFrame) {
        // The document must outlive a frame that fails to come up.
        const BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
        bFrameCreated = true;
    }

    // Undoes a first open or new that failed: the frame goes and takes the document with it.
    auto discardNewFrame = [&]() {
        // Nothing is destroyed when document and frame both existed before this call. For a reused
        // document auto-delete is off while the new frame goes, so the document outlives it.
        if (bFrameCreated) {
            if (!bCreated)
                pDocument->m_bAutoDelete = FALSE;
            pFrame->DestroyWindow();
            if (!bCreated)
                pDocument->m_bAutoDelete = TRUE;
        }
        // A document that never had a view is not deleted by its frame.
        if (bCreated && m_pOnlyDoc == pDocument)
            delete pDocument;
    };

    if (pathName.isEmpty()) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            discardNewFrame();
            return nullptr;
        }
    } else {
        // SaveModified has already dealt with the changes of a reused document, so the flag can be
        // cleared before loading. The old value is kept for a failed open to put back.
        const BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(pathName)) {
            // The document keeps what it had (OnOpenDocument put it back).
            if (bCreated) {
                discardNewFrame();
            } else {
                pDocument->SetModifiedFlag(bWasModified);
            }
            return nullptr;
        }
        // Set after the load has succeeded, so a failed open does not change the path here.
        pDocument->SetPathName(pathName);
    }

    CWinApp* pApp = AfxGetApp();
    // A new frame becomes the main window unless the program already has one.
    if (bFrameCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
