/*
 * Makes documents and frames of one kind from run-time classes, and reads the newline-separated
 * string that describes the kind. The list of documents belongs to derived classes, so matching,
 * saving and closing walk it through the virtual GetFirstDocPosition and GetNextDoc.
 * CreateNewFrame takes a document that already exists and hands it on in a creation context. The
 * filter, default extension and path matching all draw on the same filterExt part.
 */
#include "framework/docview/CDocTemplate.h"

#include "framework/docview/CCreateContext.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/strings/StringTable.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    // Without a string for the id the text stays empty, and GetDocString then returns FALSE for
    // each index.
    if (const char16_t* text = StringTable::Lookup(nIDResource))
        m_strDocStrings = CString(text);
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // Empty parts are kept, so positions match the enum: "\nUntitled" gives an empty windowTitle
    // and "Untitled" as docName.
    const QStringList parts = m_strDocStrings.split(u'\n');
    rString = int(index) < parts.size() ? CString(parts[int(index)]) : CString();
    return !rString.isEmpty();
}

CString CDocTemplate::GetFilterString() const
{
    CString name;
    CString exts;
    if (!GetDocString(name, filterName) || !GetDocString(exts, filterExt))
        return CString();
    QStringList patterns;
    // An extension list ".abc;*.def" becomes "*.abc;*.def".
    for (const QString& ext : exts.split(u';', Qt::SkipEmptyParts))
        patterns << (ext.startsWith(u'*') ? ext : u'*' + ext);
    return CString(name + u'|' + patterns.join(u';') + u'|');
}

CString CDocTemplate::GetDefaultExtension() const
{
    CString exts;
    if (!GetDocString(exts, filterExt))
        return CString();
    QString first = exts.section(u';', 0, 0);
    while (first.startsWith(u'*') || first.startsWith(u'.'))
        first.remove(0, 1);
    return CString(first);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that has since been given to another template keeps that link.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        // The cast also yields null for an object of the wrong class, which must be freed here.
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    // Lives on the stack, so its pointer is good only until LoadFrame returns.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    // A frame whose creation fails deletes itself (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const CString& pathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    // Both paths are made absolute, so a relative and a full spelling of one file match.
    const QString target = QFileInfo(pathName).absoluteFilePath();
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->GetPathName().isEmpty() && QFileInfo(pDoc->GetPathName()).absoluteFilePath() == target) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString exts;
    if (GetDocString(exts, filterExt)) {
        for (QString ext : exts.split(u';', Qt::SkipEmptyParts)) {
            while (ext.startsWith(u'*'))
                ext.remove(0, 1);
            // An entry of "*" alone is empty by now, and an empty suffix would match every path.
            if (!ext.isEmpty() && pathName.endsWith(ext, Qt::CaseInsensitive))
                return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified()
{
    // Stops at the first refusal; documents saved before it stay saved.
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        // Moves pos on before the document closes, so the walk doesn't depend on the closed one.
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc)
            pDoc->OnCloseDocument();
    }
}
