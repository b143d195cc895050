// The editing view's clipboard: copy, paste, copy page and unlock all, and the size and place
// of a new object.
#include "view/CDtpView.h"

#include "app/AppGlobals.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/ViewHints.h"
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/COleDataSource.h"
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/except/CException.h"
#include "framework/file/CFile.h"
#include "framework/file/CMemFile.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "view/CCommandProcessor.h"
#include "view/InsDelCommand.h"
#include "view/NestCommand.h"

#include <memory>

namespace {

constexpr UINT IDS_PASTE = 33188;
constexpr UINT IDS_GIF_REFUSED = 59403;
constexpr UINT IDS_BAD_FORMAT = 33108;
constexpr LPARAM VIEWHINT_OBJECTS_CHANGED = 5;
// Default side of a new object in page units.
// How far a paste moves objects that would land exactly on an object of the page.
constexpr int kPasteOffset = 10;
constexpr int kPageCopyOffset = 100;
constexpr int kArchiveBuffer = 4096;

} // namespace


// ---- unlock all -----------------------------------------------------------------------------------

void CDtpView::OnUnlockAll()
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    BOOL bChanged = FALSE;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CObject*>(pPage->m_objects.GetNext(pos)));
        if (pGraph && pGraph->IsLocked()) {
            pGraph->Unlock();
            bChanged = TRUE;
        }
    }
    Select(nullptr, FALSE);
    if (bChanged) {
        if (CDtpDocument* pDoc = GetDocument())
            pDoc->SetModifiedFlag();
    }
    UpdateObjectPanel(0);
}

void CDtpView::OnUpdateUnlockAll(CCmdUI* pCmdUI)
{
    CDtpPage* pPage = GetCurrentPage();
    pCmdUI->Enable(pPage && !pPage->m_objects.IsEmpty());
}

// ---- copy -----------------------------------------------------------------------------------------

void CDtpView::OnEditCopy()
{
    m_bPageCopied = FALSE;
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage || m_selection.IsEmpty())
        return;

    // Copies of the selected objects in stacking order; a placeholder carries nothing and a
    // picture fixed in a frame travels free.
    CObList copies;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        if (!IsSelected(pObj) || pObj->IsEmptyPlaceholder())
            continue;
        CDtpObj* pCopy = pObj->Clone(nullptr);
        if (!pCopy)
            continue;
        // An object that cannot yet copy itself whole (its clone is of a lesser class) stays
        // off the clipboard rather than travel as something else.
        if (pCopy->GetRuntimeClass() != pObj->GetRuntimeClass()) {
            pCopy->FreeMembers();
            delete pCopy;
            continue;
        }
        if (auto* pPicture = dynamic_cast<CDrawImage*>(pCopy))
            pPicture->m_bFixed = FALSE;
        copies.AddTail(pCopy);
    }
    QByteArray bytes;
    {
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        try {
            CDtpObj::WriteOwnedObjects(ar, copies);
            ar.Close();
        } catch (...) {
            ar.Abort();
            CDtpObj::DeleteObjects(copies);
            throw;
        }
    }
    CDtpObj::DeleteObjects(copies);

    COleDataSource source;
    source.CacheGlobalData(g_cfObjects, bytes);
    // A single text box (not a calendar part) also goes as plain text for other programs.
    if (m_selection.GetCount() == 1) {
        auto* pText = dynamic_cast<CDrawText*>(static_cast<CObject*>(m_selection.GetHead()));
        if (pText && pText->m_nCalendarRole == 0)
            source.CacheText(pText->m_strText);
    }
    source.SetClipboard();
}

BOOL CDtpView::HasEditableSelection()
{
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        if (!(pObj->IsFixedInPlace() && pObj->IsEmptyPlaceholder()))
            return TRUE;
    }
    return FALSE;
}

void CDtpView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(HasEditableSelection()); }

// ---- paste ----------------------------------------------------------------------------------------

