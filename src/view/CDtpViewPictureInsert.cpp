// The editing view's commands that put pictures on the current page: clip art, picture files,
// the page background and border, scanned pages, photos loaded into a photo book and picture
// files imported as the frames of an animated banner, and the character parts picked in the
// character-parts bar. A selected fixed picture frame takes the new picture instead where the
// command allows it.
#include "view/CDtpView.h"

#include "settings/FixedNames.h"
#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "pictures/CImportDlg.h"
#include "catalogue/CImageDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CWinApp.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdUI.h"
#include "view/ViewFrame.h"
#include "document/MainFrameMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "document/CCommandProcessor.h"
#include "document/CloneCommand.h"
#include "view/InsDelCommand.h"
#include "view/ViewHost.h"

#include <QFileInfo>

namespace {

constexpr UINT IDS_GIF_REFUSED = 59403;      // "本範本類型不支援 GIF 影像！ "
constexpr UINT IDS_ADD_BACKGROUND = 33189;   // "加入背景"
constexpr UINT IDS_ADD_BORDER = 33190;       // "加入花邊"
constexpr UINT IDS_LOAD_PHOTOS = 33264;      // "載入相片", the photo dialog's title
constexpr UINT IDS_ADD_OBJECT = 33195;       // "加入物件"
constexpr UINT IDS_CLIP_ART_PICKED = 33177;  // "圖庫選取", a character part replaced
constexpr UINT kPictureFileTemplate = 1537;
constexpr int kMaxPhotos = 1000;

constexpr int kKindSticker = 7;
constexpr int kKindCartoonFigure = 16;
constexpr int kKindComicBook = 17;
constexpr int kKindPhotoBook = 19;
constexpr int kKindPhotoRetouch = 29;

// A one-unit square far outside every page: a new border waits there while its chooser is open.
const CRect kParking(-10000, -10000, -9999, -9999);

CDrawImage* AsPicture(CObject* pObj) { return dynamic_cast<CDrawImage*>(pObj); }

// The picture at the bottom of the page's stacking order (the head of its list), or none.
CDrawImage* BottomPicture(CDtpPage* pPage, POSITION* pNext = nullptr)
{
    if (pPage->m_objects.IsEmpty())
        return nullptr;
    POSITION pos = pPage->m_objects.GetHeadPosition();
    CDrawImage* pPicture = AsPicture(pPage->m_objects.GetNext(pos));
    if (pNext)
        *pNext = pos;
    return pPicture;
}

bool IsFreePicture(CDrawImage* p, int nSourceKind)
{
    return p && p->m_nSourceKind == nSourceKind && !p->IsFixedInPlace();
}

} // namespace

BOOL CDtpView::RefusesGifPicture(const CString& name)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->SupportsGifImages())
        return FALSE;
    // A GIF picture is told by its extension: a folder or name that merely contains the
    // letters is not one.
    return QFileInfo(QString(name)).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
}

std::intptr_t CDtpView::ChoosePictureFiles(UINT nTitleID, BOOL bMultiSelect, std::vector<CString>& paths)
{
    paths.clear();
    if (const PictureFileChooserFn& chooser = Seam<PictureFileChooser>::Get())
        return chooser(nTitleID, bMultiSelect, paths);
    DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE;
    if (bMultiSelect)
        flags |= OFN_ALLOWMULTISELECT;
    CImportDlg dlg(TRUE, CString(), CString(), flags, g_szPictureFilter, GetSafeHwnd() ? GetQtWidget() : nullptr);
    dlg.m_ofn.lpTemplateName = kPictureFileTemplate;
    dlg.m_ofn.nFilterIndex = 0;
    dlg.m_ofn.lpstrInitialDir = g_strLastPictureDir;
    if (nTitleID)
        dlg.m_ofn.lpstrTitle.LoadString(nTitleID);
    dlg.m_nValue1 = 0;
    dlg.m_nView = 0;
    dlg.m_nValue3 = 0;
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        paths.push_back(dlg.GetNextPathName(pos));
    return paths.empty() ? IDCANCEL : IDOK;
}

// ---- frame replacement -------------------------------------------------------------------------

