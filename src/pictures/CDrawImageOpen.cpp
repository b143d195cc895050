// The picture object's open step: the chooser that belongs to its source kind (backdrop picker,
// picture-file dialog or clip-art picker), or, with the chooser flag clear, the picture already
// named by its own fields or its pending file, taken without asking. The chosen picture goes to
// every selected picture; an edited picture's change is one undo step.
#include "pictures/CDrawImage.h"

#include "adapters/imaging/ImageKitError.h"
#include "settings/CatalogueChoices.h"
#include "settings/FixedNames.h"
#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CImageDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/CImage.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "pictures/GetImageErrorText.h"
#include "document/NestCommand.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

constexpr UINT IDS_GIF_REFUSED = 59403;
constexpr UINT IDS_UNDO_PICTURE_FILE = 33175;   // "讀入影像檔"
constexpr UINT IDS_UNDO_BACKDROP = 33176;       // "背景"
constexpr UINT IDS_UNDO_CLIP_ART = 33177;       // "圖庫選取"
constexpr int kNestedRecords = 120;

bool IsGifName(const CString& name)
{
    return QFileInfo(QString(name)).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
}

// The pictures the chosen picture goes to: the view's selected pictures, or the picture alone
// when there is no view or it is not selected.
std::vector<CDrawImage*> TargetPictures(CDrawImage* pSelf, CDtpView* pView)
{
    std::vector<CDrawImage*> targets;
    if (pView) {
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            if (auto* p = dynamic_cast<CDrawImage*>(pView->m_selection.GetNext(pos)))
                targets.push_back(p);
        }
    }
    if (targets.empty())
        targets.push_back(pSelf);
    return targets;
}

// Where the records of an edit go: straight into the document's history for one picture, into
// a nested history submitted under the name for several. None for a new picture.
CCommandProcessor* BeginRecording(CDtpDocument* pDoc, UINT nNameID, size_t nCount, CString& name)
{
    if (!pDoc)
        return nullptr;
    name.LoadString(nNameID);
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    if (nCount <= 1)
        return pHistory;
    auto* pNested = new CCommandProcessor(kNestedRecords);
    pHistory->Submit(new NestCommand(name, pNested), TRUE);
    return pNested;
}

void Record(CCommandProcessor* pTarget, CDrawImage* p, size_t nCount, const CString& name)
{
    if (pTarget)
        pTarget->Submit(new CloneCommand(nCount <= 1 ? name : CString(), p), TRUE);
}

