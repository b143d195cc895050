// The picture object's ways to a new or processed picture: reloading its source, a picture file
// put into a new picture, a cartoon-character part, the colour fade and the other single
// colour-effect dialogs, a processed copy of a file and the background removal.
#include "pictures/CDrawImage.h"

#include "pictures/CDlgImageTouch.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CShadingDlg.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"

#include "adapters/imaging/ImageKitError.h"
#include "settings/PrintState.h"
#include "settings/CProgramProfiles.h"
#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/strings/StringTable.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "document/NestCommand.h"
#include "pictures/GetImageErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cmath>
#include <vector>

namespace {

constexpr UINT IDS_UNDO_PICTURE_EFFECT = 33198;
constexpr UINT IDS_UNDO_CLIP_ART = 33177;
constexpr int kTargaFormat = 4;
// Records a nested step of a picture flow holds at first.
constexpr int kNestedRecords = 120;

CString Text(UINT nID)
{
    const char16_t* s = StringTable::Lookup(nID);
    return CString(s ? QString::fromUtf16(s) : QString());
}

bool SameName(const CString& a, const CString& b)
{
    return QString(a).compare(QString(b), Qt::CaseInsensitive) == 0;
}

// The bare file name of a path written with either separator.
QString BareName(const QString& path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

void ShowKitError(int nCode)
{
    AfxMessageBox(GetImageErrorText(nCode), MB_OK | MB_ICONEXCLAMATION);
}

// The first picture of the view's selection, or null.
CDrawImage* FirstSelectedPicture(CDtpView* pView)
{
    if (!pView)
        return nullptr;
    for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
        if (auto* pImage = dynamic_cast<CDrawImage*>(pView->m_selection.GetNext(pos)))
            return pImage;
    }
    return nullptr;
}

// The document's first editing view, or null.
CDtpView* FirstView(CDtpDocument* pDoc)
{
    if (!pDoc)
        return nullptr;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        if (auto* pView = dynamic_cast<CDtpView*>(pDoc->GetNextView(pos)))
            return pView;
    }
    return nullptr;
}

// Records the state of pObj before an edit as one step of the document's history.
void RecordClone(CDtpDocument* pDoc, UINT nNameId, CDtpObj* pObj)
{
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    if (!pHistory || !pObj)
        return;
    auto* pCommand = new CloneCommand(Text(nNameId), pObj);
    if (!pHistory->Submit(pCommand, TRUE))
        delete pCommand;
}

// Copies the file's bytes to target, replacing it whole (written beside it, then renamed).
bool CopyFileOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

int HalfTurnOff(int nAngle)
{
    return ((nAngle - 180) % 360 + 360) % 360;
}

} // namespace

// ---- reloading ------------------------------------------------------------------------------------