int CDtpView::ReplaceFramePicture(int nSourceKind)
{
    if (m_selection.IsEmpty())
        return 0;
    CDrawImage* pPicture = AsPicture(m_selection.GetHead());
    if (!pPicture || !pPicture->IsFixedInPlace())
        return 0;
    CDtpDocument* pDoc = GetDocument();
    if (pDoc && pDoc->m_nDocKind == kKindComicBook) {
        // A comic book's panels keep their pictures: the command adds a free picture.
        OnDeselectAll();
        return 0;
    }
    RememberPicture(pPicture);
    pPicture->m_nSourceKind = nSourceKind;
    pPicture->m_strFileName.Empty();
    if (nSourceKind == 2) {
        pPicture->m_strCategory = g_strCtgy003;
        pPicture->m_strDetailCategory = g_strCtgy003;
    } else {
        pPicture->m_strCategory.Empty();
        pPicture->m_strDetailCategory.Empty();
    }
    if (pPicture->OnOpen(this, 0)) {
        if (pPicture->m_nSourceKind == 1 || pPicture->m_nSourceKind == 2)
            pPicture->m_nAlign = 5;
    } else {
        pPicture->m_nSourceKind = m_rememberedPicture.nSourceKind;
        pPicture->m_strFileName = m_rememberedPicture.strFileName;
        pPicture->m_strCategory = m_rememberedPicture.strCategory;
        pPicture->m_strDetailCategory = m_rememberedPicture.strDetailCategory;
    }
    return 1;
}

// ---- clip art and picture files ----------------------------------------------------------------

void CDtpView::OnInsertClipArt()
{
    if (ReplaceFramePicture(0))
        return;
    CImageDlg dlg(this);
    const QString section = QString(g_strExeName);
    const QString ini = QString(g_strUserIni);
    dlg.m_strCategory = CString(GetPrivateProfileStringW(section, QStringLiteral("LastSelKind"), QString(dlg.m_strCategory), ini, 255));
    dlg.m_strDetail = CString(GetPrivateProfileStringW(section, QStringLiteral("LastSelDetailKind"), QString(dlg.m_strDetail), ini, 255));
    g_pImageDlg = &dlg;
    const std::intptr_t result = RunDialog(dlg);
    g_pImageDlg = nullptr;
    if (result != IDOK)
        return;
    // The name as chosen: a file system that tells case apart finds no upper-cased path.
    const CString name = dlg.m_strPicture;
    if (RefusesGifPicture(name)) {
        AfxMessageBox(IDS_GIF_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
    if (!pPicture)
        return;
    pPicture->m_nSourceKind = 0;
    pPicture->m_bAsk = 0;
    pPicture->m_strFileName = name;
    pPicture->m_strCategory = dlg.m_strCategory;
    pPicture->m_strDetailCategory = dlg.m_strDetail;
    const BOOL bOpened = pPicture->OnOpen(this, 1);
    pPicture->m_bAsk = 1;
    // A refused picture leaves the page and the history (and is gone).
    if (!bOpened) {
        CancelNewObject(pPicture);
    } else {
        m_bNotifyFramePanel = FALSE;
        PlaceNewObject(pPicture);
        pPicture->FitToFrame();
        m_bNotifyFramePanel = TRUE;
        Select(pPicture, FALSE);
        InvalidateObject(pPicture);
    }
}

void CDtpView::OnInsertPictureFiles()
{
    if (ReplaceFramePicture(3))
        return;
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || !GetCurrentPage())
        return;
    OnDeselectAll();
    const int nKind = pDoc->m_nDocKind;
    const BOOL bRepeat = pDoc->m_nKindOption == 1;
    const BOOL bMulti = !((nKind == kKindSticker || nKind == kKindPhotoRetouch) && bRepeat);
    std::vector<CString> paths;
    if (ChoosePictureFiles(0, bMulti, paths) != IDOK)
        return;
    // In these kinds the picture's own open step fits it to the page.
    const bool bFitsToPage = nKind == kKindCartoonFigure || nKind == kKindPhotoRetouch ||
                             (nKind == kKindSticker && bRepeat);
    bool bGifReported = false;
    for (const CString& path : paths) {
        if (RefusesGifPicture(path)) {
            if (!bGifReported)
                AfxMessageBox(IDS_GIF_REFUSED, MB_OK | MB_ICONEXCLAMATION);
            bGifReported = true;
            continue;
        }
        auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
        if (!pPicture)
            return;
        pPicture->m_nSourceKind = 3;
        pPicture->m_bAsk = 0;
        pPicture->m_strPendingPath = path;
        const BOOL bOpened = pPicture->OnOpen(this, 1);
        pPicture->m_bAsk = 1;
        pPicture->m_strPendingPath.Empty();
        // A cancelled picture leaves the page and the history (and is gone).
        if (!bOpened) {
            CancelNewObject(pPicture);
        } else if (!bFitsToPage) {
            m_bNotifyFramePanel = FALSE;
            PlaceNewObject(pPicture);
            pPicture->FitToFrame();
            m_bNotifyFramePanel = TRUE;
            Select(pPicture, FALSE);
        }
    }
}

BOOL CDtpView::InsertPictureFile(const CString& path)
{
    if (!GetCurrentPage())
        return FALSE;
    auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
    if (!pPicture)
        return FALSE;
    // The file becomes the new picture's own (source kind 3, natural size, no colour effects);
    // one that cannot be read has had the kit's message.
    if (!pPicture->ReplaceFromFile(this, path)) {
        CancelNewObject(pPicture);
        return FALSE;
    }
    PlaceNewObject(pPicture);
    pPicture->FitToFrame();
    Select(pPicture, FALSE);
    InvalidateObject(pPicture);
    return TRUE;
}

// ---- background and border ---------------------------------------------------------------------

void CDtpView::OnInsertBackground()
{
    if (ReplaceFramePicture(1))
        return;
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    if (CDrawImage* pBottom = BottomPicture(pPage); IsFreePicture(pBottom, 1)) {
        // The page has its background already: its chooser opens again.
        RememberPicture(pBottom);
        Select(pBottom, FALSE);
        pBottom->OnOpen(this, 0);
        return;
    }
    auto* pPicture = new CDrawImage(CRect(0, 0, pPage->m_nWidth - 1, pPage->m_nHeight - 1), FALSE, 0);
    pPicture->m_pDocument = pDoc;
    pPicture->m_nSourceKind = 1;
    pPage->m_objects.AddHead(pPicture);
    pPicture->Refresh(this, TRUE);
    pDoc->SetModifiedFlag();
    CString name;
    name.LoadString(IDS_ADD_BACKGROUND);
    pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pPicture, 0, FALSE, 0), TRUE);
    Select(pPicture, FALSE);
    if (!pPicture->OnOpen(this, 1)) {
        CancelNewObject(pPicture);
    }
}