// The 59403 refusal of a GIF picture; FALSE when the document takes it.
BOOL RefuseGif(CDtpDocument* pDoc)
{
    if (pDoc && !pDoc->SupportsGifImages()) {
        AfxMessageBox(IDS_GIF_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    return FALSE;
}

// The kit's error text for a picture that cannot be taken, in an OK box.
void RefusePicture(int nCode)
{
    AfxMessageBox(GetImageErrorText(nCode), MB_OK | MB_ICONEXCLAMATION);
}

// The probe of a picture; its error text shown when it fails.
BOOL ProbePicture(CString& path, KitFileInfo& info)
{
    const int nCode = GetPictureFileInfo(path, &info);
    if (nCode == 1)
        return TRUE;
    RefusePicture(nCode);
    return FALSE;
}

// A chosen picture probed, then decoded into its source by make (called with the probed path
// and information). When either step fails its message is shown once and there is no source:
// a file whose header the probe classifies but whose picture does not decode (cut short after
// its header, or garbage behind it) is a damaged picture.
template <class Make>
CImage* ProbeAndDecode(CString& path, KitFileInfo& info, Make make)
{
    if (!ProbePicture(path, info))
        return nullptr;
    CImage* pSource = make(path, info);
    if (!pSource)
        RefusePicture(ImageKitError::kFileFormat);
    return pSource;
}

} // namespace

BOOL CDrawImage::OnOpen(CDtpView* pView, int nFlag)
{
    const BOOL bNew = nFlag != 0;
    m_nCachedAngle = 0;
    m_cachedRect.SetRectEmpty();
    if (m_pSource && !(m_pDocument && m_pDocument->m_bColoringMode))
        SyncEffectsFromSource();
    const int nKind = m_nSourceKind;
    const CString keptCategory = m_strCategory;
    const CString keptDetail = m_strDetailCategory;
    const CString keptFile = m_strFileName;
    if (!bNew && pView) {
        m_nSourceKind = pView->m_rememberedPicture.nSourceKind;
        m_strCategory = pView->m_rememberedPicture.strCategory;
        m_strDetailCategory = pView->m_rememberedPicture.strDetailCategory;
        m_strFileName = pView->m_rememberedPicture.strFileName;
    }
    BOOL bDone = TRUE;
    switch (nKind) {
    case 1:
        bDone = OpenBackdrop(pView, bNew, keptFile, keptCategory);
        break;
    case 3:
        bDone = OpenPictureFile(pView, bNew, keptFile);
        break;
    case 0:
    case 2:
    case 4:
    case 5:
        bDone = OpenClipArt(pView, bNew, nKind, keptFile, keptCategory, keptDetail);
        break;
    default:
        break;
    }
    if (!bDone) {
        // Nothing was chosen: the picture keeps what it named on entry.
        m_nSourceKind = nKind;
        m_strCategory = keptCategory;
        m_strDetailCategory = keptDetail;
        m_strFileName = keptFile;
        return FALSE;
    }
    // Only a substituted or diary picture loads again from its names; any other already shows
    // the source made above.
    if (m_bSubstitute || m_nHeaderRole)
        ReloadSource();
    m_nSourceKind = nKind;
    return TRUE;
}

BOOL CDrawImage::OpenBackdrop(CDtpView* pView, BOOL bNew, const CString& keptFile, const CString& keptCategory)
{
    // The picker is given the picture, its category and the washed-out flag, and hands them
    // back in the same globals (and in its own fields).
    g_strBackdropPicture = keptFile;
    g_strPreselectTemplate = keptCategory;
    g_bBackdropFade = m_bWashedOut;
    CBackdropDlg dlg(pView);
    dlg.m_strPicture = keptFile;
    if (!keptCategory.IsEmpty())
        dlg.m_strCategory = keptCategory;
    dlg.m_bFade = m_bWashedOut;
    g_pBackdropDlg = &dlg;
    const std::intptr_t result = CDtpView::RunDialog(dlg);
    g_pBackdropDlg = nullptr;
    if (result != IDOK)
        return FALSE;
    m_bWashedOut = dlg.m_bFade;
    if (!bNew && m_pDocument) {
        CString name;
        name.LoadString(IDS_UNDO_BACKDROP);
        m_pDocument->GetCommandProcessor()->Submit(new CloneCommand(name, this), TRUE);
    }
    if (dlg.m_strPicture.IsEmpty()) {
        // "空白": an empty backdrop.
        SetSource(nullptr);
        m_strFileName.Empty();
        if (m_pDocument)
            m_pDocument->SetModifiedFlag();
        UpdateAllViews();
        return TRUE;
    }
    CString path = dlg.m_strPicture;
    KitFileInfo info;
    CImage* pSource = ProbeAndDecode(path, info, [this](const CString& probed, const KitFileInfo& probedInfo) {
        return CreatePictureSource(probed, probedInfo, m_bWashedOut, 1, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                   m_nSaturation, m_nBrightness, m_nContrast, 0, 0, 0, 0);
    });
    if (!pSource)
        return FALSE;
    SetSource(pSource);
    m_strFileName = dlg.m_strPicture;
    m_strCategory = dlg.m_strCategory;
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    pSource->SetSize(m_bFixed ? FitRect(m_position) : m_position);
    ApplyFlipsAfterNewPicture(keptFile);
    FinishNewPicture();
    return TRUE;
}

BOOL CDrawImage::OpenPictureFile(CDtpView* pView, BOOL bNew, const CString& keptFile)
{
    CString path;
    if (m_bAsk) {
        std::vector<CString> paths;
        if (!pView || pView->ChoosePictureFiles(0, FALSE, paths) != IDOK || paths.empty())
            return FALSE;
        path = paths.front();
        g_strLastPictureDir = CString(QFileInfo(QString(path)).absolutePath() + u'/');
        if (IsGifName(path)) {
            if (RefuseGif(m_pDocument))
                return FALSE;
            // An animated picture is drawn above the others.
            if (!pView->m_selection.IsEmpty()) {
                auto* pFirst = static_cast<CDtpObj*>(pView->m_selection.GetHead());
                if (CDtpPage* pPage = pView->GetCurrentPage()) {
                    if (POSITION pos = pPage->m_objects.Find(pFirst)) {
                        pPage->m_objects.RemoveAt(pos);
                        pPage->m_objects.AddTail(pFirst);
                    }
                }
                pView->InvalidateObject(pFirst);
            }
        }
    } else {
        path = m_strPendingPath;
        g_strLastPictureDir = CString(QFileInfo(QString(path)).absolutePath() + u'/');
    }
    KitFileInfo info;
    CString probed = path;
    const auto makeSource = [this](const CString& file, const KitFileInfo& fileInfo) {
        return CreatePictureSource(file, fileInfo, 0, 1, m_nColourMode, m_crTint, m_nFade, m_nHue, m_nSaturation,
                                   m_nBrightness, m_nContrast, 0, 0, 0, 0);
    };
    // Decoding a photo (for several selected pictures, once each) can take a moment. The first
    // is decoded before anything changes, so that a damaged picture is refused as a whole.
    CWaitCursor wait;
    CImage* pFirstSource = ProbeAndDecode(probed, info, makeSource);
    if (!pFirstSource)
        return FALSE;
    const std::vector<CDrawImage*> targets = TargetPictures(this, pView);
    CString name;
    CCommandProcessor* pRecord = bNew ? nullptr : BeginRecording(m_pDocument, IDS_UNDO_PICTURE_FILE, targets.size(), name);
    const int nKind = m_pDocument ? m_pDocument->m_nDocKind : 0;
    const BOOL bRepeat = m_pDocument && m_pDocument->m_nKindOption == 1;
    for (CDrawImage* p : targets) {
        Record(pRecord, p, targets.size(), name);
        p->m_nCalendarRole = m_nCalendarRole;
        p->m_bWashedOut = 0;
        CImage* pSource = pFirstSource ? pFirstSource : makeSource(probed, info);
        pFirstSource = nullptr;
        if (pSource) {
            p->UpdateAllViews();
            p->SetSource(pSource);
            CRect r = p->m_position;
            if (path.CompareNoCase(keptFile) != 0)
                p->ApplyNaturalSize(pView, r);
            if (!m_bFixed) {
                if (nKind == 16 || nKind == 26 || nKind == 29 || (nKind == 7 && bRepeat)) {
                    CDtpPage* pFirst = m_pDocument ? m_pDocument->GetPage(0) : nullptr;
                    const CRect page = pFirst ? CRect(0, 0, pFirst->m_nWidth, pFirst->m_nHeight) : r;
                    r = p->FitRect(page);
                    p->m_position = r;
                    p->m_rectTracking = r;
                } else if (nKind == 19) {
                    r = p->FitRect(r);
                } else {
                    p->m_position = r;
                    p->m_rectTracking = r;
                }
            } else {
                r = p->FitRect(p->m_position);
            }
            p->m_ptCenter = r.CenterPoint();
            pSource->SetSize(m_bFixed ? r : p->m_position);
            p->m_strFileName = path;
            p->m_cachedRect.SetRectEmpty();
            p->ApplyFlipsAfterNewPicture(keptFile);
            p->ResetSourceEffects(pSource);
        } else {
            // The file did not load: the picture becomes an empty frame.
            p->SetSource(nullptr);
        }
        if (nKind == 19 && !bNew)
            p->CropToFillFrame(p);
        else
            p->SetCropRatio(0.f, 0.f, 1.f, 1.f);
        p->m_bPrepareAgain = 1;
        p->UpdateAllViews();
    }
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    return TRUE;
}

BOOL CDrawImage::OpenClipArt(CDtpView* pView, BOOL bNew, int nKind, const CString& keptFile,
                             const CString& keptCategory, const CString& keptDetail)
{
    CImageDlg dlg(pView);
    dlg.m_strPicture = keptFile;
    dlg.m_strCategory = keptCategory;
    dlg.m_strDetail = keptDetail;
    // The picker's "調成原比例" box starts from the keep-proportions flag; without the picker it
    // counts as set.
    int bNaturalSize = 1;
    CString chosen = keptFile;
    CString category = keptCategory;
    CString detail = keptDetail;
    if (m_bAsk) {
        bNaturalSize = m_bKeepRatio;
        g_pImageDlg = &dlg;
        const std::intptr_t result = CDtpView::RunDialog(dlg);
        g_pImageDlg = nullptr;
        if (result != IDOK)
            return FALSE;
        chosen = dlg.m_strPicture;
        category = dlg.m_strCategory;
        detail = dlg.m_strDetail;
        if (IsGifName(chosen)) {
            if (RefuseGif(m_pDocument))
                return FALSE;
            if (pView && !pView->m_selection.IsEmpty()) {
                auto* pFirst = static_cast<CDtpObj*>(pView->m_selection.GetHead());
                if (auto* pGraph = dynamic_cast<CGraphObj*>(pFirst))
                    pGraph->m_nAngle = 0;
                pView->Select(pFirst, FALSE);
            }
        }
    }
    g_pImageDlg = nullptr;
    m_bKeepRatio = 0;
    if (nKind != 2 && !g_strUserIni.IsEmpty()) {
        WritePrivateProfileStringW(QString(g_strExeName), QStringLiteral("LastSelKind"), QString(category),
                                   QString(g_strUserIni));
        WritePrivateProfileStringW(QString(g_strExeName), QStringLiteral("LastSelDetailKind"), QString(detail),
                                   QString(g_strUserIni));
    }
    KitFileInfo info;
    CString probed = chosen;
    const auto makeSource = [this](const CString& file, const KitFileInfo& fileInfo) {
        return CreatePictureSource(file, fileInfo, 0, 1, m_nColourMode, m_crTint, m_nFade, m_nHue, m_nSaturation,
                                   m_nBrightness, m_nContrast, 0, 0, 0, 0);
    };
    // The chosen picture is decoded before anything changes, so that a library picture that
    // does not decode is refused with its message and places nothing.
    std::unique_ptr<CImage> pChosenSource(ProbeAndDecode(probed, info, makeSource));
    if (!pChosenSource)
        return FALSE;

    const std::vector<CDrawImage*> targets = TargetPictures(this, pView);
    // One picture, or pictures that change, take the chosen file; several selected pictures
    // that keep it are made anew from their own names.
    const bool bOwnNames = targets.size() > 1 && chosen.CompareNoCase(keptFile) == 0;
    CString name;
    CCommandProcessor* pRecord = bNew ? nullptr : BeginRecording(m_pDocument, IDS_UNDO_CLIP_ART, targets.size(), name);
    for (CDrawImage* p : targets) {
        Record(pRecord, p, targets.size(), name);
        CImage* pSource = nullptr;
        if (!bOwnNames) {
            pSource = pChosenSource ? pChosenSource.release() : makeSource(probed, info);
        } else {
            CString file = p->m_strFileName;
            KitFileInfo fileInfo;
            if (GetPictureFileInfo(file, &fileInfo) == 1)
                pSource = makeSource(file, fileInfo);
        }
        if (!pSource)
            continue;
        p->UpdateAllViews();
        const CString previous = p->m_strFileName;
        p->SetSource(pSource);
        CRect r = p->m_position;
        if (nKind != 2 && bNaturalSize == 1)
            p->ApplyNaturalSize(pView, r);
        if (m_bFixed) {
            r = p->FitRect(p->m_position);
        } else {
            p->m_position = r;
            p->m_rectTracking = r;
        }
        p->m_ptCenter = r.CenterPoint();
        pSource->SetSize(r);
        p->m_strFileName = chosen;
        p->m_strCategory = category;
        p->m_strDetailCategory = detail;
        p->m_bWashedOut = 0;
        p->ApplyFlipsAfterNewPicture(p == this ? keptFile : previous);
        p->FinishNewPicture();
    }
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    if (category.CompareNoCase(CString(u"CTGY_001")) == 0 || category.CompareNoCase(g_strCtgy003) == 0)
        m_nAlign = 5;
    return TRUE;
}
