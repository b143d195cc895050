#pragma once
// A document: the data a program edits, its file name and title, the modified flag and the
// list of views that show it. It is read and written through Serialize over a CArchive.
//
// Opening keeps the document as it was when the file cannot be read: the contents are kept
// in memory (through Serialize) before loading and put back on failure, and the user is told.
// Saving writes the archive to memory first and then replaces the file in one step, so a
// failed save leaves the old file untouched.
#include "framework/collections/Position.h"
#include "framework/strings/CString.h"
#include "framework/wnd/CCmdTarget.h"

#include <vector>

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // ---- title, path, template -----------------------------------------------------------------
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the file's name); with bAddToMRU the path joins the
    // application's recent files.
    virtual void SetPathName(const CString& pathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // ---- modified flag --------------------------------------------------------------------------
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- views ------------------------------------------------------------------------------------
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    // OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // ---- life and files -------------------------------------------------------------------------
    // Empties the document (called before new contents come in).
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const CString& pathName);
    virtual BOOL OnSaveDocument(const CString& pathName);
    // Closes every frame showing the document, then deletes it when m_bAutoDelete.
    virtual void OnCloseDocument();
    // Asks whether to save a modified document: Yes saves (FALSE when that fails), No
    // discards, Cancel returns FALSE and keeps everything as it is.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // The view list changed; the last view leaving closes the document.
    virtual void OnChangedViewList();
    // Tells the user that reading or writing pathName failed.
    virtual void ReportSaveLoadException(const CString& pathName, const CException* e, BOOL bSaving);

    // Saves to pathName (empty: asks for a name with the Save As dialog); with bReplace the
    // document takes the new name.
    virtual BOOL DoSave(const CString& pathName, BOOL bReplace = TRUE);
    // Save: Save As when the document has no file yet.
    virtual BOOL DoFileSave();

    void Serialize(CArchive& ar) override;

    // The document's map, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE; // deleted when its last view goes

protected:
    friend class CDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    DECLARE_MESSAGE_MAP()
};