BOOL CDrawImage::ReloadSource()
{
    // A source from path with the object's colour values, mask name and crop, sized to the
    // position; null when the file cannot be classified or loaded.
    auto makeSource = [this](CString path, bool bColours) -> CImage* {
        KitFileInfo info;
        if (path.IsEmpty() || GetPictureFileInfo(path, &info) != 1)
            return nullptr;
        CImage* pSource = bColours ? CreatePictureSource(path, info, 0, 1, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                                         m_nSaturation, m_nBrightness, m_nContrast, 0, 0, 0, 0)
                                   : CreatePictureSource(path, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!pSource)
            return nullptr;
        pSource->m_strMaskName = m_strMaskName;
        pSource->SetCropFractions(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
        pSource->SetSize(m_position);
        return pSource;
    };

    if (m_nHeaderRole != 0) {
        SetSource(nullptr);
        SetSource(makeSource(m_strFileName, true));
        return m_pSource != nullptr;
    }
    if (!m_bSubstitute) {
        // A plain picture loads its file name (previews, inserted files, pictures read back).
        // A source holding that file as a new one would is kept as it is: a merged print reloads
        // the card's pictures for every card, and the file need not be decoded again.
        CString path = m_strFileName;
        KitFileInfo info;
        if (m_pSource && !path.IsEmpty() && GetPictureFileInfo(path, &info) == 1 &&
            CLeadTool::HoldsPlainFile(m_pSource, path)) {
            m_pSource->m_strMaskName = m_strMaskName;
            m_pSource->SetCropFractions(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
            m_pSource->SetSize(m_position);
            return TRUE;
        }
        CImage* pSource = makeSource(m_strFileName, false);
        if (!pSource)
            return FALSE;
        SetSource(pSource);
        return TRUE;
    }

    // A picture marked for substitution shows the picture of the name list's current row.
    const int nRows = m_pDocument ? m_pDocument->m_nChosenRowCount : 0;
    const int nRow = g_nNameListRow;
    if (nRow >= nRows) {
        if (nRows > 0) {
            SetSource(nullptr);
        } else if (m_bNameListShown) {
            // No list any more: the picture's own file again.
            SetSource(nullptr);
            if (CImage* pSource = makeSource(m_strFileName, true)) {
                SetSource(pSource);
                m_bPrepareAgain = 1;
                m_bNameListShown = 0;
            }
        }
        return FALSE;
    }
    // A row that names no entry of the picture column shows nothing, like a missing picture.
    const NameList& list = m_pDocument->m_nameList;
    const int nListRow = nRow >= 0 && m_pDocument->m_pChosenRows ? m_pDocument->m_pChosenRows[nRow] : -1;
    const bool bValid = nListRow >= 0 && nListRow < list.GetRowCount();
    if (m_pSource)
        m_bNameListShown = 1;
    SetSource(nullptr);
    if (bValid)
        SetSource(makeSource(list.GetPicture(nListRow), true));
    return m_pSource != nullptr;
}

// ---- common steps -----------------------------------------------------------------------------------

void CDrawImage::ApplyNaturalSize(CRect& r, int w, int h, const CSize& minimum)
{
    if (w <= 0 || h <= 0)
        return;
    if (h < w) {
        if (r.Width() < minimum.cx)
            r.right = r.left + minimum.cx;
        r.bottom = r.top + MulDiv(r.Width(), h, w);
    } else {
        if (r.Height() < minimum.cy)
            r.bottom = r.top + minimum.cy;
        r.right = r.left + MulDiv(r.Height(), w, h);
    }
}

void CDrawImage::ApplyNaturalSize(CDtpView* pView, CRect& r) const
{
    if (!m_pSource)
        return;
    CSize minimum(150, 150);
    if (pView)
        pView->GetNewObjectSize(minimum);
    ApplyNaturalSize(r, m_pSource->GetWidth(), m_pSource->GetHeight(), minimum);
}

void CDrawImage::ApplyFlipsAfterNewPicture(const CString& previousName)
{
    if (!SameName(m_strFileName, previousName)) {
        if (m_bMirrored) {
            m_bMirrored = 0;
            m_nAngle = HalfTurnOff(m_nAngle);
        }
        m_bFlipped = 0;
        return;
    }
    if (!m_pSource)
        return;
    if (m_bFlipped)
        m_pSource->Mirror();
    if (m_bMirrored)
        m_pSource->Mirror();
}

void CDrawImage::FinishNewPicture()
{
    ResetSourceEffects(m_pSource);
    SetCropRatio(0.f, 0.f, 1.f, 1.f);
    m_bPrepareAgain = 1;
    UpdateAllViews();
}

void CDrawImage::FillFrameCrop()
{
    if (!m_pSource)
        return;
    const int W = m_pSource->GetWidth(), H = m_pSource->GetHeight();
    CRect frame = m_position;
    frame.NormalizeRect();
    if (W <= 0 || H <= 0 || frame.Width() <= 0 || frame.Height() <= 0)
        return;
    int bWidth = 0;
    const CRect r = ComputeFitRect(CRect(0, 0, W, H), frame.Width(), frame.Height(), 0, &bWidth);
    SetCropRatio(float(r.left) / float(W), float(r.top) / float(H), float(r.Width()) / float(W),
                 float(r.Height()) / float(H));
}

void CDrawImage::RecordSelectedPictures(CDtpView* pView, UINT nNameId)
{
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    if (!pHistory)
        return;
    std::vector<CDrawImage*> pictures;
    for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
        if (auto* pImage = dynamic_cast<CDrawImage*>(pView->m_selection.GetNext(pos)))
            pictures.push_back(pImage);
    }
    if (pictures.empty())
        return;
    if (pictures.size() == 1) {
        RecordClone(pDoc, nNameId, pictures.front());
        return;
    }
    auto* pInner = new CCommandProcessor(kNestedRecords);
    auto* pNest = new NestCommand(Text(nNameId), pInner);
    if (!pHistory->Submit(pNest, TRUE)) {
        delete pNest;
        return;
    }
    for (CDrawImage* pImage : pictures) {
        auto* pCommand = new CloneCommand(CString(), pImage);
        if (!pInner->Submit(pCommand, TRUE))
            delete pCommand;
    }
}

// ---- replacing the picture --------------------------------------------------------------------------

int CDrawImage::ReplaceFromFile(CDtpView* pView, const CString& path)
{
    // A file that cannot be read leaves the picture as it was.
    const CString oldName = m_strFileName;
    const int nOldKind = m_nSourceKind;
    m_nCachedAngle = 0;
    m_cachedRect.SetRectEmpty();

    CString probe = path;
    KitFileInfo info;
    const int nCode = GetPictureFileInfo(probe, &info);
    if (nCode != 1) {
        ShowKitError(nCode == 0 ? ImageKitError::kFileNotFound : nCode);
        return 0;
    }
    CImage* pSource = CreatePictureSource(probe, info, 0, 1, m_nColourMode, m_crTint, m_nFade, m_nHue, m_nSaturation,
                                          m_nBrightness, m_nContrast, 0, 0, 0, 0);
    if (!pSource) {
        // Classified, but the picture itself does not load (a damaged file).
        ShowKitError(ImageKitError::kFileFormat);
        m_strFileName = oldName;
        m_nSourceKind = nOldKind;
        return 0;
    }
    m_strFileName = path;
    m_nSourceKind = 3;
    SetSource(pSource);
    CRect r = m_position;
    r.NormalizeRect();
    ApplyNaturalSize(pView, r);
    m_position = r;
    m_ptCenter = RectCenter(r);
    pSource->SetSize(r);
    ResetSourceEffects(pSource);

    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    return 1;
}

CString CDrawImage::OtherGenderCategory(const CString& category)
{
    QString text = QString(category).toUpper();
    if (text.startsWith(u'M'))
        text.replace(u'M', u'F');
    else
        text.replace(u'F', u'M');
    return CString(text);
}

int CDrawImage::ReplaceWithCharacterPart(const CString& partPath, BOOL bRecord)
{
    const bool bEmptyPart = BareName(partPath).compare(QLatin1String("NoneSel.png"), Qt::CaseInsensitive) == 0;
    CString probe = partPath;
    KitFileInfo info;
    if (!bEmptyPart) {
        // A part that cannot be read changes nothing.
        const int nCode = GetPictureFileInfo(probe, &info);
        if (nCode != 1) {
            ShowKitError(nCode == 0 ? ImageKitError::kFileNotFound : nCode);
            return 0;
        }
    }
    // The step is recorded before anything changes, so that undoing brings back the part's
    // name and category with its picture.
    if (bRecord)
        RecordClone(m_pDocument, IDS_UNDO_CLIP_ART, this);

    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles || pProfiles->GetCfgString(m_strCategory, partPath).IsEmpty())
        m_strCategory = OtherGenderCategory(m_strCategory);
    m_strFileName = partPath;

    if (bEmptyPart) {
        SetSource(nullptr);
    } else {
        if (m_bMirrored) {
            m_bMirrored = 0;
            m_nAngle = HalfTurnOff(m_nAngle);
        }
        m_bFlipped = 0;
        CImage* pSource = CreatePictureSource(probe, info, 0, 1, m_nColourMode, m_crTint, m_nFade, m_nHue,
                                              m_nSaturation, m_nBrightness, m_nContrast, 0, 0, 0, 0);
        if (pSource) {
            SetSource(pSource);
            pSource->SetSize(m_position);
        }
    }
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    return 1;
}