void CDtpView::OnInsertBorder()
{
    if (ReplaceFramePicture(2))
        return;
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    POSITION posAbove = nullptr;
    CDrawImage* pBottom = BottomPicture(pPage, &posAbove);
    const bool bOnBackground = pBottom && pBottom->m_nSourceKind == 1;
    CDrawImage* pExisting = nullptr;
    if (IsFreePicture(pBottom, 2)) {
        pExisting = pBottom;
    } else if (bOnBackground && posAbove) {
        CDrawImage* pAbove = AsPicture(pPage->m_objects.GetAt(posAbove));
        if (pAbove && pAbove->m_nSourceKind == 2)
            pExisting = pAbove;
    }
    if (pExisting) {
        m_rememberedPicture.nSourceKind = pExisting->m_nSourceKind;
        m_rememberedPicture.strCategory = pExisting->m_strCategory;
        m_rememberedPicture.strFileName = pExisting->m_strFileName;
        Select(pExisting, FALSE);
        pExisting->OnOpen(this, 0);
        return;
    }
    const CRect rcPage(0, 0, pPage->m_nWidth, pPage->m_nHeight);
    auto* pPicture = new CDrawImage(rcPage, FALSE, 0);
    pPicture->m_pDocument = pDoc;
    pPicture->m_nSourceKind = 2;
    pPicture->m_strCategory = g_strCtgy003;
    // A border lies directly above the page's background, else at the bottom.
    const int nIndex = bOnBackground ? 1 : 0;
    if (bOnBackground)
        pPage->m_objects.InsertAfter(pPage->m_objects.GetHeadPosition(), pPicture);
    else
        pPage->m_objects.AddHead(pPicture);
    // It waits off the page while its chooser is open.
    const CRect rcSetAside = pPicture->m_position;
    pPicture->m_position = kParking;
    pPicture->m_rectTracking = kParking;
    pPicture->Refresh(this, TRUE);
    pDoc->SetModifiedFlag();
    CString name;
    name.LoadString(IDS_ADD_BORDER);
    pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pPicture, nIndex, FALSE, 0), TRUE);
    Select(pPicture, FALSE);
    if (pPicture->OnOpen(this, 1)) {
        pPicture->m_position = rcSetAside;
        pPicture->m_rectTracking = rcSetAside;
        pPicture->Refresh(this, TRUE);
        Select(pPicture, FALSE);
    } else {
        CancelNewObject(pPicture);
    }
}

// ---- scanning ----------------------------------------------------------------------------------

void CDtpView::OnScanImage()
{
    OnDeselectAll();
    if (ViewHost* pHost = ViewHost::LiveMain())
        pHost->StartScan();
}

