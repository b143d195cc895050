#pragma once
// What makes the documents of one kind: the document, frame and view classes and the
// resource id whose string describes the kind ("\nUntitled\nFilter name\n*.ext\n.ext" ...,
// the parts indexed by DocStringIndex), its menu and its keyboard table.
#include "framework/collections/Position.h"
#include "framework/strings/CString.h"
#include "framework/wnd/CCmdTarget.h"

class CDocument;
class CFrameWnd;
struct CRuntimeClass;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,     // the program's title in the frame
        docName,         // the name of a new document (empty: the framework's untitled)
        fileNewName,     // the name in a list of new-document kinds
        filterName,      // the file dialog's type entry, "Name (*.ext)"
        filterExt,       // ".ext" (several separated by ';')
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    ~CDocTemplate() override;

    // The part index of the document string; FALSE when it is empty or absent.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // The document string (taken from the string table when the template is made).
    const CString& GetDocStrings() const { return m_strDocStrings; }
    void SetDocStrings(const CString& strings) { m_strDocStrings = strings; }
    // The file dialog's filter for this kind, "Name (*.ext)|*.ext|" (empty without one).
    CString GetFilterString() const;
    // The default extension without its dot ("ext"; empty without one).
    CString GetDefaultExtension() const;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    virtual CDocument* CreateNewDocument();
    // A frame for pDoc with its view (LoadFrame with a CCreateContext); null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // An empty path makes a new document.
    virtual CDocument* OpenDocumentFile(const CString& pathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // How well pathName fits this kind; yesAlreadyOpen (with the document) when it is open.
    virtual Confidence MatchDocType(const CString& pathName, CDocument*& rpDocMatch);

    // Asks to save each modified document; FALSE when the user cancelled.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    CString m_strDocStrings;
};
