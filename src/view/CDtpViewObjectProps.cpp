// CDtpView: opening the selected object, its hyperlink, the picture commands that hand the
// selected picture to its dialogs, restoring a picture's proportions and selecting pictures by
// kind.
#include "view/CDtpView.h"

#include "document/CDrawGroup.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/CPaperStyle.h"
#include "document/ViewHints.h"
#include "framework/object/CObject.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/docview/CWinApp.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CImageCropDlg.h"
#include "pictures/CImageEffectDlg.h"
#include "pictures/CLeadTool.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpListBox.h"
#include "view/CPageControlDlg.h"
#include "document/CloneCommand.h"
#include "view/CropCommand.h"
#include "view/MovingCommand.h"

#include <algorithm>
#include <memory>

namespace {

// Works on m_selection: a handler either takes the head object, or lets GetSelectedPicture find
// the first picture in a mixed selection, or walks the whole list. Several commands just forward
// to the picture, while animation, crop and proportions record their undo step here and mark the
// document modified. The update handlers decide when a command is grey, and many go through
// SingleSelectedPicture, which demands exactly one selected object. Opening a fixed frame in a
// comic book moves the view to another page instead of opening the object.
constexpr UINT IDS_STATUS_IDLE = 0xE001;   // the status bar's idle text
constexpr UINT IDS_UNDO_ANIMATION = 33198; // "圖像效果"

CString UndoName()
{
    CString s;
    s.LoadString(IDS_UNDO_ANIMATION);
    return s;
}
constexpr int kDayPictureRole = 5;
constexpr int kSourceClipArt = 0;
constexpr int kSourcePictureFile = 3;

// Null passes through as null and classes derived from CDrawImage are accepted, so a caller can
// hand in any list entry and test just the result.
CDrawImage* AsPicture(CObject* pObj)
{
    return pObj && pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) ? static_cast<CDrawImage*>(pObj) : nullptr;
}

// A picture the colour and effect dialogs can work on: not animated, not an empty placeholder,
// with a picture source.
bool IsEditablePicture(CDrawImage* p)
{
    return p && !p->IsAnimatedImage() && !p->IsEmptyPlaceholder() && p->GetSource();
}

// Narrower than IsEditablePicture: the source must be a CLeadTool. A picture without a source
// fails as well, because dynamic_cast of a null pointer gives null.
bool HasRasterSource(CDrawImage* p)
{
    return p && dynamic_cast<CLeadTool*>(p->GetSource()) != nullptr;
}

} // namespace

// ---- remembered picture, selection helpers -------------------------------------------------------

void CDtpView::RememberPicture(CDrawImage* pPicture)
{
    // A null picture leaves the earlier record as it was.
    if (!pPicture)
        return;
    // ReplaceFramePicture puts these four values back when the picture's open step fails, so they
    // have to be taken before any of them is overwritten.
    m_rememberedPicture.nSourceKind = pPicture->m_nSourceKind;
    m_rememberedPicture.strFileName = pPicture->m_strFileName;
    m_rememberedPicture.strCategory = pPicture->m_strCategory;
    m_rememberedPicture.strDetailCategory = pPicture->m_strDetailCategory;
}

CDrawImage* CDtpView::GetSelectedPicture()
{
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        if (CDrawImage* p = AsPicture(m_selection.GetNext(pos)))
            return p;
    }
    return nullptr;
}

CDrawImage* CDtpView::SingleSelectedPicture()
{
    // The count is tested first because GetHead needs a non-empty list. Two selected pictures give
    // null here, whereas GetSelectedPicture would return the first of them.
    return m_selection.GetCount() == 1 ? AsPicture(m_selection.GetHead()) : nullptr;
}

// ---- open (32795) --------------------------------------------------------------------------------

