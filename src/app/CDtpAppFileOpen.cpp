// Opening a path (from the open dialog, the command line or another instance) and File > Open.
#include "app/CDtpApp.h"

#include "view/ApplyPrintOrientation.h"
#include "settings/CurrentDocumentKind.h"
#include "document/CDlgPassword.h"
#include "document/COpenDiaryDlg.h"
#include "document/CDtpDocument.h"
#include "document/DiaryNode.h"
#include "document/RebuildPageIndex.h"
#include "document/ViewHints.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/print/PrinterModel.h"
#include "framework/wnd/AfxIds.h"
#include "mainframe/CMainFrame.h"
#include "pictures/PictureDecodeBudget.h"
#include "view/CDtpView.h"

namespace {

constexpr UINT IDS_BAD_FILE_FORMAT = 33108;
constexpr UINT IDS_PATH_TOO_LONG = 33295;
constexpr UINT IDS_NO_GIF_PICTURES = 59403;
constexpr UINT ID_NEW_DIARY_ENTRY = 32928;

CMainFrame* MainFrame()
{
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return pMain && pMain->GetSafeHwnd() ? pMain : nullptr;
}

void SendToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(message, wParam, lParam);
}

// Kinds whose pages take no GIF pictures.
bool RefusesGifPictures(int nKind)
{
    return nKind == 7 || nKind == 10 || nKind == 16 || nKind == 20 || nKind == 26;
}

// The path without a leading double quote and cut at its last double quote (so a quoted path
// followed by other words is the quoted path).
QString NormalizedPath(const QString& pathName)
{
    QString path = pathName;
    if (path.startsWith(u'"'))
        path.remove(0, 1);
    const qsizetype quote = path.lastIndexOf(u'"');
    if (quote >= 0)
        path.truncate(quote);
    return path;
}

// The extension of the path's file name with its dot ("" when it has none).
CString ExtensionOf(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? CString(name.mid(dot)) : CString();
}

// Asks for the e-diary password of pDoc until it is typed right (TRUE) or the user cancels.
// The typed entries are wiped afterwards.
BOOL AskDiaryPassword(const CDtpDocument& doc)
{
    CString typed;
    BOOL bRetry = FALSE;
    BOOL bMatched = FALSE;
    for (;;) {
        CDlgPassword dlg(AfxGetMainWnd());
        dlg.m_nLayout = CDlgPassword::layoutEnter;
        dlg.m_bRetry = bRetry;
        dlg.m_strPassword1 = typed;
        const INT_PTR result = dlg.DoModal();
        typed = dlg.m_strPassword1;
        dlg.m_strPassword1.fill(u'\0');
        if (result != IDOK)
            break;
        if (doc.CheckDiaryPassword(typed)) {
            bMatched = TRUE;
            break;
        }
        bRetry = TRUE;
    }
    typed.fill(u'\0');
    return bMatched;
}

bool HasDiaryPassword(const CDtpDocument& doc)
{
    return doc.m_nDocKind == CDtpDocument::kindEDiary && !doc.m_bNoPassword;
}

} // namespace

