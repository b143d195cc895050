// The editing view's clipboard: copy, paste, copy page and unlock all, and the size and place
// of a new object.
#include "view/CDtpView.h"

#include "settings/RegisteredIds.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CDrawGroup.h"
#include "document/CGraphObj.h"
#include "document/ViewHints.h"
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/ClipboardApi.h"
#include "framework/clipboard/COleDataSource.h"
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/clipboard/ClipboardWatcher.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CException.h"
#include "framework/file/CFile.h"
#include "framework/file/CMemFile.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/InsDelCommand.h"
#include "document/NestCommand.h"

#include <QImage>

#include <memory>

namespace {

constexpr UINT IDS_PASTE = 33188;
constexpr UINT IDS_GIF_REFUSED = 59403;
constexpr UINT IDS_BAD_FORMAT = 33108;
constexpr UINT IDS_PICTURE_NOT_FILED = 33104;
constexpr LPARAM VIEWHINT_OBJECTS_CHANGED = 5;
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
    EmptyClipboard();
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
        const CDtpObj::ClipboardRecords clipboard(ar);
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

    // Several movable objects go out as one picture: a group of them, made only for it.
    CDrawGroup* pCopyGroup = nullptr;
    if (m_selection.GetCount() > 1)
        pCopyGroup = MakeCopyGroup(m_selection);

    try {
        COleDataSource source;
        source.CacheGlobalData(g_cfObjects, bytes);
        // Beside the objects, a plain form for other programs: the text of a text box (not a
        // calendar part) or title, else a picture.
        CDtpObj* pFirst = pCopyGroup ? pCopyGroup : static_cast<CDtpObj*>(m_selection.GetHead());
        auto* pText = dynamic_cast<CDrawText*>(pFirst);
        auto* pTitle = dynamic_cast<CDrawTitle*>(pFirst);
        if (pText && pText->m_nCalendarRole == 0)
            source.CacheText(pText->m_strText);
        else if (pTitle)
            source.CacheText(pTitle->m_strText);
        else
            source.CacheImage(RenderSelectionPicture(pFirst));
        source.SetClipboard();
    } catch (...) {
        ReleaseCopyGroup(pCopyGroup);
        throw;
    }
    ReleaseCopyGroup(pCopyGroup);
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

// ---- cut ------------------------------------------------------------------------------------------

void CDtpView::OnEditCut()
{
    OnEditCopy();
    OnEditClear();
}

void CDtpView::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanArrangeSelection(0)); }

// ---- paste ----------------------------------------------------------------------------------------

BOOL CDtpView::ReadObjectsFromData(COleDataObject* pData, CDtpDocument* pDoc, CObList& objects)
{
    if (!pData)
        return FALSE;
    std::unique_ptr<CFile> pFile(pData->GetFileData(g_cfObjects));
    if (!pFile)
        return FALSE;
    CObList read;
    CArchive ar(pFile.get(), CArchive::load, kArchiveBuffer);
    ar.m_pDocument = pDoc;
    const CDtpObj::ClipboardRecords clipboard(ar);
    try {
        CDtpObj::ReadOwnedObjects(ar, read, pDoc, nullptr);
        // The block holds one list and nothing after it.
        if (ar.GetBytesLeft() != 0)
            throw CArchiveException(CArchiveException::genericException);
        ar.Close();
    } catch (...) {
        ar.Abort();
        CDtpObj::DeleteObjects(read);
        throw;
    }
    objects.AddTail(&read);
    return TRUE;
}

BOOL CDtpView::ReadSelectionFromData(COleDataObject* pData)
{
    return ReadObjectsFromData(pData, GetDocument(), m_selection);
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
        BOOL bRead = FALSE;
        try {
            bRead = ReadSelectionFromData(&data);
        } catch (const CException&) {
            m_selection.RemoveAll();
        }
        if (!bRead) {
            // Data under our name that does not read as objects (damaged, or from a program
            // that writes them otherwise): said so, and nothing is inserted.
            AfxMessageBox(IDS_BAD_FORMAT, MB_OK);
            return;
        }
        PasteObjects();
    } else if (ClipboardWatcher::Examine(data) == ClipboardWatcher::TextState::HasText) {
        PasteText(CString(data.GetText()));
    } else if (data.IsDataAvailable(CF_DIB)) {
        const QImage image = data.GetImage();
        if (image.isNull() || !PastePicture(image)) {
            AfxMessageBox(image.isNull() ? IDS_BAD_FORMAT : IDS_PICTURE_NOT_FILED, MB_OK);
            return;
        }
    } else {
        return;
    }
    OnUpdate(nullptr, VIEWHINT_OBJECTS_CHANGED, nullptr);
    pDoc->SetModifiedFlag();
}

void CDtpView::PasteObjects()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (m_selection.IsEmpty() || !pDoc || !pPage)
        return;

    // Objects that would cover their originals exactly move off them.
    auto* pFirst = static_cast<CDtpObj*>(m_selection.GetHead());
    BOOL bOffset = FALSE;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos && !bOffset;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        bOffset = pObj->m_position.left == pFirst->m_position.left && pObj->m_position.top == pFirst->m_position.top;
    }

    // Animated pictures the document kind refuses are dropped first, so that the history gets
    // exactly the objects that go onto the page.
    const BOOL bGifRefused = DropRefusedPictures();
    const BOOL bLastAnimated =
        !m_selection.IsEmpty() && static_cast<CDtpObj*>(m_selection.GetTail())->IsAnimatedImage();

    if (!m_selection.IsEmpty()) {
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
        for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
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
    }
    if (bGifRefused)
        AfxMessageBox(IDS_GIF_REFUSED, MB_OK);
    // The clipboard now holds the pasted objects where they landed: the next paste lands
    // further on.
    if (!m_selection.IsEmpty())
        OnEditCopy();
    if (bLastAnimated)
        m_selection.RemoveAll();
}

BOOL CDtpView::DropRefusedPictures()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->SupportsGifImages())
        return FALSE;
    BOOL bDropped = FALSE;
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        if (!pObj->IsAnimatedImage())
            continue;
        m_selection.RemoveAt(at);
        pObj->FreeMembers();
        delete pObj;
        bDropped = TRUE;
    }
    return bDropped;
}

void CDtpView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (GetCurrentPage()) {
        COleDataObject data;
        // The program's objects, text that is not empty, or a picture.
        bEnable = data.AttachClipboard() &&
                  (data.IsDataAvailable(g_cfObjects) || data.IsDataAvailable(CF_DIB) ||
                   ClipboardWatcher::Examine(data) == ClipboardWatcher::TextState::HasText);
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