int CDtpView::ComicFrameTarget(CDtpObj* pObj)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || !pObj || pDoc->m_nDocKind != CDtpDocument::kindComicBook || !pObj->IsFixedInPlace())
        return -1;
    // The frame's number among the fixed objects of its page, counted from the bottom.
    int k = 0;
    // The count includes pObj itself, so k starts at 1 for the bottom frame. An object that is not
    // on the current page leaves bFound false and gives -1.
    bool bFound = false;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos && !bFound;) {
        auto* p = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        if (p->IsFixedInPlace())
            ++k;
        bFound = p == pObj;
    }
    if (!bFound)
        return -1;
    // Wide arithmetic keeps the product with the page number from overflowing an int before the
    // range check below.
    const long long nCells = std::max<long long>(0, pDoc->m_paperStyle.GetCellCount());
    // With 4 cells to a layout page, current page 1, 2 cover pages and the third fixed object,
    // this is 4 * 1 + 2 + 3 - 1 = page 8. UpdatePageImages starts from the same base, cover pages
    // plus page times cells, so a frame leads to the page drawn in it.
    const long long target = nCells * m_nCurPage + pDoc->m_nCoverPages + k - 1;
    return target >= 0 && target < pDoc->GetPageCount() ? int(target) : -1;
}

void CDtpView::OnOpenObject()
{
    if (m_selection.IsEmpty())
        return;
    auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
    // Remembered before OnOpen runs, while the picture still has its present source kind and
    // names.
    if (CDrawImage* pPicture = AsPicture(pObj))
        RememberPicture(pPicture);
    CDtpDocument* pDoc = GetDocument();
    if (pDoc && pDoc->m_nDocKind == CDtpDocument::kindComicBook && pObj->IsFixedInPlace()) {
        // A frame of a layout page leads to the page it shows.
        const int nTarget = ComicFrameTarget(pObj);
        // A target of -1 leaves the page and the selection alone; the object's own OnOpen is not
        // tried in its place.
        if (nTarget >= 0) {
            // The page number changes first because the scroll sizes and the full update that
            // follow are for the new page. The selection is emptied since its objects belong to
            // the page being left.
            m_nCurPage = nTarget;
            m_selection.RemoveAll();
            UpdateScrollSizes();
            if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pMain && pMain->GetSafeHwnd())
                pMain->SetMessageText(IDS_STATUS_IDLE);
            OnUpdate(nullptr, VIEWHINT_ALL, nullptr);
            if (pDoc->m_pPageControlDlg && pDoc->m_pPageControlDlg->GetSafeHwnd())
                pDoc->m_pPageControlDlg->UpdateTree(1);
        }
    } else {
        pObj->OnOpen(this, 0);
    }
    UpdateObjectPanel(1);
}

void CDtpView::OnUpdateOpenObject(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        // An OLE object has no program to open it here: the command stays grey for it, and a
        // double click says why (COleObj::OnOpen).
        bEnable = pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)) && !pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup));
    }
    pCmdUI->Enable(bEnable);
}

// ---- hyperlink (32945) ---------------------------------------------------------------------------

void CDtpView::OnUpdateHyperlink(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    BOOL bEnable = FALSE;
    // The count test also protects GetHead below from an empty list.
    if (pDoc && m_selection.GetCount() == 1 && CDtpListBox::KindTakesHyperlink(pDoc->m_nDocKind)) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = pObj->IsKindOf(RUNTIME_CLASS(CDrawTitle)) || AsPicture(pObj) != nullptr;
    }
    pCmdUI->Enable(bEnable);
}

// ---- picture commands ----------------------------------------------------------------------------