void CDtpView::InsertScannedImage(const CString& path)
{
    auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
    if (!pPicture)
        return;
    pPicture->m_nSourceKind = 3;
    PlaceNewObject(pPicture);
    Select(pPicture, FALSE);
    auto* pSource = new CLeadTool(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (pSource->IsLoaded()) {
        pPicture->SetSource(pSource);
        pPicture->m_strFileName = path;
        pPicture->m_cachedRect.SetRectEmpty();
        pPicture->FitToFrame();
        pPicture->m_rectTracking = pPicture->m_position;
        pPicture->UpdateAllViews();
    } else {
        // An unreadable file leaves an empty picture on the page.
        delete pSource;
    }
    if (CDtpDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag();
}

// ---- photo books -------------------------------------------------------------------------------

void CDtpView::OnUpdateLoadPhotos(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->m_nDocKind == kKindPhotoBook);
}

void CDtpView::OnLoadPhotos()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    std::vector<CString> names;
    if (ChoosePictureFiles(IDS_LOAD_PHOTOS, TRUE, names) != IDOK)
        return;
    size_t nNext = 0;
    // The next photo for a slot or a new picture; FALSE once they are used up or the limit is
    // reached.
    const auto takeName = [&](CString& name) {
        if (nNext >= names.size() || nNext >= size_t(kMaxPhotos))
            return FALSE;
        name = names[nNext++];
        return TRUE;
    };
    bool bStop = false;
    for (int i = 0; !bStop && nNext < names.size() && nNext < size_t(kMaxPhotos); ++i) {
        m_nCurPage = i;
        CDtpPage* pPage = pDoc->GetPage(i);
        if (!pPage) {
            if (i == 0)
                break;
            pDoc->AppendPageAsCopy();
            m_nCurPage = i;
            pPage = pDoc->GetPage(i);
            if (!pPage)
                break;
        }
        // The page's photo slots: its picture files, bottom up.
        std::vector<CDrawImage*> photoSlots;
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
            CDrawImage* pPicture = AsPicture(pPage->m_objects.GetNext(pos));
            if (pPicture && pPicture->m_nSourceKind == 3)
                photoSlots.push_back(pPicture);
        }
        if (photoSlots.empty()) {
            CString name;
            if (!takeName(name))
                break;
            auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
            if (!pPicture)
                break;
            Select(pPicture, FALSE);
            pPicture->m_strPendingPath = name;
            pPicture->m_bAsk = 0;
            pPicture->m_nSourceKind = 3;
            pPicture->m_position = CRect(0, 0, pPage->m_nWidth, pPage->m_nHeight);
            pPicture->m_rectTracking = pPicture->m_position;
            m_rememberedPicture.nSourceKind = 3;
            m_rememberedPicture.strFileName.Empty();
            m_rememberedPicture.strCategory.Empty();
            m_rememberedPicture.strDetailCategory.Empty();
            const BOOL bOpened = pPicture->OnOpen(this, 0);
            pPicture->m_bAsk = 1;
            if (bOpened)
                pPicture->FitToFrame();
            else
                CancelNewObject(pPicture);
            continue;
        }
        for (CDrawImage* pSlot : photoSlots) {
            if (nNext < names.size()) {
                CString name;
                if (!takeName(name)) {
                    bStop = true;
                    break;
                }
                Select(pSlot, FALSE);
                // The slot is edited as itself: it keeps its own kind and names.
                m_rememberedPicture.nSourceKind = pSlot->m_nSourceKind;
                m_rememberedPicture.strFileName = pSlot->m_strFileName;
                m_rememberedPicture.strCategory = pSlot->m_strCategory;
                m_rememberedPicture.strDetailCategory = pSlot->m_strDetailCategory;
                pSlot->m_strPendingPath = name;
                pSlot->m_bAsk = 0;
                pSlot->OnOpen(this, 0);
                pSlot->m_bAsk = 1;
            } else {
                // An emptied slot forgets its file too, or reading the document again (or
                // reloading the pictures) would bring the old photo back.
                pSlot->m_strPendingPath.Empty();
                pSlot->SetSource(nullptr);
                pSlot->m_strFileName.Empty();
            }
        }
    }
    m_nCurPage = 0;
    if (ViewFrame* pFrame = ViewFrame::Of(this))
        pFrame->RebuildPageTabs();
    OnDeselectAll();
    pDoc->UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

// ---- animated banners --------------------------------------------------------------------------