BOOL CDtpView::ReadSelectionFromData(COleDataObject* pData)
{
    if (!pData)
        return FALSE;
    std::unique_ptr<CFile> pFile(pData->GetFileData(g_cfObjects));
    if (!pFile)
        return FALSE;
    CDtpDocument* pDoc = GetDocument();
    CObList read;
    CArchive ar(pFile.get(), CArchive::load, kArchiveBuffer);
    ar.m_pDocument = pDoc;
    try {
        CDtpObj::ReadOwnedObjects(ar, read, pDoc, nullptr);
        ar.Close();
    } catch (...) {
        ar.Abort();
        CDtpObj::DeleteObjects(read);
        throw;
    }
    m_selection.AddTail(&read);
    return TRUE;
}

void CDtpView::OnEditPaste()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    COleDataObject data;
    if (!data.AttachClipboard())
        return;
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();

    if (data.IsDataAvailable(g_cfObjects)) {
        try {
            ReadSelectionFromData(&data);
        } catch (const CException&) {
            // Data that does not read as objects: said so, and nothing is inserted.
            m_selection.RemoveAll();
            AfxMessageBox(IDS_BAD_FORMAT, MB_OK);
            return;
        }
        if (!m_selection.IsEmpty()) {
            // Objects that would cover their originals exactly move off them.
            auto* pFirst = static_cast<CDtpObj*>(m_selection.GetHead());
            BOOL bOffset = FALSE;
            for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos && !bOffset;) {
                auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
                bOffset = pObj->m_position.left == pFirst->m_position.left &&
                          pObj->m_position.top == pFirst->m_position.top;
            }
            CString name;
            name.LoadString(IDS_PASTE);
            CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
            CCommandProcessor* pTarget = pHistory;
            CString recordName = name;
            if (m_selection.GetCount() > 1) {
                pTarget = new CCommandProcessor(0);
                pHistory->Submit(new NestCommand(name, pTarget), TRUE);
                recordName.Empty();
            }
            const int d = m_bPageCopied ? kPageCopyOffset : kPasteOffset;
            BOOL bGifRefused = FALSE;
            for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
                const POSITION at = pos;
                auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
                if (pObj->IsAnimatedImage() && !pDoc->SupportsGifImages()) {
                    m_selection.RemoveAt(at);
                    pObj->FreeMembers();
                    delete pObj;
                    bGifRefused = TRUE;
                    continue;
                }
                if (bOffset) {
                    pObj->Offset(d, d);
                    if (auto* pGraph = dynamic_cast<CGraphObj*>(pObj))
                        pGraph->m_ptCenter = CPoint((pObj->m_position.left + pObj->m_position.right) / 2,
                                                    (pObj->m_position.top + pObj->m_position.bottom) / 2);
                }
                pTarget->Submit(new InsDelCommand(recordName, &pPage->m_objects, pObj, -1, FALSE, 0), TRUE);
                pPage->AddObject(pObj);
                InvalidateObject(pObj);
            }
            RemeasureTexts();
            if (bGifRefused)
                AfxMessageBox(IDS_GIF_REFUSED, MB_OK);
            OnEditCopy();
            if (!m_selection.IsEmpty() && static_cast<CDtpObj*>(m_selection.GetTail())->IsAnimatedImage())
                m_selection.RemoveAll();
        }
    }
    OnUpdate(nullptr, VIEWHINT_OBJECTS_CHANGED, nullptr);
    pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (GetCurrentPage()) {
        COleDataObject data;
        bEnable = data.AttachClipboard() && data.IsDataAvailable(g_cfObjects);
    }
    CDtpDocument* pDoc = GetDocument();
    if (bEnable && pDoc && pDoc->m_nDocKind == CDtpDocument::kindComicBook) {
        // A comic book's frames keep their pictures.
        for (POSITION pos = m_selection.GetHeadPosition(); pos && bEnable;) {
            auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CObject*>(m_selection.GetNext(pos)));
            bEnable = !(pPicture && pPicture->m_bFixed);
        }
    }
    pCmdUI->Enable(bEnable);
}

// ---- copy page ------------------------------------------------------------------------------------

void CDtpView::OnCopyPage()
{
    OnUnlockAll();
    OnEditSelectAll();
    OnEditCopy();
    m_bPageCopied = TRUE;
    // A click in the window's corner, where the page has nothing, drops the selection again.
    const CPoint corner(2, 2);
    OnLButtonDown(MK_LBUTTON, corner);
    OnLButtonUp(MK_LBUTTON, corner);
}