void CDtpView::OnAnimationSettings()
{
    if (m_selection.IsEmpty())
        return;
    if (CDrawImage* p = AsPicture(m_selection.GetHead())) {
        // The dialog writes the picture's animation record itself; a change is one undo step
        // and marks the document.
        const CEffect before = p->m_effect;
        // Built before the dialog runs, because CloneCommand takes its copy of the picture on
        // construction. Built afterwards, it would hold the new effect and Undo would change
        // nothing.
        auto pUndo = std::make_unique<CloneCommand>(UndoName(), p);
        CImageEffectDlg dlg(p, this);
        // On Cancel, or on OK with the same kind, seconds and repeat, the unique_ptr deletes the
        // unused step, so the history gains no empty entry and the document is not marked.
        if (RunDialog(dlg) != IDOK || (p->m_effect.m_nKind == before.m_nKind &&
                                       p->m_effect.m_fSeconds == before.m_fSeconds &&
                                       p->m_effect.m_nRepeat == before.m_nRepeat))
            return;
        CDtpDocument* pDoc = GetDocument();
        // A successful Submit takes over the command, hence the release. Without a history, or
        // when Submit refuses, the unique_ptr still owns it and deletes it.
        if (CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
            pHistory && pHistory->Submit(pUndo.get(), TRUE))
            pUndo.release();
        if (pDoc) {
            pDoc->SetModifiedFlag();
            pDoc->UpdateAllViews(nullptr);
        }
    }
}

void CDtpView::OnUpdateAnimationSettings(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->m_nDocKind != CDtpDocument::kindCartoonFigure &&
                   IsEditablePicture(SingleSelectedPicture()));
}

void CDtpView::OnImageEffects()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnImageEffects();
}

void CDtpView::OnUpdateImageEffects(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsEditablePicture(SingleSelectedPicture()));
}

void CDtpView::OnFilters()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnFilters(this);
}

void CDtpView::OnRemoveBackground()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnRemoveBackground(this);
}

void CDtpView::OnUpdateRasterPicture(CCmdUI* pCmdUI)
{
    CDrawImage* p = SingleSelectedPicture();
    pCmdUI->Enable(p && !p->IsAnimatedImage() && !p->IsEmptyPlaceholder() && HasRasterSource(p));
}

void CDtpView::OnCropMask()
{
    CDrawImage* p = GetSelectedPicture();
    if (!p || !p->GetSource())
        return;
    // The crop is chosen on the whole photo.
    CLeadTool::LoadFullPictureOf(p->GetSource());
    CImageCropDlg dlg(p, this);
    if (RunDialog(dlg) != IDOK)
        return;
    CImage* pSource = p->GetSource();
    // A square of the position's longer side about its centre, shrunk to the cropped part's
    // proportions (the shorter side centred).
    CRect r = p->m_position;
    r.NormalizeRect();
    // The floor of 1 keeps an empty position from giving a square of no size.
    const int side = std::max({r.Width(), r.Height(), 1});
    const CPoint c = r.CenterPoint();
    // The dialog's width and height are fractions of the source's size. The minimum of 1 keeps the
    // MulDiv divisors below from being zero.
    const int cw = std::max(1, int(float(pSource->GetWidth()) * dlg.m_fWidth));
    const int ch = std::max(1, int(float(pSource->GetHeight()) * dlg.m_fHeight));
    int w = side, h = side;
    if (cw >= ch)
        h = MulDiv(side, ch, cw);
    else
        w = MulDiv(side, cw, ch);
    // A 200 x 120 position at the origin gives side 200 and centre (100, 60). A cropped part of
    // 300 x 150 then gives w = 200 and h = 200 * 150 / 300 = 100, so the result is (0, 10, 200,
    // 110). Right and bottom are built from left and top, which keeps odd sizes exact.
    const CRect rect(c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h);

    CDtpDocument* pDoc = GetDocument();
    if (CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr)
        pHistory->Submit(new CropCommand(p), TRUE);
    // Another mask: the source prepares its picture again.
    if (pSource->m_strMaskName != dlg.m_strMaskName)
        pSource->ClearPreparedSize();
    // Picture and source both carry the mask name. The source's is overwritten after the
    // comparison above, which needs the old one.
    p->m_strMaskName = dlg.m_strMaskName;
    pSource->m_strMaskName = dlg.m_strMaskName;
    p->SetCropRatio(dlg.m_fLeft, dlg.m_fTop, dlg.m_fWidth, dlg.m_fHeight);
    // A fixed frame keeps its rectangle and takes just the new mask and crop ratio.
    if (!p->IsFixedInPlace()) {
        // The area the picture and its handles leave is painted again too: a crop that makes it
        // lower or narrower leaves part of that area outside the new one.
        InvalidateObject(p);
        p->m_rectTracking = rect;
        p->m_position = rect;
        p->Refresh(this, FALSE);
    }
    if (pDoc)
        pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateCropMask(CCmdUI* pCmdUI)
{
    CDrawImage* p = SingleSelectedPicture();
    pCmdUI->Enable(p && !p->IsFixedInPlace() && HasRasterSource(p) && !p->IsAnimatedImage());
}

void CDtpView::OnColorMapping()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnColorMapping();
}