void CDtpView::OnImportBannerFrames()
{
    CDtpDocument* pDoc = GetDocument();
    std::vector<CString> paths;
    if (pDoc && ChoosePictureFiles(0, TRUE, paths) == IDOK) {
        int c = pDoc->GetPageCount();
        if (!pDoc->m_bBannerFramesImported) {
            c = 0;
            UpdateScrollSizes();
            pDoc->m_bBannerFramesImported = TRUE;
        }
        bool bRefused = false;
        for (const CString& path : paths) {
            if (RefusesGifPicture(path)) {
                bRefused = true;
                continue;
            }
            m_nCurPage = c;
            CDtpPage* pPage = pDoc->GetPage(c);
            if (!pPage) {
                if (c <= 0)
                    break;
                pDoc->AppendPageAsCopy();
                m_nCurPage = c;
                pPage = pDoc->GetPage(c);
                if (!pPage)
                    break;
            }
            pPage->SetBitmap(nullptr);
            auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), TRUE));
            if (!pPicture)
                break;
            pPicture->m_nSourceKind = 3;
            pPicture->m_bAsk = 0;
            pPicture->m_strPendingPath = path;
            const BOOL bOpened = pPicture->OnOpen(this, 1);
            pPicture->m_bAsk = 1;
            pPicture->m_strPendingPath.Empty();
            if (bOpened) {
                m_bNotifyFramePanel = FALSE;
                PlaceNewObject(pPicture);
                pPicture->FitToFrame();
                m_bNotifyFramePanel = TRUE;
            } else {
                CancelNewObject(pPicture);
            }
            ++c;
        }
        if (bRefused)
            AfxMessageBox(IDS_GIF_REFUSED, MB_OK | MB_ICONEXCLAMATION);
    }
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_GIFFRAMES_REBUILD);
}

// ---- character parts ---------------------------------------------------------------------------

LRESULT CDtpView::OnInsertCartoonPart(WPARAM wParam, LPARAM lParam)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || m_nCurPage < 0 || !pPage)
        return 0;
    const auto* pRecord = reinterpret_cast<const CartoonPartRecord*>(wParam);
    const auto* pPath = reinterpret_cast<const CString*>(lParam);
    if (!pRecord || !pPath)
        return 0;
    const int nType = pRecord->nPartType;
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();

    // A figure drawn once per sheet has one picture per part type: the pick replaces it.
    CDrawImage* pPart = nullptr;
    if (pDoc->m_nKindOption == 0 && nType >= 20 && nType <= 49) {
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos && !pPart;) {
            CDrawImage* pPicture = AsPicture(pPage->m_objects.GetNext(pos));
            if (pPicture && pPicture->m_nSourceKind == nType)
                pPart = pPicture;
        }
    }
    if (pPart) {
        // The copy is taken before the part's category changes and kept only when the part
        // was read, so that one Undo brings back the old part whole and a failure leaves none.
        CString name;
        name.LoadString(IDS_CLIP_ART_PICKED);
        auto* pStep = new CloneCommand(name, pPart);
        const CString oldCategory = pPart->m_strCategory;
        const int nOldKind = pPart->m_nSourceKind;
        pPart->m_strCategory = pRecord->strCategory;
        pPart->m_nSourceKind = nType;
        if (!pPart->ReplaceWithCharacterPart(*pPath, FALSE)) {
            pPart->m_strCategory = oldCategory;
            pPart->m_nSourceKind = nOldKind;
            delete pStep;
            return 1;
        }
        if (!pHistory || !pHistory->Submit(pStep, TRUE))
            delete pStep;
        Select(pPart, FALSE);
        InvalidateObject(pPart);
        return 1;
    }

    // A new part: its insertion is recorded only once the part was read, so that a part that
    // cannot be read leaves the page, the history and the modified mark as they were.
    const BOOL bWasModified = pDoc->IsModified();
    auto* pPicture = static_cast<CDrawImage*>(CreateNewObject(RUNTIME_CLASS(CDrawImage), FALSE));
    if (!pPicture)
        return 1;
    PlaceNewObject(pPicture);
    pPicture->m_strCategory = pRecord->strCategory;
    pPicture->m_nSourceKind = nType;
    if (!pPicture->ReplaceWithCharacterPart(*pPath, FALSE)) {
        InvalidateObject(pPicture);
        pPage->RemoveObject(pPicture);
        delete pPicture;
        pDoc->SetModifiedFlag(bWasModified);
        return 1;
    }
    pPicture->FitToFrame();
    if (pHistory) {
        CString name;
        name.LoadString(IDS_ADD_OBJECT);
        pHistory->Submit(new InsDelCommand(name, &pPage->m_objects, pPicture, -1, FALSE, 0), TRUE);
    }
    Select(pPicture, FALSE);
    InvalidateObject(pPicture);
    return 1;
}