CDocument* CDtpApp::OpenDocumentFile(const CString& pathName)
{
    CMainFrame* pMain = MainFrame();
    // A GIF banner whose toolbar is disabled is busy (its preview plays): nothing opens.
    if (g_nDocType == CDtpDocument::kindGifBanner && pMain) {
        CMainToolbar& toolbar = pMain->GetMainToolbar();
        if (toolbar.GetSafeHwnd() && !toolbar.IsWindowEnabled())
            return nullptr;
    }

    const QString path = NormalizedPath(pathName);
    if (path.toUtf8().size() > kMaxPathBytes) {
        AfxMessageBox(IDS_PATH_TOO_LONG, MB_OK);
        return nullptr;
    }
    const CString ext = ExtensionOf(path);
    CDtpDocument* pCurrent = GetCurrentDocument();

    // A picture goes onto the current page.
    if (IsPictureExtension(ext) && pCurrent) {
        if (CDtpView* pView = pCurrent->GetFirstDtpView()) {
            if (pView->GetCurrentPage()) {
                if (ext.compare(u".GIF", Qt::CaseInsensitive) == 0 && RefusesGifPictures(pCurrent->m_nDocKind)) {
                    AfxMessageBox(IDS_NO_GIF_PICTURES, MB_OK);
                } else if (pView->InsertPictureFile(CString(path))) {
                    pCurrent->m_strListCode.Empty();
                }
            }
            return nullptr;
        }
    }

    if (!IsDocumentExtension(ext)) {
        AfxMessageBox(IDS_BAD_FILE_FORMAT, MB_OK);
        return nullptr;
    }

    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash > 0)
        m_strDocumentFolder = path.left(slash + 1);

    // Any document may be an e-diary with a password, whatever its extension: read it first and
    // ask before it replaces the current document.
    CString checkedPassword;
    {
        // Read for its password only: its pictures are kept at preview size.
        const PictureDecodeBudget budget(PictureDecodeBudget::Mode::preview);
        CDtpDocument scratch{CDtpDocument::Scratch{}};
        if (scratch.OnOpenDocument(CString(path)) && HasDiaryPassword(scratch)) {
            if (!AskDiaryPassword(scratch))
                return nullptr;
            checkedPassword = scratch.GetStoredPassword();
        }
    }

    // The file is read into a document of its own and replaces the current one only when it
    // was read to its end (and AcceptOpenedDocument agrees); a file that cannot be read leaves
    // the current document untouched, its template list code included, and the reader says
    // what went wrong.
    m_bOpening = true;
    m_strCheckedPassword = checkedPassword;
    auto* pDoc = dynamic_cast<CDtpDocument*>(CWinApp::OpenDocumentFile(CString(path)));
    m_bOpening = false;
    m_strCheckedPassword.fill(u'\0');
    m_strCheckedPassword.Empty();
    if (!pDoc) {
        if (CWnd* pWnd = AfxGetMainWnd(); pWnd && pWnd->GetSafeHwnd())
            pWnd->Invalidate(FALSE);
        return nullptr;
    }
    pDoc->m_strListCode.Empty();

    g_nDocType = pDoc->m_nDocKind;
    m_nStartKind = pDoc->m_nDocKind;
    g_nLayoutVariant = pDoc->m_nLayoutVariant;

    RebuildPageIndex(pDoc);
    if (pDoc->m_nDocKind == CDtpDocument::kindEDiary) {
        COpenDiaryDlg choice(AfxGetMainWnd());
        if (choice.DoModal() == IDOK) {
            CDtpView* pView = pDoc->GetFirstDtpView();
            if (pView && !pDoc->m_diaryIndex.empty())
                pView->m_nCurPage = pDoc->GetPageCount() - pDoc->m_diaryIndex.back()->m_nPageCount;
            pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
        } else {
            SendToMain(WM_COMMAND, ID_NEW_DIARY_ENTRY);
        }
    }

    pDoc->ClearNameList();
    SendToMain(WM_PAGETABS_REBUILD);
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner)
        SendToMain(WM_GIFFRAMES_REBUILD);
    if (CMainFrame* pFrame = MainFrame())
        pFrame->ShowPartsBar(pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure);

    // The item is placed on the default printer's page as the document was made for.
    if (PrinterModel* pPrinter = GetPrinterDeviceDefaults()) {
        if (ApplyPrintOrientation(*pPrinter)) {
            pDoc->CenterOnPrinterPage(*pPrinter);
            if (g_nDocType == CDtpDocument::kindBanner)
                pDoc->UpdatePrinterMetrics(FALSE);
        }
    }
    return pDoc;
}

BOOL CDtpApp::AcceptOpenedDocument(const CDtpDocument& read)
{
    if (!m_bOpening || !HasDiaryPassword(read) || read.GetStoredPassword() == m_strCheckedPassword)
        return TRUE;
    return AskDiaryPassword(read);
}

void CDtpApp::OnFileOpen()
{
    CString path;
    if (!DoPromptFileName(path, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    if (!OpenDocumentFile(path)) {
        if (CWnd* pWnd = AfxGetMainWnd(); pWnd && pWnd->GetSafeHwnd())
            pWnd->Invalidate(TRUE);
    }
    if (CMainFrame* pFrame = MainFrame()) {
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        const CDtpDocument* pDoc = GetCurrentDocument();
        pFrame->ShowPartsBar(pDoc && pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure);
    }
}