void CDtpView::OnColorFade()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnColorFade();
}

void CDtpView::OnBrightnessContrast()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnBrightnessContrast();
}

void CDtpView::OnHueSaturation()
{
    if (CDrawImage* p = GetSelectedPicture())
        p->OnHueSaturation();
}

void CDtpView::OnUpdatePictureColour(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    // Accepts a multiple selection, unlike the raster commands: the walk stops at the first
    // picture that has a source.
    for (POSITION pos = m_selection.GetHeadPosition(); pos && !bEnable;) {
        CDrawImage* p = AsPicture(m_selection.GetNext(pos));
        bEnable = p && p->GetSource();
    }
    pCmdUI->Enable(bEnable);
}

// ---- restore proportions (1008) ------------------------------------------------------------------

void CDtpView::OnRestoreRatio()
{
    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    bool bChanged = false;
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        CDrawImage* p = AsPicture(m_selection.GetNext(pos));
        if (!p || p->IsFixedInPlace())
            continue;
        // A reference to the live position, so the edges must go to the command before FitToFrame
        // changes them. Each picture gets its own command: three free pictures make three
        // submissions.
        const CRect& r = p->m_position;
        if (pHistory)
            pHistory->Submit(new MovingCommand(p, r.left, r.top, r.right, r.bottom, 1), TRUE);
        // Invalidated before and after fitting, so that both the area it leaves and the area it
        // takes are repainted.
        InvalidateObject(p);
        p->FitToFrame();
        InvalidateObject(p);
        bChanged = true;
    }
    // A selection of nothing but fixed pictures or other objects leaves the modified mark alone.
    if (pDoc && bChanged)
        pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateRestoreRatio(CCmdUI* pCmdUI)
{
    CDrawImage* p = SingleSelectedPicture();
    pCmdUI->Enable(p && p->GetSource() && !p->IsFixedInPlace());
}

// ---- select pictures by kind (32785, 32789, 32801) -----------------------------------------------

void CDtpView::OnSelectClipArt()
{
    // AsPicture gives null for other kinds of object, so the test rejects them before it reads the
    // source kind.
    SelectMatching([](CDtpObj* p) {
        CDrawImage* pPicture = AsPicture(p);
        return pPicture && pPicture->m_nSourceKind == kSourceClipArt;
    });
}

void CDtpView::OnSelectPictureFiles()
{
    SelectMatching([](CDtpObj* p) {
        CDrawImage* pPicture = AsPicture(p);
        return pPicture && pPicture->m_nSourceKind == kSourcePictureFile;
    });
}

void CDtpView::OnSelectDayPictures()
{
    // Tests the calendar role rather than the source kind, so a day picture matches wherever its
    // image came from.
    SelectMatching([](CDtpObj* p) {
        CDrawImage* pPicture = AsPicture(p);
        return pPicture && pPicture->m_nCalendarRole == kDayPictureRole;
    });
}