// ---- colour fade and the other single colour-effect dialogs -------------------------------------------

void CDrawImage::OnColorFade()
{
    if (!m_pSource)
        return;
    CShadingDlg dlg(nullptr);
    RunColourDialog(dlg);
}

void CDrawImage::RunColourDialog(CSingleEffectDlg& dlg)
{
    if (!m_pSource)
        return;
    // The dialog works on the unflipped picture.
    const int bFlip = m_pSource->m_bFlip;
    m_pSource->m_bFlip = 0;
    m_pSource->ClearPreparedSize();

    dlg.SetPicture(static_cast<CDrawImage*>(Clone(nullptr)));
    const std::intptr_t nResult = CDtpView::RunDialog(dlg);

    m_pSource->m_bFlip = bFlip;
    m_pSource->ClearPreparedSize();
    CDrawImage* pCopy = dlg.GetPicture();
    if (nResult != IDOK || !pCopy || !pCopy->m_pSource)
        return;

    RecordEffectStep();
    CImage* pSource = pCopy->m_pSource;
    pCopy->m_pSource = nullptr;
    // The copy's filter goes with the copy; the source shows this object's.
    pSource->m_pFilter = m_pFilter;
    SetSource(pSource);
    pSource->m_bFlip = bFlip;
    pSource->SetSize(m_position);
    SyncEffectsFromSource();
    pSource->ClearPreparedSize();
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

void CDrawImage::RecordEffectStep()
{
    CDrawImage* pFirst = FirstSelectedPicture(FirstView(m_pDocument));
    RecordClone(m_pDocument, IDS_UNDO_PICTURE_EFFECT, pFirst ? pFirst : this);
}

// ---- processed copy ---------------------------------------------------------------------------------

int CDrawImage::ExportProcessedPicture(const CString& sourcePath, const CString& targetPath, int bWashedOut,
                                       int nColourMode, COLORREF crTint, int nFade, int nHue, int nSaturation,
                                       int nBrightness, int nContrast, int bFlipped, int bMirrored, int bShadow,
                                       int bBacking, int nSoftening, const CString& maskName, float fCropLeft,
                                       float fCropTop, float fCropWidth, float fCropHeight, const CString& category)
{
    CString path = sourcePath;
    KitFileInfo info;
    const int nCode = GetPictureFileInfo(path, &info);

    if (SameName(category, CString(u"NAMECARD"))) {
        // Business-card pictures lie scrambled on disk: restored in place, then copied as they are.
        UnscramblePictureFile(path);
        QThread::msleep(100);
        return CopyFileOver(path, targetPath) ? 1 : 0;
    }

    const bool bNeutral = !bWashedOut && nColourMode == 0 && crTint == 0 && nFade == 0 && nHue == 0
                          && nSaturation == 0 && nBrightness == 0 && nContrast == 0 && !bShadow && !bBacking
                          && nSoftening == 0 && !bFlipped && !bMirrored && maskName.IsEmpty() && fCropLeft == 0.f
                          && fCropTop == 0.f && fCropWidth == 1.f && fCropHeight == 1.f;
    if (bNeutral && info.nFormat != kTargaFormat && CopyFileOver(path, targetPath))
        return 1;
    if (nCode != 1)
        return 0;

    CImage* pSource = CreatePictureSource(path, info, bWashedOut, 0, nColourMode, crTint, nFade, nHue, nSaturation,
                                          nBrightness, nContrast, bShadow, bBacking, nSoftening, 0);
    if (!pSource)
        return 0;
    pSource->m_strMaskName = maskName;
    pSource->SetCropFractions(fCropLeft, fCropTop, fCropWidth, fCropHeight);
    if (bFlipped)
        pSource->Mirror();
    if (bMirrored) {
        pSource->Mirror();
        m_nAngle = (m_nAngle + 180) % 360;
    }
    SetSource(pSource);
    pSource->SetRotation(m_nAngle);
    return pSource->Export(path, targetPath);
}

// ---- background removal -----------------------------------------------------------------------------

void CDrawImage::OnRemoveBackground(CDtpView* pView)
{
    auto* pRaster = dynamic_cast<CLeadTool*>(m_pSource);
    if (!pRaster)
        return;
    // The mask is drawn over every pixel of the photo.
    pRaster->LoadFullPicture();
    CDlgImageTouch dlg(nullptr, pRaster);
    if (CDtpView::RunDialog(dlg) != IDOK)
        return;
    RecordClone(m_pDocument, IDS_UNDO_PICTURE_EFFECT, FirstSelectedPicture(pView));
    m_pSource->SetMask(&dlg.m_result);
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}
